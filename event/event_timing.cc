// Timing lists of an event data set row (start, end and interval of one of
// the date, datetime or observation column groups), and single timing
// values read from the text of an outlier-style name.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/blank_text.h"
#include "event/event.h"
#include "event/internal.h"
#include "interval/calendar.h"
#include "interval/step.h"
#include "numeric/missing.h"
#include "zov/bind/dates.h"
#include "zov/bind/formats.h"
#include "zov/bind/supervisor.h"

namespace zov {

using namespace evinternal;

namespace {

// Longest timing list a row may give (the pool could not supply more).
constexpr double kMostTimings = 1e8;

bool isDotText(const char* text, int length) {
  return padcmp(".", 1, text, trimlen(text, length)) == 0;
}

// The month m months after month `month` of `year` (1-based months).
void addMonths(int month, int year, int m, int* outMonth, int* outYear) {
  const int k = month - 1 + m;
  const int q = k >= 0 ? k / 12 : -((-k + 11) / 12);
  *outYear = year + q;
  *outMonth = k - 12 * q + 1;
}

// The month rule on day numbers: the day of the month r months on from
// `value`'s month at the offset dd from its first day, cut to that month
// when `cut` is set; `limit` is the first day of the month after it.
double monthRule(double s, double b, double value, bool cut, double* limitOut) {
  int m1 = 0, d1 = 0, y1 = 0, m0 = 0, d0 = 0, y0 = 0, m = 0, d = 0, y = 0;
  xdtparts(&m1, &d1, &y1, s);
  xdtparts(&m0, &d0, &y0, b);
  const int r = (m1 - m0) + 12 * (y1 - y0);
  const int dd = d1 - d0;
  xdtparts(&m, &d, &y, value);
  int mt = 0, yt = 0;
  addMonths(m, y, r, &mt, &yt);
  double result = xdtmake(mt, d, yt) + dd;
  int mn = 0, yn = 0;
  addMonths(mt, yt, 1, &mn, &yn);
  const double limit = xdtmake(mn, 1, yn);
  if (limitOut != nullptr) *limitOut = limit;
  if (cut && result >= limit) result = limit - 1;
  return result;
}

int readText(const char* text, int width, const char* informatName,
             double* value) {
  int informat = 0;
  xfmfind(currentSession(), informatName,
          static_cast<int>(std::strlen(informatName)), 'I', nullptr, &informat);
  return xfmread(text, width, 0, informat, value);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A list of the start alone; 7 (reported, kind `failedKind`) when the pool
// cannot supply it.
int single(allocatorOps* pool, double start, int groupKind, int failedKind,
           double** values, std::int64_t* count, int* kind) {
  auto* v = static_cast<double*>(pool->allocate(pool, sizeof(double), 0x2002));
  if (v == nullptr) {
    noMemory();
    *kind = failedKind;
    return 7;
  }
  v[0] = start;
  *values = v;
  *count = 1;
  *kind = groupKind;
  return 0;
}

}  // namespace

void evtmalign(const intervalDescriptor* D, double s, double k, double* value) {
  const double b = zintnx2(D, s, 0);
  if (notFinite(b) || notFinite(*value)) return;
  if (D->code == kIntMonth && D->kind == kKindDate) {
    *value = monthRule(s, b, *value, true, nullptr);
    return;
  }
  // Datetimes: the day as for dates, at the start's time of day; a day
  // past the month's end gives the month's last second, as the offset
  // rule gives the last second of a shorter interval.
  if (D->code == kIntMonth) {
    const double sd = std::floor(s / 86400);
    double limit = 0;
    const double t = monthRule(sd, std::floor(b / 86400),
                               std::floor(*value / 86400), false, &limit);
    *value = std::min((t - sd) * 86400 + s, limit * 86400 - 1);
    return;
  }
  // Offset rule: the same distance from the begin of the interval, or the
  // last point of an interval that is shorter.
  const double off = s - b;
  const double e = zintnx2(D, s, k + 1);
  if (notFinite(e)) return;
  if (off < e - *value)
    *value += off;
  else
    *value = e - 1;
}

int evtmlist(const eventRow* r, std::int64_t* count, double** values, int* kind,
             allocatorOps* pool) {
  *count = 0;
  *kind = 0;
  if (values != nullptr) *values = nullptr;
  if (pool == nullptr) return 1;
  const bool dateIntervalDot = isDotText(r->dateInterval, 32);
  const bool dtIntervalDot = isDotText(r->dtInterval, 32);
  auto has = [](double x) { return !notFinite(x); };
  double start = 0, end = 0;
  int groupKind = 0;
  intervalDescriptor D;
  if (has(r->startDate)) {
    if (has(r->startDt) || has(r->endDt) || has(r->startObs) ||
        has(r->endObs) || has(r->obsInterval) || !dtIntervalDot)
      return 11;
    groupKind = kTimeDate;
    start = r->startDate;
    end = r->endDate;
  } else if (has(r->startDt)) {
    if (has(r->endDate) || has(r->startObs) || has(r->endObs) ||
        has(r->obsInterval) || !dateIntervalDot)
      return 11;
    groupKind = kTimeDatetime;
    start = r->startDt;
    end = r->endDt;
  } else if (!has(r->startObs)) {
    return -4;
  } else {
    if (has(r->endDate) || has(r->startDt) || has(r->endDt) ||
        !dateIntervalDot || !dtIntervalDot)
      return 11;
    groupKind = kTimeObs;
    start = r->startObs;
    end = r->endObs;
  }
  if (!has(end)) return single(pool, start, groupKind, 0, values, count, kind);
  if (start > end) {
    *kind = groupKind;
    return 15;
  }
  if (groupKind == kTimeDate) {
    if (dateIntervalDot) return 12;
    zintprs(r->dateInterval, trimlen(r->dateInterval, 32), &D);
    if (D.code == 0) {
      D = intervalDescriptor{};
      zintprs("DAYS", 4, &D);
    }
  } else if (groupKind == kTimeDatetime) {
    if (dtIntervalDot) return 12;
    zintprs(r->dtInterval, trimlen(r->dtInterval, 32), &D);
    if (D.kind == 0) D.kind = kKindDatetime;
  } else {
    if (!has(r->obsInterval)) return 12;
    zintprs("OBS", 3, &D);
    D.multiplier = static_cast<std::int32_t>(
        std::clamp(std::trunc(r->obsInterval), -2147483647.0, 2147483647.0));
  }
  // An interval that is no interval name gives no timings beyond the start.
  if (D.code == 0)
    return single(pool, start, groupKind, groupKind, values, count, kind);
  const double steps = zintck2(&D, start, end);
  // A count that cannot be formed is a missing interval.
  if (notFinite(steps) || steps < 0) return 12;
  const double n = std::trunc(steps) + 1;
  if (n > kMostTimings) {
    noMemory();
    *kind = groupKind;
    return 7;
  }
  const auto total = static_cast<std::int64_t>(n);
  auto* v = static_cast<double*>(pool->allocate(
      pool, static_cast<std::size_t>(total) * sizeof(double), 0x2002));
  if (v == nullptr) {
    noMemory();
    *kind = groupKind;
    return 7;
  }
  const int monthsPerStep = D.code == kIntQtr        ? 3
                            : D.code == kIntSemiyear ? 6
                            : D.code == kIntYear     ? 12
                                                     : 0;
  intervalDescriptor M;
  if (monthsPerStep != 0)
    zintprs(D.kind == kKindDatetime ? "DTMONTH" : "MONTH", -1, &M);
  for (std::int64_t i = 0; i < total; ++i) {
    const auto step = static_cast<double>(i);
    double value = 0;
    if (monthsPerStep != 0) {
      const double k = step * monthsPerStep * D.multiplier;
      value = zintnx2(&M, start, k);
      if (!notFinite(value)) evtmalign(&M, start, k, &value);
    } else {
      // Every other interval steps by itself (retail and week-based years
      // and custom intervals included).
      value = zintnx2(&D, start, step);
      if (!notFinite(value)) evtmalign(&D, start, step, &value);
    }
    v[i] = value;
  }
  *values = v;
  *count = total;
  *kind = groupKind;
  return 0;
}

int evtmtext(const char* text, int length, double* value, int* kind) {
  if (const int p = txfind(text, length, "OBS", 3); p >= 0) {
    *kind = kTimeObs;
    return readText(text, p, "INT", value);
  }
  if (const int p = txfind(text, length, "DT", 2); p >= 0) {
    *kind = kTimeDatetime;
    char buffer[kEventNameMax];
    txpad(text, length, buffer, kEventNameMax);
    const char marks[3] = {'H', 'M', 'S'};
    for (int k = 0; k < 3; ++k) {
      char& c = buffer[9 + 3 * k];
      if (c == marks[k] || c == marks[k] + ('a' - 'A')) c = ':';
    }
    return readText(buffer, std::min(p, kEventNameMax), "DATETIME", value);
  }
  int i = length - 1;
  while (i >= 0 && isDigit(text[i])) --i;
  if (i < 0 || text[i] != 'D') return kUnreadable;
  *kind = kTimeDate;
  return readText(text, i, "DATE", value);
}

int evtmnum(const char* text, int length, int kind, double* value) {
  *value = kMissing;
  if (kind == kTimeObs) {
    const int a = txfind(text, length, "OBS", 3);
    if (a < 0) return kUnreadable;
    return readText(text + a + 3, length - a - 3, "INT", value);
  }
  if (kind == kTimeDatetime) {
    const int a = txfind(text, length, "DT", 2);
    if (a < 0) return kUnreadable;
    return readText(text + a + 2, length - a - 2, "INT", value);
  }
  if (kind == kTimeDate) {
    int i = length - 1;
    while (i >= 0 && isDigit(text[i])) --i;
    if (i == length - 1 || i < 0 || text[i] != 'D') return kUnreadable;
    return readText(text + i + 1, length - i - 1, "INT", value);
  }
  return kUnreadable;
}

}  // namespace zov
