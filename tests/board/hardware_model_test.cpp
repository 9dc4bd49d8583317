// The board's model of its hardware: fans that follow what is programmed, readings that move, and registers that
// stand in for chips QEMU does not have.
#include <algorithm>

#include "board/hardware/hardware_monitor.h"
#include "board/hardware/machine_registers.h"
#include "board/hardware/sensors.h"
#include "tests/firmware/fixture.h"
#include "uefi/platform/fan_programming.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocol.h"

namespace board {
namespace {

using Curve = efi::FanCurveRegister;
using Bend = efi::FanBendRegister;
using efi::Sensor;

constexpr size_t kCpu = 0;

struct Write {
  uint8_t bank;
  uint8_t index;
  uint8_t value;
};

FanChip Programmed(std::initializer_list<Write> writes) {
  FanChip chip;
  for (const Write& write : writes) EXPECT_TRUE(chip.Write(write.bank, write.index, write.value));
  return chip;
}

uint8_t R0(Curve which) { return efi::FanRegister(kCpu, which); }
uint8_t R2(Bend which) { return efi::FanRegister(kCpu, which); }

TEST(FanChip, GivesTheDutyOfTheProgrammedCurve) {
  const struct {
    const char* name;
    FanChip chip;
    int temperature;
    uint32_t duty;
  } kCases[] = {
      {"power-on curve below its start", FanChip(), 20, 77},
      {"power-on curve, climbing", FanChip(), 40, 77 + 34 * 10 / 8},
      {"power-on curve, full", FanChip(), 70, 255},
      // 51 at 30 °C, rising 81 / 8 a degree: the slope of 204 duty steps over 20 °C.
      {"line",
       Programmed({{0, R0(Curve::StartTemperature), 30},
                   {0, R0(Curve::StartDuty), 51},
                   {0, R0(Curve::Slope), 81},
                   {0, R0(Curve::FullTemperature), 50}}),
       40, 51 + 810 / 8},
      {"a bend that flattens the line",
       Programmed({{0, R0(Curve::StartTemperature), 30},
                   {0, R0(Curve::StartDuty), 51},
                   {0, R0(Curve::Slope), 80},
                   {0, R0(Curve::FullTemperature), 70},
                   {2, R2(Bend::Temperature), 40},
                   {2, R2(Bend::SlopeChange), static_cast<uint8_t>((-40 & 0x7F) | 0x80)}}),
       50, 51 + (80 * 20 - 40 * 10) / 8},
      {"stopped below the off temperature", Programmed({{0, R0(Curve::OffTemperature), 35}}), 34, 0},
      {"a manual duty without the automatic flag",
       Programmed({{0, efi::FanAutomaticRegister(kCpu), 0}, {0, R0(Curve::StartDuty), 90}}), 80, 90},
  };
  for (const auto& test : kCases) EXPECT_EQ(test.chip.DutyAt(kCpu, test.temperature), test.duty) << test.name;

  FanChip chip;
  EXPECT_FALSE(chip.Write(1, 0x60, 0));
  EXPECT_FALSE(chip.Read(1, 0x60));
}

int32_t SpeedAfterSettling(SensorModel& sensors, Sensor fan) {
  for (int step = 0; step < 20; ++step) sensors.Advance();
  return sensors.RevolutionsPerMinute(fan);
}

TEST(SensorModel, FansTurnAsTheChipIsProgrammed) {
  FanChip chip;
  SensorModel sensors(chip);
  const int32_t gentle = SpeedAfterSettling(sensors, Sensor::CpuFan);
  EXPECT_GT(gentle, 500);

  chip.Write(0, R0(Curve::StartDuty), efi::kFullDuty);
  const int32_t full = SpeedAfterSettling(sensors, Sensor::CpuFan);
  EXPECT_GT(full, gentle);
  EXPECT_NEAR(full, 2280, 40);

  chip.Write(0, R0(Curve::OffTemperature), 90);
  EXPECT_EQ(SpeedAfterSettling(sensors, Sensor::CpuFan), 0);
  EXPECT_EQ(sensors.RevolutionsPerMinute(Sensor::ChassisFan2), 0);  // Nothing on that header.
  EXPECT_GT(sensors.RevolutionsPerMinute(Sensor::ChassisFan1), 0);
  EXPECT_EQ(sensors.LowestTurningPercent(2), 0);
}

TEST(SensorModel, ReadingsMoveWithinWhatABoardReads) {
  FanChip chip;
  SensorModel sensors(chip);
  std::vector<int32_t> processor, board, rail;
  for (int step = 0; step < 600; ++step) {
    sensors.Advance();
    processor.push_back(sensors.TenthsOfDegrees(Sensor::CpuTemperature));
    board.push_back(sensors.TenthsOfDegrees(Sensor::BoardTemperature));
    rail.push_back(sensors.Millivolts(Sensor::Rail12V));
  }
  const auto [coolest, warmest] = std::minmax_element(processor.begin(), processor.end());
  EXPECT_GT(*warmest - *coolest, 30);
  EXPECT_GT(*coolest, 300);
  EXPECT_LT(*warmest, 600);
  EXPECT_LT(*std::max_element(board.begin(), board.end()), *warmest);
  const auto [lowest, highest] = std::minmax_element(rail.begin(), rail.end());
  EXPECT_LT(*lowest, *highest);
  EXPECT_GE(*lowest, 12090);
  EXPECT_LE(*highest, 12100);
  EXPECT_EQ(sensors.TenthsOfDegrees(Sensor::CpuFan), 0);
}

// What the board's protocol gives of its chip, in a chip of the test's own.
FanChip ReadChip() {
  const auto* protocol = Locate<efi::HardwareMonitorRegisterProtocol>();
  FanChip copy;
  for (uint8_t bank : {efi::kFanCurveBank, efi::kFanBendBank}) {
    for (size_t index = 0; index <= UINT8_MAX; ++index) {
      uint8_t value = 0;
      EXPECT_EQ(protocol->ReadRegister(bank, static_cast<uint8_t>(index), &value), Status::Success);
      copy.Write(bank, static_cast<uint8_t>(index), value);
    }
  }
  return copy;
}

using HardwareMonitorTest = FirmwareTest;

TEST_F(HardwareMonitorTest, WithoutStoredSettingsTheChipKeepsItsOwnCurves) {
  ASSERT_EQ(InstallHardwareMonitor(), Status::Success);
  for (int temperature : {20, 40, 80})
    EXPECT_EQ(ReadChip().DutyAt(kCpu, temperature), FanChip().DutyAt(kCpu, temperature));
}

TEST_F(HardwareMonitorTest, TheFansStartOnTheirStoredSettings) {
  using efi::FanControl;
  using efi::PercentToDuty;
  using efi::StoredFanPreset;
  constexpr size_t kChassis1 = 1, kChassis2 = 2;
  // Each header's standard curve: in PWM mode 40, 60 and 80 °C at 20 %, 40 % and full duty.
  efi::TavifanConfigVariable config{};
  for (auto& header : config.standard) {
    header[efi::kPwmMode] = {{40, 60, 80, 90, 100}, {51, 102, 153, 204}};
    header[efi::kDcMode] = {{35, 45, 55, 65, 75}, {153, 170, 187, 204}};
  }
  efi::TavifanVariable settings{};
  settings.fans[kCpu].control = FanControl::Off;
  efi::FanHeaderSettings& manual = settings.fans[kChassis1];
  manual = {.control = FanControl::Dc, .preset = StoredFanPreset::Manual, .upperTemperature = 70, .upperDuty = 80};
  manual.lowerTemperature[efi::kDcMode] = 50;
  manual.lowerDuty[efi::kDcMode] = 70;
  manual.middleTemperature[efi::kDcMode] = 60;
  manual.middleDuty[efi::kDcMode] = 75;
  manual.fanOff = 1;
  settings.fans[kChassis2] = {.control = FanControl::Pwm, .preset = StoredFanPreset::Standard};

  const struct {
    const char* what;
    size_t header;
    int temperature;
    uint32_t duty;
  } kCases[] = {
      {"full speed, however cool", kCpu, 20, efi::kFullDuty},
      {"manual, off below its lower point", kChassis1, 49, 0},
      {"manual, at its lower point", kChassis1, 50, PercentToDuty(70)},
      {"manual, full from its upper point", kChassis1, 70, efi::kFullDuty},
      {"standard, below its first point", kChassis2, 30, 51},
      {"standard, between its points", kChassis2, 50, 51 + (102 - 51) / 2},
      {"standard, past its bend", kChassis2, 70, 102 + (255 - 102) / 2},
  };
  firmware.variables.Put(kVariableOf<efi::TavifanVariable>, BytesOf(settings));
  firmware.variables.Put(kVariableOf<efi::TavifanConfigVariable>, BytesOf(config));
  ASSERT_EQ(InstallHardwareMonitor(), Status::Success);
  const FanChip chip = ReadChip();
  // The chip counts its slopes in eighths.
  for (const auto& test : kCases) EXPECT_NEAR(chip.DutyAt(test.header, test.temperature), test.duty, 2) << test.what;
}

class MachineRegistersTest : public FirmwareTest {
 protected:
  MachineRegistersTest()
      : registers(MemoryControllerModel(std::nullopt, {true, true}), *Locate<efi::HardwareAccess>()) {}

