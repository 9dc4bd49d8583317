/*
 * Turns a header's curve for one preset into register writes on the hardware monitor chip.
 * ProgramFanFromBlock picks the curve's points and a FanHeader method for its shape: a flat full
 * speed, one line, or two lines joined at a bend. The curve methods clear the old bend, write the
 * line and any new bend, and end with Activate, which puts the header in automatic mode and pulses
 * the strobe register.
 */
#include "pages/board/fan_programming.h"

#include <algorithm>

#include "pages/board/fan_control.h"
#include "uefi/platform/fan_chip.h"

namespace pages {
namespace {

using Bend = efi::FanBendRegister;
using Curve = efi::FanCurveRegister;
using efi::kFanRegisterFlag;
using efi::kSteepestFanSlope;

// Signed, unlike the values in FanCurve, so that the difference between two points can be negative
// instead of wrapping round.
struct CurvePoint {
  int32_t temperature;
  int32_t duty;
};

CurvePoint PointOf(const efi::FanCurve& curve, size_t index) {
  return {static_cast<int32_t>(curve.temperatures[index]), static_cast<int32_t>(curve.duties[index])};
}

// Ends a stock curve at full duty, whatever duty its own last point has.
CurvePoint FullSpeedAt(const efi::FanCurve& curve, size_t index) {
  return {PointOf(curve, index).temperature, efi::kFullDuty};
}

// Whole duty steps per °C above three bits of eighths.
uint8_t Slope(CurvePoint from, CurvePoint to) {
  const int32_t rise = to.duty - from.duty;
  const int32_t run = to.temperature - from.temperature;
  // Two points at the same temperature make a vertical step, which cannot be divided out.
  if (run == 0) return kSteepestFanSlope;
  // For example, 20 duty steps over 8 °C are 2.5 per °C: the whole part gives 2 << 3 = 16 and the
  // rest 500 / 125 = 4, together 20. The packing works for a rise and run that are not negative.
  return static_cast<uint8_t>(rise / run << 3 | rise * 1000 / run % 1000 / 125);
}

uint8_t CappedSlope(CurvePoint from, CurvePoint to) {
  // Points at the same temperature, or in falling order, count as a vertical step.
  return to.temperature > from.temperature ? std::min(Slope(from, to), kSteepestFanSlope) : kSteepestFanSlope;
}

class FanHeader {
 public:
  FanHeader(const efi::HardwareMonitorRegisterProtocol& chip, efi::FanType type)
      : chip_(chip), header_(efi::HeaderOf(type)) {}

  // Full duty from the start needs no line, so the temperatures and the slope keep what they held.
  void WriteFanFullSpeed() const {
    Write(Curve::OffTemperature, efi::kFanNeverOff);
    Write(Curve::StartDuty, efi::kFullDuty);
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
    // The old bend is switched off before the line changes, so that it is not added to the new
    // line.
    Write(Bend::SlopeChange, 0);
    WriteFirstLine(start, bend);
    // The bend register takes the change in slope, not the second line's own slope: going from 2
    // to 3.5 steps per °C is 28 - 16 = 12.
    WriteBend(bend, Slope(bend, full) - Slope(start, bend));
    Activate();
  }

  void WriteFanManualCurve(CurvePoint lower, CurvePoint middle, CurvePoint upper) const {
    uint8_t slope = CappedSlope(lower, middle);
    int slopeChange = CappedSlope(middle, upper) - slope;
    // A curve that flattens is programmed as the straight line between its ends.
    if (slopeChange < 0 && upper.temperature > lower.temperature) {
      // For example, (40 °C, 50), (50 °C, 150), (70 °C, 190) falls from 10 steps per °C to 2. The
      // straight line rises 140 over 30 °C, which packs as 4 and 5 eighths, or 37.
      slope = CappedSlope(lower, upper);
      slopeChange = 0;
    }
    Write(Bend::SlopeChange, 0);
    Write(Curve::StartTemperature, lower.temperature);
    Write(Curve::FullTemperature, upper.temperature);
    Write(Curve::StartDuty, lower.duty);
    // The register's flag bit is carried over from the chip and only the slope is replaced.
    Write(Curve::Slope, (Read(efi::FanRegister(header_, Curve::Slope)) & kFanRegisterFlag) | slope);
    WriteBend(middle, slopeChange);
    Activate();
  }

