// Holidays, week numbers and week dates.
//
// All dates are computed with the calendar routines of calendar.h (the same
// calendar as the host's date services: Gregorian with the 4000-year rule).
// A week "starting on weekday k" (1 Sunday .. 7 Saturday) is the seven days
// from a day of weekday k.

#include "interval/holiday.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "interval/calendar.h"
#include "numeric/missing.h"

namespace zov {
namespace {

struct holidayRow {
  const char* name;
  int length;
};

// In code order from 20.
constexpr holidayRow kHolidays[] = {
    {"EASTER", 6},
    {"THANKSGIVING", 12},
    {"BOXING", 6},
    {"CANADA", 6},
    {"CHRISTMAS", 9},
    {"FATHERS", 7},
    {"HALLOWEEN", 9},
    {"USINDEPENDENCE", 14},
    {"LABOR", 5},
    {"MEMORIAL", 8},
    {"MOTHERS", 7},
    {"NEWYEAR", 7},
    {"THANKSGIVINGCANADA", 18},
    {"VALENTINES", 10},
    {"VICTORIA", 8},
    {"CANADAOBSERVED", 14},
    {"MLK", 3},
    {"USPRESIDENTS", 12},
    {"VETERANS", 8},
    {"VETERANSUSG", 11},
    {"VETERANSUSPS", 12},
    {"COLUMBUS", 8},
    {"JUNETEENTH", 10},
    {"JUNETEENTHUSG", 13},
    {"JUNETEENTHUSPS", 14},
};
static_assert(sizeof(kHolidays) / sizeof(kHolidays[0]) ==
              kLastHoliday - kFirstHoliday + 1);

constexpr int kSunday = 1, kMonday = 2, kThursday = 5, kSaturday = 7;

// Date of month/day/year; two-digit years are widened by the host's cutoff,
// as the host's date construction does.
double mdy(double month, double day, double year) {
  if (notFinite(year)) return kMissing;
  if (year >= 0 && year < 100)
    year = static_cast<double>(
        widenYear(static_cast<long long>(year), twoDigitYearCutoff()));
  return ymddt(year, month, day);
}

int weekday(double date) { return static_cast<int>(wdayofdt(date)); }

// The first day of the week (starting on weekday k) that holds `date`,
// moved on by n weeks.
double weekStep(double date, int k, double n) {
  if (notFinite(date)) return kMissing;
  const int back = (weekday(date) - k + 7) % 7;
  return std::floor(date) - back + 7 * n;
}

// From the first of month/year: the n-th week (starting on weekday k) after
// the week holding it, one fewer when the first is itself weekday k.
double fromFirst(int month, double year, int k, int n) {
  const double first = mdy(month, 1, year);
  if (notFinite(first)) return kMissing;
  return weekStep(first, k, weekday(first) == k ? n - 1 : n);
}

// A fixed date moved to the Monday after when it is a Sunday and, when
// `friday` is set, to the Friday before when it is a Saturday.
double observed(double date, bool friday) {
  if (notFinite(date)) return kMissing;
  const int w = weekday(date);
  if (w == kSunday) return date + 1;
  if (friday && w == kSaturday) return date - 1;
  return date;
}

double monthOf(double date) {
  double y, m, d;
  return dtymd(&y, &m, &d, date) == 1 ? m : kMissing;
}

double holidayOf(int code, double y) {
  switch (code) {
    case 20:
      return easter(y);
    case 21:  // fourth Thursday of November
      return fromFirst(11, y, kThursday, 4);
    case 22:
      return mdy(12, 26, y);
    case 23:
      return mdy(7, 1, y);
    case 24:
      return mdy(12, 25, y);
    case 25:
      return nthwkday(3, kSunday, 6, y);
    case 26:
      return mdy(10, 31, y);
    case 27:
      return mdy(7, 4, y);
    case 28:
      return nthwkday(1, kMonday, 9, y);
    case 29: {  // last Monday of May
      const double r = fromFirst(5, y, kMonday, 5);
      return monthOf(r) == 5 ? r : r - 7;
    }
    case 30:  // second Sunday of May
      return fromFirst(5, y, kSunday, 2);
    case 31:
      return mdy(1, 1, y);
    case 32:  // second Monday of October
      return fromFirst(10, y, kMonday, 2);
    case 33:
      return mdy(2, 14, y);
    case 34:  // the Monday after 17 May
      return weekStep(mdy(5, 17, y), kMonday, 1);
    case 35: {
      const double d = mdy(7, 1, y);
      return notFinite(d) ? d : (weekday(d) == kSunday ? d + 1 : d);
    }
    case 36:  // third Monday of January
      return fromFirst(1, y, kMonday, 3);
    case 37:  // third Monday of February
      return fromFirst(2, y, kMonday, 3);
    case 38:
      return mdy(11, 11, y);
    case 39:
      return observed(mdy(11, 11, y), true);
    case 40:
      return observed(mdy(11, 11, y), false);
    case 41:
      return nthwkday(2, kMonday, 10, y);
    case 42:
      return mdy(6, 19, y);
    case 43:
      return observed(mdy(6, 19, y), true);
    case 44:
      return observed(mdy(6, 19, y), false);
    default:
      return kMissing;
  }
}

// Day number of a calendar date (any integers), on the calendar of
// calendar.h: 365y + leap days before the date + days of the earlier months.
long long dayNumber(int m, int d, int y) {
  const long long yp = m > 2 ? y : y - 1;
  const auto fdiv = [](long long a, long long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
  };
  return 365LL * y + fdiv(yp, 4) - fdiv(yp, 100) + fdiv(yp, 400) -
         fdiv(yp, 4000) + 31LL * (m - 1) + d -
         (m > 2 ? static_cast<long long>(0.4 * m + 2.3) : 0);
}

// ISO week rule: days from the Monday of ISO week 1 to day t of the year,
// for a day whose weekday is w (0 Sunday .. 6 Saturday).  The offsets are
// kept non-negative by adding 378, a multiple of 7 larger than a year.
long long isoWeekDays(long long t, long long w) {
  return t - ((t - w + 382) % 7) + 3;
}

}  // namespace

const char* holname(int code) {
  if (code < kFirstHoliday || code > kLastHoliday) return nullptr;
  return kHolidays[code - kFirstHoliday].name;
}

int holcode(const char* name, int length) {
  if (name == nullptr) return 0;
  for (int i = 0; i <= kLastHoliday - kFirstHoliday; ++i)
    if (length == kHolidays[i].length &&
        std::memcmp(name, kHolidays[i].name, length) == 0)
      return kFirstHoliday + i;
  return 0;
}

double holdate(int code, double year) {
  if (yrcheck(&year, 1) != 0) return kMissing;
  if (code < kFirstHoliday || code > kLastHoliday) return kMissing;
  const double r = holidayOf(code, std::trunc(year));
  return notFinite(r) ? kMissing : r;
}

double holnamdt(const char* name, int length, double year) {
  const int code = holcode(name, length);
  if (code == 0) return kMissing;
  return holdate(code, year);
}

double nthwkday(double n, int k, double month, double year) {
  if (k < 1 || k > 7 || notFinite(n) || n < 1) return kMissing;
  const double m = std::min(5.0, std::trunc(n));
  const double first = mdy(month, 1, year);
  if (notFinite(first)) return kMissing;
  double r = weekStep(first, k, weekday(first) == k ? m - 1 : m);
  if (m == 5 && monthOf(r) != std::trunc(month)) r -= 7;
  return notFinite(r) ? kMissing : r;
}

double weekdt(int year, int week, int day) {
  if (day < 1 || day > 7 || week < 1 || week > 53) return kMissing;
  const double jan4 = ymddt(year, 1, 4);
  if (notFinite(jan4)) return kMissing;
  const double start = weekStep(jan4, kSunday, 0);
  const double r = start + 7.0 * (week - 1) + (day - 1);
  if (week == 53) {
    // 4 January of the next year, from 28 December of this one (valid for
    // the year 20000 too).
    const double next = weekStep(ymddt(year, 12, 28) + 7, kSunday, 0);
    if (r >= next) return kMissing;
  }
  return r;
}

void ymddiff(int m1, int d1, int y1, int m2, int d2, int y2, std::int32_t* days,
             double* yearFraction) {
  const long long first = dayNumber(m1, d1, y1);
  const long long second = dayNumber(m2, d2, y2);
  *days = static_cast<std::int32_t>(second - first);
  // Each calendar year's share of the span, in that year's length.
  double fraction = 0;
  for (long long y = y1; y <= y2; ++y) {
    const long long from =
        std::max(first, dayNumber(1, 1, static_cast<int>(y)));
    const long long to =
        std::min(second, dayNumber(1, 1, static_cast<int>(y + 1)));
    if (to > from)
      fraction += static_cast<double>(to - from) / (isLeapYear(y) ? 366 : 365);
  }
  *yearFraction = fraction;
}

int weeknum(double date, char rule, int /*mode*/, double* year, double* week,
            double* weekdayOut) {
  *year = *week = *weekdayOut = -1;
  double yy, mm, dd;
  if (dtymd(&yy, &mm, &dd, date) != 1) return 0;
  long long y = static_cast<long long>(yy);
  *year = static_cast<double>(y);
  const long long e =
      static_cast<long long>(std::floor(date) - ymddt(yy, 1, 1));
  const int c = weekday(date);
  switch (rule) {
    case 'U':
      *week = static_cast<double>((e - (c - 1) + 7) / 7);
      *weekdayOut = c;
      break;
    case 'W':
      *week = static_cast<double>((e - ((c + 5) % 7) + 7) / 7);
      *weekdayOut = c == 1 ? 7 : c - 1;
      break;
    case 'V': {
      const long long w = c - 1;
      long long days = isoWeekDays(e, w);
      if (days < 0) {
        --y;
        days = isoWeekDays(e + 365 + (isLeapYear(y) ? 1 : 0), w);
      } else {
        const long long next =
            isoWeekDays(e - 365 - (isLeapYear(y) ? 1 : 0), w);
        if (next >= 0) {
          ++y;
          days = next;
        }
      }
      *week = static_cast<double>(days / 7 + 1);
      *year = static_cast<double>(y);
      *weekdayOut = c == 1 ? 7 : c - 1;
      break;
    }
    default:
      break;
  }
  return 0;
}

double isowkdt(int year, int week, int day) {
  const double jan4 = ymddt(year, 1, 4);
  if (notFinite(jan4)) return kMissing;
  double y, w, j;
  weeknum(jan4, 'V', 1, &y, &w, &j);
  return jan4 + (1 - j) + 7.0 * (week - 1) + (day - 1);
}

}  // namespace zov
