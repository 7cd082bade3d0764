#include "regarima/filter_lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "numeric/packed.h"
#include "numeric/power.h"
#include "numeric/vector.h"
#include "regarima/armafilt.h"
#include "regarima/lag_poly.h"
#include "regarima/lagfilter.h"
#include "regarima/ma_presample.h"
#include "regarima/olsreg.h"
#include "zov/bind/session.h"

namespace zov {
namespace {

// Runs plain(l, values, coefficients) for every lane l of the [index][lane]
// values v (count of them), with that lane's values and its coefficients
// of slots 0 .. slots gathered, and puts the values back.
template <class Plain>
void laneByLane(double* v, int count, const double* coefs, int slots,
                Plain plain) {
  constexpr int L = kFilterLanes;
  std::vector<double> values(static_cast<std::size_t>(std::max(count, 0)));
  std::vector<double> c(static_cast<std::size_t>(std::max(slots + 1, 1)));
  for (int l = 0; l < L; ++l) {
    for (int k = 0; k <= slots; ++k) c[k] = coefs[static_cast<long>(k) * L + l];
    for (int i = 0; i < count; ++i) values[i] = v[static_cast<long>(i) * L + l];
    plain(values.data(), c.data());
    for (int i = 0; i < count; ++i) v[static_cast<long>(i) * L + l] = values[i];
  }
}

}  // namespace

void polydivLanesReference(int nStart, const double* coefs,
                           const std::int32_t* lags,
                           const std::int32_t* factorPointers, int first,
                           int last, int n, double* v) {
  laneByLane(
      v, n, coefs, factorPointers[last] - 1, [&](double* x, const double* c) {
        polydivReference(nStart, c, lags, factorPointers, first, last, n, x);
      });
}

void polymulfLanesReference(int n, const double* coefs,
                            const std::int32_t* lags,
                            const std::int32_t* factorPointers, int first,
                            int last, double* v) {
  laneByLane(v, n, coefs, factorPointers[last] - 1,
             [&](double* x, const double* c) {
               polymulfReference(n, c, lags, factorPointers, first, last, x);
             });
}

void polyfiltLanesReference(int lengthIn, const double* coefs,
                            const std::int32_t* lags,
                            const std::int32_t* pointers, int first, int last,
                            double* x, int& lengthOut) {
  laneByLane(x, lengthIn, coefs, pointers[last] - 1,
             [&](double* y, const double* c) {
               polyfiltReference(lengthIn, c, lags, pointers, first, last, y,
                                 lengthOut);
             });
}

void xtxcrossLanesReference(const double* x, int rows, int n, double* packed) {
  constexpr int L = kFilterLanes;
  const int cells = n * (n + 1) / 2;
  std::vector<double> values(static_cast<std::size_t>(rows) * n);
  std::vector<double> cross(static_cast<std::size_t>(std::max(cells, 1)));
  for (int l = 0; l < L; ++l) {
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = x[i * L + l];
    xtxcrossReference(values.data(), rows, n, n, cross.data());
    for (int e = 0; e < cells; ++e)
      packed[static_cast<long>(e) * L + l] = cross[e];
  }
}

}  // namespace zov

#if !ZOV_LANES_BUILT

namespace zov {

bool fdjacLanes(regarimaWork&, const seriesContext&, groupPools&, stepControl&,
                int, int, double*, const double*, double*, int, int&, double,
                double*, int, laneRiders*) {
  return false;
}

bool residualsLanes(regarimaWork&, const seriesContext&, groupPools&,
                    stepControl&, int, const double* const*, double* const*,
                    int&, double*) {
  return false;
}

}  // namespace zov

#else

