// "Enter Password": the dialog in which every password question is edited.
#pragma once

#include "forms/tables/records.h"

namespace pages {

// Returns at once. `onChanged` runs when the dialog has gone and the question's driver or drive has had its say.
void OpenPasswordDialog(const forms::ControlRecord& control, void (*onChanged)(const forms::ControlRecord&));

}  // namespace pages
