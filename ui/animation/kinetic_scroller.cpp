#include "ui/animation/kinetic_scroller.h"

#include <cstdlib>

namespace ui {
namespace {

// In pixels per second squared.
constexpr int kDeceleration = 1400;
constexpr int kShortestFlingMs = 500;
// Far beyond any hand, and low enough for the distances to fit an int.
constexpr double kTopSpeed = 40'000;

int SpeedOf(double velocity) { return static_cast<int>(std::clamp(velocity, -kTopSpeed, kTopSpeed)); }

int RestingPlace(int start, int speed, int snapStep) {
  const int end = start + speed * std::abs(speed) / (2 * kDeceleration);
  if (snapStep == 0) return end;
  const int step = speed < 0 ? -snapStep : snapStep;
  return step * ((end + step / 2) / step);
}

}  // namespace

CKineticScroller::CKineticScroller(Axes axes)
    : tracker_(axes), fling_({.easing = EaseOutQuad, .onStep = [this](double value) { OnFlingStep(value); }}) {}

void CKineticScroller::SetProportional(int trackLength) {
  proportional_ = trackLength > 0;
  tracker_.SetProportional(trackLength);
}

void CKineticScroller::Begin() {
  fling_.Stop();
  tracker_.Begin();
}

void CKineticScroller::End() {
  tracker_.End();
  const CElement* target = tracker_.GetTarget();
  const Velocity velocity = tracker_.GetVelocity();
  const int speedX = tracker_.GetAxes() == Axes::Vertical ? 0 : SpeedOf(velocity.x);
  const int speedY = tracker_.GetAxes() == Axes::Horizontal ? 0 : SpeedOf(velocity.y);
  if (!target || proportional_ || (speedX == 0 && speedY == 0)) return;

  flingStart_ = target->GetPosition();
  flingEnd_ = {RestingPlace(flingStart_.x, speedX, snapStep_.x), RestingPlace(flingStart_.y, speedY, snapStep_.y)};
  const int stoppingMs = std::max(std::abs(speedX), std::abs(speedY)) * 1000 / kDeceleration;
  fling_.Settings().durationMs = std::max(stoppingMs, kShortestFlingMs);
  fling_.Start();
}

void CKineticScroller::OnFlingStep(double value) {
  CElement* target = tracker_.GetTarget();
  if (!target) return fling_.Stop();
  const Point wanted = {Interpolate(flingStart_.x, flingEnd_.x, value), Interpolate(flingStart_.y, flingEnd_.y, value)};
  const Point position = tracker_.Constrain(wanted, target->GetPosition());
  // Once at its limit the fling is over, and must not hold the content there against the keys.
  if (position == tracker_.Constrain(flingEnd_, target->GetPosition())) fling_.Stop();
  target->SetPosition(position);
}

}  // namespace ui
