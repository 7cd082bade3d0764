// Occurrences of recurring codes within a series' span: holidays, n-th
// weekdays of a month, and the seasons of an interval (months, quarters,
// weekdays, weeks, retail months and quarters, sub-daily and sub-monthly
// seasons, seasons of an observation-numbered series).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "event/place.h"
#include "numeric/missing.h"
#include "interval/calendar.h"
#include "interval/cycle.h"
#include "interval/holiday.h"
#include "interval/step.h"
#include "zov/bind/dates.h"
#include "zov/bind/logprint.h"
#include "zov/bind/session.h"
#include "zov/codes.h"

namespace zov {

using namespace evinternal;

namespace {

// Whole weeks of a retail year before each month: 4-4-5, 4-5-4, 5-4-4.
constexpr int kRetailWeeks[3][12] = {
    {0, 4, 8, 13, 17, 21, 26, 30, 34, 39, 43, 47},
    {0, 4, 9, 13, 17, 22, 26, 30, 35, 39, 43, 48},
    {0, 5, 9, 13, 18, 22, 26, 31, 35, 39, 44, 48},
};

const seasonRange* rangeOf(int code) {
  for (const seasonRange& r : kSeasonRanges)
    if (code > r.start && code <= r.start + r.count) return &r;
  return nullptr;
}

// The letter of a special missing value (M before a custom interval's first
// period, I after its last).
char missingLetter(double x) {
  return static_cast<char>(~(doubleBits(x) >> 40) & 0xFF);
}

// True when x is finite and fits a 64-bit count.
bool countable(double x) { return std::isfinite(x) && std::fabs(x) < 4.0e18; }

// The collected occurrences: at most `capacity` values.
struct collector {
  double* values = nullptr;
  std::int64_t capacity = 0, count = 0;
  void add(double v) {
    if (count < capacity) values[count++] = v;
  }
};

// The interval named by a season: `base` + seasons + "." + k.
void seasonInterval(const char* base, int seasons, int k,
                    intervalDescriptor* q) {
  char name[48];
  std::snprintf(name, sizeof name, "%s%d.%d", base, seasons, k);
  zintprs(name, -1, q);
}

// Q for a range: the pulse or the index's interval when either has the
// range's code (as a date interval), else `fallback` parsed.
intervalDescriptor familyInterval(const eventDefinition* attrs,
                                  const intervalDescriptor& index, int code,
                                  const char* fallback) {
  intervalDescriptor q;
  if (attrs != nullptr && attrs->pulse.code == code) {
    q = attrs->pulse;
  } else if (index.code == code) {
    q = index;
  } else {
    zintprs(fallback, -1, &q);
    return q;
  }
  q.kind = kKindDate;
  return q;
}

// Every repetition of q from r0 while within r1.
void stepFrom(const intervalDescriptor& q, double r0, double r1,
              collector* out) {
  for (std::int64_t i = 0;; ++i) {
    const double d = zintnx2(&q, r0, static_cast<double>(i));
    if (notFinite(d) || d > r1) break;
    if (d >= r0) out->add(d);
    if (out->count >= out->capacity) break;
  }
}

}  // namespace

int evweekno(double date, int w, double* week, double* year, int keep53) {
  double y = xdtyear(date);
  if (notFinite(y)) return 15;
  for (int pass = 0; pass < 2; ++pass) {
    const double J = xdtmdy(1, 1, y);
    const double d = wdayofdt(date);
    if (notFinite(J) || notFinite(d)) return 15;
    const int r = ((static_cast<int>(d) - w) % 7 + 7) % 7;
    const double wk = std::floor((7 - r + (date - J)) / 7);
    if (wk != 0 || pass == 1) {
      *week = wk;
      *year = y;
      if (wk == 53 && keep53 == 0) {
        *week = 1;
        *year = y + 1;
      }
      return 0;
    }
    y -= 1;  // the days before week 1 end the previous year's last week
  }
  return 0;
}

namespace {

// The span of the search in seconds (or observations), widened by the
// durations and against the shift so that an occurrence just outside whose
// effect reaches in is found.  False when it cannot be counted.
bool searchSpan(const eventDefinition* attrs, const eventTimeIndex* index,
                bool obs, double& T0, double& T1) {
  const intervalDescriptor& I = index->interval.interval;
  // A custom interval covers only the periods of its data: an alignment
  // that falls before the first (a start bound) or after the last (an end
  // bound) leaves the bound where it was, and that bound is widened no
  // further.
  const double n = static_cast<double>(index->count);
  bool startMoves = true, endMoves = true;
  // The aligned value, or the bound unchanged when the alignment left the
  // custom interval's periods on the bound's own side.
  auto align = [](const intervalDescriptor& d, double bound, double steps,
                  const char* at, bool* moves) {
    const double v = zintnxa(&d, bound, steps, at, nullptr);
    if (d.code == kIntCustom && isMissing(v) &&
        missingLetter(v) == (at[0] == 'B' ? 'M' : 'I')) {
      *moves = false;
      return bound;
    }
    return v;
  };
  double S = zintnxa(&I, index->first, 0, "Begin", nullptr);
  if (I.code == kIntCustom && isMissing(S) && missingLetter(S) == 'M') {
    S = index->first;
    startMoves = false;
  }
  double E = zintnxa(&I, S, n - 1, "End", nullptr);
  if (I.code == kIntCustom && isMissing(E) && missingLetter(E) == 'I') {
    E = zintnxa(&I, E, 0, "End", nullptr);
    endMoves = false;
  }
  T0 = S;
  T1 = E;
  if (I.kind != kKindDatetime && I.kind != kKindObs) {
    T0 = S * 86400;
    T1 = E * 86400;
    intervalDescriptor seconds = I;
    seconds.kind = kKindDatetime;
    if (endMoves) T1 = align(seconds, T1, 0, "End", &endMoves);
  }
  if (attrs != nullptr) {
    intervalDescriptor W = attrs->pulse.code > 1 ? attrs->pulse : I;
    W.kind = obs ? kKindObs : kKindDatetime;
    if (startMoves && attrs->durAfter != 0)
      T0 = align(W, T0, 1 - attrs->durAfter, "Begin", &startMoves);
    if (endMoves && attrs->durBefore != 0)
      T1 = align(W, T1, attrs->durBefore - 1, "End", &endMoves);
    bool ignored = true;
    if (startMoves) T0 = align(W, T0, -attrs->shift, "Begin", &ignored);
    if (endMoves) T1 = align(W, T1, -attrs->shift, "End", &ignored);
  }
  return !notFinite(T0) && !notFinite(T1);
}

// The years that the days D0..D1 touch, by the calendar and by ISO weeks.
// False when they cannot be counted.
bool spanYears(double D0, double D1, std::int64_t& Y0, std::int64_t& Y1) {
  double iso0 = 0, iso1 = 0, wk = 0, wd = 0;
  const double y0 = xdtyear(D0), y1 = xdtyear(D1);
  weeknum(D0, 'V', 0, &iso0, &wk, &wd);
  weeknum(D1, 'V', 0, &iso1, &wk, &wd);
  if (!countable(y0) || !countable(y1) || !countable(iso0) ||
      !countable(iso1))
    return false;
  Y0 = static_cast<std::int64_t>(std::min(y0, iso0));
  Y1 = static_cast<std::int64_t>(std::max(y1, iso1));
  return true;
}

// Seasons of an observation-numbered series: one cycle beyond each end.
// Returns the status.
int observationSeasons(int code, const eventTimeIndex* index, double T0,
                       double T1, collector* out, int* kind) {
  const int s = index->interval.seasons;
  if (code - 100 > s || s <= 0) return 13;
  intervalDescriptor q;
  char name[32];
  std::snprintf(name, sizeof name, "OBS%d", s);
  zintprs(name, -1, &q);
  const double r0 = zintnxa(&q, T0, -1, "Begin", nullptr);
  const double r1 = zintnxa(&q, T1, 1, "End", nullptr);
  seasonInterval("OBS", s, (code - 100) % s + 1, &q);
  *kind = kTimeObs;
  if (!notFinite(r0) && !notFinite(r1)) stepFrom(q, r0, r1, out);
  return 0;
}

// The occurrences of season k of a seasonal code over the span (days
// D0..D1, seconds T0..T1, years Y0..Y1).
void seasonOccurrences(int code, const seasonRange* range,
                       const eventDefinition* attrs,
                       const intervalDescriptor& I, double T0, double T1,
                       double D0, double D1, std::int64_t Y0, std::int64_t Y1,
                       collector* out, int* kind, int* status) {
  const int k = code - range->start;
  const int ic = range->code;
  intervalDescriptor q;
  if (ic == kIntQtr || ic == kIntSemiyear || ic == kIntMonth) {
    q = ic == kIntMonth ? familyInterval(nullptr, {}, -1, "MONTH")
        : ic == kIntQtr ? familyInterval(attrs, I, ic, "QTR")
                        : familyInterval(attrs, I, ic, "SEMIYEAR.1");
    const int h = q.shift;
    int m = ic == kIntMonth ? k : ic == kIntQtr ? 3 * k - 2 + h : 6 * k - 5 + h;
    m = (m - 1) % 12 + 1;
    const double r0 = zintnxa(&q, D0, 0, "Begin", nullptr);
    const double r1 = zintnxa(&q, D1, 0, "End", nullptr);
    for (std::int64_t y = Y0; y <= Y1; ++y) {
      const double first = xdtmdy(m, 1, static_cast<double>(y));
      const double d = ic == kIntMonth ? first : zintnx2(&q, first, 0);
      if (d >= r0 && d <= r1) out->add(d);
    }
  } else if (ic == kIntDay) {
    char name[24];
    std::snprintf(name, sizeof name, "WEEK.%d", k);
    zintprs(name, -1, &q);
    const double r0 = zintnxa(&q, D0, 0, "Begin", nullptr);
    const double r1 = zintnxa(&q, D1, 0, "End", nullptr);
    if (!notFinite(r0) && !notFinite(r1)) stepFrom(q, r0, r1, out);
  } else if (ic == kIntTenday || ic == kIntSemimonth || ic == kIntHour ||
             ic == kIntMinute || ic == kIntSecond) {
    const char* text = nullptr;
    int length = 0;
    char base[33] = {};
    if (xmstext(883, range->start, &text, &length) == 0 && text != nullptr)
      std::memcpy(base, text, static_cast<std::size_t>(std::min(length, 32)));
    zintprs(base, -1, &q);
    const bool seconds = ic == kIntHour || ic == kIntMinute || ic == kIntSecond;
    const double r0 = zintnxa(&q, seconds ? T0 : D0, 0, "Begin", nullptr);
    const double r1 = zintnxa(&q, seconds ? T1 : D1, 0, "End", nullptr);
    seasonInterval(base, range->count, k, &q);
    if (seconds) *kind = kTimeDatetime;
    if (!notFinite(r0) && !notFinite(r1)) stepFrom(q, r0, r1, out);
  } else if ((ic >= kIntR445Mon && ic <= kIntR544Mon) ||
             (ic >= kIntR445Qtr && ic <= kIntR544Qtr)) {
    const bool months = ic <= kIntR544Mon;
    const int calendar = months ? ic - kIntR445Mon : ic - kIntR445Qtr;
    if (attrs != nullptr && attrs->pulse.code == ic) {
      q = attrs->pulse;
      q.kind = kKindDate;
    } else if (I.code == ic) {
      q = I;
      q.kind = kKindDate;
    } else {
      zintcod(ic, &q);
    }
    int m = k;
    if (!months) {
      m = (q.shift + 3 * k - 2) % 12;
      if (m == 0) m = 12;
    }
    const int w = kRetailWeeks[calendar][m - 1] + 1;
    const double r0 = zintnxa(&q, D0, 0, "Begin", nullptr);
    const double r1 = zintnxa(&q, D1, 0, "End", nullptr);
    for (std::int64_t y = Y0; y <= Y1; ++y) {
      const double d = zintnx2(&q, isowkdt(static_cast<int>(y), w, 1), 0);
      if (d >= r0 && d <= r1) out->add(d);
    }
  } else {  // WEEK and WEEKV: every year of the span contributes
    const bool iso = ic == kIntWeekv;
    q = familyInterval(attrs, I, ic, iso ? "WEEKV.1" : "WEEK.1");
    const int v = q.shift + 1;
    auto weekOf = [&](double d, double* week) {
      double year = 0, wd = 0;
      if (iso) return weeknum(d, 'V', 0, &year, week, &wd);
      return evweekno(d, v, week, &year, 1);
    };
    for (std::int64_t y = Y0; y <= Y1 && *status == 0; ++y) {
      const int yi = static_cast<int>(y);
      const double first =
          iso ? isowkdt(yi, 1, v) : nthwkday(1, v, 1, static_cast<double>(y));
      double week = 0, d = 0;
      if (k == 53) {
        d = iso ? zintnx2(&q, first - 1, 0)
                : zintnx2(&q, xdtmdy(12, 31, static_cast<double>(y)), 0);
        *status = weekOf(d, &week);
        if (*status == 0 && week == 53) out->add(d);
        continue;
      }
      // Week 1 holds only the week that begins on the first weekday v of
      // the year: the week 53 before it is season 53's, not season 1's.
      d = first + 7.0 * (k - 1);
      *status = weekOf(d, &week);
      if (*status != 0) break;
      if (week == k) {
        out->add(d);
      } else {
        xlogfmt("error tstweek=%f week=%d", week, k);
      }
    }
  }
}

}  // namespace

double* evoccur(int code, const eventDefinition* attrs,
                const eventTimeIndex* index, std::int64_t* count, int* kind,
                allocatorOps* pool, int* status) {
  *status = 0;
  *count = 0;
  *kind = 0;
  if (pool == nullptr) {
    *status = 1;
    return nullptr;
  }
  const intervalDescriptor& I = index->interval.interval;
  const bool obs = I.code == kIntNone || I.code == kIntObs;
  if (obs && (code < 100 || code > 200)) {
    *status = 22;
    return nullptr;
  }
  if (isMissing(index->first)) {
    *status = -4;
    return nullptr;
  }
  // The span, widened by the durations and against the shift.
  double T0 = 0, T1 = 0;
  if (!searchSpan(attrs, index, obs, T0, T1)) {
    *status = -4;
    return nullptr;
  }
  const double D0 = std::floor(T0 / 86400), D1 = std::floor(T1 / 86400);

  // Years and capacity.
  std::int64_t Y0 = 0, Y1 = 0;
  if (!obs && !spanYears(D0, D1, Y0, Y1)) {
    *status = -4;
    return nullptr;
  }
  const seasonRange* range = nullptr;
  double capacity = 0;
  if (obs) {
    const double span = std::trunc(T1 - T0 + 1);
    const int s = index->interval.seasons;
    if (!countable(span)) {
      *status = -4;
      return nullptr;
    }
    capacity = (s > 0 ? std::trunc(span / s) : span) + 3;
  } else if (code < 100 || (code >= kCodeNthFirst && code <= kCodeNthLast)) {
    capacity = static_cast<double>(Y1 - Y0 + 1);
  } else {
    range = rangeOf(code);
    if (range == nullptr) {
      *status = 13;
      return nullptr;
    }
    intervalDescriptor desc, cycle;
    int seasons = 0;
    zintcod(range->code, &desc);
    *status = zintsea(&desc, 0, &cycle, &seasons);
    if (cycle.kind == kKindDate) {
      capacity = 3 + zintck2(&cycle, D0, D1);
    } else if (cycle.kind == kKindDatetime) {
      capacity = 3 + zintck2(&cycle, T0, T1);
    } else {
      if (*status == 0) *status = 13;
      return nullptr;
    }
    if (range->code == kIntWeek) capacity *= 2;
  }
  // A span that cannot be counted cannot be covered.
  if (!countable(capacity)) {
    *status = -4;
    return nullptr;
  }
  if (capacity <= 0) return nullptr;
  collector out;
  out.capacity = static_cast<std::int64_t>(capacity);
  out.values = static_cast<double*>(
      evalloc(pool, static_cast<std::size_t>(out.capacity) * sizeof(double),
              kRcKindInternal));
  if (out.values == nullptr) {
    *status = 1016;
    return nullptr;
  }
  *status = 0;
  *kind = kTimeDate;

  if (obs) {
    *status = observationSeasons(code, index, T0, T1, &out, kind);
  } else if (code >= 20 && code <= 44) {
    for (std::int64_t y = Y0; y <= Y1; ++y) {
      const double d = holdate(code, static_cast<double>(y));
      if (d >= D0 && d <= D1) out.add(d);
    }
  } else if (code >= kCodeNthFirst && code <= kCodeNthLast) {
    const int c = code - kCodeNthFirst;
    for (std::int64_t y = Y0; y <= Y1; ++y) {
      const double d = nthwkday(c % 5 + 1, (c % 35) / 5 + 1, c / 35 + 1,
                                static_cast<double>(y));
      if (d >= D0 && d <= D1) out.add(d);
    }
  } else if (code < 100) {
    *status = 13;
  } else {
    seasonOccurrences(code, range, attrs, I, T0, T1, D0, D1, Y0, Y1, &out, kind,
                      status);
  }
  if (*status != 0) {
    pool->release(pool, out.values, -1, 4);
    return nullptr;
  }
  *count = out.count;
  return out.values;
}

}  // namespace zov
