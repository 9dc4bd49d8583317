// The front page: five tiles that lead into setup, out of it, to the shell and to the boot devices. The user can drag
// the tiles into another order, which is kept when the settings are saved.
#pragma once

#include "uefi/variable.h"

namespace pages {

// The number of each tile, in the order in which they are shown.
inline constexpr VariableId kFrontPageLayoutOrder{u"FPLayoutOrder", "4DB88A62-6721-47A0-9082-280B00323594"_guid};

void ShowFrontPage();

// Does nothing unless the tiles were rearranged.
Status SaveFrontPageLayoutOrder();

}  // namespace pages
