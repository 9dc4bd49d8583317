// The fan tuning page: a preset or a dragged curve for each of the board's fan headers.
#pragma once

namespace pages {

// Shows the page over the advanced or the easy mode, and does nothing over any other screen.
void OpenFanTuningPage();

}  // namespace pages
