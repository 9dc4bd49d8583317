// Completes the title line and the version line of the setup, which the string package holds as templates.
#pragma once

namespace forms {

// Fills in the version and the year in every language. Doing it again changes nothing.
void FormatVersionStrings();

}  // namespace forms
