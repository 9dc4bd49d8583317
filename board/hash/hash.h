// The board's hash protocol.
#pragma once

#include "uefi/status.h"

namespace board {

Status InstallHash();

}  // namespace board
