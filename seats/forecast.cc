// The model polynomials of a SEATS pass and the forecasts of the series
// under its ARIMA model.
#include <algorithm>

#include "seats/seats_numerics.h"
#include "seats/seats_run.h"

namespace zov {

// Each factor array c becomes 1 - c[0] B - c[1] B^2 - .., with the seasonal ones placed at
// multiples of the period. Only the regular AR polynomial goes to the root report, so the root
// arrays say nothing of the seasonal or MA factors.
int modpol_(seatsLibraryStructure* work, int, int p, int bp, int q, int bq,
            const double* arFactor, const double* seasonalArFactor,
            const double* maFactor, const double* seasonalMaFactor,
            double* rootIm, double* rootRe, double* rootModulus,
            double* rootAngle, double* arPoly, double* seasonalArPoly,
            double* maPoly, double* seasonalMaPoly) {
  const int s = work->seasonalPeriod;
  auto regular = [](double* poly, const double* c, int k) {
    fillval(0.0, poly, 10);
    for (int i = 1; i <= k; ++i) poly[i] = -c[i - 1];
    poly[0] = 1;
  };
  // With s = 12 and k = 1 the only nonzero places are 0 and 12; k * s must stay within the 61
  // places.
  auto seasonal = [s](double* poly, const double* c, int k) {
    fillval(0.0, poly, 61);
    for (int i = 1; i <= k; ++i) poly[i * s] = -c[i - 1];
    poly[0] = 1;
  };
  regular(arPoly, arFactor, p);
  regular(maPoly, maFactor, q);
  seasonal(seasonalArPoly, seasonalArFactor, bp);
  seasonal(seasonalMaPoly, seasonalMaFactor, bq);
  double periods[64];
  const int n = p + 1;
  const int flag = 1;
  rootrpt_(work, arPoly, &n, rootRe, rootIm, rootModulus, rootAngle, periods,
           &flag);
  return 0;
}

// In kForecastBackward mode op, opDegree and constant are inputs, so an earlier call in another
// mode must have set them for the same model.
int arimafc_(seatsLibraryStructure* work, const double* arProd,
             const double* maProd, double* op, int* opDegree, double* x,
             const int* n, const double* mean, double* e, const int* m,
             int* count, const int* mode, const int* noLog, const int* d,
             const int* bd, const int* meanFlag, double* constant,
             int* minCount, const int* tableSwitch, double* table,
             int extraCount) {
  const int s = work->seasonalPeriod;
  const int r = work->arProductDegree, qs = work->maProductDegree;
  // 1. The full operator (1 - c(B)) (1 - B)^d (1 - B^s)^D.
  if (*mode != kForecastBackward) {
    double poly[64] = {1.0};
    for (int j = 1; j <= r; ++j) poly[j] = -arProd[j - 1];
    int degree = r;
    auto times = [&](int lag) {
      // Multiplies by 1 - B^lag in place; j runs downwards so that poly[j - lag] still holds its
      // old value. For example, 1 - 0.5B times 1 - B gives 1, -1.5, 0.5, hence op = 1.5, -0.5.
      for (int j = degree + lag; j >= lag; --j) poly[j] -= poly[j - lag];
      degree += lag;
    };
    for (int i = 0; i < *d; ++i) times(1);
    for (int i = 0; i < *bd; ++i) times(s);
    for (int j = 1; j <= degree; ++j) op[j - 1] = -poly[j];
    *opDegree = degree;
  }
  const int R = *opDegree;
  // 2. The automatic count.
  if (*mode == kForecastCountChosen) {
    int h = std::max(2 * s, qs + std::max(R, qs));
    // The minimum rises to 2s or 8, not to h: s = 12, h = 26 and a minimum of 10 give a minimum of
    // 24 and a count of 26.
    if (h > *minCount) *minCount = std::max({*minCount, 2 * s, 8});
    *count = std::max(h, *minCount);
  }
  // 3. The constant of the recursion.
  if (*mode != kForecastBackward) {
    // Differencing factors are left out, as the mean belongs to the differenced series: mean 2
    // with one coefficient 0.5 gives 1.
    double c = 1;
    for (int j = 0; j < r; ++j) c -= arProd[j];
    *constant = *meanFlag != 0 ? *mean * c : 0.0;
  }
  const int N = *n, M = *m;
  auto xs = [&](int i) { return i >= 1 ? x[i - 1] : 0.0; };
  auto es = [&](int i) { return i >= 1 ? e[i - 1] : 0.0; };
  // 4. Forecasts, future residuals 0.
  const int K = std::max(*count, extraCount);
  // Writes K places past the end of both x and e, even if the count is cut afterwards.
  for (int i = 1; i <= K; ++i) {
    e[M + i - 1] = 0;
    double v = *constant;
    for (int j = 1; j <= qs; ++j) v -= maProd[j - 1] * es(M + i - j);
    for (int j = 1; j <= R; ++j) v += op[j - 1] * xs(N + i - j);
    x[N + i - 1] = v;
  }
  // 5. The 65-forecast table, from residuals up to e(m) only.
  if (*noLog == 0 && *tableSwitch != kForecastNoTable) {
    for (int k = 1; k <= 65; ++k) {
      double v = *constant;
      // Starting at j = k skips the residuals after e(m), which count as 0.
      for (int j = k; j <= qs; ++j) v -= maProd[j - 1] * es(M + k - j);
      for (int j = 1; j <= R; ++j) {
        const int i = N + k - j;
        v += op[j - 1] * (i <= N ? xs(i) : table[i - N - 1]);
      }
      table[k - 1] = v;
    }
  }
  // 6. At most 45 forecasts are kept.
  if (*mode >= 0) *count = std::min(*count, 45);
  return 0;
}

}  // namespace zov
