// Finds the settings whose value is no longer the one that setup was first entered with, or that a save would write.
#pragma once

#include <string>
#include <vector>

#include "forms/tables/records.h"

namespace pages {

// Keeps the working copy of every variable that has not been seen yet in this boot.
void TakeEntryVariableSnapshot();

struct SettingChange {
  std::u16string line;  // "Prompt [Old]->[New]"
  forms::VariableIndex variable = 0;
  bool stored = false;         // Its driver has stored it already, and a save writes nothing of it.
  bool resetRequired = false;  // Its question needs a reset to take effect.
};

// The board's settings that differ from what setup was entered with, and the settings of the other formsets that a
// save would write, each with its stored value as the old one. Then those of the other formsets that their drivers
// have stored since setup was entered.
std::vector<SettingChange> CollectSettingChanges();

// Whether a driver has stored a setting since setup was entered that needs a reset to take effect.
bool StoredChangesNeedReset();

}  // namespace pages
