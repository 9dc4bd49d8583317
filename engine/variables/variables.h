// The working copy of the setup variables. Every question reads and writes its value here, and nothing but the language
// reaches a store before the user saves.
#pragma once

#include <optional>

#include "engine/variables/variable_set.h"
#include "engine/variables/variable_store.h"

namespace engine {

// Signalled while the working copy can still be changed for the save that follows.
inline constexpr Guid kBeforeSaveEvent = "F7AE935C-E0CF-42C6-A634-E92D73AEB107"_guid;

struct ChangeFlags {
  bool settingsChanged = false;  // A setting was edited in this boot.
  bool resetRequired = false;    // Leaving setup resets the machine.
  bool changesSaved = false;     // Settings were saved since setup was entered.
};

ChangeFlags& Changes();

bool WorkingVariablesLoaded();
VariableSet& WorkingVariables();
void FreeWorkingVariables();

// Drops every edit and reads the stores again. A variable that is not stored starts with its value in `fallback`.
Status LoadWorkingVariables(const VariableSet* fallback = nullptr);
// The same, from `stored`: what the stores held when it was read.
Status LoadWorkingVariables(VariableSet stored, const VariableSet* fallback);

// Reads one variable again, as it is stored.
void RefreshWorkingVariable(VariableIndex index);

// Drops the edits of one variable. Unlike a refresh, this marks the disabled entries of an order list.
void RevertWorkingVariable(VariableIndex index);

// Stores the value at once, and refreshes the working copy.
Status WriteVariableByIndex(VariableIndex index, ByteSpan value);

// Stores the working value, in the form that its store wants. After a failure the edits are still there.
Status SaveWorkingVariable(VariableIndex index);

// The working value, or the stored one while there is none.
Result<Buffer> ReadWorkingOrStoredVariable(VariableIndex index);

// The working value as 16-bit words, which is what the order lists are made of.
std::vector<uint16_t> WorkingWords(VariableIndex index);

enum class ValueSource { Working, StandardDefaults };

// A question's view of a variable: the language is its position in the language table, and writing one position of an
// order list moves the other entries around it.
Status GetVariableValue(VariableIndex index, size_t offset, MutableByteSpan out,
                        ValueSource source = ValueSource::Working);
Status SetVariableValue(VariableIndex index, size_t offset, ByteSpan value);

// Tells nobody of the change, and does not store the language.
Status SetVariableValueQuiet(VariableIndex index, size_t offset, ByteSpan value);

template <PlainData T>
Result<T> GetVariableAs(VariableIndex index, size_t offset = 0) {
  T value;
  TRY(GetVariableValue(index, offset, MutableBytesOf(value)));
  return value;
}

template <PlainData T>
Status SetVariableAs(VariableIndex index, const T& value, size_t offset = 0) {
  return SetVariableValue(index, offset, BytesOf(value));
}

}  // namespace engine
