/*
 * Keeps a settings block for each fan header in both PWM and DC mode, and publishes a copy of the
 * block for the mode in use. LoadFanSettings fills the blocks from the working copies and
 * calibration data, SetFanHeaderMode changes which block is copied, and ApplyFanSettings carries a
 * choice to the working copy, the blocks and the chip. The copies do not follow the blocks by
 * themselves, so a change meant to outlast a mode switch has to reach both.
 */
#include "pages/board/fan_control.h"

#include <algorithm>

#include "pages/board/system_info.h"
#include "pages/working_settings.h"
#include "uefi/module_state.h"
#include "uefi/platform/fan_programming.h"
#include "uefi/platform/hardware.h"
#include "uefi/protocol.h"

namespace pages {
namespace {

using efi::DutyToPercent;
using efi::FanControlMode;
using efi::FanCurve;
using efi::FanPreset;
using efi::FanSettingsBlock;
using efi::FanType;
using efi::kDcMode;
using efi::kPwmMode;

struct FanState {
  // Defaults for both modes, with PWM published, so that the active settings can be read even if
  // LoadFanSettings finds no working copies.
  FanState() {
    for (FanType type : efi::kFanTypes) {
      const size_t header = efi::HeaderOf(type);
      for (size_t mode : {kPwmMode, kDcMode}) byMode[header][mode] = efi::DefaultFanBlock(type, mode);
      published.active[header] = byMode[header][kPwmMode];
    }
  }

