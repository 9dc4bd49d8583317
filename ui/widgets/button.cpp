#include "ui/widgets/button.h"

namespace ui {

CButton::CButton(CElement& parent) : CCaptionedWidget(parent, Alignment::Center) {
  // The colours wait for a style that turns the frame on.
  UseFieldFrame();
  GetElement().SetFillEnabled(false);
  GetElement().SetStrokeEnabled(false);
}

void CButton::ApplyAttribute(const AttributeRecord& record) {
  switch (record.id) {
    case Attribute::ActivateOnFocus:
      activateOnFocus_ = record.value.AsBool();
      break;
    case Attribute::ClickWithoutFocus:
      clickWithoutFocus_ = record.value.AsBool();
      break;
    case Attribute::ReportHover:
      reportHover_ = record.value.AsBool();
      break;
    default:
      CCaptionedWidget::ApplyAttribute(record);
  }
}

void CButton::Activate() {
  const Ref<CElement> alive = KeepAlive();
  // Whatever the hover has brought up must not outlast the click.
  ReportHover(ItemEvent::PointerLeft);
  if (GetItem() && (GetElement().IsInteractive() || clickWithoutFocus_)) Report(ItemEvent::Activated);
}

void CButton::OnClick(const PointerEvent&) {
  if (IsEnabled() && !activateOnFocus_) Activate();
}

void CButton::OnPointerEnter(const PointerEvent& event) {
  if (IsHovered() || !IsEnabled()) return;
  CWidget::OnPointerEnter(event);
  CControl::OnPointerEnter(event);  // The container has been entered too.
  ReportHover(ItemEvent::PointerEntered);
}

void CButton::OnPointerLeave(const PointerEvent& event) {
  CWidget::OnPointerLeave(event);
  CControl::OnPointerLeave(event);
  if (IsEnabled()) ReportHover(ItemEvent::PointerLeft);
}

bool CButton::OnKey(KeyAction action) {
  if (action != KeyAction::Enter) return CWidget::OnKey(action);
  if (IsEnabled()) Activate();
  return true;
}

void CButton::OnFocusIn() {
  CWidget::OnFocusIn();
  if (activateOnFocus_ && IsEnabled()) {
    Activate();
  } else if (IsLive()) {
    Report(ItemEvent::FocusGained);
  }
}

void CButton::OnFocusOut() {
  CWidget::OnFocusOut();
  SetHovered(false);
  ReportHover(ItemEvent::PointerLeft);
  if (IsLive()) Report(ItemEvent::FocusLost);
}

void CButton::ReportHover(ItemEvent code) {
  if (reportHover_ && IsLive()) Report(code);
}

}  // namespace ui
