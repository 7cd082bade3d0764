#include "regarima/ma_presample.h"

#include <cmath>

#include "regarima/engine_work.h"

namespace zov {

int logdetc(const double* r, int q, double& result) {
  result = 0;
  for (int i = 1; i <= q; ++i)
    result += 2 * std::log(r[static_cast<long>(i) * (i + 1) / 2 - 1]);
  return 0;
}

int polymul(groupPools& pools, stepControl& control, int p, const double* coefs,
            const std::int32_t* lags, const std::int32_t* factorPointers,
            int first, int last, int m, double* v) {
  if (m <= 0) return 0;
  auto multiply = [&](double* w) {
    for (int f = first; f <= last; ++f) {
      const bool firstFactor = f == first;
      for (int j = 1; j <= m; ++j) {
        double x = firstFactor && j > p ? 0.0 : v[j - 1];
        for (int k = factorPointers[f - 1]; k < factorPointers[f]; ++k) {
          const int i = j - lags[k];
          if (i < 1 || (firstFactor && i > p)) continue;
          x -= coefs[k] * v[i - 1];
        }
        w[j - 1] = x;
      }
      for (int j = 0; j < m; ++j) v[j] = w[j];
    }
  };
  // The products of the filter's pre-sample terms are short (the model's
  // orders plus one): their work fits on the stack, and only a longer one
  // comes from the scratch pool.
  constexpr int kOnStack = 256;
  if (m <= kOnStack) {
    double w[kOnStack];
    multiply(w);
    return 0;
  }
  engineWork<double> w(pools, control, static_cast<std::size_t>(m));
  if (w.failed()) return 0;
  multiply(w.get());
  return 0;
}

}  // namespace zov