namespace zov {
namespace {

constexpr int L = kFilterLanes;

using lanes::aboveTiny;
using lanes::allOf;
using lanes::anyOf;
using lanes::bitsOf;
using lanes::keptOrNegativeZero;
using lanes::kMagnitude;
using lanes::laneD;
using lanes::laneI;
using lanes::load;
using lanes::splat;
using lanes::store;
using lanes::valueOf;

// The largest number of slots of the model tables.
constexpr int kSlots = 134;

// Where a division's recursion takes the value v(j) it adds its terms to.
// The values after the first ones given are zero: each is read once, where
// it is made, so none is stored beforehand (a zero read from memory and
// this one are the same bits).  A loop over values all given reads them
// (given), one over values all after them takes zero (zero), and one that
// may cross from the first to the others tests each (givenUpTo).
struct given {
  laneD operator()(const double* v, int j) const {
    return load(v + static_cast<long>(j - 1) * L);
  }
};
struct zero {
  laneD operator()(const double*, int) const { return laneD{}; }
};
struct givenUpTo {
  int last;
  laneD operator()(const double* v, int j) const {
    return j > last ? laneD{} : load(v + static_cast<long>(j - 1) * L);
  }
};

// The values v(j ..) of a factor whose terms (lags 1 .. K at most, one per
// lag, every lane keeping every coefficient) are the K values before each:
// those stay in registers, and the plain sums are taken while every term's
// value is above the tiny bound in every lane.  Returns the first j not
// done (where some value is not).
// Lags: the lags of the terms present, a bit each (bit k for lag k), or 0
// where they are read from present: a kernel for the common sets knows
// them, and tests no other lag.
template <unsigned Lags>
[[gnu::always_inline]] inline bool lagPresent(const bool* present, int k) {
  if constexpr (Lags == 0)
    return present[k];
  else
    return ((Lags >> k) & 1u) != 0;
}

// Calls f with the lags present up to K (see lagPresent) as a constant
// where they are every lag or lags 2 and 4 (a factor of lags 1 and 2 on
// rows of two values, as the AR pre-sample's cross-covariances are
// filtered), else with 0.
template <int K, class F>
[[gnu::always_inline]] inline void withLags(const bool* present, F f) {
  unsigned lags = 0;
  for (int k = 1; k <= K; ++k)
    if (present[k]) lags |= 1u << k;
  constexpr unsigned kEvery = (2u << K) - 2;
  if (lags == kEvery) return f(std::integral_constant<unsigned, kEvery>{});
  if (K == 4 && lags == 0b10100)
    return f(std::integral_constant<unsigned, 0b10100>{});
  f(std::integral_constant<unsigned, 0>{});
}

template <int K, unsigned Lags, class Value>
[[gnu::always_inline]] inline int windowRecursion(double* v, int j, int n,
                                                  const laneD* cAt,
                                                  const bool* present,
                                                  Value value) {
  auto at = [v](int i) { return v + static_cast<long>(i - 1) * L; };
  laneD win[K];  // win[k - 1] = v(j - k)
  for (int k = 1; k <= K; ++k) win[k - 1] = load(at(j - k));
  for (; j <= n; ++j) {
    laneI all = splat(-1);
    for (int k = 1; k <= K; ++k)
      if (lagPresent<Lags>(present, k)) all &= aboveTiny(win[k - 1]);
    if (!allOf(all)) break;
    laneD x = value(v, j);
    for (int k = 1; k <= K; ++k)
      if (lagPresent<Lags>(present, k)) x += win[k - 1] * cAt[k];
    store(at(j), x);
    for (int k = K - 1; k >= 1; --k) win[k] = win[k - 1];
    win[0] = x;
  }
  return j;
}

// The p sums of crossSumsLanes held in registers.
template <int P>
[[gnu::always_inline]] inline void crossSumsFixed(const double* cross,
                                                  const double* block, int rows,
                                                  double* sums) {
  laneD sum[P] = {};
  for (int t = 0; t < rows; ++t) {
    const laneD y = load(block + static_cast<long>(t) * L);
    for (int i = 0; i < P; ++i)
      sum[i] += load(cross + (static_cast<long>(t) * P + i) * L) * y;
  }
  for (int i = 0; i < P; ++i) store(sums + static_cast<long>(i) * L, sum[i]);
}

// xtxcrossLanes of n = N values a row, the cells in registers.
template <int N>
[[gnu::always_inline]] inline void xtxcrossFixed(const double* x, int rows,
                                                 double* packed) {
  constexpr int kCells = N * (N + 1) / 2;
  laneD cell[kCells] = {};
  for (int t = 0; t < rows; ++t) {
    const double* row = x + static_cast<long>(t) * N * L;
    for (int j = 1; j <= N; ++j)
      for (int i = 1; i <= j; ++i)
        cell[packedIndex(i, j)] += load(row + static_cast<long>(i - 1) * L) *
                                   load(row + static_cast<long>(j - 1) * L);
  }
  for (int k = 0; k < kCells; ++k)
    store(packed + static_cast<long>(k) * L, cell[k]);
}

// polymulfLanes from v(m) down to v(1) for a factor whose terms (lags 1 ..
// K at most, one per lag, in slot order) are the K values after each: those
// stay in registers.  Returns 0 (every value done).
template <int K, unsigned Lags>
[[gnu::always_inline]] inline int windowBackward(double* v, int m,
                                                 const laneD* cAt,
                                                 const bool* present) {
  auto at = [v](int i) { return v + static_cast<long>(i - 1) * L; };
  laneD win[K];  // win[k - 1] = v(m + k)
  for (int k = 1; k <= K; ++k) win[k - 1] = load(at(m + k));
  for (; m >= 1; --m) {
    laneD x = load(at(m));
    for (int k = 1; k <= K; ++k)
      if (lagPresent<Lags>(present, k)) x += cAt[k] * win[k - 1];
    store(at(m), x);
    for (int k = K - 1; k >= 1; --k) win[k] = win[k - 1];
    win[0] = x;
  }
  return m;
}

// windowRecursion on v(j ..) with the lags present known where withLags
// knows them: the given values up to v(cut), then those past them (zero)
// when it came so far.  Returns the first j not done.
template <int K>
[[gnu::always_inline]] inline int windowDivide(double* v, int j, int cut,
                                               int n, const laneD* cAt,
                                               const bool* present) {
  withLags<K>(present, [&](auto lagsOn) {
    constexpr unsigned kLags = decltype(lagsOn)::value;
    j = windowRecursion<K, kLags>(v, j, cut, cAt, present, given{});
    if (j > cut)
      j = windowRecursion<K, kLags>(v, j, n, cAt, present, zero{});
  });
  return j;
}

// Factor 1 - c B (one term of lag 1) on v(j ..), j >= 2: the value just
// computed is the next one's term and stays in a register.  While every
// lane keeps the term (allKept: every lane's coefficient above the tiny
// bound) the sum is the plain one, the test running beside the recursion,
// not in its chain; from the first value where some lane leaves the term
// out, the masked sum.
[[gnu::always_inline]] inline void lagOneFrom(double* v, int j, int n, laneD c0,
                                              laneI k0, bool allKept,
                                              int zeroAfter) {
  auto at = [v](int i) { return v + static_cast<long>(i - 1) * L; };
  if (j > n) return;
  laneD prev = load(at(j - 1));
  const int cut = std::min(n, zeroAfter);
  // Up to v(last), the value from `value`; false where a lane's term
  // is below the tiny bound.
  auto plain = [&](int last, auto value) {
    for (; j <= last; ++j) {
      const laneI keep = aboveTiny(prev);
      if (!allOf(keep)) return false;
      const laneD x = value(v, j) + prev * c0;
      store(at(j), x);
      prev = x;
    }
    return true;
  };
  auto masked = [&](int last, auto value) {
    for (; j <= last; ++j) {
      laneD x = value(v, j);
      const laneI keep = aboveTiny(prev) & k0;
      x += keptOrNegativeZero(prev * c0, keep);
      store(at(j), x);
      prev = x;
    }
  };
  if (allKept && plain(cut, given{})) plain(n, zero{});
  masked(cut, given{});
  masked(n, zero{});
}

}  // namespace

ZOV_WIDE_KERNEL void polydivLanes(int nStart, const double* coefs,
                                  const std::int32_t* lags,
                                  const std::int32_t* factorPointers, int first,
                                  int last, int n, double* v) {
  int m = nStart;
  laneD c[kSlots];
  laneI keepC[kSlots];
  int lag[kSlots];
  for (int k = first; k <= last; ++k) {
    const int a = factorPointers[k - 1];
    const int b = factorPointers[k] - 1;
    const int start = b > a ? lags[a] + 1 : 1;
    // The values after v(m) are zero: those before the first one the
    // factor makes are stored, the others made from zero.
    const int zeroAfter = m;
    auto zeroUpTo = [&](int j) {
      for (int i = zeroAfter + 1; i <= std::min(j, n); ++i)
        store(v + static_cast<long>(i - 1) * L, laneD{});
    };
    m = n;
    // The terms some lane keeps (|c| > kTiny), in slot order, each with the
    // lanes that keep it.
    int count = 0;
    for (int l = a; l <= b; ++l) {
      const laneD cl = load(coefs + static_cast<long>(l) * L);
      const laneI keep = aboveTiny(cl);
      if (!anyOf(keep)) continue;
      c[count] = cl;
      keepC[count] = keep;
      lag[count] = lags[l];
      ++count;
    }
    // Each value adds its terms in slot order; a term reaching before v(1)
    // adds nothing.
    auto at = [v](int j) { return v + static_cast<long>(j - 1) * L; };
    if (count == 1) {
      // One term (the common first-order factors).
      const laneD c0 = c[0];
      const laneI k0 = keepC[0];
      const int l0 = lag[0];
      const int j0 = std::max(start, l0 + 1);
      const int cut = std::min(n, zeroAfter);
      const bool allKept = allOf(k0);
      int j = j0;
      zeroUpTo(j0 - 1);
      if (l0 == 1 && j0 <= n) {
        lagOneFrom(v, j0, n, c0, k0, allKept, zeroAfter);
      } else {
        // Runs of up to l0 values read only values before the run: the
        // run's terms are tested once, before any of its values is written.
        const int run = std::min(l0, 16);
        auto runs = [&](int last, auto value) {
          for (; j + run - 1 <= last; j += run) {
            laneI all = splat(-1);
            for (int r = 0; r < run; ++r)
              all &= aboveTiny(load(at(j + r - l0)));
            if (!allOf(all)) return false;
            for (int r = 0; r < run; ++r)
              store(at(j + r), value(v, j + r) + load(at(j + r - l0)) * c0);
          }
          return true;
        };
        auto each = [&](int last, auto value) {
          for (; j <= last; ++j) {
            laneD x = value(v, j);
            const laneD vi = load(at(j - l0));
            const laneI keep = aboveTiny(vi) & k0;
            x += keptOrNegativeZero(vi * c0, keep);
            store(at(j), x);
          }
        };
        if (allKept && runs(cut, given{}) && cut < n)
          runs(n, givenUpTo{zeroAfter});
        each(cut, given{});
        each(n, zero{});
      }
      continue;
    }
    int longest = 0;
    for (int t = 0; t < count; ++t) longest = std::max(longest, lag[t]);
    int j = start;
    zeroUpTo(start - 1);
    const int cut = std::min(n, zeroAfter);
    for (; j <= n && j <= longest; ++j) {
      laneD x = givenUpTo{zeroAfter}(v, j);
      for (int t = 0; t < count; ++t) {
        const int i = j - lag[t];
        if (i < 1) continue;
        const laneD vi = load(at(i));
        const laneI keep = aboveTiny(vi) & keepC[t];
        x += keptOrNegativeZero(vi * c[t], keep);
      }
      store(at(j), x);
    }
    // Every lane keeping every term, lags 1 .. 4 in slot order, one per lag
    // (the short nonseasonal factors): the window in registers.
    bool allKept = true, ascending = true;
    for (int t = 0; t < count; ++t) {
      const laneI k = keepC[t];
      allKept = allKept && allOf(k);
      ascending = ascending && (t == 0 || lag[t] > lag[t - 1]);
    }
    if (allKept && ascending && longest <= 4 && j <= n) {
      laneD cAt[5];
      bool present[5] = {};
      for (int t = 0; t < count; ++t) {
        cAt[lag[t]] = c[t];
        present[lag[t]] = true;
      }
      switch (longest) {
        case 2:
          j = windowDivide<2>(v, j, cut, n, cAt, present);
          break;
        case 3:
          j = windowDivide<3>(v, j, cut, n, cAt, present);
          break;
        case 4:
          j = windowDivide<4>(v, j, cut, n, cAt, present);
          break;
        default:
          break;
      }
    }
    auto each = [&](int last, auto value) {
      for (; j <= last; ++j) {
        laneD x = value(v, j);
        for (int t = 0; t < count; ++t) {
          const laneD vi = load(at(j - lag[t]));
          const laneI keep = aboveTiny(vi) & keepC[t];
          x += keptOrNegativeZero(vi * c[t], keep);
        }
        store(at(j), x);
      }
    };
    each(cut, given{});
    each(n, zero{});
  }
}

ZOV_WIDE_KERNEL void polymulfLanes(int n, const double* coefs,
                                   const std::int32_t* lags,
                                   const std::int32_t* factorPointers,
                                   int first, int last, double* v) {
  auto at = [v](int j) { return v + static_cast<long>(j - 1) * L; };  // v(j)
  laneD c[kSlots];
  int lag[kSlots];
  for (int k = first; k <= last; ++k) {
    const int a = factorPointers[k - 1];
    const int b = factorPointers[k] - 1;
    const int count = n - lags[a];
    int terms = 0, longest = 0;
    for (int l = a; l <= b; ++l) {
      c[terms] = load(coefs + static_cast<long>(l) * L);
      lag[terms] = lags[l];
      longest = std::max(longest, lags[l]);
      ++terms;
    }
    int m = count;
    if (terms == 1 && lag[0] == 1 && m >= 1 && m + 1 <= n) {
      // One term of lag 1: the value just computed is the next one's term.
      const laneD c0 = c[0];
      laneD next = load(at(m + 1));
      for (; m >= 1; --m) {
        laneD x = load(at(m));
        x += c0 * next;
        store(at(m), x);
        next = x;
      }
      continue;
    }
    for (; m >= 1 && m > n - longest; --m) {
      laneD x = load(at(m));
      for (int t = 0; t < terms; ++t)
        if (m + lag[t] <= n) x += c[t] * load(at(m + lag[t]));
      store(at(m), x);
    }
    bool ascending = true;
    for (int t = 1; t < terms; ++t)
      ascending = ascending && lag[t] > lag[t - 1];
    if (ascending && terms >= 2 && longest <= 4 && m >= 1) {
      laneD cAt[5];
      bool present[5] = {};
      for (int t = 0; t < terms; ++t) {
        cAt[lag[t]] = c[t];
        present[lag[t]] = true;
      }
      switch (longest) {
        case 2:
          withLags<2>(present, [&](auto lagsOn) {
            m = windowBackward<2, decltype(lagsOn)::value>(v, m, cAt, present);
          });
          break;
        case 3:
          withLags<3>(present, [&](auto lagsOn) {
            m = windowBackward<3, decltype(lagsOn)::value>(v, m, cAt, present);
          });
          break;
        case 4:
          withLags<4>(present, [&](auto lagsOn) {
            m = windowBackward<4, decltype(lagsOn)::value>(v, m, cAt, present);
          });
          break;
        default:
          break;
      }
    }
    for (; m >= 1; --m) {
      laneD x = load(at(m));
      for (int t = 0; t < terms; ++t) x += c[t] * load(at(m + lag[t]));
      store(at(m), x);
    }
  }
}

ZOV_WIDE_KERNEL void polyfiltLanes(int lengthIn, const double* coefs,
                                   const std::int32_t* lags,
                                   const std::int32_t* pointers, int first,
                                   int last, double* x, int& lengthOut) {
  auto at = [x](int k) { return x + static_cast<long>(k - 1) * L; };  // x(k)
  int len = lengthIn;
  for (int f = first; f <= last; ++f) {
    const int a = pointers[f - 1], b = pointers[f] - 1;
    const int lagMax = b >= a ? lags[b] : 0;
    len -= lagMax;
    if (len > 0 && b >= a) {
      for (int k = 1; k <= len; ++k) {
        laneD v = load(at(k + lagMax));
        for (int j = a; j <= b; ++j)
          v -= load(coefs + static_cast<long>(j) * L) *
               load(at(k + lagMax - lags[j]));
        store(at(k), v);
      }
    }
    lengthOut = len;
  }
}

ZOV_WIDE_KERNEL bool chlfacLanes(double* ap, int n) {
  auto at = [ap](long i) { return ap + i * L; };  // element i of the packing
  for (int j = 1; j <= n; ++j) {
    laneD s{};
    const long jc = packedIndex(1, j);
    for (int k = 1; k <= j - 1; ++k) {
      const long kc = packedIndex(1, k);
      laneD dot{};
      for (int i = 0; i < k - 1; ++i)
        dot += load(at(kc + i)) * load(at(jc + i));
      laneD t = load(at(jc + k - 1)) - dot;
      t /= load(at(kc + k - 1));
      store(at(jc + k - 1), t);
      s += t * t;
    }
    const laneD d = load(at(jc + j - 1)) - s;
    const laneI positive = d > laneD{};
    if (!allOf(positive)) return false;
    laneD r;
    for (int l = 0; l < L; ++l) r[l] = std::sqrt(d[l]);
    store(at(jc + j - 1), r);
  }
  return true;
}

ZOV_WIDE_KERNEL void chlsolmLanes(const double* ap, int n, int m, double* b) {
  auto A = [ap](long i) { return ap + i * L; };
  auto B = [b](long i) { return b + i * L; };
  // R'Y = B: every value less its sum of products in row order, divided.
  for (int j = 1; j <= n; ++j) {
    const long jc = packedIndex(1, j);
    const laneD pivot = load(A(jc + j - 1));
    for (int c = 0; c < m; ++c) {
      laneD sum{};
      for (int k = 0; k < j - 1; ++k)
        sum += load(A(jc + k)) * load(B(static_cast<long>(k) * m + c));
      double* out = B(static_cast<long>(j - 1) * m + c);
      store(out, (load(out) - sum) / pivot);
    }
  }
  // R X = Y, from the last row up, column by column (the columns do not
  // meet); a multiplier within its column's tolerance (chlsolm's,
  // multiplierTolerance) adds nothing (adds -0.0 here).
  double largestPivot[L] = {};
  for (int j = 1; j <= n; ++j)
    for (int l = 0; l < L; ++l)
      largestPivot[l] =
          std::max(largestPivot[l], std::fabs(A(packedIndex(j, j))[l]));
  for (int c = 0; c < m; ++c) {
    laneD tolerance;
    for (int l = 0; l < L; ++l)
      tolerance[l] = multiplierTolerance(
          largestFinite(n, B(c) + l, static_cast<long>(m) * L),
          largestPivot[l]);
    for (int j = n; j >= 1; --j) {
      const long jc = packedIndex(1, j);
      double* row = B(static_cast<long>(j - 1) * m + c);
      const laneD v = load(row) / load(A(jc + j - 1));
      store(row, v);
      const laneD magnitude = valueOf(bitsOf(v) & splat(kMagnitude));
      const laneI keep = ~(magnitude <= tolerance);
      const laneD a = -v;
      for (int k = 0; k < j - 1; ++k) {
        double* to = B(static_cast<long>(k) * m + c);
        store(to, load(to) + keptOrNegativeZero(a * load(A(jc + k)), keep));
      }
    }
  }
}

ZOV_WIDE_KERNEL void crossSumsLanes(const double* cross, const double* block,
                                    int rows, int p, double* sums) {
  switch (p) {
    case 1:
      crossSumsFixed<1>(cross, block, rows, sums);
      return;
    case 2:
      crossSumsFixed<2>(cross, block, rows, sums);
      return;
    case 3:
      crossSumsFixed<3>(cross, block, rows, sums);
      return;
    case 4:
      crossSumsFixed<4>(cross, block, rows, sums);
      return;
    default:
      break;
  }
  std::fill(sums, sums + static_cast<long>(p) * L, 0.0);
  for (int t = 0; t < rows; ++t) {
    const laneD y = load(block + static_cast<long>(t) * L);
    for (int i = 0; i < p; ++i) {
      double* to = sums + static_cast<long>(i) * L;
      store(to,
            load(to) + load(cross + (static_cast<long>(t) * p + i) * L) * y);
    }
  }
}

ZOV_WIDE_KERNEL void xtxcrossLanes(const double* x, int rows, int n,
                                   double* packed) {
  switch (n) {
    case 1:
      xtxcrossFixed<1>(x, rows, packed);
      return;
    case 2:
      xtxcrossFixed<2>(x, rows, packed);
      return;
    case 3:
      xtxcrossFixed<3>(x, rows, packed);
      return;
    case 4:
      xtxcrossFixed<4>(x, rows, packed);
      return;
    default:
      break;
  }
  // Four cells of a column at a time in registers, each adding its
  // products in row order.
  const long stride = static_cast<long>(n) * L;
  for (int j = 1; j <= n; ++j) {
    const double* xj = x + static_cast<long>(j - 1) * L;
    double* col = packed + packedIndex(1, j) * L;
    int i = 0;
    for (; i + 4 <= j; i += 4) {
      const double* xi = x + static_cast<long>(i) * L;
      laneD c0{}, c1{}, c2{}, c3{};
      for (int t = 0; t < rows; ++t) {
        const long o = t * stride;
        const laneD y = load(xj + o);
        c0 += load(xi + o) * y;
        c1 += load(xi + o + L) * y;
        c2 += load(xi + o + 2 * L) * y;
        c3 += load(xi + o + 3 * L) * y;
      }
      store(col + static_cast<long>(i) * L, c0);
      store(col + static_cast<long>(i + 1) * L, c1);
      store(col + static_cast<long>(i + 2) * L, c2);
      store(col + static_cast<long>(i + 3) * L, c3);
    }
    for (; i < j; ++i) {
      const double* xi = x + static_cast<long>(i) * L;
      laneD c{};
      for (int t = 0; t < rows; ++t) {
        const long o = t * stride;
        c += load(xi + o) * load(xj + o);
      }
      store(col + static_cast<long>(i) * L, c);
    }
  }
}

ZOV_WIDE_KERNEL void polydivLanesPair(const double* coefs,
                                      const std::int32_t* lags,
                                      const std::int32_t* factorPointers,
                                      int first, int last, int nStartA, int nA,
                                      double* vA, int nStartB, int nB,
                                      double* vB) {
  int mA = nStartA, mB = nStartB;
  for (int k = first; k <= last; ++k) {
    const int a = factorPointers[k - 1];
    const int b = factorPointers[k] - 1;
    const laneD c0 = load(coefs + static_cast<long>(a) * L);
    const laneI k0 = aboveTiny(c0);
    if (b != a || lags[a] != 1 || (k0[0] & k0[1] & k0[2] & k0[3]) == 0) {
      polydivLanes(mA, coefs, lags, factorPointers, k, k, nA, vA);
      polydivLanes(mB, coefs, lags, factorPointers, k, k, nB, vB);
      mA = nA;
      mB = nB;
      continue;
    }
    // One term of lag 1 kept by every lane: the two recursions side by side
    // while every term value is above the tiny bound, each then finished
    // alone.  The values after v(mA) and v(mB) are zero (see given).
    const int zeroA = mA, zeroB = mB;
    if (zeroA < 1 && nA >= 1) store(vA, laneD{});
    if (zeroB < 1 && nB >= 1) store(vB, laneD{});
    mA = nA;
    mB = nB;
    int j = 2;
    if (nA >= 2 && nB >= 2) {
      laneD prevA = load(vA), prevB = load(vB);
      // Up to v(last) of both, their values from valueA and valueB; false
      // where a term is below the tiny bound.
      auto paired = [&](int last, auto valueA, auto valueB) {
        for (; j <= last; ++j) {
          const laneI keep = aboveTiny(prevA) & aboveTiny(prevB);
          if (!allOf(keep)) return false;
          double* xa = vA + static_cast<long>(j - 1) * L;
          double* xb = vB + static_cast<long>(j - 1) * L;
          const laneD x = valueA(vA, j) + prevA * c0;
          const laneD y = valueB(vB, j) + prevB * c0;
          store(xa, x);
          store(xb, y);
          prevA = x;
          prevB = y;
        }
        return true;
      };
      const int both = std::min(nA, nB);
      const int cutA = std::min(both, zeroA), cutB = std::min(both, zeroB);
      if (paired(std::min(cutA, cutB), given{}, given{})) {
        const bool more = cutA <= cutB ? paired(cutB, zero{}, given{})
                                       : paired(cutA, given{}, zero{});
        if (more) paired(both, zero{}, zero{});
      }
    }
    lagOneFrom(vA, j, nA, c0, k0, true, zeroA);
    lagOneFrom(vB, j, nB, c0, k0, true, zeroB);
  }
}

ZOV_WIDE_KERNEL void polymulfLanesPair(const double* coefs,
                                       const std::int32_t* lags,
                                       const std::int32_t* factorPointers,
                                       int first, int last, int nA, double* vA,
                                       int nB, double* vB) {
  for (int k = first; k <= last; ++k) {
    const int a = factorPointers[k - 1];
    const int b = factorPointers[k] - 1;
    if (b != a || lags[a] != 1 || nA < 2 || nB < 2) {
      polymulfLanes(nA, coefs, lags, factorPointers, k, k, vA);
      polymulfLanes(nB, coefs, lags, factorPointers, k, k, vB);
      continue;
    }
    // One term of lag 1: both recursions side by side, from v(n - 1) down.
    const laneD c0 = load(coefs + static_cast<long>(a) * L);
    auto A = [vA](int i) { return vA + static_cast<long>(i - 1) * L; };
    auto B = [vB](int i) { return vB + static_cast<long>(i - 1) * L; };
    int ma = nA - 1, mb = nB - 1;
    laneD nextA = load(A(nA)), nextB = load(B(nB));
    for (; ma >= 1 && mb >= 1; --ma, --mb) {
      const laneD x = load(A(ma)) + c0 * nextA;
      const laneD y = load(B(mb)) + c0 * nextB;
      store(A(ma), x);
      store(B(mb), y);
      nextA = x;
      nextB = y;
    }
    for (; ma >= 1; --ma) {
      const laneD x = load(A(ma)) + c0 * nextA;
      store(A(ma), x);
      nextA = x;
    }
    for (; mb >= 1; --mb) {
      const laneD y = load(B(mb)) + c0 * nextB;
      store(B(mb), y);
      nextB = y;
    }
  }
}

ZOV_WIDE_KERNEL void maPresampleMatrixLanes(const double* w, const double* d,
                                            int N, int q, double* M) {
  auto cell = [M](int r, int j) { return M + packedIndex(r, j) * L; };
  auto S = [w](int t) { return w + static_cast<long>(t - 1) * L; };
  auto D = [d](int t) { return d + static_cast<long>(t - 1) * L; };
  store(cell(1, 1), load(D(1)));
  for (int j = 2; j <= q; ++j) {
    store(cell(1, j), j <= N ? load(D(j)) : laneD{});
    for (int r = 2; r <= j; ++r) {
      const int a = N - r + 2, b = N - j + 2;
      const laneD prod = a >= 1 && a <= N && b >= 1 && b <= N
                             ? load(S(a)) * load(S(b))
                             : laneD{};
      store(cell(r, j), load(cell(r - 1, j - 1)) - prod);
    }
  }
}

ZOV_WIDE_KERNEL void differenceQuotients(int m, const double* wa,
                                         const double* fvec, double h,
                                         double* col) {
  for (int i = 0; i < m; ++i) col[i] = (wa[i] - fvec[i]) / h;
}

namespace {

// The vectors of the lanes, kept from one Jacobian to the next.  Ordinary
// module data, like every static of the module: the module runs a step on
// one thread, and thread-local data of a module loaded at run time would be
// allocated on its first use, where a failure aborts the process.
struct laneBuffers {
  std::vector<double> coefs, work1, crossLanes;
  std::vector<double> preW, preD, mainW, series, data;
  std::vector<double> points, steps, results;
};
laneBuffers laneVectors;

// One batch of up to L evaluations of lmresid with check = 0, each lane's
// steps those of X12armaf(setup 1, m 1) and lmresid's scaling.
class residualLanes {
 public:
  residualLanes(regarimaWork& model, const seriesContext& series,
                groupPools& pools, stepControl& control)
      : s_(model), series_(series), pools_(pools), control_(control) {
    const regarimaWork& s = model;
    const int* G = s.factorGroups;
    for (int k = 0; k < 4; ++k) G_[k] = G[k];
    p_ = s.arDegree;
    q_ = s.maDegree;
    d_ = s.diffDegree;
    N_ = series.modelSpanLength;
    slots_ = s.factorPointers[G[3] - 1] - 1;
  }

