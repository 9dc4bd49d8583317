#include "engine/base/calendar.h"

#include <chrono>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Calendar, AgreesWithTheStandardLibraryOnEveryDay) {
  using namespace std::chrono;
  for (sys_days day = 1900y / 1 / 1; day <= sys_days(2400y / 12 / 31); day += days(1)) {
    const year_month_day date(day);
    efi::Time time{};
    time.year = int{date.year()};
    time.month = unsigned{date.month()};
    time.day = unsigned{date.day()};
    ASSERT_EQ(ComputeDayOfWeek(time), weekday(day).c_encoding()) << time.year;
  }
}

}  // namespace
}  // namespace engine
