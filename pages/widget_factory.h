// Turns the widget kind of a layout row into a widget.
#pragma once

#include "ui/element.h"
#include "ui/widgets/widget_kind.h"

namespace pages {

// Returns the new widget's element, the last child of `parent`.
ui::CElement& CreateWidgetForItem(ui::WidgetKind kind, ui::CElement& parent);

// Whether widgets of the kind take the keyboard focus, unless their style says otherwise.
bool TakesFocus(ui::WidgetKind kind);

}  // namespace pages
