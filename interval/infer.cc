// Inferring the interval of time values.
//
// Three values a < b < c name an interval by trying families of candidates
// in a fixed order (months and their multiples, semimonths, tendays, then
// weeks, days and working-day weeks; within a day hours, minutes, seconds).
// A family is accepted when the three values sit at the same offset inside
// their intervals of the family's base; a candidate fits when the steps
// between the values are whole multiples of it, and its multiplier and shift
// are read off the values.  An array of values is classified from its
// closest three values and then checked value by value.
//
// Usable values: those whose exponent bits are not all ones (notFinite is
// false); every missing value, infinity and NaN ends the inference.

#include "interval/infer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "interval/calendar.h"
#include "interval/cycle.h"
#include "interval/step.h"
#include "numeric/missing.h"
#include "zov/bind/datasets.h"
#include "zov/bind/formats.h"
#include "zov/bind/utility.h"
#include "zov/dataset.h"

namespace zov {
namespace {

bool usable(double v) { return !notFinite(v); }

// A count is whole when it lies from 1e-9 below an integer to just under
// 1e-6 above it.
bool whole(double x) {
  if (!usable(x)) return false;
  const double y = x + 1e-9;
  return y - std::floor(y) <= 1e-6;
}
double wholeValue(double x) { return std::floor(x + 1e-9); }

bool parse(const char* name, intervalDescriptor* d) {
  *d = intervalDescriptor();
  return zintprs(name, -1, d) == 0;
}

// Appends decimal digits (and a leading text) to the name of d, when they
// fit.
void appendToName(intervalDescriptor* d, const char* lead, long long value) {
  char digits[24];
  const int leadLength = static_cast<int>(std::strlen(lead));
  std::memcpy(digits, lead, leadLength);
  const auto r =
      std::to_chars(digits + leadLength, digits + sizeof(digits), value);
  const int n = static_cast<int>(r.ptr - digits);
  if (d->nameLength + n > kIntervalNameMax) return;
  std::memcpy(d->name + d->nameLength, digits, n);
  d->nameLength = static_cast<std::int16_t>(d->nameLength + n);
  d->name[d->nameLength] = 0;
}

void appendMultiplier(intervalDescriptor* d, double m) {
  d->multiplier = static_cast<std::int32_t>(m);
  appendToName(d, "", d->multiplier);
}

// The shift field counts from 0, the name from 1.
void appendShift(intervalDescriptor* d, double s) {
  d->shift = static_cast<std::int32_t>(s);
  if (d->shift != 0) appendToName(d, ".", static_cast<long long>(d->shift) + 1);
}

void setNone(intervalDescriptor* d) {
  *d = intervalDescriptor();
  d->kind = kKindNone;
  d->code = kIntNone;
  d->multiplier = 1;
}

void fillDetail(const intervalDescriptor* d, double v, intervalDetail* detail) {
  if (detail == nullptr) return;
  int seasons = 0;
  zintsea(d, v, &detail->cycle, &seasons);
  detail->seasons = seasons;
  char name[64];
  std::memset(name, ' ', sizeof(name));
  std::int16_t length = 0, width = 0, shortWidth = 0;
  zintfmt(d, name, &length, &width, &shortWidth);
  detail->width = width;
  const int n = std::clamp<int>(length, 0, sizeof(detail->formatName));
  std::memset(detail->formatName, ' ', sizeof(detail->formatName));
  std::memcpy(detail->formatName, name, n);
  detail->formatLength = static_cast<std::int16_t>(n);
}

// ---- three values ---------------------------------------------------------

struct family {
  intervalDescriptor base, sub;
  double bound;
  bool monthEnd;
};

// The family test: the three values sit at the same whole offset (in
// sub-units, below the bound) from the start of their base intervals, or,
// for months, at the same distance before the next month.
bool familyFits(const family& f, double a, double b, double c) {
  const double v[3] = {a, b, c};
  double g[3];
  for (int i = 0; i < 3; ++i) g[i] = zintnx2(&f.base, v[i], 0);
  if (g[0] == a && g[1] == b && g[2] == c) return true;
  if (!(g[0] < g[1] && g[1] < g[2])) return false;
  double o[3];
  bool ok = true;
  for (int i = 0; i < 3 && ok; ++i) {
    o[i] = zintck2(&f.sub, g[i], v[i]);
    ok = usable(o[i]) && o[i] < f.bound && whole(o[i]);
  }
  if (ok && wholeValue(o[0]) == wholeValue(o[1]) &&
      wholeValue(o[1]) == wholeValue(o[2]))
    return true;
  if (!f.monthEnd) return false;
  // Values at the same distance from the end of their months (the last day
  // of each month, for example).
  double e[3], n[3];
  for (int i = 0; i < 3; ++i) {
    e[i] = zintnx2(&f.base, v[i], 1);
    n[i] = zintnx2(&f.sub, v[i], 1);
  }
  if (e[0] == n[0] && e[1] == n[1] && e[2] == n[2]) return true;
  if (!(e[0] < e[1] && e[1] < e[2])) return false;
  for (int i = 0; i < 3; ++i) {
    o[i] = zintck2(&f.sub, v[i], e[i]);
    if (!usable(o[i]) || o[i] >= 31 || !whole(o[i])) return false;
  }
  return wholeValue(o[0]) == wholeValue(o[1]) &&
         wholeValue(o[1]) == wholeValue(o[2]);
}

}  // namespace

int zintfit3(intervalDescriptor* cand, const intervalDescriptor* base, double k,
             double a, double b, double c) {
  const double p = zintck2(base, a, b) / k;
  const double q = zintck2(base, b, c) / k;
  if (!whole(p) || !whole(q) || !whole(std::max(p, q) / std::min(p, q)))
    return 0;
  const double m = std::min(zintck2(cand, a, b), zintck2(cand, b, c));
  if (m > 1) appendMultiplier(cand, m);
  if (zintnx2(cand, a, 0) == a) return 1;
  const double v[3] = {a, b, c};
  double s[3];
  for (int i = 0; i < 3; ++i)
    s[i] = zintck2(base, zintnx2(cand, v[i], 0), v[i]);
  if (!usable(s[0]) || s[0] != s[1] || s[1] != s[2]) return 0;
  appendShift(cand, s[0]);
  return 1;
}

namespace {

// Tries candidates (name, k) over `base` in order; true with the first that
// fits in *d.
struct candidate {
  const char* name;
  double k;
};
bool tryCandidates(const char* prefix, const candidate* list, int n,
                   const intervalDescriptor& base, double a, double b, double c,
                   intervalDescriptor* d) {
  for (int i = 0; i < n; ++i) {
    char name[kIntervalNameMax + 1];
    std::snprintf(name, sizeof(name), "%s%s", prefix, list[i].name);
    intervalDescriptor cand;
    if (!parse(name, &cand)) continue;
    if (zintfit3(&cand, &base, list[i].k, a, b, c) == 1) {
      *d = cand;
      return true;
    }
  }
  return false;
}

bool makeFamily(const char* prefix, const char* base, const char* sub,
                double bound, bool monthEnd, family* f) {
  char name[kIntervalNameMax + 1];
  std::snprintf(name, sizeof(name), "%s%s", prefix, base);
  if (!parse(name, &f->base)) return false;
  std::snprintf(name, sizeof(name), "%s%s", prefix, sub);
  if (!parse(name, &f->sub)) return false;
  f->bound = bound;
  f->monthEnd = monthEnd;
  return true;
}

}  // namespace

int zintinfd(int datetime, double a, double b, double c,
             intervalDescriptor* d) {
  const char* dt = datetime ? "DT" : "";
  family f;
  // Months and their multiples.
  if (makeFamily(dt, "MONTH", "DAY", 31, true, &f) && familyFits(f, a, b, c)) {
    static constexpr candidate kMonths[] = {
        {"YEAR", 12}, {"SEMIYEAR", 6}, {"QTR", 3}, {"MONTH", 1}};
    if (tryCandidates(dt, kMonths, 4, f.base, a, b, c, d)) return 0;
  }
  if (makeFamily(dt, "SEMIMONTH", "DAY", 15, false, &f) &&
      familyFits(f, a, b, c)) {
    static constexpr candidate kSemi[] = {{"SEMIMONTH", 1}};
    if (tryCandidates(dt, kSemi, 1, f.base, a, b, c, d)) return 0;
  }
  if (makeFamily(dt, "TENDAY", "DAY", 10, false, &f) &&
      familyFits(f, a, b, c)) {
    static constexpr candidate kTen[] = {{"TENDAY", 1}};
    if (tryCandidates(dt, kTen, 1, f.base, a, b, c, d)) return 0;
  }
  // Days: dates must start their days; datetimes the same hour of the day.
  intervalDescriptor day;
  if (datetime) {
    if (!makeFamily("", "DTDAY", "HOUR", 24, false, &f) ||
        !familyFits(f, a, b, c))
      return 1;
    day = f.base;
  } else {
    if (!parse("DAY", &day)) return 1;
    for (double v : {a, b, c})
      if (zintnx2(&day, v, 0) != v) return 1;
  }
  static constexpr candidate kWeek[] = {{"WEEK", 7}};
  if (tryCandidates(dt, kWeek, 1, day, a, b, c, d)) return 0;
  static constexpr candidate kDay[] = {{"DAY", 1}};
  if (tryCandidates(dt, kDay, 1, day, a, b, c, d)) {
    // Small whole values one or a few apart are observation numbers.
    if (a > 0 && a < 1000) {
      const double u = std::floor(b) - std::floor(a);
      const double w = std::floor(c) - std::floor(b);
      const double m = std::min(u, w);
      if (!(m > 0 && m < 1000000)) {
        // Too far apart for observation numbers and too small for the
        // interval found: no interval fits.
        return 1;
      }
      const std::int32_t shift = d->shift;
      *d = intervalDescriptor();
      d->kind = kKindObs;
      d->code = kIntObs;
      d->shift = shift;
      const double mult = std::fmod(std::max(u, w), m) == 0 ? m : 1;
      d->multiplier = static_cast<std::int32_t>(mult);
      const auto r = std::to_chars(d->name, d->name + kIntervalNameMax,
                                   static_cast<long long>(d->multiplier));
      d->nameLength = static_cast<std::int16_t>(r.ptr - d->name);
      d->name[d->nameLength] = 0;
    }
    return 0;
  }
  static constexpr candidate kWeekdays[] = {
      {"WEEKDAY", 1}, {"WEEKDAY56W", 1}, {"WEEKDAY1W", 1}, {"WEEKDAY7W", 1}};
  if (tryCandidates(dt, kWeekdays, 4, day, a, b, c, d)) return 0;
  return 1;
}

int zintinf3(double a, double b, double c, intervalDescriptor* d,
             intervalDetail* detail) {
  *d = intervalDescriptor();
  if (detail != nullptr) *detail = intervalDetail();
  if (!usable(a) || !usable(b) || !usable(c)) return kInfFailed;
  const double u = std::floor(b) - std::floor(a);
  const double w = std::floor(c) - std::floor(b);
  if (u < 1 || w < 1) return kInfTooClose;
  const double m = std::min(u, w);
  const double hours = m / 3600 + 1e-9;
  const bool datetime = c >= 86400 || a <= -86400 ||
                        (m >= 3600 && hours - std::floor(hours) < 1e-6);
  const double unit = datetime ? 86400 : 1;
  if (a / unit < kFirstDate || c / unit > kLastDate) return kInfTooClose;

  intervalDescriptor found;
  int status;
  if (!datetime) {
    status = zintinfd(0, a, b, c, &found);
  } else {
    status = 1;
    if (whole(u / 86400)) status = zintinfd(1, a, b, c, &found);
    if (status != 0) {
      // Steps within a day.
      struct {
        const char *base, *sub;
      } const families[] = {{"HOUR", "MINUTE"}, {"MINUTE", "SECOND"}};
      for (const auto& fam : families) {
        family f;
        if (!makeFamily("", fam.base, fam.sub, 60, false, &f) ||
            !familyFits(f, a, b, c))
          continue;
        const candidate one[] = {{fam.base, 1}};
        if (tryCandidates("", one, 1, f.base, a, b, c, &found)) {
          status = 0;
          break;
        }
      }
      intervalDescriptor second;
      if (status != 0 && parse("SECOND", &second) &&
          zintnx2(&second, a, 0) == a && zintnx2(&second, b, 0) == b &&
          zintnx2(&second, c, 0) == c) {
        static constexpr candidate kSecond[] = {{"SECOND", 1}};
        if (tryCandidates("", kSecond, 1, second, a, b, c, &found)) status = 0;
      }
    }
  }
  if (status != 0) {
    setNone(d);
    return kInfNone;
  }
  *d = found;
  fillDetail(d, a, detail);
  return kInfFound;
}

namespace {

// ---- checking values against an interval ----------------------------------

// The check pass over values delivered one at a time.
class checker {
 public:
  explicit checker(const intervalDescriptor* d) : d_(d) {
    weekday_ = d->code == kIntWeekday;
    if (weekday_) parse(d->kind == kKindDatetime ? "DTDAY" : "DAY", &day_);
  }

