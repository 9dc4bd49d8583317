// The way into the setup pages: reads the forms and their values, once in a run, and shows the start page.
#pragma once

#include "uefi/status.h"

namespace pages {

Status EnterSetupUi();

// Asks for the administrator password, if that is still due, and does not return without it. For a run that does not
// begin with EnterSetupUi.
void RequireSetupAccess();

// Whether this run has parsed the forms, which it then frees at its end.
bool IsSetupDataLoaded();
// Whether this run has the forms and the working copy, and so the setup pages.
bool IsSetupEntered();

}  // namespace pages