  FanSettingsBlock byMode[efi::kFanHeaders][efi::kFanModes] = {};
  efi::FanSettingsProtocol published = {};
  Installation publication;
  Installation calibrationRequest;
};

FanState& Fans() { return ModuleState<FanState>(); }

// The lower and middle points are stored for each mode, but the upper point is shared by PWM and
// DC, so storing one mode's curve replaces the other's upper point.
void StoreManualCurve(efi::FanHeaderSettings& stored, const FanCurve& curve, size_t mode, uint32_t minimumDuty) {
  stored.lowerTemperature[mode] = curve.temperatures[efi::kManualLower];
  stored.middleTemperature[mode] = curve.temperatures[efi::kManualMiddle];
  stored.upperTemperature = std::min(curve.temperatures[efi::kManualUpper], efi::kHighestManualTemperature);
  stored.lowerDuty[mode] = DutyToPercent(std::max(curve.duties[efi::kManualLower], minimumDuty));
  stored.middleDuty[mode] = DutyToPercent(curve.duties[efi::kManualMiddle]);
  const uint32_t upperDuty = curve.duties[efi::kManualUpper];
  // An upper duty below the minimum is stored as full speed, not raised to the minimum as the
  // lower one is: with a minimum of 60, an upper duty of 50 is stored as 100 percent.
  stored.upperDuty = upperDuty < minimumDuty ? 100 : std::min(DutyToPercent(upperDuty), 100u);
}

}  // namespace

// The reference is to the shared published block, which later loads, choices and mode switches
// change in place. Copy it to keep or adjust the values.
const FanSettingsBlock& ActiveFanSettings(FanType type) { return Fans().published.active[efi::HeaderOf(type)]; }

void LoadFanSettings() {
  const auto* settings = WorkingSettings<efi::TavifanVariable>();
  const auto* config = WorkingSettings<efi::TavifanConfigVariable>();
  if (!settings || !config) return;

  const auto detected = ReadVariableAs<efi::SetupHwmFeatures>(efi::kSetupHwmFeatures);
  const auto percents = ReadVariableAs<efi::FanCalibrateData>(efi::kFanCalibrateData);
  const auto modes = ReadVariableAs<efi::FanCalibrateFlag>(efi::kFanCalibrateFlag);
  FanState& fans = Fans();
  for (size_t header = 0; header < efi::kFanHeaders; ++header) {
    const size_t inUse = efi::FanModeInUse(header, settings->fans[header].control, detected);
    // Only the mode in use gets a new minimum duty; the stored choices below are loaded for both.
    fans.byMode[header][inUse].minimumDuty = efi::FanMinimumDuty(header, inUse, percents, modes);
    for (size_t mode : {kPwmMode, kDcMode})
      efi::LoadStoredFanChoices(fans.byMode[header][mode], *settings, *config, mode);
    fans.published.active[header] = fans.byMode[header][inUse];
  }
  BoardInformation().fanPageFans = efi::kFanHeaders;
  // Installed on the first successful load only; later loads just refill the published blocks.
  if (!fans.publication) fans.publication = Installation::Make(fans.published).ValueOr({});
}

void ApplyFanSettings(FanType type, const FanChoice& choice) {
  const auto* chip = Locate<efi::HardwareMonitorRegisterProtocol>();
  auto* settings = WorkingSettings<efi::TavifanVariable>();
  if (!chip || !settings) return;

  const size_t header = efi::HeaderOf(type);
  const size_t mode = efi::ModeIndexOf(choice.mode);
  efi::FanHeaderSettings& stored = settings->fans[header];
  FanSettingsBlock& block = Fans().byMode[header][mode];
  FanSettingsBlock& active = Fans().published.active[header];
  // ProgramFanFromBlock writes the three-point form of the stock presets only for Pwm, so a Fixed
  // header is treated as that.
  if (choice.mode == FanControlMode::Fixed) block.controlMode = FanControlMode::Pwm;

  active.preset = choice.preset;
  if (choice.preset == FanPreset::FullSpeed) {
    // The stored preset is left alone here, so the working copy still holds the one chosen before
    // full speed.
    stored.control = efi::FanControl::Off;
  } else {
    stored.control = mode == kDcMode ? efi::FanControl::Dc : efi::FanControl::Pwm;
    stored.preset = static_cast<efi::StoredFanPreset>(choice.preset);
  }
  if (choice.preset == FanPreset::Manual) {
    if (block.fanOffAllowed) stored.fanOff = active.fanOff = choice.fanOff;
    // Kept in the mode's block as well, so that the curve is still there after a switch to the
    // other mode and back.
    block.manual = active.manual = choice.manualCurve;
    StoreManualCurve(stored, choice.manualCurve, mode, active.minimumDuty);
  }
  efi::ProgramFanFromBlock(*chip, block, choice.preset, block.fanOffAllowed && choice.fanOff);
}

void SetFanHeaderMode(FanType type, FanControlMode mode) {
  const size_t header = efi::HeaderOf(type);
  const uint32_t bit = efi::kFanHeaderModeBits[header];
  const auto setBit = [bit](efi::PhysicalAddress address, bool on) {
    // The word has bits for other headers too, so it is read first and only this header's bit
    // changes.
    const auto word = Hardware::ReadMemory<uint32_t>(address);
    Hardware::WriteMemory<uint32_t>(address, on ? word | bit : word & ~bit);
  };
  // A header without a mode bit skips the registers, but its active settings are still switched
  // below.
  if (bit && mode != FanControlMode::Fixed) {
    setBit(efi::kFanHeaderModeEnable, mode == FanControlMode::Dc);
    if (mode == FanControlMode::Dc) setBit(efi::kFanHeaderModeLevel, false);
  }
  // This replaces the whole active block, including a preset or fan-off choice made since the last
  // load. A caller that wants to keep those applies them again, as FanEditor does.
  Fans().published.active[header] = Fans().byMode[header][efi::ModeIndexOf(mode)];
}

void CalibrateFans() {
  // The board listens for the installation, so the last request makes way for the new one.
  Installation& request = Fans().calibrationRequest;
  request.Uninstall();
  request = Installation::Make(efi::kFanCalibrationRequest, nullptr).ValueOr({});
  // Has to come after the request, since it reads the calibration variables that the minimum
  // duties are taken from.
  LoadFanSettings();
}

}  // namespace pages
