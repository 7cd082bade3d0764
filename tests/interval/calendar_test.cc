#include "interval/calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "host/core/testing.h"
#include "numeric/missing.h"

namespace zov {
namespace {

bool same(double a, double b) { return doubleBits(a) == doubleBits(b); }

// Dates of (y, m, d).  Years up to 3999: python3
// (date(y,m,d) - date(1960,1,1)).days.  Later years: the same count done in
// python3 with the 4000-year rule (sum of 365 + leap over the years).
struct DateCase {
  int y, m, d;
  double date;
};
constexpr DateCase kDates[] = {
    {1582, 1, 1, -138061},    {1582, 1, 10, -138052}, {1900, 3, 1, -21855},
    {1960, 1, 1, 0},          {2000, 2, 29, 14669},   {2000, 12, 31, 14975},
    {2024, 3, 31, 23466},     {3999, 12, 31, 745094}, {4000, 2, 28, 745153},
    {4000, 3, 1, 745154},     {8000, 3, 1, 2206123},  {12345, 6, 7, 3793198},
    {20000, 12, 31, 6589335},
};

TEST(Calendar, DatesSplitAndJoin) {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(c.y * 10000 + c.m * 100 + c.d);
    double y, m, d;
    EXPECT_EQ(dtymd(&y, &m, &d, c.date), 1);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
    EXPECT_EQ(ymddt(c.y, c.m, c.d), c.date);
    // The fraction of a day does not move the day.
    EXPECT_EQ(dtymd(&y, &m, &d, c.date + 0.75), 1);
    EXPECT_EQ(d, c.d);
  }
}

// Walks every valid day: the Julian date and the split date advance by
// exactly one calendar day each step, the month lengths follow the leap rule
// and every conversion round-trips.  Anchored by the table above, this pins
// the whole range 1582-20000.
TEST(Calendar, EveryDayRoundTrips) {
  double py = 1581, pm = 12, pd = 31;
  for (double x = kFirstDate; x <= kLastDate; ++x) {
    const double j = dtjul(x);
    double y, m, d;
    ASSERT_EQ(dtymd(&y, &m, &d, x), 1) << x;
    const bool nextDay = (y == py && m == pm && d == pd + 1);
    const bool nextMonth =
        (y == py && m == pm + 1 && d == 1 &&
         pd == daysInMonth(static_cast<long long>(py), static_cast<int>(pm)));
    const bool nextYear =
        (y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31);
    ASSERT_TRUE(nextDay || nextMonth || nextYear) << x;
    ASSERT_EQ(ymdjul(y, m, d), j) << x;
    ASSERT_EQ(ymddt(y, m, d), x) << x;
    double jy, jm, jd;
    julymd(&jy, &jm, &jd, j);
    ASSERT_TRUE(jy == y && jm == m && jd == d) << x;
    py = y, pm = m, pd = d;
  }
}

TEST(Calendar, LeapYears) {
  // Gregorian rule plus the 4000-year rule.
  struct Case {
    int y;
    bool leap;
  } const cases[] = {{1600, true},  {1700, false}, {1900, false},
                     {2000, true},  {2023, false}, {2024, true},
                     {4000, false}, {8000, false}, {12000, false},
                     {4400, true},  {20000, false}};
  for (const Case& c : cases) EXPECT_EQ(isLeapYear(c.y), c.leap) << c.y;
}

TEST(Calendar, JulianEdges) {
  // Julian dates: hand counts (day of year).
  struct Case {
    double date, julian;
  } const cases[] = {{0, 1960001},        {365, 1960366},  {366, 1961001},
                     {-1, 1959365},       {0.75, 1960001}, {-138061, 1582001},
                     {6589335, 20000365}, {14669, 2000060}};
  for (const Case& c : cases) EXPECT_EQ(dtjul(c.date), c.julian) << c.date;

  EXPECT_TRUE(same(dtjul(6589336), kMissing));
  EXPECT_TRUE(same(dtjul(-138061.5), kMissing));
  EXPECT_TRUE(same(dtjul(std::numeric_limits<double>::infinity()), kMissing));
  EXPECT_TRUE(same(dtjul(specialMissing('A')), specialMissing('A')));

  // julymd refusals: day 366 of a common year, years 100..1581, day 0, the
  // year 4000 (no 29 February), beyond 20000365.
  for (double j : {1961366.0, 1500001.0, 2020000.0, 4000366.0, 20001001.0, 0.0,
                   -5.0, kMissing}) {
    double y = 0, m = 0, d = 0;
    EXPECT_EQ(julymd(&y, &m, &d, j), 0);
    EXPECT_TRUE(same(y, kMissing) && same(m, kMissing) && same(d, kMissing))
        << j;
  }
  double y, m, d;
  julymd(&y, &m, &d, 1960366);
  EXPECT_TRUE(y == 1960 && m == 12 && d == 31);
  julymd(&y, &m, &d, 4000060);  // 1 March in a common year
  EXPECT_TRUE(y == 4000 && m == 3 && d == 1);

  EXPECT_TRUE(same(ymdjul(4000, 2, 29), kMissing));
  EXPECT_EQ(ymdjul(2000, 2, 29), 2000060);
  EXPECT_TRUE(same(ymdjul(2021, 4, 31), kMissing));
  EXPECT_TRUE(same(ymdjul(1581, 12, 31), kMissing));
  EXPECT_TRUE(same(ymdjul(2021, 13, 1), kMissing));
  EXPECT_TRUE(same(ymddt(1581, 12, 31), kMissing));
  EXPECT_TRUE(same(ymddt(20001, 1, 1), kMissing));
}

TEST(Calendar, TwoDigitYearWindow) {
  // y + c - (c mod 100), plus 100 when y < c mod 100; worked by hand.
  struct Case {
    int y, cutoff, widened;
  } const cases[] = {{49, 1950, 2049}, {50, 1950, 1950}, {49, 1940, 1949},
                     {0, 1926, 2000},  {25, 1926, 2025}, {26, 1926, 1926},
                     {99, 1926, 1999}, {0, 1900, 1900},  {99, 1900, 1999}};
  for (const Case& c : cases)
    EXPECT_EQ(widenYear(c.y, c.cutoff), c.widened) << c.y << " " << c.cutoff;
}

// Two-digit years through the host's YEARCUTOFF option.
TEST(Calendar, HostCutoff) {
  // Without a host the cutoff is 1926.
  EXPECT_EQ(twoDigitYearCutoff(), 1926);
  host::testing::liveHost host;
  EXPECT_EQ(twoDigitYearCutoff(), 1926);  // the option's default
  ASSERT_TRUE(host.setOption("YEARCUTOFF", "1950"));
  double y, m, d;
  julymd(&y, &m, &d, 49032);  // 1 February of (19)49
  EXPECT_TRUE(y == 2049 && m == 2 && d == 1);
  EXPECT_EQ(ymdjul(49, 2, 1), 2049032);
  double year = 50;
  EXPECT_EQ(yrcheck(&year, 1), 0);
  EXPECT_EQ(year, 1950);
  ASSERT_TRUE(host.setOption("YEARCUTOFF", "1940"));
  julymd(&y, &m, &d, 49032);
  EXPECT_EQ(y, 1949);
  // The host takes no cutoff whose window would leave the calendar.
  EXPECT_FALSE(host.setOption("YEARCUTOFF", "1581"));
  EXPECT_FALSE(host.setOption("YEARCUTOFF", "19901"));
  EXPECT_EQ(twoDigitYearCutoff(), 1940);
}

TEST(Calendar, QuarterAndWeekday) {
  // Weekdays: python3 date(...).isoweekday() % 7 + 1 (1 Sunday .. 7 Saturday).
  struct Case {
    double date, weekday, quarter;
  } const cases[] = {
      {-138061, 6, 1},  // 1582-01-01 Friday
      {-138052, 1, 1},  // 1582-01-10 Sunday
      {0, 6, 1},        // 1960-01-01 Friday
      {14669, 3, 1},    // 2000-02-29 Tuesday
      {14975, 1, 4},    // 2000-12-31 Sunday
      {23466, 1, 1},    // 2024-03-31 Sunday
      {-0.5, 5, 4},     // 1959-12-31 Thursday
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wdayofdt(c.date), c.weekday) << c.date;
    EXPECT_EQ(qtrofdt(c.date), c.quarter) << c.date;
  }
  EXPECT_TRUE(same(wdayofdt(6589336), kMissing));
  EXPECT_TRUE(same(wdayofdt(specialMissing('B')), kMissing));
  EXPECT_TRUE(same(qtrofdt(specialMissing('B')), specialMissing('B')));
  EXPECT_TRUE(same(qtrofdt(-138062), kMissing));
}

