// A scrolling column of rows, such as the settings of a form. It moves the focus from row to row and keeps it in view.
#pragma once

#include "ui/widgets/focus_search.h"
#include "ui/widgets/linear_layout.h"
#include "ui/widgets/scroll_helper.h"
#include "ui/widgets/widget.h"

namespace ui {

class CVerticalListContainer final : public CWidget {
 public:
  static constexpr ClassNameTag kClassTag{u"CVerticalListContainer"};

  explicit CVerticalListContainer(CElement& parent);

  CScrollHelper& GetScrollHelper() const { return scroller_; }

  CElement& GetInnerContainer() override { return rows_; }
  bool OnKey(KeyAction action) override;
  void OnEvent(UiEvent event) override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnAttributesApplied() override;
  void Arrange() override;

  int GetScrollMargin() const;
  const CElement* FindPartToShow(CElement* element) const;
  void FocusNeighbor(Direction direction);
  CElement* ScrollToEnd(Direction end);
  void TurnPage(Direction direction);

  CScrollHelper& scroller_;
  CElement& rows_;
  LinearLayout& layout_;
};

}  // namespace ui
