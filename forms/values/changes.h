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

// What a save did. Every variable gets its turn, whatever became of the others.
struct SaveReport {
  bool checked = false;                // The user and the forms' checks let it go ahead.
  bool wrote = false;                  // A store took a value that it did not hold yet.
  std::vector<VariableIndex> refused;  // The variables that their stores refused, in index order.
  Status status = Status::Aborted;     // The first failure.

  // What a save wrote is announced, and so is a save that had nothing to write; one whose every write failed is not.
  bool Announced() const { return checked && (wrote || refused.empty()); }
  bool Complete() const { return checked && refused.empty(); }
  explicit operator bool() const { return Complete(); }
};

// Aborted also when a form refuses its values. When a store fails, the others are still written, the edits stay in the
// working copy, the user is told which settings were not saved, and the first failure is the result.
Status SaveChanges(Confirmation confirmation = std::nullopt);

// The save of the setup pages. When it is not complete the user has been told why, and setup must stay open; what was
// written counts as saved all the same.
SaveReport SaveSetupVariables();

bool SaveChangesWithResetPrompt();

Status DiscardChanges(bool ask = false);
Status DiscardChangesAndExit();

// Passwords and the language stay as they are.
Status LoadDefaultsIntoWorkingCopy(const engine::VariableSet& defaults, Confirmation confirmation = std::nullopt);

// Gives a missing or short password variable its full size, with the defaults of the forms.
Status InitializePasswordVariable();

}  // namespace forms
