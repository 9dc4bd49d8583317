// The board's settings: their factory state, their forms, and the driver behind those.
#include "board/settings/factory_state.h"
#include "board/settings/settings_driver.h"
#include "runtime/entry.h"
#include "uefi/log.h"

Status ModuleMain() {
  // With a full or broken store the forms are needed all the more.
  if (const Status status = board::EstablishFactoryState(); Failed(status)) Log("factory state failed: {}", status);
  return board::InstallSettingsDriver();
}
