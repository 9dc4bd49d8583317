/*
 * Brings an image up in a fixed order: attach the firmware, log the load address, run the
 * constructor table, then hand over to ModuleMain, whose status becomes the image's own.
 */
#include "runtime/entry.h"

#include <span>

#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/services.h"

using Constructor = void (*)();

// From image.ld.
extern "C" [[gnu::visibility("hidden")]] const char kImageBase[];
extern "C" [[gnu::visibility("hidden")]] const Constructor kConstructorsBegin[], kConstructorsEnd[];

extern "C" Status EFIAPI ImageEntry(efi::Handle image, efi::SystemTable* systemTable) {
  AttachFirmware(image, systemTable);
  // tools/symbolize.py and the debugger need this line to make sense of addresses.
  Log("image " IMAGE_NAME " at 0x{}", LogHex{reinterpret_cast<uintptr_t>(kImageBase)});
  // Global objects must exist before ModuleMain uses them; equal bounds simply mean no
  // constructors.
  for (const Constructor construct : std::span(kConstructorsBegin, kConstructorsEnd)) construct();

  const Status status = ModuleMain();
  if (Failed(status)) {
    Log("image " IMAGE_NAME " failed: {}", status);
    DropModuleStates();
  }
  return status;
}
