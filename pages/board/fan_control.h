// The settings of the board's three fan headers: read from the working copies, and put into effect.
#pragma once

#include "uefi/platform/fan_control.h"

namespace pages {

// Builds every header's curves anew from the working copies and the calibration, and publishes them.
void LoadFanSettings();

// The header's settings in the mode that it is in.
const efi::FanSettingsBlock& ActiveFanSettings(efi::FanType type);

struct FanChoice {
  efi::FanPreset preset;
  efi::FanCurve manualCurve;
  efi::FanControlMode mode;
  bool fanOff;
};

// Stores the choice in the working copy of Tavifan and programs the chip. Does nothing on a board without the chip.
void ApplyFanSettings(efi::FanType type, const FanChoice& choice);
// Switches a chassis header between PWM and DC, and makes the header's settings for that mode the active ones.
void SetFanHeaderMode(efi::FanType type, efi::FanControlMode mode);
// Has the board find each fan's lowest duty, and loads the settings again.
void CalibrateFans();

}  // namespace pages
