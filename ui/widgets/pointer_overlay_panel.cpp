#include "ui/widgets/pointer_overlay_panel.h"

#include "ui/canvas.h"

namespace ui {
namespace {

constexpr int kBorder = 2;
constexpr int kStripsPerPicture = 5;
constexpr Size kGripSize = {48, 4};

}  // namespace

CPointerOverlayPanel::CPointerOverlayPanel(CElement& parent, std::function<void(Point)> onMoved)
    : CWidget(parent), onMoved_(std::move(onMoved)), picture_(GetContent().AddChild()) {
  GetElement().SetBackgroundColor(GetWidgetColors().overlayPanel.frame);
  picture_.SetBackgroundColor(GetWidgetColors().overlayPanel.ground);
  picture_.SetAcceptsPointer(true);
  picture_.SetShowPicture(true);
  SetPressAction(PressAction::Drag);
}

void CPointerOverlayPanel::Surround(const Rect& picture) {
  if (picture.Height() != 0) stripHeight_ = picture.Height() / kStripsPerPicture;
  picture_.SetPosition({kBorder, stripHeight_});
  picture_.SetSize(picture.GetSize());
  GetElement().SetPosition(picture.Origin() - picture_.GetPosition());
  GetElement().SetSize({picture.Width() + 2 * kBorder, picture.Height() + stripHeight_ + kBorder});
}

void CPointerOverlayPanel::Draw(Canvas& canvas) {
  const Point grip = {(GetElement().GetWidth() - kGripSize.width) / 2, (stripHeight_ - kGripSize.height) / 2};
  canvas.FillRoundRect(Rect::At(grip, kGripSize), kGripSize.height / 2, kScrollBarColor);
}

void CPointerOverlayPanel::OnPointerDown(const PointerEvent& event) {
  if (event.target == &GetElement()) CWidget::OnPointerDown(event);
}

void CPointerOverlayPanel::OnPointerUp(const PointerEvent& event) {
  CWidget::OnPointerUp(event);
  GetElement().KeepInsideClipAncestor();
  onMoved_(picture_.GetAbsolutePosition());
}

}  // namespace ui
