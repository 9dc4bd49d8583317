// The text dialog in which the user fills in several fields for another driver.
#pragma once

#include "uefi/platform/boot_console_types.h"

namespace forms {

// The fields' buffers change only when the user accepts; Esc gives Aborted. A dialog that has no title or does not fit
// on the screen is Unsupported.
Status RunInputDialog(efi::HiiHandle strings, efi::StringId title, efi::InputFieldItem* fields, size_t count,
                      efi::InputValidator validator);

}  // namespace forms
