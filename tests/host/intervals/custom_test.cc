// Custom intervals end to end: INTERVALDS names an interval data set (a CSV
// file of a temporary library), the module registers it with the host's
// component, loads the table through the row callback and answers from it;
// without the component it reads the data set directly and answers the same.

#include "interval/custom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "host/intervals/component.h"
#include "interval/calendar.h"
#include "interval/step.h"
#include "numeric/missing.h"
#include "zov/bind/supervisor.h"

namespace zov {
namespace {

using host::data::testing::tempLibrary;
using host::testing::liveHost;

const double M = kMissing;
bool same(double a, double b) { return doubleBits(a) == doubleBits(b); }

// An extended interval of a custom interval name with its multiplier and
// shift (counted from 0), as the interval parser leaves it.
extendedInterval custom(const char* name, int multiplier = 1, int shift = 0) {
  extendedInterval x;
  x.interval.kind = kKindDate;
  x.interval.code = kIntCustom;
  x.interval.multiplier = multiplier;
  x.interval.shift = shift;
  x.interval.nameLength = static_cast<std::int16_t>(std::strlen(name));
  std::memcpy(x.interval.name, name, x.interval.nameLength);
  return x;
}

void release(extendedInterval* x) {
  cintfree(x->custom);
  x->custom = nullptr;
}

// MYCAL: BEGIN 0, 31, 60, 91, SEASON 1..4, no END.  FISCAL: the same with
// END.  HOLES: gaps between the periods (see below).
constexpr char kMycal[] = "begin,season\n0,1\n31,2\n60,3\n91,4\n";
constexpr char kFiscal[] =
    "begin,end,season\n0,30,1\n31,59,2\n60,90,3\n91,120,4\n";
constexpr char kHoles[] = "begin,end,season\n0,10,1\n20,30,2\n40,50,3\n";

// The data engine and the custom-interval component.
void installBoth(host::runtime& rt) {
  host::installDataServices(rt);
  host::installIntervalServices(rt);
}

class CustomIntervals : public testing::Test {
 protected:
  void SetUp() override {
    lib_.write("mycal", kMycal);
    lib_.write("fiscal", kFiscal);
    lib_.write("holes", kHoles);
    lib_.write("empty", "begin,season\n");
    lib_.write("nobegin", "start,season\n1,1\n2,2\n");
    lib_.write("lead", "begin,end,season\n,10,1\n20,30,2\n");
    ASSERT_TRUE(host_.setOption(
        "INTERVALDS",
        "(MyCal=testlib.mycal, FISCAL = TESTLIB.FISCAL holes=testlib.holes "
        "EMPTY=TESTLIB.EMPTY NOBEGIN=TESTLIB.NOBEGIN LEAD=TESTLIB.LEAD)"));
  }

