// The advanced mode: tabs, the page area with its help line, and the hardware monitor beside them.
#pragma once

#include "pages/page_item.h"

namespace pages {

enum class AdvancedModePage { LastShown, Start };

// The first call of a run builds the screen and opens the start page; later calls open the page asked for.
void ShowAdvancedMode(AdvancedModePage page = AdvancedModePage::LastShown);
bool IsAdvancedModeBuilt();
bool IsAdvancedModeOnScreen();

PageItemNode& GetTabStrip();
PageItemNode& GetPageArea();
void ShowHelp(std::u16string text);

}  // namespace pages