  // The cases the lanes treat; everything else is left to the scalar code.
  bool applies() const {
    const regarimaWork& s = s_;
    return !control_.fatal && s.exactMa && series_.exactMaOption &&
           s.factorCount != 0 && q_ >= 1 && q_ <= 36 && p_ >= 0 && p_ <= 36 &&
           (s.exactAr || p_ == 0) && slots_ >= 1 && slots_ < kSlots &&
           N_ - d_ - p_ >= 1 && s.effectiveObs != 0 &&
           static_cast<long>(s.adjustedSeries.size()) >= N_;
  }

  // Evaluates the residuals of the count parameter vectors params[l] into
  // out[l] (rows each).  false when some lane would fail, or when the fatal
  // flag was set (a failed work allocation).
  bool run(int count, const double* const* params, double* const* out,
           int& rows) {
    count_ = count;
    for (int l = 0; l < count; ++l) {
      // armaput into the state, then the slots as this lane's copy.
      armaput(s_, params[l]);
      std::copy(s_.arimaCoefficients, s_.arimaCoefficients + slots_ + 1,
                scalar_[l]);
    }
    // The slots of every lane, the lanes past count repeating the last.
    coefs_.resize(static_cast<std::size_t>(slots_ + 1) * L);
    for (int l = 0; l < L; ++l) coefs_[l] = 0;
    for (int k = 1; k <= slots_; ++k)
      for (int l = 0; l < L; ++l)
        coefs_[static_cast<std::size_t>(k) * L + l] =
            scalar_[std::min(l, count - 1)][k];
    // The differencing factors are the same in every lane.
    for (int k = s_.factorPointers[G_[0] - 1]; k < s_.factorPointers[G_[1] - 1];
         ++k)
      for (int l = 1; l < count; ++l)
        if (std::bit_cast<std::int64_t>(scalar_[l][k]) !=
            std::bit_cast<std::int64_t>(scalar_[0][k]))
          return false;
    maSeries_ = N_ - d_ - p_ + q_;
    int len = 0;
    if (!seriesStart(len)) return false;
    // The MA recursions of the pre-sample weights (maicov) and of the
    // series (mafilt) are independent: they run side by side.
    const int N = std::max(maSeries_, 1), q = q_;
    std::vector<double>& w = buffers_.preW;
    std::vector<double>& d = buffers_.preD;
    double* v = buffers_.mainW.data();
    // polydivLanesPair sets the values past the first to zero.
    w.resize(static_cast<std::size_t>(N) * L);
    for (int l = 0; l < L; ++l) w[l] = 1;
    const std::int32_t* lags = s_.arimaLags;
    const std::int32_t* P = s_.factorPointers;
    polydivLanesPair(coefs_.data(), lags, P, G_[2], G_[3] - 1, 1, N, w.data(),
                     len, len, v + static_cast<long>(q) * L);
    d = w;
    polymulfLanesPair(coefs_.data(), lags, P, G_[2], G_[3] - 1, N, d.data(),
                      len + q, v);
    if (!maPresample(N)) return false;
    if (s_.exactAr && !arPresample()) return false;
    return seriesFinish(len, out, rows);
  }

