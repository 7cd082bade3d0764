// Relation of two intervals (zintc).  Two intervals relate exactly when
// every boundary of the longer is a boundary of the shorter, by the
// boundaries zintnx2 places.  The work is split by the family of the first
// interval; each family rule brings both intervals to a common unit (seconds,
// days, months, weeks, working days) and compares lengths and phases.
#include <cstdint>
#include <cstring>

#include "interval/step.h"
#include "interval/steputil.h"
#include "numeric/missing.h"
#include "zov/bind/hooks.h"
#include "zov/bind/supervisor.h"

namespace zov {

namespace {

const double kRelM = specialMissing('M');  // lengths not multiples
const double kRelS = specialMissing('S');  // boundaries shifted
const double kRelB = specialMissing('B');  // families never align
const double kRelW = specialMissing('W');  // working days do not fit
const double kRelE = specialMissing('E');  // codes a rule does not handle

using i64 = std::int64_t;

bool isSpecial(double r) { return notFinite(r); }

// The relation seen from the other side.
double mirror(double r) { return (isSpecial(r) || r == 0) ? r : -r; }

// Common comparison of an interval of length a and phase p with one of
// length b and phase q (one unit, phases from a common origin).
double cmp(i64 a, i64 p, i64 b, i64 q) {
  if (a < 1 || b < 1) return kMissing;
  if (a > b) {
    if (a % b != 0) return kRelM;
    return floorMod(p, b) == floorMod(q, b) ? static_cast<double>(a / b)
                                            : kRelS;
  }
  if (a < b) {
    if (b % a != 0) return kRelM;
    return floorMod(q, a) == floorMod(p, a) ? -static_cast<double>(b / a)
                                            : kRelS;
  }
  return floorMod(p, a) == floorMod(q, a) ? 0.0 : kRelS;
}

bool isTime(int c) { return timeUnit(c) != 0; }
bool isMonthly(int c) {
  return c == kIntMonth || c == kIntQtr || c == kIntSemiyear || c == kIntYear;
}
bool isCalendar(int c) {
  return c == kIntTenday || c == kIntSemimonth || isMonthly(c);
}
bool isRetailMonth(int c) {
  return c == kIntR445Mon || c == kIntR454Mon || c == kIntR544Mon;
}
bool isRetailQtr(int c) {
  return c == kIntR445Qtr || c == kIntR454Qtr || c == kIntR544Qtr;
}
bool isRetailYear(int c) {
  return c == kIntR445Yr || c == kIntR454Yr || c == kIntR544Yr;
}

// Months per unit of multiplier of the month and retail families.
int monthsPer(int c) {
  if (c == kIntQtr || isRetailQtr(c)) return 3;
  if (c == kIntSemiyear) return 6;
  if (c == kIntYear || isRetailYear(c)) return 12;
  return 1;
}

// Units of a time code per day.
int perDay(int c) { return 86400 / timeUnit(c); }

i64 mult(const intervalDescriptor* d) {
  return d->multiplier < 1 ? 1 : d->multiplier;
}

// ---- WEEKDAY helpers ------------------------------------------------------

int prevWeekday(int n) { return n == 0 ? 6 : n - 1; }

// The last working day on or before 1 January 1960 (day number).
i64 lastWorkingBeforeOrigin(const intervalDescriptor* w) {
  int n = 5;
  while (w->weekend[n]) n = prevWeekday(n);
  return n == 6 ? n - 12 : n - 5;
}

// Phase of a WEEKDAY interval: the day, counted from Sunday 27 December 1959
// (day -5), on which its pattern of intervals starts.  `j0` receives the day
// number of that start after the first adjustment.
i64 wdphase(const intervalDescriptor* w, i64* j0 = nullptr) {
  const int wc = workingDayCount(w);
  i64 j = lastWorkingBeforeOrigin(w);
  int n = weekdayIndex(j);
  for (i64 i = 0; i < w->shift; ++i) {
    do {
      ++j;
      n = n == 6 ? 0 : n + 1;
    } while (w->weekend[n]);
  }
  const i64 P = wc > 0 ? 7 * (mult(w) / wc) : 0;
  if (j > 0) j -= P;
  if (j0 != nullptr) *j0 = j;
  return j < -5 ? j + P + 5 : j + 5;
}

// Working days of W from the last working day on or before 1 January 1960
// up to the Monday after it (0 when that day is a Monday).
i64 workingToMonday(const intervalDescriptor* w) {
  const int wc = workingDayCount(w);
  const i64 x = lastWorkingBeforeOrigin(w);
  i64 monday = x;
  while (weekdayIndex(monday) != 1) ++monday;
  return workingDayNumber(w, wc, monday) - workingDayNumber(w, wc, x);
}

// A retail calendar or ISO year (from its side) against a WEEKDAY interval.
double retailVsWeekday(const intervalDescriptor* wk) {
  const int wc = workingDayCount(wk);
  const i64 l = mult(wk);
  if (wk->weekend[1]) return kRelB;
  if (wc % l != 0) return kRelM;
  if (l == 1) return 1;
  return floorMod(workingToMonday(wk), l) == wk->shift ? 1.0 : kRelS;
}

// A week-based year (YEARV, or a retail calendar, whose years begin on the
// Monday of their first ISO week) against a DAY, WEEK, WEEKV or WEEKDAY
// interval X, from the year's side.  Only X of one day (or of seven days
// beginning on a Monday), of one Monday-based week, or of one ISO week
// divides such years; from X's side the relation is the mirror of this one.
double weekYearVs(const intervalDescriptor* X) {
  const i64 l = mult(X), h = X->shift;
  switch (X->code) {
    case kIntDay:
      if (l == 1) return 1;
      if (l == 7) return h == 3 ? 1.0 : kRelS;
      return kRelM;
    case kIntWeek:
      if (l > 1) return kRelM;
      return h == 1 ? 1.0 : kRelS;
    case kIntWeekv:
      if (h != 0) return kRelS;
      return l > 1 ? kRelM : 1.0;
    case kIntWeekday:
      return retailVsWeekday(X);
    default:
      xlogprt("zintc: weekYearVs() incorrect code: %d", X->code);
      return kMissing;
  }
}

// ---- DAY ------------------------------------------------------------------

double wkdDayMult(const intervalDescriptor* a, const intervalDescriptor* b);

// A = DAY against any B.
double compDayWkvMult(const intervalDescriptor* A,
                      const intervalDescriptor* B) {
  if (A->code != kIntDay) {
    xlogprt("zintc: compDayWkvMult() incorrect codes: %d, %d", A->code,
            B->code);
    return kMissing;
  }
  const i64 g = mult(A), s = A->shift, l = mult(B), h = B->shift;
  const int cb = B->code;
  if (isTime(cb)) return cmp(g * perDay(cb), s * perDay(cb), l, h);
  switch (cb) {
    case kIntDay:
      return cmp(g, s, l, h);
    case kIntWeek:
      return cmp(g, s, 7 * l, floorMod(h + 7 * l - 5, 7 * l));
    case kIntWeekv:
      return cmp(g, s, 7 * l, floorMod(h + 7 * l - 4, 7 * l));
    case kIntWeekday:
      return mirror(wkdDayMult(B, A));
    case kIntObs:
      return kRelB;
    case kIntCustom:
      return kMissing;
    default:
      break;
  }
  if (isRetail(cb) || cb == kIntYearv) return mirror(weekYearVs(A));
  if (isCalendar(cb)) return (g == 1 && s == 0) ? -1.0 : kMissing;
  xlogprt("zintc: forgot a B code: %i", cb);
  return kMissing;
}

// ---- Whole-day rule -----------------------------------------------------

// A time interval T against X (WEEKV, YEARV or a retail calendar), from X's
// side: the shortest run of T intervals that makes whole days is related to
// X as a DAY interval.
double wholeDay(const intervalDescriptor* X, const intervalDescriptor* T) {
  if (!isTime(T->code)) {
    xlogprt("zintc: forgot a time code: %i", T->code);
    return kRelE;
  }
  const i64 U = perDay(T->code);
  const i64 m = mult(T), t = T->shift;
  i64 gcd = 1;
  for (i64 div = U; div >= 1; --div)
    if (U % div == 0 && m % div == 0) {
      gcd = div;
      break;
    }
  double k = static_cast<double>(U / gcd);
  const i64 dm = m / gcd;
  i64 dshift = 0;
  if (t % U == 0)
    dshift = t / U;
  else
    k = kRelS;
  intervalDescriptor D;
  if (dm > 2147483647 || zintmak(kIntDay, static_cast<int>(dm),
                                 static_cast<int>(dshift + 1), &D) != 0) {
    xlogprt("zintc: compDayWkvMult() incorrect codes: %d, %d", kIntDay,
            X->code);
    return kMissing;
  }
  const double r = compDayWkvMult(&D, X);
  const auto letter = [](double v) { return missingName(v); };
  if (isSpecial(r) || isSpecial(k)) {
    if (letter(r) == 'E' || letter(k) == 'E') return kRelE;
    if (letter(r) == 'B' || letter(k) == 'B') return kRelB;
    if (letter(r) == 'S' || letter(k) == 'S') return kRelS;
    return kRelE;
  }
  // r = 0: X is exactly the run of k T intervals.
  if (r == 0) return k == 1 ? 0.0 : k;
  if (r == 1 || r == -1) return -r;
  return -r * k;
}

// ---- WEEKDAY ------------------------------------------------------------

// A = WEEKDAY against a DAY interval.
double wkdDayMult(const intervalDescriptor* A, const intervalDescriptor* B) {
  const int w = workingDayCount(A);
  const i64 g = mult(A), s = A->shift, l = mult(B), h = B->shift;
  if (w == 0) return kMissing;
  if (w == 7) return cmp(g, s, l, h);
  // DAY phases count from 1 January 1960; WEEKDAY phases from the Sunday
  // five days before it.
  if (w == 1) return cmp(7 * g, wdphase(A), l, floorMod(h + 5, l));
  if (w <= 5) {
    // Intervals of a number of working days that is not a whole number of
    // weeks begin on every kind of working day, so they fall on every day
    // boundary only of DAY itself.
    if (g % w != 0) return l == 1 ? 1.0 : kRelM;
    const i64 L = 7 * g / w;
    if (l % L != 0 && L % l != 0) return kRelM;
    return cmp(L, wdphase(A), l, floorMod(h + 5, l));
  }
  return kMissing;
}

// A = WEEKDAY against a WEEK interval.
double wkdWeekMult(const intervalDescriptor* A, const intervalDescriptor* B) {
  const int w = workingDayCount(A);
  const i64 g = mult(A), l = mult(B), h = B->shift;
  if (w == 0) return kMissing;
  const i64 e = w * l;
  double r;
  if (e % g == 0)
    r = -static_cast<double>(e / g);
  else if (g % e == 0)
    r = static_cast<double>(g / e);
  else
    return kRelM;
  if (A->weekend[h % 7]) return kRelS;
  if (g == 1) return -static_cast<double>(e);
  i64 j0 = 0;
  const i64 p = wdphase(A, &j0);
  if (r == 1 || r == -1) return h == p ? 0.0 : kRelS;
  if (r > 1) return floorMod(p, 7 * l) == h ? r : kRelS;
  const i64 b0 = h <= 5 ? h - 5 : h - 5 - 7 * l;
  if (A->weekend[weekdayIndex(b0)]) return kRelS;
  const i64 count = workingDayNumber(A, w, b0) - workingDayNumber(A, w, j0);
  return floorMod(count, g) == 0 ? r : kRelS;
}

// A = WEEKDAY against a WEEKV interval: as the Sunday-based WEEK of the same
// length that starts on the same day.
double wkdWkvMult(const intervalDescriptor* A, const intervalDescriptor* B) {
  intervalDescriptor wk = *B;
  wk.code = kIntWeek;
  wk.shift = static_cast<std::int32_t>(floorMod(B->shift + 1, 7 * mult(B)));
  return wkdWeekMult(A, &wk);
}

// A date-kind copy of a WEEKDAY descriptor with another multiplier and shift.
intervalDescriptor weekdayCopy(const intervalDescriptor* d, i64 m, i64 s) {
  intervalDescriptor c = *d;
  c.kind = kKindDate;
  c.multiplier = static_cast<std::int32_t>(m);
  c.shift = static_cast<std::int32_t>(s);
  return c;
}

// True when the first t begins from day 0 of X and Y (Y stepped `stride`
// intervals at a time from d0) coincide.
bool beginsAgree(const intervalDescriptor* X, const intervalDescriptor* Y,
                 double d0, i64 stride, i64 t) {
  for (i64 i = 0; i < t; ++i) {
    const double bx = zintnx2(X, 0, static_cast<double>(i));
    const double by = zintnx2(Y, d0, static_cast<double>(i * stride));
    if (notFinite(bx) || notFinite(by) || bx != by) return false;
  }
  return true;
}

// The shift of a WEEKDAY interval of multiplier m whose interval holding day
// 0 begins on day `target`, or -1 when none does.
i64 shiftStartingAt(const intervalDescriptor* y, i64 m, double target) {
  if (notFinite(target)) return -1;
  const auto b = static_cast<i64>(target);
  if (b > 0 || y->weekend[weekdayIndex(b)]) return -1;
  const int w = workingDayCount(y);
  i64 x = 0;
  int wd = weekdayIndex(x);
  while (y->weekend[wd]) {
    --x;
    wd = prevWeekday(wd);
  }
  const i64 nb = workingDayNumber(y, w, b);
  if (workingDayNumber(y, w, x) - nb >= m) return -1;
  return floorMod(nb, m);
}

// Weekday interval cycle length (intervals per repeat of the pattern).
i64 cycleLength(int w, i64 m) {
  if (w == 4) return floorMod(m, 4) == 2 ? 2 : 4;
  if (w == 6) {
    const i64 r = floorMod(m, 6);
    return (r == 2 || r == 4) ? 3 : r == 3 ? 2 : 6;
  }
  return w;
}

// A = WEEKDAY against B = WEEKDAY.
double wkdWkdMult(const intervalDescriptor* A, const intervalDescriptor* B) {
  const int w = workingDayCount(A), w2 = workingDayCount(B);
  if (w == 0 || w2 == 0) return kMissing;
  const i64 g = mult(A), s = A->shift, l = mult(B), h = B->shift;
  int common = 0;
  bool same = true;
  for (int i = 0; i < 7; ++i) {
    common += !A->weekend[i] && !B->weekend[i];
    same = same && (A->weekend[i] != 0) == (B->weekend[i] != 0);
  }
  if (same) return cmp(g, s, l, h);
  if (common == 0) return kRelW;
  const bool wholeA = g % w == 0, wholeB = l % w2 == 0;
  if (wholeA && wholeB)
    return cmp(7 * g / w, wdphase(A), 7 * l / w2, wdphase(B));
  if (wholeA != wholeB) {
    const intervalDescriptor* X = wholeA ? A : B;
    const intervalDescriptor* Y = wholeA ? B : A;
    const i64 gx = mult(X), gy = mult(Y);
    const int wx = workingDayCount(X), wy = workingDayCount(Y);
    if ((wy * gx) % (wx * gy) != 0) return kRelM;
    const i64 weeks = gx / wx;
    const i64 p = floorMod(wdphase(X), 7 * weeks);
    if (Y->weekend[p % 7]) return kRelS;
    intervalDescriptor wk;
    if (weeks > 2147483647 || zintmak(kIntWeek, static_cast<int>(weeks),
                                      static_cast<int>(p + 1), &wk) != 0)
      return kMissing;
    const double r = wkdWeekMult(Y, &wk);
    return wholeA ? r : mirror(r);
  }
  // Neither spans whole weeks.
  const i64 x = g * w2, y = l * w;
  bool aLonger;
  i64 R;
  if (x % y == 0) {
    aLonger = true;
    R = x / y;
  } else if (y % x == 0) {
    aLonger = false;
    R = y / x;
  } else {
    return kRelW;
  }
  const i64 mA = aLonger ? g : g * R, mB = aLonger ? l * R : l;
  const i64 t = cycleLength(w, mA);
  if (t != cycleLength(w2, mB) || common < t) return kRelW;
  const intervalDescriptor X =
      weekdayCopy(aLonger ? A : B, aLonger ? g : l, aLonger ? s : h);
  const intervalDescriptor Y =
      weekdayCopy(aLonger ? B : A, aLonger ? l : g, aLonger ? h : s);
  const double d0 = R > 1 ? zintnx2(&X, 0, 0) : 0.0;
  if (beginsAgree(&X, &Y, d0, R, t)) {
    if (R == 1) return 0;
    return aLonger ? static_cast<double>(R) : -static_cast<double>(R);
  }
  // Shifted copies: the shorter with its multiplier times R against the
  // longer, moving one shift at a time, then the longer's shifts.  Only the
  // shift whose interval holding day 0 begins where the other's does can
  // line up, so that one is tried.
  const i64 my = mult(&Y) * R;
  const intervalDescriptor Yr = weekdayCopy(&Y, my, Y.shift);
  const i64 sy = shiftStartingAt(&Y, my, zintnx2(&X, 0, 0));
  if (sy >= 0 && sy != Yr.shift) {
    const intervalDescriptor Ys = weekdayCopy(&Y, my, sy);
    if (beginsAgree(&X, &Ys, 0, 1, t)) return kRelS;
  }
  const i64 sx = shiftStartingAt(&X, mult(&X), zintnx2(&Yr, 0, 0));
  if (sx >= 0 && sx != X.shift) {
    const intervalDescriptor Xs = weekdayCopy(&X, mult(&X), sx);
    if (beginsAgree(&Xs, &Yr, 0, 1, t)) return kRelS;
  }
  return kRelW;
}

// A = WEEKDAY against any B.
double compWkdMult(const intervalDescriptor* A, const intervalDescriptor* B) {
  const int cb = B->code;
  const int w = workingDayCount(A);
  if (cb == kIntObs || isCalendar(cb)) return kRelB;
  if (cb == kIntCustom) return kMissing;
  if (cb == kIntDay) return wkdDayMult(A, B);
  if (isTime(cb)) {
    intervalDescriptor D1;
    zintmak(kIntDay, 1, 1, &D1);
    const double r = compDayWkvMult(&D1, B);
    if (isSpecial(r)) return r;
    if (r == 0) return wkdDayMult(A, &D1);
    if (r > 1) {
      const double q = wkdDayMult(A, &D1);
      if (isSpecial(q)) return q;
      return q == 1 ? 1.0 : q * r;
    }
    if (r < -1) {
      D1.multiplier = static_cast<std::int32_t>(-r);
      return wkdDayMult(A, &D1);
    }
    const double q = wkdDayMult(A, &D1);
    return isSpecial(q) ? q : r;
  }
  if (cb == kIntWeek) return wkdWeekMult(A, B);
  if (cb == kIntWeekv) return wkdWkvMult(A, B);
  if (isRetail(cb) || cb == kIntYearv)
    return w == 0 ? kMissing : mirror(weekYearVs(A));
  if (cb == kIntWeekday) return wkdWkdMult(A, B);
  xlogprt("zintc: forgot a B code: %i", cb);
  return kMissing;
}

// ---- WEEK ---------------------------------------------------------------

double compWeekMult(const intervalDescriptor* A, const intervalDescriptor* B) {
  const i64 g = mult(A), s = A->shift, l = mult(B), h = B->shift;
  const int cb = B->code;
  // The week's start as a day number's phase (day numbers count from
  // 1 January 1960, WEEK shifts from Sunday 27 December 1959).
  const i64 dayPhase = floorMod(7 * g + s - 5, 7 * g);
  if (isTime(cb)) {
    const i64 v = perDay(cb);
    return cmp(7 * g * v, dayPhase * v, l, h);
  }
  switch (cb) {
    case kIntDay:
      return cmp(7 * g, dayPhase, l, h);
    case kIntWeek:
      return cmp(7 * g, s, 7 * l, h);
    case kIntWeekv:
      return cmp(7 * g, s, 7 * l, floorMod(7 * l + h + 1, 7 * l));
    case kIntWeekday:
      return mirror(wkdWeekMult(B, A));
    case kIntCustom:
      return kMissing;
    case kIntObs:
      return kRelB;
    default:
      break;
  }
  if (isRetail(cb) || cb == kIntYearv) return mirror(weekYearVs(A));
  if (isCalendar(cb)) return kRelB;
  xlogprt("zintc: forgot a B code: %i", cb);
  return kMissing;
}

// ---- Retail calendars ---------------------------------------------------

double comRetWkv(const intervalDescriptor* A, const intervalDescriptor* B);

// ---- WEEKV and YEARV ----------------------------------------------------

double compWkvMult(const intervalDescriptor* A, const intervalDescriptor* B) {
  const bool yearv = A->code == kIntYearv;
  const i64 g = yearv ? 52 * mult(A) : mult(A), s = A->shift;
  const i64 l = mult(B), h = B->shift;
  const int cb = B->code;
  if (isTime(cb)) return wholeDay(A, B);
  switch (cb) {
    case kIntDay:
      if (!yearv) return cmp(7 * g, floorMod(s + 7 * g - 4, 7 * g), l, h);
      return weekYearVs(B);
    case kIntWeek:
      if (!yearv) return cmp(7 * g, floorMod(7 * g + s + 1, 7 * g), 7 * l, h);
      return weekYearVs(B);
    case kIntWeekv:
      if (!yearv) return cmp(g, s, l, h);
      return weekYearVs(B);
    case kIntYearv:
      if (yearv) return cmp(g, s, 52 * l, h);
      return mirror(weekYearVs(A));
    case kIntWeekday:
      return yearv ? weekYearVs(B) : mirror(wkdWkvMult(B, A));
    case kIntObs:
      return kRelB;
    case kIntCustom:
      return kMissing;
    default:
      break;
  }
  if (isRetail(cb))
    return yearv ? mirror(comRetWkv(B, A)) : mirror(weekYearVs(A));
  if (isCalendar(cb)) return kRelB;
  xlogprt("zintc: forgot a B code: %i", cb);
  return kMissing;
}

double comRetWkv(const intervalDescriptor* A, const intervalDescriptor* B) {
  const int ca = A->code, cb = B->code;
  if (!isRetail(ca)) {
    xlogprt("zintc: comRetWkv() incorrect codes: %d, %d", ca, cb);
    return kMissing;
  }
  const i64 G = mult(A) * monthsPer(ca), S = A->shift;
  const i64 l = mult(B), h = B->shift;
  const bool sameCal = retailCalendar(ca) == retailCalendar(cb);
  if (isTime(cb)) return wholeDay(A, B);
  switch (cb) {
    case kIntDay:
    case kIntWeek:
    case kIntWeekv:
    case kIntWeekday:
      return weekYearVs(B);
    case kIntYearv: {
      const int cal = retailCalendar(ca);
      for (int i = 0; i < 12; ++i)
        if (retailOffset(cal, i + 1) == h) return cmp(G, S, 12 * l, i);
      return kRelS;
    }
    case kIntObs:
      return kRelB;
    case kIntCustom:
      return kMissing;
    default:
      break;
  }
  if (isRetailMonth(cb)) {
    if (!sameCal) {
      if (G % 3 != 0 && l % 3 != 0) return kRelM;
      if (S % 3 != 0 || h % 3 != 0) return kRelS;
    }
    return cmp(G, S, l, h);
  }
  if (isRetailQtr(cb) || isRetailYear(cb)) {
    if (!sameCal && (S % 3 != 0 || h % 3 != 0)) return kRelS;
    return cmp(G, S, monthsPer(cb) * l, h);
  }
  if (isCalendar(cb)) return kRelB;
  xlogprt("zintc: forgot a B code: %i", cb);
  return kMissing;
}

// ---- Calendar months and their parts --------------------------------------

double compCalendar(const intervalDescriptor* A, const intervalDescriptor* B) {
  const int ca = A->code, cb = B->code;
  const i64 g = mult(A), s = A->shift, l = mult(B), h = B->shift;
  const i64 G = g * monthsPer(ca), S = s;
  if (isTime(cb)) {
    const i64 U = perDay(cb);
    return (l <= U && U % l == 0) ? 1.0 : kMissing;
  }
  if (cb == kIntDay) return (l == 1 && h == 0) ? 1.0 : kMissing;
  if (cb == kIntCustom) return kMissing;
  if (cb == kIntObs || cb == kIntWeekday || cb == kIntWeek || cb == kIntWeekv ||
      cb == kIntYearv || isRetail(cb))
    return kRelB;
  if (!isCalendar(cb)) {
    xlogprt("zintc: forgot a B code: %i", cb);
    return kMissing;
  }
  const i64 bm = monthsPer(cb);  // B's months per unit (month family)
  if (ca == kIntTenday) {
    if (cb == kIntTenday) return cmp(g, s, l, h);
    if (cb == kIntSemimonth) return kRelB;
    return cmp(g, s, 3 * bm * l, 3 * h);
  }
  if (ca == kIntSemimonth) {
    if (cb == kIntSemimonth) return cmp(g, s, l, h);
    if (cb == kIntTenday) return kRelB;
    return cmp(g, s, 2 * bm * l, 2 * h);
  }
  if (cb == kIntTenday) return cmp(3 * G, 3 * S, l, h);
  if (cb == kIntSemimonth) return cmp(2 * G, 2 * S, l, h);
  return cmp(G, S, bm * l, h);
}

// ---- Seconds, minutes, hours --------------------------------------------

double compTime(const intervalDescriptor* A, const intervalDescriptor* B) {
  const int ca = A->code, cb = B->code;
  const i64 G = mult(A) * timeUnit(ca), S = A->shift * i64{timeUnit(ca)};
  const i64 l = mult(B), h = B->shift;
  if (isTime(cb)) return cmp(G, S, l * timeUnit(cb), h * timeUnit(cb));
  switch (cb) {
    case kIntDay:
      return cmp(G, S, 86400 * l, 86400 * h);
    case kIntWeek:
      // WEEK shifts count from Sunday, five days before day 0.
      return cmp(G, S, 604800 * l, 86400 * floorMod(h + 7 * l - 5, 7 * l));
    case kIntWeekday:
      return mirror(compWkdMult(B, A));
    case kIntWeekv:
    case kIntYearv:
      return mirror(compWkvMult(B, A));
    case kIntObs:
      return kRelB;
    case kIntCustom:
      return kMissing;
    default:
      break;
  }
  if (isRetail(cb)) return mirror(comRetWkv(B, A));
  // TENDAY periods have 8 to 11 days: like the months, only a divisor of a
  // day relates to them.
  if (isCalendar(cb)) return (G <= 86400 && 86400 % G == 0) ? -1.0 : kMissing;
  xlogprt("zintc: forgot a B code: %i", cb);
  return kMissing;
}

}  // namespace

double zintc(const intervalDescriptor* a, const intervalDescriptor* b) {
  if (a == nullptr || b == nullptr) return kMissing;
  const int ca = a->code, cb = b->code;
  if (ca == cb && a->shift == b->shift && ca != kIntWeekday &&
      ca != kIntCustom && isIntervalCode(ca)) {
    const i64 g = mult(a), l = mult(b);
    if (g == l) return 0;
    if (l % g == 0) return -static_cast<double>(l / g);
    if (g % l == 0) return static_cast<double>(g / l);
    return kRelM;
  }
  if (!isIntervalCode(ca) || ca == kIntNone) {
    xlogprt("zintc: forgot A code: %i", ca);
    return kMissing;
  }
  if (ca == kIntObs)
    return cb == kIntObs ? cmp(mult(a), a->shift, mult(b), b->shift) : kRelB;
  if (ca == kIntCustom) {
    return (cb == kIntCustom && a->nameLength == b->nameLength &&
            xstcmp(a->name, b->name, a->nameLength) == 0)
               ? 0.0
               : kMissing;
  }
  if (!isIntervalCode(cb) || cb == kIntNone) {
    xlogprt("zintc: forgot a B code: %i", cb);
    return kMissing;
  }
  if (isTime(ca)) return compTime(a, b);
  if (isCalendar(ca)) return compCalendar(a, b);
  switch (ca) {
    case kIntDay:
      return compDayWkvMult(a, b);
    case kIntWeek:
      return compWeekMult(a, b);
    case kIntWeekday:
      return compWkdMult(a, b);
    case kIntWeekv:
    case kIntYearv:
      return compWkvMult(a, b);
    default:
      return comRetWkv(a, b);
  }
}

}  // namespace zov
