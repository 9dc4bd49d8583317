// The format of tuning profiles (.CMO): the working copies of the board's own settings, bound to the model and the
// processor family that they were made on. A profile never holds a password.
#pragma once

#include "uefi/platform/board_service.h"

namespace board {

// A profile is applied whole or not at all.
efi::ProfileResult EFIAPI RunProfileCodec(efi::ProfileMode mode, uint64_t* size, void** buffer);

}  // namespace board
