// A modal dialog that asks for one line of text.
#pragma once

#include <optional>
#include <string>

#include "uefi/protocols/hii.h"

namespace pages {

// The field starts with `text`. Nothing when the user cancels.
std::optional<std::u16string> RunEditBoxDialog(std::u16string title, std::u16string prompt, std::u16string text,
                                               size_t maximumLength);

// The same for another driver, whose buffer has room for the maximum and a NUL, and is left as it is on a cancel.
// Without a handle the dialog keeps the title and the prompt of its last run.
void RunEditBoxDialog(efi::HiiHandle strings, efi::StringId title, efi::StringId prompt, char16_t* buffer,
                      size_t maximumLength);

}  // namespace pages
