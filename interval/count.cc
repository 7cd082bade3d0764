// Counting interval boundaries: the counting twin of zintnx2.  For every
// descriptor and pair of values the boundaries counted are the begins that
// zintnx2 returns, on the same indices (see the note at the top of
// step.cc).
#include <cmath>
#include <cstdint>

#include "interval/custom.h"
#include "interval/holiday.h"
#include "interval/step.h"
#include "interval/steputil.h"
#include "numeric/missing.h"
#include "zov/bind/dates.h"
#include "zov/bind/supervisor.h"

namespace zov {

namespace {

constexpr double kMagnitudeLimit = 1.3407807929942597e152;

// floor((j + a) / g) - floor((i + a) / g) with a = g - s (0 when s is 0).
double periodsBetween(std::int64_t i, std::int64_t j, std::int64_t g,
                      std::int64_t s) {
  if (g <= 1) return static_cast<double>(j - i);
  const std::int64_t a = s != 0 ? g - s : 0;
  return static_cast<double>(floorDiv(j + a, g) - floorDiv(i + a, g));
}

// Index of a day in the month-counted families, or false when the host
// cannot split the date.
bool monthIndex(int code, std::int64_t x, std::int64_t* index) {
  int month = 0, day = 0, year = 0;
  if (retparts(&month, &day, &year, static_cast<double>(x),
               retailCalendar(code)) != 0)
    return false;
  const std::int64_t i = 12 * (std::int64_t{year} - 1960) + month - 1;
  if (code == kIntTenday)
    *index = 3 * i + (day > 10) + (day > 20);
  else if (code == kIntSemimonth)
    *index = 2 * i + (day > 15);
  else
    *index = i;
  return true;
}

// Week index of a day for YEARV: 52 weeks a year, ISO week 53 counted as 52,
// ISO week 1 of 1960 is 0.
std::int64_t isoWeekIndex(std::int64_t x) {
  double y = 0, w = 0, wd = 0;
  weeknum(static_cast<double>(x), 'V', 1, &y, &w, &wd);
  const auto week = static_cast<std::int64_t>(w > 52 ? 52 : w);
  return 52 * static_cast<std::int64_t>(y) + week - 101921;
}

// Working-day number of the working day on or before x.
std::int64_t workingIndex(const intervalDescriptor* d, int w, std::int64_t x) {
  int wd = weekdayIndex(x);
  while (d->weekend[wd]) {
    --x;
    wd = wd == 0 ? 6 : wd - 1;
  }
  return workingDayNumber(d, w, x);
}

}  // namespace

double zintck2(const intervalDescriptor* d, double a, double b) {
  if (d == nullptr) return kMissing;
  const int code = d->code;
  const auto passed = [&](double v) {
    const char l = missingName(v);
    return code == kIntCustom && (l == 'I' || l == 'M');
  };
  const bool passA = notFinite(a) && passed(a);
  const bool passB = notFinite(b) && passed(b);
  if ((notFinite(a) && !passA) || (notFinite(b) && !passB)) return kMissing;
  if (!passA) {
    if (std::fabs(a) > kMagnitudeLimit) return kMissing;
    a = std::floor(a);
  }
  if (!passB) {
    if (std::fabs(b) > kMagnitudeLimit) return kMissing;
    b = std::floor(b);
  }

  if (code == kIntCustom) {
    extendedInterval x;
    x.interval = *d;
    const double r = cintck(&x, a, b);
    if (x.custom != nullptr) cintfree(x.custom);
    return r;
  }
  const double gd = d->multiplier < 1 ? 1.0 : d->multiplier;
  const double sd = d->shift;
  if (code == kIntObs) {
    if (d->kind != kKindObs) return kMissing;
    // Boundaries at the numbers congruent to the shift modulo the
    // multiplier, where zintnx2 places them.
    const double A = d->shift != 0 ? gd - sd : 0.0;
    return std::floor((b + A) / gd) - std::floor((a + A) / gd);
  }
  if (code == kIntNone) return b - a;

  if (code < kIntDay) {
    if (d->kind == kKindDate) {
      a *= 86400.0;
      b *= 86400.0;
    } else if (d->kind != kKindDatetime) {
      return kMissing;
    }
    const int u = timeUnit(code);
    if (u == 0) {
      xlogprt("zintck2: bad intcode=%i", code);
      return kMissing;
    }
    const double G = gd * u;
    if (G == 1.0) return b - a;
    const double A = d->shift != 0 ? G - sd * u : 0.0;
    return std::floor((b + A) / G) - std::floor((a + A) / G);
  }

  if (d->kind == kKindDatetime) {
    a = std::floor(a / 86400.0);
    b = std::floor(b / 86400.0);
  } else if (d->kind != kKindDate) {
    return kMissing;
  }
  if (a < kMinDay || a > kMaxDay || b < kMinDay || b > kMaxDay) return kMissing;
  const auto x = static_cast<std::int64_t>(a);
  const auto y = static_cast<std::int64_t>(b);
  const std::int64_t g = d->multiplier < 1 ? 1 : d->multiplier;
  const std::int64_t s = d->shift;

  switch (code) {
    case kIntYearv:
      return periodsBetween(isoWeekIndex(x), isoWeekIndex(y), 52 * g, s);
    case kIntWeekday: {
      const int w = workingDayCount(d);
      if (w == 0) return kMissing;
      return periodsBetween(workingIndex(d, w, x), workingIndex(d, w, y), g, s);
    }
    case kIntWeek:
      return periodsBetween(x, y, 7 * g, s - 5);
    case kIntWeekv:
      return periodsBetween(x, y, 7 * g, s - 4);
    case kIntDay:
      return periodsBetween(x, y, g, s);
    default:
      break;
  }
  const std::int64_t unit = basePeriodsPer(code);
  if (unit == 0) {
    xlogprt("zintck2: invalid intcode=%i", code);
    return kMissing;
  }
  std::int64_t ix = 0, iy = 0;
  if (!monthIndex(code, x, &ix) || !monthIndex(code, y, &iy)) return kMissing;
  return periodsBetween(ix, iy, unit * g, s);
}

int chkmag(double value, double limit, int* counter) {
  if (notFinite(value)) return 1;
  if (std::fabs(value) > limit) {
    if (counter != nullptr) ++*counter;
    return -1;
  }
  return 0;
}

int chkmagv(const double* values, int n, double limit, int* counter) {
  if (values == nullptr) return 0;
  for (int i = 0; i < n; ++i) {
    const int r = chkmag(values[i], limit, counter);
    if (r != 0) return r;
  }
  return 0;
}

}  // namespace zov
