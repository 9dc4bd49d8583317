#include "forms/text/input_dialog.h"

#include <algorithm>
#include <span>

#include "engine/post/post_screen.h"
#include "engine/strings/hii_strings.h"
#include "engine/text/text_metrics.h"
#include "forms/text/text_input_box.h"
#include "forms/text/text_popup_frame.h"
#include "uefi/log.h"
#include "uefi/scope.h"
#include "uefi/services.h"
#include "uefi/text.h"

namespace forms {
namespace {

constexpr int kFieldMargins = 12;
constexpr int kTitleMargins = 8;
constexpr int kPromptIndent = 6;

class InputDialog {
 public:
  InputDialog(std::span<efi::InputFieldItem> items, efi::InputValidator validator)
      : items_(items), validator_(validator) {}

  Status Open(efi::HiiHandle strings, std::u16string title) {
    for (const efi::InputFieldItem& item : items_) {
      if (!item.text || item.maxLength == 0) return Status::InvalidParameter;
      fields_.emplace_back(engine::GetHiiString(strings, item.prompt), item);
    }
    frame_.SetTitle(std::move(title));
    TRY(Layout());
    Draw();
    Log("input dialog shown: {}", frame_.title());
    return Status::Success;
  }

  // Enter on the last field accepts, Esc gives Aborted. The texts stay in the fields until they are copied.
  Status RunInputFields() {
    TextPointer pointer;
    for (;;) {
      const std::variant<TextKey, TextPointerAction> next = WaitForKeyOrPointer(pointer);
      if (const auto* action = std::get_if<TextPointerAction>(&next)) {
        fields_[current_].HandlePointer(*action);
        Draw();
        continue;
      }
      const TextKey& key = std::get<TextKey>(next);
      if (key.action == engine::KeyAction::Escape) return Status::Aborted;
      if (key.action == engine::KeyAction::Enter && current_ == fields_.size() - 1) return Status::Success;
      MoveFocus(key.action);
      if (PassesFilter(key.key.unicodeChar)) fields_[current_].HandleKey(key);
      Draw();
    }
  }

  void CopyTextsToItems() const {
    for (size_t i = 0; i < fields_.size(); ++i) {
      const std::u16string_view text = fields_[i].text().view();
      *std::copy(text.begin(), text.end(), items_[i].text) = 0;
    }
  }

 private:
  Status Layout() {
    int prompts = 0;
    int inputs = 0;
    for (const TextInputBox& field : fields_) {
      prompts = std::max(prompts, engine::GetTextColumns(field.prompt()));
      inputs = std::max(inputs, static_cast<int>(field.text().capacity()));
    }
    int width = prompts + inputs + kFieldMargins;
    int indent = prompts + kPromptIndent;
    if (const int title = engine::GetTextColumns(frame_.title()); title + TextPopupFrame::kMargins > width) {
      width = title + kTitleMargins;
      indent = prompts + (width - inputs - prompts - 2) / 2;
    }
    const int height = static_cast<int>(fields_.size()) + 2;
    const engine::TextSize screen = engine::TextScreenSize();
    if (width > screen.columns - 2 || height > screen.rows - 2) return Status::Unsupported;

    frame_.Place(width, height);
    int row = frame_.box().top;
    for (TextInputBox& field : fields_) field.SetPosition({frame_.box().left + indent, ++row});
    return Status::Success;
  }

  void Draw() const {
    frame_.Draw();
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i].DrawInputField(frame_.colors(), i == current_);
    frame_.Flush();
    PlaceCursor(fields_[current_].Cursor());
  }

  void MoveFocus(engine::KeyAction action) {
    using engine::KeyAction;
    const size_t last = fields_.size() - 1;
    if (action == KeyAction::Up && current_ > 0) --current_;
    if (action == KeyAction::Down || action == KeyAction::Tab || action == KeyAction::Enter) {
      current_ = std::min(current_ + 1, last);
    }
    if (action == KeyAction::Home) current_ = 0;
    if (action == KeyAction::End) current_ = last;
  }

  bool PassesFilter(char16_t character) const {
    if (character < u' ') return true;
    const bool digit = character >= u'0' && character <= u'9';
    const bool letter = ToUpperAscii(character) >= u'A' && ToUpperAscii(character) <= u'Z';
    switch (items_[current_].kind) {
      case efi::InputKind::Digits:
        return digit;
      case efi::InputKind::Letters:
        return letter;
      case efi::InputKind::LettersAndDigits:
        return letter || digit;
      case efi::InputKind::Validated:
        return !validator_ || validator_(current_, character, fields_[current_].text().c_str());
      default:
        return true;
    }
  }

  std::span<efi::InputFieldItem> items_;
  efi::InputValidator validator_;
  TextPopupFrame frame_{TextPopupFrame::Style::Plain, PopupColors()};
  std::vector<TextInputBox> fields_;
  size_t current_ = 0;
};

}  // namespace

Status RunInputDialog(efi::HiiHandle strings, efi::StringId title, efi::InputFieldItem* fields, size_t count,
                      efi::InputValidator validator) {
  efi::SimpleTextOutput* console = SystemTable().conOut;
  if (!console) return Status::NotReady;
  if (!strings) return Status::Unsupported;
  if (!fields || count == 0) return Status::InvalidParameter;
  std::u16string titleText = engine::GetHiiString(strings, title);
  if (titleText.empty()) return Status::Unsupported;

  const auto pause = engine::PausePostKeyPolling();
  // The dialog may have been called from a notification.
  const ApplicationTpl priority;
  const ScopeExit restoreCursor(
      [console, visible = console->mode->cursorVisible] { console->EnableCursor(console, visible); });
  InputDialog dialog({fields, count}, validator);
  TRY(dialog.Open(strings, std::move(titleText)));
  const Status outcome = dialog.RunInputFields();
  if (Succeeded(outcome)) dialog.CopyTextsToItems();
  // The console draws its cursor by inverting pixels, so it has to go before the backdrop comes back.
  PlaceCursor(std::nullopt);
  return outcome;
}

}  // namespace forms
