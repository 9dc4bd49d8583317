#include "board/pointer/reading_queue.h"

#include <algorithm>
#include <cstdlib>

namespace board {
namespace {

using efi::PointerButton;

constexpr size_t kMostReadings = 64;
constexpr int kDoubleClickReach = kTabletRange / 200;

PointerReading ReadingOf(const TabletReport& report) {
  const auto bounded = [](uint16_t value) { return std::min<uint16_t>(value, kTabletRange - 1); };
  PointerButton button = PointerButton::None;
  if (report.buttons & TabletReport::kRight) button = PointerButton::Right;
  if (report.buttons & TabletReport::kLeft) button = PointerButton::Left;
  return {bounded(report.x), bounded(report.y), button};
}

bool AreClose(const PointerReading& a, const PointerReading& b) {
  return std::abs(a.x - b.x) <= kDoubleClickReach && std::abs(a.y - b.y) <= kDoubleClickReach;
}

}  // namespace

ClickKind ReadingQueue::Add(const TabletReport& report, bool soonAfterClick) {
  const PointerReading reading = ReadingOf(report);
  const bool clicked = newest_.button == PointerButton::Left && reading.button == PointerButton::None;
  // A press that arrives with a move is two readings, because a move while pressed is a drag.
  Push({reading.x, reading.y, newest_.button});
  Push(reading);
  if (reading.button == PointerButton::None) {
    for (int notch = 0; notch < std::abs(report.wheel); ++notch) {
      Pulse(report.wheel > 0 ? PointerButton::ScrollUp : PointerButton::ScrollDown);
    }
  }
  if (!clicked) return ClickKind::None;

  // The double click follows the second click instead of replacing it, so that quick clicks on a button all count.
  if (soonAfterClick && AreClose(reading, lastClick_)) {
    Pulse(PointerButton::Auxiliary);
    return ClickKind::Double;
  }
  lastClick_ = reading;
  return ClickKind::Single;
}

void ReadingQueue::Advance() {
  if (waiting_.empty()) return;
  current_ = waiting_.front();
  waiting_.pop_front();
}

void ReadingQueue::Clear() {
  waiting_.clear();
  newest_.button = PointerButton::None;
  current_ = newest_;
}

// Of several moves in a row only the last matters; a change of button keeps its place.
void ReadingQueue::Push(const PointerReading& reading) {
  if (reading == newest_) return;
  const bool isMove = reading.button == newest_.button;
  if (isMove && newestIsMove_ && !waiting_.empty()) waiting_.pop_back();
  if (waiting_.size() == kMostReadings) waiting_.pop_front();
  waiting_.push_back(reading);
  newest_ = reading;
  newestIsMove_ = isMove;
}

// A reader only notices changes, so an event is its code followed by none.
void ReadingQueue::Pulse(PointerButton button) {
  Push({newest_.x, newest_.y, button});
  Push({newest_.x, newest_.y, PointerButton::None});
}

}  // namespace board
