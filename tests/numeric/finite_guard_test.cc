// The guard of the writers against non-finite numbers: which values it
// refuses (missing values are NaN payloads and pass), and what a refused
// value or table does to the series.
#include "numeric/finite_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "host/core/testing.h"
#include "host/install.h"
#include "numeric/missing.h"

namespace zov {
namespace {

TEST(FiniteGuard, RefusesInfinitiesAndNaNsButNotMissingValues) {
  struct valueCase {
    double x;
    bool refused;
  };
  const valueCase kCases[] = {{0.0, false},
                              {-1e308, false},
                              {4.9e-324, false},
                              {kMissing, false},
                              {specialMissing('A'), false},
                              {specialMissing('_'), false},
                              {HUGE_VAL, true},
                              {-HUGE_VAL, true},
                              {std::nan(""), true},
                              {-std::nan(""), true},
                              {0.0 * HUGE_VAL, true}};
  for (const valueCase& c : kCases)
    EXPECT_EQ(nonFinite(c.x), c.refused) << doubleBits(c.x);
  const double x[] = {0, 1, kMissing, HUGE_VAL, std::nan("")};
  EXPECT_EQ(firstNonFinite(x, 0, 4), 3);
  EXPECT_EQ(firstNonFinite(x, 0, 2), -1);
  EXPECT_EQ(firstNonFinite(nullptr, 0, 4), -1);
}

TEST(FiniteGuard, RefusedValueIsMissingAndFailsTheSeries) {
  // The path of an OUTSTAT= statistic: the value is written missing and the
  // series fails, so its BY group counts as failed (108/1008).
  host::testing::liveHost host(&host::installAllServices);
  auto s = std::make_unique<x12MainStructure>();
  std::strcpy(s->seriesName, "sales");
  double ok = 2.5;
  EXPECT_FALSE(refuseNonFiniteValue(*s, *s, "Q", 1, ok));
  EXPECT_EQ(ok, 2.5);
  EXPECT_EQ(s->fatal, 0);
  double bad = -HUGE_VAL;
  EXPECT_TRUE(refuseNonFiniteValue(*s, *s, "D8Fs", 4, bad));
  EXPECT_TRUE(isMissing(bad));
  EXPECT_TRUE(host.logContains(
      "ERROR: The value D8Fs of the series sales is not a finite number"))
      << host.logText();
  EXPECT_EQ(s->fatal, 1);
  EXPECT_EQ(s->seriesFailed, 1);
  EXPECT_EQ(s->byGroupFailed, 1);
}

}  // namespace
}  // namespace zov