  // Without lmresid's scaling: the residuals as the filter leaves them.
  void unscaled() { scaled_ = false; }
  // lmresid's scaling only in the lanes below `lanes`, the others' residuals
  // as the filter leaves them.
  void scaledBelow(int lanes) { scaledBelow_ = lanes; }

  // The log-determinant of lane l's pre-sample factors after a run.
  double logDet(int l) const { return logDet_[l]; }

  // Leaves in the state what the scalar evaluation of the last lane leaves:
  // its coefficients, the exact-likelihood terms (maLogDet, maSeriesLength,
  // the two pre-sample factors and the AR cross covariances), factorCount.
  // The caches of maicov and the differencing, and the filter work arrays,
  // are not touched: a cache holds a key with the result computed from it,
  // and every work array value is written before it is read.  Called after
  // the run of the parameters, whose cross covariances are still in the
  // lane buffers.
  void commit(const double* params, int l) {
    armaput(s_, params);
    s_.maSeriesLength = maSeries_;
    s_.maLogDet = logDet_[l];
    const int maCells = q_ * (q_ + 1) / 2;
    std::copy(maChol_[l], maChol_[l] + maCells, s_.maPresampleCholesky);
    if (s_.exactAr) {
      const int arCells = p_ * (p_ + 1) / 2;
      std::copy(arChol_[l], arChol_[l] + arCells, s_.arPresampleCholesky);
      const std::size_t len = static_cast<std::size_t>(crossLength_);
      if (s_.arCrossCovariance.size() < len) s_.arCrossCovariance.resize(len);
      const double* cross = buffers_.crossLanes.data();
      for (std::size_t i = 0; i < len; ++i)
        s_.arCrossCovariance[i] = cross[i * L + l];
      s_.arPresampleOrder = p_;
      s_.arPresampleRows = s_.exactMa ? maSeries_ : 0;
    }
    s_.factorCount = G_[3] - 1;
  }

