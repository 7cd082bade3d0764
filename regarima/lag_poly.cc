#include "regarima/lag_poly.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "numeric/missing.h"
#include "numeric/vector.h"
#include "regarima/arima_model.h"

namespace zov {
namespace {

// Products whose factors are at most this in magnitude are left out of the
// recursions: their product would underflow.
constexpr double kTiny = 1.491668147e-154;

// |x| > kTiny for a double x (false for NaN), from its bits: with the sign
// cleared, the magnitudes of doubles order as their bits do.
constexpr std::int64_t kTinyBits = std::bit_cast<std::int64_t>(kTiny);
constexpr std::int64_t kInfinityBits = 0x7FF0000000000000;
constexpr std::int64_t kNegativeZero = std::bit_cast<std::int64_t>(-0.0);
inline bool aboveTiny(double x) {
  const std::int64_t a = std::bit_cast<std::int64_t>(x) & 0x7FFFFFFFFFFFFFFF;
  return (a > kTinyBits) & (a <= kInfinityBits);
}

// Runs of at least this many independent values are updated term by term.
constexpr int kShortestRun = 4;

// Calls f(slot) for every slot of the three groups in parameter order.
template <class F>
void eachSlot(const x12MainStructure& state, F f) {
  const int last = state.factorGroups[3] - 1;
  for (int k = 1; k <= last; ++k)
    for (int l = state.factorPointers[k - 1]; l < state.factorPointers[k]; ++l)
      f(l);
}

// The slots a..b of one factor gathered in slot order (those `keep` takes),
// with the longest lag among them.
struct factorTerms {
  std::vector<double> coefHeap;
  std::vector<std::int32_t> lagHeap;
  double coefLocal[64];
  std::int32_t lagLocal[64];
  double* coef = coefLocal;
  std::int32_t* lag = lagLocal;
  int count = 0;
  int longest = 0;
  int shortest = 0;  // 0 without terms

