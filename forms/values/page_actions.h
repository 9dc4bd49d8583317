// Carries out what a driver asks for in its answer to a callback: saving or discarding one form, or leaving setup.
#pragma once

#include "forms/tables/records.h"

namespace forms {

// Both take in the pages that the page leads to, and touch no other question, not even in the same variable. A commit
// writes all that it can, and returns the first failure.
Status CommitPage(PageIndex page);
Status ReloadPage(PageIndex page);

// Acts on the page that is on screen. When it cannot be committed, the user is told and it stays open.
void DispatchBrowserActionRequest(efi::BrowserActionRequest request);

}  // namespace forms
