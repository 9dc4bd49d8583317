// The ATA security feature, for a drive that has none. The passwords are kept as salted digests in a variable named
// after the drive's serial number; the lock, the freeze and the attempt counter last until the next reset.
#pragma once

#include <string>

#include "uefi/platform/drive_security.h"
#include "uefi/platform/hash.h"

namespace board {

class DriveLock {
 public:
  static constexpr int kAttempts = 5;

  // A drive with a user password starts locked.
  explicit DriveLock(std::u16string_view serialNumber);

  bool locked() const { return locked_; }
  uint16_t SecurityStatus() const;
  uint32_t PasswordFlags() const;

  // Only the user password enables security; the master password is a second way in.
  Status SetPassword(efi::DrivePasswordKind kind, const efi::DrivePassword& password);

  // Also checks the password of a drive that is not locked.
  Status Unlock(efi::DrivePasswordKind kind, const efi::DrivePassword& password);

  // Removes the user password; with the master password, both.
  Status DisablePassword(efi::DrivePasswordKind kind, const efi::DrivePassword& password);

  Status Freeze();

 private:
  // A digest of zeros stands for no password.
  struct Passwords {
    efi::Sha256Digest user;
    efi::Sha256Digest master;

    efi::Sha256Digest& Of(efi::DrivePasswordKind kind) { return kind == efi::DrivePasswordKind::User ? user : master; }
  };

  efi::Sha256Digest DigestOf(const efi::DrivePassword& password) const;
  Status Verify(efi::DrivePasswordKind kind, const efi::DrivePassword& password);
  Status Store(const Passwords& passwords);

  std::u16string variableName_;
  Passwords passwords_;
  bool locked_;
  bool frozen_ = false;
  int attemptsLeft_ = kAttempts;
};

}  // namespace board
