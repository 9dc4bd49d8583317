// The options of a setting as a scrolling list of rows, one of which can be chosen. Reports the index of that row.
#pragma once

#include <vector>

#include "ui/widgets/list_item.h"
#include "ui/widgets/scroll_helper.h"

namespace ui {

class CListBox final : public CWidget {
 public:
  static constexpr size_t kMostVisibleRows = 10;

  explicit CListBox(CElement& parent);

  // Whether the attribute is about the look of a list and its rows, and so is for the popup of a drop-down list.
  static bool IsListAttribute(Attribute id);

  const std::vector<CListItem*>& GetRows() const { return rows_; }
  size_t GetSelectedIndex() const { return selected_; }
  // The row that the keys are at.
  size_t GetFocusedIndex() const { return cursor_; }
  CScrollHelper& GetScrollHelper() const { return scroller_; }
  // Takes the keys to the selected row and shows it as focused, whether the list has the focus or not.
  void FocusSelectedRow();

  CElement& GetInnerContainer() override { return scroller_.GetScrollContent(); }
  void UpdateVisualState() override;
  void OnPointerUpOutside(const PointerEvent& event) override;
  void OnClick(const PointerEvent&) override {}
  bool OnKey(KeyAction action) override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnAttributesApplied() override;
  void OnValueChanged() override;
  void OnValueDomainChanged() override;
  void Arrange() override;

  Color* FindListColor(Attribute id);
  void BuildRows();
  AttributeList MakeRowStyle() const;
  size_t FindRowAfterPageUp() const;
  size_t FindRowAfterPageDown() const;
  void SetCursor(size_t index);
  void MoveCursor(size_t index);
  void Choose(size_t index);
  void Cancel();

  CScrollHelper& scroller_;
  OptionList options_;  // that the rows were made from
  std::vector<CListItem*> rows_;
  size_t selected_ = 0;
  size_t cursor_ = 0;
  PerState<Color> rowTextColor_;
  PerState<Color> rowBackground_;
  int rowPadding_;
  bool fitRows_ = true;
  bool cancelOnOutsideClick_ = false;
};

// The option that "+" or "-" leads to. The last is followed by the first.
constexpr size_t StepOption(size_t index, size_t count, KeyAction key) {
  if (key == KeyAction::Plus) return index + 1 < count ? index + 1 : 0;
  return index > 0 && index < count ? index - 1 : count - 1;
}

}  // namespace ui
