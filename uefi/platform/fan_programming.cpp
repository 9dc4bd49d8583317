#include "uefi/platform/fan_programming.h"

#include <algorithm>

#include "uefi/platform/fan_chip.h"

namespace efi {
namespace {

constexpr uint32_t kUncalibratedMinimumDuty[kFanModes] = {51, 153};
constexpr CalibratedMode kCalibratedModes[kFanModes] = {CalibratedMode::Pwm, CalibratedMode::Dc};
constexpr uint32_t kManualTemperatureGap = 5;
constexpr FanCurve kFullSpeedCurve{{0, 100, 100, 100, 100}, {255, 255, 255, 255, 255}};

void LoadPresetCurves(FanSettingsBlock& block, const TavifanConfigVariable& config, size_t mode) {
  const StandardFanCurve& standard = config.standard[HeaderOf(block.type)][mode];
  std::copy_n(standard.temperatures, kFanCurvePoints, block.standard.temperatures.begin());
  std::copy_n(standard.duties, std::size(standard.duties), block.standard.duties.begin());
  block.standard.duties.back() = kFullDuty;
  block.turbo = block.silent = block.standard;
  for (size_t point = 0; point < kFanCurvePoints; ++point) {
    block.turbo.temperatures[point] -= config.turboDecrements[mode][point];
    block.silent.temperatures[point] += config.silentIncrements[mode][point];
  }
}

void ClampManualFanCurve(std::array<uint32_t, kFanCurvePoints>& temperatures, uint32_t first) {
  temperatures[kManualFirst] = first;
  for (size_t point = kManualLower; point <= kManualLast; ++point) {
    temperatures[point] =
        std::max<uint32_t>(temperatures[point], first + kManualTemperatureGap * (point - kManualLower));
  }
  temperatures[kManualLast] = std::min(temperatures[kManualLast], kHighestManualTemperature);
  temperatures[kManualUpper] = std::min(temperatures[kManualUpper], temperatures[kManualLast]);
  temperatures[kManualMiddle] =
      std::min(temperatures[kManualMiddle], temperatures[kManualUpper] - kManualTemperatureGap);
  temperatures[kManualLower] =
      std::min(temperatures[kManualLower], temperatures[kManualMiddle] - kManualTemperatureGap);
}

using Bend = FanBendRegister;
using Curve = FanCurveRegister;

struct CurvePoint {
  int32_t temperature;
  int32_t duty;
};

CurvePoint PointOf(const FanCurve& curve, size_t index) {
  return {static_cast<int32_t>(curve.temperatures[index]), static_cast<int32_t>(curve.duties[index])};
}

CurvePoint FullSpeedAt(const FanCurve& curve, size_t index) { return {PointOf(curve, index).temperature, kFullDuty}; }

// Whole duty steps per °C above three bits of eighths.
uint8_t Slope(CurvePoint from, CurvePoint to) {
  const int32_t rise = to.duty - from.duty;
  const int32_t run = to.temperature - from.temperature;
  if (run == 0) return kSteepestFanSlope;
  return static_cast<uint8_t>(rise / run << 3 | rise * 1000 / run % 1000 / 125);
}

uint8_t CappedSlope(CurvePoint from, CurvePoint to) {
  return to.temperature > from.temperature ? std::min(Slope(from, to), kSteepestFanSlope) : kSteepestFanSlope;
}

class FanHeader {
 public:
  FanHeader(const HardwareMonitorRegisterProtocol& chip, FanType type) : chip_(chip), header_(HeaderOf(type)) {}

  void WriteFanFullSpeed() const {
    Write(Curve::OffTemperature, kFanNeverOff);
    Write(Curve::StartDuty, kFullDuty);
    Write(Bend::SlopeChange, 0);
    DisableFurtherBends();
  }

  void WriteFanTwoPointCurve(CurvePoint start, CurvePoint full) const {
    WriteFirstLine(start, full);
    Write(Bend::SlopeChange, 0);
    DisableFurtherBends();
    Activate();
  }

  void WriteFanThreePointCurve(CurvePoint start, CurvePoint bend, CurvePoint full) const {
    Write(Bend::SlopeChange, 0);
    WriteFirstLine(start, bend);
    WriteBend(bend, Slope(bend, full) - Slope(start, bend));
    Activate();
  }

  void WriteFanManualCurve(CurvePoint lower, CurvePoint middle, CurvePoint upper) const {
    uint8_t slope = CappedSlope(lower, middle);
    int slopeChange = CappedSlope(middle, upper) - slope;
    // A curve that flattens is programmed as the straight line between its ends.
    if (slopeChange < 0 && upper.temperature > lower.temperature) {
      slope = CappedSlope(lower, upper);
      slopeChange = 0;
    }
    Write(Bend::SlopeChange, 0);
    Write(Curve::StartTemperature, lower.temperature);
    Write(Curve::FullTemperature, upper.temperature);
    Write(Curve::StartDuty, lower.duty);
    Write(Curve::Slope, (Read(FanRegister(header_, Curve::Slope)) & kFanRegisterFlag) | slope);
    WriteBend(middle, slopeChange);
    Activate();
  }

  void Write(Curve which, uint8_t value) const { Write(FanRegister(header_, which), value); }

 private:
  void WriteFirstLine(CurvePoint start, CurvePoint end) const {
    Write(Curve::OffTemperature, kFanNeverOff);
    Write(Curve::StartTemperature, start.temperature);
    Write(Curve::FullTemperature, end.temperature);
    Write(Curve::StartDuty, start.duty);
    Write(Curve::Slope, Slope(start, end) & kSteepestFanSlope);
    Write(Curve::Hysteresis, 0);
  }

