// Custom-interval arithmetic: locating dates among the rows of a custom
// interval, stepping and counting periods, seasons, bounds and period
// numbers.  Every routine answers from the rows of the interval, whether
// they come from the loaded table or, when none can be had, from the data
// set read directly: both paths share the code below and so give the same
// answers.

#include "interval/custom.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "interval/custom_rows.h"
#include "numeric/missing.h"

namespace zov {
namespace cint {

// Rows are numbered from 1 while the arrays start at 0. Callers may ask for row 0 or row n + 1, as
// locRows does for dates outside the data, and the range check turns those into a missing season.
double rowView::seasonOf(std::int64_t i) const {
  return (s != nullptr && i >= 1 && i <= n) ? s[i - 1] : kMissing;
}

// Without an END array a row ends the day before the next row begins: begins 0 and 10 give row 1
// the end 9. The last row has no successor, so its end is .I (open). An unknown next begin gives
// an ordinary missing end. With an END array there is no range check, so i must be within 1..n.
double rowView::end(std::int64_t i) const {
  if (e != nullptr) return e[i - 1];
  if (i >= n) return kMissingI;
  const double next = b[i];
  return notFinite(next) ? kMissing : next - 1;
}

// The view borrows the store's arrays rather than copying them, so the store must outlive it and
// must not be changed while it is in use.
rowView rowStore::view() const {
  rowView v;
  v.n = static_cast<std::int64_t>(b.size());
  v.b = b.data();
  v.e = hasEnd ? e.data() : nullptr;
  v.s = hasSeason ? s.data() : nullptr;
  return v;
}

// Fills source with rows from the table cached on x, loading it first if needed. A loaded table
// stays on x, so later calls reuse it, and whoever owns x must release it with cintfree, as
// zintck2 does. Only when no table can be had and direct is true are the rows read into
// source->store, which then has to live as long as source->rows is used.
bool getRows(extendedInterval* x, bool direct, rowSource* source) {
  if (x->custom == nullptr) {
    customIntervalTable* table = nullptr;
    const int status = cintload(x, &table);
    // A data set whose rows were refused is not read again.
    if (status == kCintRefused) return false;
    // A failed load is reported but does not end the call: with direct set, the data set is still
    // read below.
    if (status < 0) reportStatus(status);
    if (table != nullptr) x->custom = table;
  }
  if (x->custom != nullptr) {
    const customIntervalTable* t = x->custom;
    source->rows.n = t->rowCount < 0 ? 0 : t->rowCount;
    source->rows.b = t->begin;
    source->rows.e = t->end;
    source->rows.s = t->season;
    return true;
  }
  if (!direct || readDirect(x, &source->store) != 0) return false;
  source->rows = source->store.view();
  return true;
}

}  // namespace cint

namespace {

using cint::rowSource;
using cint::rowView;

const double kF = specialMissing('F');
const double kM = specialMissing('M');
const double kL = specialMissing('L');
const double kI = specialMissing('I');
const double kB = specialMissing('B');
const double kA = specialMissing('A');
const double kH = specialMissing('H');

// Special missing values are NaNs, which == never matches, not even against themselves, so the bit
// patterns are compared. This also tells one missing letter from another.
bool is(double x, double special) {
  return doubleBits(x) == doubleBits(special);
}
// False for infinities as well as for missing values, so a known value can be compared and used in
// arithmetic.
bool known(double v) { return !notFinite(v); }

// Period numbers beyond this are outside any table.
constexpr double kNumberLimit = 1099511627776.0;  // 2^40

// ceil(a / m) for m > 0.
std::int64_t ceilDiv(std::int64_t a, std::int64_t m) {
  // Integer division truncates toward zero, which is already the ceiling for negative quotients:
  // -3 / 2 gives -1. Positive values need m - 1 added first: ceilDiv(5, 3) = 7 / 3 = 2.
  return a >= 0 ? (a + m - 1) / m : -((-a) / m);
}

// Multiplier and shift of an interval (shift counted from 0).
struct period {
  // Period k covers rows m(k - 1) + s + 1 to mk + s. With m = 3 and s = 1, period 1 is rows 2 to 4
  // and period 0 takes what lies before row 2. The row routines refuse a shift outside 0..m - 1.
  std::int64_t m = 1, s = 0;
};
period periodOf(const extendedInterval* x) {
  period p;
  p.m = x->interval.multiplier < 1 ? 1 : x->interval.multiplier;
  p.s = x->interval.shift;
  return p;
}

// All fields start as missing, so resetting to answer() is how the routines below report that
// nothing was found.
struct answer {
  double number = kMissing, begin = kMissing, end = kMissing, season = kMissing;
};

// Begin, end and season of period k.
int perRows(const rowView& r, period p, double number, answer* out) {
  *out = answer();
  const std::int64_t m = p.m, s = p.s, n = r.n;
  if (s >= m || s < 0) return -1;
  std::int64_t k;
  if (is(number, kL)) {
    // .L asks for the period that holds the last row: n = 8, m = 3, s = 1 gives ceil(7 / 3) = 3,
    // which is rows 8 to 10 and still open.
    k = (m == 1) ? n : ceilDiv(n - s, m);
  } else {
    // The limit keeps the cast to an integer and the products with m below within range for
    // ordinary multipliers.
    if (!known(number) || std::fabs(number) > kNumberLimit) return -1;
    k = static_cast<std::int64_t>(number);
  }
  std::int64_t d = m * (k - 1) + s + 1;
  const std::int64_t l = m * k + s;
  // The first row of the first period that is not complete.
  const std::int64_t c =
      r.hasEnd() ? n + 1 - ((n - s) % m) : n - ((n - s - 1) % m);
  // Completeness depends on END. With n = 7, m = 3, s = 1 and END, c = 8 - 6 % 3 = 8, so period 2
  // (rows 5 to 7) is complete. Without END, c = 7 - 5 % 3 = 5, and the same period is open because
  // row 7 has no known end.
  if (d > s && d < c) {  // a complete period
    if (d < 1 || l > n) return -1;
    out->begin = r.begin(d);
    out->end = r.end(l);
    // A season belongs to a single row, so periods that join several rows have none.
    if (m == 1) out->season = r.seasonOf(d);
  } else if (d > s && d <= c + m - 1) {  // the open period
    out->end = kI;
    if (d > n) d = c;
    if (d > n) {
      // Every row is in a complete period: the open one starts after the
      // last END.  Without END the last row is always open, so this case
      // only arises with END.
      if (n < 1 || !r.hasEnd()) return -1;
      const double last = r.endValue(n);
      out->begin = known(last) ? last + 1 : kMissing;
    } else if (d == 0) {
      if (n < 1) return -1;
      out->begin = kM;
    } else if (d < 0) {
      return -1;
    } else {
      out->begin = r.begin(d);
      if (m == 1 && d == n) out->season = r.seasonOf(d);
    }
  } else if (d > s) {  // beyond the open period
    return -1;
  } else {  // period 0
    // Only k = 0 passes this check; lower numbers are refused. Period 0 has the begin .M and ends
    // with row s, or, when the shift is 0, on the day before the first row begins.
    if (d < s - m + 1) return -1;
    if (l < 1) {
      if (n < 1) return -1;
      const double first = r.begin(1);
      out->end = known(first) ? first - 1 : kMissing;
    } else if (l > n) {
      return -1;
    } else if (l == n) {
      out->end = r.hasEnd() ? r.endValue(n) : kI;
    } else {
      out->end = r.end(l);
    }
    out->begin = kM;
  }
  out->number = static_cast<double>(k);
  return 0;
}

// The period that holds a date.
int locRows(const rowView& r, period p, double x, answer* out) {
  *out = answer();
  if (p.s >= p.m || p.s < 0) return -1;
  // .F stands for period 1 and .M for period 0, so neither needs a search by date.
  if (is(x, kF) || is(x, kM)) {
    const int rc = perRows(r, p, is(x, kF) ? 1 : 0, out);
    if (rc != 0) *out = answer();
    return rc;
  }
  if (is(x, kL)) {
    // .L is replaced by the begin of the last row and then located like an ordinary date.
    if (r.n < 1 || !known(r.begin(r.n))) return -1;
    x = r.begin(r.n);
  }
  if (!known(x)) return -1;

  const std::int64_t n = r.n;
  std::int64_t row = -1;
  double begin = kMissing, end = kMissing, season = kMissing;
  std::int64_t lastRow = -1;  // the last row scanned whose end was known
  double lastEnd = kMissing;
  if (r.hasEnd()) {
    // A linear scan that stops at the first row holding x, so an earlier row wins where rows
    // overlap. Both bounds are inclusive.
    for (std::int64_t i = 1; i <= n; ++i) {
      const double b = r.begin(i), e = r.endValue(i);
      if (known(b) && known(e) && b <= x && x <= e) {
        row = i, begin = b, end = e, season = r.seasonOf(i);
        break;
      }
      if (known(e)) lastRow = i, lastEnd = e;
    }
  } else {
    double previous = kMissing;
    // The last row has no end here and is left out; dates in it are picked up below as lying after
    // lastEnd. If the next begin is unknown, the row takes the previous end and so matches nothing
    // in ascending data: with begins 0, 10, unknown, 30, no row holds the dates 10 to 29.
    for (std::int64_t i = 1; i < n; ++i) {
      const double next = r.begin(i + 1);
      const double e = known(next) ? next - 1 : previous;
      const double b = r.begin(i);
      if (known(b) && known(e) && b <= x && x <= e) {
        row = i, begin = b, end = e, season = r.seasonOf(i);
        break;
      }
      if (known(e)) lastRow = i, lastEnd = e;
      previous = e;
    }
  }
  if (row < 0) {
    std::int64_t first = -1;
    for (std::int64_t i = 1; i <= n && first < 0; ++i)
      if (known(r.begin(i))) first = i;
    // With begins 0, 10, 20 and no END, the scan leaves lastRow = 2 and lastEnd = 19, so x = 25
    // gives row 3, begin 20 and end .I. With END the row found lies after the last one with a
    // known end, and it gets no season.
    if (lastRow >= 1 && x > lastEnd) {  // after the last period
      row = lastRow + 1, begin = lastEnd + 1, end = kI;
      season = r.hasEnd() ? kMissing : r.seasonOf(row);
    } else if (first >= 1 && x < r.begin(first)) {  // before the first
      // The row number here is usually 0. It is higher when the leading rows have unknown begins.
      row = first - 1, begin = kM, end = r.begin(first) - 1;
      season = r.seasonOf(row);
    } else {  // a gap, or no known values
      return -1;
    }
  }
  // With a multiplier of 1 the row number is the period number, and the bounds found above are the
  // answer.
  if (p.m == 1) {
    out->number = static_cast<double>(row);
    out->begin = begin, out->end = end, out->season = season;
    return 0;
  }
  // Turns the row into its period: with m = 3 and s = 1, row 5 gives ceil(4 / 3) = 2, while row 1
  // gives 0. perRows then supplies the bounds of the whole period.
  const int rc =
      perRows(r, p, static_cast<double>(ceilDiv(row - p.s, p.m)), out);
  if (rc != 0) *out = answer();
  return rc;
}

// Step count k as a whole number: false when missing (or not finite).
bool stepOf(double k, std::int64_t* steps) {
  // On false, steps is left untouched; nxRows relies on this and sets it to 0 beforehand.
  if (!known(k)) return false;
  // Clamping keeps the cast defined, and so large a step still leads outside any table. Fractions
  // are dropped toward zero, so 0.5 is no step at all.
  if (std::fabs(k) > kNumberLimit) k = std::copysign(kNumberLimit, k);
  *steps = static_cast<std::int64_t>(k);
  return true;
}

// Locates the period of x, then moves k periods by number. A missing k counts as no step for a
// known date, .L, .F and .I, while .M with a missing k has no answer. Failure leaves every field
// of out missing.
void nxRows(const rowView& r, period p, double x, double k, answer* out) {
  *out = answer();
  std::int64_t steps = 0;
  const bool hasSteps = stepOf(k, &steps) && steps != 0;
  answer at;
  if (known(x) || is(x, kL)) {
    if (locRows(r, p, x, &at) != 0) return;
    if (!hasSteps) {
      *out = at;
      return;
    }
  } else if (is(x, kF) || is(x, kM)) {
    if (!known(k)) {
      if (is(x, kM)) return;
      steps = 0;
    }
    at.number = is(x, kF) ? 1 : 0;
  } else if (is(x, kI)) {
    if (r.n < 1) return;
    // .I starts from the open period. With a known last end that period begins the day after;
    // without END the last row itself is open, so its begin is the probe.
    const double lastEnd = r.end(r.n);
    double probe;
    if (known(lastEnd))
      probe = lastEnd + 1;
    else if (is(lastEnd, kI))
      probe = r.begin(r.n);
    else
      return;
    if (locRows(r, p, probe, &at) != 0) return;
    if (!hasSteps) {
      *out = at;
      return;
    }
    // Nothing follows the open period, so only backward steps go on: k = -1 gives the period just
    // before it.
    if (steps > 0) return;
  } else {
    return;
  }
  // perRows may have filled some fields before it refused the number, so they are cleared.
  if (perRows(r, p, at.number + static_cast<double>(steps), out) != 0)
    *out = answer();
}

// The cycle length is taken as the largest season among the rows, which has meaning only when each
// period is one row.
double cycRows(const rowView& r, period p) {
  if (p.s >= p.m || p.m > 1 || r.s == nullptr) return kMissing;
  double best = kMissing;
  for (std::int64_t i = 1; i <= r.n; ++i) {
    const double v = r.seasonOf(i);
    // Any value replaces a missing one, so leading missing seasons do not block the search. If all
    // seasons are missing, the last one is returned.
    if (isMissing(best) || notFinite(best))
      best = v;
    else if (known(v) && v > best)
      best = v;
  }
  return best;
}

// The kind tells which end of the row supplied the date: B for its begin, E for its end, blank
// when no bound was found.
struct bound {
  std::int64_t row = -1;
  double date = kMissing;
  char kind = ' ';
};

// Takes the first known date in row order, preferring a row's begin to its end. Without END,
// begins of unknown, 10, 20 give row 1, date 9, kind E, since row 1 ends the day before row 2
// begins.
bool firstBound(const rowView& r, bound* out) {
  for (std::int64_t i = 1; i <= r.n; ++i) {
    if (known(r.begin(i))) {
      *out = {i, r.begin(i), 'B'};
      return true;
    }
    if (known(r.end(i))) {
      *out = {i, r.end(i), 'E'};
      return true;
    }
  }
  return false;
}

// The mirror of firstBound, preferring the end. Without END the last row's end is .I, never a
// known date, so the result is then always of kind B.
bool lastBound(const rowView& r, bound* out) {
  for (std::int64_t i = r.n; i >= 1; --i) {
    if (known(r.end(i))) {
      *out = {i, r.end(i), 'E'};
      return true;
    }
    if (known(r.begin(i))) {
      *out = {i, r.begin(i), 'B'};
      return true;
    }
  }
  return false;
}

// Output pointers are optional throughout; a null one is skipped.
void put(double* out, double v) {
  if (out != nullptr) *out = v;
}

void copyOut(const answer& a, double* begin, double* end, double* season) {
  put(begin, a.begin);
  put(end, a.end);
  put(season, a.season);
}

// cintfind over rows: the result, with number, begin and end in `out`.
double findRows(const rowView& r, double x, answer* out) {
  *out = answer();
  // Unlike locRows, this works on single rows and ignores multiplier and shift. The return value
  // is the row number, or .B before the data, .A after it and .H in a gap between rows.
  if (r.n < 1) return kMissing;
  bound first, last;
  if (!firstBound(r, &first) || !lastBound(r, &last)) return kMissing;
  const auto before = [&]() {
    // A known first begin means x precedes every row. If only the end is known, the first row
    // reaches back without limit and itself holds x, so its own number is returned.
    if (first.kind == 'B') {
      *out = {static_cast<double>(first.row - 1), kM, first.date - 1, kMissing};
      return kB;
    }
    *out = {static_cast<double>(first.row), kM, first.date, kMissing};
    return static_cast<double>(first.row);
  };
  const auto after = [&]() {
    // A last bound that is a begin belongs to an open row, which holds every later date. After a
    // known end there is no row, so the answer is .A with the next number.
    if (last.kind == 'B') {
      *out = {static_cast<double>(last.row), last.date, kI, kMissing};
      return static_cast<double>(last.row);
    }
    *out = {static_cast<double>(last.row + 1), last.date + 1, kI, kMissing};
    return kA;
  };
  if (is(x, kM) || (known(x) && x < first.date)) return before();
  if (is(x, kI) || (known(x) && x > last.date)) return after();
  if (!known(x)) return kMissing;
  // On the bound itself the date belongs to the row whose other side is unknown, so it gets the
  // same answer as a date beyond it.
  if (x == first.date && first.kind == 'E') return before();
  if (x == last.date && last.kind == 'B') return after();

  const auto found = [&](std::int64_t i, double b, double e) {
    *out = {static_cast<double>(i), b, e, kMissing};
    return static_cast<double>(i);
  };
  if (r.hasEnd()) {
    // The two edge rows are answered directly because the loop needs both bounds and would miss a
    // row with one unknown.
    if (x == first.date)
      return found(first.row, r.begin(first.row), r.endValue(first.row));
    if (x == last.date)
      return found(last.row, r.begin(last.row), r.endValue(last.row));
    double previous = kMissing;
    for (std::int64_t i = first.row; i <= last.row; ++i) {
      const double b = r.begin(i), e = r.endValue(i);
      if (!known(b)) {
        previous = e;
        continue;
      }
      // For a row ending on 10 and the next beginning on 15, x = 12 lies in the gap 11 to 14; the
      // number given is that of the row before the gap.
      if (known(previous) && previous < x && x < b) {
        *out = {static_cast<double>(i - 1), previous + 1, b - 1, kMissing};
        return kH;
      }
      previous = e;
      if (known(e) && b <= x && x <= e) return found(i, b, e);
    }
  } else {
    double previous = kMissing;
    // The last row needs no test: without END it is open, and after() has already answered the
    // dates from its begin onward.
    for (std::int64_t i = first.row; i < last.row; ++i) {
      const double next = r.begin(i + 1);
      const double e = known(next) ? next - 1 : previous;
      const double b = r.begin(i);
      previous = e;
      if (known(b) && known(e) && b <= x && x <= e) return found(i, b, e);
    }
  }
  *out = answer();
  return kMissing;
}

bool customInterval(const extendedInterval* x) {
  return x != nullptr && x->interval.code == kIntCustom;
}

}  // namespace

int cintloc(extendedInterval* x, double date, double* number, double* begin,
            double* end, double* season) {
  answer a;
  rowSource src;
  int rc = -1;
  if (x != nullptr && cint::getRows(x, true, &src))
    rc = locRows(src.rows, periodOf(x), date, &a);
  put(number, a.number);
  copyOut(a, begin, end, season);
  return rc;
}

int cintper(extendedInterval* x, double number, double* begin, double* end,
            double* season) {
  answer a;
  rowSource src;
  int rc = -1;
  if (x != nullptr && cint::getRows(x, true, &src))
    rc = perRows(src.rows, periodOf(x), number, &a);
  copyOut(a, begin, end, season);
  return rc;
}

// Always reads the data set itself, neither using nor filling the table cached on x.
int cintperd(extendedInterval* x, double number, double* begin, double* end,
             double* season) {
  answer a;
  cint::rowStore store;
  int rc = -1;
  if (x != nullptr && cint::readDirect(x, &store) == 0)
    rc = perRows(store.view(), periodOf(x), number, &a);
  copyOut(a, begin, end, season);
  return rc;
}

// There is no status: a failure shows only as missing outputs.
void cintnx(extendedInterval* x, double date, double k, double* begin,
            double* end, double* season) {
  answer a;
  rowSource src;
  if (x != nullptr && cint::getRows(x, true, &src))
    nxRows(src.rows, periodOf(x), date, k, &a);
  copyOut(a, begin, end, season);
}

// cintnx writes all three outputs whatever happens, so the locals need no initial values. Callers
// wanting several results should call cintnx once rather than repeat the search.
double cintbeg(extendedInterval* x, double date, double k) {
  double b, e, s;
  cintnx(x, date, k, &b, &e, &s);
  return b;
}

double cintend(extendedInterval* x, double date, double k) {
  double b, e, s;
  cintnx(x, date, k, &b, &e, &s);
  return e;
}

double cintseas(extendedInterval* x, double date, double k) {
  double b, e, s;
  cintnx(x, date, k, &b, &e, &s);
  return s;
}

// Counts the period begins passed between the dates: from period 2 to period 5 is 3, and the
// reverse order gives -3. Any date that cannot be located makes the result missing.
double cintck(extendedInterval* x, double first, double second) {
  rowSource src;
  if (x == nullptr || !cint::getRows(x, true, &src)) return kMissing;
  answer a, b;
  if (locRows(src.rows, periodOf(x), first, &a) != 0 ||
      locRows(src.rows, periodOf(x), second, &b) != 0 || !known(a.number) ||
      !known(b.number))
    return kMissing;
  return std::trunc(b.number) - std::trunc(a.number);
}

double cintcyc(extendedInterval* x, double /*date*/) {
  rowSource src;
  if (x == nullptr || !cint::getRows(x, true, &src)) return kMissing;
  return cycRows(src.rows, periodOf(x));
}

// A negative mode asks for the first bound only, a positive one for the last only, and 0 for both.
// Outputs of an end not asked for are left untouched. With mode 0, failure of either end clears
// both. Only a table is used, without the fallback to reading directly.
int cintbnd(extendedInterval* x, int mode, std::int64_t* firstRow,
            double* firstDate, char* firstKind, std::int64_t* lastRow,
            double* lastDate, char* lastKind, void* /*reader*/) {
  bound first, last;
  bool ok = false;
  rowSource src;
  if (x != nullptr && cint::getRows(x, false, &src)) {
    const bool f = mode > 0 || firstBound(src.rows, &first);
    const bool l = mode < 0 || lastBound(src.rows, &last);
    ok = f && l;
  }
  if (!ok) first = last = bound();
  if (mode <= 0) {
    if (firstRow) *firstRow = first.row;
    put(firstDate, first.date);
    if (firstKind) *firstKind = first.kind;
  }
  if (mode >= 0) {
    if (lastRow) *lastRow = last.row;
    put(lastDate, last.date);
    if (lastKind) *lastKind = last.kind;
  }
  return ok ? 0 : -1;
}

double cintfind(extendedInterval* x, double date, double* number, double* begin,
                double* end, void* /*reader*/) {
  answer a;
  double result = kMissing;
  rowSource src;
  if (x != nullptr && cint::getRows(x, false, &src))
    result = findRows(src.rows, date, &a);
  put(number, a.number);
  put(begin, a.begin);
  put(end, a.end);
  return result;
}

namespace {

// The base date of the period numbers: the request's, or else the first
// date that has a period (missing when none has).
double baseDateOf(const customPeriodRequest* q) {
  // This runs after the main loop of periodNumbers, so with an alignment letter the dates scanned
  // here are the aligned ones.
  double base = q->base;
  if (!known(base) && !is(base, kM) && !is(base, kI)) {
    base = kMissing;
    for (std::int64_t i = 0; i < q->count; ++i) {
      const double v = q->dates[i];
      if (known(v) || is(v, kM) || is(v, kI)) {
        base = v;
        break;
      }
    }
  }
  return base;
}

// The flags of a located period's bounds: 1 begin before the data, 2 begin
// unknown, 4 end after the data, 8 end unknown.
int boundFlags(const answer& a) {
  // One flag at most is set for each bound: a known begin with the end .I gives 4, and both bounds
  // unknown give 2 + 8 = 10, the value also used for a date that cannot be located.
  int flags = 0;
  if (is(a.begin, kM))
    flags |= 1;
  else if (!known(a.begin))
    flags |= 2;
  if (is(a.end, kI))
    flags |= 4;
  else if (!known(a.end))
    flags |= 8;
  return flags;
}

// The period-number loop shared by the 64-bit and 32-bit forms.
template <class Int>
int periodNumbers(const customPeriodRequest* q, const char* align,
                  int maxFailures, Int* numbers, int* sortFlags,
                  int* valueFlags, double* alignedMin, double* alignedMax) {
  // The flags stay -1 when the request is rejected before its rows are fetched; afterwards finish
  // replaces them with what was gathered.
  if (sortFlags) *sortFlags = -1;
  if (valueFlags) *valueFlags = -1;
  put(alignedMin, kMissing);
  put(alignedMax, kMissing);
  if (q == nullptr) return kPnNotLocated;
  if (q->count <= 0) return kPnNoDates;
  if (q->dates == nullptr || !customInterval(q->interval)) return kPnNotLocated;
  if (numbers)
    for (std::int64_t i = 0; i < q->count; ++i) numbers[i] = -1;
  int sortOut = 0, valueOut = 0;
  const auto finish = [&](int rc) {
    if (sortFlags) *sortFlags = sortOut;
    if (valueFlags) *valueFlags = valueOut;
    return rc;
  };
  rowSource src;
  if (!cint::getRows(q->interval, true, &src)) {
    valueOut = 10;  // nothing can be located
    return finish(kPnNotLocated);
  }
  const rowView& r = src.rows;
  const period p = periodOf(q->interval);
  const char how = (align != nullptr) ? align[0] : 0;
  // For 64 bits the maximum rounds up to 2^63 as a double, which is why that range is tested
  // separately with >= below. For 32 bits it is exactly 2147483647.
  const double limit = static_cast<double>(std::numeric_limits<Int>::max());

  // .I as a date is the open period after the last complete one, as in
  // stepping; every other date is located among the rows.
  const auto locate = [&](double date, answer* a) {
    // locRows refuses .I, so the open period is taken from nxRows and one of its known bounds is
    // located to get the number. Its own bounds then replace those of the probe.
    if (!is(date, kI)) return locRows(r, p, date, a);
    answer open;
    nxRows(r, p, kI, 0, &open);
    const double probe = known(open.begin) ? open.begin : open.end;
    if (!known(probe) || locRows(r, p, probe, a) != 0) return -1;
    a->begin = open.begin, a->end = open.end, a->season = open.season;
    return 0;
  };
  const auto aligned = [&](const answer& a, int flags) {
    switch (how) {
      case 'E':
      case 'e':
        return a.end;
      case 'M':
      case 'm':
        // A midpoint needs both bounds and may be fractional: 0 and 9 give 4.5.
        return flags != 0 ? kMissing : (a.begin + a.end) / 2;
      default:
        return a.begin;
    }
  };

  bool notLocated = false, missing = false, overflow = false,
       overflow32 = false, stopped = false;
  int failures = 0;
  const auto fail = [&]() {
    ++failures;
    // A limit of 0 or less means no limit. Stopping skips the relative numbers and the aligned
    // extremes, but dates already aligned in place stay changed.
    if (maxFailures > 0 && failures >= maxFailures) stopped = true;
  };
  std::vector<char> located(static_cast<std::size_t>(q->count), 0);
  std::vector<double> number(static_cast<std::size_t>(q->count), 0);
  bool havePrevious = false, haveExtremes = false;
  double previous = 0, smallest = 0, largest = 0;
  for (std::int64_t i = 0; i < q->count && !stopped; ++i) {
    const double date = q->dates[i];
    // Only .M and .I have a meaning here among the missing values; .F and .L count as missing
    // dates.
    if (isMissing(date) && !is(date, kM) && !is(date, kI)) {
      valueOut |= 10;
      missing = true;
      fail();
      continue;
    }
    answer a;
    if (locate(date, &a) != 0 || !known(a.number)) {
      valueOut |= 10;
      notLocated = true;
      fail();
      continue;
    }
    const double num = a.number;
    const bool beyond64 = std::fabs(num) >= 9223372036854775808.0;
    if (beyond64 || std::fabs(num) > limit) {
      (beyond64 ? overflow : overflow32) = true;
      fail();
      continue;
    }
    located[i] = 1;
    number[i] = num;
    if (havePrevious) {
      // Each number is compared with the last located one, failed dates being skipped: 1 marks
      // equal neighbours and 2 a decrease, so 3, 3, 2 gives 3.
      if (num == previous) sortOut |= 1;
      if (num < previous) sortOut |= 2;
    }
    havePrevious = true;
    previous = num;
    if (!haveExtremes || num < smallest) smallest = num;
    if (!haveExtremes || num > largest) largest = num;
    haveExtremes = true;
    const int flags = boundFlags(a);
    valueOut |= flags;
    // The test for 0 is needed because strchr also finds the terminating null. The caller's dates
    // are overwritten in place.
    if (how != 0 && std::strchr("BbEeMm", how) != nullptr)
      q->dates[i] = aligned(a, flags);
  }

  if (!stopped) {
    if (numbers) {
      // Numbers relative to the base date's period.
      const double base = baseDateOf(q);
      answer at;
      // Without a usable base the numbers keep their initial -1, and the return code tells why.
      // With the base in period 5, a date in period 7 gets 2.
      if (!known(base) && !is(base, kM) && !is(base, kI)) {
        missing = true;
      } else if (locate(base, &at) != 0 || !known(at.number)) {
        notLocated = true;
      } else {
        for (std::int64_t i = 0; i < q->count; ++i)
          if (located[i]) numbers[i] = static_cast<Int>(number[i] - at.number);
      }
    }
    // Aligned dates of the smallest and the largest number.
    const auto extreme = [&](double num, double* out) {
      if (out == nullptr) return;
      answer a;
      if (!haveExtremes || perRows(r, p, num, &a) != 0) {
        notLocated = true;
        return;
      }
      // Any nonzero value here just suppresses the midpoint; these flags are not passed to the
      // caller.
      int flags = 0;
      if (!known(a.begin)) flags |= 1;
      if (!known(a.end)) flags |= 4;
      *out = aligned(a, flags);
    };
    extreme(smallest, alignedMin);
    extreme(largest, alignedMax);
  }
  // One code is returned even if several problems arose, in this order of precedence; the value
  // flags still show the rest of what was met.
  return finish(notLocated   ? kPnNotLocated
                : missing    ? kPnMissing
                : overflow   ? kPnOverflow
                : overflow32 ? kPnOverflow32
                             : 0);
}

}  // namespace

}  // namespace zov

namespace zov {

int cintpn64(const customPeriodRequest* request, const char* align,
             int maxFailures, std::int64_t* numbers, int* sortFlags,
             int* valueFlags, double* alignedMin, double* alignedMax) {
  return periodNumbers(request, align, maxFailures, numbers, sortFlags,
                       valueFlags, alignedMin, alignedMax);
}

// The type of numbers selects the 32-bit form, whose limit makes larger period numbers fail with
// kPnOverflow32.
int cintpn32(const customPeriodRequest* request, const char* align,
             int maxFailures, std::int32_t* numbers, int* sortFlags,
             int* valueFlags, double* alignedMin, double* alignedMax) {
  return periodNumbers(request, align, maxFailures, numbers, sortFlags,
                       valueFlags, alignedMin, alignedMax);
}

}  // namespace zov
