// What the setup and the board's early firmware both do with the fan settings: build a header's curves from the
// stored variables, and program them into the hardware-monitor chip. The chip depends on the order of the writes.
#pragma once

#include "uefi/platform/fan_control.h"

namespace efi {

inline constexpr size_t kPwmMode = 0;
inline constexpr size_t kDcMode = 1;

// The points of a manual curve that are stored; the two at its ends follow from the header.
enum ManualFanPoint : size_t { kManualFirst, kManualLower, kManualMiddle, kManualUpper, kManualLast };
inline constexpr uint32_t kHighestManualTemperature = 75;

uint32_t PercentToDuty(uint32_t percent);
uint32_t DutyToPercent(uint32_t duty);

constexpr size_t ModeIndexOf(FanControlMode mode) { return mode == FanControlMode::Dc ? kDcMode : kPwmMode; }

// A header's block for one of its modes as it is before anything is read: its fixed curve and limits.
FanSettingsBlock DefaultFanBlock(FanType type, size_t mode);

// The mode that the stored control setting puts a header in; the automatic setting leaves it to what the board
// detected on the header.
size_t FanModeInUse(size_t header, FanControl control, const Result<SetupHwmFeatures>& detected);
// The lowest duty of a header in a mode: calibrated, or the mode's default.
uint32_t FanMinimumDuty(size_t header, size_t mode, const Result<FanCalibrateData>& percents,
                        const Result<FanCalibrateFlag>& modes);

// Fills a block's preset curves and the stored choices for its mode; its minimum duty and first temperature stay.
void LoadStoredFanChoices(FanSettingsBlock& block, const TavifanVariable& settings, const TavifanConfigVariable& config,
                          size_t mode);

const FanCurve& CurveOf(const FanSettingsBlock& block, FanPreset preset);

void ProgramFanFromBlock(const HardwareMonitorRegisterProtocol& chip, const FanSettingsBlock& block, FanPreset preset,
                         bool fanOff);

}  // namespace efi
