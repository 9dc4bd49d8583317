// What the board says of its processor, its memory and its chipset: fixed by its design, but for the size of the
// memory, which is the machine's own, and for the voltages, which follow the stored settings.
#pragma once

#include "board/hardware/sensors.h"
#include "uefi/status.h"

namespace board {

// The memory is split evenly between the two slots that the board's manual names for two modules.
Status InstallBoardIdentity(uint64_t memoryMegabytes, const SensorModel& sensors);

}  // namespace board