  void Write(Curve which, uint8_t value) const { Write(efi::FanRegister(header_, which), value); }

 private:
  void WriteFirstLine(CurvePoint start, CurvePoint end) const {
    Write(Curve::OffTemperature, efi::kFanNeverOff);
    Write(Curve::StartTemperature, start.temperature);
    Write(Curve::FullTemperature, end.temperature);
    Write(Curve::StartDuty, start.duty);
    Write(Curve::Slope, Slope(start, end) & kSteepestFanSlope);
    Write(Curve::Hysteresis, 0);
  }

  void WriteBend(CurvePoint bend, uint8_t slopeChange) const {
    Write(Bend::Temperature, bend.temperature);
    Write(Bend::Source, 0);
    // Written after the bend's temperature and source, since the flag in this value switches the
    // bend on.
    Write(Bend::SlopeChange, slopeChange | kFanRegisterFlag);
    DisableFurtherBends();
  }

  void DisableFurtherBends() const {
    Write(Bend::SecondSlopeChange, 0);
    Write(Bend::ThirdSlopeChange, 0);
  }

  void Activate() const {
    const uint8_t automatic = efi::FanAutomaticRegister(header_);
    Write(automatic, Read(automatic) | kFanRegisterFlag);
    // The strobe is a pulse: the flag is set and then cleared, with the register's other bits
    // kept.
    Write(efi::kFanStrobeRegister, Read(efi::kFanStrobeRegister) | kFanRegisterFlag);
    Write(efi::kFanStrobeRegister, Read(efi::kFanStrobeRegister) & ~kFanRegisterFlag);
  }

  uint8_t Read(uint8_t index) const {
    // Remains zero if the read fails without delivering a value, as the call's result is not
    // looked at.
    uint8_t value = 0;
    chip_.ReadRegister(efi::kFanCurveBank, index, &value);
    return value;
  }
  void Write(uint8_t index, uint8_t value) const { chip_.WriteRegister(efi::kFanCurveBank, index, value); }
  void Write(Bend which, uint8_t value) const {
    chip_.WriteRegister(efi::kFanBendBank, efi::FanRegister(header_, which), value);
  }

  // Not owned; the chip's protocol has to outlive this object, which ProgramFanFromBlock keeps
  // only for one call.
  const efi::HardwareMonitorRegisterProtocol& chip_;
  size_t header_;
};

}  // namespace

void ProgramFanFromBlock(const efi::HardwareMonitorRegisterProtocol& chip, const efi::FanSettingsBlock& block,
                         efi::FanPreset preset, bool fanOff) {
  const FanHeader header(chip, block.type);
  const efi::FanCurve& curve = CurveOf(block, preset);
  switch (preset) {
    case efi::FanPreset::Standard:
    case efi::FanPreset::Silent:
    case efi::FanPreset::Turbo:
      if (block.controlMode == efi::FanControlMode::Pwm) {
        // In PWM the middle point becomes the bend and the third point the full-speed end;
        // otherwise the second point is already the end.
        header.WriteFanThreePointCurve(PointOf(curve, 0), PointOf(curve, 1), FullSpeedAt(curve, 2));
      } else {
        header.WriteFanTwoPointCurve(PointOf(curve, 0), FullSpeedAt(curve, 1));
      }
      break;
    case efi::FanPreset::Manual:
      // The manual curve's point 0 is not programmed; the chip's line starts at point 1.
      header.WriteFanManualCurve(PointOf(curve, 1), PointOf(curve, 2), PointOf(curve, 3));
      // WriteFanManualCurve leaves this register alone, so it is set here either way; otherwise an
      // off temperature from an earlier choice would remain.
      header.Write(Curve::OffTemperature, fanOff ? curve.temperatures[1] : efi::kFanNeverOff);
      break;
    case efi::FanPreset::FullSpeed:
      header.WriteFanFullSpeed();
      break;
  }
}

}  // namespace pages
