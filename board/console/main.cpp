// The board's additions to the consoles of the base platform.
#include "board/console/console.h"
#include "board/console_events.h"
#include "runtime/entry.h"
#include "uefi/event.h"
#include "uefi/module_state.h"

Status ModuleMain() {
  TRY(board::InstallKeyCodes());
  TRY(board::HideNetbookVideoMode());
  // The power-on screen comes up as soon as console control is there, and may ask for a password at once.
  ModuleState<Event>() = TRY(Event::InGroup(board::kConsolesConnectedGroup, board::InstallConsoleControl));
  return Status::Success;
}
