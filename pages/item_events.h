// Where everything that a widget reports arrives, and is passed on to the handlers in its item's record.
#pragma once

#include "pages/page_item.h"

namespace pages {

void ItemEventCallback(PageItemNode& node, ui::WidgetEvent& event);

// Whether questions may be refreshed by the timer now: not under a slide, an open list or an open picker.
bool IsPeriodicRefreshAllowed();

}  // namespace pages
