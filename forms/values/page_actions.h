// Carries out what a driver asks for in its answer to a callback: saving or discarding one form, or leaving setup.
#pragma once

#include "forms/tables/records.h"

namespace forms {

// Both take in the pages that the page leads to, and touch no other question, not even in the same variable. A commit
// writes all that it can, and returns the first failure.
Status CommitPage(PageIndex page);
Status ReloadPage(PageIndex page);

// Acts on the page that is on screen, and returns the first failure. A page that a check of its form refuses, or that
// cannot be committed, stays open, and the user is told why.
Status DispatchBrowserActionRequest(efi::BrowserActionRequest request);

}  // namespace forms
