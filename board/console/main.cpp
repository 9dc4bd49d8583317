// The board's additions to the consoles of the base platform.
#include "board/console/console.h"
#include "runtime/entry.h"

Status ModuleMain() {
  TRY(board::InstallKeyCodes());
  TRY(board::HideNetbookVideoMode());
  return board::InstallConsoleControl();
}
