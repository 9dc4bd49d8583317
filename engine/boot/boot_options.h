// The tables of boot options and driver options, read from their variables once, and the order variables that go
// with them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uefi/load_option.h"

namespace engine {

// One device of a legacy option's group.
struct BbsDeviceEntry {
  static constexpr size_t kMaxNameLength = 50;  // In characters, with the drive's size if it has one.
  uint16_t bbsIndex = 0;
  std::u16string name;
};

// The description of a boot option on a drive ends with the drive's size.
struct BootOptionRecord : LoadOption {
  uint16_t number = 0;

  // Of a legacy option only: where its group starts in LegacyDevOrder, and the group's devices.
  uint16_t groupOffset = 0;
  std::vector<BbsDeviceEntry> devices;

  bool IsLegacy() const;
};

struct OptionTable {
  std::vector<BootOptionRecord> options;  // In the order in which the store lists the variables.

  // The largest number that no option has. In a working order it stands where a disabled option would.
  uint16_t disabledMarker = 0xFFFF;

  // Null when there is no such option.
  BootOptionRecord* Find(uint16_t number);
  bool IsHidden(uint16_t number);
};

OptionTable& BootOptions();
OptionTable& DriverOptions();

inline BootOptionRecord* FindBootOptionByNumber(uint16_t number) { return BootOptions().Find(number); }
inline BootOptionRecord* FindDriverOptionByNumber(uint16_t number) { return DriverOptions().Find(number); }

// Reads both tables and the hot keys again, then rewrites BootOrder and DriverOrder to match.
void BuildBootOptionTables();

bool IsLegacyPath(const DevicePath& path);

// A legacy option goes by the name of its group's first device.
std::optional<std::u16string> GetBootOptionName(const BootOptionRecord& option);

void SortHiddenOptionsLast(OptionTable& table, std::span<uint16_t> order);

// The order after the user has put `number`, an option or the table's marker, at `position`.
std::vector<uint16_t> EditOptionOrder(OptionTable& table, std::vector<uint16_t> order, size_t position,
                                      uint16_t number);

// The number of the legacy option whose devices the setup pages are ordering.
std::optional<uint16_t>& CurrentBbsGroupOption();

// Makes it the n-th legacy option that is not hidden, counted from 0.
void SelectNthLegacyBootOption(size_t n);

}  // namespace engine
