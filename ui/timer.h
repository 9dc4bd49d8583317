// Periodic timers, run from the event loop. A timer stops when it is destroyed, and periods missed while the loop was
// not running are dropped, not made up for.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/ref.h"

namespace ui {

class CControl;
class CElement;

// The unit in which style tables give periods.
inline constexpr uint32_t kTimerTickMs = 100;

class CTimer : public Watchable {
 public:
  CTimer() = default;
  // For a timer that is a member of `owner`, which then stays alive while the callback runs.
  explicit CTimer(const CControl& owner);

  // Replaces whatever the timer was doing. The callback may stop, restart or destroy the timer.
  void Start(uint32_t periodMs, std::function<void()> callback);
  void Stop() { callback_ = nullptr; }
  bool IsRunning() const { return callback_ != nullptr; }

 private:
  friend class CTimerManager;

  CElement* owner_ = nullptr;
  std::function<void()> callback_;
  uint32_t periodMs_ = 0;
  uint64_t dueMs_ = 0;
  bool listed_ = false;
  bool firing_ = false;
};

class CTimerManager {
 public:
  void RunDueTimers();
  size_t CountRunning() const;

 private:
  friend class CTimer;

  static void Fire(CTimer& timer, uint64_t now);

  std::vector<WeakRef<CTimer>> timers_;
};

CTimerManager& GetTimerManager();

}  // namespace ui
