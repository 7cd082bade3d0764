#include "regarima/lag_poly.h"

#include <algorithm>
#include <cmath>

#include "numeric/missing.h"
#include "regarima/arima_model.h"

namespace zov {
namespace {

// Products whose factors are at most this in magnitude are left out of the
// recursions: their product would underflow.
constexpr double kTiny = 1.491668147e-154;

// Calls f(slot) for every slot of the three groups in parameter order.
template <class F>
void eachSlot(const x12MainStructure& state, F f) {
  const int last = state.factorGroups[3] - 1;
  for (int k = 1; k <= last; ++k)
    for (int l = state.factorPointers[k - 1]; l < state.factorPointers[k]; ++l)
      f(l);
}

}  // namespace

int armapoly(x12MainStructure& state, std::int32_t& p, std::int32_t& P,
             std::int32_t& d, std::int32_t& D, std::int32_t& q, std::int32_t& Q,
             std::int32_t& diffSpan, std::int32_t& arSpan, std::int32_t& maSpan,
             std::int32_t& nAR, std::int32_t& nMA, std::int32_t& nARMA,
             double* ar, double* sar, double* ma, double* sma, double* maPlain,
             double* smaPlain) {
  armaord(state, p, P, d, D, q, Q, diffSpan, arSpan, maSpan, nAR, nMA, nARMA);
  if (state.fatal) return 0;
  const int s = state.seasonalPeriod;
  std::fill(ar, ar + 5, 0.0);
  std::fill(sar, sar + 61, 0.0);
  std::fill(ma, ma + 5, 0.0);
  std::fill(sma, sma + 61, 0.0);
  std::fill(maPlain, maPlain + 10, 0.0);
  std::fill(smaPlain, smaPlain + 20, 0.0);
  const double* c = state.arimaCoefficients;
  int slot = d + D + 1;  // the first AR slot
  for (int i = 0; i < p; ++i) ar[i] = c[slot++];
  for (int i = 0; i < P; ++i) sar[i] = c[slot++];
  ma[0] = 1.0;
  for (int i = 0; i < q; ++i) {
    ma[i + 1] = c[slot];
    maPlain[i] = c[slot++];
  }
  sma[0] = 1.0;
  for (int j = 1; j <= Q; ++j) {
    sma[j * s] = c[slot];
    smaPlain[j - 1] = c[slot++];
  }
  return 0;
}

int armaput(x12MainStructure& state, const double* params) {
  int next = 0;
  eachSlot(state, [&](int l) {
    if (state.arimaFixed[l] == 0) state.arimaCoefficients[l] = params[next++];
  });
  return 0;
}

int armadef(x12MainStructure& state) {
  eachSlot(state, [&](int l) {
    if (state.arimaFixed[l] == 0 && notFinite(state.arimaCoefficients[l]))
      state.arimaCoefficients[l] = 0.1;
  });
  return 0;
}

int polydiv(int nStart, const double* coefs, const std::int32_t* lags,
            const std::int32_t* factorPointers, int first, int last, int n,
            double* v) {
  auto V = [v](int j) -> double& { return v[j - 1]; };  // v(1..n)
  int m = nStart;
  for (int k = first; k <= last; ++k) {
    const int a = factorPointers[k - 1];
    const int b = factorPointers[k] - 1;
    const int start = b > a ? lags[a] + 1 : 1;
    for (int j = m + 1; j <= start - 1; ++j) V(j) = 0.0;
    for (int j = start; j <= n; ++j) {
      double x = j <= m ? V(j) : 0.0;
      for (int l = a; l <= b; ++l) {
        const int i = j - lags[l];
        if (i >= 1 && std::fabs(coefs[l]) > kTiny && std::fabs(V(i)) > kTiny)
          x += V(i) * coefs[l];
      }
      V(j) = x;
    }
    m = n;
  }
  return 0;
}

int polymulf(int n, const double* coefs, const std::int32_t* lags,
             const std::int32_t* factorPointers, int first, int last,
             double* v) {
  auto V = [v](int j) -> double& { return v[j - 1]; };  // v(1..n)
  for (int k = first; k <= last; ++k) {
    const int a = factorPointers[k - 1];
    const int b = factorPointers[k] - 1;
    const int count = n - lags[a];
    for (int m = count; m >= 1; --m) {
      double x = V(m);
      for (int l = a; l <= b; ++l)
        if (m + lags[l] <= n) x += coefs[l] * V(m + lags[l]);
      V(m) = x;
    }
  }
  return 0;
}

}  // namespace zov
