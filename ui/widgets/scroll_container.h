// A scrolling column or row whose items the user puts in order by dragging. Its value is an `ItemOrder` with an id for
// each item, and it reports the ids in their new order whenever an item is let go.
#pragma once

#include "ui/widgets/focus_search.h"
#include "ui/widgets/reorder_area.h"
#include "ui/widgets/scroll_helper.h"
#include "ui/widgets/widget.h"

namespace ui {

class CScrollContainer final : public CWidget {
 public:
  explicit CScrollContainer(CElement& parent);

  void ResetScroll() { scroller_.ScrollTo({}); }
  CScrollHelper& GetScrollHelper() const { return scroller_; }

  CElement& GetInnerContainer() override { return items_.GetElement(); }
  bool OnKey(KeyAction action) override;
  void OnEvent(UiEvent event) override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnAttributesApplied() override;
  void OnValueChanged() override;
  void Arrange() override;

  ListDirection GetDirection() const { return Style().metrics.direction.value_or(ListDirection::Column); }
  bool IsColumn() const { return GetDirection() == ListDirection::Column; }
  int ScaleAlong(int designPixels) const;
  void NumberItem(CElement& item, size_t index) const;
  void FitScrollContent(Size extent);
  void FocusNeighbor(Direction direction);
  void ReportOrder();

  CScrollHelper& scroller_;
  CReorderArea& items_;
};

}  // namespace ui
