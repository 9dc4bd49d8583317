// The easy mode's choice of memory profile: the profiles that the board's modules support, the one selected, and the
// board's description of it.
#pragma once

#include "ui/widgets/widget_event.h"

namespace pages::easy_mode {

// The list's options and its choice, read from the board.
void InitMemoryProfileItem();
// Selects the chosen profile on the board and keeps it in the memory settings.
void OnMemoryProfileChanged(const ui::WidgetEvent& event);

}  // namespace pages::easy_mode
