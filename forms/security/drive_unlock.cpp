#include "forms/security/drive_unlock.h"

#include <algorithm>

#include "engine/base/announce.h"
#include "engine/base/engine_state.h"
#include "engine/graphics/screen.h"
#include "engine/hooks/hooks.h"
#include "engine/post/console.h"
#include "engine/security/passwords.h"
#include "forms/security/drive_passwords.h"
#include "forms/security/password_box.h"
#include "forms/text/text_keys.h"
#include "uefi/event.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"

namespace forms {
namespace {

constexpr Guid kPromptStartsEvent = "8E8D584A-6E32-44BF-B96E-1D2707C4EB5C"_guid;
constexpr Guid kPromptEndsEvent = "E22AF903-FD6F-4D22-94CE-F849C614C345"_guid;
constexpr uint32_t kInvalidDrivePasswordCode = 0x03051004;

constexpr int kFieldWidth = std::tuple_size_v<efi::DrivePassword> - 1;

struct DriveUnlocking {
  Event requests;
  bool frozen = false;
};

bool NeedsPrompt(const DriveSecurityRecord& drive) { return drive.locked && !drive.prompted; }

bool AttemptsExhausted(const DriveSecurityRecord& drive) {
  return (ReadSecurityStatus(*drive.security).ValueOr(0) & efi::kDriveAttemptsExhausted) != 0;
}

void AskForPowerCycle(const DriveSecurityRecord& drive) {
  const int width = ColumnsOf(Str::DrivePowerCycle);
  ShowPasswordMessage(width, Str::DrivePowerCycle, DrawPasswordBox(drive.displayName, width), AwaitEnter::Yes);
}

void AskForUserPassword(DriveSecurityRecord& drive) {
  const int width = std::max({kFieldWidth, ColumnsOf(Str::DriveMasterPasswordHint),
                              ColumnsOf(Str::EnterDriveUserPassword), ColumnsOf(Str::DriveLocked)});
  const engine::TextPoint field = DrawPasswordBox(drive.displayName, width);
  engine::SecretText typed(kFieldWidth);
  for (size_t attempt = 1; attempt <= engine::kPasswordTries; ++attempt) {
    if (AttemptsExhausted(drive)) return AskForPowerCycle(drive);
    ShowPasswordMessage(kFieldWidth, Str::EnterDriveUserPassword, {field.column, field.row - 1}, AwaitEnter::No);
    if (ReadMaskedPassword(typed, field) == Status::Aborted) break;
    if (Succeeded(UnlockDrive(typed.view(), drive, efi::DrivePasswordKind::User))) return;
    if (attempt < engine::kPasswordTries)
      ShowPasswordMessage(kFieldWidth, Str::InvalidPassword, field, AwaitEnter::Yes);
  }
  ShowPasswordMessage(kFieldWidth, Str::DriveLocked, field, AwaitEnter::Yes);
  engine::ReportStatusCode(efi::StatusCodeType::MajorError, kInvalidDrivePasswordCode);
}

void PromptDrivePassword(DriveSecurityRecord& drive) {
  ResetConsoleInput();
  engine::SignalGuidEvent(kPromptStartsEvent);

  const engine::SavedTextScreen saved;
  AskForUserPassword(drive);
  Log("drive {}", drive.locked ? "stays locked" : "unlocked");
  engine::SignalGuidEvent(kPromptEndsEvent);
  engine::ClearConsole();
}

void PromptLockedDrivePasswords(std::span<DriveSecurityRecord> drives) {
  // A hot key that was pressed before the prompts came up still counts.
  engine::RunKeyPollHook();
  const bool showsPicture = engine::IsConsoleInGraphicsMode() || engine::Engine().graphicalPostActive;
  const Result<engine::DecodedImage> picture = showsPicture ? engine::CopyWholeScreen() : Status::NotFound;

  for (DriveSecurityRecord& drive : drives) {
    if (!NeedsPrompt(drive)) continue;
    drive.prompted = true;
    PromptDrivePassword(drive);
  }

  if (picture) {
    engine::SwitchConsoleToGraphics();
    engine::PutBackScreen(*picture);
  } else {
    engine::MarkTextScreenDirty();
    engine::FlushTextScreen();
  }
}

void AnnounceFinished() {
  const std::vector<efi::Handle> announced = HandlesWith(efi::kDriveUnlockFinished);
  if (announced.empty()) {
    static_cast<void>(InstallProtocol(efi::kDriveUnlockFinished, nullptr));
  } else {
    BootServices().ReinstallProtocolInterface(announced.front(), &efi::kDriveUnlockFinished, nullptr, nullptr);
  }
}

void HandleDriveSecurityNotify() {
  const std::vector<efi::Handle> requesters = HandlesWith(efi::kDriveUnlockRequest);
  const std::span<DriveSecurityRecord> drives = RefreshDriveTable();
  if (!ModuleState<DriveUnlocking>().frozen && std::any_of(drives.begin(), drives.end(), NeedsPrompt)) {
    PromptLockedDrivePasswords(drives);
  }
  ResetDriveSecurityVariable(drives.size());

  // The partitions of a drive that was locked could not be read until now.
  for (const DriveSecurityRecord& drive : drives)
    BootServices().ConnectController(drive.handle, nullptr, nullptr, true);
  for (const efi::Handle handle : requesters) {
    if (Supports(handle, efi::kDriveUnlockHandled)) continue;
    static_cast<void>(InstallProtocol(efi::kDriveUnlockHandled, nullptr, handle));
  }
  AnnounceFinished();
}

}  // namespace

bool RegisterDriveSecurityNotify() {
  Event& requests = ModuleState<DriveUnlocking>().requests;
  if (requests) return false;
  requests = Event::OnProtocol(efi::kDriveUnlockRequest, HandleDriveSecurityNotify).ValueOr({});
  if (requests) requests.Signal();
  return false;
}

void FreezeDriveSecurity() {
  bool& frozen = ModuleState<DriveUnlocking>().frozen;
  if (frozen) return;
  for (efi::DriveSecurity* drive : LocateAll<efi::DriveSecurity>()) frozen |= Succeeded(drive->Freeze(drive));
  if (frozen) Log("drives frozen");
}

}  // namespace forms
