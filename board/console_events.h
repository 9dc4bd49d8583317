// What the boot manager tells the board's other modules about the consoles.
#pragma once

#include "uefi/guid.h"

namespace board {

// Signalled once, when the displays and the keyboards work.
inline constexpr Guid kConsolesConnectedGroup = "B3E41D7A-60C5-4F29-8D13-7A9C2E5F0B64"_guid;

}  // namespace board
