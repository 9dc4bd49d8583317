#include "pages/board/fan_control.h"

#include <algorithm>

#include "pages/board/fan_programming.h"
#include "pages/board/system_info.h"
#include "pages/working_settings.h"
#include "uefi/module_state.h"
#include "uefi/platform/hardware.h"
#include "uefi/protocol.h"

namespace pages {
namespace {

using efi::FanControlMode;
using efi::FanCurve;
using efi::FanPreset;
using efi::FanSettingsBlock;
using efi::FanType;

constexpr size_t kPwm = 0;
constexpr size_t kDc = 1;
constexpr uint32_t kUncalibratedMinimumDuty[efi::kFanModes] = {51, 153};
constexpr efi::CalibratedMode kCalibratedModes[efi::kFanModes] = {efi::CalibratedMode::Pwm, efi::CalibratedMode::Dc};
constexpr uint32_t kHighestManualTemperature = 75;
constexpr uint32_t kManualTemperatureGap = 5;
constexpr FanCurve kFullSpeedCurve{{0, 100, 100, 100, 100}, {255, 255, 255, 255, 255}};

// The points of a manual curve that are stored; the two at its ends follow from the header.
enum ManualPoint : size_t { kFirst, kLower, kMiddle, kUpper, kLast };

size_t IndexOf(FanControlMode mode) { return mode == FanControlMode::Dc ? kDc : kPwm; }

struct FanState {
  FanState() {
    for (FanType type : efi::kFanTypes) {
      const size_t header = efi::HeaderOf(type);
      for (size_t mode : {kPwm, kDc}) {
        FanSettingsBlock& block = byMode[header][mode];
        block.type = type;
        block.controlMode = static_cast<FanControlMode>(mode);
        block.fanOffAllowed = type != FanType::Cpu && mode == kDc;
        block.fullSpeed = kFullSpeedCurve;
        block.minimumDuty = kUncalibratedMinimumDuty[mode];
      }
      published.active[header] = byMode[header][kPwm];
    }
  }

