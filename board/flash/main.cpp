// The flash driver. It is resident, and it is also the one that the flash tool starts out of an update.
#include "board/flash/flash_service.h"
#include "runtime/entry.h"
#include "uefi/module_state.h"
#include "uefi/protocol.h"
#include "uefi/protocols/loaded_image.h"

namespace {

Status EFIAPI Unload(efi::Handle) {
  DropModuleStates();
  return Status::Success;
}

}  // namespace

Status ModuleMain() {
  ProtocolOn<efi::LoadedImage>(ImageHandle())->Unload = Unload;
  return board::InstallFlashService();
}