  liveHost host_{&installBoth};
  tempLibrary lib_;  // after the host: the library goes into its engine
};

TEST_F(CustomIntervals, NamesAreRegistered) {
  EXPECT_EQ(cintname("MYCAL", 5), kIntCustom);
  EXPECT_EQ(cintname("mycal", 5), kIntCustom);
  EXPECT_EQ(cintname("FISCAL", 6), kIntCustom);
  EXPECT_EQ(cintname("OTHER", 5), 0);
  // The option text is the user's: reading the pairs does not change it.
  std::intptr_t aux = 0;
  EXPECT_NE(std::strstr(xopval("INTERVALDS", &aux), "MyCal=testlib"), nullptr);
}

TEST_F(CustomIntervals, TableFromTheDataSet) {
  extendedInterval x = custom("MYCAL");
  double n, b, e, s;
  // Before, inside, and after the rows (the last row's end is open).
  EXPECT_EQ(cintloc(&x, -5, &n, &b, &e, &s), 0);
  EXPECT_TRUE(n == 0 && same(b, specialMissing('M')) && e == -1 && same(s, M));
  ASSERT_NE(x.custom, nullptr);  // loaded on first use and kept
  EXPECT_EQ(x.custom->rowCount, 4);
  EXPECT_EQ(x.custom->end, nullptr);
  EXPECT_EQ(cintloc(&x, 40, &n, &b, &e, &s), 0);
  EXPECT_TRUE(n == 2 && b == 31 && e == 59 && s == 2);
  EXPECT_EQ(cintloc(&x, 100, &n, &b, &e, &s), 0);
  EXPECT_TRUE(n == 4 && b == 91 && same(e, specialMissing('I')) && s == 4);
  EXPECT_EQ(cintbeg(&x, 40, 1), 60);
  EXPECT_EQ(cintck(&x, 5, 95), 3);
  EXPECT_EQ(cintcyc(&x, 0), 4);
  release(&x);

  // With END: after the last END comes the open period 5.
  extendedInterval f = custom("FISCAL");
  EXPECT_EQ(cintloc(&f, 130, &n, &b, &e, &s), 0);
  EXPECT_TRUE(n == 5 && b == 121 && same(e, specialMissing('I')));
  release(&f);

  // Multiplier 2, shift 1 (MYCAL2.2): rows 2 and 3 make period 1.
  extendedInterval two = custom("MYCAL2.2", 2, 1);
  EXPECT_EQ(cintloc(&two, 40, &n, &b, &e, &s), 0);
  EXPECT_TRUE(n == 1 && b == 31 && e == 90);
  EXPECT_EQ(cintloc(&two, 10, &n, &b, &e, &s), 0);
  EXPECT_TRUE(n == 0 && e == 30);
  release(&two);

  // The display format: BEGIN has none and its values are days.
  extendedInterval fmt = custom("MYCAL");
  char name[32];
  std::int16_t length, width, shortWidth;
  EXPECT_EQ(cintfmt(&fmt, name, 32, &length, &width, &shortWidth), 0);
  EXPECT_EQ(std::string(name, length), "DATE");
  EXPECT_EQ(width, 9);
  EXPECT_EQ(shortWidth, 7);
  release(&fmt);
}

// The interval routines of the library hand custom intervals to the table:
// the name parses, steps, counts and numbers periods by its rows, before
// the first and after the last row too.
TEST_F(CustomIntervals, IntervalRoutinesFollowTheTable) {
  intervalDescriptor d;
  ASSERT_EQ(zintprs("MYCAL", -1, &d), 0);
  EXPECT_EQ(d.code, kIntCustom);
  EXPECT_EQ(d.kind, kKindDate);
  struct Case {
    double date, n, begin;
  } const steps[] = {
      {40, 1, 60}, {40, 2, 91},   {40, -2, specialMissing('M')},
      {-5, 1, 0},  {100, -1, 60}, {0, 0, 0},
  };
  for (const Case& c : steps)
    EXPECT_TRUE(same(zintnx2(&d, c.date, c.n), c.begin))
        << c.date << " " << c.n << ": " << zintnx2(&d, c.date, c.n);
  EXPECT_EQ(zintck2(&d, 5, 95), 3);
  EXPECT_EQ(zintck2(&d, -5, 100), 4);
  const double dates[] = {0, 40, 40, 10, 70};
  std::int64_t numbers[5];
  std::int64_t largest = 0;
  zintpn64(&d, "B", dates, 5, 0, 0, numbers, &largest, nullptr, nullptr);
  const std::int64_t expected[] = {0, 1, 1, 0, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(numbers[i], expected[i]) << i;
  EXPECT_EQ(largest, 2);
  EXPECT_EQ(dates[1], 40);  // the caller's values stay as they were
}

TEST_F(CustomIntervals, DisplayFormats) {
  lib_.write("dated", "begin\n1960-01-01\n1960-02-01\n");  // DATE9.
  lib_.write("stamps", "begin\n1000000000\n1000086400\n");
  host_.setOption(
      "INTERVALDS",
      "DATED=TESTLIB.DATED STAMPS=TESTLIB.STAMPS MYCAL=TESTLIB.MYCAL");
  struct Case {
    const char* name;
    const char* format;
    int width, shortWidth;
  } const cases[] = {
      {"DATED", "DATE", 9, 9},         // BEGIN's own format and width
      {"STAMPS", "DATETIME", 16, 16},  // large values: datetimes
      {"MYCAL", "DATE", 9, 7},         // small values: dates
  };
  for (const Case& c : cases) {
    extendedInterval x = custom(c.name);
    char name[32];
    std::int16_t length, width, shortWidth;
    EXPECT_EQ(cintfmt(&x, name, 32, &length, &width, &shortWidth), 0) << c.name;
    EXPECT_EQ(std::string(name, length), c.format);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(shortWidth, c.shortWidth) << c.name;
    release(&x);
  }
}

TEST_F(CustomIntervals, FailuresOfTheDataSet) {
  customIntervalTable* t = nullptr;
  extendedInterval empty = custom("EMPTY");
  EXPECT_EQ(cintload(&empty, &t), kCintEmpty);
  EXPECT_EQ(t, nullptr);
  extendedInterval nobegin = custom("NOBEGIN");
  EXPECT_EQ(cintload(&nobegin, &t), kNoSuchVariable);
  EXPECT_EQ(t, nullptr);
  extendedInterval other = custom("OTHER");
  EXPECT_EQ(cintload(&other, &t), 0);  // not a custom interval: no table
  EXPECT_EQ(t, nullptr);
  // A row without BEGIN is no period: the data set is refused, named in an
  // ERROR, on the table's path and on the direct one.
  extendedInterval lead = custom("LEAD");
  EXPECT_EQ(cintload(&lead, &t), kCintRefused);
  EXPECT_EQ(t, nullptr);
  // The arithmetic answers "." when neither table nor data set can be read.
  EXPECT_TRUE(same(cintbeg(&nobegin, 1, 0), M));
  EXPECT_TRUE(same(cintbeg(&lead, 25, 0), M));
}

TEST_F(CustomIntervals, PairsOfAnInterval) {
  int m = 0, s = 0;
  struct Case {
    const char* name;
    int multiplier, shift;
    const char* pair;
    int outMultiplier, outShift;
  } const cases[] = {
      {"MYCAL", 1, 0, "MYCAL", 1, 0},  {"MYCAL3.2", 3, 1, "MYCAL", 3, 1},
      {"MYCAL3", 3, 0, "MYCAL", 3, 0}, {"MYCAL.1", 1, 0, "MYCAL", 1, 0},
      {"mycal", 1, 0, "MYCAL", 1, 0},  {"OTHER3", 3, 0, "", -1, -1},
  };
  for (const Case& c : cases) {
    extendedInterval x = custom(c.name, c.multiplier, c.shift);
    const intervalDsPair p = cintdsn(&x, &m, &s);
    EXPECT_EQ(std::string(p.name, p.nameLength), c.pair) << c.name;
    EXPECT_EQ(m, c.outMultiplier) << c.name;
    EXPECT_EQ(s, c.outShift) << c.name;
  }
}

// Without the component every answer comes from the data set itself, and
// equals the table's.
TEST(CustomIntervalsDirect, SameAnswersWithoutTheComponent) {
  std::vector<std::vector<double>> withTable, direct;
  const char* names[] = {"MYCAL", "FISCAL", "HOLES"};
  const auto answers = [&](bool component) {
    liveHost host;
    host::installDataServices(host.rt());
    if (component) host::installIntervalServices(host.rt());
    tempLibrary lib;
    lib.write("mycal", kMycal);
    lib.write("fiscal", kFiscal);
    lib.write("holes", kHoles);
    host.setOption("INTERVALDS",
                   "MYCAL=TESTLIB.MYCAL FISCAL=TESTLIB.FISCAL "
                   "HOLES=TESTLIB.HOLES");
    std::vector<std::vector<double>> out;
    for (const char* name : names)
      for (int m = 1; m <= 2; ++m) {
        extendedInterval x = custom(name, m, m - 1);
        for (double date = -10; date <= 140; date += 5) {
          double n, b, e, s;
          const int rc = cintloc(&x, date, &n, &b, &e, &s);
          out.push_back({static_cast<double>(rc), n, b, e, s,
                         cintbeg(&x, date, 1), cintend(&x, date, -1),
                         cintck(&x, 0, date), cintcyc(&x, date)});
        }
        EXPECT_EQ(x.custom != nullptr, component) << name;
        release(&x);
      }
    // Each failed load is reported.
    if (!component) {
      EXPECT_FALSE(host.log().empty());
    }
    return out;
  };
  withTable = answers(true);
  direct = answers(false);
  ASSERT_EQ(withTable.size(), direct.size());
  for (std::size_t i = 0; i < withTable.size(); ++i)
    for (std::size_t j = 0; j < withTable[i].size(); ++j)
      EXPECT_TRUE(same(withTable[i][j], direct[i][j]))
          << "case " << i << " value " << j << ": " << withTable[i][j] << " vs "
          << direct[i][j];
}

TEST(CustomIntervalsCache, OptionInForceAndAllPairsFound) {
  {
    liveHost host;
    host::installDataServices(host.rt());
    host::installIntervalServices(host.rt());
    tempLibrary lib;
    lib.write("mycal", kMycal);
    // The cache is made while INTERVALDS is unset; the names follow the
    // option in force when it is set or changed later in the session.
    EXPECT_EQ(cintname("MYCAL", 5), 0);
    host.setOption("INTERVALDS", "MYCAL=TESTLIB.MYCAL");
    EXPECT_EQ(cintname("MYCAL", 5), kIntCustom);
    host.setOption("INTERVALDS", "OTHER=TESTLIB.MYCAL");
    EXPECT_EQ(cintname("MYCAL", 5), 0);
    EXPECT_EQ(cintname("OTHER", 5), kIntCustom);
  }

  // A new session (a new host) with 25 pairs: the last one is found too.
  liveHost fresh;
  host::installDataServices(fresh.rt());
  host::installIntervalServices(fresh.rt());
  tempLibrary lib2("TESTLIB2");
  lib2.write("mycal", kMycal);
  std::string option;
  for (int i = 1; i <= 24; ++i)
    option += "C" + std::to_string(i) + "=TESTLIB2.MYCAL ";
  option += "LAST=TESTLIB2.MYCAL";
  fresh.setOption("INTERVALDS", option);
  EXPECT_EQ(cintname("LAST", 4), kIntCustom);
  extendedInterval x = custom("LAST");
  int m = 0, s = 0;
  const intervalDsPair p = cintdsn(&x, &m, &s);
  EXPECT_EQ(std::string(p.name, p.nameLength), "LAST");
  x.custom = nullptr;
  double n, b, e, season;
  EXPECT_EQ(cintloc(&x, 40, &n, &b, &e, &season), 0);
  EXPECT_EQ(n, 2);
  release(&x);
}

}  // namespace
}  // namespace zov
