// A row of widgets that scrolls sideways when it is too long: the tabs of the setup page, a tool bar.
#pragma once

#include "ui/widgets/focus_search.h"
#include "ui/widgets/linear_layout.h"
#include "ui/widgets/scroll_helper.h"
#include "ui/widgets/widget.h"

namespace ui {

class CHorizontalListContainer final : public CWidget {
 public:
  static constexpr ClassNameTag kClassTag{u"CHorizontalListContainer"};

  explicit CHorizontalListContainer(CElement& parent);

  CElement& GetInnerContainer() override { return items_; }
  bool OnKey(KeyAction action) override;
  void OnEvent(UiEvent event) override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnAttributesApplied() override;
  void Arrange() override;

  bool FocusNeighbor(Direction direction);
  bool ShowAndFocus(CElement* element);

  CScrollHelper& scroller_;
  CElement& items_;
  LinearLayout& layout_;
  bool activateTabs_ = false;
  bool noWrap_ = false;
};

}  // namespace ui
