// The "Network Stack" setting. While it is off this driver holds every network card, so that no other starts on one.
#pragma once

#include "uefi/status.h"

namespace board {

Status InstallStackSwitch();

}  // namespace board