  FanSettingsBlock byMode[efi::kFanHeaders][efi::kFanModes] = {};
  efi::FanSettingsProtocol published = {};
  Installation publication;
  Installation calibrationRequest;
};

FanState& Fans() { return ModuleState<FanState>(); }

size_t ModeInUse(size_t header, efi::FanControl control) {
  if (control == efi::FanControl::Dc) return kDc;
  if (control != efi::FanControl::Off && control != efi::FanControl::Auto) return kPwm;
  const auto detected = ReadVariableAs<efi::SetupHwmFeatures>(efi::kSetupHwmFeatures);
  return detected && (*detected)[efi::kDetectedFanBytes[header]] == efi::kDcFanDetected ? kDc : kPwm;
}

uint32_t MinimumDuty(size_t header, size_t mode) {
  const auto percents = ReadVariableAs<efi::FanCalibrateData>(efi::kFanCalibrateData);
  const auto modes = ReadVariableAs<efi::FanCalibrateFlag>(efi::kFanCalibrateFlag);
  const bool calibrated = percents && modes && (*modes)[header] == kCalibratedModes[mode];
  return calibrated ? PercentToDuty((*percents)[header]) : kUncalibratedMinimumDuty[mode];
}

void LoadPresetCurves(FanSettingsBlock& block, const efi::TavifanConfigVariable& config, size_t mode) {
  const efi::StandardFanCurve& standard = config.standard[efi::HeaderOf(block.type)][mode];
  std::copy_n(standard.temperatures, efi::kFanCurvePoints, block.standard.temperatures.begin());
  std::copy_n(standard.duties, std::size(standard.duties), block.standard.duties.begin());
  block.standard.duties.back() = efi::kFullDuty;
  block.turbo = block.silent = block.standard;
  for (size_t point = 0; point < efi::kFanCurvePoints; ++point) {
    block.turbo.temperatures[point] -= config.turboDecrements[mode][point];
    block.silent.temperatures[point] += config.silentIncrements[mode][point];
  }
}

void ClampManualFanCurve(std::array<uint32_t, efi::kFanCurvePoints>& temperatures, uint32_t first) {
  temperatures[kFirst] = first;
  for (size_t point = kLower; point <= kLast; ++point) {
    temperatures[point] = std::max<uint32_t>(temperatures[point], first + kManualTemperatureGap * (point - kLower));
  }
  temperatures[kLast] = std::min(temperatures[kLast], kHighestManualTemperature);
  temperatures[kUpper] = std::min(temperatures[kUpper], temperatures[kLast]);
  temperatures[kMiddle] = std::min(temperatures[kMiddle], temperatures[kUpper] - kManualTemperatureGap);
  temperatures[kLower] = std::min(temperatures[kLower], temperatures[kMiddle] - kManualTemperatureGap);
}

void LoadChoices(FanSettingsBlock& block, const efi::FanHeaderSettings& stored, size_t mode) {
  block.preset = stored.control == efi::FanControl::Off ? FanPreset::FullSpeed : static_cast<FanPreset>(stored.preset);
  if (block.type == FanType::Cpu) block.controlMode = FanControlMode::Fixed;
  block.fanOff = block.fanOffAllowed && stored.fanOff;
  block.manual = {
      .temperatures = {block.firstTemperature, stored.lowerTemperature[mode], stored.middleTemperature[mode],
                       stored.upperTemperature, kHighestManualTemperature},
      .duties = {block.minimumDuty, PercentToDuty(stored.lowerDuty[mode]), PercentToDuty(stored.middleDuty[mode]),
                 PercentToDuty(stored.upperDuty), efi::kFullDuty},
  };
  ClampManualFanCurve(block.manual.temperatures, block.firstTemperature);
}

void StoreManualCurve(efi::FanHeaderSettings& stored, const FanCurve& curve, size_t mode, uint32_t minimumDuty) {
  stored.lowerTemperature[mode] = curve.temperatures[kLower];
  stored.middleTemperature[mode] = curve.temperatures[kMiddle];
  stored.upperTemperature = std::min(curve.temperatures[kUpper], kHighestManualTemperature);
  stored.lowerDuty[mode] = DutyToPercent(std::max(curve.duties[kLower], minimumDuty));
  stored.middleDuty[mode] = DutyToPercent(curve.duties[kMiddle]);
  const uint32_t upperDuty = curve.duties[kUpper];
  stored.upperDuty = upperDuty < minimumDuty ? 100 : std::min(DutyToPercent(upperDuty), 100u);
}

}  // namespace

uint32_t PercentToDuty(uint32_t percent) { return static_cast<uint32_t>(percent * 255.0f / 100.0f + 0.5f); }
uint32_t DutyToPercent(uint32_t duty) { return static_cast<uint32_t>(duty * 100.0f / 255.0f + 0.5f); }

const FanSettingsBlock& ActiveFanSettings(FanType type) { return Fans().published.active[efi::HeaderOf(type)]; }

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

void LoadFanSettings() {
  const auto* settings = WorkingSettings<efi::TavifanVariable>();
  const auto* config = WorkingSettings<efi::TavifanConfigVariable>();
  if (!settings || !config) return;

  FanState& fans = Fans();
  for (size_t header = 0; header < efi::kFanHeaders; ++header) {
    const size_t inUse = ModeInUse(header, settings->fans[header].control);
    fans.byMode[header][inUse].minimumDuty = MinimumDuty(header, inUse);
    for (size_t mode : {kPwm, kDc}) {
      LoadPresetCurves(fans.byMode[header][mode], *config, mode);
      LoadChoices(fans.byMode[header][mode], settings->fans[header], mode);
    }
    fans.published.active[header] = fans.byMode[header][inUse];
  }
  BoardInformation().fanPageFans = efi::kFanHeaders;
  if (!fans.publication) fans.publication = Installation::Make(fans.published).ValueOr({});
}

void ApplyFanSettings(FanType type, const FanChoice& choice) {
  const auto* chip = Locate<efi::HardwareMonitorRegisterProtocol>();
  auto* settings = WorkingSettings<efi::TavifanVariable>();
  if (!chip || !settings) return;

  const size_t header = efi::HeaderOf(type);
  const size_t mode = IndexOf(choice.mode);
  efi::FanHeaderSettings& stored = settings->fans[header];
  FanSettingsBlock& block = Fans().byMode[header][mode];
  FanSettingsBlock& active = Fans().published.active[header];
  if (choice.mode == FanControlMode::Fixed) block.controlMode = FanControlMode::Pwm;

  active.preset = choice.preset;
  if (choice.preset == FanPreset::FullSpeed) {
    stored.control = efi::FanControl::Off;
  } else {
    stored.control = mode == kDc ? efi::FanControl::Dc : efi::FanControl::Pwm;
    stored.preset = static_cast<efi::StoredFanPreset>(choice.preset);
  }
  if (choice.preset == FanPreset::Manual) {
    if (block.fanOffAllowed) stored.fanOff = active.fanOff = choice.fanOff;
    block.manual = active.manual = choice.manualCurve;
    StoreManualCurve(stored, choice.manualCurve, mode, active.minimumDuty);
  }
  ProgramFanFromBlock(*chip, block, choice.preset, block.fanOffAllowed && choice.fanOff);
}

void SetFanHeaderMode(FanType type, FanControlMode mode) {
  const size_t header = efi::HeaderOf(type);
  const uint32_t bit = efi::kFanHeaderModeBits[header];
  const auto setBit = [bit](efi::PhysicalAddress address, bool on) {
    const auto word = Hardware::ReadMemory<uint32_t>(address);
    Hardware::WriteMemory<uint32_t>(address, on ? word | bit : word & ~bit);
  };
  if (bit && mode != FanControlMode::Fixed) {
    setBit(efi::kFanHeaderModeEnable, mode == FanControlMode::Dc);
    if (mode == FanControlMode::Dc) setBit(efi::kFanHeaderModeLevel, false);
  }
  Fans().published.active[header] = Fans().byMode[header][IndexOf(mode)];
}

void CalibrateFans() {
  // The board listens for the installation, so the last request makes way for the new one.
  Installation& request = Fans().calibrationRequest;
  request.Uninstall();
  request = Installation::Make(efi::kFanCalibrationRequest, nullptr).ValueOr({});
  LoadFanSettings();
}

}  // namespace pages
