#include "regarima/armafilt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "numeric/packed.h"
#include "numeric/power.h"
#include "numeric/vector.h"
#include "regarima/engine_work.h"
#include "regarima/lag_poly.h"
#include "regarima/lagfilter.h"
#include "regarima/ma_presample.h"
#include "regarima/olsreg.h"
#include "zov/bind/session.h"

namespace zov {
namespace {

constexpr int kPolyCapacity = 37;  // one more than the largest degree, 36

// Multiplies (op 3) or divides (op 4) the lags of the S slots by f.
void scaleLags(arimaModelTables& s, int slots, int f, bool up) {
  for (int k = 1; k <= slots; ++k)
    s.arimaLags[k] = up ? s.arimaLags[k] * f : s.arimaLags[k] / f;
}

int slotCount(const arimaModelTables& s) {
  return s.factorPointers[s.factorGroups[3] - 1] - 1;
}

// The inputs a filtering by the factors first .. last depends on, after
// `head` leading values: the factors' slot pointers, lags and coefficients.
// The coefficients are compared by their bits, so that a cached result is
// reused only for exactly the same operator.  The key is the list of these
// values as doubles; a comparison reads them in place.
class filterInputs {
 public:
  filterInputs(const arimaModelTables& s, int first, int last,
               std::initializer_list<double> head)
      : s_(s), first_(first), last_(last) {
    for (const double v : head)
      if (heads_ < kHeads) head_[heads_++] = v;
  }
  // Appends n further values (the data filtered), kept by address.
  void add(const double* x, int n) {
    data_ = x;
    count_ = std::max(n, 0);
  }

  bool sameAs(const std::vector<double>& key) const {
    if (key.size() != size()) return false;
    const double* k = key.data();
    bool same = true;
    eachValue([&](double v) {
      same = same && std::memcmp(k, &v, sizeof v) == 0;
      ++k;
    });
    return same &&
           (count_ == 0 || std::memcmp(k, data_, count_ * sizeof(double)) == 0);
  }
  void saveAs(std::vector<double>& key) const {
    key.clear();
    eachValue([&](double v) { key.push_back(v); });
    key.insert(key.end(), data_, data_ + count_);
  }

 private:
  static constexpr int kHeads = 4;

  std::size_t size() const {
    std::size_t n = heads_ + 2 + count_;
    if (last_ >= first_)
      n += (last_ - first_ + 2) +
           2 * static_cast<std::size_t>(s_.factorPointers[last_] -
                                        s_.factorPointers[first_ - 1]);
    return n;
  }
  template <class F>
  void eachValue(F f) const {
    for (int i = 0; i < heads_; ++i) f(head_[i]);
    f(first_);
    f(last_);
    if (last_ < first_) return;
    for (int k = first_ - 1; k <= last_; ++k) f(s_.factorPointers[k]);
    for (int k = s_.factorPointers[first_ - 1]; k < s_.factorPointers[last_];
         ++k) {
      f(s_.arimaLags[k]);
      f(s_.arimaCoefficients[k]);
    }
  }

