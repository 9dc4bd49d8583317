// Leaves a copy of a download on the user's USB drives, from where the flash tool can take it another time.
#pragma once

#include <string_view>

#include "uefi/bytes.h"

namespace netupdate {

// Writes the file to the root of each drive, in place of one with that name. A drive that fails is skipped, and keeps
// what it took of the file.
void CopyFileToUSB(std::u16string_view name, ByteSpan contents);

}  // namespace netupdate
