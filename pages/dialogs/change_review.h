// The review of the changed settings before "Save & reset", and the log of them that "Last Modified" shows later.
#pragma once

#include "uefi/variable.h"

namespace pages {

inline constexpr Guid kSetupPagesVendor = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;

// Texts with their NULs, one after the other: the time of the save, then a line for each setting.
inline constexpr VariableId kBiosEventLog{u"BiosEventLog", kSetupPagesVendor};

void ShowSaveAndResetReview();
void ShowLastModifiedPage();

}  // namespace pages
