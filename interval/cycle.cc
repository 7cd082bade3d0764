// Seasonal cycles of intervals and extended intervals, multiples of
// intervals, and stepping and counting within week-based years and
// working-day weeks.  See cycle.h for the week-year rule.
#include "interval/cycle.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "interval/custom.h"
#include "interval/holiday.h"
#include "interval/infer.h"
#include "interval/interval_text.h"
#include "interval/step.h"
#include "interval/steputil.h"
#include "numeric/missing.h"
#include "zov/bind/dates.h"

namespace zov {

namespace {

using i64 = std::int64_t;

// Upper bound for multipliers, season counts and step counts. Products are formed in 64 bits or as
// doubles and compared with it before they are narrowed to int.
constexpr i64 kMaxInt = 2147483647;

// ---- names ------------------------------------------------------------------

// Appends the decimal digits of v (>= 0); returns the new length.
int appendInt(char* out, int n, i64 v) {
  char tmp[24];
  int k = 0;
  // Digits come out lowest first, so they are collected in tmp and copied back in reverse. The do
  // form makes sure that 0 still writes one digit.
  do {
    tmp[k++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (k > 0) out[n++] = tmp[--k];
  return n;
}

// Copies s without its terminating zero and returns the new length. The texts built here are
// passed on with a length, and the caller's buffer must have the room.
int appendText(char* out, int n, const char* s) {
  while (*s) out[n++] = *s++;
  return n;
}

// Parses "<DT><base><weekend digits W><m>" (m written when >= 2) into `out`.
// Returns the zintprs status.
int parseMultiple(const intervalDescriptor& d, int code, i64 m,
                  intervalDescriptor* out) {
  char text[64];
  int n = 0;
  // Codes up to kIntHour get no prefix, even for a datetime interval. The shift of d is never
  // written into the text, so it does not carry over to `out`.
  if (d.kind == kKindDatetime && code > kIntHour) n = appendText(text, n, "DT");
  const char* base = intervalBaseName(code);
  if (base == nullptr) return kIntUnknown;
  n = appendText(text, n, base);
  // Weekend day i is written as the digit i + 1, and the W parts these digits from the multiplier.
  // Days 0 and 1 with m = 3 give "12W3" after the base name.
  if (code == kIntWeekday && !isStandardWeekend(d)) {
    for (int i = 0; i < 7; ++i)
      if (d.weekend[i]) text[n++] = static_cast<char>('1' + i);
    text[n++] = 'W';
  }
  if (m >= 2) n = appendInt(text, n, m);
  if (n > kIntervalNameMax) return kIntBadLength;
  return zintprs(text, n, out);
}

// The name part of a custom interval: its INTERVALDS name, or its own name
// without the trailing multiplier and shift.
int customNamePart(const intervalDescriptor& d, char* out) {
  // cintdsn works on an extended interval, so the descriptor is wrapped in a temporary one. The
  // multiplier and shift it returns are not needed here.
  extendedInterval x;
  x.interval = d;
  int m = 0, s = 0;
  const intervalDsPair pair = cintdsn(&x, &m, &s);
  int n = pair.nameLength;
  if (n > 0) {
    while (n > 0 && pair.name[n - 1] == ' ') --n;
    std::memcpy(out, pair.name, static_cast<std::size_t>(n));
    return n;
  }
  // Without an INTERVALDS name, digits and dots are stripped from the right until another
  // character is met: "ABC2.3" gives "ABC".
  n = d.nameLength;
  while (n > 0 && (isDigitChar(d.name[n - 1]) || d.name[n - 1] == '.')) --n;
  std::memcpy(out, d.name, static_cast<std::size_t>(n));
  return n;
}

// Parses a custom interval's name part followed by m (when m >= 2, or
// always when `always`).
int parseCustomMultiple(const intervalDescriptor& d, i64 m, bool always,
                        intervalDescriptor* out) {
  char text[64];
  int n = customNamePart(d, text);
  if (m >= 2 || always) n = appendInt(text, n, m);
  if (n < 1 || n > kIntervalNameMax) return kIntBadLength;
  return zintprs(text, n, out);
}

// ---- the cycle table ---------------------------------------------------

struct cycleSpec {
  int code = -1;  // code of the cycle, -1 none
  i64 seasons = 0;
  // When this is false but code is set, a cycle exists and `seasons` means nothing yet; seasonal()
  // then takes the count from the calendar.
  bool counted = false;  // the count is set for this multiplier
};

// Cycle of a code with multiplier m: N / m seasons when m divides N (and is
// below N, unless N is 1).
cycleSpec cycleOf(const intervalDescriptor& d, i64 m) {
  cycleSpec c;
  // The cycle code is set even when m does not divide N. For months, N = 12: m = 3 gives 4
  // seasons, while m = 5 and m = 12 leave the count open. For years, N = 1, so m = 1 counts one
  // season.
  auto divisor = [&](int cycle, i64 N) {
    c.code = cycle;
    if (N % m == 0 && (m < N || m == 1)) {
      c.seasons = N / m;
      c.counted = true;
    }
  };
  switch (d.code) {
    case kIntSecond:
      divisor(kIntMinute, 60);
      break;
    case kIntMinute:
      divisor(kIntHour, 60);
      break;
    case kIntHour:
      divisor(kIntDay, 24);
      break;
    case kIntDay:
      divisor(kIntWeek, 7);
      break;
    case kIntWeekday:
      // The count is the number of working days in the week; the multiplier does not enter into
      // it.
      c = {kIntWeek, d.workingDays, true};
      break;
    case kIntWeek:
      divisor(kIntYear, 52);
      break;
    case kIntWeekv:
      divisor(kIntYearv, 52);
      break;
    case kIntTenday:
      divisor(kIntYear, 36);
      break;
    case kIntSemimonth:
      divisor(kIntYear, 24);
      break;
    case kIntMonth:
      divisor(kIntYear, 12);
      break;
    case kIntR445Mon:
    case kIntR454Mon:
    case kIntR544Mon:
      // The month, quarter and year codes of the three retail calendars must stay in the same
      // order, because the distance from the first month code is added to the first year code. The
      // quarter case below relies on this too.
      divisor(d.code - kIntR445Mon + kIntR445Yr, 12);
      break;
    case kIntQtr:
      divisor(kIntYear, 4);
      break;
    case kIntR445Qtr:
    case kIntR454Qtr:
    case kIntR544Qtr:
      divisor(d.code - kIntR445Qtr + kIntR445Yr, 4);
      break;
    case kIntSemiyear:
      divisor(kIntYear, 2);
      break;
    case kIntYear:
      divisor(kIntYear, 1);
      break;
    case kIntR445Yr:
    case kIntR454Yr:
    case kIntR544Yr:
      divisor(d.code, 1);
      break;
    case kIntYearv:
      divisor(kIntYearv, 1);
      break;
    default:
      break;
  }
  return c;
}

// The cycle descriptor of a cycle code (DT form for datetime intervals).
int parseCycle(const intervalDescriptor& d, int code, intervalDescriptor* out) {
  char text[32];
  int n = 0;
  if (d.kind == kKindDatetime) n = appendText(text, n, "DT");
  n = appendText(text, n, intervalBaseName(code));
  return zintprs(text, n, out);
}

// Season count from the calendar around the date, when the multiplier is
// not one of the listed ones: the interval must begin periods exactly where
// two consecutive cycle periods begin.
bool deriveSeasons(const intervalDescriptor& d, const intervalDescriptor& cyc,
                   double date, int* seasons) {
  // A missing date does not stop the derivation: the cycle period around value 0 is used instead.
  if (notFinite(date)) date = 0;
  const double a = zintnx2(&cyc, date, 0);
  const double b = zintnx2(&cyc, a, 1);
  // Both cycle starts must also be starts of d's own periods. If one of them falls inside a period
  // of d, that period belongs to two cycles and there is no whole count.
  const double a1 = zintnx2(&d, a, 0);
  const double b1 = zintnx2(&d, b, 0);
  if (notFinite(a) || notFinite(b) || notFinite(a1) || notFinite(b1) ||
      a1 != a || b1 != b)
    return false;
  // The count is the number of d periods from one cycle start to the next. The range is checked
  // while it is still a double, since casting a value too large for int is undefined.
  const double c = zintck2(&d, a, b);
  if (notFinite(c) || c < 1 || c > kMaxInt) return false;
  *seasons = static_cast<int>(c);
  return true;
}

// Largest SEASON value of a custom interval, or ".".  Uses the record's
// table when it holds one; a table loaded here is released.
double customSeasons(const extendedInterval& x, double date) {
  // cintcyc may load a table into the record it is given, so it gets a copy and the caller's
  // record stays as it was. Only a table that is new in the copy is freed; freeing x.custom would
  // leave the caller with a dangling pointer.
  extendedInterval copy = x;
  const double c = cintcyc(&copy, date);
  if (copy.custom != nullptr && copy.custom != x.custom) cintfree(copy.custom);
  return c;
}

// Common body of zintsea and zintseax.
int seasonal(const extendedInterval& x, bool extended, double date,
             intervalDescriptor* cycle, int* seasons) {
  const intervalDescriptor& d = x.interval;
  const i64 m = d.multiplier < 1 ? 1 : d.multiplier;
  // *seasons is input as well as output: the caller's wish for 52 or 53 weeks has to be read
  // before the outputs are cleared.
  const int asked = *seasons;
  *cycle = intervalDescriptor{};
  *seasons = 0;
  if (d.code == kIntNone) return kCycleBadArg;

  if (d.code == kIntCustom) {
    const double c = customSeasons(x, date);
    int st;
    // The cycle of a custom interval is the same data set with the multiplier times the largest
    // SEASON: multiplier 2 and largest season 4 give multiplier 8 and 4 seasons. The product is
    // tested as a double, so the integer product below cannot pass kMaxInt.
    if (!notFinite(c) && c > 1 && c * static_cast<double>(m) <= kMaxInt) {
      st = parseCustomMultiple(d, m * static_cast<i64>(c), true, cycle);
      *seasons = static_cast<int>(c);
    } else {
      // With no usable SEASON, or a largest one of 1, the interval is its own cycle with one
      // season. The extended call rebuilds the name from its name part and multiplier; the plain
      // call parses the name as it stands.
      st = extended ? parseCustomMultiple(d, m, false, cycle)
                    : zintprs(d.name, d.nameLength, cycle);
      *seasons = 1;
    }
    if (st != kIntOk) {
      *cycle = intervalDescriptor{};
      *seasons = 0;
      return kCycleNone;
    }
    return kCycleOk;
  }

  if (d.code == kIntObs) {
    if (!extended) return kCycleNone;
    // An OBS interval is its own cycle, and only the extended call gives it one. The digits are
    // appended after the three letters, so multiplier 12 gives "OBS12".
    char text[24] = "OBS";
    const int n = appendInt(text, 3, m);
    zintprs(text, n, cycle);
    *seasons = 1;
    return kCycleOk;
  }

  cycleSpec spec = cycleOf(d, m);
  if (spec.code < 0) return kCycleNone;
  // Single weeks have a default that the caller can switch: WEEK has 52 seasons unless exactly 53
  // was asked for, WEEKV has 53 unless exactly 52 was. Any other value asked for, 0 included,
  // gives the default.
  if (extended && (d.code == kIntWeek || d.code == kIntWeekv) && m == 1) {
    spec.seasons =
        d.code == kIntWeek ? (asked == 53 ? 53 : 52) : (asked == 52 ? 52 : 53);
  }
  if (parseCycle(d, spec.code, cycle) != kIntOk) {
    *cycle = intervalDescriptor{};
    return kCycleNone;
  }
  if (spec.counted) {
    *seasons = static_cast<int>(spec.seasons);
    return kCycleOk;
  }
  // The multiplier does not divide the cycle evenly by the table, so the count comes from the
  // calendar around `date` and can depend on that date.
  int derived = 0;
  if (!deriveSeasons(d, *cycle, date, &derived)) {
    *cycle = intervalDescriptor{};
    return kCycleNone;
  }
  *seasons = derived;
  return kCycleOk;
}

// ---- week-based years -------------------------------------------------------

// Weekly alignment of a WEEK interval: WEEK with multiplier 1 and the same
// starting weekday, as a date interval.
intervalDescriptor weekAlignment(const intervalDescriptor& week) {
  intervalDescriptor w;
  // The multiplier is dropped because week years are counted in single weeks. floorMod keeps a
  // negative shift within 0..6, and the 1 is added because zintmak takes the starting weekday from
  // 1: shift 9 becomes weekday 3.
  zintmak(kIntWeek, 0, static_cast<int>(floorMod(week.shift, 7)) + 1, &w);
  return w;
}

// Begin of week 1 of year y: the week that holds 4 January.
double weekOne(const intervalDescriptor& w1, i64 y) {
  // Stepping can ask for years far outside the calendar; they are turned away before y is narrowed
  // to int.
  if (y < 1581 || y > 20001) return kMissing;
  // With weeks that start on Monday, 4 January 2021 is itself a Monday and opens week 1 of 2021,
  // while week 1 of 2020 begins on 30 December 2019.
  const double j4 = xdtmake(1, 4, static_cast<int>(y));
  if (notFinite(j4)) return kMissing;
  return zintnx2(&w1, j4, 0);
}

// The week-based year of a day and the begin of its week 1.  With fewer
// than 53 seasons the 53rd week of a long year opens the next year.
bool weekYear(const intervalDescriptor& w1, i64 day, bool below53, i64* year,
              double* start) {
  const double yy = xdtyear(static_cast<double>(day));
  if (notFinite(yy)) return false;
  i64 y = static_cast<i64>(yy);
  double s = weekOne(w1, y);
  if (notFinite(s)) return false;
  // The first days of January can belong to the last week of the year before: with Monday weeks, 1
  // January 2021 lies before 4 January 2021 and so falls in week year 2020.
  if (static_cast<double>(day) < s) {
    --y;
    s = weekOne(w1, y);
  } else {
    // The last days of December can already lie in week 1 of the next year, as 30 December 2019
    // does with Monday weeks. When the next start is missing, the day stays in year y.
    const double next = weekOne(w1, y + 1);
    if (!notFinite(next) && static_cast<double>(day) >= next) {
      ++y;
      s = next;
    }
  }
  if (notFinite(s)) return false;
  // Day s + 364 opens the 53rd week. Here *start can end up after the day itself: 1 January 2021
  // moves to year 2021, whose week 1 begins on 4 January. Callers must therefore expect a negative
  // distance from the start.
  if (below53 && static_cast<double>(day) >= s + 364) {
    ++y;
    s = weekOne(w1, y);
    if (notFinite(s)) return false;
  }
  *year = y;
  *start = s;
  return true;
}

// Begin of the first season of week-based year y: 7 days before its week 1
// when the year before spans 53 weeks (and there are fewer than 53 seasons).
double yearStart(const intervalDescriptor& w1, i64 y, bool below53) {
  const double s = weekOne(w1, y);
  if (notFinite(s) || !below53) return s;
  const double prev = weekOne(w1, y - 1);
  // Week 1 of 2021 begins 371 days after week 1 of 2020 with Monday weeks, so the first season of
  // 2021 begins on 28 December 2020. This must agree with the s + 364 test in weekYear, or a start
  // would not map back to its own year.
  if (!notFinite(prev) && s - prev > 364) return s - 7;
  return s;
}

// Time values of datetime intervals are seconds: work on their days.
bool toDay(const intervalDescriptor& d, double v, i64* day) {
  if (notFinite(v)) return false;
  // Flooring rather than truncating puts negative values on the right day: one second before time
  // 0 is day -1, not day 0. The range is checked before the cast.
  const double x =
      d.kind == kKindDatetime ? std::floor(v / 86400.0) : std::floor(v);
  if (x < kMinDay || x > kMaxDay) return false;
  *day = static_cast<i64>(x);
  return true;
}

// The reverse of toDay: a datetime interval gets the first second of the day. Missing or
// out-of-range days come back as missing, so callers can pass on a failed step unchecked.
double fromDay(const intervalDescriptor& d, double day) {
  if (notFinite(day) || day < kMinDay || day > kMaxDay) return kMissing;
  return d.kind == kKindDatetime ? day * 86400.0 : day;
}

// Season count of a WEEK interval within YEAR: the record's own, else 52 / m.
i64 weekSeasons(const extendedInterval& x) {
  if (x.seasons > 0) return x.seasons;
  const i64 m = x.interval.multiplier < 1 ? 1 : x.interval.multiplier;
  // Integer division: m = 3 gives 17 blocks. A multiplier above 52 would give 0, which is raised
  // to 1 because the count is used as a divisor.
  const i64 c = 52 / m;
  return c < 1 ? 1 : c;
}

// Position of a day in its week-based year: the year and the season index
// (0-based; blocks of m weeks from week 1, the last block taking the rest).
bool weekSeason(const extendedInterval& x, i64 day, i64* year, i64* season) {
  const intervalDescriptor w1 = weekAlignment(x.interval);
  double start = 0;
  // The 53rd week is always moved to the next year here. This fits the callers, which come here
  // only after weekInYear has found at most 52 seasons.
  if (!weekYear(w1, day, true, year, &start)) return false;
  const i64 m = x.interval.multiplier < 1 ? 1 : x.interval.multiplier;
  i64 j = floorDiv(day - static_cast<i64>(start), 7);
  // A day of an absorbed 53rd week lies before week 1 of its year and gives -1; it belongs to the
  // first season.
  if (j < 0) j = 0;
  // Weeks left over after the last full block stay in the last season. With m = 3 there are 17
  // seasons, and week index 51 would give 17, so it is held at 16.
  const i64 c = weekSeasons(x);
  *season = j / m < c ? j / m : c - 1;
  return true;
}

double weekInYearStep(const extendedInterval& x, double date, i64 steps) {
  i64 day = 0, y = 0, b = 0;
  if (!toDay(x.interval, date, &day) || !weekSeason(x, day, &y, &b))
    return kMissing;
  const i64 c = weekSeasons(x);
  const i64 m = x.interval.multiplier < 1 ? 1 : x.interval.multiplier;
  // The index may leave 0..c-1 on either side; floorDiv turns the excess into years and floorMod
  // brings the season back into range. With 52 seasons, index 50 plus 3 steps is 53: season 1 of
  // the next year. Index 0 less 1 is season 51 of the year before.
  const i64 idx = b + steps;
  const i64 y2 = y + floorDiv(idx, c);
  const i64 rem = floorMod(idx, c);
  const intervalDescriptor w1 = weekAlignment(x.interval);
  // The first season starts at yearStart, so that it includes an absorbed 53rd week; later seasons
  // are counted from week 1. With Monday weeks, season 0 of 2021 begins on 28 December 2020 and
  // season 1 on 11 January 2021.
  const double r = rem == 0
                       ? yearStart(w1, y2, true)
                       : weekOne(w1, y2) + 7.0 * static_cast<double>(m * rem);
  return fromDay(x.interval, r);
}

// Season count of an extended interval, derived when not yet known.
i64 seasonsOf(const extendedInterval& x, double date) {
  if (x.seasons > 0) return x.seasons;
  // Works on a copy, so the derived count is not stored in x. It starts with n = 0, which gives
  // the default of 52 for WEEK and 53 for WEEKV; a result of 0 tells the caller that no count
  // could be had.
  extendedInterval copy = x;
  intervalDescriptor cyc;
  int n = 0;
  if (zintseax(&copy, date, &cyc, &n) != kCycleOk || n < 1) return 0;
  return n;
}

// YEAR stepped over the weeks of a WEEK sub-interval.
double yearOverWeek(const extendedInterval& x, const extendedInterval& sub,
                    double date, i64 steps) {
  i64 day = 0;
  if (!toDay(x.interval, date, &day)) return kMissing;
  // The season count of the weeks decides whether a 53rd week closes its own year or opens the
  // next one; weekYear and yearStart must be given the same answer.
  const bool below53 = seasonsOf(sub, date) < 53;
  const intervalDescriptor w1 = weekAlignment(sub.interval);
  i64 y = 0;
  double start = 0;
  if (!weekYear(w1, day, below53, &y, &start)) return kMissing;
  const i64 m = x.interval.multiplier < 1 ? 1 : x.interval.multiplier;
  // Limits the steps before they are multiplied by m, so the product fits in 64 bits. Years beyond
  // the calendar are then refused by weekOne.
  if (steps > 100000 || steps < -100000) return kMissing;
  return fromDay(x.interval, yearStart(w1, y + steps * m, below53));
}

// WEEKV within its ISO-year cycle.
double weekvInYearv(const extendedInterval& x, double date, i64 steps) {
  const intervalDescriptor& d = x.interval;
  const intervalDescriptor& cyc = x.cycle->interval;
  const i64 c = seasonsOf(x, date);
  if (c < 1) return kMissing;
  const double s = zintnx2(&cyc, date, 0);
  // k is the season index of the date, counted from the start of its cycle period.
  double k = zintck2(&d, s, date);
  if (notFinite(k)) return kMissing;
  // If k periods from the cycle start lead past the date, the count is one too high. It is lowered
  // once, and the result is missing if that is still past the date.
  if (zintnxa(&d, s, k, "S", nullptr) > date) {
    const double back = zintnxa(&d, s, k - 1, "S", nullptr);
    if (notFinite(back) || back > date) return kMissing;
    k -= 1;
  }
  i64 idx = static_cast<i64>(k);
  // With 52 seasons, a 53rd week has index 52 and is counted with the last season, index 51.
  if (idx >= c) idx -= 1;
  idx += steps;
  // q is the number of whole cycles to move and rem the season inside the target cycle; floor
  // division makes index -1 the last season of the cycle before.
  const i64 q = floorDiv(idx, c), rem = floorMod(idx, c);
  const double base = q == 0 ? s : zintnx2(&cyc, date, static_cast<double>(q));
  return zintnxa(&d, base, static_cast<double>(rem), "S", nullptr);
}

bool weekInYear(const extendedInterval& x) {
  // A WEEK interval whose record says 53 seasons fails this test, and so steps and counts as plain
  // weeks.
  return x.interval.code == kIntWeek && x.cycle != nullptr &&
         x.cycle->interval.code == kIntYear && weekSeasons(x) <= 52;
}

bool weekvInYearvCycle(const extendedInterval& x) {
  return x.interval.code == kIntWeekv && x.cycle != nullptr &&
         x.cycle->interval.code == kIntYearv;
}

// ---- conversions of multiples
// --------------------------------------------------

struct convertRules {
  bool weekYear = true;     // WEEK and WEEKV multiples of 52 / 53 into years
  bool retailInfer = true;  // retail and inferred conversions
  bool weekRebuild = true;  // DAY / WEEKDAY: an inferred WEEK loses its shift
  bool dayInexact = true;   // DAY: an inexact inferred interval is taken
};

void noteInference(extendedInterval* r, const intervalDetail& det) {
  r->inference = inferenceDetails{};
  r->inference.first = det.width;
  r->inference.second = det.formatLength;
  std::memcpy(r->inference.bytes, det.formatName, 8);
  // The season count is stored in one byte, so it is held within 0..255 instead of being allowed
  // to wrap.
  r->inference.flagA = static_cast<std::uint8_t>(
      det.seasons < 0 ? 0 : (det.seasons > 255 ? 255 : det.seasons));
  r->inference.flagB = 1;
}

// Converts the multiple held in `r` (an interval taken a number of times)
// into the calendar interval it equals, as far as the rules allow.
void convertMultiple(const extendedInterval& object, extendedInterval* r,
                     double date, const convertRules& rules) {
  intervalDescriptor& R = r->interval;
  // R refers to the interval inside r and may be replaced below; src keeps the original, from
  // which the new names are built.
  const intervalDescriptor src = R;
  const i64 m = R.multiplier;
  intervalDescriptor out;
  if (rules.weekYear && (R.code == kIntWeek || R.code == kIntWeekv)) {
    const int year = R.code == kIntWeek ? kIntYear : kIntYearv;
    const i64 first = R.code == kIntWeek ? 52 : 53;
    const i64 second = R.code == kIntWeek ? 53 : 52;
    // Either week count converts, the usual one for the code being tried first: WEEK taken 104 or
    // 106 times becomes two years. q stays 0 when neither divides m, and the weeks are kept.
    const i64 q = m % first == 0 ? m / first : m % second == 0 ? m / second : 0;
    if (q > 0 && parseMultiple(src, year, q, &out) == kIntOk) R = out;
  }
  if (!rules.retailInfer || R.code == kIntWeekv) return;
  const int cal = retailCalendar(R.code);
  if (cal != 0) {
    const int off = cal == 445 ? 0 : cal == 454 ? 1 : 2;
    if (R.code == kIntR445Mon + off) {
      // Years are tried before quarters because every multiple of 12 is one of 3 as well: 24
      // retail months become 2 years, not 8 quarters. 6 months become 2 quarters, and 5 stay
      // months.
      if (m % 12 == 0 &&
          parseMultiple(src, kIntR445Yr + off, m / 12, &out) == 0)
        R = out;
      else if (m % 3 == 0 &&
               parseMultiple(src, kIntR445Qtr + off, m / 3, &out) == 0)
        R = out;
    } else if (R.code == kIntR445Qtr + off && m % 4 == 0 &&
               parseMultiple(src, kIntR445Yr + off, m / 4, &out) == 0) {
      R = out;
    }
    // Retail intervals stop here whether or not they were converted; they never reach the
    // inference below.
    return;
  }
  if (R.code == kIntWeek || R.code == kIntYearv || R.code == kIntYear ||
      object.interval.code == kIntWeek || object.interval.code == kIntWeekv)
    return;
  // Any other code: infer the interval of two consecutive starts.
  const double a = zintnxw(r, notFinite(date) ? 0 : date, 0, &object);
  const double b = zintnxw(r, a, 1, &object);
  if (notFinite(a) || notFinite(b) || !(a < b)) return;
  intervalDescriptor inf;
  intervalDetail det;
  if (zintinf2(a, b, R.kind, &inf, &det) != kInfFound) return;
  // An inferred interval rests on two starts only, so it is compared with the multiple itself; 0
  // is taken as a match.
  const double rel = zintc(&inf, &R);
  const int oc = object.interval.code;
  if (!notFinite(rel) && rel == 0) {
    // parseMultiple writes no shift, so rebuilding the WEEK by name drops the one inferred. This
    // is done only when the DAY or WEEKDAY object has no shift of its own.
    if (rules.weekRebuild && (oc == kIntDay || oc == kIntWeekday) &&
        object.interval.shift == 0 && inf.code == kIntWeek) {
      intervalDescriptor wk;
      if (parseMultiple(inf, kIntWeek, inf.multiplier, &wk) == kIntOk) inf = wk;
    }
    R = inf;
    noteInference(r, det);
  } else if (rules.dayInexact && oc == kIntDay && inf.code >= kIntWeekv) {
    R = inf;
    noteInference(r, det);
  }
}

// `target` (its own cycle pointer kept) becomes `source` taken n times.
int makeMultiple(const extendedInterval& source, i64 n,
                 extendedInterval* target) {
  // The assignment below copies every pointer of the source. The target's own cycle record is put
  // back so that two records do not share one, and the table pointer is cleared because the table
  // goes with the source.
  extendedInterval* keep = target->cycle;
  *target = source;
  target->cycle = keep;
  target->custom = nullptr;
  target->seasons = 0;
  const i64 m = static_cast<i64>(source.interval.multiplier < 1
                                     ? 1
                                     : source.interval.multiplier) *
                n;
  if (m > kMaxInt) return kCycleBadArg;
  intervalDescriptor out;
  const int st =
      source.interval.code == kIntCustom
          ? parseCustomMultiple(source.interval, m, false, &out)
          : parseMultiple(source.interval, source.interval.code, m, &out);
  // On failure the target already holds a copy of the source with the old multiplier; zintscal
  // relies on being able to finish such a copy by hand.
  if (st != kIntOk) return kCycleNone;
  target->interval = out;
  return kCycleOk;
}

void upperName(intervalDescriptor* d) {
  upperCaseInPlace(d->name, d->nameLength);
}

}  // namespace

int zintsea(const intervalDescriptor* d, double date, intervalDescriptor* cycle,
            int* seasons) {
  intervalDescriptor cyc;
  int n = 0;
  if (cycle != nullptr) *cycle = intervalDescriptor{};
  if (seasons != nullptr) *seasons = 0;
  if (d == nullptr) return kCycleBadArg;
  extendedInterval x;
  x.interval = *d;
  const int st = seasonal(x, false, date, &cyc, &n);
  if (cycle != nullptr) *cycle = cyc;
  if (seasons != nullptr) *seasons = n;
  return st;
}

int zintseax(extendedInterval* x, double date, intervalDescriptor* cycle,
             int* seasons) {
  // Results are built in locals and stored last, so `cycle` may point into x's own cycle record,
  // as it does when zintsetc calls this.
  intervalDescriptor cyc;
  int n = seasons != nullptr ? *seasons : 0;
  if (x == nullptr) {
    if (cycle != nullptr) *cycle = intervalDescriptor{};
    if (seasons != nullptr) *seasons = 0;
    return kCycleBadArg;
  }
  const int st = seasonal(*x, true, date, &cyc, &n);
  if (cycle != nullptr) *cycle = cyc;
  if (seasons != nullptr) *seasons = n;
  return st;
}

int zintsetc(extendedInterval* x, double date, const intervalDescriptor* cycle,
             const int* seasons) {
  if (x == nullptr) return kCycleBadArg;
  // A count below 1 is treated as not given.
  bool haveCount = seasons != nullptr && *seasons >= 1;
  int count = haveCount ? *seasons : 0;
  bool haveCycle = cycle != nullptr && cycle->nameLength > 0;
  // `want` is a copy, so it survives the clearing of rec below even when it came from that same
  // record.
  intervalDescriptor want = haveCycle ? *cycle : intervalDescriptor{};
  if (!haveCount && !haveCycle) {
    if (x->seasons >= 1) {
      haveCount = true;
      count = x->seasons;
    }
    if (x->cycle != nullptr && x->cycle->interval.nameLength > 0) {
      haveCycle = true;
      want = x->cycle->interval;
    }
  }

  // Without a cycle record in x the cycle is worked out in this local and dropped at return; only
  // the season count stays in x.
  extendedInterval scratch;
  extendedInterval* rec = x->cycle != nullptr ? x->cycle : &scratch;

  if (x->interval.code == kIntNone) {
    zintcod(kIntNone, &rec->interval);
    return kCycleOk;
  }

  // Neither the caller nor the record says anything, so the default cycle and count are taken.
  if (!haveCount && !haveCycle) {
    int n = x->seasons;
    const int st = zintseax(x, date, &rec->interval, &n);
    x->seasons = n;
    return st;
  }

  if (haveCycle) {
    extendedInterval* keep = rec->cycle;
    *rec = extendedInterval{};
    rec->cycle = keep;
    if (zintprs(want.name, want.nameLength, &rec->interval) != kIntOk)
      return kCycleNone;
    const intervalDescriptor& R = rec->interval;
    // An OBS cycle only states a length: OBS12 means 12 seasons. It must agree with a given count,
    // and the cycle is then built from the count further down.
    if (R.code == kIntObs) {
      if (haveCount && R.multiplier != count) return kCycleBadArg;
      count = R.multiplier;
      haveCycle = false;  // build the cycle from the count
    } else {
      const int xc = x->interval.code;
      const bool weekYearCase = (xc == kIntWeek && R.code == kIntYear) ||
                                (xc == kIntWeekv && R.code == kIntYearv);
      const bool workingCase =
          xc == kIntWeekday &&
          (R.code == kIntWeek || R.code == kIntSemimonth || R.code == kIntYear);
      const double d0 = notFinite(date) ? 0 : date;
      double a, b;
      // In these pairs the cycle start depends on the interval: a year begins with a whole week or
      // on a working day. So zintnxw is told about x instead of using plain calendar starts.
      if (weekYearCase || workingCase) {
        a = zintnxw(rec, d0, 0, x);
        b = zintnxw(rec, a, 1, x);
      } else {
        a = zintnx2(&R, d0, 0);
        b = zintnx2(&R, a, 1);
      }
      // The interval's own periods must begin at both cycle starts.
      extendedInterval probe = *x;
      // The probe is x as it would be with this cycle. Clearing its count makes weekSeasons use 52
      // / m instead of a count left from an earlier cycle.
      probe.cycle = rec;
      probe.seasons = 0;
      double a1, b1;
      if (weekYearCase) {
        a1 = zintnxw(&probe, a, 0, nullptr);
        b1 = zintnxw(&probe, b, 0, nullptr);
      } else {
        a1 = zintnx2(&x->interval, a, 0);
        b1 = zintnx2(&x->interval, b, 0);
      }
      if (notFinite(a) || notFinite(b) || notFinite(a1) || notFinite(b1) ||
          a1 != a || b1 != b)
        return kCycleNone;
      const double n = (xc == kIntWeek && R.code == kIntYear)
                           ? zintckw(&probe, a, b, nullptr)
                           : zintck2(&x->interval, a, b);
      if (notFinite(n) || n < 1 || n > kMaxInt) {
        x->seasons = 0;
        return kCycleNone;
      }
      // The count found is stored before it is compared, so x keeps it even when it differs from
      // the caller's and the call returns kCycleBadArg.
      x->seasons = static_cast<int>(n);
      if (haveCount && count != x->seasons) return kCycleBadArg;
      upperName(&rec->interval);
      return kCycleOk;
    }
  }

  if (count > 1) {
    // The cycle is the interval taken `count` times, then turned into a calendar interval where
    // one fits: a retail month with 12 seasons gets the retail year of the same calendar.
    const int st = makeMultiple(*x, count, rec);
    if (st != kCycleOk) return st;
    convertMultiple(*x, rec, date, convertRules{});
    // When the cycle record has a cycle of its own, that one is filled too, since the interval it
    // belongs to has just changed.
    if (rec->cycle != nullptr) {
      int n = rec->cycle->seasons;
      zintseax(rec, date, &rec->cycle->interval, &n);
      rec->seasons = n;
    }
    x->seasons = count;
    upperName(&rec->interval);
    return kCycleOk;
  }

  // A single season: the interval is its own cycle.
  extendedInterval* keep = rec->cycle;
  *rec = extendedInterval{};
  rec->cycle = keep;
  if (zintprs(x->interval.name, x->interval.nameLength, &rec->interval) !=
      kIntOk)
    return kCycleNone;
  x->seasons = 1;
  upperName(&rec->interval);
  return kCycleOk;
}

int zintscal(const extendedInterval* source, int factor,
             extendedInterval* target, unsigned flags) {
  if (source == nullptr || target == nullptr || factor < 1) return kCycleBadArg;
  const i64 m = static_cast<i64>(source->interval.multiplier < 1
                                     ? 1
                                     : source->interval.multiplier) *
                factor;
  if (m > kMaxInt) return kCycleBadArg;
  // makeMultiple writes the target before all of the source has been used, and the cycle code
  // below still needs the source's old count and cycle.
  const extendedInterval src = *source;  // target may be the source
  if (makeMultiple(src, factor, target) != kCycleOk) {
    // The name could not be rebuilt: keep the copy with the new multiplier.
    extendedInterval* keep = target->cycle;
    *target = src;
    target->cycle = keep;
    target->custom = nullptr;
    target->seasons = 0;
    // The range of m was checked above, so the cast is exact. The name stays that of the source;
    // only the multiplier changes.
    target->interval.multiplier = static_cast<std::int32_t>(m);
  }
  if (m != 1) {
    convertRules rules;
    // The first two rules are on unless a flag turns them off; the two for inexact results are off
    // unless kScalInexact is given.
    rules.weekYear = (flags & kScalNoWeekYear) == 0;
    rules.retailInfer =
        (flags & kScalNoConvert) == 0 && (flags & kScalNoConvertHigh) == 0;
    rules.weekRebuild = (flags & kScalInexact) != 0;
    rules.dayInexact = (flags & kScalInexact) != 0;
    convertMultiple(src, target, 0, rules);
  }
  if (target->cycle != nullptr) {
    extendedInterval* cyc = target->cycle;
    const unsigned mode = flags & kScalCycleMask;
    // Mode 1 finds the cycle afresh for the scaled interval, with its season count as the hint for
    // 52 or 53 weeks.
    if (mode == 1) {
      int n = target->seasons;
      zintseax(target, 0, &cyc->interval, &n);
      target->seasons = n;
    } else {
      int n = src.seasons;
      // The other modes start from the source's cycle, or from its default cycle when the record
      // names none; n is the count that belongs to it.
      if (src.cycle != nullptr && src.cycle->interval.nameLength > 0) {
        cyc->interval = src.cycle->interval;
      } else {
        extendedInterval copy = src;
        zintseax(&copy, 0, &cyc->interval, &n);
      }
      // Mode 2 scales the cycle by the same factor, so the count does not change: months in a
      // year, doubled, are two-month periods in two years, still 12.
      if (mode == 2) {
        const i64 cm = static_cast<i64>(cyc->interval.multiplier < 1
                                            ? 1
                                            : cyc->interval.multiplier) *
                       factor;
        intervalDescriptor out;
        if (cm <= kMaxInt &&
            (cyc->interval.code == kIntCustom
                 ? parseCustomMultiple(cyc->interval, cm, false, &out)
                 : parseMultiple(cyc->interval, cyc->interval.code, cm,
                                 &out)) == kIntOk)
          cyc->interval = out;
        target->seasons = n;
      } else {
        // The cycle keeps its length while the periods grow, so the count shrinks: 12 seasons with
        // factor 3 become 4. The division drops any remainder.
        target->seasons = n / factor;
      }
    }
  }
  return kCycleOk;
}

double zintnxw(const extendedInterval* x, double date, double steps,
               const extendedInterval* sub) {
  if (x == nullptr || notFinite(steps) || std::fabs(steps) > kMaxInt)
    return kMissing;
  const intervalDescriptor& d = x->interval;
  // Steps are floored, so 2.5 is 2 and -0.5 is -1. The small addition keeps a value just under a
  // whole number through rounding, such as 3 - 1e-13, from losing a step.
  const i64 k = static_cast<i64>(std::floor(steps + 1e-12));
  if (sub != nullptr) {
    const intervalDescriptor& s = sub->interval;
    if (d.code == kIntWeek && s.code == kIntWeekday) {
      // The week begins on the first working day of the WEEKDAY interval.
      int first = 0;
      while (first < 7 && s.weekend[first]) ++first;
      // A week without working days has no first one to begin on.
      if (first == 7) return kMissing;
      intervalDescriptor wk;
      if (zintmak(kIntWeek, d.multiplier, first + 1, &wk) != kIntOk)
        return kMissing;
      wk.kind = d.kind;
      return zintnx2(&wk, date, steps);
    }
    if (d.code == kIntYear && s.code == kIntWeek)
      return yearOverWeek(*x, *sub, date, k);
    if ((d.code == kIntSemimonth || d.code == kIntYear) &&
        s.code == kIntWeekday) {
      const double r = zintnx2(&d, date, steps);
      i64 day = 0;
      // The begin is moved forward to the first working day: a year opening on a Saturday begins
      // on Monday when Saturday and Sunday are the weekend. The check for no working days must
      // come first, or the loop below would not end.
      if (workingDayCount(&s) == 0 || !toDay(d, r, &day)) return r;
      while (s.weekend[weekdayIndex(day)]) ++day;
      return fromDay(d, static_cast<double>(day));
    }
    // For other pairs `sub` has no effect on the stepping.
    return zintnx2(&d, date, steps);
  }
  if (weekInYear(*x)) return weekInYearStep(*x, date, k);
  if (weekvInYearvCycle(*x)) return weekvInYearv(*x, date, k);
  return zintnx2(&d, date, steps);
}

double zintckw(const extendedInterval* x, double date1, double date2,
               const extendedInterval* other) {
  if (x == nullptr) return kMissing;
  const intervalDescriptor& d = x->interval;
  if (other != nullptr && d.code == kIntYear &&
      other->interval.code == kIntWeek) {
    // Both dates are first moved to the start of their week-based year, with the rule used for
    // stepping, so counting and stepping agree on where a year begins.
    const double s1 = yearOverWeek(*x, *other, date1, 0);
    const double s2 = yearOverWeek(*x, *other, date2, 0);
    i64 day1 = 0, day2 = 0, y1 = 0, y2 = 0;
    double w = 0;
    const bool below53 = seasonsOf(*other, date1) < 53;
    const intervalDescriptor w1 = weekAlignment(other->interval);
    if (!toDay(d, s1, &day1) || !toDay(d, s2, &day2) ||
        !weekYear(w1, day1, below53, &y1, &w) ||
        !weekYear(w1, day2, below53, &y2, &w))
      return kMissing;
    const i64 m = d.multiplier < 1 ? 1 : d.multiplier;
    // Integer division drops a part period towards zero: with two-year periods, 3 years apart
    // counts 1 and -3 counts -1.
    return static_cast<double>((y2 - y1) / m);
  }
  if (weekInYear(*x)) {
    i64 day1 = 0, day2 = 0, y1 = 0, y2 = 0, b1 = 0, b2 = 0;
    if (!toDay(d, date1, &day1) || !toDay(d, date2, &day2) ||
        !weekSeason(*x, day1, &y1, &b1) || !weekSeason(*x, day2, &y2, &b2))
      return kMissing;
    // Whole years are turned into seasons and the positions within the years are added. From
    // season 50 to season 1 of the next year, with 52 seasons, is 52 + 1 - 50 = 3, the reverse of
    // weekInYearStep.
    return static_cast<double>((y2 - y1) * weekSeasons(*x) + b2 - b1);
  }
  // This needs a recorded count of 52 or less; a WEEKV without one gets the default of 53 from
  // seasonsOf when its multiplier is 1, and is counted by zintck2.
  if (weekvInYearvCycle(*x) && seasonsOf(*x, date1) <= 52) {
    i64 day1 = 0, day2 = 0;
    if (!toDay(d, date1, &day1) || !toDay(d, date2, &day2)) return kMissing;
    double ya = 0, wa = 0, da = 0, yb = 0, wb = 0, db = 0;
    weeknum(static_cast<double>(day1), 'V', 1, &ya, &wa, &da);
    weeknum(static_cast<double>(day2), 'V', 1, &yb, &wb, &db);
    // Week 53 is season 52, as zintnxw steps it.
    if (wa > 52) wa = 52;
    if (wb > 52) wb = 52;
    // Each year counts as 52 weeks here, which holds because week 53 has been folded into week 52
    // on both sides.
    const i64 diff = static_cast<i64>((yb - ya) * 52 + wb - wa);
    const i64 m = d.multiplier < 1 ? 1 : d.multiplier;
    return static_cast<double>(diff / m);
  }
  return zintck2(&d, date1, date2);
}

}  // namespace zov
