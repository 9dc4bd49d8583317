// Links that do more than lead to a page: they boot a device, start a program, or prepare the page behind them.
#pragma once

#include "forms/tables/records.h"

namespace pages {

// Returns whether that was all there is to do. It may change where the link leads.
bool RunSpecialReferenceAction(forms::ControlRecord& control);

}  // namespace pages
