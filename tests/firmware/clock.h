// Virtual time, and the events, timers and task priorities that run on it. Time passes only when the code under test
// stalls, waits or polls in vain, or when the test advances it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "tests/firmware/service.h"
#include "uefi/services.h"

namespace fake {

class Clock : public Single<Clock> {
 public:
  Clock(efi::BootServices& boot, efi::RuntimeServices& runtime);

  Microseconds Now() const { return now_; }
  void Advance(Microseconds time);
  // What a poll that finds nothing costs, so that a polling loop moves on.
  void Poll() { Advance(pollCost); }

  // Runs once after the delay, whatever the priority: the outside world acting while the code under test loops.
  void After(Microseconds delay, std::function<void()> action);

  size_t OpenEvents() const { return events_.size(); }
  bool IsOpen(efi::Event event) const { return events_.contains(event); }
  efi::Tpl Priority() const { return tpl_; }

  // The real-time clock, which runs with the virtual time.
  efi::Time WallTime() const;
  void SetWallTime(const efi::Time& time);

  Microseconds pollCost = 250us;
  // Passing it counts as a hang.
  Microseconds timeLimit = 1h;
  Status setTimeStatus = Status::Success;
  size_t watchdogSeconds = 0;

 private:
  struct EventRecord {
    uint32_t type;
    efi::Tpl level;
    efi::EventNotify notify;
    void* context;
    std::optional<Guid> group;
    bool signalled = false;
    std::optional<Microseconds> due = {};
    Microseconds period{};
  };

  Microseconds NextDue(Microseconds latest) const;
  void ExpireTimers();
  void Mark(efi::Event event);
  void Dispatch();
  bool Take(efi::Event event);

  efi::Tpl RaiseTpl(efi::Tpl level);
  void RestoreTpl(efi::Tpl level);
  Status CreateEvent(uint32_t type, efi::Tpl level, efi::EventNotify notify, void* context, efi::Event* event);
  Status CreateEventEx(uint32_t type, efi::Tpl level, efi::EventNotify notify, void* context, const Guid* group,
                       efi::Event* event);
  Status SetTimer(efi::Event event, efi::TimerDelay type, uint64_t triggerTime);
  Status WaitForEvent(size_t count, const efi::Event* events, size_t* index);
  Status SignalEvent(efi::Event event);
  Status CloseEvent(efi::Event event);
  Status CheckEvent(efi::Event event);
  Status Stall(size_t microseconds);
  Status SetWatchdogTimer(size_t seconds, uint64_t code, size_t dataSize, const char16_t* data);
  Status GetTime(efi::Time* time, void* capabilities);
  Status SetTime(const efi::Time* time);

  Microseconds now_{};
  std::chrono::seconds wallTimeAtStart_{};
  efi::Tpl tpl_ = efi::Tpl::Application;
  uintptr_t lastEvent_ = 0;
  std::map<efi::Event, EventRecord> events_;
  std::deque<efi::Event> pending_;
  std::multimap<Microseconds, std::function<void()>> actions_;
};

}  // namespace fake
