/*
 * Time moves in Advance, which goes from one due moment to the next, runs the test's actions, lets
 * expired timers mark their events and dispatches the notify functions. Mark queues an event in
 * pending_, and Dispatch runs the queue as far as the current priority allows, so lowering the
 * priority has to dispatch again. Stalls, waits and fruitless checks all advance the time, which
 * lets an endless wait end in a fault at the time limit.
 */
#include "tests/firmware/clock.h"

#include <algorithm>

namespace fake {
namespace {

// The period of the platform's timer interrupt, which a timer of no length gets.
constexpr Microseconds kTick = 10ms;

// The result may be a date that does not exist, such as 30 February, so SetTime asks ok() before
// using it.
std::chrono::year_month_day DateOf(const efi::Time& time) {
  return std::chrono::year(time.year) / time.month / time.day;
}

}  // namespace

Clock::Clock(efi::BootServices& boot, efi::RuntimeServices& runtime) {
  boot.RaiseTpl = Service<&Clock::RaiseTpl>::Call;
  boot.RestoreTpl = Service<&Clock::RestoreTpl>::Call;
  boot.CreateEvent = Service<&Clock::CreateEvent>::Call;
  boot.CreateEventEx = Service<&Clock::CreateEventEx>::Call;
  boot.SetTimer = Service<&Clock::SetTimer>::Call;
  boot.WaitForEvent = Service<&Clock::WaitForEvent>::Call;
  boot.SignalEvent = Service<&Clock::SignalEvent>::Call;
  boot.CloseEvent = Service<&Clock::CloseEvent>::Call;
  boot.CheckEvent = Service<&Clock::CheckEvent>::Call;
  boot.Stall = Service<&Clock::Stall>::Call;
  boot.SetWatchdogTimer = Service<&Clock::SetWatchdogTimer>::Call;
  runtime.GetTime = Service<&Clock::GetTime>::Call;
  runtime.SetTime = Service<&Clock::SetTime>::Call;
  // A fixed start gives each run the same dates. 2024 is a leap year, so the next midnight leads
  // to 29 February.
  SetWallTime({2024, 2, 28, 13, 45, 0, 0, 0, 0, 0, 0});
}

// The multimap sorts by due time and keeps actions due at the same moment in the order they were
// added.
void Clock::After(Microseconds delay, std::function<void()> action) {
  actions_.emplace(now_ + delay, std::move(action));
}

// Gives the earliest due time of actions and timers, or latest if nothing comes sooner.
Microseconds Clock::NextDue(Microseconds latest) const {
  if (!actions_.empty()) latest = std::min(latest, actions_.begin()->first);
  for (const auto& [event, record] : events_) latest = std::min(latest, record.due.value_or(latest));
  return latest;
}

void Clock::Advance(Microseconds time) {
  const Microseconds end = now_ + time;
  if (end > timeLimit) Fault("the virtual clock passed its limit: something waits for ever");
  // The body runs at least once, so advancing by zero still runs what is due.
  do {
    // An action or notify function may itself stall and carry now_ beyond end, and max keeps time
    // from running back. Each action leaves the map before it is called, so it may add others or
    // advance the clock.
    now_ = std::max(now_, NextDue(end));
    while (!actions_.empty() && actions_.begin()->first <= now_) actions_.extract(actions_.begin()).mapped()();
    ExpireTimers();
    Dispatch();
  } while (now_ < end);
}

void Clock::ExpireTimers() {
  for (auto& [event, record] : events_) {
    if (!record.due || *record.due > now_) continue;
    // A periodic timer is due again one period from now; a single one loses its due time but its
    // event stays open.
    record.due = record.period.count() ? std::optional(now_ + record.period) : std::nullopt;
    Mark(event);
  }
}

void Clock::Mark(efi::Event event) {
  EventRecord& record = events_.at(event);
  // An event that is already signalled is not queued again, so signalling it twice before its
  // function runs gives one call.
  if (!std::exchange(record.signalled, true) && (record.type & efi::kEventNotifySignal)) pending_.push_back(event);
}

void Clock::Dispatch() {
  const auto byLevel = [this](efi::Event a, efi::Event b) { return events_.at(a).level < events_.at(b).level; };
  while (!pending_.empty()) {
    // max_element returns the first of equals, so events of one level run in the order they were
    // queued.
    const auto next = std::max_element(pending_.begin(), pending_.end(), byLevel);
    const efi::Event event = *next;
    EventRecord& record = events_.at(event);
    // If the highest level waiting cannot interrupt the current one, no other can, and the queue
    // stays for a later RestoreTpl.
    if (record.level <= tpl_) return;
    pending_.erase(next);
    // Queue entry and signal are both cleared before the call, so the function can signal its own
    // event for another run. It may also close the event, which is why record is not touched
    // afterwards.
    if (record.type & efi::kEventNotifySignal) record.signalled = false;
    const efi::Tpl interrupted = std::exchange(tpl_, record.level);
    record.notify(event, record.context);
    tpl_ = interrupted;
  }
}

efi::Tpl Clock::RaiseTpl(efi::Tpl level) {
  if (level < tpl_) Fault("RaiseTpl to a lower level");
  return std::exchange(tpl_, level);
}

void Clock::RestoreTpl(efi::Tpl level) {
  if (level > tpl_) Fault("RestoreTpl to a higher level");
  tpl_ = level;
  // Runs the events that the higher priority had held back.
  Dispatch();
}

Status Clock::CreateEvent(uint32_t type, efi::Tpl level, efi::EventNotify notify, void* context, efi::Event* event) {
  return CreateEventEx(type, level, notify, context, nullptr, event);
}

Status Clock::CreateEventEx(uint32_t type, efi::Tpl level, efi::EventNotify notify, void* context, const Guid* group,
                            efi::Event* event) {
  if ((type & (efi::kEventNotifySignal | efi::kEventNotifyWait)) && !notify) return Status::InvalidParameter;
  *event = reinterpret_cast<efi::Event>(++lastEvent_);
  // Handles count up from 1 and are not reused, so the handle of a closed event stays unknown to
  // IsOpen.
  events_[*event] = {type, level, notify, context, group ? std::optional(*group) : std::nullopt};
  return Status::Success;
}

Status Clock::SetTimer(efi::Event event, efi::TimerDelay type, uint64_t triggerTime) {
  if (!IsOpen(event) || !(events_.at(event).type & efi::kEventTimer)) return Status::InvalidParameter;
  EventRecord& record = events_.at(event);
  const Microseconds asked(triggerTime / efi::kTimerUnitsPerMicrosecond);
  // The division rounds down, so a trigger time below one microsecond also counts as zero and
  // becomes a full tick of 10 ms.
  const Microseconds time = asked.count() ? asked : kTick;
  record.due = type == efi::TimerDelay::Cancel ? std::nullopt : std::optional(now_ + time);
  record.period = type == efi::TimerDelay::Periodic ? time : Microseconds();
  return Status::Success;
}

Status Clock::SignalEvent(efi::Event event) {
  if (!IsOpen(event)) return Status::InvalidParameter;
  const auto group = events_.at(event).group;
  for (const auto& [other, record] : events_) {
    // Without the test for a group, two events that have none would compare equal and be signalled
    // together.
    if (other == event || (group && record.group == group)) Mark(other);
  }
  // Dispatching waits until the whole group is marked: the highest level then runs first, and a
  // function that closes events cannot upset the loop over events_.
  Dispatch();
  return Status::Success;
}

Status Clock::CloseEvent(efi::Event event) {
  if (events_.erase(event) == 0) Fault("closing an event that is not open");
  // Dispatch looks up each queued event with at(), so a closed one must not stay in the queue.
  std::erase(pending_, event);
  return Status::Success;
}

// Tells whether the event is signalled and uses the signal up. An event of the wait type first
// gets its notify function called, which may signal it. At a high priority that call stays queued,
// so the search keeps repeated checks from queueing it twice.
bool Clock::Take(efi::Event event) {
  if (!events_.at(event).signalled && (events_.at(event).type & efi::kEventNotifyWait)) {
    if (std::find(pending_.begin(), pending_.end(), event) == pending_.end()) pending_.push_back(event);
    Dispatch();
  }
  return std::exchange(events_.at(event).signalled, false);
}

Status Clock::CheckEvent(efi::Event event) {
  if (!IsOpen(event) || (events_.at(event).type & efi::kEventNotifySignal)) return Status::InvalidParameter;
  if (Take(event)) return Status::Success;
  // An event signalled during this time is reported by the next check, not by this one.
  Poll();
  return Status::NotReady;
}

Status Clock::WaitForEvent(size_t count, const efi::Event* events, size_t* index) {
  if (tpl_ != efi::Tpl::Application) return Status::Unsupported;
  while (true) {
    for (*index = 0; *index < count; ++*index) {
      const efi::Event event = events[*index];
      if (!IsOpen(event) || (events_.at(event).type & efi::kEventNotifySignal)) return Status::InvalidParameter;
      if (Take(event)) return Status::Success;
    }
    // Jumps straight to the next due moment, but by no more than one tick, and then looks at the
    // events again.
    Advance(NextDue(now_ + kTick) - now_);
  }
}

Status Clock::Stall(size_t microseconds) {
  Advance(Microseconds(microseconds));
  return Status::Success;
}

Status Clock::SetWatchdogTimer(size_t seconds, uint64_t, size_t, const char16_t*) {
  watchdogSeconds = seconds;
  return Status::Success;
}

efi::Time Clock::WallTime() const {
  using namespace std::chrono;
  const sys_seconds now(wallTimeAtStart_ + floor<seconds>(now_));
  const year_month_day date(floor<days>(now));
  const hh_mm_ss clock(now - floor<days>(now));
  efi::Time time{};
  time.year = static_cast<int>(date.year());
  time.month = static_cast<unsigned>(date.month());
  time.day = static_cast<unsigned>(date.day());
  time.hour = clock.hours().count();
  time.minute = clock.minutes().count();
  time.second = clock.seconds().count();
  return time;
}

void Clock::SetWallTime(const efi::Time& time) {
  using namespace std::chrono;
  // Stores what the wall clock would have shown at virtual time zero. Setting 13:45:00 at 90 s
  // stores 13:43:30, so WallTime gives 13:45:10 at 100 s.
  wallTimeAtStart_ = sys_days(DateOf(time)).time_since_epoch() + hours(time.hour) + minutes(time.minute) +
                     seconds(time.second) - floor<seconds>(now_);
}

Status Clock::GetTime(efi::Time* time, void*) {
  *time = WallTime();
  return Status::Success;
}

Status Clock::SetTime(const efi::Time* time) {
  // A test can put an error here to make the call fail before the time changes.
  TRY(setTimeStatus);
  if (!DateOf(*time).ok() || time->hour > 23 || time->minute > 59 || time->second > 59) return Status::InvalidParameter;
  SetWallTime(*time);
  return Status::Success;
}

}  // namespace fake
