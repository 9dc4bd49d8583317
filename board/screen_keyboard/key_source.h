// A keyboard without hardware, which the console reads beside the real ones.
#pragma once

#include "uefi/protocols/console.h"

namespace board {

// Joins the console at the first call.
Status InstallKeySource();

void TypeKey(efi::InputKey key);

}  // namespace board
