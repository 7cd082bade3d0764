// Stepping and aligning time values by interval.
//
// All interval families reduce to integer arithmetic on one index:
//   - seconds, minutes, hours: seconds;
//   - DAY, WEEK, WEEKV: day numbers (a week is 7 days; WEEK weeks begin on
//     Sunday, WEEKV weeks on Monday, moved by the shift);
//   - WEEKDAY: working-day numbers (working days counted from day 1);
//   - TENDAY, SEMIMONTH, MONTH and its multiples, retail calendars: period
//     numbers counted from January 1960 (retail months from the first
//     retail month of the ISO 8601 year 1960);
//   - YEARV: ISO 8601 years.
// An interval of multiplier g with shift s (counted from 0) begins at the
// indices congruent to s modulo g, so with a = g - s (0 when s is 0) the
// interval that holds index i is floor((i + a) / g) and its begin is
// g * floor((i + a) / g) - a.
#include "interval/step.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "interval/calendar.h"
#include "interval/custom.h"
#include "interval/holiday.h"
#include "interval/steputil.h"
#include "numeric/missing.h"
#include "zov/bind/dates.h"
#include "zov/bind/supervisor.h"

namespace zov {

namespace {

// Every stepping that multiplies a step count by an interval length checks
// that the product stays within 32 bits added to the largest day number.
constexpr std::int64_t kOverflowGuard = 2140894312;  // 2147483647 - 6589335

bool overflows(std::int64_t k, std::int64_t length) {
  return k != 0 && kOverflowGuard / (k < 0 ? -k : k) < length;
}

// Steps a custom interval through its table (loaded for this call only).
double customBegin(const intervalDescriptor* d, double v, double n) {
  extendedInterval x;
  x.interval = *d;
  const double r = cintbeg(&x, v, n);
  if (x.custom != nullptr) cintfree(x.custom);
  return r;
}

double customEnd(const intervalDescriptor* d, double v, double n) {
  extendedInterval x;
  x.interval = *d;
  const double r = cintend(&x, v, n);
  if (x.custom != nullptr) cintfree(x.custom);
  return r;
}

}  // namespace

double wkdaynx(const intervalDescriptor* d, std::int64_t x, std::int64_t k,
               std::int64_t g, std::int64_t s) {
  const int w = workingDayCount(d);
  if (w == 0) return kMissing;
  if (g < 1) g = 1;
  if (overflows(k, g)) return kMissing;
  // Back to the working day on or before x.
  int wd = weekdayIndex(x);
  while (d->weekend[wd]) {
    --x;
    wd = wd == 0 ? 6 : wd - 1;
  }
  if (g > 1) {
    k *= g;
    const std::int64_t a = s != 0 ? g - s : 0;
    const std::int64_t c = workingDayNumber(d, w, x);
    std::int64_t back = c - (g * floorDiv(c + a, g) - a);
    // w working days back from a working day is the same weekday a week
    // earlier; the rest is walked day by day.
    x -= 7 * (back / w);
    back %= w;
    while (back-- > 0) {
      do {
        --x;
        wd = wd == 0 ? 6 : wd - 1;
      } while (d->weekend[wd]);
    }
  }
  x += 7 * floorDiv(k, w);
  for (std::int64_t r = floorMod(k, w); r > 0; --r) {
    do {
      ++x;
      wd = wd == 6 ? 0 : wd + 1;
    } while (d->weekend[wd]);
  }
  return static_cast<double>(x);
}

double yearbase(int code, std::int64_t x, std::int64_t k, std::int64_t g,
                std::int64_t s) {
  const int unit = basePeriodsPer(code);
  if (unit == 0) {
    xlogprt("zintnx2: yearbase: bad intcode=%i", code);
    return kMissing;
  }
  // Base periods in a year, and the most days in one base period.
  int P = 12, B = 31;
  if (code == kIntTenday) {
    P = 36;
    B = 11;
  } else if (code == kIntSemimonth) {
    P = 24;
    B = 16;
  }
  const int calendar = retailCalendar(code);
  int month = 0, day = 0, year = 0;
  if (retparts(&month, &day, &year, static_cast<double>(x), calendar) != 0)
    return kMissing;
  const std::int64_t i = 12 * (std::int64_t{year} - 1960) + month - 1;
  std::int64_t p0 = i;
  if (code == kIntTenday) p0 = 3 * i + (day > 10) + (day > 20);
  if (code == kIntSemimonth) p0 = 2 * i + (day > 15);
  if (g < 1) g = 1;
  g *= unit;
  const std::int64_t a = s != 0 ? g - s : 0;
  if (overflows(k, B * g)) return kMissing;
  const std::int64_t p = g == 1 ? p0 + k : g * (k + floorDiv(p0 + a, g)) - a;
  const std::int64_t y = floorDiv(p, P) + 1960;
  if (y < kFirstYear - 1 || y > kLastYear + 1) return kMissing;
  int m = 1, first = 1;
  if (code == kIntTenday) {
    m = static_cast<int>(floorMod(p, 36) / 3) + 1;
    first = 1 + 10 * static_cast<int>(floorMod(p, 3));
  } else if (code == kIntSemimonth) {
    m = static_cast<int>(floorMod(p, 24) / 2) + 1;
    first = floorMod(p, 2) == 0 ? 1 : 16;
  } else {
    m = static_cast<int>(floorMod(p, 12)) + 1;
  }
  if (calendar != 0)
    return isowkdt(static_cast<int>(y), retailOffset(calendar, m) + 1, first);
  return xdtmake(m, first, static_cast<int>(y));
}

int retparts(int* month, int* day, int* year, double date, int calendar) {
  if (calendar == 0) return xdtparts(month, day, year, date);
  double y = 0, w = 0, wd = 0;
  weeknum(date, 'V', 1, &y, &w, &wd);
  *year = static_cast<int>(y);
  if (calendar != 445 && calendar != 454 && calendar != 544) return -2;
  const int week = static_cast<int>(w);
  int m = 12;
  for (int j = 1; j <= 11; ++j)
    if (retailOffset(calendar, j + 1) >= week) {
      m = j;
      break;
    }
  *month = m;
  *day = static_cast<int>(wd) + 7 * (week - 1 - retailOffset(calendar, m));
  return 0;
}

double zintnx2(const intervalDescriptor* d, double v, double n) {
  if (d == nullptr) return kMissing;
  bool passOn = false;
  if (notFinite(v)) {
    const char letter = missingName(v);
    if (d->code == kIntCustom && (letter == 'I' || letter == 'M'))
      passOn = true;
    else
      return kMissing;
  }
  if (notFinite(n) || std::fabs(n) > 2147483647.0) return kMissing;
  if (!passOn) v = std::floor(v + 1e-12);
  n = std::floor(n + 1e-12);

  const int code = d->code;
  if (code == kIntNone) return v + n;
  if (code == kIntCustom) return customBegin(d, v, n);
  const std::int64_t g = d->multiplier < 1 ? 1 : d->multiplier;
  const std::int64_t s = d->shift;
  const auto k = static_cast<std::int64_t>(n);

  if (code == kIntObs) {
    if (d->kind != kKindObs) return kMissing;
    if (g == 1) return v + n;
    // Observation intervals begin at the numbers congruent to the shift
    // modulo the multiplier, as zintck2 counts them.
    const double a = s != 0 ? static_cast<double>(g - s) : 0.0;
    const double gd = static_cast<double>(g);
    return (n + std::floor((v + a) / gd)) * gd - a;
  }

  if (code < kIntDay) {
    if (d->kind != kKindDatetime) return kMissing;
    const int u = timeUnit(code);
    if (u == 0) {
      xlogprt("zintnx2: bad intcode=%i", code);
      return kMissing;
    }
    const double gs = static_cast<double>(g) * u;
    const double a = s != 0 ? gs - static_cast<double>(s) * u : 0.0;
    return (n + std::floor((v + a) / gs)) * gs - a;
  }

  // Date families: on the day of a datetime.
  std::int64_t x = 0;
  const bool seconds = d->kind == kKindDatetime;
  if (seconds) {
    const double day = std::floor(v / 86400.0);
    if (day < kMinDay || day > kMaxDay) return kMissing;
    x = static_cast<std::int64_t>(day);
  } else if (d->kind == kKindDate) {
    if (v < kMinDay || v > kMaxDay) return kMissing;
    x = static_cast<std::int64_t>(v);
  } else {
    return kMissing;
  }

  double r = kMissing;
  if (code == kIntYearv) {
    double yy = 0, ww = 0, wd = 0;
    weeknum(static_cast<double>(x), 'V', 1, &yy, &ww, &wd);
    const auto Y = static_cast<std::int64_t>(yy);
    const auto w = static_cast<std::int64_t>(ww);
    std::int64_t y0 = Y - floorMod(Y - 1960, g) + s / 52;
    const std::int64_t w0 = s % 52 + 1;
    if (y0 > Y || (y0 == Y && w0 > w)) y0 -= g;
    if (overflows(k, 52 * g)) return kMissing;
    const std::int64_t y = y0 + g * k;
    if (y < kFirstYear - 1 || y > kLastYear + 1) return kMissing;
    r = isowkdt(static_cast<int>(y), static_cast<int>(w0), 1);
  } else if (code > kIntWeekv && code < kIntYearv) {
    r = yearbase(code, x, k, g, s);
  } else if (code == kIntWeekday) {
    r = wkdaynx(d, x, k, g, s);
  } else if (code == kIntDay || code == kIntWeek || code == kIntWeekv) {
    std::int64_t gg = g, ss = s;
    if (code == kIntWeek) {
      gg = 7 * g;
      ss = s - 5;
    } else if (code == kIntWeekv) {
      gg = 7 * g;
      ss = s - 4;
    }
    if (overflows(k, gg)) return kMissing;
    if (gg == 1) {
      r = static_cast<double>(x + k);
    } else {
      const std::int64_t a = ss != 0 ? gg - ss : 0;
      r = static_cast<double>(gg * (floorDiv(x + a, gg) + k) - a);
    }
  } else {
    xlogprt("zintnx2: bad intcode=%i", code);
    return kMissing;
  }
  if (notFinite(r) || r < kMinDay || r > kMaxDay) return kMissing;
  return seconds ? r * 86400.0 : r;
}

namespace {

// A WEEKDAY (DTWEEKDAY) interval with the weekend of `s`, or DAY (DTDAY).
intervalDescriptor dayStepper(const intervalDescriptor& s, bool datetime) {
  char text[32];
  int n = 0;
  auto put = [&](const char* t) {
    while (*t) text[n++] = *t++;
  };
  if (datetime) put("DT");
  if (s.code == kIntWeekday) {
    put("WEEKDAY");
    if (!isStandardWeekend(s)) {
      for (int i = 0; i < 7; ++i)
        if (s.weekend[i]) text[n++] = static_cast<char>('1' + i);
      text[n++] = 'W';
    }
  } else {
    put("DAY");
  }
  intervalDescriptor out;
  zintprs(text, n, &out);
  return out;
}

}  // namespace

double zintnxa(const intervalDescriptor* d, double v, double n,
               const char* alignment, intervalDescriptor* shift) {
  if (d == nullptr || notFinite(n)) return kMissing;
  char align = alignment != nullptr ? alignment[0] : 'B';
  if (align != 'M' && align != 'E' && align != 'S') align = 'B';
  const bool custom = d->code == kIntCustom;

  const double b = zintnx2(d, v, n);
  const char letter = missingName(b);
  if (custom && letter == 'M') {
    if (align == 'M') return kMissing;
  } else if (letter != 0 && align != 'E') {
    return b;
  }

  switch (align) {
    case 'M': {
      if (custom) {
        const double e = customEnd(d, v, n);
        if (notFinite(e)) return e;
        return std::floor((b + e) * 0.5);
      }
      const double e = zintnx2(d, b, 1);
      if (notFinite(e)) return e;
      return std::floor((b - 1 + e) * 0.5);
    }
    case 'E': {
      if (custom) return customEnd(d, v, n);
      const double e = zintnx2(d, v, n + 1);
      if (notFinite(e)) return e;
      return e - 1;
    }
    case 'S':
      break;
    default:
      return b;
  }
  if (custom) {
    // A custom period has no calendar rule inside it: the value keeps its
    // distance from the begin of its own period, within the target period
    // (its last point when the target is shorter), so that an event
    // repeated every custom period stays where it was put.
    const double s0 = zintnx2(d, v, 0);
    if (notFinite(b) || notFinite(s0)) return b;
    const double r = b + (v - s0);
    const double e = customEnd(d, v, n);
    return !notFinite(e) && r > e ? e : r;
  }

  // Same position: the same number of shift intervals into the target, with
  // the same remainder, but never past the target's end.
  const double s0 = zintnx2(d, v, 0);
  intervalDescriptor sd;
  if (shift == nullptr || shift->code == kIntNone) {
    zintshf(d, &sd);
    if (shift != nullptr) *shift = sd;
  } else {
    sd = *shift;
  }
  const double k = zintck2(&sd, s0, v);
  const double t1 = zintnx2(&sd, s0, k);
  const double l1 = zintnx2(d, v, n + 1);
  const double l2 = zintnx2(&sd, b, k + 1);
  const double r = zintnx2(&sd, b, k) + (v - t1);
  if (notFinite(r)) return r;
  double limit;
  if (notFinite(l1) && notFinite(l2)) return r;
  if (notFinite(l1))
    limit = l2;
  else if (notFinite(l2))
    limit = l1;
  else
    limit = l1 < l2 ? l1 : l2;
  if (r < limit) return r;
  if (sd.code < kIntDay) return limit - 1;
  const bool datetime = d->kind == kKindDatetime;
  const intervalDescriptor stepper = dayStepper(sd, datetime);
  double out = zintnx2(&stepper, limit, -1);
  if (datetime && !notFinite(out)) out += xdttime(v);
  return out;
}

}  // namespace zov
