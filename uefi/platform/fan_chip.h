// The fan registers of the hardware-monitor chip.
#pragma once

#include "uefi/platform/fan_control.h"

namespace efi {

// The duty stays at StartDuty up to StartTemperature and then climbs by Slope, until it is full at FullTemperature. A
// slope counts eighths of a duty step per °C, in seven bits.
inline constexpr uint8_t kFanCurveBank = 0;
enum class FanCurveRegister : uint8_t {
  OffTemperature,
  StartTemperature,
  FullTemperature,
  StartDuty,
  Slope,
  Hysteresis
};

// Up to three bends of the curve. A bend counts while kFanRegisterFlag is set in its change of slope, whose other
// bits are a signed number.
inline constexpr uint8_t kFanBendBank = 2;
enum class FanBendRegister : uint8_t {
  Temperature = 0,
  SlopeChange = 1,
  Source = 3,
  SecondSlopeChange = 5,
  ThirdSlopeChange = 9,
};

inline constexpr uint8_t kFanRegisterFlag = 0x80;
inline constexpr uint8_t kSteepestFanSlope = 0x7F;
inline constexpr uint8_t kFanNeverOff = 0x80;  // -128 °C.
// Setting and clearing the flag in this register of the curve bank makes the chip take up what was written.
inline constexpr uint8_t kFanStrobeRegister = 0x0A;

constexpr uint8_t FanRegister(size_t header, FanCurveRegister which) {
  return 0x60 + 8 * header + static_cast<uint8_t>(which);
}
constexpr uint8_t FanRegister(size_t header, FanBendRegister which) {
  return 0x10 + 16 * header + static_cast<uint8_t>(which);
}
// In the curve bank. Its flag puts the header under the control of its curve.
constexpr uint8_t FanAutomaticRegister(size_t header) { return 0x15 + header; }

}  // namespace efi
