// Makes console control arrive late, as on a board whose console drivers are connected after the boot flow began:
// whatever the board installs is taken away at once, and put back on a new handle once the boot flow has built its
// option table, while the power-on screen waits for the boot timeout.
#include "engine/base/engine_state.h"
#include "runtime/entry.h"
#include "uefi/event.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/boot_console.h"
#include "uefi/platform/console_control.h"
#include "uefi/protocol.h"

namespace {

constexpr Milliseconds kWatchPeriod = 100ms;

struct LateConsole {
  Event arrival;
  Event watch;
  efi::ConsoleControl* control = nullptr;
  bool putBack = false;
};

LateConsole& State() { return ModuleState<LateConsole>(); }

void PutBackWhenTheBootFlowWaits() {
  LateConsole& state = State();
  auto* services = Locate<efi::BootConsoleServices>();
  if (!services || services->GetEngineState(0, 0, 0, 0) < uint32_t(engine::EngineState::BootSelectionReady)) return;
  state.watch.Close();
  state.putBack = true;
  efi::Handle handle = nullptr;
  const Status installed = BootServices().InstallProtocolInterface(&handle, &efi::ConsoleControl::kGuid,
                                                                   efi::InterfaceType::Native, state.control);
  Log("late console: console control is back: {}", installed);
}

void HoldBack() {
  LateConsole& state = State();
  if (state.putBack || state.control) return;
  for (const efi::Handle handle : HandlesWith(efi::ConsoleControl::kGuid)) {
    state.control = ProtocolOn<efi::ConsoleControl>(handle);
    BootServices().UninstallProtocolInterface(handle, &efi::ConsoleControl::kGuid, state.control);
    Log("late console: console control held back");
    if (Result<Event> watch = Event::Periodic(kWatchPeriod, PutBackWhenTheBootFlowWaits))
      state.watch = std::move(*watch);
    return;
  }
}

}  // namespace

Status ModuleMain() {
  State().arrival = TRY(Event::OnProtocol(efi::ConsoleControl::kGuid, HoldBack));
  return Status::Success;
}
