// The guard's condition routine, the sign-convention switches and the
// annual-mean discrepancy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "seats/seats_guard.h"
#include "seats/seats_numerics.h"

namespace zov {
namespace {

// Holds the arguments of the latest pass-on and a running count. It is global because the handler
// is a plain function pointer, so the test clears it with gCall = {} before each call.
struct passOnCall {
  int count = 0;
  kernelConditionObject* handler = nullptr;
  void* record = nullptr;
  std::uint32_t code = 0;
  void* extra = nullptr;
} gCall;

// The right-hand side reads the old count before the assignment replaces the record, so calls add
// up while the arguments are those of the last one.
void recordPassOn(kernelConditionObject* self, void* record, std::uint32_t code,
                  void* extra) {
  gCall = {gCall.count + 1, self, record, code, extra};
}

TEST(GuardConditionTest, DeclinesTwoCodesAndPassesTheRestOn) {
  kernelConditionObject handler{nullptr, nullptr, recordPassOn};
  // 77 is a marker: a declined code must leave it standing, a passed-on code must overwrite it.
  sigexGuardRecord record{0, 77};
  int extra = 0;
  for (std::uint32_t code : {0u, 12u}) {
    gCall = {};
    EXPECT_EQ(sigexcnd(&handler, &record, code, &extra), 3);
    EXPECT_EQ(record.code, 77);
    EXPECT_EQ(gCall.count, 0);
  }
  // Passing on returns 2 instead of 3 and stores the code, but leaves trapped at 0.
  for (std::uint32_t code : {1u, kFloatOverflow}) {
    gCall = {};
    EXPECT_EQ(sigexcnd(&handler, &record, code, &extra), 2);
    EXPECT_EQ(record.code, static_cast<std::int32_t>(code));
    EXPECT_EQ(record.trapped, 0);
    EXPECT_EQ(gCall.count, 1);
    EXPECT_EQ(gCall.handler, &handler);
    EXPECT_EQ(gCall.record, &record);
    EXPECT_EQ(gCall.code, code);
    EXPECT_EQ(gCall.extra, &extra);
  }
}

TEST(SignSwitchTest, NegateAndRestore) {
  seatsLibraryStructure w;
  const double fullMa[3] = {1, 0.5, -0.2};
  std::copy(fullMa, fullMa + 3, w.fullMa);
  w.fullMaLength = 3;
  // Unequal lengths in the trend group: AR of 3, MA of 2.
  w.trendAr[0] = 1, w.trendAr[1] = -2, w.trendAr[2] = 1;
  w.trendArLength = 3;
  w.trendMa[0] = 1, w.trendMa[1] = 0.4;
  w.trendMaLength = 2;
  w.seasonalAr[0] = 1;
  w.seasonalArLength = 1;  // the polynomial 1
  w.seasonalMa[0] = 1, w.seasonalMa[1] = 0.3, w.seasonalMa[2] = 0.2;
  w.seasonalMaLength = 3;
  w.trendStatAr[0] = 1, w.trendStatAr[1] = -0.7;
  w.trendStatArLength = 2;
  w.transitoryAr[0] = w.transitoryMa[0] = w.totalAr[0] = 1;
  w.seasonalStatAr[0] = w.transitoryStatAr[0] = 1;
  w.transitoryArLength = w.transitoryMaLength = 1;
  w.seasonalStatArLength = w.transitoryStatArLength = 1;
  int total = 4;
  const double totalAr[4] = {1, -1, 0.5, 0.25};
  std::copy(totalAr, totalAr + 4, w.totalAr);
  // A copy by value, kept as the reference for the round trip below.
  const seatsLibraryStructure before = w;
  // The switch drops the leading 1 and negates the rest, so {1, 0.5, -0.2} of length 3 becomes
  // {-0.5, 0.2} of length 2, with the same values in the Minus array.
  EXPECT_EQ(polyneg_(&w, &total), 0);
  EXPECT_EQ(w.fullMaLength, 2);
  EXPECT_EQ(w.fullMa[0], -0.5);
  EXPECT_EQ(w.fullMa[1], 0.2);
  EXPECT_EQ(w.fullMaMinus[0], -0.5);
  EXPECT_EQ(w.fullMaMinus[1], 0.2);
  EXPECT_EQ(w.trendStatArMinus[0], 0.7);
  EXPECT_EQ(w.trendMaLength, 1);  // shifted over its own length
  EXPECT_EQ(w.trendMa[0], -0.4);
  EXPECT_EQ(w.seasonalMa[1], -0.2);
  // The polynomial 1 has nothing after its leading coefficient, so its list becomes empty.
  EXPECT_EQ(w.seasonalArLength, 0);
  EXPECT_EQ(total, 3);
  // The way back relies on the shortened lengths polyneg_ left: it restores the leading 1, the
  // signs and the lengths.
  EXPECT_EQ(polypos_(&w, &total), 0);
  EXPECT_EQ(total, 4);
  // Exact comparison is right here, since changing signs and moving values does not round.
  auto same = [](const double* a, const double* b, int n) {
    for (int k = 0; k < n; ++k)
      if (a[k] != b[k]) return false;
    return true;
  };
  EXPECT_TRUE(same(w.totalAr, before.totalAr, 4));
  EXPECT_TRUE(same(w.fullMa, before.fullMa, 3));
  EXPECT_TRUE(same(w.trendAr, before.trendAr, 3));
  EXPECT_TRUE(same(w.trendMa, before.trendMa, 2));
  EXPECT_TRUE(same(w.seasonalMa, before.seasonalMa, 3));
  EXPECT_TRUE(same(w.trendStatAr, before.trendStatAr, 2));
  EXPECT_EQ(w.seasonalArLength, 1);
  EXPECT_EQ(w.seasonalAr[0], 1);
  EXPECT_EQ(w.trendMaLength, 2);
  EXPECT_EQ(w.fullMaLength, 3);
  // An empty list stays empty under the switch to the minus convention.
  w.transitoryMaLength = 0;
  // Subtracting one from a length of 0 would give -1.
  polyneg_(&w, &total);
  EXPECT_EQ(w.transitoryMaLength, 0);
}

struct discrepancy {
  seatsLibraryStructure work;
  int s = 12, c = 24;
  std::vector<double> a, x, p, q;
  // log 3 - log 1.5 = log 2, the value p holds over its whole length.
  std::vector<double> e = std::vector<double>(65, std::log(3.0));
  std::vector<double> f = std::vector<double>(65, std::log(1.5));
  std::vector<double> h = std::vector<double>(65, 0.0);
  // The starting result of -1 differs from the 50 and the 0 expected below, so a call that never
  // writes it is noticed.
  double k = 1, g = 1, result = -1;