 private:
  // maicov for every lane: the MA pre-sample factor and its log-determinant.
  bool maPresample(int N) {
    const int q = q_;
    const std::vector<double>& w = buffers_.preW;
    const std::vector<double>& d = buffers_.preD;
    // The pre-sample matrix of every lane, [cell][lane], and its factor.
    double* M = maCholLanes_;
    maPresampleMatrixLanes(w.data(), d.data(), N, q, M);
    if (!chlfacLanes(M, q)) return false;
    const int cells = q * (q + 1) / 2;
    for (int l = 0; l < count_; ++l) {
      for (int i = 0; i < cells; ++i) maChol_[l][i] = M[i * L + l];
      logdetc(maChol_[l], q, logDet_[l]);
    }
    return true;
  }

  // The MA factors with the exact MA pre-sample (mafilt) in every lane, over
  // len values (rows of m) with the lags multiplied by m: the values at
  // data + f rows (f = q m), of which only the first nonzero are written
  // (the rest are zero), the f pre-sample values and the filtered values
  // (len + f) then from data on.
  bool maFilter(int m, double* data, int nonzero, int& len) {
    const int q = q_, f = q * m;
    if (len <= 0) return false;
    std::int32_t lags[kSlots];
    for (int k = 1; k <= slots_; ++k) lags[k] = s_.arimaLags[k] * m;
    const std::int32_t* P = s_.factorPointers;
    for (int l = 0; l < count_; ++l) xsesscall(currentSession(), 0);
    std::vector<double>& w = work1_;
    w.resize(static_cast<std::size_t>(len + f) * L);
    std::fill(w.begin(), w.begin() + static_cast<long>(f) * L, 0.0);
    const double* x = data + static_cast<long>(f) * L;
    std::copy(x, x + static_cast<long>(nonzero) * L,
              w.begin() + static_cast<long>(f) * L);
    // polydivLanes sets the values past nonzero to zero.
    polydivLanes(nonzero, coefs_.data(), lags, P, G_[2], G_[3] - 1, len,
                 w.data() + static_cast<long>(f) * L);
    len += f;
    polymulfLanes(len, coefs_.data(), lags, P, G_[2], G_[3] - 1, w.data());
    chlsolmLanes(maCholLanes_, q, m, w.data());
    for (long i = 0; i < static_cast<long>(f) * L; ++i) data[i] = -w[i];
    polydivLanes(f + nonzero, coefs_.data(), lags, P, G_[2], G_[3] - 1, len,
                 data);
    return true;
  }

