// A row of the favourites list: a text, and a mark at its right end that removes it. Reports a `RowAction`.
#pragma once

#include "resources/pictures/pictures.h"
#include "ui/widgets/captioned_widget.h"

namespace ui {

class CLabeledValueControl final : public CCaptionedWidget {
 public:
  explicit CLabeledValueControl(CElement& parent);

  void Activate() override { ReportAction(RowAction::Open); }
  void UpdateVisualState() override;
  void OnClick(const PointerEvent& event) override;
  void OnAuxiliaryPointer(const PointerEvent& event) override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  bool OnKey(KeyAction action) override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void Arrange() override;
  bool IsAtRightEnd(const PointerEvent& event) const;
  bool IsOnIndicator(const PointerEvent& event) const;
  void ReportAction(RowAction action);

  CElement& indicator_;
  // The style gives the pictures; without both the row shows no indicator.
  OptionalPicture indicatorPicture_;
  OptionalPicture hoverIndicatorPicture_;
  bool pointerOnIndicator_ = false;
};

}  // namespace ui
