// The board's hardware as the setup sees it: sensors and the fan chip, the processor, memory and chipset, and the
// registers of these that QEMU lacks.
#include "board/hardware/identity.h"
#include "board/hardware/machine_registers.h"
#include "runtime/entry.h"
#include "uefi/event.h"
#include "uefi/module_state.h"
#include "uefi/platform/fan_control.h"
#include "uefi/protocol.h"
#include "uefi/services.h"

namespace board {
namespace {

constexpr uint64_t kBytesPerMegabyte = 1 << 20;
constexpr uint64_t kPageSize = 4096;
// Modules come in whole multiples of this, though the firmware keeps a little of the memory for itself.
constexpr uint64_t kModuleGranule = 128;

struct BoardHardware {
  FanChip chip;
  SensorModel sensors{chip};
  efi::SensorProtocol sensorProtocol{};
  efi::HardwareMonitorRegisterProtocol chipProtocol{};
  Event step;
  Event calibrationRequests;
};

BoardHardware& State() { return ModuleState<BoardHardware>(); }

bool IsMemory(efi::MemoryType type) {
  return type != efi::MemoryType::Reserved && type != efi::MemoryType::MemoryMappedIo &&
         type != efi::MemoryType::MemoryMappedIoPortSpace && type != efi::MemoryType::Unusable;
}

uint64_t InstalledMegabytes() {
  size_t size = 0, key = 0, descriptorSize = 0;
  uint32_t version = 0;
  BootServices().GetMemoryMap(&size, nullptr, &key, &descriptorSize, &version);
  // The allocation itself may add a descriptor or two.
  auto map = Buffer::Allocate(size + 4 * descriptorSize);
  if (!map || descriptorSize < sizeof(efi::MemoryDescriptor)) return 0;
  size = map->size();
  if (Failed(BootServices().GetMemoryMap(&size, reinterpret_cast<efi::MemoryDescriptor*>(map->data()), &key,
                                         &descriptorSize, &version))) {
    return 0;
  }
  uint64_t pages = 0;
  for (size_t offset = 0; offset + sizeof(efi::MemoryDescriptor) <= size; offset += descriptorSize) {
    efi::MemoryDescriptor descriptor;
    memcpy(&descriptor, map->data() + offset, sizeof(descriptor));
    if (IsMemory(descriptor.type)) pages += descriptor.numberOfPages;
  }
  const uint64_t megabytes = pages * kPageSize / kBytesPerMegabyte;
  return (megabytes + kModuleGranule - 1) / kModuleGranule * kModuleGranule;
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

Status InstallSensors() {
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

}  // namespace
}  // namespace board

Status ModuleMain() {
  using namespace board;
  const auto stored = ReadVariableAs<efi::MemorySettingsVariable>(kVariableOf<efi::MemorySettingsVariable>);
  TRY(InstallMachineRegisters(MemoryControllerModel(stored ? std::optional(*stored) : std::nullopt, {true, true})));
  TRY(InstallSensors());
  return InstallBoardIdentity(InstalledMegabytes(), State().sensors);
}
