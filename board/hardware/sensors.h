// The board's sensors: a small model in which the processor warms and cools with its load and with the speed of its
// fan, the board follows the processor, each fan turns as its programmed curve says, and the rails wander by a few
// millivolts, so that what the setup shows keeps moving.
#pragma once

#include <array>

#include "board/hardware/fan_chip.h"
#include "uefi/platform/board_readings.h"
#include "uefi/services.h"

namespace board {

class SensorModel {
 public:
  static constexpr auto kStep = 500ms;
  // The core's and the three supplies'.
  static constexpr size_t kRails = 4;

  explicit SensorModel(const FanChip& chip);

  // Moves the model on by one step.
  void Advance();

  // What the sensor protocol answers; 0 for a sensor that the board does not have.
  int32_t TenthsOfDegrees(efi::Sensor sensor) const;
  int32_t Millivolts(efi::Sensor sensor) const;
  int32_t RevolutionsPerMinute(efi::Sensor sensor) const;

  // The lowest duty at which a header's fan still turns, in percent; 0 for a header without a fan.
  uint8_t LowestTurningPercent(size_t header) const;

 private:
  int NextNoise(int range);

  const FanChip& chip_;
  uint32_t seed_ = 0x2545F491;
  uint32_t steps_ = 0;
  int32_t processorTenths_;
  int32_t boardTenths_;
  std::array<int32_t, efi::kFanHeaders> speeds_{};
  std::array<int32_t, kRails> rails_{};
};

}  // namespace board
