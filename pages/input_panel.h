// Which screens come with the board's on-screen keyboard. Elsewhere it appears only while a field is being edited.
#pragma once

#include "pages/page_item.h"

namespace pages {

void ShowInputPanelWith(PageItemNode& root);

// For the screen that has just come to the top.
void UpdateInputPanel(const PageItemNode& root);

}  // namespace pages
