// A switch with two halves: on at the left, off at the right. It never switches itself; it asks its owner to, who
// answers with the new value.
#pragma once

#include "ui/widgets/widget.h"

namespace ui {

class CCheckBox final : public CWidget {
 public:
  explicit CCheckBox(CElement& parent);

  bool IsChecked() const { return checked_; }

  CElement& GetInnerContainer() override { return face_; }
  void Activate() override;
  void UpdateVisualState() override;
  void Draw(Canvas& canvas) override;
  void OnClick(const PointerEvent& event) override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  bool OnKey(KeyAction action) override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnAttributesApplied() override;
  void OnValueChanged() override;
  void Arrange() override;
  OptionalPicture* FindPicture(Attribute id);
  bool HasPictures() const { return checkedPicture_.normal || uncheckedPicture_.normal; }
  void NameHalvesOnce(std::u16string_view on, std::u16string_view off);

  CElement& face_;
  CTextLabel& onLabel_;
  CTextLabel& offLabel_;
  SwitchLabels labels_ = SwitchLabels::OnOff;
  bool checked_ = false;
  Color checkedColor_ = kSelectionColor;
  Color uncheckedColor_ = kOutlineColor;
  PerState<OptionalPicture> checkedPicture_;
  PerState<OptionalPicture> uncheckedPicture_;
};

}  // namespace ui
