#include "ui/widgets/edit_box.h"

#include "engine/base/wide_string.h"
#include "uefi/module_state.h"
#include "ui/application.h"
#include "ui/widgets/fitted_text.h"

namespace ui {
namespace {

constexpr char16_t kMaskCharacter = u'*';
constexpr char16_t kBackspaceCharacter = u'\b';
constexpr int kInnerMargin = 6;
constexpr int kCaretRoom = 2;

void HideInputPanel() {
  if (IInputPanel* panel = Seam<IInputPanel>::Get()) panel->HideOverlayAfterEditing();
}

}  // namespace

CEditBox::CEditBox(CElement& parent)
    : CWidget(parent), window_(GetContent().AddChild()), label_(window_.Add<CTextLabel>()) {
  window_.SetClipChildren(true);
  label_.SetWrap(Wrap::Characters);
  UseFieldFrame();
}

CEditBox::~CEditBox() {
  engine::WipeAndFreeWideString(text_);
  engine::WipeAndFreeWideString(committed_);
}

const std::u16string& CEditBox::GetShownText() const { return label_.GetText(); }

void CEditBox::ApplyAttribute(const AttributeRecord& record) {
  switch (record.id) {
    case Attribute::CommitOnLeave:
      commitOnLeave_ = record.value.AsBool();
      break;
    case Attribute::PaddingY:
      break;  // The one line of text is centred in the whole height.
    default:
      CWidget::ApplyAttribute(record);
  }
}

void CEditBox::OnValueChanged() {
  engine::WipeAndFreeWideString(committed_);
  committed_ = FormatValueAsText(GetValue(), GetValueKind(), GetRules().GetBase()).value_or(u"");
  ReplaceText(committed_);
}

void CEditBox::ReplaceText(std::u16string_view text) {
  engine::WipeAndFreeWideString(text_);
  // A password that made its buffer grow would leave a copy behind.
  if (IsPassword()) text_.reserve(GetRules().GetMaximumLength());
  text_ = text;
  modified_ = false;
  ShowText();
}

void CEditBox::ShowNumber(uint64_t number) {
  committed_ = FormatValueAsText(number, GetValueKind(), GetRules().GetBase()).value_or(u"");
  ReplaceText(committed_);
}

void CEditBox::ShowText() {
  label_.SetText(IsPassword() ? std::u16string(text_.size(), kMaskCharacter) : text_);
  UpdateVisualState();
}

void CEditBox::Arrange() {
  CElement& element = GetElement();
  StyleLabel(label_, Alignment::Start, Alignment::Center);
  const int margin = GetPadding().x == 0 ? GetFrame().inset + kInnerMargin : 0;
  const int textWidth = label_.GetTextWidth() + kCaretRoom;
  if (Style().autoWidth) element.SetWidth(textWidth + Style().text.x + 2 * (margin + GetPadding().x));
  if (Style().autoHeight) element.SetHeight(static_cast<int>(label_.GetLineHeight()) + 2 * kInnerMargin);

  const Size window = {GetContent().GetWidth() - Style().text.x - 2 * margin, GetContent().GetHeight()};
  window_.SetX(margin + Style().text.x);
  window_.SetSize(window);
  // Of a text that is too long, the user who types needs to see the end.
  const int overflow = std::max(textWidth - window.width, 0);
  label_.GetElement().SetX(IsFocused() ? -overflow : 0);
  label_.GetElement().SetSize({window.width + overflow, window.height});
}

void CEditBox::UpdateVisualState() {
  CWidget::UpdateVisualState();
  ShowStateColors(label_);
  label_.SetCaret(IsFocused() && IsEditable() ? std::optional(text_.size()) : std::nullopt);
  Rearrange();
}

void CEditBox::OnClick(const PointerEvent&) {
  IInputPanel* panel = Seam<IInputPanel>::Get();
  if (!panel || !IsEnabled()) return;
  const EntryRules rules = GetRules();
  const bool hexadecimal = rules.GetBase() == NumberBase::Hexadecimal;
  const InputPanelMode numeric = hexadecimal ? InputPanelMode::Hexadecimal : InputPanelMode::Decimal;
  panel->ShowOverlayForEditing(rules.IsNumeric() ? numeric : InputPanelMode::Text);
}

void CEditBox::OnPointerUpOutside(const PointerEvent&) {
  IInputPanel* panel = Seam<IInputPanel>::Get();
  // A key of the panel is part of the entry, not the end of it.
  if (!IsEnabled() || (panel && panel->IsUnderPointer())) return;
  HideInputPanel();
  CommitIfLeft();
}

void CEditBox::OnFocusOut() {
  justSteppedDown_ = false;
  CWidget::OnFocusOut();
  if (text_.empty()) ReplaceText(committed_);
  CommitIfLeft();
  HideInputPanel();
}

void CEditBox::CommitIfLeft() {
  if (commitOnLeave_ && modified_) Commit();
}

bool CEditBox::OnKey(KeyAction action) {
  const bool afterMinus = std::exchange(justSteppedDown_, false);
  if (CWidget::OnKey(action)) return true;
  if (!IsEditable()) return false;

  const Ref<CElement> alive = KeepAlive();
  switch (action) {
    case KeyAction::Enter:
      HideInputPanel();
      Commit();
      return true;
    case KeyAction::Backspace:
      return EraseLast();
    case KeyAction::Plus:
    case KeyAction::Minus:
      return OnStepKey(action);
    default:
      return Type(action, afterMinus);
  }
}

bool CEditBox::OnStepKey(KeyAction action) {
  const bool up = action == KeyAction::Plus;
  const EntryRules rules = GetRules();
  // In a text they are characters: an IQN or a GUID has dashes.
  if (!rules.IsNumeric()) return Type(action, false);

  Report(ItemEvent::Editing);
  if (!up && text_.empty() && rules.AllowsNegative()) {
    ReplaceText(u"-");
    modified_ = true;
    return true;
  }
  const std::optional<WidgetValue> current = ParseTextToValue(committed_, GetValueKind(), rules.GetBase());
  if (!current || committed_.empty()) return false;
  ShowNumber(rules.Step(*std::get_if<uint64_t>(&*current), up));
  if (commitOnLeave_) Commit();
  justSteppedDown_ = !up;
  return false;
}

// "-" is both the key that steps down and the sign. A digit straight after it shows that the sign was meant.
bool CEditBox::Type(KeyAction action, bool afterMinus) {
  const efi::InputKey key = GetApplication().GetLastKey().key;
  if (key.scanCode != efi::ScanCode::None || key.unicodeChar == 0) return false;
  const EntryRules rules = GetRules();
  const bool startsNegative = afterMinus && rules.AllowsNegative();
  const bool startsAfresh = startsNegative || (commitOnLeave_ && !modified_);
  if (!startsAfresh && text_.size() >= rules.GetMaximumLength()) return false;
  std::optional<char16_t> character = rules.Admit(key.unicodeChar);
  // A number swallows the letters that it does not take, so that they cannot act as hot keys.
  if (!character) return rules.IsNumeric() && key.unicodeChar > u' ';

  Report(ItemEvent::Editing);
  if (IsPassword()) {
    WidgetEvent event{.code = ItemEvent::PasswordKey, .key = action, .character = *character};
    Report(event);
    if (event.character == 0 || event.character == kRefusedCharacter) return false;
    character = event.character;
  }
  if (startsAfresh) ReplaceText(startsNegative ? u"-" : u"");
  text_.push_back(*character);
  modified_ = true;
  ShowText();
  return true;
}

bool CEditBox::EraseLast() {
  if (text_.empty()) return false;
  if (!modified_) Report(ItemEvent::Editing);
  // The callback may have set another value.
  if (!text_.empty()) text_.pop_back();
  modified_ = true;
  ShowText();
  if (IsPassword()) {
    WidgetEvent event{.code = ItemEvent::PasswordKey, .key = KeyAction::Backspace, .character = kBackspaceCharacter};
    Report(event);
  }
  return true;
}

// The box is settled before anything is reported: the owner answers with a value of its own, or moves the focus.
void CEditBox::Commit() {
  modified_ = false;
  const EntryRules rules = GetRules();
  if (rules.IsNumeric()) return CommitNumber();
  if (IsPassword()) return CommitPassword();
  if (!rules.AcceptsLength(text_.size())) return ReplaceText(committed_);
  committed_ = text_;
  Report(ItemEvent::Activated, text_);
}

void CEditBox::CommitNumber() {
  const std::optional<uint64_t> number = GetRules().ReadNumber(text_);
  if (!number) {
    ReplaceText(committed_);
    if (IWidgetHost* host = Seam<IWidgetHost>::Get()) host->ReportInvalidRange(GetItem());
    return;
  }
  ShowNumber(*number);
  if (GetElement().IsInteractive()) Report(ItemEvent::Activated, *number);
}

void CEditBox::CommitPassword() {
  WidgetEvent event{.code = ItemEvent::PasswordEntered, .value = text_};
  // On to the next field.
  Ref<CElement> ancestor = GetElement().GetParent();
  while (ancestor && !ancestor->OnKey(KeyAction::Down)) ancestor = ancestor->GetParent();
  Report(event);
  if (auto* password = std::get_if<std::u16string>(&event.value)) engine::WipeAndFreeWideString(*password);
}

}  // namespace ui
