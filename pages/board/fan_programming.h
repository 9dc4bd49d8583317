// The register sequences that give a fan header its curve. The chip depends on the order of the writes.
#pragma once

#include "uefi/platform/fan_control.h"

namespace pages {

void ProgramFanFromBlock(const efi::HardwareMonitorRegisterProtocol& chip, const efi::FanSettingsBlock& block,
                         efi::FanPreset preset, bool fanOff);

}  // namespace pages
