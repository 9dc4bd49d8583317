#include "ui/timer.h"

#include <algorithm>

#include "uefi/module_state.h"
#include "ui/clock.h"
#include "ui/control.h"

namespace ui {

CTimer::CTimer(const CControl& owner) : owner_(&owner.GetElement()) {}

void CTimer::Start(uint32_t periodMs, std::function<void()> callback) {
  // Nothing is ever due after no time at all.
  if (periodMs == 0) return Stop();
  callback_ = std::move(callback);
  periodMs_ = periodMs;
  dueMs_ = GetTimeInMilliseconds() + periodMs;
  if (!std::exchange(listed_, true)) GetTimerManager().timers_.push_back(this);
}

void CTimerManager::RunDueTimers() {
  std::erase(timers_, nullptr);
  const uint64_t now = GetTimeInMilliseconds();
  const auto isDue = [now](const WeakRef<CTimer>& timer) {
    return timer && timer->IsRunning() && !timer->firing_ && timer->dueMs_ <= now;
  };
  // A callback may start and destroy timers, or run a modal loop that comes back here.
  std::vector<WeakRef<CTimer>> due;
  std::copy_if(timers_.begin(), timers_.end(), std::back_inserter(due), isDue);
  for (const WeakRef<CTimer>& timer : due) {
    if (isDue(timer)) Fire(*timer, now);
  }
}

void CTimerManager::Fire(CTimer& timer, uint64_t now) {
  // The timer keeps its phase however late it is served.
  timer.dueMs_ += ((now - timer.dueMs_) / timer.periodMs_ + 1) * timer.periodMs_;

  const Ref<CElement> owner(timer.owner_);
  const WeakRef<CTimer> survivor(&timer);
  const std::function<void()> callback = timer.callback_;
  timer.firing_ = true;
  callback();
  if (survivor) survivor->firing_ = false;
}

size_t CTimerManager::CountRunning() const {
  return std::count_if(timers_.begin(), timers_.end(), [](const auto& timer) { return timer && timer->IsRunning(); });
}

CTimerManager& GetTimerManager() { return ModuleState<CTimerManager>(); }

}  // namespace ui
