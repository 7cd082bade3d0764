// A series made by the tests: a seasonal random walk.
#pragma once

#include <cmath>
#include <vector>

namespace zov::testing {

// A seasonal random walk: 100 + a Gaussian walk of unit steps (a fixed
// linear congruential draw, so every run sees the same series) + a seasonal
// wave of amplitude 10.
inline std::vector<double> seasonalWalk(int n, int period, unsigned seed) {
  std::vector<double> v;
  unsigned long long x = seed * 2654435761ULL + 1;
  auto uniform = [&x] {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return ((x >> 11) + 0.5) / 9007199254740992.0;
  };
  double level = 100;
  for (int k = 0; k < n; ++k) {
    const double u1 = uniform(), u2 = uniform();
    level += std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    v.push_back(level + 10 * std::sin(6.283185307179586 * k / period));
  }
  return v;
}

}  // namespace zov::testing
