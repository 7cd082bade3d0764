// The lane layer: the tiny-bound mask on the bits against the plain
// comparison, the -0.0 a left-out term adds, the lane forms against the
// scalar ones lane by lane, and the one dispatch between the builds.
#include "numeric/lanes/lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace zov::lanes {
namespace {

std::uint64_t bitsOfDouble(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Values around the tiny bound and the special ones.
std::vector<double> probes() {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double above = std::nextafter(kTiny, inf);
  const double below = std::nextafter(kTiny, 0.0);
  return {0.0,      -0.0,  kTiny,  -kTiny, above,
          -above,   below, -below, 1e-160, -1e-170,
          4.9e-324, 1.0,   -0.999, 1e300,  std::numeric_limits<double>::max(),
          inf,      -inf,  nan,    -nan};
}

TEST(Lanes, AboveTinyIsThePlainComparison) {
  for (const double x : probes()) {
    SCOPED_TRACE(x);
    // |x| > kTiny, false for NaN, true for an infinity.
    EXPECT_EQ(aboveTiny(x), std::fabs(x) > kTiny);
  }
  EXPECT_FALSE(aboveTiny(kTiny));
  EXPECT_TRUE(aboveTiny(std::nextafter(kTiny, 1.0)));
}

// A left-out term adds -0.0, which leaves every value as it is (signed
// zeros and NaN payloads included); a kept one is the term itself.
TEST(Lanes, LeftOutTermLeavesTheValue) {
  for (const double x : probes()) {
    SCOPED_TRACE(x);
    const double left = x + keptOrNegativeZero(0.5, 0);
    if (std::isnan(x))
      EXPECT_TRUE(std::isnan(left));
    else
      EXPECT_EQ(bitsOfDouble(left), bitsOfDouble(x));
    EXPECT_EQ(bitsOfDouble(keptOrNegativeZero(x, -1)), bitsOfDouble(x));
  }
}

#if ZOV_LANES_BUILT
// Every lane of the lane forms gives the scalar form's answer.
TEST(Lanes, LaneFormsEqualScalarPerLane) {
  const std::vector<double> p = probes();
  for (std::size_t i = 0; i + kWidth <= p.size(); ++i) {
    const laneD x = load(p.data() + i);
    const laneI mask = aboveTiny(x);
    bool all = true, any = false;
    for (int l = 0; l < kWidth; ++l) {
      const bool above = aboveTiny(p[i + l]);
      EXPECT_EQ(mask[l], above ? -1 : 0) << i << " " << l;
      all = all && above;
      any = any || above;
    }
    EXPECT_EQ(allOf(mask), all);
    EXPECT_EQ(anyOf(mask), any);
    double out[kWidth];
    store(out, keptOrNegativeZero(x, mask));
    for (int l = 0; l < kWidth; ++l)
      EXPECT_EQ(bitsOfDouble(out[l]),
                bitsOfDouble(keptOrNegativeZero(p[i + l], mask[l])));
  }
}
#endif

// The one difference between the builds: GCC builds the lanes, clang does
// not (its callers take the plain kernels).
TEST(Lanes, DispatchOfTheBuild) {
#if defined(__clang__)
  EXPECT_FALSE(kLanesBuilt);
#else
  EXPECT_TRUE(kLanesBuilt);
#endif
  EXPECT_EQ(kWidth, 4);
}

}  // namespace
}  // namespace zov::lanes
