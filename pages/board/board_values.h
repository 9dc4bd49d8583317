// The board's own values that the pages show: the memory controller's timings and the board's voltages beside their
// questions on the tuning pages, the tuning mode with the memory settings that it presets, and three tests of the
// platform. They work on the working copies, so the user's unsaved changes count.
#pragma once

#include <optional>
#include <string>

#include "uefi/device_path.h"
#include "uefi/platform/memory_controller.h"
#include "uefi/platform/setup_variable.h"
#include "uefi/protocols/hii.h"

namespace pages {

// Reads what the system information and the fan pages need at the start of the graphical setup.
void InitSystemInfoSources();

// The tuning mode, and the number of modes.
struct OcModeSetting {
  efi::TuningMode value;
  uint8_t count;
};
OcModeSetting GetOcModeSetting();
// A new mode presets the memory settings and asks for a reset.
void SetOcModeSetting(efi::TuningMode mode);
void SyncOcmrSettingsFromMode();
// Makes the mode Customized when the memory settings no longer are those that it preset.
void CheckOcmrSettingsChanged();
// The settings as saved are the ones to compare with from now on.
void SaveOcmrBaseline();

// What shows beside a question: the value of one memory channel, or a voltage.
enum class BoardValueKind : uint8_t { ChannelA, ChannelB, Reserved2, Reserved3, Zero, Voltage = 255 };
inline constexpr BoardValueKind kLastChannel = BoardValueKind::ChannelB;

// Whether the prompt's question gets readouts beside it, and which: a timing gets one per channel, up to kLastChannel.
// Asking also looks again which channels have modules.
std::optional<BoardValueKind> IsBoardValueKey(efi::StringId key);
// Empty for a channel without modules.
std::u16string FormatBoardValueText(efi::StringId key, BoardValueKind kind);

struct PlatformCodeReading {
  efi::PlatformCode code;
  bool flag;
};
// Nothing without the board's register protocol.
std::optional<PlatformCodeReading> ReadBoardPlatformCode();
bool IsFamily17Model8();
// An AHCI or NVMe controller of the processor's own, not one of the chipset's SATA controllers.
bool IsDirectStorageController(const DevicePath& path);

}  // namespace pages
