// The board's model of its hardware: fans that follow what is programmed, readings that move, and registers that
// stand in for chips QEMU does not have.
#include <algorithm>

#include "board/hardware/machine_registers.h"
#include "board/hardware/sensors.h"
#include "tests/firmware/fixture.h"
#include "uefi/platform/fan_control.h"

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
