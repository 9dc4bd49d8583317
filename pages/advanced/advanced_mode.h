// The advanced mode: tabs, the page area with its help line, and the hardware monitor beside them.
#pragma once

#include "pages/page_item.h"

namespace pages {

// The first call of a run builds the screen and opens the start page.
void ShowAdvancedMode();
bool IsAdvancedModeOnScreen();

PageItemNode& GetTabStrip();
PageItemNode& GetPageArea();
void ShowHelp(std::u16string text);

}  // namespace pages
