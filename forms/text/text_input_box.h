// One field of the input dialog: a prompt, and between brackets the text that is being typed.
#pragma once

#include <optional>
#include <string>

#include "engine/security/secret_text.h"
#include "engine/text/text_drawing.h"
#include "forms/text/text_keys.h"

namespace forms {

class TextInputBox {
 public:
  TextInputBox(std::u16string prompt, const efi::InputFieldItem& item)
      : prompt_(std::move(prompt)), text_(item.maxLength, item.text), masked_(item.masked) {}

  const std::u16string& prompt() const { return prompt_; }
  const engine::SecretText& text() const { return text_; }

  void SetPosition(engine::TextPoint openingBracket) { position_ = openingBracket; }
  void HandleKey(const TextKey& key);
  // A click or a double click beside the field is its Esc: the text is again what it was before the edit that Enter
  // has not yet ended.
  void HandlePointer(const TextPointerAction& action);
  void DrawInputField(engine::CellAttribute colors, bool focused) const;

  // Behind the text; nothing when the field is full.
  std::optional<engine::TextPoint> Cursor() const;

 private:
  int Width() const { return static_cast<int>(text_.capacity()); }
  bool Takes(char16_t character) const;
  bool Covers(engine::TextPoint cell) const;
  void BeginEdit();

  std::u16string prompt_;
  engine::SecretText text_;
  std::optional<engine::SecretText> beforeEdit_;
  bool masked_;
  engine::TextPoint position_;
};

constexpr bool IsPrintableAscii(char16_t character) { return character >= u' ' && character <= u'~'; }

// One star for each character.
inline std::u16string MaskOf(const engine::SecretText& text) { return std::u16string(text.view().size(), u'*'); }

// Shows the console's cursor there, or hides it.
void PlaceCursor(std::optional<engine::TextPoint> at);

}  // namespace forms
