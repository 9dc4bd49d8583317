#include "ui/widgets/grid_container.h"

#include "ui/canvas.h"
#include "ui/focus_manager.h"
#include "ui/screen_scale.h"
#include "ui/widgets/focus_search.h"

namespace ui {

CGridContainer::CGridContainer(CElement& parent)
    : CWidget(parent),
      cells_(GetContent().AddChild()),
      layout_(cells_.SetLayout<CFlowLayout>([this](int contentHeight) { OnLaidOut(contentHeight); })) {
  GetContent().SetClipChildren(false);
}

void CGridContainer::ApplyAttribute(const AttributeRecord& record) {
  if (record.id == Attribute::GridMode) mode_ = record.value.As<GridMode>();
  CWidget::ApplyAttribute(record);
}

void CGridContainer::OnAttributesApplied() {
  const ContainerMetrics& metrics = Style().metrics;
  layout_.Configure({.margin = {ScaleX(metrics.margin.x), ScaleY(metrics.margin.y)},
                     .spacing = {ScaleX(metrics.spacing.x), ScaleY(metrics.spacing.y)},
                     .packRight = mode_ == GridMode::PackRight});
  cells_.Relayout();
}

void CGridContainer::Arrange() { cells_.SetSize(GetContent().GetSize()); }

void CGridContainer::OnLaidOut(int contentHeight) {
  if (!Style().autoHeight) return;
  GetElement().SetHeight(contentHeight == 0 ? 0 : contentHeight + 2 * GetPadding().y);
  cells_.SetHeight(contentHeight);
}

void CGridContainer::UpdateVisualState() {
  CWidget::UpdateVisualState();
  const bool lit = IsFocused() || IsHovered();
  const PerState<Color>& background = Style().background;
  const OptionalPicture picture = lit ? Style().picture.focused : std::nullopt;
  ShowPicture(GetElement(), picture);

  Color highlight = kTransparent;
  if (lit && !picture) highlight = !IsFocused() && background.hover ? background.hover : background.focused;
  if (std::exchange(highlight_, highlight) != highlight) GetElement().Redraw();
}

void CGridContainer::Draw(Canvas& canvas) {
  DrawFrame(canvas);
  // The strip leaves a gap between neighbouring rows.
  Rect strip = Rect::Of(GetElement().GetSize());
  strip.top += GetFrame().inset;
  strip.bottom -= GetFrame().inset;
  if (highlight_ != kTransparent && !strip.IsEmpty()) canvas.FillRoundRect(strip, GetFrame().cornerRadius, highlight_);
}

bool CGridContainer::CyclesOn(UiEvent event) const {
  if (event == UiEvent::Tab) return mode_ == GridMode::Cycle;
  return (event == UiEvent::Left || event == UiEvent::Right) && mode_ != GridMode::Row;
}

void CGridContainer::OnEvent(UiEvent event) {
  switch (event) {
    case UiEvent::FocusIn:
      SetFocused(true);
      PassFocusUp();
      return Report(ItemEvent::GroupFocusGained);
    case UiEvent::FocusOut:
      SetFocused(false);
      GetElement().SendEventUp(event);
      return Report(ItemEvent::GroupFocusLost);
    case UiEvent::PointerEnter:
      return SetHovered(true);
    case UiEvent::PointerLeave:
      return SetHovered(false);
    default:
      break;
  }
  if (!CyclesOn(event)) return GetElement().SendEventUp(event);
  if (const CElement* cell = FindChildHolding(cells_, GetElement().GetLink())) {
    GetFocusManager().SetFocus(FindFocusableAround(*cell, DirectionOf(*KeyOfEvent(event))));
  }
}

}  // namespace ui
