#include "ui/animation/animation.h"

#include <algorithm>

#include "uefi/module_state.h"
#include "ui/clock.h"
#include "ui/control.h"

namespace ui {

CAnimation::CAnimation(const CControl& owner, AnimationSettings settings)
    : owner_(&owner.GetElement()), settings_(std::move(settings)) {}

template <typename Callback, typename... Args>
bool CAnimation::Report(Callback callback, Args... args) {
  if (!callback) return true;
  const WeakRef<CAnimation> self(this);
  const uint32_t generation = generation_;
  {
    const Ref<CElement> owner(owner_);
    callback(args...);
  }
  return self && generation_ == generation;
}

void CAnimation::Start() {
  startMs_ = GetTimeInMilliseconds();
  nextKeyframe_ = 0;
  Run();
  Report(settings_.onStart);
}

void CAnimation::Stop() {
  if (state_ != State::Running) return;
  state_ = State::Paused;
  pausedAtMs_ = GetTimeInMilliseconds();
  ++generation_;
}

void CAnimation::Resume() {
  if (state_ != State::Paused) return;
  startMs_ += GetTimeInMilliseconds() - pausedAtMs_;
  Run();
}

void CAnimation::Run() {
  state_ = State::Running;
  ++generation_;
  if (!std::exchange(listed_, true)) GetAnimationManager().animations_.push_back(this);
}

void CAnimation::Advance(uint64_t now) {
  const uint64_t elapsed = now - std::min(now, startMs_);
  while (nextKeyframe_ < settings_.keyframesMs.size() && settings_.keyframesMs[nextKeyframe_] <= elapsed) {
    if (!Report(settings_.onKeyframe, nextKeyframe_++)) return;
  }
  if (elapsed < settings_.delayMs) return;

  const uint64_t running = elapsed - settings_.delayMs;
  const bool finished = running >= settings_.durationMs;
  const double forward = finished ? 1.0 : static_cast<double>(running) / settings_.durationMs;
  progress_ = settings_.reversed ? 1.0 - forward : forward;
  if (!Report(settings_.onStep, settings_.easing(progress_)) || !finished) return;

  // Settled before the news goes out, so that the listener is free to start the animation again.
  startMs_ = now;
  if (settings_.repeat == Repeat::PingPong) settings_.reversed = !settings_.reversed;
  if (settings_.repeat == Repeat::Once) state_ = State::Idle;
  Report(settings_.onFinish);
}

void CAnimationManager::AnimateAll() {
  if (animations_.empty()) return;
  const uint64_t now = GetTimeInMilliseconds();
  // A copy: the callbacks may start and destroy animations.
  for (const WeakRef<CAnimation>& animation : std::vector(animations_)) {
    if (animation && animation->IsRunning()) animation->Advance(now);
  }
  std::erase_if(animations_, [](const WeakRef<CAnimation>& animation) {
    if (animation) animation->listed_ = animation->IsRunning();
    return !animation || !animation->listed_;
  });
}

size_t CAnimationManager::CountRunning() const {
  return std::count_if(animations_.begin(), animations_.end(),
                       [](const auto& animation) { return animation && animation->IsRunning(); });
}

CAnimationManager& GetAnimationManager() { return ModuleState<CAnimationManager>(); }

}  // namespace ui
