#include "board/drive_security/secured_drives.h"

#include <map>

#include "board/drive_security/drive_lock.h"
#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"

namespace board {
namespace {

// The start of what a drive answers to IDENTIFY. The two characters of each word are swapped.
struct IdentifyData {
  uint16_t general[10];
  uint16_t serialNumber[10];
  uint16_t firmware[7];
  uint16_t model[20];
  uint16_t rest[209];
};
static_assert(sizeof(IdentifyData) == 512);

std::u16string TextOf(std::span<const uint16_t> words) {
  std::u16string text;
  for (const uint16_t word : words) text += {static_cast<char16_t>(word >> 8), static_cast<char16_t>(word & 0xFF)};
  return text.erase(text.find_last_not_of(std::u16string_view(u" \0", 2)) + 1);
}

class SecuredDrive : public efi::DriveSecurity {
 public:
  SecuredDrive(std::u16string_view serialNumber, std::u16string model);
  SecuredDrive(const SecuredDrive&) = delete;

  // A drive whose driver was restarted comes back on another handle, with its lock as it was.
  Status AttachTo(efi::Handle handle, efi::BlockIo& blocks);

 private:
  static DriveLock& LockOf(efi::DriveSecurity* self) { return static_cast<SecuredDrive*>(self)->lock_; }
  static SecuredDrive& Behind(const efi::BlockIo* blocks);

  template <Status (DriveLock::*kCommand)(efi::DrivePasswordKind, const efi::DrivePassword&), typename... Ignored>
  static Status EFIAPI WithPassword(efi::DriveSecurity* self, efi::DrivePasswordKind kind,
                                    const efi::DrivePassword* password, Ignored...) {
    if (!password || kind > efi::DrivePasswordKind::Master) return Status::InvalidParameter;
    return (LockOf(self).*kCommand)(kind, *password);
  }

  template <auto kQuery, typename Answer>
  static Status EFIAPI Report(efi::DriveSecurity* self, Answer* answer) {
    if (!answer) return Status::InvalidParameter;
    *answer = (LockOf(self).*kQuery)();
    return Status::Success;
  }

  static Status EFIAPI FreezeLock(efi::DriveSecurity* self) { return LockOf(self).Freeze(); }

  template <auto kTransfer, typename Data>
  static Status EFIAPI UnlessLocked(efi::BlockIo* self, uint32_t mediaId, uint64_t block, size_t size, Data* data) {
    const SecuredDrive& drive = Behind(self);
    if (drive.lock_.locked()) return Status::DeviceError;
    return (drive.unguarded_.*kTransfer)(self, mediaId, block, size, data);
  }

  DriveLock lock_;
  std::u16string model_;
  efi::DriveName name_{"eng", model_.c_str()};
  efi::AhciDriveRecord record_{.opaque = {}, .name = &name_};
  efi::BlockIo unguarded_{};
  Installation installation_;
};

struct SecuredDrives {
  std::map<std::u16string, SecuredDrive> bySerialNumber;
  std::map<const efi::BlockIo*, SecuredDrive*> byBlockIo;
  Event arrivals;
};

SecuredDrives& Drives() { return ModuleState<SecuredDrives>(); }

SecuredDrive::SecuredDrive(std::u16string_view serialNumber, std::u16string model)
    : efi::DriveSecurity{}, lock_(serialNumber), model_(std::move(model)) {
  GetStatus = Report<&DriveLock::SecurityStatus>;
  GetPasswordFlags = Report<&DriveLock::PasswordFlags>;
  SetPassword = WithPassword<&DriveLock::SetPassword, uint16_t>;
  Unlock = WithPassword<&DriveLock::Unlock>;
  DisablePassword = WithPassword<&DriveLock::DisablePassword>;
  Freeze = FreezeLock;
  device = &record_;
  bus = efi::DriveBus::Ahci;
}

SecuredDrive& SecuredDrive::Behind(const efi::BlockIo* blocks) { return *Drives().byBlockIo.at(blocks); }

Status SecuredDrive::AttachTo(efi::Handle handle, efi::BlockIo& blocks) {
  Drives().byBlockIo[&blocks] = this;
  unguarded_ = blocks;
  blocks.ReadBlocks = UnlessLocked<&efi::BlockIo::ReadBlocks>;
  blocks.WriteBlocks = UnlessLocked<&efi::BlockIo::WriteBlocks>;
  installation_.Uninstall();
  installation_ = TRY(Installation::Make<efi::DriveSecurity>(*this, handle));
  return Status::Success;
}

Status Secure(efi::Handle handle) {
  auto* info = ProtocolOn<efi::DiskInfo>(handle);
  auto* blocks = ProtocolOn<efi::BlockIo>(handle);
  const bool sataDisk =
      info && blocks && info->interface == efi::DiskInfo::kAhciInterface && !blocks->media->removableMedia;
  if (!sataDisk || Supports(handle, efi::DriveSecurity::kGuid)) return Status::Unsupported;

  IdentifyData identity{};
  uint32_t size = sizeof(identity);
  TRY(info->Identify(info, &identity, &size));
  const std::u16string serialNumber = TextOf(identity.serialNumber);
  SecuredDrive& drive =
      Drives().bySerialNumber.try_emplace(serialNumber, serialNumber, TextOf(identity.model)).first->second;
  TRY(drive.AttachTo(handle, *blocks));

  // On a handle of its own, so that the drive's can go when its driver stops.
  return InstallProtocol(efi::kDriveUnlockRequest, nullptr).status();
}

void SecureNewDrives() {
  while (const efi::Handle handle = Drives().arrivals.NextNewHandle()) Secure(handle);
}

}  // namespace

Status SecureDrivesAsTheyArrive() {
  Drives().arrivals = TRY(Event::OnProtocol(efi::DiskInfo::kGuid, SecureNewDrives));
  return Status::Success;
}

}  // namespace board
