// A modal list to choose one entry from, and the boot console's menu service on top of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uefi/platform/boot_console_types.h"

namespace pages {

// The position of the entry that was chosen in the list itself. Both buttons leave without one.
std::optional<size_t> RunSelectionPopup(std::u16string title, std::u16string help, std::vector<std::u16string> entries);

// Unsupported when nothing was chosen.
Status EFIAPI ShowMenuPopupService(efi::HiiHandle strings, efi::StringId title, efi::StringId help,
                                   efi::PostMenuItem* items, uint16_t count, uint16_t* selection);

}  // namespace pages
