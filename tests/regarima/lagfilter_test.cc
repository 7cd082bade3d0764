// Filtering by factors of the model tables: the block loop of polyfilt
// gives the bits of the plain one-output-at-a-time recursion, also for
// lengths around the block size.
#include "regarima/lagfilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zov {
namespace {

// The plain form of the recursion, on a copy.
std::vector<double> reference(std::vector<double> x, const double* coefs,
                              const std::int32_t* lags,
                              const std::int32_t* pointers, int first, int last,
                              int& lengthOut) {
  polyfiltReference(static_cast<int>(x.size()), coefs, lags, pointers, first,
                    last, x.data(), lengthOut);
  return x;
}

TEST(Polyfilt, SameBitsAsTheRecursion) {
  struct Case {
    const char* name;
    std::vector<double> coefs;  // by slot, slot 0 unused
    std::vector<std::int32_t> lags;
    std::vector<std::int32_t> pointers;  // factors 1 .. size - 1
    int n;
  };
  // The airline differencing (1 - B)(1 - B^12), an AR(3) factor, lags with
  // a gap, and a factor longer than the series.
  const Case cases[] = {
      {"(1-B)(1-B^12), n 144", {0, 1, 1}, {0, 1, 12}, {1, 2, 3}, 144},
      {"(1-B)(1-B^12), n 21", {0, 1, 1}, {0, 1, 12}, {1, 2, 3}, 21},
      {"AR(3), n 9", {0, 0.5, -0.3, 0.2}, {0, 1, 2, 3}, {1, 4}, 9},
      {"AR(3), n 8", {0, 0.5, -0.3, 0.2}, {0, 1, 2, 3}, {1, 4}, 8},
      {"AR(3) then (1-B^4), n 40",
       {0, 0.5, -0.3, 0.2, 0.9},
       {0, 1, 2, 3, 4},
       {1, 4, 5},
       40},
      {"lags 1, 3, n 30", {0, 0.4, -0.7}, {0, 1, 3}, {1, 3}, 30},
      {"(1-B^12), n 10", {0, 1}, {0, 12}, {1, 2}, 10},
  };
  for (const Case& c : cases) {
    std::vector<double> x(static_cast<std::size_t>(c.n));
    for (int t = 0; t < c.n; ++t)
      x[static_cast<std::size_t>(t)] = std::sin(0.7 * t) * 100 + 0.01 * t * t;
    const int last = static_cast<int>(c.pointers.size()) - 1;
    int expectedLength = -99;
    const std::vector<double> expected =
        reference(x, c.coefs.data(), c.lags.data(), c.pointers.data(), 1, last,
                  expectedLength);
    int length = -99;
    polyfilt(c.n, c.coefs.data(), c.lags.data(), c.pointers.data(), 1, last,
             x.data(), length);
    EXPECT_EQ(length, expectedLength) << c.name;
    for (int t = 0; t < c.n; ++t)
      EXPECT_EQ(x[static_cast<std::size_t>(t)],
                expected[static_cast<std::size_t>(t)])
          << c.name << " at " << t;
  }
}

}  // namespace
}  // namespace zov
