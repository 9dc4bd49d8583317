// Direct manipulation: trackers that move or resize an element with the pointer between Begin (on a press) and End
// (on the release).
#pragma once

#include <array>
#include <optional>

#include "ui/element.h"
#include "ui/pointer_listener.h"

namespace ui {

enum class Axes : uint8_t { Horizontal, Vertical, Both };

// The minimum is applied first, so that content smaller than its view rests at the maximum.
struct Range {
  std::optional<int> min;
  std::optional<int> max;

  int Clamp(int value) const {
    if (min) value = std::max(value, *min);
    return max ? std::min(value, *max) : value;
  }
};

// Of a position in the parent, or of a width and a height.
struct Limits {
  Range x;
  Range y;
};

// In pixels per second.
struct Velocity {
  double x = 0;
  double y = 0;
};

// What the two trackers share: a target, the axes it may change on, its limits, and the place of the press.
class PointerTracker : public IPointerListener {
 public:
  CElement* GetTarget() const { return target_.get(); }
  void SetTarget(CElement* target) { target_ = target; }
  Axes GetAxes() const { return axes_; }
  void SetAxes(Axes axes) { axes_ = axes; }
  const Limits& GetLimits() const { return limits_; }
  void SetLimits(const Limits& limits) { limits_ = limits; }
  bool IsActive() const { return active_; }

  // `wanted` within the limits, with the axes that may not change taken from `current`.
  Point Constrain(Point wanted, Point current) const;

 protected:
  explicit PointerTracker(Axes axes) : axes_(axes) {}

  // Returns false without a target.
  bool StartTracking();
  void StopTracking();
  Point GetPointerStart() const { return pointerStart_; }

 private:
  void OnPointerCancelled() override { StopTracking(); }

  WeakRef<CElement> target_;
  Axes axes_;
  Limits limits_;
  Point pointerStart_;
  bool active_ = false;
};

class CDragTracker final : public PointerTracker {
 public:
  explicit CDragTracker(Axes axes = Axes::Both) : PointerTracker(axes) {}

  // For dragging a scroll thumb: the target moves against the pointer, by its own height over `trackLength` pixels.
  // 0 has it follow the pointer again.
  void SetProportional(int trackLength) { trackLength_ = trackLength; }

  void Begin();
  void End();
  // The speed at End; zero after a drag too short to be a fling.
  Velocity GetVelocity() const { return velocity_; }

 private:
  static constexpr size_t kSampleCount = 5;

  void OnPointerMove(Point position) override;
  void Sample(Point position);

  int trackLength_ = 0;
  Point targetStart_;
  Point lastPosition_;
  uint64_t lastSampleUs_ = 0;
  std::array<Velocity, kSampleCount> samples_;
  size_t samplesTaken_ = 0;
  Velocity velocity_;
};

class CResizeTracker final : public PointerTracker {
 public:
  explicit CResizeTracker(Axes axes = Axes::Both) : PointerTracker(axes) {}

  void Begin();
  void End() { StopTracking(); }

 private:
  void OnPointerMove(Point position) override;

  Size startSize_;
};

}  // namespace ui
