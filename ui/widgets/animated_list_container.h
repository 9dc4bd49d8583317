// A panel of widgets that stays out of sight until the pointer touches the top right corner of its area. It then slides
// in from the right, and out again when the pointer leaves it to the left.
#pragma once

#include "ui/animation/animation.h"
#include "ui/widgets/linear_layout.h"
#include "ui/widgets/widget.h"

namespace ui {

class CAnimatedListContainer final : public CWidget {
 public:
  explicit CAnimatedListContainer(CElement& parent);

  bool IsOpen() const { return open_; }

  CElement& GetInnerContainer() override { return items_; }
  void OnPointerEnter(const PointerEvent&) override;
  void OnPointerLeave(const PointerEvent&) override { CloseIfLeft(); }
  bool OnKey(KeyAction action) override;
  void OnEvent(UiEvent event) override;

 private:
  void OnAttributesApplied() override;
  void Arrange() override { items_.SetSize(GetContent().GetSize()); }

  void CloseIfLeft();
  void StartSlide(bool open);
  void OnSlideStep(double value);
  void OnSlideFinished();

  CElement& items_;
  LinearLayout& layout_;
  CAnimation slide_;
  bool open_ = false;
};

}  // namespace ui
