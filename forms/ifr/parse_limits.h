// Warns when the forms outgrow what the stored formats were sized for. The parse goes on afterwards.
#pragma once

#include <cstddef>

namespace forms {

void CheckVariableLimit(size_t variableCount);
void CheckControlLimit(size_t controlsOnPage);

}  // namespace forms
