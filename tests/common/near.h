// Comparison of reals to a relative tolerance, with the numbers in the
// failure message.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

namespace zov::testing {

// |got - want| <= rel |want| (or exactly equal).
inline ::testing::AssertionResult nearRel(double got, double want, double rel) {
  if (got == want || std::fabs(got - want) <= rel * std::fabs(want))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got " << got << ", want " << want << " (relative error "
         << std::fabs(got - want) / std::fabs(want) << ")";
}

}  // namespace zov::testing