  // arPresampleSetup (exact MA) for every lane: the AR pre-sample factor,
  // its log-determinant added, the cross covariances.
  bool arPresample() {
    const int p = p_, q = q_;
    const int* G = G_;
    const int rows = N_ - d_ - p;
    const std::size_t need = static_cast<std::size_t>(rows + q) * p;
    double theta[L][37], psi[L][37], gamma[L][37];
    // Only the values read are set: theta and psi 0 .. q, phi 0 .. p (the
    // products write past their first value), gamma 0 .. max(p, q) (all
    // written by arPresampleAutocovariances).
    for (int l = 0; l < count_; ++l) {
      const double* c = scalar_[l];
      std::fill(theta[l], theta[l] + q + 1, 0.0);
      theta[l][0] = 1;
      polymul(pools_, control_, 1, c, s_.arimaLags, s_.factorPointers, G[2],
              G[3] - 1, q + 1, theta[l]);
      if (control_.fatal) return false;
      std::copy(theta[l], theta[l] + q + 1, psi[l]);
      polydiv(q + 1, c, s_.arimaLags, s_.factorPointers, G[1], G[2] - 1, q + 1,
              psi[l]);
      double phi[37];
      std::fill(phi, phi + p + 1, 0.0);
      phi[0] = 1;
      polymul(pools_, control_, 1, c, s_.arimaLags, s_.factorPointers, G[1],
              G[2] - 1, p + 1, phi);
      if (control_.fatal) return false;
      if (!arPresampleAutocovariances(theta[l], phi, p, q, gamma[l]))
        return false;
    }
    // The cross covariances of every lane, [row value][lane], after room
    // for maFilter's pre-sample values: only the first min(q, rows) rows
    // (values e <= k p, k <= q) are not zero.  The lanes past count_ repeat
    // the last one.
    std::vector<double>& cross = buffers_.crossLanes;
    cross.resize(need * L);
    const int nonzero = std::min(q, rows) * p;
    double* x = cross.data() + static_cast<long>(q) * p * L;
    std::fill(x, x + static_cast<long>(nonzero) * L, 0.0);
    for (int l = 0; l < L; ++l) {
      const int o = std::min(l, count_ - 1);
      for (int k = 1; k <= q; ++k) {
        double v = 0;
        for (int u = 0; u <= q - k; ++u) v += theta[o][k + u] * psi[o][u];
        for (int e = k * p, c = 0; c < std::min(k, p); ++c, e -= p + 1)
          if (e >= 1 && e <= rows * p)
            x[static_cast<std::size_t>(e - 1) * L + l] = v;
      }
    }
    int len = rows * p;
    if (!maFilter(p, cross.data(), nonzero, len)) return false;
    const int series = len / p;
    if (series != maSeries_) return false;
    crossLength_ = len;
    double ap[666 * L];
    xtxcrossLanes(cross.data(), series, p, ap);
    for (int c = 1; c <= p; ++c)
      for (int r = 1; r <= c; ++r) {
        double* cell = ap + packedIndex(r, c) * L;
        for (int l = 0; l < L; ++l)
          cell[l] = gamma[std::min(l, count_ - 1)][c - r] - cell[l];
      }
    if (!chlfacLanes(ap, p)) return false;
    const int cells = p * (p + 1) / 2;
    for (int l = 0; l < count_; ++l) {
      for (int i = 0; i < cells; ++i) arChol_[l][i] = ap[i * L + l];
      double ld = 0;
      logdetc(arChol_[l], p, ld);
      logDet_[l] += ld;
    }
    return true;
  }

