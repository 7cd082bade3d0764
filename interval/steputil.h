// Small integer helpers shared by the stepping, counting and relation
// routines of this folder.
#pragma once

#include <cstdint>

#include "interval/interval.h"

namespace zov {

// Floored division and non-negative remainder (b > 0).
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b) {
  return a - b * floorDiv(a, b);
}

// Weekday index of a day number: 0 Sunday .. 6 Saturday (day 0, 1 January
// 1960, is a Friday: index 5).
constexpr int weekdayIndex(std::int64_t x) {
  return static_cast<int>(floorMod(x + 5, 7));
}

// Number of days of the week that are not weekend days of a WEEKDAY
// interval, counted from its flags (0 for an interval without working days,
// which the stepping and counting refuse).
inline int workingDayCount(const intervalDescriptor* d) {
  int w = 0;
  for (std::uint8_t f : d->weekend) w += f == 0;
  return w;
}

// Working-day number of a working day x: the working days from day 1 to x
// (day 0 has number 0; earlier days have negative numbers), so consecutive
// working days have consecutive numbers.  w is the working-day count.
inline std::int64_t workingDayNumber(const intervalDescriptor* d, int w,
                                     std::int64_t x) {
  std::int64_t c = w * floorDiv(x, 7);
  const std::int64_t e = floorMod(x, 7);
  // Days 7q+1 .. 7q+e have the weekday indices 6, 0, 1, ...
  for (std::int64_t j = 0; j < e; ++j)
    if (d->weekend[(6 + j) % 7] == 0) ++c;
  return c;
}

// True when the weekend of a WEEKDAY interval is Saturday and Sunday only.
inline bool isStandardWeekend(const intervalDescriptor& d) {
  if (!d.weekend[0] || !d.weekend[6]) return false;
  for (int i = 1; i < 6; ++i)
    if (d.weekend[i]) return false;
  return true;
}

// Seconds of the unit of SECOND, MINUTE, HOUR; 0 for other codes.
constexpr int timeUnit(int code) {
  return code == kIntSecond   ? 1
         : code == kIntMinute ? 60
         : code == kIntHour   ? 3600
                              : 0;
}

// The retail calendar (445, 454, 544) of a code, or 0.
constexpr int retailCalendar(int code) {
  switch (code) {
    case kIntR445Mon:
    case kIntR445Qtr:
    case kIntR445Yr:
      return 445;
    case kIntR454Mon:
    case kIntR454Qtr:
    case kIntR454Yr:
      return 454;
    case kIntR544Mon:
    case kIntR544Qtr:
    case kIntR544Yr:
      return 544;
    default:
      return 0;
  }
}

constexpr bool isRetail(int code) { return retailCalendar(code) != 0; }

// Base periods in one period of a calendar interval: the base period is the
// month (retail or not), or the ten-day or half-month period for TENDAY and
// SEMIMONTH.  So 1 for TENDAY, SEMIMONTH and the months, 3 for quarters, 6
// for SEMIYEAR and 12 for years; 0 for every other code.
constexpr int basePeriodsPer(int code) {
  switch (code) {
    case kIntTenday:
    case kIntSemimonth:
    case kIntMonth:
    case kIntR445Mon:
    case kIntR454Mon:
    case kIntR544Mon:
      return 1;
    case kIntQtr:
    case kIntR445Qtr:
    case kIntR454Qtr:
    case kIntR544Qtr:
      return 3;
    case kIntSemiyear:
      return 6;
    case kIntYear:
    case kIntR445Yr:
    case kIntR454Yr:
    case kIntR544Yr:
      return 12;
    default:
      return 0;
  }
}

// Whole weeks from the start of the retail year to the start of retail
// month m (1..12).
constexpr int retailOffset(int calendar, int m) {
  constexpr int k445[12] = {0, 4, 8, 13, 17, 21, 26, 30, 34, 39, 43, 47};
  constexpr int k454[12] = {0, 4, 9, 13, 17, 22, 26, 30, 35, 39, 43, 48};
  constexpr int k544[12] = {0, 5, 9, 13, 18, 22, 26, 31, 35, 39, 44, 48};
  const int i = m - 1;
  return calendar == 445 ? k445[i] : calendar == 454 ? k454[i] : k544[i];
}

}  // namespace zov
