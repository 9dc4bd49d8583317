// The window of the board's on-screen input panel: the panel's picture in a frame, with a strip above it to drag it by.
#pragma once

#include "ui/widgets/widget.h"

namespace ui {

class CPointerOverlayPanel final : public CWidget {
 public:
  // `onMoved` is told where on the screen the picture lies after a drag.
  CPointerOverlayPanel(CElement& parent, std::function<void(Point)> onMoved);

  // Puts the window around a picture that covers this area of the screen.
  void Surround(const Rect& picture);

  // Shows the picture.
  CElement& GetInnerContainer() override { return picture_; }
  void Draw(Canvas& canvas) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnClick(const PointerEvent&) override {}

 private:
  std::function<void(Point)> onMoved_;
  CElement& picture_;
  int stripHeight_ = 15;
};

}  // namespace ui
