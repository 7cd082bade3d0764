// Timings repeated by a period (the _PERIOD_ column): the repetitions of one
// timing that can affect a series, with the settling of bounds that fall
// outside the periods of a custom interval; the occurrences of a DATEKEY
// season of a custom interval; and a sequence of aligned dates.
#include <cmath>
#include <cstring>

#include "event/place.h"
#include "interval/custom.h"
#include "interval/format_names.h"
#include "interval/step.h"
#include "zov/bind/dates.h"
#include "zov/codes.h"

namespace zov {

using namespace evinternal;

namespace {

// The letter of a special missing value ('.' for the ordinary one), or 0
// for a value that is not missing.
char letterOf(double x) {
  if (!isMissing(x)) return 0;
  return static_cast<char>(~(doubleBits(x) >> 40) & 0xFF);
}

bool isCustom(const intervalDescriptor& d) { return d.code == kIntCustom; }

// A date located among the periods of a custom interval, its table loaded
// for this call only: the letter of the answer (0 inside a period) and the
// begin and end the table gives.
char customFind(const intervalDescriptor& d, double date, double* begin,
                double* end) {
  extendedInterval x;
  x.interval = d;
  const double r = cintfind(&x, date, nullptr, begin, end, nullptr);
  if (x.custom != nullptr) cintfree(x.custom);
  return letterOf(r);
}

// The value of a 64-bit count when x is finite and small enough.
bool wholeCount(double x, std::int64_t* out) {
  if (!std::isfinite(x) || std::fabs(x) > 4.0e18) return false;
  *out = static_cast<std::int64_t>(std::trunc(x));
  return true;
}

// The nearer of the candidates around a gap (policy C).
double nearer(const char* A, double B1, double E1, double B2, double E2,
              double x0) {
  const auto either = [](double a, double b) {
    return !notFinite(a) ? a : (!notFinite(b) ? b : kMissing);
  };
  const auto middle = [&](double a, double b) {
    if (!notFinite(a) && !notFinite(b)) return std::floor((a + b) / 2);
    return either(a, b);
  };
  double before = kMissing, after = kMissing;
  switch (A != nullptr ? A[0] : 0) {
    case 'B':
      before = either(B1, E1);
      after = either(B2, E2);
      break;
    case 'E':
      before = either(E1, B1);
      after = either(E2, B2);
      break;
    case 'M':
      before = middle(B1, E1);
      after = middle(B2, E2);
      break;
    default:
      before = either(E1, B1);
      after = either(B2, E2);
  }
  if (notFinite(before)) return after;
  if (notFinite(after)) return before;
  return std::fabs(after - x0) < std::fabs(x0 - before) ? after : before;
}

}  // namespace

int evgapfix(const intervalDescriptor* D, const char* A, const int* /*mode*/,
             const std::int16_t* policy, const double* base, double* value,
             double* steps) {
  const auto fail = [&]() {
    *steps = kMissing;
    return 15;
  };
  const double B = zintnxa(D, *value, 0, "B", nullptr);
  const double E = zintnxa(D, *value, 0, "E", nullptr);
  if (!notFinite(B) && !notFinite(E)) {
    *steps = zintck2(D, *value, *base);
    return 0;
  }
  int direction = 0;
  if (notFinite(B) && letterOf(B) == 'M') {
    direction = 1;
  } else if (notFinite(E) && letterOf(E) == 'I') {
    direction = -1;
  } else {
    return fail();
  }
  *value = zintnxa(D, *value, direction, A, nullptr);
  *steps = zintck2(D, *value, *base);
  if (direction > 0 && *policy == 'N' && *steps > 0) return fail();
  if (direction < 0 && *policy == 'P' && *steps < 0) return fail();
  if (notFinite(zintnxa(D, *value, 0, "B", nullptr)) ||
      notFinite(zintnxa(D, *value, 0, "E", nullptr)))
    return fail();
  return 0;
}

int evgapnx(const intervalDescriptor* D, const char* A, int* mode,
            const std::int16_t* policy, double* value, double* steps) {
  const double x0 = *value;
  const double v = zintnxa(D, x0, *steps, A, nullptr);
  *value = v;
  if (!notFinite(v)) {
    if (!isCustom(*D)) return 0;
    if (*mode == 0) return evgapfix(D, A, mode, policy, &x0, value, steps);
    *steps = zintck2(D, v, x0);
    return 0;
  }
  if (!isCustom(*D)) {
    *steps = kMissing;
    return -4;
  }
  const char letter = letterOf(v);
  if (letter == 'M' || letter == 'I') {
    if (*mode == 1) {
      *steps = zintck2(D, v, x0);
      return 0;
    }
    *value = zintnxa(D, v, letter == 'M' ? 1 : -1, A, nullptr);
    *steps = zintck2(D, *value, x0);
    if (letter == 'M' && *policy == 'N' && *steps > 0) return 15;
    if (letter == 'I' && *policy == 'P' && *steps < 0) return 15;
    return 0;
  }
  // The date lies in a gap between two periods: anchor on a neighbour.
  double G0 = kMissing, G1 = kMissing;
  if (customFind(*D, x0, &G0, &G1) != 'H' || notFinite(G0) || notFinite(G1))
    return 15;
  const double B1 = zintnxa(D, G0 - 1, 0, "B", nullptr);
  const double E1 = zintnxa(D, G0 - 1, 0, "E", nullptr);
  const double B2 = zintnxa(D, G1 + 1, 0, "B", nullptr);
  const double E2 = zintnxa(D, G1 + 1, 0, "E", nullptr);
  double c = kMissing;
  if (!notFinite(B1) && !notFinite(B2) && B1 == B2) {
    c = B1;
  } else if (!notFinite(E1) && !notFinite(E2) && E1 == E2) {
    c = E1;
  } else {
    switch (*policy) {
      case 'N':
        c = E1;
        break;
      case 'P':
        c = B2;
        break;
      case 'L':
        c = B1;
        break;
      case 'C':
        c = nearer(A, B1, E1, B2, E2, x0);
        if (notFinite(c)) return 15;
        break;
      default:
        c = E2;
    }
  }
  *value = zintnxa(D, c, *steps, A, nullptr);
  if (*mode == 0 || (*mode == -1 && notFinite(*value))) {
    const int st = evgapfix(D, A, mode, policy, &c, value, steps);
    return st == 15 ? 15 : st;
  }
  *steps = zintck2(D, *value, c);
  return 0;
}

namespace {

// The span of a series that is not numbered by observation, widened as
// the occurrence routines widen it.  Returns the status.
int widenedSpan(const eventTimeIndex* index, const eventDefinition* attrs,
                double& S, double& E) {
  const intervalDescriptor& I = index->interval.interval;
  const std::int64_t n = index->count;
  const int a = attrs->durAfter, b = attrs->durBefore, s = attrs->shift;
  bool startAdjustable = true, endAdjustable = true;
  S = zintnxa(&I, index->first, 0, "Begin", nullptr);
  if (isCustom(I) && letterOf(S) == 'M') {
    S = zintnxa(&I, kMissingM, 1, "Begin", nullptr);
    startAdjustable = false;
  }
  if (notFinite(S)) return -4;
  E = zintnxa(&I, S, static_cast<double>(n - 1), "End", nullptr);
  if (isCustom(I) && letterOf(E) == 'I') {
    E = zintnxa(&I, kMissingI, -1, "End", nullptr);
    endAdjustable = false;
  }
  if (notFinite(E)) return -4;
  intervalDescriptor W = attrs->pulse.code > 1 ? attrs->pulse : I;
  const bool secondsOnDays = W.kind == kKindDatetime && I.kind == kKindDate;
  if (W.kind == kKindDate && I.kind == kKindDatetime) W.kind = kKindDatetime;
  if (secondsOnDays) {
    S *= 86400;
    E *= 86400;
  }
  // One widening step of a bound; a failure is the status.
  const auto step = [&](double* bound, double steps, bool begin,
                        bool* adjustable, bool stops) {
    const char* align = begin ? "Begin" : "End";
    const double before = *bound;
    double r = zintnxa(&W, before, steps, align, nullptr);
    if (!notFinite(r)) {
      *bound = r;
      return 0;
    }
    if (!isCustom(W)) return -4;
    const char letter = letterOf(r);
    if (begin && letter == 'M') {
      *bound = zintnxa(&W, kMissingM, 1, "Begin", nullptr);
      if (stops) *adjustable = false;
      return 0;
    }
    if (!begin && letter == 'I') {
      *bound = zintnxa(&W, kMissingI, -1, "End", nullptr);
      if (stops) *adjustable = false;
      return 0;
    }
    int mode = 1;
    const std::int16_t policy = begin ? 'N' : 'P';
    *bound = before;
    double count = steps;
    return evgapnx(&W, align, &mode, &policy, bound, &count);
  };
  int st = 0;
  if (a != 0 && st == 0) {
    if (startAdjustable) {
      st = step(&S, 1 - a, true, &startAdjustable, true);
    } else {
      S = zintnxa(&W, kMissingM, 1, "Begin", nullptr);
    }
  }
  if (b != 0 && st == 0) {
    if (endAdjustable) {
      st = step(&E, b - 1, false, &endAdjustable, true);
    } else {
      E = zintnxa(&W, kMissingI, -1, "End", nullptr);
    }
  }
  if (startAdjustable && st == 0)
    st = step(&S, -s, true, &startAdjustable, false);
  if (endAdjustable && st == 0) st = step(&E, -s, false, &endAdjustable, false);
  if (st != 0) return st;
  if (secondsOnDays) {
    S = std::floor(S / 86400);
    E = std::floor(E / 86400);
  }
  // A bound that could not be settled ends the call.
  if (notFinite(S) || notFinite(E)) return -4;
  return 0;
}

// The timing (x) and the span (S..E) in the period's units; kind becomes
// the kind of x.  Returns the status.
int inPeriodUnits(const eventTimeIndex* index, const intervalDescriptor& P,
                  double timing, int* kind, double& S, double& E, double& x) {
  const intervalDescriptor& I = index->interval.interval;
  const bool obs = I.code == kIntObs;
  const bool dateIndex = !obs && I.kind != kKindDatetime;
  const auto observationBegin = [&]() {
    double v = zintnxa(&I, index->first, timing - 1, "Begin", nullptr);
    if (I.kind == kKindDatetime) {
      *kind = kTimeDatetime;
      if (P.kind == kKindDate) {
        v = std::floor(v / 86400);
        *kind = kTimeDate;
      }
    } else {
      *kind = kTimeDate;
      if (P.kind == kKindDatetime) {
        v *= 86400;
        *kind = kTimeDatetime;
      }
    }
    return v;
  };
  if (P.code == kIntObs) {
    if (!obs) {
      const int boundKind = dateIndex ? kTimeDate : kTimeDatetime;
      std::int64_t raw = 0;
      if (evtmpos(S, boundKind, index, &raw) == kPosUnmapped) return 15;
      S = static_cast<double>(raw + 1);
      if (evtmpos(E, boundKind, index, &raw) == kPosUnmapped) return 15;
      E = static_cast<double>(raw + 1);
    }
    if (*kind != kTimeObs) {
      std::int64_t raw = 0;
      if (evtmpos(timing, *kind, index, &raw) == kPosUnmapped) return 15;
      x = static_cast<double>(raw + 1);
      *kind = kTimeObs;
    }
  } else if (P.kind == kKindDatetime) {
    if (dateIndex) {
      S *= 86400;
      E *= 86400;
    }
    if (*kind == kTimeObs) {
      x = observationBegin();
    } else if (*kind == kTimeDate) {
      x = timing * 86400;
      *kind = kTimeDatetime;
    }
  } else if (P.kind == kKindDate) {
    if (I.kind == kKindDatetime) {
      S = std::floor(S / 86400);
      E = std::floor(E / 86400);
    }
    if (*kind == kTimeObs) {
      x = observationBegin();
    } else if (*kind == kTimeDatetime) {
      x = std::floor(timing / 86400);
      *kind = kTimeDate;
    }
  } else if (*kind == kTimeObs) {
    x = observationBegin();
  }
  return 0;
}

// The span settled on the periods of a custom interval P.  Returns the
// status.
int settledOnCustom(const intervalDescriptor& P, double& S, double& E) {
  const auto settle = [&](double* bound, bool begin) {
    if (notFinite(*bound)) return 15;
    const char* align = begin ? "Begin" : "End";
    const double r = zintnxa(&P, *bound, 0, align, nullptr);
    if (!notFinite(r)) {
      *bound = r;
      return 0;
    }
    if (letterOf(r) == (begin ? 'M' : 'I')) return 0;
    int mode = 1;
    const std::int16_t policy = begin ? 'N' : 'P';
    double steps = 0;
    return evgapnx(&P, align, &mode, &policy, bound, &steps);
  };
  int st = settle(&S, true);
  if (st == 0) st = settle(&E, false);
  if (st != 0) return st;
  return notFinite(S) || notFinite(E) ? -4 : 0;
}

}  // namespace

double* evexpand(double timing, const eventTimeIndex* index,
                 const intervalDescriptor* period, const eventDefinition* attrs,
                 std::int64_t* count, int* kind, allocatorOps* pool,
                 int* status) {
  *status = 0;
  *count = 0;
  if (pool == nullptr) {
    *status = 1;
    return nullptr;
  }
  const intervalDescriptor& I = index->interval.interval;
  const intervalDescriptor& P = *period;
  if (I.code == kIntNone) {
    *status = 12;
    return nullptr;
  }
  if (P.code == kIntNone) {
    *status = 24;
    return nullptr;
  }
  const bool obs = I.code == kIntObs;
  if (obs && P.code != kIntObs) {
    *status = 22;
    return nullptr;
  }
  if (obs && *kind != kTimeObs) {
    *status = 15;
    return nullptr;
  }
  if (notFinite(timing)) {
    *status = 15;
    return nullptr;
  }
  if (isCustom(P) && customFind(P, timing, nullptr, nullptr) == 'H') {
    *status = 15;
    return nullptr;
  }
  const std::int64_t n = index->count;
  const int a = attrs->durAfter, b = attrs->durBefore, s = attrs->shift;
  const auto cannotAlign = [&]() {
    *status = -4;
    return nullptr;
  };

  // The span of the series, widened as the occurrence routines widen it.
  double S = 0, E = 0;
  if (obs) {
    S = 1 - (a != 0 ? a - 1 : 0) - s;
    E = static_cast<double>(n) + (b != 0 ? b - 1 : 0) - s;
  } else if (const int st = widenedSpan(index, attrs, S, E); st != 0) {
    *status = st;
    return nullptr;
  }

  // The timing and the span in the period's units.
  double x = timing;
  if (const int st = inPeriodUnits(index, P, timing, kind, S, E, x); st != 0) {
    *status = st;
    return nullptr;
  }

  if (isCustom(P)) {
    if (notFinite(x) || customFind(P, x, nullptr, nullptr) == 'H') x = timing;
    if (const int st = settledOnCustom(P, S, E); st != 0) {
      *status = st;
      return nullptr;
    }
  }

  // The repetitions one period apart that fall within the span.
  std::int64_t i0 = 0, i1 = 0;
  if (!wholeCount(zintck2(&P, x, S), &i0) ||
      !wholeCount(zintck2(&P, x, E), &i1))
    return cannotAlign();
  // At least one element, so that a span without repetitions is an empty
  // list rather than no list.
  const std::int64_t m = i1 >= i0 ? i1 - i0 + 1 : 1;
  auto* out = static_cast<double*>(evalloc(
      pool, static_cast<std::size_t>(m) * sizeof(double), kRcKindInternal));
  if (out == nullptr) {
    *status = kRcNoMemory;
    return nullptr;
  }
  for (std::int64_t i = i0; i <= i1; ++i) {
    const double d = zintnxa(&P, x, static_cast<double>(i), "S", nullptr);
    if (!notFinite(d) && d >= S && d <= E) out[(*count)++] = d;
  }
  return out;
}

double* evdkocc(int code, const eventKey* key, const eventDefinition* /*attrs*/,
                const eventTimeIndex* index, std::int64_t* count, int* kind,
                allocatorOps* pool, int* status) {
  *status = 0;
  *count = 0;
  *kind = 0;
  const intervalDescriptor& I = index->interval.interval;
  const double S = zintnxa(&I, index->first, 0, "Begin", nullptr);
  const double E =
      zintnxa(&I, S, static_cast<double>(index->count - 1), "End", nullptr);
  if (notFinite(S) || notFinite(E)) {
    *status = -4;
    return nullptr;
  }
  // The key names a custom interval before its first underscore.
  const int length = key->length;
  const char* under = static_cast<const char*>(
      std::memchr(key->text, '_', static_cast<std::size_t>(length)));
  if (under == nullptr) {
    *status = 13;
    return nullptr;
  }
  extendedInterval D;
  if (zintprs(key->text, static_cast<int>(under - key->text), &D.interval) !=
          0 ||
      D.interval.code != kIntCustom) {
    *status = 13;
    return nullptr;
  }
  struct release {
    extendedInterval* x;
    ~release() {
      if (x->custom != nullptr) cintfree(x->custom);
    }
  } loaded{&D};
  std::int64_t periods = 0;
  if (!wholeCount(zintck2(&D.interval, S, E), &periods)) {
    *status = 22;
    return nullptr;
  }
  periods += 1;
  if (periods < 1) return nullptr;
  auto* seasons = static_cast<std::int32_t*>(
      evalloc(pool, static_cast<std::size_t>(periods) * sizeof(std::int32_t),
              kRcKindInternal));
  if (seasons == nullptr) {
    *status = kRcNoMemory;
    return nullptr;
  }
  // seasons[i] is 1 where period i's SEASON value, truncated, is the code's
  // season: compared as a number, so that any season a code can name
  // matches, however large; a missing season matches none.
  const double wanted = static_cast<double>(code) - 10000;
  std::int64_t matches = 0;
  for (std::int64_t i = 0; i < periods; ++i) {
    const double h = cintseas(&D, S, static_cast<double>(i));
    seasons[i] = !notFinite(h) && std::trunc(h) == wanted ? 1 : 0;
    matches += seasons[i];
  }
  double* out = nullptr;
  if (matches > 0) {
    out = static_cast<double*>(
        evalloc(pool, static_cast<std::size_t>(matches) * sizeof(double),
                kRcKindInternal));
    if (out == nullptr) {
      evblkfree(pool, seasons);
      *status = kRcNoMemory;
      return nullptr;
    }
    for (std::int64_t i = 0; i < periods; ++i)
      if (seasons[i] != 0)
        out[(*count)++] = cintbeg(&D, S, static_cast<double>(i));
    char name[kFormatNameMax];
    std::memset(name, ' ', sizeof name);
    std::int16_t nameLength = 0;
    zintfmt(&D.interval, name, &nameLength, nullptr, nullptr);
    *kind = fmtcat(name, nameLength);
  }
  evblkfree(pool, seasons);
  return out;
}

namespace {

// The same position in the interval t steps away as `start` holds in its
// own: a fixed distance from the begin, kept inside the interval.
double offsetRule(const intervalDescriptor* I, double start, double t) {
  const double off = start - zintnx2(I, start, 0);
  const double b = zintnx2(I, start, t);
  const double e = zintnx2(I, start, t + 1);
  if (notFinite(b) || notFinite(e)) return notFinite(b) ? b : e;
  return off < e - b ? b + off : e - 1;
}

// The same day of the month (and time of day) t steps away, the day kept
// within its month.
double calendarRule(const intervalDescriptor* I, double start, double t) {
  const bool seconds = I->kind == kKindDatetime;
  const double day = seconds ? std::floor(start / 86400) : start;
  double B0 = zintnx2(I, start, 0), b = zintnx2(I, start, t);
  if (notFinite(b)) return b;
  if (seconds) {
    B0 = std::floor(B0 / 86400);
    b = std::floor(b / 86400);
  }
  int m1 = 0, d1 = 0, y1 = 0, m2 = 0, d2 = 0, y2 = 0, m3 = 0, d3 = 0, y3 = 0;
  xdtparts(&m1, &d1, &y1, day);
  xdtparts(&m2, &d2, &y2, B0);
  xdtparts(&m3, &d3, &y3, b);
  const int months = (m3 - 1) + (m1 - m2) + 12 * (y1 - y2);
  const int ty = y3 + (months >= 0 ? months / 12 : -((11 - months) / 12));
  const int tm = months - 12 * (ty - y3) + 1;
  const double next = tm == 12 ? xdtmake(1, 1, ty + 1) : xdtmake(tm + 1, 1, ty);
  const double dd = d1 - d2;
  double e = xdtmake(tm, d3, ty) + dd;
  if (!seconds) return e >= next ? next - 1 : e;
  e = (e - day) * 86400 + start;
  return e >= next * 86400 ? next * 86400 - 1 : e;
}

}  // namespace

double* evdtseq(const intervalDescriptor* interval, const char* alignment,
                double start, double end, std::int64_t* count,
                allocatorOps* pool, int* status) {
  *count = 0;
  if (pool == nullptr) {
    *status = 1;
    return nullptr;
  }
  *status = 0;
  std::int64_t n = 0;
  if (!wholeCount(zintck2(interval, start, end), &n) || n < 0) {
    // No count of intervals between the two values: nothing to give.
    *status = 22;
    return nullptr;
  }
  n += 1;
  auto* out = static_cast<double*>(evalloc(
      pool, static_cast<std::size_t>(n) * sizeof(double), kRcKindInternal));
  if (out == nullptr) {
    *status = 7;
    return nullptr;
  }
  *count = n;
  const char a = alignment != nullptr ? alignment[0] : 'B';
  if (interval->code == kIntNone) {
    // Whole numbers from the start, one per element.
    for (std::int64_t i = 0; i < n; ++i)
      out[i] = std::trunc(start) + static_cast<double>(i);
    return out;
  }
  intervalDescriptor month;
  zintprs(interval->kind == kKindDatetime ? "DTMONTH" : "MONTH", -1, &month);
  const double mult = interval->multiplier > 0 ? interval->multiplier : 1;
  for (std::int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) + (a == 'E' ? 1 : 0);
    const double b = zintnx2(interval, start, t);
    if (notFinite(b) || (a != 'M' && a != 'E' && a != 'S')) {
      out[i] = b;
      continue;
    }
    if (a == 'M') {
      out[i] = std::floor((b + zintnx2(interval, b, 1) - 1) / 2);
      continue;
    }
    if (a == 'E') {
      out[i] = b - 1;
      continue;
    }
    const int c = interval->code;
    const double k = static_cast<double>(i);
    if (c == kIntMonth) {
      out[i] = calendarRule(interval, start, k);
    } else if (c == kIntQtr || c == kIntSemiyear || c == kIntYear) {
      const double per = c == kIntQtr ? 3 : (c == kIntSemiyear ? 6 : 12);
      out[i] = calendarRule(&month, start, k * mult * per);
    } else {
      // Every other interval, the retail, YEARV and custom ones included,
      // steps by the interval itself.
      out[i] = offsetRule(interval, start, k);
    }
  }
  return out;
}

}  // namespace zov