  static uint64_t Window(uint8_t device, uint8_t function, uint16_t offset) {
    return efi::kConfigurationWindow + efi::ConfigurationOffset(0, device, function, offset);
  }

  MachineRegisters registers;
};

TEST_F(MachineRegistersTest, AnswersWhatQemuLacksAndPassesOnTheRest) {
  using efi::AddressSpace;
  firmware.registers.cpuid[efi::kCpuidSignatureLeaf] = {0x00A20F10, 0x12345678, 7, 9};
  firmware.registers.Preset(AddressSpace::PciConfiguration, PciAddress{0, 2, 0, 0}.Encoded(), 0x29228086);

  const CpuidResult signature = registers.Cpuid(efi::kCpuidSignatureLeaf, 0);
  EXPECT_EQ(signature.eax & efi::kCpuidSignatureMask, 0x660F00u);
  EXPECT_EQ(signature.ebx, 0x22345678u);
  EXPECT_EQ(signature.ecx, 7u);

  EXPECT_EQ(registers.Read(AddressSpace::PciConfiguration, kSataController.Encoded(), 4), kSataControllerId);
  EXPECT_EQ(registers.Read(AddressSpace::Memory, Window(0x11, 0, 0), 4), kSataControllerId);
  EXPECT_EQ(registers.Read(AddressSpace::PciConfiguration, PciAddress{0, 0x11, 0, 2}.Encoded(), 2),
            kSataControllerId >> 16);
  EXPECT_EQ(registers.Read(AddressSpace::Memory, Window(2, 0, 0), 2), 0x8086u);
  EXPECT_EQ(registers.Read(AddressSpace::Memory, Window(2, 0, 0x100), 4), 0xFFFFFFFFu);
  EXPECT_EQ(registers.Read(AddressSpace::Memory, efi::kConfigurationWindow + efi::kChipSelectBases[0], 4), 1u);
  EXPECT_EQ(registers.Read(AddressSpace::Memory, efi::kM2StrapShared, 1) & efi::kM2StrapBits, 1u);

  registers.Write(AddressSpace::Memory, Window(2, 0, 4), 4, 0);
  registers.Write(AddressSpace::Memory, efi::kFanHeaderModeEnable, 4, 0x08);
  registers.Write(AddressSpace::Memory, efi::kM2StrapNear, 1, 0);
  EXPECT_TRUE(firmware.registers.writes.empty());
  EXPECT_EQ(registers.Read(AddressSpace::Memory, efi::kFanHeaderModeEnable, 4), 0x08u);

  registers.Write(AddressSpace::Io, 0x80, 1, 0x42);
  EXPECT_EQ(firmware.registers.WritesTo(AddressSpace::Io, 0x80), std::vector<uint64_t>{0x42});
}

}  // namespace
}  // namespace board
