// Boot#### and Driver####: their names, their stored form, and the variables that order them.
#pragma once

#include <optional>
#include <string>

#include "uefi/device_path.h"
#include "uefi/variable.h"

inline constexpr VariableId kBootOrder{u"BootOrder", efi::kGlobalVariableGuid};
inline constexpr VariableId kBootNext{u"BootNext", efi::kGlobalVariableGuid};
inline constexpr VariableId kBootCurrent{u"BootCurrent", efi::kGlobalVariableGuid};
inline constexpr VariableId kDriverOrder{u"DriverOrder", efi::kGlobalVariableGuid};

inline constexpr std::u16string_view kBootOptionPrefix = u"Boot";
inline constexpr std::u16string_view kDriverOptionPrefix = u"Driver";
inline constexpr std::u16string_view kKeyOptionPrefix = u"Key";

// What a file system boots when nothing names a file on it.
inline constexpr std::u16string_view kRemovableMediaFile = u"\\EFI\\BOOT\\BOOTX64.EFI";

inline constexpr Guid kShellFile = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;

struct LoadOption {
  static constexpr uint32_t kActive = 0x01;
  static constexpr uint32_t kForceReconnect = 0x02;
  static constexpr uint32_t kHidden = 0x08;

  uint32_t attributes = 0;
  std::u16string description;
  DevicePath path;
  Bytes furtherPaths;  // The rest of the file path list.
  Bytes data;

  bool IsActive() const { return (attributes & kActive) != 0; }
  bool IsHidden() const { return (attributes & kHidden) != 0; }
};

// The operating system writes these variables, so no length in them is trusted.
Result<LoadOption> ParseLoadOption(ByteSpan bytes);
Result<LoadOption> ReadLoadOption(const VariableId& id);
Bytes SerializeLoadOption(const LoadOption& option);

// OptionVariable(kBootOptionPrefix, 0x1A) names Boot001A.
ListedVariable OptionVariable(std::u16string_view prefix, uint16_t number);

// The number of a global variable whose name is the prefix and four hexadecimal digits, in either case.
std::optional<uint16_t> OptionNumber(const ListedVariable& variable, std::u16string_view prefix);

// An option's path may start at a partition. This puts the drive before it: NotFound when no drive has the partition.
// Any other path is returned as it is.
Result<DevicePath> ExpandHardDriveDevicePath(const DevicePath& path);
