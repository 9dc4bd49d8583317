// Changes what the form browser holds for a variable, the way any driver with forms would.
#pragma once

#include "uefi/variable.h"

namespace engine {

// A variable that the browser does not hold is left alone, and the browser's status returned.
Status SetBrowserVariableData(const VariableId& variable, ByteSpan data);

}  // namespace engine
