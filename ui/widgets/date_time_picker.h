// A date or a time as a line of text. Enter or a double click opens an editor in its place, with three fields to step
// up and down; a click opens nothing. The picker reports the new value on "Set", and none on "Cancel".
#pragma once

#include <array>

#include "ui/widgets/button.h"

namespace ui {

class CPicker : public CWidget {
 public:
  static constexpr size_t kFieldCount = 3;
  // The keys walk the fields, then "Set" and "Cancel".
  static constexpr size_t kSetStop = kFieldCount;
  static constexpr size_t kCancelStop = kFieldCount + 1;
  static constexpr size_t kStopCount = kFieldCount + 2;
  struct FieldRule;

  bool IsEditing() const { return editor_ != nullptr; }

  void SetEnableState(EnableState state) override;
  // Opens the editor.
  void Activate() override;
  void UpdateVisualState() override;
  void OnPointerUpOutside(const PointerEvent& event) override;
  // A click neither opens nor closes the editor: the editor's own buttons take the pointer. A double click opens it.
  void OnClick(const PointerEvent&) override {}
  void OnAuxiliaryPointer(const PointerEvent& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocusOut() override;

 protected:
  CPicker(CElement& parent, std::span<const FieldRule, kFieldCount> rules);

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnValueChanged() override;
  void Arrange() override;

  void BuildEditor();
  void BuildField(size_t index, const Rect& column);
  CButton& AddButton(const Rect& area, AttributeSpan style, std::function<void()> action);
  void ShowFields();
  void Select(size_t stop);
  bool OnEditorKey(KeyAction action);
  void Cancel();
  void StepField(size_t index, int step);
  void Commit();
  // Reports `result` as activation, if there is one.
  void Close(std::optional<WidgetValue> result = std::nullopt);

  std::span<const FieldRule, kFieldCount> rules_;
  CTextLabel& label_;
  Size fieldSize_;
  AttributeList pictures_;

  // The editor exists only while it is open. The picker keeps the focus meanwhile, and lends its look to one field.
  CElement* editor_ = nullptr;
  // The fields first, then "Set" and "Cancel".
  std::array<CButton*, kStopCount> stops_ = {};
  size_t selected_ = 0;
  efi::Time working_ = {};
  int closedHeight_ = 0;
};

class CDatePicker final : public CPicker {
 public:
  explicit CDatePicker(CElement& parent);
};

class CTimePicker final : public CPicker {
 public:
  explicit CTimePicker(CElement& parent);
};

}  // namespace ui
