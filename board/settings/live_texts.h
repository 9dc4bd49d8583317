// The strings of the board's forms that say what the machine is and what its sensors read. A string whose source is
// missing keeps its "N/A".
#pragma once

#include "uefi/platform/board_readings.h"
#include "uefi/protocols/hii.h"

namespace board {

void ShowSystemInformation(efi::HiiHandle forms);
void ShowReading(efi::HiiHandle forms, efi::Sensor sensor);

}  // namespace board