TEST(Calendar, YearCheck) {
  struct Case {
    double year;
    int mode, status;
  } const cases[] = {{50, 0, 1},   {1581, 1, 1}, {20001, 1, 1}, {20000, 1, 0},
                     {1582, 0, 0}, {-3, 1, 1},   {2024.9, 0, 0}};
  for (const Case& c : cases) {
    double y = c.year;
    EXPECT_EQ(yrcheck(&y, c.mode), c.status) << c.year;
    EXPECT_EQ(y, c.year);
  }
  double y = kMissing;
  EXPECT_EQ(yrcheck(&y, 1), 2);
  // Mode 1 writes the widened year back, mode 2 does not.
  y = 50;
  EXPECT_EQ(yrcheck(&y, 1), 0);
  EXPECT_EQ(y, widenYear(50, twoDigitYearCutoff()));
  y = 50;
  EXPECT_EQ(yrcheck(&y, 2), 0);
  EXPECT_EQ(y, 50);
}

// Easter by a second published method, Oudin's algorithm (1940; as given in
// Tondering's calendar FAQ), for comparison with the Meeus/Jones/Butcher
// form under test.
void oudinEaster(int year, int* month, int* day) {
  const int g = year % 19, c = year / 100;
  const int h = (c - c / 4 - (8 * c + 13) / 25 + 19 * g + 15) % 30;
  const int i = h - (h / 28) * (1 - (29 / (h + 1)) * ((21 - g) / 11));
  const int j = (year + year / 4 + i + 2 - c + c / 4) % 7;
  const int l = i - j;
  *month = 3 + (l + 40) / 44;
  *day = l + 28 - 31 * (*month / 4);
}

