// Dragging with momentum: content that is let go while it moves glides on and slows to a stop within its limits.
#pragma once

#include "ui/animation/animation.h"
#include "ui/animation/drag_tracker.h"

namespace ui {

class CKineticScroller {
 public:
  explicit CKineticScroller(Axes axes);

  void SetTarget(CElement* target) { tracker_.SetTarget(target); }
  void SetAxes(Axes axes) { tracker_.SetAxes(axes); }
  const Limits& GetLimits() const { return tracker_.GetLimits(); }
  void SetLimits(const Limits& limits) { tracker_.SetLimits(limits); }
  // See CDragTracker::SetProportional. A thumb that is let go stays where it is.
  void SetProportional(int trackLength);
  // A fling ends on a multiple of the step; 0 leaves that axis free.
  void SetSnapStep(Point step) { snapStep_ = step; }

  void Begin();
  void End();
  void StopFling() { fling_.Stop(); }

  bool IsDragging() const { return tracker_.IsActive(); }
  bool IsFlinging() const { return fling_.IsRunning(); }

 private:
  void OnFlingStep(double value);

  CDragTracker tracker_;
  CAnimation fling_;
  Point snapStep_;
  Point flingStart_;
  Point flingEnd_;
  bool proportional_ = false;
};

}  // namespace ui
