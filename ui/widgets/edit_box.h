// One line to type a number, a string or a password into. Enter checks the entry against the value domain and reports
// it.
#pragma once

#include "ui/widgets/entry_rules.h"
#include "ui/widgets/widget.h"
#include "ui/widgets/widget_host.h"

namespace ui {

class CEditBox final : public CWidget {
 public:
  explicit CEditBox(CElement& parent);
  ~CEditBox() override;

  // What has been typed, also of a password.
  std::u16string_view GetText() const { return text_; }
  // What is on the screen.
  const std::u16string& GetShownText() const;

  void UpdateVisualState() override;
  void OnPointerUpOutside(const PointerEvent& event) override;
  void OnClick(const PointerEvent& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocusOut() override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnValueChanged() override;
  void Arrange() override;

  EntryRules GetRules() const { return {GetValueKind(), GetValueDomain()}; }
  bool IsPassword() const { return GetValueKind() == ValueKind::Password; }
  bool IsEditable() const { return IsEnabled() && GetRules().GetMaximumLength() != 0; }
  void ShowText();
  void ReplaceText(std::u16string_view text);
  void ShowNumber(uint64_t number);

  bool OnStepKey(KeyAction action);
  bool Type(KeyAction action, bool afterMinus);
  bool EraseLast();
  void Commit();
  void CommitNumber();
  void CommitPassword();
  void CommitIfLeft();

  CElement& window_;
  CTextLabel& label_;
  std::u16string committed_;
  std::u16string text_;
  bool modified_ = false;
  bool commitOnLeave_ = false;
  bool justSteppedDown_ = false;
};

}  // namespace ui
