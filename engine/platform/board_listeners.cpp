#include "engine/platform/board_listeners.h"

#include "engine/base/announce.h"
#include "engine/boot/start_option.h"
#include "engine/security/hand_over_lock.h"
#include "uefi/device_path.h"
#include "uefi/event.h"
#include "uefi/file.h"
#include "uefi/module_state.h"
#include "uefi/platform/board_hooks.h"
#include "uefi/protocol.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/console.h"

namespace engine {
namespace {

constexpr Guid kConsoleInputReadyGroup = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;

struct ConsoleInputWatch {
  Event arrival;
};

bool IsFixedDisk(efi::Handle volume) {
  const auto* disk = ProtocolOn<efi::BlockIo>(volume);
  return disk && !disk->media->removableMedia;
}

Status StartFile(efi::Handle volume, std::u16string_view file) {
  TRY(TRY(File::OpenVolume(volume)).Open(file));
  DevicePath path = TRY(DevicePath::Of(volume));
  efi::Handle image = nullptr;
  const Status loaded =
      BootServices().LoadImage(true, ImageHandle(), path.AppendFilePath(file).raw(), nullptr, 0, &image);
  // An image that is refused stays loaded.
  if (loaded == Status::SecurityViolation) BootServices().UnloadImage(image);
  TRY(loaded);
  SignalGuidEvent(kBeforeBootEvent);
  LockAtHandOver();
  return BootServices().StartImage(image, nullptr, nullptr);
}

bool SignalIfConsoleInputReady() {
  if (!SystemTable().conIn) return false;
  ModuleState<ConsoleInputWatch>().arrival.Close();
  Event::SignalGroup(kConsoleInputReadyGroup);
  return true;
}

}  // namespace

void ForwardKeyPollToBoardProtocol() {
  if (auto* listener = Locate<efi::KeyPollListener>()) listener->Poll(listener, 0);
}

void NotifyBoardProtocolOnPasswordHook() {
  if (const auto* redirection = Locate<efi::BootRedirection>()) redirection->NotifySetupEntered();
}

void CallHookProtocolFirstFunction() {
  if (const auto* listener = Locate<efi::LoaderListener>()) listener->BeforeStart();
}

void CallHookProtocolSecondFunction() {
  if (const auto* listener = Locate<efi::LoaderListener>()) listener->AfterReturn();
}

void StartWindowsBootManagerHandler() {
  const auto* redirection = Locate<efi::BootRedirection>();
  if (!redirection) return;
  efi::BootRedirection::Target target{};
  redirection->GetTarget(&target);
  if (target.state != efi::BootRedirection::kRequested || !redirection->ShouldRedirect()) return;

  const std::u16string file = u"EFI\\" + WideTextOf(BytesOf(target.folder)) + u"\\Boot\\bootmgfw.efi";
  for (const efi::Handle volume : HandlesWith(efi::SimpleFileSystem::kGuid)) {
    if (IsFixedDisk(volume)) StartFile(volume, file);
  }
}

void SignalConsoleInputReadyHandler() {
  Event& arrival = ModuleState<ConsoleInputWatch>().arrival;
  if (SignalIfConsoleInputReady() || arrival) return;
  arrival = Event::OnProtocol(efi::SimpleTextInput::kGuid, SignalIfConsoleInputReady).ValueOr({});
}

}  // namespace engine
