// The default Secure Boot key stores that the board ships, published at every start. The Secure Boot configuration
// enrolls them when the user resets the keys, and setup compares the key stores with them.
#include "board/secure_boot_keys/default_keys.h"
#include "runtime/entry.h"
#include "uefi/log.h"
#include "uefi/variable.h"

Status ModuleMain() {
  // Published for this start only, so that what is running cannot change the keys that a reset enrolls later.
  for (const board::DefaultKeyStore& store : board::kDefaultKeyStores) {
    const Status status = WriteVariable({store.name, efi::kGlobalVariableGuid}, kVolatileRuntime, store.keys);
    if (Failed(status)) Log("default keys not published: {}: {}", store.name, status);
  }
  return Status::Success;
}
