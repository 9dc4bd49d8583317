// What the setup and the board share about the fans: the settings that the setup publishes, the registers of the
// hardware-monitor chip that it programs, and the calibration that it asks for.
#pragma once

#include <array>

#include "uefi/platform/tuning_variables.h"
#include "uefi/variable.h"

namespace efi {

enum class FanType : uint32_t { Cpu = 14, Chassis1, Chassis2 };
enum class FanPreset : uint32_t { Standard, Silent, Turbo, Manual, FullSpeed };
// Fixed marks the processor's header, whose mode the user cannot switch.
enum class FanControlMode : uint32_t { Pwm, Dc, Fixed };

inline constexpr FanType kFanTypes[kFanHeaders] = {FanType::Cpu, FanType::Chassis1, FanType::Chassis2};
constexpr size_t HeaderOf(FanType type) { return static_cast<size_t>(type) - static_cast<size_t>(FanType::Cpu); }

inline constexpr uint32_t kFullDuty = 255;

struct FanCurve {
  std::array<uint32_t, kFanCurvePoints> temperatures;  // In °C.
  std::array<uint32_t, kFanCurvePoints> duties;        // Up to kFullDuty.

  bool operator==(const FanCurve&) const = default;
};

struct FanSettingsBlock {
  FanType type;
  FanPreset preset;
  FanControlMode controlMode;
  bool fanOffAllowed;
  bool fanOff;
  uint8_t reserved[2];
  FanCurve standard;
  FanCurve turbo;
  FanCurve silent;
  FanCurve fullSpeed;
  FanCurve manual;
  uint32_t firstTemperature;
  uint32_t minimumDuty;
};
static_assert(sizeof(FanSettingsBlock) == 224 && offsetof(FanSettingsBlock, manual) == 176);

struct FanSettingsProtocol {
  static constexpr Guid kGuid = "668A01C6-3A88-4C0A-9152-A1B83FB84196"_guid;

  FanSettingsBlock active[kFanHeaders];
};

struct HardwareMonitorRegisterProtocol {
  static constexpr Guid kGuid = "6903637D-EDB3-4B98-A0C3-D4AC7E878BC3"_guid;

  uint64_t reserved[4];
  Status(EFIAPI* ReadRegister)(uint8_t bank, uint8_t index, uint8_t* value);
  Status(EFIAPI* WriteRegister)(uint8_t bank, uint8_t index, uint8_t value);
};
static_assert(offsetof(HardwareMonitorRegisterProtocol, ReadRegister) == 32);

// A chassis header is in DC mode while its bit is set in the first word and clear in the second.
inline constexpr PhysicalAddress kFanHeaderModeEnable = 0xFEC30000;
inline constexpr PhysicalAddress kFanHeaderModeLevel = 0xFEC30008;
inline constexpr uint32_t kFanHeaderModeBits[kFanHeaders] = {0, 0x08, 0x10};

// Installed, without an interface, to ask the board to find each fan's lowest duty. The board has written the two
// variables below by the time the installation returns.
inline constexpr Guid kFanCalibrationRequest = "11E1E16E-6536-45B2-B4BD-1BD92C0516DC"_guid;

enum class CalibratedMode : uint32_t { None, Dc, Pwm };

inline constexpr VariableId kFanCalibrateData{u"FanCalibrateData", "948343AC-A700-4FAB-91C1-AC27C16A0CC3"_guid};
using FanCalibrateData = std::array<uint8_t, kFanHeaders>;  // The lowest duties, in percent.

inline constexpr VariableId kFanCalibrateFlag{u"FanCalibrateFlag", kSetupVendorGuid};
using FanCalibrateFlag = std::array<CalibratedMode, kFanHeaders>;

// What the board found on its headers.
inline constexpr VariableId kSetupHwmFeatures{u"SetupHWMFeatures", kSetupVendorGuid};
using SetupHwmFeatures = std::array<uint8_t, 7>;
inline constexpr size_t kDetectedFanBytes[kFanHeaders] = {0, 2, 3};
inline constexpr uint8_t kDcFanDetected = 1;

}  // namespace efi
