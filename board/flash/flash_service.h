// The board's flash service. It writes only images that are signed with the update key and made for this board.
#pragma once

#include "uefi/status.h"

namespace board {

Status InstallFlashService();

}  // namespace board
