// The one-based view: position i of the view is element i - 1 of the array,
// for reading and writing, and an index outside 1..n stops a debug build.
#include "numeric/one_based.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

TEST(OneBased, PositionIIsElementIMinusOne) {
  double x[4] = {10, 20, 30, 40};
  const oneBased<double> X(x, 4);
  const oneBased<const double> C(x, 4);
  X(1) = 11;
  X(4) += 1;
  EXPECT_EQ(x[0], 11);
  EXPECT_EQ(x[3], 41);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(&C(i), &x[i - 1]) << i;
  EXPECT_EQ(C.size(), 4);
}

#ifndef NDEBUG
TEST(OneBasedDeathTest, IndexOutsideOneToNStopsADebugBuild) {
  double x[3] = {};
  const oneBased<double> X(x, 3);
  EXPECT_DEATH(X(0), "one-based index");
  EXPECT_DEATH(X(4), "one-based index");
}
#endif

}  // namespace
}  // namespace zov
