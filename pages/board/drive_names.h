// Boot options on a disk partition are named after the board's connector that the drive is plugged into and after the
// drive's model, so that two drives of one kind can be told apart. Only the names in the engine's table change; the
// Boot#### variables keep their own.
#pragma once

#include <optional>
#include <string>

#include "uefi/device_path.h"

namespace pages {

inline constexpr uint8_t kUnknownConnector = 255;

// At setup entry: renames each option whose path starts at a partition. Naming again gives the same name.
void RenameBootOptionsByDrive();

// "description (SATA6G_n: model)", "description (M.2: model)" or "description (model)"; " (Drive not present)" when
// the partition or its file system has gone. Nothing when the option keeps its name.
std::optional<std::u16string> BuildBootOptionDriveName(const DevicePath& shortForm, std::u16string_view description);

// What the disk's driver calls it, without trailing blanks; empty when no driver names it.
std::u16string GetDriveModelName(efi::Handle disk);

// The connector index of a whole disk, or kUnknownConnector.
uint8_t GetSataConnectorIndex(efi::Handle disk);

}  // namespace pages
