// The standard and the manufacturing defaults. Each is built in layers: the stored values, then the defaults of the
// forms, then the firmware's default image.
#pragma once

#include "engine/variables/variable_set.h"

namespace engine {

VariableSet& StdDefaultVariables();
VariableSet& MfgDefaultVariables();

// Builds both sets from the live tables, and remembers the stored language.
Status LoadDefaultSets();

// The language to go back to when changes are discarded: the one at the entry of setup, or at the last save.
Bytes& StoredLanguageValue();

// After the variable table has changed: the variables from `oldCount` on start with their stored values, in the
// working copy and in both default sets.
void ResizeVariableCaches(VariableIndex oldCount);

// Adds the defaults of a page that arrived at run time. Variables from `oldCount` on came with it.
void CopyPageControlDefaults(const forms::PageRecord& page, VariableIndex oldCount);

enum class DefaultKind { Standard, Manufacturing };

// The stored values, with the defaults of the forms laid over the variables that drivers keep.
Result<VariableSet> ApplyControlDefaultsToVariables(DefaultKind kind);

}  // namespace engine
