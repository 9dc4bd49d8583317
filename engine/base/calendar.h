// The Gregorian calendar.
#pragma once

#include "uefi/types.h"

namespace engine {

// 0 is Sunday.
constexpr int ComputeDayOfWeek(const efi::Time& date) {
  // Counting from March puts the leap day at the end of the year.
  const bool early = date.month <= 2;
  const int month = date.month + (early ? 10 : -2);
  const int year = date.year - (early ? 1 : 0);
  const int century = year / 100;
  const int rest = year % 100;
  return (date.day + (13 * month - 1) / 5 + rest + rest / 4 + century / 4 + 5 * century) % 7;
}

}  // namespace engine
