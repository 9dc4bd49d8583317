// Carries the user's edits of the boot and driver options into their variables: the order, the active flags and the
// deletions.
#pragma once

#include "engine/variables/variable_index.h"

namespace engine {

// Signalled when a save changes the order in which devices boot.
inline constexpr Guid kBootOrderChangedEvent = "1B6BC809-C986-4937-934F-1EA58622FE50"_guid;

// Takes the option out of its table and tells the user. Its variable goes with the next save; discarding the changes
// brings the option back. A legacy option cannot be deleted.
Status DeleteBootOption(uint16_t number);
Status DeleteDriverOption(uint16_t number);

// Saves one of the order lists. Writes all that it can, and returns the first failure.
Status SaveOrderVariable(VariableIndex index);

// For a working order list that was just read from its store: the deleted options come back, and the disabled entries
// become markers. Does nothing for another variable.
void ResetOrderEdits(VariableIndex index);

}  // namespace engine
