#include "board/pointer/reading_queue.h"

#include <gtest/gtest.h>

namespace board {
namespace {

using enum efi::PointerButton;
constexpr uint8_t kLeft = TabletReport::kLeft;

std::vector<PointerReading> TakeAll(ReadingQueue& queue) {
  std::vector<PointerReading> readings;
  while (!queue.empty()) {
    queue.Advance();
    readings.push_back(queue.current());
  }
  return readings;
}

TEST(ReadingQueue, KeepsWhatHappenedWhileNobodyWasReading) {
  const struct {
    const char* name;
    std::vector<TabletReport> reports;
    bool quick;
    std::vector<PointerReading> readings;
  } kCases[] = {
      {"moves merge, but not across a click",
       {{0, 1, 1}, {0, 5, 5}, {kLeft, 5, 5}, {0, 5, 5}, {0, 7, 7}, {0, 9, 9}},
       false,
       {{5, 5}, {5, 5, Left}, {5, 5}, {9, 9}}},
      {"a drag keeps its start",
       {{kLeft, 1, 1}, {kLeft, 2, 2}, {0, 3, 3}},
       false,
       {{1, 1}, {1, 1, Left}, {3, 3, Left}, {3, 3}}},
      {"two slow clicks",
       {{kLeft, 1, 1}, {0, 1, 1}, {kLeft, 1, 1}, {0, 1, 1}},
       false,
       {{1, 1}, {1, 1, Left}, {1, 1}, {1, 1, Left}, {1, 1}}},
      {"two quick clicks",
       {{kLeft, 1, 1}, {0, 1, 1}, {kLeft, 1, 1}, {0, 1, 1}},
       true,
       {{1, 1}, {1, 1, Left}, {1, 1}, {1, 1, Left}, {1, 1}, {1, 1, Auxiliary}, {1, 1}}},
      {"two quick clicks far apart",
       {{kLeft, 1, 1}, {0, 1, 1}, {kLeft, 900, 1}, {0, 900, 1}},
       true,
       {{1, 1}, {1, 1, Left}, {1, 1}, {900, 1}, {900, 1, Left}, {900, 1}}},
      {"each notch of the wheel counts",
       {{0, 1, 1, -2}},
       false,
       {{1, 1}, {1, 1, ScrollDown}, {1, 1}, {1, 1, ScrollDown}, {1, 1}}},
      {"a position beyond the range", {{0, 0xFFFF, 0x8000}}, false, {{0x7FFF, 0x7FFF}}},
  };
  for (const auto& test : kCases) {
    ReadingQueue queue;
    for (const TabletReport& report : test.reports) queue.Add(report, test.quick);
    EXPECT_EQ(TakeAll(queue), test.readings) << test.name;
  }
}

TEST(ReadingQueue, IsBoundedAndEndsWithTheButtonUp) {
  ReadingQueue queue;
  for (int click = 0; click < 1000; ++click) {
    queue.Add({kLeft, 1, 1}, false);
    queue.Add({0, 1, 1}, false);
  }
  const auto readings = TakeAll(queue);
  EXPECT_LT(readings.size(), 100u);
  EXPECT_EQ(readings.back().button, None);
}

}  // namespace
}  // namespace board
