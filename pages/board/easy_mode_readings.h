// What the easy mode reads of the board while it is shown: the lines of its cards, the fans' pictures and the two
// graphs, which follow the readings as the page's timer ticks.
#pragma once

#include <string>

#include "pages/board/system_info.h"

namespace pages::easy_mode {

// Reads once the lines that the page keeps up to date, so that the first screen has them all.
void ReadLiveLines();
// A line that is read only as the screen is built.
std::u16string ReadLine(InfoLine line);
// A kept line as last read.
std::u16string ShownLine(InfoLine line);

void UpdatePlimFanIcons();
void StopFanIcons();
void RefreshPlimFanGraph();
// The page's timer: one more line read again, and the screen redrawn.
void RefreshPlimModeSensors();

}  // namespace pages::easy_mode
