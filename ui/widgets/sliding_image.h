// A picture that changes with a movement: the new one slides in from the right while the old one fades, or grows from
// the left. Reports clicks.
#pragma once

#include "ui/animation/animation.h"
#include "ui/widgets/widget.h"

namespace ui {

class CSlidingImage final : public CWidget {
 public:
  explicit CSlidingImage(CElement& parent);

  void SetGrowMode(bool grows) { grows_ = grows; }
  // Shows the picture at once. The one it replaces is the old picture of the next slide.
  void SetImageId(const ImageSource& picture);
  // A slide that is under way jumps to its end first.
  void StartSlide();
  bool IsSliding() const { return slide_.IsRunning(); }

  CElement& GetInnerContainer() override { return GetElement(); }
  void OnClick(const PointerEvent&) override;

 private:
  void OnAttributesApplied() override;
  void Arrange() override;
  void ShowProgress(double progress);

  CElement& back_;
  CElement& front_;
  CAnimation slide_;
  bool grows_ = false;
};

}  // namespace ui