TEST(Calendar, Easter) {
  // Published dates (Easter Sunday tables).
  struct Case {
    int y, m, d;
  } const cases[] = {{2024, 3, 31}, {2025, 4, 20}, {1818, 3, 22}, {2285, 3, 22},
                     {1943, 4, 25}, {2038, 4, 25}, {2000, 4, 23}, {1961, 4, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(easter(c.y), ymddt(c.y, c.m, c.d)) << c.y;
  for (int year = 1583; year <= 4099; ++year) {
    int m, d;
    oudinEaster(year, &m, &d);
    double ey, em, ed;
    ASSERT_EQ(dtymd(&ey, &em, &ed, easter(year)), 1) << year;
    ASSERT_TRUE(ey == year && em == m && ed == d) << year;
    // A Sunday until 4000: the method knows no 4000-year rule, so from
    // March 4000 on its dates fall a day earlier in the week.
    if (year < 4000) {
      ASSERT_EQ(wdayofdt(easter(year)), 1) << year;
    }
  }
  EXPECT_EQ(easter(2024.7), easter(2024));
  EXPECT_TRUE(same(easter(1581), kMissing));
  EXPECT_TRUE(same(easter(20001), kMissing));
  EXPECT_TRUE(same(easter(kMissing), kMissing));
}

TEST(Calendar, PaddedCompareAndTrim) {
  struct Case {
    const char* a;
    int la;
    const char* b;
    int lb;
    int expected;
  } const cases[] = {
      {"ab", 2, "ab  ", 4, 0},  {"abc", 3, "abd", 3, -3},
      {"abd", 3, "abc", 3, 3},  {"ab", 2, "ab!", 3, -3},
      {"ab\t", 3, "ab", 2, -3}, {"ab!", 3, "ab", 2, 3},
      {"ab", 2, "ab\t", 3, 3},  {nullptr, 5, "", 0, 0},
      {"\xe9", 1, "z", 1, 1},  // unsigned order: 0xE9 after 'z'
      {"A", 1, "a", 1, -1},    // no case folding
  };
  for (const Case& c : cases)
    EXPECT_EQ(padcmp(c.a, c.la, c.b, c.lb), c.expected)
        << (c.a ? c.a : "null") << "|" << c.b;

  EXPECT_EQ(trimlen("ab  ", 4), 2);
  EXPECT_EQ(trimlen("    ", 4), 0);
  EXPECT_EQ(trimlen(" a", 2), 2);
  EXPECT_EQ(trimlen(nullptr, 4), 0);
  EXPECT_EQ(trimlen("abc", 0), 0);
}

TEST(Calendar, PowersOfTwo) {
  // Exact binary values; ldexp semantics keep the sign at both ends and give
  // the subnormal 2^-1023 at the boundary where the biased exponent reaches 0.
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    int n;
    double expected;
  } const cases[] = {
      {1.5, 3, 12},     {1.0, -1100, 0},         {-1.0, 2000, -inf},
      {1.0, 2000, inf}, {1.0, -1023, 0x1p-1023}, {-3.0, -1024, -0x1.8p-1023},
      {0.0, 5, 0},      {-0.75, 4, -12},         {0x1p1023, -2046, 0x1p-1023}};
  for (const Case& c : cases) {
    const double r = mulpow2(c.x, c.n);
    EXPECT_TRUE(same(r, c.expected)) << c.x << " " << c.n << " -> " << r;
  }
  EXPECT_TRUE(std::signbit(mulpow2(-1.0, -1100)));

  struct Split {
    double x, fraction;
    int exponent;
  } const splits[] = {{8.0, 0.5, 4}, {-3.0, -0.75, 2}, {0.0, 0.0, 0},
                      {1.0, 0.5, 1}, {0.1, 0.8, -3},   {0x1p-1022, 0.5, -1021}};
  for (const Split& s : splits) {
    int e = 99;
    EXPECT_EQ(fpsplit(s.x, &e), s.fraction) << s.x;
    EXPECT_EQ(e, s.exponent) << s.x;
  }
}

TEST(Calendar, StridedCopy) {
  const double src[3] = {1, 2, 3};
  double dst[7] = {0, 0, 0, 0, 0, 0, 0};
  scatcpy(dst, 3, src, 3);
  const double expected[7] = {1, 0, 0, 2, 0, 0, 3};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dst[i], expected[i]) << i;
  scatcpy(dst, 1, src, 0);
  scatcpy(dst, 1, src, -2);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(dst[i], expected[i]) << i;
}

}  // namespace
}  // namespace zov
