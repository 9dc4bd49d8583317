#include "ui/widgets/text_area.h"

#include "uefi/module_state.h"
#include "ui/application.h"
#include "ui/screen_scale.h"
#include "ui/widgets/entry_rules.h"
#include "ui/widgets/fitted_text.h"
#include "ui/widgets/widget_host.h"

namespace ui {
namespace {

constexpr int kLineGap = 26;
constexpr int kInnerMargin = 9;

}  // namespace

CTextArea::CTextArea(CElement& parent) : CWidget(parent), label_(GetContent().Add<CTextLabel>()) {
  label_.SetLineSpacing(1.0f, ScaleY(kLineGap));
  UseFieldFrame();
}

const std::u16string& CTextArea::GetText() const { return label_.GetText(); }

void CTextArea::OnValueChanged() {
  const EntryRules rules(GetValueKind(), GetValueDomain());
  const std::u16string text = FormatValueAsText(GetValue(), GetValueKind(), rules.GetBase()).value_or(u"");
  Show(text, std::min(caret_, text.size()));
}

void CTextArea::Show(std::u16string_view text, size_t caret) {
  caret_ = caret;
  label_.SetText(text);
  Rearrange();
  UpdateVisualState();
}

void CTextArea::Arrange() {
  StyleLabel(label_, Alignment::Start, Alignment::Start);
  const int margin = Style().text.x + (GetPadding().x == 0 ? kInnerMargin : 0);
  CElement& label = label_.GetElement();
  label.SetX(margin);
  label.SetWidth(GetContent().GetWidth() - 2 * margin);
  const int lines = static_cast<int>(std::max<size_t>(CountLines(), 1) * label_.GetLineHeight());
  if (Style().autoHeight) GetElement().SetHeight(lines + 2 * GetPadding().y);
  label.SetHeight(GetContent().GetHeight());
}

void CTextArea::UpdateVisualState() {
  CWidget::UpdateVisualState();
  ShowStateColors(label_);
  label_.SetCaret(IsFocused() && IsEnabled() ? std::optional(caret_) : std::nullopt);
}

size_t CTextArea::CountLines() const { return label_.GetLines().size() + (GetText().ends_with(u'\n') ? 1 : 0); }

void CTextArea::MoveCaretToLine(size_t line) {
  if (line >= CountLines()) return;
  const bool afterLastBreak = line == label_.GetLines().size();
  caret_ = afterLastBreak ? GetText().size() : label_.NearestIndexAt(line, label_.XOf(caret_));
}

bool CTextArea::OnKey(KeyAction action) {
  if (!IsEnabled()) return false;
  switch (action) {
    case KeyAction::Tab:
      return false;
    case KeyAction::Left:
      if (caret_ > 0) --caret_;
      break;
    case KeyAction::Right:
      if (caret_ < GetText().size()) ++caret_;
      break;
    case KeyAction::Up:
      if (const size_t line = label_.LineOf(caret_); line > 0) MoveCaretToLine(line - 1);
      break;
    case KeyAction::Down:
      MoveCaretToLine(label_.LineOf(caret_) + 1);
      break;
    case KeyAction::Backspace:
      if (caret_ > 0) Show(std::u16string(GetText()).erase(caret_ - 1, 1), caret_ - 1);
      break;
    default:
      return Type();
  }
  UpdateVisualState();
  return true;
}

bool CTextArea::Type() {
  const efi::InputKey key = GetApplication().GetLastKey().key;
  if (key.scanCode != efi::ScanCode::None) return true;
  if (key.unicodeChar == 0) return false;
  const std::u16string before = GetText();
  if (before.size() >= EntryRules(GetValueKind(), GetValueDomain()).GetMaximumLength()) return true;

  const char16_t character = key.unicodeChar == efi::kCharCarriageReturn ? efi::kCharLineFeed : key.unicodeChar;
  Show(std::u16string(before).insert(caret_, 1, character), caret_ + 1);
  if (CountLines() > kMostLines) {
    Show(before, caret_ - 1);
    if (IWidgetHost* host = Seam<IWidgetHost>::Get()) host->ReportLineLimit();
  }
  return true;
}

void CTextArea::OnClick(const PointerEvent& event) {
  if (!IsEnabled()) return;
  caret_ = label_.CaretIndexAt(Point{event.x, event.y} - GetPadding() - label_.GetElement().GetPosition());
  UpdateVisualState();
  if (IInputPanel* panel = Seam<IInputPanel>::Get()) panel->ShowOverlayForEditing(InputPanelMode::Text);
}

void CTextArea::OnPointerUpOutside(const PointerEvent&) {
  IInputPanel* panel = Seam<IInputPanel>::Get();
  if (IsEnabled() && panel && !panel->IsUnderPointer()) panel->HideOverlayAfterEditing();
}

void CTextArea::OnFocusOut() {
  CWidget::OnFocusOut();
  if (IInputPanel* panel = Seam<IInputPanel>::Get()) panel->HideOverlayAfterEditing();
  const std::u16string text = GetText();
  const auto* before = std::get_if<std::u16string>(&GetValue());
  if (text.empty() || (before && *before == text)) return OnValueChanged();
  SetValue(text);
  Report(ItemEvent::Activated, text);
}

}  // namespace ui
