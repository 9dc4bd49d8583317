#include "ui/animation/drag_tracker.h"

#include <cstdlib>

#include "ui/application.h"
#include "ui/clock.h"

namespace ui {
namespace {

// A drag that ends no farther than this from its start is no fling, however fast it was.
constexpr int kFlingThreshold = 10;
// A pointer that has rested this long before the release has been put down, not thrown.
constexpr uint64_t kRestUs = 150'000;
constexpr uint64_t kShortestSampleUs = 1000;
constexpr double kMicrosecondsPerSecond = 1e6;

}  // namespace

Point PointerTracker::Constrain(Point wanted, Point current) const {
  return {axes_ == Axes::Vertical ? current.x : limits_.x.Clamp(wanted.x),
          axes_ == Axes::Horizontal ? current.y : limits_.y.Clamp(wanted.y)};
}

bool PointerTracker::StartTracking() {
  if (!target_) return false;
  pointerStart_ = GetApplication().GetPointerPosition();
  GetApplication().AddPointerListener(*this);
  active_ = true;
  return true;
}

void PointerTracker::StopTracking() {
  if (std::exchange(active_, false)) GetApplication().RemovePointerListener(*this);
}

void CDragTracker::Begin() {
  samplesTaken_ = 0;
  if (!StartTracking()) return;
  targetStart_ = GetTarget()->GetAbsolutePosition();
  lastPosition_ = GetPointerStart();
  lastSampleUs_ = GetTimeInMicroseconds();
}

void CDragTracker::OnPointerMove(Point position) {
  CElement* target = GetTarget();
  if (!target) return;
  Sample(position);

  Point travel = position - GetPointerStart();
  if (trackLength_ > 0) travel.y = static_cast<int>(int64_t{target->GetHeight()} * -travel.y / trackLength_);
  // Measured on the screen, because the parent may move during the drag.
  const Point origin = target->GetAbsolutePosition() - target->GetPosition();
  target->SetPosition(Constrain(targetStart_ + travel - origin, target->GetPosition()));
}

void CDragTracker::Sample(Point position) {
  const uint64_t now = GetTimeInMicroseconds();
  const double seconds = std::max(now - lastSampleUs_, kShortestSampleUs) / kMicrosecondsPerSecond;
  const Point step = position - lastPosition_;
  samples_[samplesTaken_++ % kSampleCount] = {step.x / seconds, step.y / seconds};
  lastPosition_ = position;
  lastSampleUs_ = now;
}

void CDragTracker::End() {
  const bool wasActive = IsActive();
  StopTracking();
  velocity_ = {};

  const Point travel = GetApplication().GetPointerPosition() - GetPointerStart();
  const bool travelled = std::abs(travel.x) > kFlingThreshold || std::abs(travel.y) > kFlingThreshold;
  if (!wasActive || !travelled || samplesTaken_ < kSampleCount) return;
  if (GetTimeInMicroseconds() - lastSampleUs_ > kRestUs) return;
  for (const Velocity& sample : samples_) {
    velocity_.x += sample.x / kSampleCount;
    velocity_.y += sample.y / kSampleCount;
  }
}

void CResizeTracker::Begin() {
  if (StartTracking()) startSize_ = GetTarget()->GetSize();
}

void CResizeTracker::OnPointerMove(Point position) {
  CElement* target = GetTarget();
  if (!target) return;
  const Point wanted = Point{startSize_.width, startSize_.height} + position - GetPointerStart();
  const Point corner = Constrain(wanted, {target->GetWidth(), target->GetHeight()});
  target->SetSize({corner.x, corner.y});
}

}  // namespace ui
