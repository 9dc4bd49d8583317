#include "board/hardware/hardware_monitor.h"

#include "uefi/event.h"
#include "uefi/log.h"
#include "uefi/module_state.h"
#include "uefi/platform/fan_programming.h"
#include "uefi/platform/setup_variable.h"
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

// No fan on this board needs DC.
constexpr efi::SetupHwmFeatures kDetectedFans{};

// As a board's early firmware does, each header starts on the curve of its stored settings, programmed as the setup
// programs an applied setting. Without the settings the chip keeps its own curves.
void ProgramStoredFanSettings(const efi::HardwareMonitorRegisterProtocol& chip) {
  const auto settings = ReadStored<efi::TavifanVariable>();
  const auto config = ReadStored<efi::TavifanConfigVariable>();
  if (!settings || !config) return;
  const auto percents = ReadVariableAs<efi::FanCalibrateData>(efi::kFanCalibrateData);
  const auto modes = ReadVariableAs<efi::FanCalibrateFlag>(efi::kFanCalibrateFlag);
  for (efi::FanType type : efi::kFanTypes) {
    const size_t header = efi::HeaderOf(type);
    const size_t mode =
        efi::FanModeInUse(header, settings->fans[header].control, Result<efi::SetupHwmFeatures>(kDetectedFans));
    efi::FanSettingsBlock block = efi::DefaultFanBlock(type, mode);
    block.minimumDuty = efi::FanMinimumDuty(header, mode, percents, modes);
    efi::LoadStoredFanChoices(block, *settings, *config, mode);
    // The processor's header has one mode, which the setup programs as PWM.
    if (block.controlMode == efi::FanControlMode::Fixed) block.controlMode = efi::FanControlMode::Pwm;
    efi::ProgramFanFromBlock(chip, block, block.preset, block.fanOff);
  }
  Log("fans set from the stored settings");
}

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
  ProgramStoredFanSettings(hardware.chipProtocol);
  hardware.step = TRY(Event::Periodic(SensorModel::kStep, [] { State().sensors.Advance(); }));
  hardware.calibrationRequests = TRY(Event::OnProtocol(efi::kFanCalibrationRequest, Calibrate));
  WriteVariable(efi::kSetupHwmFeatures, kVolatileBootOnly, BytesOf(kDetectedFans));
  TRY(InstallProtocol(hardware.sensorProtocol));
  return InstallProtocol(hardware.chipProtocol).status();
}

}  // namespace board
