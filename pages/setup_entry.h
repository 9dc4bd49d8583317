// The way into the setup pages: reads the forms and their values, once in a run, and shows the start page.
#pragma once

#include "uefi/status.h"

namespace pages {

Status EnterSetupUi();

// Whether this run has the forms and the working copy.
bool IsSetupDataLoaded();

}  // namespace pages
