#include "board/hardware/fan_chip.h"

#include <algorithm>

namespace board {
namespace {

using Bend = efi::FanBendRegister;
using Curve = efi::FanCurveRegister;

constexpr int kEighths = 8;
constexpr uint8_t kSlopeChangeBits = 0x7F;
constexpr int kSlopeChangeRange = 0x80;

struct PowerOnCurve {
  uint8_t startTemperature;
  uint8_t fullTemperature;
  uint8_t startDuty;
  uint8_t slope;
};
constexpr PowerOnCurve kPowerOnCurves[efi::kFanHeaders] = {{30, 70, 77, 34}, {35, 75, 64, 38}, {35, 75, 64, 38}};

// The change of slope is a signed number in the seven bits beside the flag.
int SignedSlopeChange(uint8_t value) {
  const int change = value & kSlopeChangeBits;
  return change >= kSlopeChangeRange / 2 ? change - kSlopeChangeRange : change;
}

}  // namespace

FanChip::FanChip() {
  for (size_t header = 0; header < efi::kFanHeaders; ++header) {
    const PowerOnCurve& curve = kPowerOnCurves[header];
    curves_[efi::FanRegister(header, Curve::OffTemperature)] = efi::kFanNeverOff;
    curves_[efi::FanRegister(header, Curve::StartTemperature)] = curve.startTemperature;
    curves_[efi::FanRegister(header, Curve::FullTemperature)] = curve.fullTemperature;
    curves_[efi::FanRegister(header, Curve::StartDuty)] = curve.startDuty;
    curves_[efi::FanRegister(header, Curve::Slope)] = curve.slope;
    curves_[efi::FanAutomaticRegister(header)] = efi::kFanRegisterFlag;
  }
}

FanChip::Bank* FanChip::Find(uint8_t bank) {
  if (bank == efi::kFanCurveBank) return &curves_;
  if (bank == efi::kFanBendBank) return &bends_;
  return nullptr;
}

std::optional<uint8_t> FanChip::Read(uint8_t bank, uint8_t index) const {
  const Bank* registers = Find(bank);
  if (!registers) return std::nullopt;
  return (*registers)[index];
}

bool FanChip::Write(uint8_t bank, uint8_t index, uint8_t value) {
  Bank* registers = Find(bank);
  if (registers) (*registers)[index] = value;
  return registers != nullptr;
}

uint32_t FanChip::DutyAt(size_t header, int temperature) const {
  const auto curve = [&](Curve which) { return curves_[efi::FanRegister(header, which)]; };
  const auto bend = [&](Bend which) { return bends_[efi::FanRegister(header, which)]; };
  // Without its flag the header holds its start duty, whatever the temperature.
  if (!(curves_[efi::FanAutomaticRegister(header)] & efi::kFanRegisterFlag)) return curve(Curve::StartDuty);

  const uint8_t off = curve(Curve::OffTemperature);
  if (off != efi::kFanNeverOff && temperature < static_cast<int8_t>(off)) return 0;

  const int start = curve(Curve::StartTemperature);
  const int bendTemperature = bend(Bend::Temperature);
  const bool bends = bend(Bend::SlopeChange) & efi::kFanRegisterFlag;
  // A bend at the full temperature carries the curve on past it.
  const int full = curve(Curve::FullTemperature);
  if (temperature >= full && !(bends && bendTemperature >= full)) return efi::kFullDuty;

  int eighths = curve(Curve::StartDuty) * kEighths;
  if (temperature > start) eighths += (curve(Curve::Slope) & efi::kSteepestFanSlope) * (temperature - start);
  if (bends && temperature > bendTemperature) {
    eighths += SignedSlopeChange(bend(Bend::SlopeChange)) * (temperature - bendTemperature);
  }
  return static_cast<uint32_t>(std::clamp(eighths / kEighths, 0, static_cast<int>(efi::kFullDuty)));
}

}  // namespace board
