#include "ui/widgets/state_image_view.h"

namespace ui {

CStateImageView::CStateImageView(CElement& parent)
    : CWidget(parent), base_(GetContent().AddChild()), overlay_(GetContent().AddChild()) {}

void CStateImageView::Arrange() {
  base_.SetSize(GetContent().GetSize());
  overlay_.SetSize(GetContent().GetSize());
}

void CStateImageView::UpdateVisualState() {
  CWidget::UpdateVisualState();
  const PerState<OptionalPicture>& picture = Style().picture;
  const bool disabled = GetVisualState() == VisualState::Disabled;
  ShowPicture(base_, picture.For(disabled ? VisualState::Disabled : VisualState::Normal));
  // The hover picture stays once the pointer has been over the view; only a style without one takes it away.
  if (!picture.hover) {
    ShowPicture(overlay_, std::nullopt);
  } else if (IsHovered() && !disabled) {
    ShowPicture(overlay_, picture.hover);
  }
}

}  // namespace ui
