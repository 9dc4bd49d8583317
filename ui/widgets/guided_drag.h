// A drag in which the owner has the last word on where the target goes.
#pragma once

#include <functional>

#include "ui/animation/drag_tracker.h"

namespace ui {

class GuidedDrag final : public PointerTracker {
 public:
  // `onMove` is told the position in its parent that would keep the target under the pointer.
  explicit GuidedDrag(std::function<void(Point wanted)> onMove)
      : PointerTracker(Axes::Both), onMove_(std::move(onMove)) {}

  void Begin(CElement& target) {
    SetTarget(&target);
    targetStart_ = target.GetAbsolutePosition();
    StartTracking();
  }

  // Returns what was being dragged, also if the drag has been cancelled since.
  CElement* End() {
    StopTracking();
    CElement* target = GetTarget();
    SetTarget(nullptr);
    return target;
  }

 private:
  void OnPointerMove(Point position) override {
    const CElement* target = GetTarget();
    if (!target) return;
    // Measured on the screen, because the parent may scroll during the drag.
    const Point origin = target->GetAbsolutePosition() - target->GetPosition();
    onMove_(targetStart_ + position - GetPointerStart() - origin);
  }

  std::function<void(Point wanted)> onMove_;
  Point targetStart_;
};

}  // namespace ui
