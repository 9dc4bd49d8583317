#include "board/hardware/hardware_monitor.h"

#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/platform/fan_control.h"
#include "uefi/protocol.h"
#include "uefi/variable.h"

namespace board {
namespace {

struct BoardHardware {
  FanChip chip;
  SensorModel sensors{chip};
  efi::SensorProtocol sensorProtocol{};
  efi::HardwareMonitorRegisterProtocol chipProtocol{};
  Event step;
  Event calibrationRequests;
};

BoardHardware& State() { return ModuleState<BoardHardware>(); }

// What the setup asks of the calibration: the lowest duty at which each fan still turns. All three headers drive
// their fans by PWM.
void Calibrate() {
  efi::FanCalibrateData percents{};
  efi::FanCalibrateFlag modes{};
  for (size_t header = 0; header < efi::kFanHeaders; ++header) {
    percents[header] = State().sensors.LowestTurningPercent(header);
    modes[header] = percents[header] ? efi::CalibratedMode::Pwm : efi::CalibratedMode::None;
  }
  WriteVariable(efi::kFanCalibrateData, kPersistentBootOnly, BytesOf(percents));
  WriteVariable(efi::kFanCalibrateFlag, kPersistentBootOnly, BytesOf(modes));
}

}  // namespace

const SensorModel& BoardSensors() { return State().sensors; }

Status InstallHardwareMonitor() {
  BoardHardware& hardware = State();
  hardware.sensorProtocol = {
      [](efi::Sensor sensor) EFIAPI { return State().sensors.TenthsOfDegrees(sensor); },
      [](efi::Sensor sensor) EFIAPI { return State().sensors.Millivolts(sensor); },
      [](efi::Sensor sensor) EFIAPI { return State().sensors.RevolutionsPerMinute(sensor); },
  };
  hardware.chipProtocol.ReadRegister = [](uint8_t bank, uint8_t index, uint8_t* value) EFIAPI {
    const auto read = value ? State().chip.Read(bank, index) : std::nullopt;
    if (!read) return Status::InvalidParameter;
    *value = *read;
    return Status::Success;
  };
  hardware.chipProtocol.WriteRegister = [](uint8_t bank, uint8_t index, uint8_t value) EFIAPI {
    return State().chip.Write(bank, index, value) ? Status::Success : Status::InvalidParameter;
  };
  hardware.step = TRY(Event::Periodic(SensorModel::kStep, [] { State().sensors.Advance(); }));
  hardware.calibrationRequests = TRY(Event::OnProtocol(efi::kFanCalibrationRequest, Calibrate));
  // No fan on this board needs DC.
  WriteVariable(efi::kSetupHwmFeatures, kVolatileBootOnly, BytesOf(efi::SetupHwmFeatures{}));
  TRY(InstallProtocol(hardware.sensorProtocol));
  return InstallProtocol(hardware.chipProtocol).status();
}

}  // namespace board