  // The series through the differencing and AR factors (X12armaf, one
  // column) into buffers_.data after q rows, then mafilt's first step:
  // the series of its recursions (buffers_.mainW) with q leading zeros.
  // len: the values after the AR factors.
  bool seriesStart(int& len) {
    const int p = s_.exactAr ? p_ : 0, q = q_;
    // The differencing: the same in every lane, done once.
    std::vector<double>& series = buffers_.series;
    series.assign(s_.adjustedSeries.begin(), s_.adjustedSeries.begin() + N_);
    len = N_;
    polyfilt(len, scalar_[0], s_.arimaLags, s_.factorPointers, G_[0], G_[1] - 1,
             series.data(), len);
    if (len <= p) return false;
    std::vector<double>& data = buffers_.data;
    // The values start q rows in, the room of mafilt's pre-sample values.
    // (The p AR pre-sample rows of the residuals come from the differenced
    // series.)
    data.resize(static_cast<std::size_t>(q + len) * L);
    double* values = data.data() + static_cast<long>(q) * L;
    for (int i = 0; i < len; ++i)
      for (int l = 0; l < L; ++l)
        values[static_cast<std::size_t>(i) * L + l] = series[i];
    polyfiltLanes(len, coefs_.data(), s_.arimaLags, s_.factorPointers, G_[1],
                  G_[2] - 1, values, len);
    if (len <= 0) return false;
    for (int l = 0; l < count_; ++l) xsesscall(currentSession(), 0);
    std::vector<double>& w = buffers_.mainW;
    w.resize(static_cast<std::size_t>(len + q) * L);
    std::fill(w.begin(), w.begin() + static_cast<long>(q) * L, 0.0);
    std::copy(values, values + static_cast<long>(len) * L,
              w.begin() + static_cast<long>(q) * L);
    return true;
  }

