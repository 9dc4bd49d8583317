// The engine's steps before and after the boot-device popup. Its entries are numbered in BootOrder order.
#pragma once

#include "uefi/module_state.h"
#include "uefi/variable.h"

namespace engine {

inline constexpr VariableId kBootNowCount{u"BootNowCount", "052E6EB0-F240-42C5-8309-45874545C6B4"_guid};

struct BootNowState {
  uint16_t count = 0;
  uint16_t selectedEntry = 0;
};

inline BootNowState& BootNow() { return ModuleState<BootNowState>(); }

// Asks for the setup password if that is still due, and counts the entries.
Status BuildBootNowList();

// Boots the selected entry, and when that returns, each of the others that is enabled. Boots nothing when the user
// chose to enter setup.
void BootFromBootNowSelection();

}  // namespace engine
