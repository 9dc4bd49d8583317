// Turns what the pointer does into events for the elements under it, keeping track of hover and capture.
#pragma once

#include <optional>

#include "ui/element.h"

namespace ui {

// Positions are on the screen.
class CPointerRouter {
 public:
  // Hit tests start here.
  void SetRoot(CElement* root) { root_ = root; }

  void OnPointerMove(Point position);
  void OnLeftDown(Point position);
  void OnLeftUp(Point position);
  // The element under a right press takes the moves until the right button is released.
  void OnRightDown(Point position);
  void OnRightUp(Point position);
  void OnAuxiliaryEvent(Point position);

  // The release of the present press will be no click.
  void CancelClick() { pressPosition_.reset(); }
  // Forgets the hovered element without telling it.
  void DropHover() { hovered_ = nullptr; }

  CElement* GetHovered() const { return hovered_.get(); }
  // The element of the left press, or else of the right one.
  CElement* GetCaptured() const { return captured_ ? captured_.get() : rightCaptured_.get(); }

 private:
  bool IsEnabled() const { return root_.get() != nullptr; }

  WeakRef<CElement> root_;
  WeakRef<CElement> hovered_;
  WeakRef<CElement> captured_;
  // Apart from the left press, whose release must reach its own element when the right button takes over.
  WeakRef<CElement> rightCaptured_;
  std::optional<Point> pressPosition_;
};

CPointerRouter& GetPointerRouter();

}  // namespace ui
