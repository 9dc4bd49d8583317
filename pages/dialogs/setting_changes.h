// Finds the board's settings whose value is no longer the one that setup was first entered with.
#pragma once

#include <string>
#include <vector>

namespace pages {

// Keeps the working copy of every variable that has not been seen yet in this boot.
void TakeEntryVariableSnapshot();

// One line for each: "Prompt [Old]->[New]".
std::vector<std::u16string> CollectSettingChanges();

}  // namespace pages
