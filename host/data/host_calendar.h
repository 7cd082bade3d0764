// The host's calendar: dates are days from 1 January 1960 (day 0), datetimes
// seconds from its midnight.  Gregorian rules from 1582 to 20000, with one
// further rule: a year divisible by 4000 is not a leap year.  Valid dates run
// from -138061 (1 January 1582) to 6589335 (31 December 20000).
#pragma once

#include <cstdint>

namespace zov::host::data {

inline constexpr int kFirstYear = 1582;
inline constexpr int kLastYear = 20000;
inline constexpr std::int64_t kFirstDate = -138061;
inline constexpr std::int64_t kLastDate = 6589335;

bool isLeapYear(int year);
int daysInMonth(int month, int year);

struct civilDate {
  int year = 0, month = 0, day = 0;
};

// Days from 1 January 1960; false when the day is not a calendar day of the
// valid years.
bool daysFromCivil(int year, int month, int day, std::int64_t* days);
// The civil date of a day number; false outside the valid range.
bool civilFromDays(std::int64_t days, civilDate* out);

// Whether a double is a valid date value (its day, floor of it, in range).
bool validDate(double date);

// ISO weekday (1 Monday .. 7 Sunday) of a valid day number.
int isoWeekday(std::int64_t days);

// Two-digit years: y (0..99) becomes the year of the 100-year window that
// starts at the cutoff.
int expandYear(int twoDigitYear, int cutoff);

}  // namespace zov::host::data
