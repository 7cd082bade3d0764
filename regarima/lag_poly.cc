#include "regarima/lag_poly.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "numeric/lanes/lanes.h"
#include "numeric/missing.h"
#include "numeric/one_based.h"
#include "numeric/vector.h"
#include "regarima/arima_model.h"

namespace zov {
namespace {

// The tiny bound of the recursions and its test on the bits (the lane
// layer's, which the lane kernels share).
using lanes::aboveTiny;
using lanes::keptOrNegativeZero;
using lanes::kTiny;

// Runs of at least this many independent values are updated term by term.
constexpr int kShortestRun = 4;

// Calls f(slot) for every slot of the three groups in parameter order.
template <class F>
void eachSlot(const arimaModelTables& state, F f) {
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

// Factors whose lags rise strictly from slot to slot and end at most here
// are filtered with their latest values held in registers.
constexpr int kWindow = 4;

// A factor's terms by lag: c[d] multiplies the value d places away when
// on[d].  Lags rising strictly keep slot order as lag order.
struct windowTerms {
  double c[kWindow + 1] = {};
  bool on[kWindow + 1] = {};
  int longest = 0;
};

// The slots a..b (those `keep` takes) as window terms, when the factor has
// slots and their lags rise strictly from 1 or more up to kWindow at most.
template <class Keep>
bool takeWindow(const double* coefs, const std::int32_t* lags, int a, int b,
                Keep keep, windowTerms& w) {
  if (b < a || lags[a] < 1 || lags[b] > kWindow) return false;
  for (int l = a + 1; l <= b; ++l)
    if (lags[l] <= lags[l - 1]) return false;
  for (int l = a; l <= b; ++l) {
    if (!keep(coefs[l])) continue;
    w.c[lags[l]] = coefs[l];
    w.on[lags[l]] = true;
  }
  w.longest = lags[b];
  return true;
}

// A window factor's coefficients and the last W values of its recursion,
// local to the kernel so that they stay in registers: h[d] is the value d
// places back (0 before the first).
template <int W>
struct windowRegisters {
  double c[W + 1];
  bool on[W + 1];
  double h[W + 1];
  explicit windowRegisters(const windowTerms& w) {
    for (int d = 0; d <= W; ++d) {
      c[d] = w.c[d];
      on[d] = w.on[d];
      h[d] = 0.0;
    }
  }
  // x becomes the latest value.
  void push(double x) {
    for (int d = W; d > 1; --d) h[d] = h[d - 1];
    h[1] = x;
  }
};

// The recursion of polydiv by a window factor and then the factor `next`
// (a callable x = next(j, x) that adds the second factor's terms for
// v(j)), value by value.  The window factor reads its own values, kept in
// h (h[d] = its value d places back, 0 before v(1), which the tiny test
// leaves out as it does a term before v(1)); the second factor reads the
// finished values in v.  Every value adds the same terms in the same order
// as two passes would; the second factor's work fills the latency of the
// first factor's chain.
// Lags: the lags the factor has terms at, a bit each (bit d for lag d), or
// 0 where they are read from the terms: a kernel for the common sets knows
// them, and tests no other lag.
template <unsigned Lags, int W>
inline bool termAt(const windowRegisters<W>& r, int d) {
  if constexpr (Lags == 0)
    return r.on[d];
  else
    return ((Lags >> d) & 1u) != 0;
}

template <int W, unsigned Lags, class Next>
inline void divideChained(const windowTerms& w, int n, double* v, Next next) {
  windowRegisters<W> r(w);
  for (int j = 1; j <= n; ++j) {
    double x = v[j - 1];
    for (int d = 1; d <= W; ++d)
      if (termAt<Lags>(r, d) && std::fabs(r.h[d]) > kTiny) x += r.h[d] * r.c[d];
    r.push(x);
    v[j - 1] = next(j, x);
  }
}

// The same for polymulf, backwards from v(n): h[d] is the window factor's
// value d places ahead; a term reaching past v(n) is left out.
template <int W, unsigned Lags, class Next>
inline void multiplyChained(const windowTerms& w, int n, double* v, Next next) {
  windowRegisters<W> r(w);
  auto step = [&](int m, bool near) {
    double x = v[m - 1];
    for (int d = 1; d <= W; ++d)
      if (termAt<Lags>(r, d) && (!near || m + d <= n)) x += r.c[d] * r.h[d];
    r.push(x);
    v[m - 1] = next(m, x);
  };
  int m = n;
  for (; m >= 1 && m > n - W; --m) step(m, true);
  for (; m >= 1; --m) step(m, false);
}

// Calls f with the window width w.longest as a compile-time constant, so
// that each kernel keeps its values in registers, and with the lags of the
// terms (see termAt) where they are every lag up to the width or lags 2
// and 4 (a factor of lags 1 and 2 on rows of two values, as the AR
// pre-sample's cross-covariances are filtered).
template <class F>
void withWindowWidth(const windowTerms& w, F f) {
  unsigned lags = 0;
  for (int d = 1; d <= w.longest; ++d)
    if (w.on[d]) lags |= 1u << d;
  const bool every = lags == (2u << w.longest) - 2;
  using std::integral_constant;
  switch (w.longest) {
    case 1:
      return every ? f(integral_constant<int, 1>{},
                       integral_constant<unsigned, 0b10>{})
                   : f(integral_constant<int, 1>{},
                       integral_constant<unsigned, 0>{});
    case 2:
      return every ? f(integral_constant<int, 2>{},
                       integral_constant<unsigned, 0b110>{})
                   : f(integral_constant<int, 2>{},
                       integral_constant<unsigned, 0>{});
    case 3:
      return every ? f(integral_constant<int, 3>{},
                       integral_constant<unsigned, 0b1110>{})
                   : f(integral_constant<int, 3>{},
                       integral_constant<unsigned, 0>{});
    default:
      if (every)
        return f(integral_constant<int, kWindow>{},
                 integral_constant<unsigned, 0b11110>{});
      if (lags == 0b10100)
        return f(integral_constant<int, kWindow>{},
                 integral_constant<unsigned, 0b10100>{});
      return f(integral_constant<int, kWindow>{},
               integral_constant<unsigned, 0>{});
  }
}

template <class Next>
void divideByWindow(const windowTerms& w, int n, double* v, Next next) {
  withWindowWidth(w, [&](auto W, auto Lags) {
    divideChained<W(), Lags()>(w, n, v, next);
  });
}

template <class Next>
void multiplyByWindow(const windowTerms& w, int n, double* v, Next next) {
  withWindowWidth(w, [&](auto W, auto Lags) {
    multiplyChained<W(), Lags()>(w, n, v, next);
  });
}

// polydiv by factors first .. last when there are one or two and the first
// is a window factor; false (and v untouched) otherwise.
bool divideChainedFactors(int nStart, const double* coefs,
                          const std::int32_t* lags,
                          const std::int32_t* factorPointers, int first,
                          int last, int n, double* v) {
  if (last < first || last > first + 1) return false;
  windowTerms w;
  if (!takeWindow(
          coefs, lags, factorPointers[first - 1], factorPointers[first] - 1,
          [](double c) { return std::fabs(c) > kTiny; }, w))
    return false;
  for (int j = nStart + 1; j <= n; ++j) v[j - 1] = 0.0;
  auto none = [](int, double x) { return x; };
  if (last == first) {
    divideByWindow(w, n, v, none);
    return true;
  }
  const int a = factorPointers[last - 1], b = factorPointers[last] - 1;
  const int start = b > a ? lags[a] + 1 : 1;
  factorTerms terms;
  terms.take(coefs, lags, a, b, [](double c) { return std::fabs(c) > kTiny; });
  if (terms.count == 0) {
    divideByWindow(w, n, v, none);
  } else if (terms.count == 1) {
    const double c0 = terms.coef[0];
    const int l0 = terms.lag[0];
    divideByWindow(w, n, v, [=](int j, double x) {
      if (j >= start && j > l0) {
        const double vi = v[j - 1 - l0];
        if (std::fabs(vi) > kTiny) x += vi * c0;
      }
      return x;
    });
  } else {
    const double* c = terms.coef;
    const std::int32_t* lag = terms.lag;
    const int count = terms.count;
    divideByWindow(w, n, v, [=](int j, double x) {
      if (j < start) return x;
      for (int t = 0; t < count; ++t) {
        const int i = j - lag[t];
        if (i < 1) continue;
        const double vi = v[i - 1];
        if (std::fabs(vi) > kTiny) x += vi * c[t];
      }
      return x;
    });
  }
  return true;
}

// polymulf by factors first .. last when there are one or two and the
// first is a window factor; false (and v untouched) otherwise.
bool multiplyChainedFactors(int n, const double* coefs,
                            const std::int32_t* lags,
                            const std::int32_t* factorPointers, int first,
                            int last, double* v) {
  if (last < first || last > first + 1) return false;
  windowTerms w;
  if (!takeWindow(
          coefs, lags, factorPointers[first - 1], factorPointers[first] - 1,
          [](double) { return true; }, w))
    return false;
  auto none = [](int, double x) { return x; };
  if (last == first) {
    multiplyByWindow(w, n, v, none);
    return true;
  }
  const int a = factorPointers[last - 1], b = factorPointers[last] - 1;
  // The second factor updates v(1 .. top) (as polymulf's count).
  const int top = n - lags[a];
  factorTerms terms;
  terms.take(coefs, lags, a, b, [](double) { return true; });
  if (terms.count == 0) {
    multiplyByWindow(w, n, v, none);
  } else if (terms.count == 1) {
    const double c0 = terms.coef[0];
    const int l0 = terms.lag[0];
    multiplyByWindow(w, n, v, [=](int m, double x) {
      if (m <= top && m + l0 <= n) x += c0 * v[m - 1 + l0];
      return x;
    });
  } else {
    const double* c = terms.coef;
    const std::int32_t* lag = terms.lag;
    const int count = terms.count;
    multiplyByWindow(w, n, v, [=](int m, double x) {
      if (m > top) return x;
      for (int t = 0; t < count; ++t)
        if (m + lag[t] <= n) x += c[t] * v[m - 1 + lag[t]];
      return x;
    });
  }
  return true;
}

}  // namespace

bool armapolyFits(int p, int P, int q, int Q, int s) {
  return p >= 0 && p <= 5 && P >= 0 && P <= 61 && q >= 0 && q <= 4 &&
         Q >= 0 && Q <= 20 && (Q == 0 || (s >= 0 && Q * s <= 60));
}

int armapoly(const outputLabels& labels, const arimaModelTables& arima,
             const stepControl& control, std::int32_t& p, std::int32_t& P,
             std::int32_t& d, std::int32_t& D, std::int32_t& q, std::int32_t& Q,
             std::int32_t& diffSpan, std::int32_t& arSpan, std::int32_t& maSpan,
             std::int32_t& nAR, std::int32_t& nMA, std::int32_t& nARMA,
             double* ar, double* sar, double* ma, double* sma, double* maPlain,
             double* smaPlain) {
  armaord(labels, arima, p, P, d, D, q, Q, diffSpan, arSpan, maSpan, nAR, nMA,
          nARMA);
  if (control.fatal) return 0;
  const int s = labels.seasonalPeriod;
  // The degree of each factor: its longest lag, in units of its period (the
  // slot count of a factor without gaps).  A seasonal lag is a multiple of
  // the period.
  auto code = [&](int k) {
    return arima.factorCodes[arima.factorCodePointers[k - 1]];
  };
  auto unitLag = [&](int k, int l) {
    const int period = code(k) >= 883 && s > 0 ? s : 1;
    return arima.arimaLags[l] / period;
  };
  armaOrdersOf(
      arima, s,
      [&](int k) {
        const int b = arima.factorPointers[k] - 1;
        return b < arima.factorPointers[k - 1] ? -1 : unitLag(k, b);
      },
      p, P, q, Q, arSpan, maSpan, nAR, nMA, nARMA);
  // Orders beyond the capacities of the arrays leave them as they were:
  // the caller refuses the model on its orders.
  if (!armapolyFits(p, P, q, Q, s)) return 1;
  std::fill(ar, ar + 5, 0.0);
  std::fill(sar, sar + 61, 0.0);
  std::fill(ma, ma + 5, 0.0);
  std::fill(sma, sma + 61, 0.0);
  std::fill(maPlain, maPlain + 10, 0.0);
  std::fill(smaPlain, smaPlain + 20, 0.0);
  ma[0] = 1.0;
  sma[0] = 1.0;
  // Each coefficient at its lag; the lags a factor leaves out stay 0.
  for (int k = arima.factorGroups[1]; k < arima.factorGroups[3]; ++k)
    for (int l = arima.factorPointers[k - 1]; l < arima.factorPointers[k];
         ++l) {
      const double c = arima.arimaCoefficients[l];
      const int j = unitLag(k, l);
      if (j < 1) continue;
      switch (code(k)) {
        case 881:
          ar[j - 1] = c;
          break;
        case 884:
          sar[j - 1] = c;
          break;
        case 882:
          ma[j] = maPlain[j - 1] = c;
          break;
        case 885:
          sma[j * s] = smaPlain[j - 1] = c;
          break;
        default:
          break;
      }
    }
  return 0;
}

int armaput(arimaModelTables& state, const double* params) {
  int next = 0;
  eachSlot(state, [&](int l) {
    if (state.arimaFixed[l] == 0) state.arimaCoefficients[l] = params[next++];
  });
  return 0;
}

int armadef(arimaModelTables& state) {
  // 0.1 for each slot without a value, scaled down in a factor of more than
  // nine such slots so that their sum stays at 0.9: ten or more 0.1s sum to
  // 1 or more, and 1 - 0.1 B - ... - 0.1 B^10 has a unit root, a start that
  // is neither stationary nor invertible.  With the sum of the magnitudes
  // below 1 the factor has no root on or inside the unit circle.
  constexpr double kStart = 0.1;
  constexpr int kMostAtStart = 9;
  const int last = state.factorGroups[3] - 1;
  for (int k = 1; k <= last; ++k) {
    const int a = state.factorPointers[k - 1], b = state.factorPointers[k];
    int open = 0;
    for (int l = a; l < b; ++l)
      open += state.arimaFixed[l] == 0 && notFinite(state.arimaCoefficients[l]);
    const double start =
        open <= kMostAtStart ? kStart : kStart * kMostAtStart / open;
    for (int l = a; l < b; ++l)
      if (state.arimaFixed[l] == 0 && notFinite(state.arimaCoefficients[l]))
        state.arimaCoefficients[l] = start;
  }
  return 0;
}

void polydivReference(int nStart, const double* coefs, const std::int32_t* lags,
                      const std::int32_t* factorPointers, int first, int last,
                      int n, double* v) {
  const oneBased<double> V(v, n);
  int m = nStart;
  for (int k = first; k <= last; ++k) {
    const int a = factorPointers[k - 1], b = factorPointers[k] - 1;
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
}

void polymulfReference(int n, const double* coefs, const std::int32_t* lags,
                       const std::int32_t* factorPointers, int first, int last,
                       double* v) {
  const oneBased<double> V(v, n);
  for (int k = first; k <= last; ++k) {
    const int a = factorPointers[k - 1], b = factorPointers[k] - 1;
    for (int m = n - lags[a]; m >= 1; --m) {
      double x = V(m);
      for (int l = a; l <= b; ++l)
        if (m + lags[l] <= n) x += coefs[l] * V(m + lags[l]);
      V(m) = x;
    }
  }
}

ZOV_WIDE_KERNEL int polydiv(int nStart, const double* coefs,
                            const std::int32_t* lags,
                            const std::int32_t* factorPointers, int first,
                            int last, int n, double* v) {
  if (divideChainedFactors(nStart, coefs, lags, factorPointers, first, last, n,
                           v))
    return 0;
  const oneBased<double> V(v, n);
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
            out[k] += keptOrNegativeZero(vi * ct, keep);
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
  if (multiplyChainedFactors(n, coefs, lags, factorPointers, first, last, v))
    return 0;
  const oneBased<double> V(v, n);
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
