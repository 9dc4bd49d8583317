// The hardware-monitor chip: its sensors and its fan registers as protocols, the model behind them kept moving, and the
// calibration that the setup asks for.
#pragma once

#include "board/hardware/sensors.h"
#include "uefi/status.h"

namespace board {

Status InstallHardwareMonitor();
const SensorModel& BoardSensors();

}  // namespace board
