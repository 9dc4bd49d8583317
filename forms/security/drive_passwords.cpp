#include "forms/security/drive_passwords.h"

#include <algorithm>

#include "engine/post/boot_console.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/save_failure.h"
#include "engine/variables/variable_store.h"
#include "engine/variables/variables.h"
#include "uefi/module_state.h"
#include "uefi/platform/drive_variable.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/text.h"

namespace forms {
namespace {

using efi::DrivePasswordKind;
using efi::DriveSecurityVariable;

struct DrivePage {
  size_t currentDrive = 0;
};

class DriveFormOf {
 public:
  explicit DriveFormOf(std::u16string_view text) {
    for (size_t i = 0; i < std::min(text.size(), password_.size()); ++i) {
      password_[i] = static_cast<uint8_t>(ToUpperAscii(text[i]));
    }
  }
  ~DriveFormOf() { Wipe(password_); }

  const efi::DrivePassword* get() const { return &password_; }

 private:
  efi::DrivePassword password_{};
};

DriveSecurityRecord* CurrentDrive() { return GetDriveRecord(ModuleState<DrivePage>().currentDrive); }

DrivePasswordKind KindOf(const ControlRecord& control) {
  const bool user = control.varOffset == offsetof(DriveSecurityVariable, userPassword);
  return user ? DrivePasswordKind::User : DrivePasswordKind::Master;
}

// The drive keeps the passwords, so their fields come out empty.
DriveSecurityVariable ReadDriveSecurityStatus() {
  DriveSecurityVariable state{};
  state.count = static_cast<uint16_t>(RefreshDriveTable().size());
  const DriveSecurityRecord* drive = CurrentDrive();
  if (!drive) return state;

  const uint16_t status = ReadSecurityStatus(*drive->security).ValueOr(0);
  state.supported = (status & efi::kDriveSecuritySupported) != 0;
  state.enabled = (status & efi::kDriveSecurityEnabled) != 0;
  state.locked = (status & efi::kDriveLocked) != 0;
  state.frozen = (status & efi::kDriveFrozen) != 0;

  uint32_t flags = 0;
  if (Failed(drive->security->GetPasswordFlags(drive->security, &flags))) return state;
  state.userPasswordSet = (flags & efi::kDriveUserPasswordSet) != 0;
  state.masterPasswordSet = (flags & efi::kDriveMasterPasswordSet) != 0;
  state.showMasterPassword = state.locked || drive->unlockedWithMaster || !state.userPasswordSet;
  return state;
}

Status Store(const DriveSecurityVariable& state) {
  return engine::SaveUefiVariable(kVariableOf<DriveSecurityVariable>, kVolatileBootOnly, BytesOf(state));
}

// Looking at a drive is not a change of the settings.
void PutInWorkingCopy(const DriveSecurityVariable& state) {
  engine::SetVariableValueQuiet(engine::kDriveSecurityVariable, 0, BytesOf(state));
}

Status SetDrivePassword(DriveSecurityRecord* drive, std::u16string_view text, DrivePasswordKind kind) {
  if (!drive) {
    uint8_t answer = 0;
    engine::BootConsole().ShowMessageBox(engine::GetHiiString(Str::Error).c_str(),
                                         engine::GetHiiString(Str::DrivePasswordUnsupported).c_str(), efi::BoxType::Ok,
                                         &answer);
    return Status::NotFound;
  }
  efi::DriveSecurity& security = *drive->security;
  if (TRY(ReadSecurityStatus(security)) & efi::kDriveLocked) return Status::AccessDenied;
  if (text.empty()) return security.DisablePassword(&security, kind, &drive->password);
  return security.SetPassword(&security, kind, DriveFormOf(text).get(), 0);
}

}  // namespace

Status UnlockDrive(std::u16string_view text, DriveSecurityRecord& drive, DrivePasswordKind kind) {
  const DriveFormOf password(text);
  if (Failed(drive.security->Unlock(drive.security, kind, password.get()))) return Status::AccessDenied;
  drive.password = *password.get();
  drive.locked = false;
  if (kind == DrivePasswordKind::Master) drive.unlockedWithMaster = true;
  return Status::Success;
}

void ResetDriveSecurityVariable(size_t driveCount) {
  DriveSecurityVariable state{};
  state.count = static_cast<uint16_t>(driveCount);
  // A drive that arrives after the hand-over finds the variable locked, and there is no one to tell.
  (void)Store(state);
}

efi::StringId UpdateDriveSecurityVariable(size_t index) {
  ModuleState<DrivePage>().currentDrive = index;
  const DriveSecurityVariable state = ReadDriveSecurityStatus();
  PutInWorkingCopy(state);
  // Once setup has handed over, the variable is locked until the next reset: the page shows the drive as it is, and
  // the user is told that the stored state could not follow it.
  if (const Status stored = Store(state); Failed(stored)) engine::ReportSaveFailure(stored);
  return GetDriveDisplayName(index);
}

efi::StringId GetDriveDisplayName(size_t index) {
  const DriveSecurityRecord* drive = GetDriveRecord(index);
  return drive ? drive->displayName : 0;
}

void RefreshDriveSecurityVariable() { PutInWorkingCopy(ReadDriveSecurityStatus()); }

bool IsDrivePasswordSet(const ControlRecord& control) {
  const DriveSecurityVariable state = ReadDriveSecurityStatus();
  return state.enabled && (KindOf(control) == DrivePasswordKind::User || state.masterPasswordSet);
}

Status CheckDrivePasswordEntry(const ControlRecord& control, std::u16string_view text) {
  if (!IsDrivePasswordSet(control)) return Status::Unsupported;
  DriveSecurityRecord* drive = CurrentDrive();
  if (!drive) return Status::NotFound;
  return Failed(UnlockDrive(text, *drive, KindOf(control))) ? Status::Unsupported : Status::Success;
}

Status SetDrivePasswordFromControl(const ControlRecord& control, std::u16string_view text) {
  if (control.variable != engine::kDriveSecurityVariable) return Status::Unsupported;
  return SetDrivePassword(CurrentDrive(), text, KindOf(control));
}

}  // namespace forms
