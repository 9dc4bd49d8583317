// The menu that another driver can show at power-on. An item's callback may change the caller's items, and the menu
// then follows.
#pragma once

#include "uefi/platform/boot_console_types.h"

namespace forms {

// Success when an item without a callback was chosen, Aborted when the user left, Unsupported when no item is shown.
// The selection goes in as a position among the shown items, and comes out as an index into `items`.
Status RunPostMenu(efi::HiiHandle strings, efi::StringId title, efi::StringId help, efi::PostMenuItem* items,
                   size_t count, uint16_t* selection);

}  // namespace forms
