// The card that points to the FAQ. It stands over the bottom bar while the pointer or the focus is on its button.
#pragma once

#include "pages/page_item.h"

namespace pages {

// Adds the card, hidden, to the button's screen.
void BindFaqButton(PageItemNode& button);

}  // namespace pages
