// The stored settings of memory and fans. The board's formset imports this file, so the structs stay plain data.
#pragma once

#include "uefi/platform/setup_variable.h"

namespace efi {

enum class MemoryProfile : uint8_t { Auto, Manual, Profile1, Profile2 };

// How a header drives its fan. Off runs it at full speed.
enum class FanControl : uint8_t { Off, Auto, Dc, Pwm };
enum class StoredFanPreset : uint8_t { Standard, Silent, Turbo, Manual };

inline constexpr size_t kFanHeaders = 3;
// The pairs below hold the value for PWM first, then that for DC.
inline constexpr size_t kFanModes = 2;
inline constexpr size_t kFanCurvePoints = 5;

#pragma pack(push, 1)

// In memory clocks, with 0 for automatic.
struct MemoryTimings {
  uint8_t casLatency;
  uint8_t rasToCasRead;
  uint8_t rasToCasWrite;
  uint8_t rasPrecharge;
  uint8_t rasActive;
  uint8_t rowCycle;
  uint16_t refreshCycle;
  uint8_t activateToActivateShort;
  uint8_t activateToActivateLong;
  uint8_t fourActivateWindow;
  uint8_t writeToReadShort;
  uint8_t writeToReadLong;
  uint8_t writeRecovery;
  uint8_t readToPrecharge;
  uint8_t casWriteLatency;
  uint8_t clockEnable;
  uint8_t commandRate;
};

// In ohms, with 0 for automatic.
struct MemoryDriveStrengths {
  uint8_t clock;
  uint8_t addressAndCommand;
  uint8_t chipSelect;
  uint8_t clockEnable;
  uint8_t data;
  uint8_t strobe;
  uint8_t termination;
};

struct MemorySettingsVariable {
  static constexpr char16_t kName[] = u"VARSTORE_OCMR_SETTINGS_NAME";
  static constexpr Guid kGuid = "C05FBA7D-7A92-49E0-BCEE-233B14DCA803"_guid;

  MemoryProfile profile;
  uint8_t reserved;
  uint16_t frequency;  // In MHz, with 0 for automatic.
  uint8_t reserved2[4];
  uint8_t performanceBoost;  // With powerSaving, the pair that a TuningMode presets.
  uint8_t reserved3[4];
  uint8_t powerSaving;
  uint8_t reserved4[2];
  MemoryTimings timings;
  MemoryDriveStrengths driveStrengths;
};

// Temperatures are in °C and duties in percent.
struct FanHeaderSettings {
  FanControl control;
  StoredFanPreset preset;
  uint8_t reserved[2];
  uint8_t lowSpeedLimit;  // Hundreds of RPM less one, with 0 for none.
  uint8_t upperTemperature;
  uint8_t upperDuty;
  uint8_t middleTemperature[kFanModes];
  uint8_t middleDuty[kFanModes];
  uint8_t lowerTemperature[kFanModes];
  uint8_t lowerDuty[kFanModes];
  uint8_t fanOff;
  uint8_t reserved2[2];
};

struct TavifanVariable {
  static constexpr char16_t kName[] = u"Tavifan";
  static constexpr Guid kGuid = kSetupVendorGuid;

  FanHeaderSettings fans[kFanHeaders];
};

// Duties run from 0 to 255, which is always the duty of the last point.
struct StandardFanCurve {
  uint8_t temperatures[kFanCurvePoints];
  uint8_t duties[4];
};

struct TavifanConfigVariable {
  static constexpr char16_t kName[] = u"TavifanConfig";
  static constexpr Guid kGuid = kSetupVendorGuid;

  StandardFanCurve standard[kFanHeaders][kFanModes];
  uint8_t turboDecrements[kFanModes][kFanCurvePoints];
  uint8_t silentIncrements[kFanModes][kFanCurvePoints];
};

#pragma pack(pop)

static_assert(offsetof(MemorySettingsVariable, performanceBoost) == 8 &&
              offsetof(MemorySettingsVariable, powerSaving) == 13);
static_assert(sizeof(TavifanVariable) == 54 && sizeof(TavifanConfigVariable) == 74);

}  // namespace efi
