// Widgets flowed into rows, such as the prompt and the value of one setting. The grid lights up as a whole while the
// focus or the pointer is on any of them.
#pragma once

#include "ui/widgets/flow_layout.h"
#include "ui/widgets/widget.h"

namespace ui {

class CGridContainer final : public CWidget {
 public:
  explicit CGridContainer(CElement& parent);

  CElement& GetInnerContainer() override { return cells_; }
  void UpdateVisualState() override;
  void Draw(Canvas& canvas) override;
  void OnEvent(UiEvent event) override;

 private:
  void ApplyAttribute(const AttributeRecord& record) override;
  void OnAttributesApplied() override;
  void Arrange() override;

  void OnLaidOut(int contentHeight);
  bool CyclesOn(UiEvent event) const;

  CElement& cells_;
  CFlowLayout& layout_;
  GridMode mode_ = GridMode::Row;
  Color highlight_ = kTransparent;
};

}  // namespace ui
