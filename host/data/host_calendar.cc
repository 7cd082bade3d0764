/*
 * Converts between civil dates and day numbers. Both directions go through a count of days from 1
 * January of year 1, and kEpoch shifts that count so that day 0 is 1 January 1960. The leap rule
 * stands twice, in isLeapYear and in the sum of leapDaysThrough; the two must change together or
 * the conversions drift apart.
 */
#include "host/data/host_calendar.h"

#include <cmath>

namespace zov::host::data {
namespace {

// Leap days in the years 1 .. n (n >= 0).
std::int64_t leapDaysThrough(std::int64_t n) {
  // For n = 1959 this is 489 - 19 + 4 - 0 = 474.
  return n / 4 - n / 100 + n / 400 - n / 4000;
}

// Days from 1 January of year 1 to 1 January of `year` on this calendar.
std::int64_t daysBeforeYear(std::int64_t year) {
  return 365 * (year - 1) + leapDaysThrough(year - 1);
}

// Month 1 has index 1. The offsets are those of a common year; daysFromCivil adds the leap day.
constexpr int kDaysBeforeMonth[13] = {0,   0,   31,  59,  90,  120, 151,
                                      181, 212, 243, 273, 304, 334};

const std::int64_t kEpoch = daysBeforeYear(1960);

}  // namespace

bool isLeapYear(int year) {
  return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) &&
         year % 4000 != 0;
}

int daysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30,
                                    31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool daysFromCivil(int year, int month, int day, std::int64_t* days) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 ||
      day < 1 || day > daysInMonth(month, year))
    return false;
  std::int64_t n = daysBeforeYear(year) + kDaysBeforeMonth[month] + day - 1;
  // 1 March 1960: 715509 + 59 + 0, plus this leap day, less the epoch 715509, gives day 60.
  if (month > 2 && isLeapYear(year)) ++n;
  *days = n - kEpoch;
  return true;
}

bool civilFromDays(std::int64_t days, civilDate* out) {
  if (days < kFirstDate || days > kLastDate) return false;
  const std::int64_t n = days + kEpoch;  // days since 1 January of year 1
  // Estimate the year from the mean year length, then correct it.
  auto year =
      static_cast<std::int64_t>(std::floor(static_cast<double>(n) / 365.2425)) +
      1;
  while (daysBeforeYear(year) > n) --year;
  while (daysBeforeYear(year + 1) <= n) ++year;
  int dayOfYear = static_cast<int>(n - daysBeforeYear(year));  // from 0
  const int y = static_cast<int>(year);
  int month = 1;
  while (month < 12 && dayOfYear >= daysInMonth(month, y)) {
    dayOfYear -= daysInMonth(month, y);
    ++month;
  }
  out->year = y;
  out->month = month;
  out->day = dayOfYear + 1;
  return true;
}

bool validDate(double date) {
  if (!std::isfinite(date)) return false;
  const double d = std::floor(date);
  return d >= static_cast<double>(kFirstDate) &&
         d <= static_cast<double>(kLastDate);
}

int isoWeekday(std::int64_t days) {
  // Day 0 (1 January 1960) was a Friday (ISO 5).
  std::int64_t r = (days + 4) % 7;
  // The remainder keeps the sign of the dividend: day -5 gives -1, then 6, so Sunday (7).
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

int expandYear(int twoDigitYear, int cutoff) {
  const int century = cutoff - cutoff % 100;
  int year = century + twoDigitYear;
  // With cutoff 1926, 26 becomes 1926 and 25 becomes 2025.
  if (twoDigitYear < cutoff % 100) year += 100;
  return year;
}

}  // namespace zov::host::data
