// A page with every kind of widget in its states, for the host tests and for the virtual board.
#pragma once

#include "ui/element.h"

namespace ui {

// Returns the page's element. Whatever a widget reports as activation is logged as "gallery: <name> <value>".
CElement& BuildGallery(CElement& parent);

}  // namespace ui
