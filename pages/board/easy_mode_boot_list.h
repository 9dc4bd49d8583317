// The easy mode's boot card: the boot order as a list that the user reorders by dragging, and the card's growing over
// the tuning card to show more of it.
#pragma once

#include "ui/widgets/widget_event.h"

namespace pages::easy_mode {

// A row for each option that the working boot order names and that the user may see.
void BuildPlimBootList();
// Keeps the order that the user has dragged the rows into.
void OnBootListEvent(const ui::WidgetEvent& event);
void ToggleBootListSize();

}  // namespace pages::easy_mode
