// Custom-interval arithmetic over loaded tables.  The tables are built here
// and handed to the routines inside the extendedInterval, so no host is
// involved.  Expected values are worked by hand from the period rules (rows
// of a table, multiplier m, shift s) noted beside each case.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "interval/custom.h"
#include "numeric/missing.h"

namespace zov {
namespace {

const double M = kMissing;
const double kF = specialMissing('F');
const double kMm = specialMissing('M');
const double kL = specialMissing('L');
const double kI = specialMissing('I');
const double kB = specialMissing('B');
const double kA = specialMissing('A');
const double kH = specialMissing('H');

bool same(double a, double b) { return doubleBits(a) == doubleBits(b); }

int noRelease(customIntervalTable*) { return 0; }

// A table with its arrays, and an extended interval that holds it.
struct fixture {
  std::vector<double> begin, end, season;
  customIntervalTable table;
  extendedInterval x;

  fixture(std::vector<double> b, std::vector<double> e, std::vector<double> s,
          int multiplier = 1, int shift = 0)
      : begin(std::move(b)), end(std::move(e)), season(std::move(s)) {
    table.release = &noRelease;
    table.rowCount = static_cast<std::int32_t>(begin.size());
    table.begin = begin.data();
    table.end = end.empty() ? nullptr : end.data();
    table.season = season.empty() ? nullptr : season.data();
    x.interval.code = kIntCustom;
    x.interval.kind = kKindDate;
    x.interval.multiplier = multiplier;
    x.interval.shift = shift;
    x.custom = &table;
  }
};

// MYCAL: BEGIN 0, 31, 60, 91; no END; SEASON 1..4.
fixture mycal(int m = 1, int s = 0) {
  return fixture({0, 31, 60, 91}, {}, {1, 2, 3, 4}, m, s);
}

struct LocCase {
  const char* what;
  double date;
  int status;
  double number, begin, end, season;
};

void checkLoc(fixture& f, const LocCase& c) {
  SCOPED_TRACE(c.what);
  double n = 0, b = 0, e = 0, s = 0;
  EXPECT_EQ(cintloc(&f.x, c.date, &n, &b, &e, &s), c.status);
  EXPECT_TRUE(same(n, c.number)) << n;
  EXPECT_TRUE(same(b, c.begin)) << b;
  EXPECT_TRUE(same(e, c.end)) << e;
  EXPECT_TRUE(same(s, c.season)) << s;
}

TEST(CustomArithmetic, LocateWithoutEnd) {
  // Row i runs from BEGIN(i) to BEGIN(i+1) - 1; the last row is open.
  const LocCase cases[] = {
      {"inside row 2", 40, 0, 2, 31, 59, 2},
      {"last row, open", 100, 0, 4, 91, kI, 4},
      {"before the data: period 0", -5, 0, 0, kMm, -1, M},
      {"first day", 0, 0, 1, 0, 30, 1},
      {".F is period 1", kF, 0, 1, 0, 30, 1},
      {".M is period 0", kMm, 0, 0, kMm, -1, M},
      {".L is the last row", kL, 0, 4, 91, kI, 4},
      {"._ fails", specialMissing('_'), -1, M, M, M, M},
      {". fails", M, -1, M, M, M, M},
  };
  fixture f = mycal();
  for (const LocCase& c : cases) checkLoc(f, c);
}

TEST(CustomArithmetic, LocateWithEnd) {
  // END 30, 59, 90, 120: after the last END comes the open period 5.
  fixture f({0, 31, 60, 91}, {30, 59, 90, 120}, {1, 2, 3, 4});
  const LocCase cases[] = {
      {"last row", 100, 0, 4, 91, 120, 4},
      {"after the last END", 130, 0, 5, 121, kI, M},
      {"before", -1, 0, 0, kMm, -1, M},
  };
  for (const LocCase& c : cases) checkLoc(f, c);

  // A gap between END 30 and BEGIN 60 is not located.
  fixture gap({0, 60}, {30, 90}, {});
  checkLoc(gap, {"gap", 45, -1, M, M, M, M});

  // One row without END locates nothing inside it.
  fixture one({10}, {}, {});
  checkLoc(one, {"one row", 20, -1, M, M, M, M});
}

TEST(CustomArithmetic, MultiplierAndShift) {
  // MYCAL2 (m 2, s 0): period 1 = rows 1-2, period 2 = rows 3-4 (open).
  fixture two = mycal(2, 0);
  checkLoc(two, {"MYCAL2 40", 40, 0, 1, 0, 59, M});
  checkLoc(two, {"MYCAL2 95", 95, 0, 2, 60, kI, M});
  // MYCAL2.2 (m 2, s 1): row 1 is the leading partial period 0 (ends 30),
  // period 1 = rows 2-3 (31..90), period 2 = row 4 (open).
  fixture shifted = mycal(2, 1);
  checkLoc(shifted, {"MYCAL2.2 10", 10, 0, 0, kMm, 30, M});
  checkLoc(shifted, {"MYCAL2.2 40", 40, 0, 1, 31, 90, M});
  checkLoc(shifted, {"MYCAL2.2 95", 95, 0, 2, 91, kI, M});
  // A shift not below the multiplier fails.
  fixture bad = mycal(2, 2);
  checkLoc(bad, {"shift 2 of 2", 40, -1, M, M, M, M});
}

TEST(CustomArithmetic, Stepping) {
  fixture f = mycal();
  struct Case {
    double date, k, begin, end, season;
  } const cases[] = {
      {40, 1, 60, 90, 3},    // row 3
      {40, 2, 91, kI, 4},    // row 4, open
      {40, 3, M, M, M},      // beyond the open period
      {40, -2, kMm, -1, M},  // period 0 before the data
      {40, 0, 31, 59, 2},    // its own period
      {40, M, 31, 59, 2},    // a missing step counts as 0
      {kF, 0, 0, 30, 1},     // .F: period 1
      {kMm, 1, 0, 30, 1},    // .M + 1 = period 1
      {kMm, M, M, M, M},     // .M with a missing step
      {kL, -1, 60, 90, 3},   // .L is row 4
      {kI, -1, 60, 90, 3},   // .I: the last row (open), one back
      {kI, 1, M, M, M},      // nothing after the open period
      {specialMissing('Z'), 0, M, M, M},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date << " " << c.k);
    double b, e, s;
    cintnx(&f.x, c.date, c.k, &b, &e, &s);
    EXPECT_TRUE(same(b, c.begin)) << b;
    EXPECT_TRUE(same(e, c.end)) << e;
    EXPECT_TRUE(same(s, c.season)) << s;
    EXPECT_TRUE(same(cintbeg(&f.x, c.date, c.k), c.begin));
    EXPECT_TRUE(same(cintend(&f.x, c.date, c.k), c.end));
    EXPECT_TRUE(same(cintseas(&f.x, c.date, c.k), c.season));
  }
  // With END, .I is the open period after the last END (121 on).
  fixture withEnd({0, 31, 60, 91}, {30, 59, 90, 120}, {});
  EXPECT_EQ(cintbeg(&withEnd.x, kI, 0), 121);
  EXPECT_EQ(cintbeg(&withEnd.x, kI, -1), 91);
}

TEST(CustomArithmetic, CountingAndSeasons) {
  fixture f = mycal();
  EXPECT_EQ(cintck(&f.x, 5, 95), 3);
  EXPECT_EQ(cintck(&f.x, 95, 5), -3);
  EXPECT_EQ(cintck(&f.x, -5, 5), 1);
  EXPECT_TRUE(same(cintck(&f.x, M, 5), M));
  EXPECT_EQ(cintcyc(&f.x, 0), 4);
  fixture two = mycal(2, 0);
  EXPECT_TRUE(same(cintcyc(&two.x, 0), M));
  // The largest known SEASON, whatever the order of the rows.
  fixture mixed({0, 10, 20, 30}, {}, {M, 7, 3, M});
  EXPECT_EQ(cintcyc(&mixed.x, 0), 7);
  fixture none({0, 10}, {}, {});
  EXPECT_TRUE(same(cintcyc(&none.x, 0), M));
}

TEST(CustomArithmetic, Periods) {
  fixture f = mycal();
  double b, e, s;
  EXPECT_EQ(cintper(&f.x, 2, &b, &e, &s), 0);
  EXPECT_TRUE(b == 31 && e == 59 && s == 2);
  EXPECT_EQ(cintper(&f.x, kL, &b, &e, &s), 0);
  EXPECT_TRUE(b == 91 && same(e, kI) && s == 4);
  EXPECT_EQ(cintper(&f.x, -1, &b, &e, &s), -1);
  EXPECT_TRUE(same(b, M) && same(e, M) && same(s, M));
  EXPECT_EQ(cintper(&f.x, M, &b, &e, &s), -1);
  // With END (m 1): the period after the last row is open.
  fixture withEnd({0, 31, 60, 91}, {30, 59, 90, 120}, {1, 2, 3, 4});
  EXPECT_EQ(cintper(&withEnd.x, 5, &b, &e, &s), 0);
  EXPECT_TRUE(b == 121 && same(e, kI) && same(s, M));
  EXPECT_EQ(cintper(&withEnd.x, 6, &b, &e, &s), -1);
}

TEST(CustomArithmetic, BoundsAndFind) {
  struct Case {
    const char* what;
    double date, result, number, begin, end;
  };
  // Without END: bounds (1, 0, B) and (4, 91, B).
  fixture f = mycal();
  // With END: bounds (1, 0, B) and (4, 120, E).
  fixture withEnd({0, 31, 60, 91}, {30, 59, 90, 120}, {});
  // A gap between 30 and 60.
  fixture gap({0, 60}, {30, 90}, {});
  const struct {
    fixture* f;
    Case c;
  } cases[] = {
      {&f, {"inside", 40, 2, 2, 31, 59}},
      {&f, {"before", -3, kB, 0, kMm, -1}},
      {&f, {".M", kMm, kB, 0, kMm, -1}},
      {&f, {"after, no END", 200, 4, 4, 91, kI}},
      {&f, {"last BEGIN", 91, 4, 4, 91, kI}},
      {&withEnd, {"after END", 200, kA, 5, 121, kI}},
      {&withEnd, {".I", kI, kA, 5, 121, kI}},
      {&withEnd, {"last END", 120, 4, 4, 91, 120}},
      {&withEnd, {"first BEGIN", 0, 1, 1, 0, 30}},
      {&gap, {"gap", 45, kH, 1, 31, 59}},
      {&gap, {"second row", 70, 2, 2, 60, 90}},
      {&f, {"._", specialMissing('_'), M, M, M, M}},
  };
  for (const auto& row : cases) {
    const Case& c = row.c;
    SCOPED_TRACE(c.what);
    double n = 0, b = 0, e = 0;
    const double r = cintfind(&row.f->x, c.date, &n, &b, &e, nullptr);
    EXPECT_TRUE(same(r, c.result)) << r;
    EXPECT_TRUE(same(n, c.number)) << n;
    EXPECT_TRUE(same(b, c.begin)) << b;
    EXPECT_TRUE(same(e, c.end)) << e;
  }

  std::int64_t fr, lr;
  double fd, ld;
  char fk, lk;
  EXPECT_EQ(cintbnd(&withEnd.x, 0, &fr, &fd, &fk, &lr, &ld, &lk, nullptr), 0);
  EXPECT_TRUE(fr == 1 && fd == 0 && fk == 'B' && lr == 4 && ld == 120 &&
              lk == 'E');
  // Missing BEGIN at the front: the first bound is the END of row 1.
  fixture front({M, 31}, {30, 59}, {});
  EXPECT_EQ(cintbnd(&front.x, -1, &fr, &fd, &fk, &lr, &ld, &lk, nullptr), 0);
  EXPECT_TRUE(fr == 1 && fd == 30 && fk == 'E');
  fixture empty({M, M}, {}, {});
  EXPECT_EQ(cintbnd(&empty.x, 0, &fr, &fd, &fk, &lr, &ld, &lk, nullptr), -1);
  EXPECT_TRUE(fr == -1 && same(fd, M) && fk == ' ' && lr == -1);
}

TEST(CustomArithmetic, PeriodNumbers) {
  fixture f = mycal();
  {
    // Base 0 is period 1: numbers relative to it.
    std::vector<double> dates = {0, 40, 40, 10};
    customPeriodRequest q{0, &f.x, dates.data(), 4, nullptr};
    std::int64_t numbers[4];
    int sortFlags, valueFlags;
    double lo, hi;
    EXPECT_EQ(
        cintpn64(&q, nullptr, 0, numbers, &sortFlags, &valueFlags, &lo, &hi),
        0);
    const std::int64_t expected[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(numbers[i], expected[i]) << i;
    EXPECT_EQ(sortFlags, 3);  // a tie and a decrease
    EXPECT_EQ(valueFlags, 0);
    EXPECT_EQ(lo, 0);   // begin of period 1
    EXPECT_EQ(hi, 31);  // begin of period 2
  }
  {
    // Alignment to the end; a missing date and an open period.
    std::vector<double> dates = {40, M, 100};
    customPeriodRequest q{M, &f.x, dates.data(), 3, nullptr};
    std::int32_t numbers[3];
    int sortFlags, valueFlags;
    EXPECT_EQ(cintpn32(&q, "E", 0, numbers, &sortFlags, &valueFlags, nullptr,
                       nullptr),
              kPnMissing);
    EXPECT_EQ(numbers[0], 0);   // base: the first known date, 40
    EXPECT_EQ(numbers[1], -1);  // missing
    EXPECT_EQ(numbers[2], 2);
    EXPECT_EQ(valueFlags, 10 | 4);
    EXPECT_EQ(dates[0], 59);
    EXPECT_TRUE(same(dates[2], kI));
  }
  {
    // The gap table: 45 is not located; stop after the first failure.
    fixture gap({0, 60}, {30, 90}, {});
    std::vector<double> dates = {45, 70};
    customPeriodRequest q{0, &gap.x, dates.data(), 2, nullptr};
    std::int64_t numbers[2];
    int sortFlags, valueFlags;
    EXPECT_EQ(cintpn64(&q, nullptr, 1, numbers, &sortFlags, &valueFlags,
                       nullptr, nullptr),
              kPnNotLocated);
    EXPECT_EQ(numbers[0], -1);
    EXPECT_EQ(numbers[1], -1);  // the loop stopped
  }
  {
    // .I as a date is the open period after the last complete one (row 4
    // here, whose end is open), as in stepping: number 4, relative to the
    // base's period 1, is 3.
    std::vector<double> dates = {kI};
    customPeriodRequest q{0, &f.x, dates.data(), 1, nullptr};
    std::int64_t numbers[1];
    int sortFlags, valueFlags;
    EXPECT_EQ(cintpn64(&q, nullptr, 0, numbers, &sortFlags, &valueFlags,
                       nullptr, nullptr),
              0);
    EXPECT_EQ(numbers[0], 3);
    EXPECT_EQ(valueFlags, 4);  // its end is open
  }
  customPeriodRequest none{0, &f.x, nullptr, 0, nullptr};
  int sortFlags = 0, valueFlags = 0;
  EXPECT_EQ(cintpn64(&none, nullptr, 0, nullptr, &sortFlags, &valueFlags,
                     nullptr, nullptr),
            kPnNoDates);
  EXPECT_EQ(sortFlags, -1);
}

}  // namespace
}  // namespace zov
