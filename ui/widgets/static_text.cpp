#include "ui/widgets/static_text.h"

#include "ui/widgets/fitted_text.h"

namespace ui {

CStaticText::CStaticText(CElement& parent) : CWidget(parent), label_(GetContent().Add<CTextLabel>()) {
  UpdateVisualState();
}

const std::u16string& CStaticText::GetText() const { return label_.GetText(); }

void CStaticText::SetText(std::u16string_view text) {
  if (text == label_.GetText()) return;
  label_.SetText(text);
  Rearrange();
}

void CStaticText::ApplyAttribute(const AttributeRecord& record) {
  if (record.id == Attribute::MinimumHeight) minimumHeight_ = record.value.AsInt();
  CWidget::ApplyAttribute(record);
}

void CStaticText::OnValueChanged() {
  if (const std::optional<std::u16string> text = FormatValueAsText(GetValue(), GetValueKind())) SetText(*text);
}

void CStaticText::Arrange() {
  CElement& element = GetElement();
  const bool empty = label_.GetText().empty();
  StyleLabel(label_, Alignment::Start, Alignment::Start);

  if (Style().autoWidth) element.SetWidth(empty ? 0 : label_.GetTextWidth() + 2 * GetPadding().x);
  label_.GetElement().SetWidth(GetContent().GetWidth());
  // The padding counts only for a label higher than the minimum.
  if (Style().autoHeight) {
    const int wanted = GetWantedHeight(label_);
    element.SetHeight(empty ? 0 : wanted > minimumHeight_ ? wanted + 2 * GetPadding().y : minimumHeight_);
  }
  label_.GetElement().SetHeight(GetContent().GetHeight());
}

void CStaticText::UpdateVisualState() {
  CWidget::UpdateVisualState();
  ShowStateColors(label_);
}

void CStaticText::OnClick(const PointerEvent&) {
  if (IsEnabled()) Report(ItemEvent::TextClicked);
}

void CStaticText::OnAuxiliaryPointer(const PointerEvent& event) {
  if (IsEnabled()) Report(ItemEvent::TextDoubleClicked);
  CWidget::OnAuxiliaryPointer(event);
}

}  // namespace ui
