// The Gregorian calendar.
#pragma once

#include "uefi/types.h"

namespace engine {

constexpr bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

constexpr int CountDaysOfMonth(const efi::Time& date) {
  if (date.month == 2) return IsLeapYear(date.year) ? 29 : 28;
  return date.month == 4 || date.month == 6 || date.month == 9 || date.month == 11 ? 30 : 31;
}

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
