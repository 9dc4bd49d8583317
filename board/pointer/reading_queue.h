// Turns a tablet's reports into the pointer's readings, and keeps them until they are taken: a click must not be lost
// because it fell into one long repaint.
#pragma once

#include <deque>

#include "uefi/platform/pointer.h"

namespace board {

inline constexpr uint32_t kTabletRange = 0x8000;

struct TabletReport {
  static constexpr uint8_t kLeft = 1;
  static constexpr uint8_t kRight = 2;

  uint8_t buttons;
  uint16_t x;
  uint16_t y;
  int8_t wheel;
} __attribute__((packed));
static_assert(sizeof(TabletReport) == 6);

// In the tablet's units.
struct PointerReading {
  uint16_t x = kTabletRange / 2;
  uint16_t y = kTabletRange / 2;
  efi::PointerButton button = efi::PointerButton::None;

  friend bool operator==(const PointerReading&, const PointerReading&) = default;
};

enum class ClickKind { None, Single, Double };

class ReadingQueue {
 public:
  // `soonAfterClick` says whether a click now would be quick enough to double the last one. Returns the click that
  // the report ended.
  ClickKind Add(const TabletReport& report, bool soonAfterClick);

  // Makes the oldest waiting reading the current one.
  void Advance();
  const PointerReading& current() const { return current_; }
  bool empty() const { return waiting_.empty(); }
  void Clear();

 private:
  void Push(const PointerReading& reading);
  void Pulse(efi::PointerButton button);

  std::deque<PointerReading> waiting_;
  PointerReading current_;
  PointerReading newest_;
  PointerReading lastClick_;
  bool newestIsMove_ = false;
};

}  // namespace board