  void WriteBend(CurvePoint bend, uint8_t slopeChange) const {
    Write(Bend::Temperature, bend.temperature);
    Write(Bend::Source, 0);
    Write(Bend::SlopeChange, slopeChange | kFanRegisterFlag);
    DisableFurtherBends();
  }

  void DisableFurtherBends() const {
    Write(Bend::SecondSlopeChange, 0);
    Write(Bend::ThirdSlopeChange, 0);
  }

  void Activate() const {
    const uint8_t automatic = FanAutomaticRegister(header_);
    Write(automatic, Read(automatic) | kFanRegisterFlag);
    Write(kFanStrobeRegister, Read(kFanStrobeRegister) | kFanRegisterFlag);
    Write(kFanStrobeRegister, Read(kFanStrobeRegister) & ~kFanRegisterFlag);
  }

  uint8_t Read(uint8_t index) const {
    uint8_t value = 0;
    chip_.ReadRegister(kFanCurveBank, index, &value);
    return value;
  }
  void Write(uint8_t index, uint8_t value) const { chip_.WriteRegister(kFanCurveBank, index, value); }
  void Write(Bend which, uint8_t value) const { chip_.WriteRegister(kFanBendBank, FanRegister(header_, which), value); }

  const HardwareMonitorRegisterProtocol& chip_;
  size_t header_;
};

}  // namespace

uint32_t PercentToDuty(uint32_t percent) { return static_cast<uint32_t>(percent * 255.0f / 100.0f + 0.5f); }
uint32_t DutyToPercent(uint32_t duty) { return static_cast<uint32_t>(duty * 100.0f / 255.0f + 0.5f); }

FanSettingsBlock DefaultFanBlock(FanType type, size_t mode) {
  FanSettingsBlock block{};
  block.type = type;
  block.controlMode = static_cast<FanControlMode>(mode);
  block.fanOffAllowed = type != FanType::Cpu && mode == kDcMode;
  block.fullSpeed = kFullSpeedCurve;
  block.minimumDuty = kUncalibratedMinimumDuty[mode];
  return block;
}

size_t FanModeInUse(size_t header, FanControl control, const Result<SetupHwmFeatures>& detected) {
  if (control == FanControl::Dc) return kDcMode;
  if (control != FanControl::Off && control != FanControl::Auto) return kPwmMode;
  return detected && (*detected)[kDetectedFanBytes[header]] == kDcFanDetected ? kDcMode : kPwmMode;
}

uint32_t FanMinimumDuty(size_t header, size_t mode, const Result<FanCalibrateData>& percents,
                        const Result<FanCalibrateFlag>& modes) {
  const bool calibrated = percents && modes && (*modes)[header] == kCalibratedModes[mode];
  return calibrated ? PercentToDuty((*percents)[header]) : kUncalibratedMinimumDuty[mode];
}

void LoadStoredFanChoices(FanSettingsBlock& block, const TavifanVariable& settings, const TavifanConfigVariable& config,
                          size_t mode) {
  LoadPresetCurves(block, config, mode);
  const FanHeaderSettings& stored = settings.fans[HeaderOf(block.type)];
  block.preset = stored.control == FanControl::Off ? FanPreset::FullSpeed : static_cast<FanPreset>(stored.preset);
  if (block.type == FanType::Cpu) block.controlMode = FanControlMode::Fixed;
  block.fanOff = block.fanOffAllowed && stored.fanOff;
  block.manual = {
      .temperatures = {block.firstTemperature, stored.lowerTemperature[mode], stored.middleTemperature[mode],
                       stored.upperTemperature, kHighestManualTemperature},
      .duties = {block.minimumDuty, PercentToDuty(stored.lowerDuty[mode]), PercentToDuty(stored.middleDuty[mode]),
                 PercentToDuty(stored.upperDuty), kFullDuty},
  };
  ClampManualFanCurve(block.manual.temperatures, block.firstTemperature);
}

const FanCurve& CurveOf(const FanSettingsBlock& block, FanPreset preset) {
  switch (preset) {
    case FanPreset::Silent:
      return block.silent;
    case FanPreset::Turbo:
      return block.turbo;
    case FanPreset::Manual:
      return block.manual;
    case FanPreset::FullSpeed:
      return block.fullSpeed;
    default:
      return block.standard;
  }
}

void ProgramFanFromBlock(const HardwareMonitorRegisterProtocol& chip, const FanSettingsBlock& block, FanPreset preset,
                         bool fanOff) {
  const FanHeader header(chip, block.type);
  const FanCurve& curve = CurveOf(block, preset);
  switch (preset) {
    case FanPreset::Standard:
    case FanPreset::Silent:
    case FanPreset::Turbo:
      if (block.controlMode == FanControlMode::Pwm) {
        header.WriteFanThreePointCurve(PointOf(curve, 0), PointOf(curve, 1), FullSpeedAt(curve, 2));
      } else {
        header.WriteFanTwoPointCurve(PointOf(curve, 0), FullSpeedAt(curve, 1));
      }
      break;
    case FanPreset::Manual:
      header.WriteFanManualCurve(PointOf(curve, 1), PointOf(curve, 2), PointOf(curve, 3));
      header.Write(Curve::OffTemperature, fanOff ? curve.temperatures[1] : kFanNeverOff);
      break;
    case FanPreset::FullSpeed:
      header.WriteFanFullSpeed();
      break;
  }
}

}  // namespace efi