  // 0 to go on; otherwise the status that ends the check.
  int next(double v) {
    if (!usable(v)) return kInfMissing;
    if (count_++ > 0) {
      if (v < previous_) return kInfDecrease;
      if (v == previous_) return kInfEqual;
      const double c = zintck2(d_, previous_, v);
      if (!usable(c)) return kInfMissing;
      if (c < 1) return kInfFailed;
      if (c > 1) gap_ = true;
    }
    if (weekday_) {
      if (d_->kind != kKindDatetime && v > 86400) return kInfFailed;
      if (zintnx2(d_, v, 0) != zintnx2(&day_, v, 0)) return kInfFailed;
    }
    previous_ = v;
    return 0;
  }

  int result() const { return gap_ ? kInfNone : kInfFound; }

 private:
  const intervalDescriptor* d_;
  intervalDescriptor day_;
  bool weekday_ = false;
  bool gap_ = false;
  long long count_ = 0;
  double previous_ = 0;
};

int checkArray(const double* values, int n, const intervalDescriptor* d) {
  checker check(d);
  for (int i = 0; i < n; ++i)
    if (const int rc = check.next(values[i])) return rc;
  return check.result();
}

// After an OBS or DAY interval with gaps: the first working-day week whose
// check passes (0 or 1) replaces the interval.  -1 when none does.
template <class Check>
int tryWeekdays(intervalDescriptor* d, intervalDetail* detail, double first,
                Check check) {
  const bool dt = d->kind == kKindDatetime;
  static constexpr const char* kNames[] = {"WEEKDAY", "WEEKDAY56W", "WEEKDAY1W",
                                           "WEEKDAY7W"};
  for (const char* base : kNames) {
    char name[kIntervalNameMax + 1];
    std::snprintf(name, sizeof(name), "%s%s", dt ? "DT" : "", base);
    intervalDescriptor w;
    if (!parse(name, &w)) continue;
    const int rc = check(&w);
    if (rc != kInfFound && rc != kInfNone) continue;
    *d = w;
    if (detail != nullptr) {
      *detail = intervalDetail();
      detail->seasons = w.workingDays;
      char fmt[64];
      std::memset(fmt, ' ', sizeof(fmt));
      std::int16_t length = 0, width = 0, shortWidth = 0;
      zintfmt(&w, fmt, &length, &width, &shortWidth);
      detail->width = width;
      int n = trimlen(fmt, std::clamp<int>(length, 0, sizeof(fmt)));
      n = std::min(n, 9);
      std::memset(detail->formatName, ' ', sizeof(detail->formatName));
      std::memcpy(detail->formatName, fmt, n);
      detail->formatLength = static_cast<std::int16_t>(n);
      zintsea(&w, first, &detail->cycle, &detail->seasons);
    }
    return rc;
  }
  return -1;
}

bool weekdayRetry(const intervalDescriptor* d) {
  return (d->code == kIntObs || d->code == kIntDay) && d->multiplier == 1;
}

}  // namespace

int zintinf(const double* values, int n, intervalDescriptor* d,
            intervalDetail* detail) {
  *d = intervalDescriptor();
  if (detail != nullptr) *detail = intervalDetail();
  if (n < 3 || values == nullptr) return kInfTooFew;
  int closest = -1;
  double span = 0;
  for (int i = 0; i < n; ++i) {
    if (!usable(values[i])) return kInfMissing;
    if (i > 0 && values[i] < values[i - 1]) return kInfDecrease;
    if (i > 0 && values[i] == values[i - 1]) return kInfEqual;
    if (i >= 2 && (closest < 0 || values[i] - values[i - 2] < span)) {
      closest = i - 2;
      span = values[i] - values[i - 2];
    }
  }
  const double* t = values + closest;
  if (zintinf3(t[0], t[1], t[2], d, detail) != 0) return kInfFailed;
  const int rc = checkArray(values, n, d);
  if (rc == kInfFound) return kInfFound;
  if (rc != kInfNone) return kInfFailed;
  if (weekdayRetry(d)) {
    const int w = tryWeekdays(
        d, detail, t[0],
        [&](const intervalDescriptor* c) { return checkArray(values, n, c); });
    if (w >= 0) return w;
  }
  return kInfNone;
}

int zintchka(const double* values, int n, const intervalDescriptor* d) {
  if (values == nullptr || n <= 0) return kInfFound;
  return checkArray(values, n, d);
}

// ---- two values -------------------------------------------------------------

int zintfit2(intervalDescriptor* cand, const intervalDescriptor* base, double x,
             double y) {
  double n;
  if (cand->code == kIntYear && base->code == kIntWeek) {
    extendedInterval year, week;
    year.interval = *cand;
    week.interval = *base;
    n = zintckw(&year, x, y, &week);
  } else {
    n = zintck2(cand, x, y);
  }
  if (!usable(n) || n <= 0) return 1;
  if (n > 1) appendMultiplier(cand, n);
  if (!(zintnx2(cand, x, 0) == x && zintnx2(cand, x, 1) == y)) {
    const double sx = zintck2(base, zintnx2(cand, x, 0), x);
    const double sy = zintck2(base, zintnx2(cand, y, 0), y);
    if (!usable(sx) || sx != sy) return 1;
    appendShift(cand, sx);
  }
  return zintnxa(cand, x, 1, "S", nullptr) == y ? 0 : 1;
}

namespace {

// Parses `name` into both d and e and fits d over e.
bool fitSame(const char* name, double x, double y, intervalDescriptor* d) {
  intervalDescriptor e;
  if (!parse(name, d) || !parse(name, &e)) return false;
  return zintfit2(d, &e, x, y) == 0;
}
bool fitOver(const char* name, const char* base, double x, double y,
             intervalDescriptor* d) {
  intervalDescriptor e;
  if (!parse(name, d) || !parse(base, &e)) return false;
  return zintfit2(d, &e, x, y) == 0;
}

bool inSet(int v, std::initializer_list<int> set) {
  return std::find(set.begin(), set.end(), v) != set.end();
}

// Dates one step apart.
bool inferDates(double x, double y, double d, intervalDescriptor* out) {
  double yx, mx, dx, yy, my, dy, y1, m1, dx1, dy1;
  if (dtymd(&yx, &mx, &dx, x) != 1 || dtymd(&yy, &my, &dy, y) != 1)
    return false;
  dtymd(&y1, &m1, &dx1, x + 1);
  dtymd(&y1, &m1, &dy1, y + 1);
  const bool lastX = dx1 == 1, lastY = dy1 == 1;
  const int domX = static_cast<int>(dx), domY = static_cast<int>(dy);
  const auto both = [&](std::initializer_list<int> set) {
    return inSet(domX, set) && inSet(domY, set);
  };
  if (d == 1) return parse("DAY", out);
  if (d == 3 && wdayofdt(x) == 6) {
    if (fitSame("WEEKDAY", x, y, out)) return true;
  } else if (d >= 2 && d <= 6) {
    if (fitSame("DAY", x, y, out)) return true;
  } else if (d == 7) {
    if (fitOver("WEEK", "DAY", x, y, out)) return true;
  } else if (d >= 8 && d <= 11) {
    if (both({1, 11, 21}) && fitSame("TENDAY", x, y, out)) return true;
  } else if (d >= 13 && d <= 16) {
    if (both({1, 16}) && fitSame("SEMIMONTH", x, y, out)) return true;
  } else if (d >= 28) {
    if (domX == domY || lastX || lastY) {
      intervalDescriptor month;
      if (!parse("MONTH", &month)) return false;
      const long long n = static_cast<long long>(zintck2(&month, x, y));
      const char* name = n % 12 == 0  ? "YEAR"
                         : n % 6 == 0 ? "SEMIYEAR"
                         : n % 3 == 0 ? "QTR"
                                      : "MONTH";
      if (fitOver(name, "MONTH", x, y, out)) return true;
    } else if (d == 364 || d == 371) {
      if (fitOver("YEAR", "WEEK", x, y, out)) return true;
    }
  }
  // Fallback: half months and tendays by the days of the month, then weeks
  // or days.
  if (both({1, 16})) {
    if (fitSame("SEMIMONTH", x, y, out)) return true;
  } else if (both({1, 11, 21})) {
    if (fitSame("TENDAY", x, y, out)) return true;
  } else {
    if (fitSame("SEMIMONTH", x, y, out) || fitSame("TENDAY", x, y, out))
      return true;
  }
  if (static_cast<long long>(d) % 7 == 0)
    return fitOver("WEEK", "DAY", x, y, out);
  return fitSame("DAY", x, y, out);
}

}  // namespace

int zintinf2(double x, double y, char kind, intervalDescriptor* d,
             intervalDetail* detail) {
  *d = intervalDescriptor();
  if (detail != nullptr) *detail = intervalDetail();
  if (!usable(x) || !usable(y)) return kInfFailed;
  const double step = std::floor(y) - std::floor(x);
  if (step < 1) return kInfTooClose;
  bool found = false;
  switch (kind) {
    case 'o':
      found = fitSame("OBS", x, y, d);
      break;
    case 's': {
      const double tx = x - 86400 * std::floor(x / 86400);
      const double ty = y - 86400 * std::floor(y / 86400);
      if (tx == ty) {
        // The same time of day: the interval of the days, as a DT interval.
        intervalDescriptor days;
        if (zintinf2(std::floor(x / 86400), std::floor(y / 86400), 'd', &days,
                     detail) != 0)
          break;
        char name[kIntervalNameMax + 1] = "DT";
        const int n = std::min<int>(days.nameLength, 13);
        std::memcpy(name + 2, days.name, n);
        name[2 + n] = 0;
        found = parse(name, d);
      } else {
        const long long k = static_cast<long long>(step);
        if (k % 3600 == 0) found = fitSame("DTHOUR", x, y, d);
        if (!found && k % 60 == 0) found = fitSame("DTMINUTE", x, y, d);
        if (!found) found = fitSame("DTSECOND", x, y, d);
      }
      break;
    }
    case 'd':
      found = inferDates(x, y, step, d);
      break;
    default:
      break;
  }
  if (!found) {
    setNone(d);
    if (detail != nullptr) *detail = intervalDetail();
    return kInfNone;
  }
  fillDetail(d, x, detail);
  return kInfFound;
}

// ---- a variable of a data set ---------------------------------------------

namespace {

// Reads the values of one variable of the current BY group in turn, rewinding
// the group before the first and after the last value.
class variableReader {
 public:
  variableReader(dataSetHandle* ds, int var) : ds_(ds), var_(var) {
    block_.dataSet = ds;
    xbyrwnd(ds_, kRewindGroup);
  }
  ~variableReader() { xbyrwnd(ds_, kRewindGroup); }

