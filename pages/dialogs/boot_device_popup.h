// "Boot Menu": the enabled boot entries, one of which is booted at once from within setup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pages {

// What a menu shows, and for each row the boot entry that it stands for, numbered in BootOrder order.
struct BootMenuRows {
  std::vector<std::u16string> names;
  std::vector<uint16_t> entries;
};

enum class DisabledEntries : bool { LeftOut, Listed };

// Hidden options are in no menu.
BootMenuRows ListBootEntries(DisabledEntries disabled = DisabledEntries::LeftOut);

// When the entry returns, the screen is setup's again.
void BootEntryFromSetup(uint16_t entry);

// Returns at once, unless there is no boot entry at all and a box says so.
void OpenBootDevicePopup();

}  // namespace pages
