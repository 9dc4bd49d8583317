// The popup that shows how far a long job has come. It never waits: each call paints it and returns.
#pragma once

#include <string>

#include "uefi/platform/boot_console_types.h"

namespace pages {

// The percentage appears as a text from the first update on. The pointer is hidden until the popup is closed.
void OpenProgressPopup(std::u16string title, std::u16string message, uint32_t percent = 0);
void UpdateProgressPopup(std::u16string title, std::u16string message, uint32_t percent);
void CloseProgressPopup();

// Stands in for the boot console's info box while the graphical setup runs.
Status EFIAPI ShowProgressBoxService(efi::InfoBoxAction action, const char16_t* title, const char16_t* message,
                                     const char16_t* legend, size_t percent, void** box, efi::HotKey* pressed);

}  // namespace pages
