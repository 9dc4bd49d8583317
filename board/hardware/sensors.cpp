#include "board/hardware/sensors.h"

#include <algorithm>

namespace board {
namespace {

using efi::Sensor;

constexpr int32_t kRoomTenths = 300;
constexpr int32_t kIdleTenths = 380;
// What a full load adds to the processor's temperature, and what its fan takes away at full speed.
constexpr int32_t kLoadTenths = 140;
constexpr int32_t kFanCoolingTenths = 90;
// A load that rises and falls over this many steps, as a background task would make it.
constexpr uint32_t kLoadCycleSteps = 240;
// Of the way to where it is heading, a temperature covers 1 / kThermalLag each step and a fan 1 / kSpinLag.
constexpr int32_t kThermalLag = 8;
constexpr int32_t kSpinLag = 2;
// The board warms by this share of what the processor is above the room.
constexpr int32_t kBoardShareDivisor = 3;
constexpr int32_t kTenthsPerDegree = 10;
constexpr int32_t kPerMille = 1000;
constexpr uint32_t kPercent = 100;
// A fan that is meant to stop is taken for still below this many times its noise.
constexpr int32_t kStoppingNoises = 4;
// The noise's generator: a linear congruence modulo 2^32.
constexpr uint32_t kNoiseMultiplier = 1664525;
constexpr uint32_t kNoiseIncrement = 1013904223;
constexpr int32_t kTemperatureNoise = 3;
constexpr int32_t kSpeedNoise = 12;
constexpr int32_t kRailNoise = 4;

struct FanModel {
  int32_t fullSpeed;   // RPM; 0 for a header with nothing on it.
  uint32_t stallDuty;  // Below it the fan stands still.
};
// The second chassis header has no fan.
constexpr FanModel kFans[efi::kFanHeaders] = {{2280, 38}, {1650, 46}, {0, 0}};
constexpr Sensor kFanSensors[efi::kFanHeaders] = {Sensor::CpuFan, Sensor::ChassisFan1, Sensor::ChassisFan2};

constexpr Sensor kRailSensors[] = {Sensor::CoreVoltage, Sensor::Rail3V3, Sensor::Rail5V, Sensor::Rail12V};
constexpr int32_t kRailMillivolts[] = {1356, 3344, 5040, 12096};
static_assert(std::size(kRailSensors) == SensorModel::kRails && std::size(kRailMillivolts) == SensorModel::kRails);

template <typename Table>
std::optional<size_t> IndexOf(const Table& sensors, Sensor sensor) {
  const auto found = std::find(std::begin(sensors), std::end(sensors), sensor);
  return found == std::end(sensors) ? std::nullopt : std::optional<size_t>(found - std::begin(sensors));
}

// Up from 0 to 1000 and down again over one cycle.
int32_t LoadPerMille(uint32_t step) {
  const uint32_t half = kLoadCycleSteps / 2;
  const uint32_t phase = step % kLoadCycleSteps;
  return static_cast<int32_t>((phase < half ? phase : kLoadCycleSteps - phase) * kPerMille / half);
}

}  // namespace

SensorModel::SensorModel(const FanChip& chip)
    : chip_(chip),
      processorTenths_(kIdleTenths),
      boardTenths_(kRoomTenths + (kIdleTenths - kRoomTenths) / kBoardShareDivisor) {
  std::copy(std::begin(kRailMillivolts), std::end(kRailMillivolts), rails_.begin());
  for (size_t header = 0; header < efi::kFanHeaders; ++header) {
    speeds_[header] = kFans[header].fullSpeed *
                      static_cast<int32_t>(chip_.DutyAt(header, kIdleTenths / kTenthsPerDegree)) /
                      static_cast<int32_t>(efi::kFullDuty);
  }
}

int SensorModel::NextNoise(int range) {
  seed_ = seed_ * kNoiseMultiplier + kNoiseIncrement;
  return static_cast<int>(seed_ >> 16) % (2 * range + 1) - range;
}

void SensorModel::Advance() {
  ++steps_;
  const int32_t processorDegrees = processorTenths_ / kTenthsPerDegree;
  for (size_t header = 0; header < efi::kFanHeaders; ++header) {
    const uint32_t duty = chip_.DutyAt(header, processorDegrees);
    const FanModel& fan = kFans[header];
    const bool turns = fan.fullSpeed != 0 && duty >= fan.stallDuty;
    const int32_t target =
        turns ? fan.fullSpeed * static_cast<int32_t>(duty) / static_cast<int32_t>(efi::kFullDuty) : 0;
    int32_t& speed = speeds_[header];
    speed += (target - speed) / kSpinLag;
    speed = target == 0 && speed < kSpeedNoise * kStoppingNoises
                ? 0
                : std::max(0, speed + (target ? NextNoise(kSpeedNoise) : 0));
  }

  const size_t processorFan = efi::HeaderOf(efi::FanType::Cpu);
  const int32_t cooling = kFanCoolingTenths * speeds_[processorFan] / kFans[processorFan].fullSpeed;
  const int32_t processorTarget = kIdleTenths + kLoadTenths * LoadPerMille(steps_) / kPerMille - cooling;
  processorTenths_ += (processorTarget - processorTenths_) / kThermalLag + NextNoise(kTemperatureNoise);
  const int32_t boardTarget = kRoomTenths + (processorTenths_ - kRoomTenths) / kBoardShareDivisor;
  boardTenths_ += (boardTarget - boardTenths_) / kThermalLag + NextNoise(kTemperatureNoise / 2);

  for (size_t rail = 0; rail < rails_.size(); ++rail) rails_[rail] = kRailMillivolts[rail] + NextNoise(kRailNoise);
}

int32_t SensorModel::TenthsOfDegrees(Sensor sensor) const {
  if (sensor == Sensor::CpuTemperature) return processorTenths_;
  if (sensor == Sensor::BoardTemperature) return boardTenths_;
  return 0;
}

int32_t SensorModel::Millivolts(Sensor sensor) const {
  const auto rail = IndexOf(kRailSensors, sensor);
  return rail ? rails_[*rail] : 0;
}

int32_t SensorModel::RevolutionsPerMinute(Sensor sensor) const {
  const auto header = IndexOf(kFanSensors, sensor);
  return header ? speeds_[*header] : 0;
}

uint8_t SensorModel::LowestTurningPercent(size_t header) const {
  const FanModel& fan = kFans[header];
  return fan.fullSpeed ? static_cast<uint8_t>((fan.stallDuty * kPercent + efi::kFullDuty - 1) / efi::kFullDuty) : 0;
}

}  // namespace board
