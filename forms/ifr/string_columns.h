// Measures the strings of a form in text columns.
#pragma once

#include <cstddef>

#include "uefi/protocols/hii.h"

namespace forms {

// The width of a string, and of the widest of its lines, in text columns; 0 when there is no such string.
size_t GetStringColumns(efi::HiiHandle handle, efi::StringId id);
size_t GetWidestLineColumns(efi::HiiHandle handle, efi::StringId id);

}  // namespace forms
