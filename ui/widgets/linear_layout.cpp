/*
 * Places the visible children end to end from the start offset and reports where the last one
 * ends.
 */
#include "ui/widgets/linear_layout.h"

#include "ui/element.h"

namespace ui {

void LinearLayout::Apply(CElement& element) {
  const bool column = direction_ == ListDirection::Column;
  int position = start_;
  int extent = 0;
  for (CElement& child : element.Children()) {
    if (!child.IsVisible() || child.IsLayoutExcluded()) continue;
    column ? child.SetY(position) : child.SetX(position);
    extent = position + (column ? child.GetHeight() : child.GetWidth());
    // The spacing is kept out of the reported extent.
    position = extent + spacing_;
  }
  if (onLaidOut_) onLaidOut_(extent);
}

}  // namespace ui
