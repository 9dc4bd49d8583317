// Where a setup variable is kept between boots: in a UEFI variable, or with the driver that published its form.
#pragma once

#include "engine/variables/variable_index.h"

namespace engine {

// Whether the variable services hold the variable, and not its driver.
bool IsDirectEfiVariable(VariableIndex index, const forms::VariableRecord& variable);

// The stored value, whatever the user has edited since.
Result<Buffer> ReadVariableByIndex(VariableIndex index);

// Stores the value and leaves the working copy alone. A variable that is never written takes it without effect.
Status StoreVariable(VariableIndex index, ByteSpan value);

}  // namespace engine
