#include "ui/styled_control.h"

#include "ui/canvas.h"

namespace ui {
namespace {

constexpr int kBorderWidth = 1;

}  // namespace

CStyledControl::CStyledControl(CElement& parent, Point padding, const FrameStyle& frame)
    : CControl(parent), content_(GetElement().AddChild()), padding_(padding), frame_(frame) {
  content_.SetClipChildren(true);
  content_.SetPosition(padding);
}

void CStyledControl::SetPadding(Point padding) {
  if (padding_ == padding) return;
  padding_ = padding;
  content_.SetPosition(padding);
  if (GetElement().GetWidth() != 0) OnWidthChanged();
  if (GetElement().GetHeight() != 0) OnHeightChanged();
}

void CStyledControl::SetFrame(const FrameStyle& frame) {
  if (frame_ == frame) return;
  frame_ = frame;
  GetElement().Redraw();
}

CStyledControl::Trackers& CStyledControl::GetTrackers() {
  if (!trackers_) {
    trackers_ = std::make_unique<Trackers>();
    trackers_->drag.SetTarget(&GetElement());
    trackers_->resize.SetTarget(&GetElement());
    trackers_->kinetic.SetTarget(&GetElement());
  }
  return *trackers_;
}

void CStyledControl::DrawFrame(Canvas& canvas) const {
  const CElement& element = GetElement();
  const Rect shape = Rect::Of(element.GetSize()).Grown(-frame_.inset);
  const int radius = frame_.cornerRadius;
  // Glow, border, then fill. The border is a line along the outside of the shape, which the fill leaves to be seen.
  if (element.GetGlowEnabled()) canvas.DrawGlow(shape, radius, frame_.inset - kGlowClearance, frame_.glowColor);
  if (element.GetStrokeEnabled()) {
    canvas.StrokeRoundRect(shape.Grown(kBorderWidth), radius > 0 ? radius + kBorderWidth : 0, frame_.borderColor);
  }
  if (element.GetFillEnabled()) canvas.FillRoundRect(shape, radius, frame_.fillColor);
}

void CStyledControl::OnPointerDown(const PointerEvent& event) {
  switch (pressAction_) {
    case PressAction::None:
      return CControl::OnPointerDown(event);
    case PressAction::Drag:
      GetElement().BringToFront();
      return GetDragTracker().Begin();
    case PressAction::Resize:
      return GetResizeTracker().Begin();
    case PressAction::KineticScroll:
      return GetKineticScroller().Begin();
  }
}

void CStyledControl::OnPointerUp(const PointerEvent& event) {
  switch (pressAction_) {
    case PressAction::None:
      return CControl::OnPointerUp(event);
    case PressAction::Drag:
      // The container wants to know when something has been dropped in it.
      GetDragTracker().End();
      return CControl::OnPointerUp(event);
    case PressAction::Resize:
      return GetResizeTracker().End();
    case PressAction::KineticScroll:
      return GetKineticScroller().End();
  }
}

void CStyledControl::OnWidthChanged() { content_.SetWidth(GetElement().GetWidth() - 2 * padding_.x); }

void CStyledControl::OnHeightChanged() { content_.SetHeight(GetElement().GetHeight() - 2 * padding_.y); }

}  // namespace ui