  // The rest of mafilt (the pre-sample solve and the last MA recursion),
  // the AR pre-sample rows, and lmresid's scaling.
  bool seriesFinish(int len, double* const* out, int& rows) {
    const int p = s_.exactAr ? p_ : 0, q = q_;
    const std::vector<double>& series = buffers_.series;
    double* block = buffers_.data.data();
    std::vector<double>& w = buffers_.mainW;
    len += q;
    chlsolmLanes(maCholLanes_, q, 1, w.data());
    for (long i = 0; i < static_cast<long>(q) * L; ++i) block[i] = -w[i];
    polydivLanes(len, coefs_.data(), s_.arimaLags, s_.factorPointers, G_[2],
                 G_[3] - 1, len, block);
    rows = len + p;
    // subtractCross (armafilt.cc): the p sums of every lane in row order.
    double sums[36 * L];
    if (p > 0)
      crossSumsLanes(buffers_.crossLanes.data(), block, maSeries_, p, sums);
    for (int l = 0; l < count_; ++l) {
      double* r = out[l];
      for (int i = 0; i < p; ++i) r[i] = series[i] - sums[i * L + l];
      for (int i = 0; i < len; ++i)
        r[p + i] = block[static_cast<std::size_t>(i) * L + l];
      if (p > 0) chlsolm(arChol_[l], p, 1, 0, r);
      if (scaled_ && l < scaledBelow_)
        sclvec(expovf(0.5 * logDet_[l] / s_.effectiveObs), rows, r);
    }
    return true;
  }

  regarimaWork& s_;  // the model the lanes evaluate
  const seriesContext& series_;
  groupPools& pools_;
  stepControl& control_;
  int G_[4] = {};
  int p_ = 0, q_ = 0, d_ = 0, N_ = 0, slots_ = 0, count_ = 0, maSeries_ = 0;
  int crossLength_ = 0;  // the cross covariances of the last run
  bool scaled_ = true;
  int scaledBelow_ = L;
  laneBuffers& buffers_ = laneVectors;
  std::vector<double>& coefs_ = buffers_.coefs;
  double scalar_[L][kSlots];
  double maChol_[L][666];
  double maCholLanes_[666 * L];  // maChol_, [cell][lane]
  double arChol_[L][666];
  double logDet_[L] = {};
  std::vector<double>& work1_ = buffers_.work1;
};

}  // namespace

bool fdjacLanes(regarimaWork& model, const seriesContext& series,
                groupPools& pools, stepControl& control, int m, int n,
                double* x, const double* fvec, double* fjac, int ldfjac,
                int& iflag, double eps, double* wa, int columns,
                laneRiders* riders) {
  if (n < 1) return false;
  const int made = columns < 0 ? n : std::min(columns, n);
  if (made < 1) return false;
  residualLanes lanes(model, series, pools, control);
  if (!lanes.applies()) return false;
  const double* params[L];
  std::vector<double>& points = laneVectors.points;
  std::vector<double>& steps = laneVectors.steps;
  std::vector<double>& results = laneVectors.results;
  points.resize(static_cast<std::size_t>(L) * n);
  steps.resize(static_cast<std::size_t>(n));
  double* out[L];
  // Each lane's point is x with one value stepped, put back after the batch.
  for (int l = 0; l < std::min(L, n); ++l)
    std::copy(x, x + n, points.data() + static_cast<long>(l) * n);
  for (int first = 0; first < made; first += L) {
    const int count = std::min(L, made - first);
    for (int l = 0; l < count; ++l) {
      const int j = first + l;
      // The step of fdjac (lmfit.cc).
      const double temp = x[j];
      double h = eps * std::fabs(temp);
      if (dbleq(h, 0.0)) h = eps;
      steps[j] = h;
      double* point = points.data() + static_cast<long>(l) * n;
      point[j] = temp + h;
      params[l] = point;
    }
    // Room for the residuals of every lane (the series with the pre-sample
    // rows added).
    const std::size_t room =
        static_cast<std::size_t>(std::max(m, series.modelSpanLength) + 72);
    results.resize(room * L);
    for (int l = 0; l < L; ++l) out[l] = results.data() + room * l;
    int rows = 0;
    // The last batch's unused lanes take the riders waiting; a run that
    // fails with them is made again without them.
    const int ride =
        riders == nullptr || first + count != made
            ? 0
            : std::min(L - count, riders->count - riders->taken);
    for (int l = 0; l < ride; ++l)
      params[count + l] = riders->points[riders->taken + l];
    lanes.scaledBelow(count);
    bool ridden = ride > 0 && lanes.run(count + ride, params, out, rows) &&
                  rows == m;
    if (ridden) {
      for (int l = 0; l < ride; ++l)
        riders->arrived(riders->taken + l, out[count + l], rows,
                        lanes.logDet(count + l));
      riders->taken += ride;
    } else if (control.fatal) {
      iflag = -1;
      return true;
    }
    lanes.scaledBelow(L);
    if (!ridden && (!lanes.run(count, params, out, rows) || rows != m)) {
      // Nothing of the state the scalar evaluations read has changed but
      // the coefficients, which each of them sets first.
      if (control.fatal) {
        iflag = -1;
        return true;
      }
      return false;
    }
    for (int l = 0; l < count; ++l) {
      const int j = first + l;
      double* col = fjac + static_cast<long>(j) * ldfjac;
      const double h = steps[j];
      differenceQuotients(m, out[l], fvec, h, col);
    }
    if (first + count == made) {
      lanes.commit(params[count - 1], count - 1);
      // wa holds the last column's residuals, as after the scalar loop.
      std::copy(out[count - 1], out[count - 1] + m, wa);
    }
    for (int l = 0; l < count; ++l)
      points[static_cast<long>(l) * n + first + l] = x[first + l];
  }
  return true;
}

bool residualsLanes(regarimaWork& model, const seriesContext& series,
                    groupPools& pools, stepControl& control, int count,
                    const double* const* points, double* const* out,
                    int& rows, double* logDets) {
  if (count < 1 || count > L) return false;
  residualLanes lanes(model, series, pools, control);
  if (!lanes.applies()) return false;
  if (logDets != nullptr) lanes.unscaled();
  rows = 0;
  if (!lanes.run(count, points, out, rows)) return false;
  if (logDets != nullptr)
    for (int l = 0; l < count; ++l) logDets[l] = lanes.logDet(l);
  return true;
}

}  // namespace zov

#endif  // ZOV_LANES_BUILT
