#include "forms/text/text_input_box.h"

#include "engine/hooks/hooks.h"
#include "engine/text/text_metrics.h"
#include "uefi/services.h"

namespace forms {
namespace {

constexpr int kPromptGap = 2;

}  // namespace

void TextInputBox::HandleKey(const TextKey& key) {
  using engine::KeyAction;
  switch (key.action) {
    case KeyAction::Left:
    case KeyAction::Right:
    case KeyAction::Up:
    case KeyAction::Down:
    case KeyAction::Tab:
    case KeyAction::Escape:
      return;
    case KeyAction::Enter:
      beforeEdit_.reset();
      return;
    case KeyAction::Backspace:
      if (text_.view().empty()) return;
      BeginEdit();
      text_.RemoveLast();
      return;
    default:
      break;
  }
  if (key.isLockKey || (key.key.unicodeChar == 0 && key.key.scanCode == efi::ScanCode::None)) return;
  if (Takes(key.key.unicodeChar)) {
    BeginEdit();
    text_.Append(key.key.unicodeChar);
  } else {
    engine::RunHook(engine::Hook::KeyRefused);
  }
}

void TextInputBox::HandlePointer(const TextPointerAction& action) {
  using engine::KeyAction;
  if (action.action != KeyAction::PointerClick && action.action != KeyAction::Enter) return;
  if (Covers(action.cell) || !beforeEdit_) return;
  text_.Clear();
  for (const char16_t character : beforeEdit_->view()) text_.Append(character);
  beforeEdit_.reset();
}

void TextInputBox::BeginEdit() {
  if (!beforeEdit_) beforeEdit_.emplace(text_.capacity(), text_.view());
}

// The brackets and what lies between them.
bool TextInputBox::Covers(engine::TextPoint cell) const {
  return cell.row == position_.row && cell.column >= position_.column && cell.column <= position_.column + Width() + 1;
}

bool TextInputBox::Takes(char16_t character) const {
  return !text_.full() && (masked_ ? IsPrintableAscii(character) : character >= u' ');
}

void TextInputBox::DrawInputField(engine::CellAttribute colors, bool focused) const {
  const auto [column, row] = position_;
  const engine::CellAttribute field = focused ? engine::kBrightText : colors;
  engine::DrawTextAt({column - engine::GetTextColumns(prompt_) - kPromptGap, row}, prompt_, colors);
  engine::DrawTextAt(position_, u"[" + std::u16string(Width(), u' ') + u"]", field);
  engine::DrawTextAt({column + 1, row}, masked_ ? MaskOf(text_) : engine::CutToColumns(text_.view(), Width()), field);
}

std::optional<engine::TextPoint> TextInputBox::Cursor() const {
  const int used = masked_ ? static_cast<int>(text_.view().size()) : engine::GetTextColumns(text_.view());
  if (used >= Width()) return std::nullopt;
  return engine::TextPoint{position_.column + 1 + used, position_.row};
}

void PlaceCursor(std::optional<engine::TextPoint> at) {
  efi::SimpleTextOutput* console = SystemTable().conOut;
  if (!console) return;
  const engine::TextSize margins = engine::ConsoleMargins();
  if (at) console->SetCursorPosition(console, margins.columns + at->column, margins.rows + at->row);
  console->EnableCursor(console, at.has_value());
}

}  // namespace forms