  // Levels 3 against a built series of 2: every year differs by 1.
  explicit discrepancy(int n, int first) {
    work.obsCount = n;
    work.firstPeriod = first;
    // These four cover the sample and its extension, so a test that raises c must lengthen them
    // too.
    a.assign(n + c, 3.0);
    x.assign(n + c, 0.0);
    p.assign(n + c, std::log(2.0));
    q.assign(n + c, 0.0);
  }
  int run() {
    return anndisc_(&work, &s, &c, a.data(), x.data(), p.data(), q.data(),
                    e.data(), f.data(), h.data(), &k, &g, &result);
  }
};

TEST(AnnualDiscrepancyTest, Cases) {
  discrepancy d(100, 1);  // v = 8 sample years, w = 2 more
  EXPECT_EQ(d.run(), 0);
  EXPECT_NEAR(d.result, 50, 1e-12);
  // Starting in period 4 leaves 12 - 4 + 1 = 9 observations before the first full year; the huge
  // a[0] would show if they were counted.
  discrepancy first(100, 4);  // the first 9 observations skipped
  first.a[0] = 1e6;
  EXPECT_EQ(first.run(), 0);
  EXPECT_NEAR(first.result, 50, 1e-12);
  discrepancy zeroK(100, 1);
  zeroK.k = 0;
  EXPECT_EQ(zeroK.run(), -1);
  EXPECT_EQ(zeroK.result, 0);
  discrepancy overflow(100, 1);
  // exp overflows a double just above 709.78. Place 40 lies past the 24 extension places in use,
  // so the test is not limited to c.
  overflow.h[40] = 709.8;  // H enters no sum, only the test
  EXPECT_EQ(overflow.run(), -1);
  // c beyond the 65 extension places; fewer than three years.
  discrepancy far(100, 1);
  far.c = 66;
  far.a.resize(166, 3.0), far.x.resize(166), far.p.resize(166),
      far.q.resize(166);
  EXPECT_EQ(far.run(), -1);
  EXPECT_EQ(far.result, 0);
  discrepancy shortOne(20, 1);
  // With c left at 24 there would be 20 + 24 = 44 places, three full years; without an extension
  // only one remains.
  shortOne.c = 0;
  EXPECT_EQ(shortOne.run(), -1);
  EXPECT_EQ(shortOne.result, 0);
}

}  // namespace
}  // namespace zov
