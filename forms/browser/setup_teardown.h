// Undoes what a run of setup, or a failed entry, has built.
#pragma once

namespace forms {

// Closes every form, drops the working copy and the parsed tables, and leaves the console empty.
void FreeSetupDataAndResetConsole();

}  // namespace forms
