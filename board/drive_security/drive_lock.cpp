#include "board/drive_security/drive_lock.h"

#include <bearssl.h>

#include "uefi/variable.h"

namespace board {
namespace {

constexpr Guid kDriveLockVendor = "2B7C5E19-64D8-4A03-B1F7-8E90C4D35A62"_guid;

bool IsSet(const efi::Sha256Digest& digest) { return digest != efi::Sha256Digest{}; }

}  // namespace

DriveLock::DriveLock(std::u16string_view serialNumber)
    : variableName_(u"DriveLock-" + std::u16string(serialNumber)),
      passwords_(ReadVariableAs<Passwords>({variableName_.c_str(), kDriveLockVendor}).ValueOr({})),
      locked_(IsSet(passwords_.user)) {}

uint16_t DriveLock::SecurityStatus() const {
  return efi::kDriveSecuritySupported | (IsSet(passwords_.user) ? efi::kDriveSecurityEnabled : 0) |
         (locked_ ? efi::kDriveLocked : 0) | (frozen_ ? efi::kDriveFrozen : 0) |
         (attemptsLeft_ == 0 ? efi::kDriveAttemptsExhausted : 0);
}

uint32_t DriveLock::PasswordFlags() const {
  return (IsSet(passwords_.user) ? efi::kDriveUserPasswordSet : 0) |
         (IsSet(passwords_.master) ? efi::kDriveMasterPasswordSet : 0);
}

Status DriveLock::SetPassword(efi::DrivePasswordKind kind, const efi::DrivePassword& password) {
  if (locked_ || frozen_) return Status::AccessDenied;
  Passwords changed = passwords_;
  changed.Of(kind) = DigestOf(password);
  return Store(changed);
}

Status DriveLock::Unlock(efi::DrivePasswordKind kind, const efi::DrivePassword& password) {
  TRY(Verify(kind, password));
  locked_ = false;
  return Status::Success;
}

Status DriveLock::DisablePassword(efi::DrivePasswordKind kind, const efi::DrivePassword& password) {
  if (locked_) return Status::AccessDenied;
  TRY(Verify(kind, password));
  Passwords changed = passwords_;
  changed.user = changed.Of(kind) = {};
  return Store(changed);
}

Status DriveLock::Freeze() {
  if (locked_) return Status::AccessDenied;
  frozen_ = true;
  return Status::Success;
}

efi::Sha256Digest DriveLock::DigestOf(const efi::DrivePassword& password) const {
  br_sha256_context context;
  br_sha256_init(&context);
  for (const ByteSpan piece : {ElementBytes(variableName_), ByteSpan(password)}) {
    br_sha256_update(&context, piece.data(), piece.size());
  }
  efi::Sha256Digest digest;
  br_sha256_out(&context, digest.data());
  Wipe(MutableBytesOf(context));
  return digest;
}

Status DriveLock::Verify(efi::DrivePasswordKind kind, const efi::DrivePassword& password) {
  if (frozen_ || attemptsLeft_ == 0) return Status::AccessDenied;
  if (DigestOf(password) == passwords_.Of(kind)) return Status::Success;
  --attemptsLeft_;
  return Status::AccessDenied;
}

Status DriveLock::Store(const Passwords& passwords) {
  TRY(WriteVariable({variableName_.c_str(), kDriveLockVendor}, kPersistentBootOnly, BytesOf(passwords)));
  passwords_ = passwords;
  return Status::Success;
}

}  // namespace board
