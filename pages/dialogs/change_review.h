// The review of the changed settings before "Save & reset", and the log of them that "Last Modified" shows later.
#pragma once

#include "uefi/platform/setup_variable.h"

namespace pages {

// Texts with their NULs, one after the other: the time of the save, then a line for each setting.
inline constexpr VariableId kBiosEventLog{u"BiosEventLog", efi::kSetupPagesVendor};

void ShowSaveAndResetReview();

// The settings that their drivers have stored since setup was entered, which leaving without a save keeps: a heading
// and a line for each. Empty when there are none.
std::u16string DescribeStoredChanges();
void OnLastModifiedButton();

}  // namespace pages