  const arimaModelTables& s_;
  int first_, last_;
  double head_[kHeads] = {};
  int heads_ = 0;
  const double* data_ = nullptr;
  std::size_t count_ = 0;
};

// The exact-likelihood terms of the AR pre-sample: arPresampleCholesky and
// its log-determinant added to maLogDet.  0, 12 or 13.
int arPresampleSetup(groupPools& pools, regarimaWork& regarima,
                     stepControl& control, int n, double* theta, double* phi,
                     double* gamma, double* psi) {
  const int* G = regarima.factorGroups;
  const int p = regarima.arDegree, q = regarima.maDegree,
            d = regarima.diffDegree;
  // theta(B), psi = theta / phi to q + 1 terms, phi(B).
  std::fill(theta, theta + kPolyCapacity, 0.0);
  theta[0] = 1;
  polymul(pools, control, 1, regarima.arimaCoefficients, regarima.arimaLags,
          regarima.factorPointers, G[2], G[3] - 1, q + 1, theta);
  if (control.fatal) return 0;
  std::copy(theta, theta + q + 1, psi);
  polydiv(q + 1, regarima.arimaCoefficients, regarima.arimaLags,
          regarima.factorPointers, G[1], G[2] - 1, q + 1, psi);
  std::fill(phi, phi + kPolyCapacity, 0.0);
  phi[0] = 1;
  polymul(pools, control, 1, regarima.arimaCoefficients, regarima.arimaLags,
          regarima.factorPointers, G[1], G[2] - 1, p + 1, phi);
  if (control.fatal) return 0;
  std::fill(gamma, gamma + kPolyCapacity, 0.0);
  if (!arPresampleAutocovariances(theta, phi, p, q, gamma))
    return kFilterArNotStationary;

  double* ap = regarima.arPresampleCholesky;
  if (!regarima.exactMa) {
    for (int c = 1; c <= p; ++c)
      for (int r = 1; r <= c; ++r) ap[packedIndex(r, c)] = gamma[c - r];
  } else {
    const int rows = n - d - p;
    const std::size_t need = static_cast<std::size_t>(rows + q) * p;
    if (regarima.arCrossCovariance.size() < need)
      regarima.arCrossCovariance.resize(need);
    double* cross = regarima.arCrossCovariance.data();
    filldbl(0.0, rows * p, cross);
    for (int k = 1; k <= q; ++k) {
      double v = 0;
      for (int u = 0; u <= q - k; ++u) v += theta[k + u] * psi[u];
      for (int e = k * p, c = 0; c < std::min(k, p); ++c, e -= p + 1)
        if (e >= 1 && e <= rows * p) cross[e - 1] = v;
    }
    const int slots = slotCount(regarima);
    scaleLags(regarima, slots, p, true);
    int len = rows * p;
    mafilt(pools, regarima, control, p, cross, len, 0);
    scaleLags(regarima, slots, p, false);
    if (control.fatal) return 0;
    regarima.maSeriesLength = len / p;
    xtxcross(cross, regarima.maSeriesLength, p, p, ap);
    for (int c = 1; c <= p; ++c)
      for (int r = 1; r <= c; ++r)
        ap[packedIndex(r, c)] = gamma[c - r] - ap[packedIndex(r, c)];
  }
  int info = 0;
  chlfac(ap, p, info);
  if (info > 0) return kFilterArNotPositive;
  double ld = 0;
  logdetc(ap, p, ld);
  regarima.maLogDet += ld;
  regarima.arPresampleOrder = p;
  regarima.arPresampleRows = regarima.exactMa ? regarima.maSeriesLength : 0;
  return 0;
}

// The differencing factors applied to data (len values, rows of m) in
// place.  A single column is the series of every evaluation of one fit:
// the last one differenced is kept with its result.
void difference(regarimaWork& s, int m, double* data, int& len) {
  const int* G = s.factorGroups;
  if (m != 1 || G[1] <= G[0]) {
    polyfilt(len, s.arimaCoefficients, s.arimaLags, s.factorPointers, G[0],
             G[1] - 1, data, len);
    return;
  }
  filterInputs inputs(s, G[0], G[1] - 1, {double(len)});
  inputs.add(data, len);
  // differencedSaved: the length, then the values.
  if (inputs.sameAs(s.differencedKey)) {
    len = static_cast<int>(s.differencedSaved[0]);
    std::copy(s.differencedSaved.begin() + 1, s.differencedSaved.end(), data);
    return;
  }
  // The key holds the values given: it is taken before they are filtered.
  inputs.saveAs(s.differencedKey);
  polyfilt(len, s.arimaCoefficients, s.arimaLags, s.factorPointers, G[0],
           G[1] - 1, data, len);
  s.differencedSaved.assign(1, len);
  s.differencedSaved.insert(s.differencedSaved.end(), data,
                            data + std::max(len, 0));
}

// subtractCross of one column with P sums, held in registers.
template <int P>
void subtractCrossSmall(const double* cross, const double* block, int rows,
                        double* data) {
  double sum[P];
  for (int i = 0; i < P; ++i) sum[i] = 0.0;
  for (int t = 0; t < rows; ++t) {
    const double* x = cross + static_cast<long>(t) * P;
    const double y = block[t];
    for (int i = 0; i < P; ++i) sum[i] += x[i] * y;
  }
  for (int i = 0; i < P; ++i) data[i] -= sum[i];
}

// data(i, j) -= sum over the rows t of cross(t, i) block(t, j), i = 1 ..
// p, j = 1 .. m (rows of p and of m values).  For a single column the p
// sums are taken together in one pass over the rows (each still adds its
// products in row order, as dotprd does).
void subtractCross(const double* cross, const double* block, int rows, int p,
                   int m, double* data) {
  constexpr int kSums = 64;
  if (m != 1 || p > kSums) {
    for (int i = 1; i <= p; ++i)
      for (int j = 1; j <= m; ++j)
        data[(i - 1) * m + j - 1] -=
            dotprd(rows, cross + (i - 1), p, block + (j - 1), m);
    return;
  }
  switch (p) {
    case 1:
      return subtractCrossSmall<1>(cross, block, rows, data);
    case 2:
      return subtractCrossSmall<2>(cross, block, rows, data);
    case 3:
      return subtractCrossSmall<3>(cross, block, rows, data);
    case 4:
      return subtractCrossSmall<4>(cross, block, rows, data);
    default:
      break;
  }
  double sum[kSums];
  std::fill(sum, sum + p, 0.0);
  for (int t = 0; t < rows; ++t) {
    const double* x = cross + static_cast<long>(t) * p;
    const double y = block[t];
    for (int i = 0; i < p; ++i) sum[i] += x[i] * y;
  }
  for (int i = 0; i < p; ++i) data[i] -= sum[i];
}

}  // namespace

namespace {

// The three steps of arPresampleAutocovariances in the type T.
template <class T>
void maacv(const T* theta, int q, T* c) {
  for (int i = 0; i <= q; ++i) {
    T sum = theta[i];
    for (int k = 1; k <= q - i; ++k) sum += theta[k] * theta[k + i];
    c[i] = sum;
  }
}

template <class T>
bool acvsolv(const T* phi, int M, int p, int q, T* x) {
  T refl[kPolyCapacity] = {}, scale[kPolyCapacity] = {};
  for (int k = 1; k <= p; ++k) refl[k] = phi[k];
  for (int k = M; k >= 1; --k) {
    int b = p;
    if (k <= p) {
      const T c = refl[k];
      if (std::fabs(c) > 1) return false;
      scale[k] = 1 / (1 - c * c);
      for (int j = 1; j <= k / 2; ++j) {
        const T rj = refl[j], rkj = refl[k - j];
        refl[j] = (rj - c * rkj) * scale[k];
        refl[k - j] = (rkj - c * rj) * scale[k];
      }
      b = k - 1;
    }
    if (k > q) {
      x[k] = 0;
    } else if (b > 0) {
      for (int j = 1; j <= b; ++j) x[k - j] -= refl[j] * x[k];
    }
  }
  x[0] *= 0.5;
  for (int k = 1; k <= p; ++k)
    for (int j = 0; j <= k / 2; ++j) {
      const T xj = x[j], xkj = x[k - j];
      x[j] = (xj - refl[k] * xkj) * scale[k];
      x[k - j] = (xkj - refl[k] * xj) * scale[k];
    }
  return true;
}

template <class T>
void psdiv(const T* phi, int p, int M, int N, T* x) {
  T y[kPolyCapacity] = {};
  std::copy(x, x + M + 1, y);
  for (int i = 0; i <= N; ++i) {
    T v = i > M ? T(0) : y[i];
    for (int j = 1; j <= std::min(p, i); ++j) v -= phi[j] * x[i - j];
    x[i] = v;
  }
}

}  // namespace

bool arPresampleAutocovariances(const double* theta, const double* phi, int p,
                                int q, double* gamma) {
  // The solve's values grow with the reflection coefficients' 1 / (1 -
  // c^2) and the AR recursion takes most of them away again: with a root
  // of phi near the circle (a seasonal AR coefficient of 0.9995) the
  // autocovariances keep some 1e-11 of themselves in double precision, and
  // the last pivot of the pre-sample factor, some 1e-5 of them, a relative
  // 1e-6.  In extended precision the determinant is smooth in the
  // coefficients, so that the minimiser's differences see the likelihood,
  // not its rounding.
  using wide = long double;
  const int M = std::max(p, q);
  wide t[kPolyCapacity] = {}, f[kPolyCapacity] = {}, x[kPolyCapacity] = {};
  std::copy(theta, theta + q + 1, t);
  std::copy(phi, phi + p + 1, f);
  maacv(t, q, x);
  if (!acvsolv(f, M, p, q, x)) return false;
  psdiv(f, p, M, p, x);
  x[0] *= 2;
  for (int i = 0; i <= M; ++i) gamma[i] = static_cast<double>(x[i]);
  return true;
}

int statchk(regarimaWork& s, int first, int last) {
  if (last < 1 || last < first) return 0;
  int result = 0;
  for (int i = first; i <= last; ++i) {
    const int a = s.factorPointers[i - 1], b = s.factorPointers[i] - 1;
    if (b < a) continue;
    const int period = std::max(1, static_cast<int>(s.factorPeriods[i]));
    const int f = s.arimaLags[b] / period;
    // The recursion reads poly(0 .. f) only: those start from zero.
    double poly[145];
    std::fill(poly, poly + std::clamp(f + 1, 0, 145), 0.0);
    bool allFixed = true;
    for (int k = a; k <= b; ++k) {
      poly[s.arimaLags[k] / period] = s.arimaCoefficients[k];
      allFixed = allFixed && s.arimaFixed[k] != 0;
    }
    if (allFixed) continue;
    for (int j = f; j >= 1; --j) {
      const double r = poly[j];
      const double w = 1 - r * r;
      if (w <= 0) {
        s.estErrorFactor = i;
        result = 1;
        break;
      }
      if (j == 1) break;
      for (int k = 1; k <= j / 2; ++k) {
        const double u = poly[k], v = poly[j - k];
        poly[k] = (r * v + u) / w;
        if (j - k != k) poly[j - k] = (v + u * r) / w;
      }
    }
  }
  return result;
}

int maicov(groupPools& pools, regarimaWork& regarima, stepControl& control,
           int N, int& info) {
  if (!regarima.exactMa) {
    regarima.maLogDet = 0;
    return 0;
  }
  const int q = regarima.maDegree;
  if (q > 36) {  // the packed matrix has 666 places
    info = q;
    return 0;
  }
  if (N < 1) N = 1;
  const int* G = regarima.factorGroups;
  // The factor depends only on N and the MA factors: the evaluations of a
  // Jacobian that move only AR coefficients reuse it.
  const filterInputs inputs(regarima, G[2], G[3] - 1, {double(N), double(q)});
  const std::size_t cells = static_cast<std::size_t>(q) * (q + 1) / 2;
  double* M = regarima.maPresampleCholesky;
  if (inputs.sameAs(regarima.maPresampleKey)) {
    const double* saved = regarima.maPresampleSaved.data();
    std::copy(saved, saved + cells, M);
    info = static_cast<int>(saved[cells + 1]);
    if (info <= 0) regarima.maLogDet = saved[cells];
    return 0;
  }
  regarima.maPresampleKey.clear();
  // The kept work arrays hold the last evaluation's values: w starts from
  // its first value followed by zeros, d is copied whole from w.
  double* w = filterWorkArray(pools, regarima, control, kPresampleWeights,
                              static_cast<std::size_t>(N));
  if (w == nullptr) return 0;
  double* d = filterWorkArray(pools, regarima, control, kPresampleProducts,
                              static_cast<std::size_t>(N));
  if (d == nullptr) return 0;
  w[0] = 1;
  std::fill(w + 1, w + N, 0.0);
  polydiv(1, regarima.arimaCoefficients, regarima.arimaLags,
          regarima.factorPointers, G[2], G[3] - 1, N, w);
  std::copy(w, w + N, d);
  polymulf(N, regarima.arimaCoefficients, regarima.arimaLags,
           regarima.factorPointers, G[2], G[3] - 1, d);
  auto S = [w](int t) { return w[t - 1]; };  // s(1 .. N)
  if (q >= 1) M[packedIndex(1, 1)] = d[0];
  for (int j = 2; j <= q; ++j) {
    M[packedIndex(1, j)] = j <= N ? d[j - 1] : 0.0;
    for (int r = 2; r <= j; ++r) {
      const int a = N - r + 2, b = N - j + 2;
      const double prod =
          a >= 1 && a <= N && b >= 1 && b <= N ? S(a) * S(b) : 0.0;
      M[packedIndex(r, j)] = M[packedIndex(r - 1, j - 1)] - prod;
    }
  }
  chlfac(M, q, info);
  if (info <= 0) logdetc(M, q, regarima.maLogDet);
  regarima.maPresampleSaved.assign(M, M + cells);
  regarima.maPresampleSaved.push_back(regarima.maLogDet);
  regarima.maPresampleSaved.push_back(info);
  inputs.saveAs(regarima.maPresampleKey);
  return 0;
}

void mafilt(groupPools& pools, regarimaWork& regarima, stepControl& control,
            int m, double* data, int& len, int /*capacity*/) {
  xsesscall(currentSession(), 0);
  const int* G = regarima.factorGroups;
  regarima.factorCount = G[3] - 1;
  if (regarima.factorCount < 1) return;
  if (regarima.exactMa) {
    const int q = regarima.maDegree, f = q * m;
    // Every value of the kept work array is written before it is read.
    double* w = filterWorkArray(pools, regarima, control, kMaFilterValues,
                                static_cast<std::size_t>(len + f));
    if (w == nullptr) return;
    // The values move f places up (a backward copy, as they overlap).
    if (len > 0) {
      std::copy(data, data + len, w + f);
      std::copy_backward(data, data + len, data + f + len);
    }
    std::fill(w, w + f, 0.0);
    // The f leading zeros stay zero and add nothing to the later values:
    // the recursion starts after them.
    polydiv(len, regarima.arimaCoefficients, regarima.arimaLags,
            regarima.factorPointers, G[2], G[3] - 1, len, w + f);
    len += f;
    polymulf(len, regarima.arimaCoefficients, regarima.arimaLags,
             regarima.factorPointers, G[2], G[3] - 1, w);
    chlsolm(regarima.maPresampleCholesky, q, m, 1, w);
    for (int i = 0; i < f; ++i) data[i] = -w[i];
  }
  polydiv(len, regarima.arimaCoefficients, regarima.arimaLags,
          regarima.factorPointers, G[2], G[3] - 1, len, data);
}

int X12armaf(groupPools& pools, regarimaWork& regarima, stepControl& control,
             int n, int m, int setup, int checkStationarity, double* data,
             int& rowsOut, int capacity, int& error) {
  // The four local polynomials (37 places each: degree 36 at most).
  double theta[kPolyCapacity], phi[kPolyCapacity], gamma[kPolyCapacity],
      psi[kPolyCapacity];
  error = 0;
  rowsOut = 0;
  if (regarima.factorCount == 0) {
    rowsOut = n;
    return 0;
  }
  const int* G = regarima.factorGroups;
  if (checkStationarity &&
      statchk(regarima, regarima.exactAr ? G[1] : G[2], G[3] - 1) == 1) {
    error = kFilterFactorFailed;
    return 0;
  }
  const int p = regarima.arDegree, q = regarima.maDegree,
            d = regarima.diffDegree;
  if (regarima.exactAr || regarima.exactMa) {
    regarima.maSeriesLength = n - d - p + q;
    if (setup) {
      // The terms of an earlier set-up are not this model's.
      regarima.arPresampleOrder = -1;
      int info = 0;
      maicov(pools, regarima, control, regarima.maSeriesLength, info);
      if (control.fatal) return 0;
      if (info > 0) {
        error = kFilterMaNotPositive;
        return 0;
      }
      if (regarima.exactAr) {
        error = arPresampleSetup(pools, regarima, control, n, theta, phi, gamma,
                                 psi);
        if (control.fatal || error != 0) return 0;
      }
    }
  } else {
    // A conditional fit has no determinant term: none may be left over from
    // an earlier exact fit.
    regarima.maLogDet = 0;
  }

  const int slots = slotCount(regarima);
  if (slots > 0) scaleLags(regarima, slots, m, true);
  int len = n * m;
  difference(regarima, m, data, len);
  double* block = data;
  if (regarima.exactAr) {
    if (len > 0) std::copy_backward(data, data + len, data + p * m + len);
    block = data + p * m;
  }
  polyfilt(len, regarima.arimaCoefficients, regarima.arimaLags,
           regarima.factorPointers, G[1], G[2] - 1, block, len);
  mafilt(pools, regarima, control, m, block, len, capacity - p * m);
  if (!control.fatal && regarima.exactAr && p > 0 &&
      (regarima.arPresampleOrder != p ||
       (regarima.exactMa &&
        regarima.arPresampleRows < regarima.maSeriesLength))) {
    // A filter without its set-up (a forecast after a fit whose AR
    // pre-sample could not be set up) has no AR pre-sample terms of this
    // model to apply, only those of an earlier set-up, or none: it fails as
    // that set-up did.
    if (slots > 0) scaleLags(regarima, slots, m, false);
    error = kFilterArNotStationary;
    return 0;
  }
  if (!control.fatal && regarima.exactAr) {
    if (regarima.exactMa)
      subtractCross(regarima.arCrossCovariance.data(), block,
                    regarima.maSeriesLength, p, m, data);
    chlsolm(regarima.arPresampleCholesky, p, m, 0, data);
    len += p * m;
  }
  if (slots > 0) scaleLags(regarima, slots, m, false);
  if (control.fatal) return 0;
  rowsOut = len / m;
  return 0;
}

}  // namespace zov
