// A widget that shows its value as text: a prompt, a title, a help text. It can take the size of the text.
#pragma once

#include "ui/widgets/widget.h"

namespace ui {

class CStaticText : public CWidget {
 public:
  explicit CStaticText(CElement& parent);

  const std::u16string& GetText() const;
  // For a text that is not a setting's value.
  void SetText(std::u16string_view text);

  void UpdateVisualState() override;
  void OnClick(const PointerEvent& event) override;
  void OnAuxiliaryPointer(const PointerEvent& event) override;

 protected:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnValueChanged() override;
  void Arrange() override;

 private:
  CTextLabel& label_;
  int minimumHeight_ = 0;
};

}  // namespace ui