  template <class Keep>
  void take(const double* coefs, const std::int32_t* lags, int a, int b,
            Keep keep) {
    const int slots = std::max(0, b - a + 1);
    coef = coefLocal;
    lag = lagLocal;
    if (slots > 64) {
      coefHeap.resize(static_cast<std::size_t>(slots));
      lagHeap.resize(static_cast<std::size_t>(slots));
      coef = coefHeap.data();
      lag = lagHeap.data();
    }
    count = 0;
    longest = 0;
    shortest = 0;
    for (int l = a; l <= b; ++l) {
      if (!keep(coefs[l])) continue;
      coef[count] = coefs[l];
      lag[count] = lags[l];
      longest = std::max(longest, lags[l]);
      shortest = count == 0 ? lags[l] : std::min(shortest, lags[l]);
      ++count;
    }
  }
};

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

ZOV_WIDE_KERNEL int polydiv(int nStart, const double* coefs,
                            const std::int32_t* lags,
                            const std::int32_t* factorPointers, int first,
                            int last, int n, double* v) {
  auto V = [v](int j) -> double& { return v[j - 1]; };  // v(1..n)
  int m = nStart;
  factorTerms terms;
  for (int k = first; k <= last; ++k) {
    const int a = factorPointers[k - 1];
    const int b = factorPointers[k] - 1;
    const int start = b > a ? lags[a] + 1 : 1;
    // The values past the given ones start from zero.
    for (int j = m + 1; j <= n; ++j) V(j) = 0.0;
    m = n;
    // A term whose coefficient is tiny adds nothing at any j.
    terms.take(coefs, lags, a, b,
               [](double c) { return std::fabs(c) > kTiny; });
    const int count = terms.count;
    const double* c = terms.coef;
    const std::int32_t* lag = terms.lag;
    // Values v(j0 .. j1) with j1 - j0 < the shortest lag read only values
    // before j0: such a run is updated term by term (each value still adds
    // its terms in slot order), which the compiler vectorises.  A term
    // reaches only the values of the run whose lag stays within v(1 ..).
    const int run = terms.shortest;
    int j = start;
    if (run >= kShortestRun)
      for (; j + run - 1 <= n; j += run) {
        for (int t = 0; t < count; ++t) {
          const int from = std::max(0, lag[t] + 1 - j);
          if (from >= run) continue;
          double* __restrict out = v + (j - 1 + from);
          const double* __restrict in = v + (j - 1 + from - lag[t]);
          const double ct = c[t];
          // A left-out term adds -0.0, which leaves every value as it is
          // (also +0.0 and -0.0), and the test is made on the bits, so the
          // loop has no branch and vectorises.
          for (int k = 0; k < run - from; ++k) {
            const double vi = in[k];
            const std::int64_t keep = -std::int64_t{aboveTiny(vi)};
            const std::int64_t term = std::bit_cast<std::int64_t>(vi * ct);
            out[k] +=
                std::bit_cast<double>((term & keep) | (kNegativeZero & ~keep));
          }
        }
      }
    // Up to the longest lag a term may reach before v(1): test each index.
    for (; j <= n && j <= terms.longest; ++j) {
      double x = V(j);
      for (int t = 0; t < count; ++t) {
        const int i = j - lag[t];
        if (i >= 1 && std::fabs(V(i)) > kTiny) x += V(i) * c[t];
      }
      V(j) = x;
    }
    if (count == 1) {
      // One term (the common first-order factors): the same sums without
      // the loop over terms.
      const double c0 = c[0];
      const int l0 = lag[0];
      for (; j <= n; ++j) {
        double x = V(j);
        const double vi = v[j - 1 - l0];
        if (std::fabs(vi) > kTiny) x += vi * c0;
        V(j) = x;
      }
    }
    for (; j <= n; ++j) {
      double x = V(j);
      const double* back = v + (j - 1);
      for (int t = 0; t < count; ++t) {
        const double vi = back[-lag[t]];
        if (std::fabs(vi) > kTiny) x += vi * c[t];
      }
      V(j) = x;
    }
  }
  return 0;
}

ZOV_WIDE_KERNEL int polymulf(int n, const double* coefs,
                             const std::int32_t* lags,
                             const std::int32_t* factorPointers, int first,
                             int last, double* v) {
  auto V = [v](int j) -> double& { return v[j - 1]; };  // v(1..n)
  factorTerms terms;
  for (int k = first; k <= last; ++k) {
    const int a = factorPointers[k - 1];
    const int b = factorPointers[k] - 1;
    const int count = n - lags[a];
    terms.take(coefs, lags, a, b, [](double) { return true; });
    const double* c = terms.coef;
    const std::int32_t* lag = terms.lag;
    // Below n - longest lag every term falls inside v(1..n).
    const int lastFull = std::min(count, n - terms.longest);
    for (int m = count; m >= 1 && m > lastFull; --m) {
      double x = V(m);
      for (int t = 0; t < terms.count; ++t)
        if (m + lag[t] <= n) x += c[t] * V(m + lag[t]);
      V(m) = x;
    }
    // Runs shorter than the shortest lag, from the top down (as above).
    const int run = terms.shortest;
    int top = std::min(count, lastFull);
    if (run >= kShortestRun)
      for (; top - run + 1 >= 1; top -= run) {
        double* __restrict out = v + (top - run);
        for (int t = 0; t < terms.count; ++t) {
          const double* __restrict in = v + (top - run + lag[t]);
          const double ct = c[t];
          for (int k = 0; k < run; ++k) out[k] += ct * in[k];
        }
      }
    if (terms.count == 1) {
      const double c0 = c[0];
      const int l0 = lag[0];
      for (int m = top; m >= 1; --m) v[m - 1] += c0 * v[m - 1 + l0];
      top = 0;
    }
    for (int m = top; m >= 1; --m) {
      double x = V(m);
      const double* ahead = v + (m - 1);
      for (int t = 0; t < terms.count; ++t) x += c[t] * ahead[lag[t]];
      V(m) = x;
    }
  }
  return 0;
}

}  // namespace zov
