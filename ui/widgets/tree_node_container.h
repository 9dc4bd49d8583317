// A row of a tree in a vertical list: a header with an expander, a caption and an action icon, and below it the rows
// that it shows while expanded. Enter and a click on the icon activate it.
#pragma once

#include "resources/pictures/pictures.h"
#include "ui/widgets/focus_search.h"
#include "ui/widgets/linear_layout.h"
#include "ui/widgets/widget.h"

namespace ui {

class CVerticalListContainer;

class CTreeNodeContainer final : public CWidget {
 public:
  static constexpr ClassNameTag kClassTag{u"CTreeNodeContainer"};

  explicit CTreeNodeContainer(CElement& parent);

  bool IsExpanded() const { return rows_.IsVisible(); }
  void Expand() { SetExpanded(true); }
  void Collapse() { SetExpanded(false); }

  // The neighbours as they stand on the screen; null at the ends.
  CTreeNodeContainer* FindNextNode() const;
  CTreeNodeContainer* FindPreviousNode() const;

  // A node that is not enabled is not shown at all. Every call collapses the node.
  void SetEnableState(EnableState state) override;
  CElement& GetInnerContainer() override { return rows_; }
  void Activate() override;
  void UpdateVisualState() override;
  void OnClick(const PointerEvent& event) override;
  void OnAuxiliaryPointer(const PointerEvent&) override {}
  void OnPointerEnter(const PointerEvent& event) override;
  bool OnKey(KeyAction action) override;
  void OnFocusIn() override;
  void OnEvent(UiEvent event) override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnAttributesApplied() override;
  void OnValueChanged() override;
  void Arrange() override;

  CVerticalListContainer* FindListAncestor() const;
  CTreeNodeContainer* FindTreeNodeAncestor() const;
  void SetExpanded(bool expanded);
  void FitHeight();
  Point InHeader(const PointerEvent& event) const;
  bool IsOnActionZone(const PointerEvent& event) const;
  bool IsOnActionIcon(const PointerEvent& event) const;
  void ShowIcon(CElement& icon, const OptionalPicture& picture, bool atEnd);
  void ScrollNodeIntoView();
  void TurnPage(Direction direction);

  CElement& header_;
  CElement& expander_;
  CElement& actionIcon_;
  CTextLabel& label_;
  CElement& rows_;
  LinearLayout& layout_;
  std::u16string text_;
  bool expandable_ = false;
  bool pointerOnAction_ = false;
  // The style gives the pictures; without them the node draws no expander and no action icon.
  OptionalPicture expandedPicture_;
  OptionalPicture collapsedPicture_;
  OptionalPicture actionPicture_;
  OptionalPicture hoverActionPicture_;
};

}  // namespace ui