  // 1 with a value, 0 at the end of the group, kInfNoRead on a failure.
  int next(double* value) {
    if (ds_->flags & kDataSetByReader) {
      XBYGET(&block_);
      if (ds_->byObservation == nullptr) return 0;
    } else {
      // The system's read-next step (as every reader of a data set does).
      block_.requestCode = kRequestNext;
      block_.flags |= kRequestCountAndReport;
      int rc = ds_->requestRoutines != nullptr
                   ? ds_->requestRoutines[kRoutineRead](&block_)
                   : -1;
      ds_->lastStatus = rc;
      if (rc != 0 || (ds_->flags & kDataSetPending)) {
        if (block_.flags & kRequestCountAndReport) rc = xdsrqst(&block_, rc, 1);
        if (rc > 0 || (rc == 0 && block_.observation == nullptr)) return 0;
        if (rc < 0) return kInfNoRead;
      }
      if (block_.flags & kRequestCountAndReport) ++ds_->observationsRead;
      ds_->currentObservation = block_.observation;
      if (ds_->currentObservation == nullptr) return 0;
    }
    return xdsvget(ds_, var_, value) == 0 ? 1 : kInfNoRead;
  }

 private:
  dataSetHandle* ds_;
  int var_;
  dataSetRequest block_;
};

int checkVariable(dataSetHandle* ds, int var, const intervalDescriptor* d,
                  double* pair) {
  variableReader reader(ds, var);
  checker check(d);
  double v = kMissing;
  bool first = true;
  int rc = 0;
  for (;;) {
    const int got = reader.next(&v);
    if (got == 0) break;
    if (got != 1) {
      rc = kInfNoRead;
      break;
    }
    if (first && pair != nullptr) pair[0] = v;
    first = false;
    if ((rc = check.next(v)) != 0) break;
  }
  if (pair != nullptr) pair[1] = v;
  return rc != 0 ? rc : check.result();
}

// The closest three values of a variable, as zintinf's first pass: fewer
// than three values give 30 whatever they are, so after a value that ends
// the pass the reading goes on only to count to three.
int closestTriple(dataSetHandle* ds, int var, double* triple) {
  variableReader reader(ds, var);
  double window[3] = {0, 0, 0};
  long long n = 0;
  double span = 0;
  bool have = false;
  int ended = 0;
  for (;;) {
    double v;
    const int got = reader.next(&v);
    if (got == 0) break;
    if (got != 1) return kInfNoRead;
    if (ended == 0) {
      if (!usable(v))
        ended = kInfMissing;
      else if (n > 0 && v < window[(n - 1) % 3])
        ended = kInfDecrease;
      else if (n > 0 && v == window[(n - 1) % 3])
        ended = kInfEqual;
    }
    if (ended != 0) {
      if (++n >= 3) return ended;
      continue;
    }
    window[n % 3] = v;
    if (++n >= 3) {
      const double a = window[(n - 3) % 3], b = window[(n - 2) % 3];
      if (!have || v - a < span) {
        have = true;
        span = v - a;
        triple[0] = a, triple[1] = b, triple[2] = v;
      }
    }
  }
  return n < 3 ? kInfTooFew : 0;
}

// Opens a data set by name and finds a numeric variable: 0, or 102 to 105.
int openVariable(const char* dsName, int dsLength, const char* varName,
                 int varLength, dataSetHandle** ds, int* var) {
  *ds = nullptr;
  const char *library = nullptr, *member = nullptr;
  int libraryLength = 0, memberLength = 0;
  if (dsName == nullptr || dsLength <= 0 ||
      xdssplit(4, dsName, dsLength, &library, &libraryLength, &member,
               &memberLength) != 0 ||
      libraryLength > 8 || memberLength <= 0 || memberLength > 32)
    return kInfBadName;
  openRequest request;
  std::memset(request.library, ' ', sizeof(request.library));
  if (libraryLength > 0) std::memcpy(request.library, library, libraryLength);
  std::memset(request.member, ' ', sizeof(request.member));
  std::memcpy(request.member, member, memberLength);
  request.memberLength = static_cast<std::int16_t>(memberLength);
  std::memcpy(request.memberType, "DATA    ", 8);
  request.mode = 0x1000001;
  if (xdsopen(ds, &request) != 0 || *ds == nullptr) {
    *ds = nullptr;
    return kInfNoOpen;
  }
  variableDescription info;
  int rc = 0;
  if (varName == nullptr || varLength <= 0 ||
      xdsvnum(*ds, varName, varLength, var) != 0 || *var <= 0 ||
      xdsvinfo(*ds, *var, &info) != 0)
    rc = kInfNoVar;
  else if (info.type != kNumeric)
    rc = kInfNotNumeric;
  else if (xdsbegin(*ds) != 0)
    rc = kInfNoRead;
  if (rc != 0) {
    xdsclose(*ds, 0);
    *ds = nullptr;
  }
  return rc;
}

}  // namespace

int zintchkh(void* dataSet, int var, const intervalDescriptor* d) {
  return checkVariable(static_cast<dataSetHandle*>(dataSet), var, d, nullptr);
}

int zintchkr(void* dataSet, int var, const intervalDescriptor* d,
             double* pair) {
  return checkVariable(static_cast<dataSetHandle*>(dataSet), var, d, pair);
}

int zintchkn(const char* dsName, int dsLength, const char* varName,
             int varLength, const intervalDescriptor* d, double* pair) {
  dataSetHandle* ds;
  int var = 0;
  if (const int rc =
          openVariable(dsName, dsLength, varName, varLength, &ds, &var))
    return rc;
  const int rc = checkVariable(ds, var, d, pair);
  xdsclose(ds, 0);
  return rc;
}

int zintinfh(void* dataSet, int var, intervalDescriptor* d,
             intervalDetail* detail) {
  auto* ds = static_cast<dataSetHandle*>(dataSet);
  *d = intervalDescriptor();
  if (detail != nullptr) *detail = intervalDetail();
  double t[3] = {0, 0, 0};
  if (const int rc = closestTriple(ds, var, t)) return rc;
  if (zintinf3(t[0], t[1], t[2], d, detail) != 0) return kInfFailed;
  const int rc = checkVariable(ds, var, d, nullptr);
  if (rc == kInfFound) return kInfFound;
  if (rc != kInfNone) return kInfFailed;
  if (weekdayRetry(d)) {
    const int w =
        tryWeekdays(d, detail, t[0], [&](const intervalDescriptor* c) {
          return checkVariable(ds, var, c, nullptr);
        });
    if (w >= 0) return w;
  }
  return kInfNone;
}

int zintinfn(const char* dsName, int dsLength, const char* varName,
             int varLength, intervalDescriptor* d, intervalDetail* detail) {
  *d = intervalDescriptor();
  if (detail != nullptr) *detail = intervalDetail();
  dataSetHandle* ds;
  int var = 0;
  if (const int rc =
          openVariable(dsName, dsLength, varName, varLength, &ds, &var))
    return rc;
  const int rc = zintinfh(ds, var, d, detail);
  xdsclose(ds, 0);
  return rc;
}

}  // namespace zov
