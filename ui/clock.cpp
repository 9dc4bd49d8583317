#include "ui/clock.h"

#include <algorithm>

#include "uefi/module_state.h"
#include "uefi/platform/hardware.h"
#include "uefi/services.h"

namespace ui {
namespace {

constexpr uint64_t kMicrosecondsPerSecond = 1'000'000;
constexpr Microseconds kCalibrationTime = 1ms;
// An interrupt can only lengthen a stall, so the shortest of a few is the truest.
constexpr int kCalibrationRuns = 3;

struct Calibration {
  Calibration() {
    uint64_t ticks = UINT64_MAX;
    for (int run = 0; run < kCalibrationRuns; ++run) {
      const uint64_t start = Hardware::ReadTimeStampCounter();
      Stall(kCalibrationTime);
      ticks = std::min(ticks, Hardware::ReadTimeStampCounter() - start);
    }
    frequency = std::max<uint64_t>(ticks, 1) * (1s / kCalibrationTime);
  }

  uint64_t frequency;
};

}  // namespace

uint64_t GetTscFrequency() { return ModuleState<Calibration>().frequency; }

uint64_t GetTimeInMicroseconds() {
  const uint64_t frequency = GetTscFrequency();
  const uint64_t ticks = Hardware::ReadTimeStampCounter();
  // Whole seconds apart, so that the product stays within 64 bits.
  return ticks / frequency * kMicrosecondsPerSecond + ticks % frequency * kMicrosecondsPerSecond / frequency;
}

}  // namespace ui
