// Stands between the network stack and each card's driver, and applies the PPPoE framing while a session is up on that
// card. At any other time the calls go straight through.
#pragma once

#include "uefi/status.h"

namespace board {

// Covers the cards that appear from now on.
Status InstallCardFilter();

}  // namespace board
