#include "ui/widgets/labeled_value_control.h"

#include "ui/application.h"

namespace ui {
namespace {

constexpr Size kIndicatorSize = {10, 10};
constexpr int kIndicatorMargin = 5;
// The pointer lights the indicator a little below its middle too, where a finger's pointer tends to rest.
constexpr int kIndicatorZoneAbove = 5;
constexpr int kIndicatorZoneBelow = 10;
constexpr uint8_t kMarkedTextAlpha = 100;

}  // namespace

CLabeledValueControl::CLabeledValueControl(CElement& parent)
    : CCaptionedWidget(parent, Alignment::Start), indicator_(GetContent().AddChild()) {
  Style().background = {.focused = kFocusWashColor, .hover = kHoverWashColor};
  indicator_.SetSize(kIndicatorSize);
}

void CLabeledValueControl::ApplyAttribute(const AttributeRecord& record) {
  switch (record.id) {
    case Attribute::IndicatorPicture:
      indicatorPicture_ = record.value.AsPicture();
      break;
    case Attribute::HoverIndicatorPicture:
      hoverIndicatorPicture_ = record.value.AsPicture();
      break;
    // A row that takes the width of its text has no end to keep free.
    case Attribute::Width:
      ReserveAtRight(kRightActionZoneWidth);
      [[fallthrough]];
    default:
      CCaptionedWidget::ApplyAttribute(record);
  }
}

void CLabeledValueControl::Arrange() {
  CCaptionedWidget::Arrange();
  const Size content = GetContent().GetSize();
  indicator_.SetPosition(
      {content.width - kIndicatorSize.width - kIndicatorMargin, content.height / 2 - kIndicatorSize.height / 2});
}

void CLabeledValueControl::UpdateVisualState() {
  CCaptionedWidget::UpdateVisualState();
  GetTextPart().SetAlpha(LooksMarked() ? kMarkedTextAlpha : kOpaque);
  // The indicator needs both of its pictures.
  const bool present = indicatorPicture_ && hoverIndicatorPicture_;
  const OptionalPicture& picture = pointerOnIndicator_ ? hoverIndicatorPicture_ : indicatorPicture_;
  ShowPicture(indicator_, present && IsHovered() && IsEnabled() ? picture : std::nullopt);
}

void CLabeledValueControl::OnClick(const PointerEvent& event) {
  if (IsAtRightEnd(event)) ReportAction(RowAction::Remove);
}

void CLabeledValueControl::OnAuxiliaryPointer(const PointerEvent& event) {
  if (!IsAtRightEnd(event)) ReportAction(RowAction::Open);
}

void CLabeledValueControl::OnPointerEnter(const PointerEvent& event) {
  pointerOnIndicator_ = IsOnIndicator(event);
  CWidget::OnPointerEnter(event);
  UpdateVisualState();
  CControl::OnPointerEnter(event);  // The container has been entered too.
}

void CLabeledValueControl::OnPointerLeave(const PointerEvent& event) {
  CWidget::OnPointerLeave(event);
  CControl::OnPointerLeave(event);
}

bool CLabeledValueControl::OnKey(KeyAction action) {
  if (action == KeyAction::Enter) return true;
  switch (GetApplication().GetLastKey().key.scanCode) {
    case efi::ScanCode::F4:
      ReportAction(RowAction::Open);
      return true;
    case efi::ScanCode::Delete:
      ReportAction(RowAction::Remove);
      return true;
    default:
      return CWidget::OnKey(action);
  }
}

// Both zones include their right and bottom edges, in the content's coordinates.
bool CLabeledValueControl::IsAtRightEnd(const PointerEvent& event) const {
  const Point at = Point{event.x, event.y} - GetPadding();
  const Size content = GetContent().GetSize();
  return content.width - kRightActionZoneWidth < at.x && at.x <= content.width && 0 < at.y && at.y <= content.height;
}

bool CLabeledValueControl::IsOnIndicator(const PointerEvent& event) const {
  const Point at = Point{event.x, event.y} - GetPadding();
  const Size content = GetContent().GetSize();
  const int end = content.width - kIndicatorMargin;
  const int middle = content.height / 2;
  return end - kIndicatorSize.width < at.x && at.x <= end && middle - kIndicatorZoneAbove < at.y &&
         at.y <= middle + kIndicatorZoneBelow;
}

void CLabeledValueControl::ReportAction(RowAction action) {
  if (IsEnabled() && IsLive()) Report(ItemEvent::Activated, static_cast<uint64_t>(action));
}

}  // namespace ui
