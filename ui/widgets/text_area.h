// Up to nine lines of text to edit, with a caret that the arrow keys and the pointer move. The text is reported when
// the focus leaves.
#pragma once

#include "ui/widgets/widget.h"

namespace ui {

class CTextArea final : public CWidget {
 public:
  static constexpr size_t kMostLines = 9;

  explicit CTextArea(CElement& parent);

  const std::u16string& GetText() const;
  size_t GetCaret() const { return caret_; }

  void UpdateVisualState() override;
  void OnPointerUpOutside(const PointerEvent&) override;
  void OnClick(const PointerEvent& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocusOut() override;

 private:
  void OnValueChanged() override;
  void Arrange() override;

  void Show(std::u16string_view text, size_t caret);
  void MoveCaretToLine(size_t line);
  size_t CountLines() const;
  bool Type();

  CTextLabel& label_;
  size_t caret_ = 0;
};

}  // namespace ui
