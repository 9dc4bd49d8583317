// What becomes of the user's edits as a whole: they are saved, discarded, or replaced by defaults.
#pragma once

#include <optional>

#include "engine/text/text_boxes.h"
#include "engine/variables/variable_set.h"

namespace forms {

// The events through which other drivers follow these steps.
inline constexpr Guid kSavedEvent = "D84BEFF0-159A-4B60-9AB9-AC5C474BD3B1"_guid;
inline constexpr Guid kDiscardedEvent = "AD138458-C1BF-4D2A-A806-6DFDA004024F"_guid;
inline constexpr Guid kDefaultsLoadedEvent = "855FBEB3-0535-4A69-9B6C-2A90E5739707"_guid;

// A question to answer with yes before anything happens. Any other answer gives Aborted.
using Confirmation = std::optional<engine::MessagePopupDescriptor>;

// Aborted also when a form refuses its values. When a store fails, the others are still written and the save is
// announced as usual, the edits stay in the working copy, the user is told, and the first failure is the result.
Status SaveChanges(Confirmation confirmation = std::nullopt);

// The save of the setup pages. When it returns false the user has been told why, and setup must stay open; what was
// written counts as saved all the same.
bool SaveSetupVariables();

bool SaveChangesWithResetPrompt();

Status DiscardChanges(bool ask = false);
Status DiscardChangesAndExit();

// Passwords and the language stay as they are.
Status LoadDefaultsIntoWorkingCopy(const engine::VariableSet& defaults, Confirmation confirmation = std::nullopt);

// Gives a missing or short password variable its full size, with the defaults of the forms.
Status InitializePasswordVariable();

}  // namespace forms
