// The ARMA model of a SEATS pass: the factor coefficients from their
// parameters, the bounded parameter vector, and the exact-likelihood
// residuals of the differenced series.
//
// The exact likelihood follows the innovations form of an MA process with
// unknown pre-sample innovations (Box, Jenkins and Reinsel, ch. 7): the
// residuals e = e0 + G u depend linearly on the pre-sample innovations u;
// minimising |e|^2 + |u|^2 gives u = -(I + G'G)^-1 G'e0, and the
// determinant of I + G'G enters the likelihood as det^(1/m).
#include <algorithm>
#include <cmath>

#include "numeric/power.h"
#include "seats/seats_run.h"

namespace zov {

void fillval(double value, double* array, int n) {
  for (int i = 0; i < n; ++i) array[i] = value;
}

int statmap_(double* c, const int* k, double* x, const double* lo,
             const double* hi, const int* first, const int* last) {
  // The weights as single-precision constants.
  constexpr double w05 = static_cast<double>(0.05f);
  constexpr double w95 = static_cast<double>(0.95f);
  const int f = *first - 1, l = *last - 1;
  if (*k <= 1) {
    x[f] = c[0];
  } else if (*k == 2) {
    if (std::fabs(1 - c[1]) < 1e-9) c[1] = 0.9999999;
    x[f] = c[0] / (1 - c[1]);
    x[l] = c[1];
  } else {
    if (std::fabs(c[2] - 1) < 1e-9) c[2] = 0.9999999;
    x[f] = ((c[0] + c[1]) / (1 - c[2]) + 1) * 0.5;
    x[f + 1] = (c[0] - c[1]) / (c[2] + 1) + 1;
    if (std::fabs(x[f] + 1) < 1e-9) x[f] = -0.9999999;
    x[f + 1] = x[f + 1] / (x[f] + 1) - 1;
    x[l] = c[2];
  }
  for (int i = f; i <= l; ++i)
    x[i] = std::min(w05 * lo[i] + w95 * hi[i],
                    std::max(w95 * lo[i] + w05 * hi[i], x[i]));
  return 0;
}

int facroot_(const double* par, const int* first, const int* last, double* coef,
             int* nroots, double* roots) {
  const int k = *last - *first;
  const double* u = par + *first;  // u[0] = par(first + 1)
  if (k == 1) {
    coef[0] = u[0];
    roots[0] = u[0];
    *nroots = 1;
    return 0;
  }
  if (k == 2) {
    const double c1 = (1 - u[1]) * u[0], c2 = u[1];
    coef[0] = c1;
    coef[1] = c2;
    const double disc = 4 * c2 + c1 * c1;
    if (disc >= 0) {
      roots[0] = (c1 + std::sqrt(disc)) / 2;
      roots[1] = (c1 - std::sqrt(disc)) / 2;
      *nroots = 2;
    } else {
      *nroots = 0;
    }
    return 0;
  }
  const double U = (1 + u[2]) * ((1 + u[0]) * (1 + u[1]) - 1);
  const double V = (1 - u[2]) * (2 * u[0] - 1);
  const double c1 = (U + V) / 2, c2 = (V - U) / 2, c3 = u[2];
  coef[0] = c1;
  coef[1] = c2;
  coef[2] = c3;
  // Depressed cubic t^3 - e t - d = 0, t = z - c1/3.
  const double e = c1 * c1 / 3 + c2;
  const double d = c3 + (2 * c1 * c1 + 9 * c2) * c1 / 27;
  const double g = 4 * e * e * e - 27 * d * d;
  double t = g > 0 ? -d / e : (d > 0 ? 1 - c1 / 3 : -1 - c1 / 3);
  for (int i = 0; i < 11; ++i) {
    const double step = ((t * t - e) * t - d) / (3 * t * t - e);
    t -= step;
    if (std::fabs(step) <= 5e-5) break;
  }
  if (g >= 0) {
    const double h = std::sqrt(t * t - 4 * d / t);
    roots[0] = t + c1 / 3;
    roots[1] = (h - t) / 2 + c1 / 3;
    roots[2] = -(t + h) / 2 + c1 / 3;
    *nroots = 3;
  } else {
    roots[0] = t + c1 / 3;
    *nroots = 1;
  }
  return 0;
}

namespace {

// What exlik_ keeps from one call to the next: the parameters of the last
// completed call, the MA lag list and the real inverse roots of the regular
// AR and MA factors.
struct likelihoodState {
  double cache[10] = {};
  int lags[12] = {};
  int lagCount = 0;
  double arRoots[3] = {}, maRoots[3] = {};
  int arRootCount = 0, maRootCount = 0;
};

likelihoodState& kept() {
  static likelihoodState state;
  return state;
}

bool changed(const double* par, const double* cache, int from, int to) {
  for (int i = from; i < to; ++i)
    if (!(par[i] == cache[i])) return true;  // a NaN counts as a change
  return false;
}

// c(1..r) of the product of a regular and a seasonal list.
void product(const double* a, int p, const double* b, int bp, int s, int r,
             double* c) {
  fillval(0.0, c, r);
  for (int j = 0; j < p; ++j) c[j] = a[j];
  for (int k = 1; k <= bp; ++k) {
    c[k * s - 1] = b[k - 1];
    for (int j = 1; j <= p; ++j) c[k * s + j - 1] = -a[j - 1] * b[k - 1];
  }
}

// Rows and columns of the pre-sample matrix: N at most 665, q* at most 27.
constexpr int kRows = 665;
constexpr int kCols = 27;

// 1. Reseed: every block of the cached parameters compares as changed, no
// roots are known, and the MA lags are those of q and bq at period s.
void reseed(likelihoodState& st, const double* par, int np, int q, int bq,
            int s) {
  for (int k = 0; k < np; ++k)
    st.cache[k] = par[k] + static_cast<double>(0.01f);
  st.arRootCount = st.maRootCount = 0;
  st.lagCount = 0;
  for (int l = 1; l <= q; ++l) st.lags[st.lagCount++] = l;
  for (int k = 1; k <= bq; ++k)
    for (int l = 0; l <= q; ++l) st.lags[st.lagCount++] = k * s + l;
}

// 6. Whether an AR root and an MA root lie within 0.1 of each other.
bool rootsCancel(const likelihoodState& st) {
  bool found = false;
  for (int i = 0; i < st.arRootCount && !found; ++i)
    for (int j = 0; j < st.maRootCount && !found; ++j)
      found = std::fabs(st.arRoots[i] - st.maRoots[j]) < 0.1;
  return found;
}

}  // namespace

int exlik_(seatsLibraryStructure* work, const int* npar, const double* par,
           double* ss, const int* nres, double* res) {
  likelihoodState& st = kept();
  seatsLibraryStructure& w = *work;
  const int p = w.arOrder, q = w.maOrder, bp = w.seasonalArOrder,
            bq = w.seasonalMaOrder, s = w.seasonalPeriod;
  const int r = w.arProductDegree, qs = w.maProductDegree;
  const int np = std::clamp(*npar, 0, 10);
  const bool parameterMode = w.coefficientMode < 2;
  // 1. Reseed: every block compares as changed.
  if (w.coefficientMode == 2 || w.evaluationCount < 1)
    reseed(st, par, np, q, bq, s);
  // 2. AR side.
  const bool arChanged = p > 0 && changed(par, st.cache, 0, p);
  const bool sarChanged = bp > 0 && changed(par, st.cache, p, w.sarParLast);
  if (parameterMode) {
    int zero = 0;
    if (arChanged)
      facroot_(par, &zero, &p, w.arFactor, &st.arRootCount, st.arRoots);
    double spare[3];
    int spareCount = 0;
    if (sarChanged)
      facroot_(par, &p, &w.sarParLast, w.seasonalArFactor, &spareCount, spare);
  }
  if (arChanged || sarChanged)
    product(w.arFactor, p, w.seasonalArFactor, bp, s, r, w.arProduct);
  // 3. AR filter.
  const int nw = w.diffSeriesLength;
  const int m = nw - r;
  const double* z = w.workSeries;  // z(t) at z[t - 1]
  static double wf[kRows];
  for (int t = 1; t <= m; ++t) {
    double v = z[r + t - 1];
    for (int i = 1; i <= r; ++i) v -= w.arProduct[i - 1] * z[r + t - i - 1];
    wf[t - 1] = v;
  }
  const int N = *nres;
  double f = 1;
  if (qs == 0) {
    // 4. No MA part.
    for (int t = 0; t < N; ++t) res[t] = wf[t];
  } else {
    // 5. MA side.
    const bool maChanged =
        q > 0 && changed(par, st.cache, w.sarParLast, w.maParLast);
    const bool smaChanged =
        bq > 0 && changed(par, st.cache, w.maParLast, w.smaParLast);
    if (parameterMode) {
      if (maChanged)
        facroot_(par, &w.sarParLast, &w.maParLast, w.maFactor, &st.maRootCount,
                 st.maRoots);
      double spare[3];
      int spareCount = 0;
      if (smaChanged)
        facroot_(par, &w.maParLast, &w.smaParLast, w.seasonalMaFactor,
                 &spareCount, spare);
    }
    if (maChanged || smaChanged)
      product(w.maFactor, q, w.seasonalMaFactor, bq, s, qs, w.maProduct);
    // 6. Cancellation test.
    if (st.arRootCount > 0 && st.maRootCount > 0 && w.skipCancelTest != 1 &&
        2 * np + 3 < w.evaluationCount) {
      if (rootsCancel(st)) {
        w.cancelFound = 1;
        if (w.cancelTolerated == 0) {
          if (w.cancelPolicy != 2) return 1;
          w.cancelTolerated = 1;
        }
      }
    }
    const double* th = w.maProduct;  // theta*(l) at th[l - 1]
    auto recurse = [&](int t) {
      double v = wf[t - 1];
      for (int i = 0; i < st.lagCount; ++i) {
        const int l = st.lags[i];
        if (qs + t - l >= 1) v += th[l - 1] * res[qs + t - l - 1];
      }
      res[qs + t - 1] = v;
    };
    // 7-8. Zero-start (conditional) residuals.
    fillval(0.0, res, qs);
    for (int t = 1; t <= m; ++t) recurse(t);
    if (w.conditionalResiduals != 1) {
      // 9.2. The pre-sample columns of G, row-major (row i at G[i - 1]).
      static double G[kRows][kCols];
      for (int i = 1; i <= N; ++i)
        for (int j = 1; j <= qs; ++j) G[i - 1][j - 1] = i == j ? 1.0 : 0.0;
      for (int j = 1; j <= qs; ++j) {
        const bool flush = (j - 1) % s < q;
        for (int i = qs + 1; i <= N; ++i) {
          double v = 0;
          for (int k = 0; k < st.lagCount; ++k) {
            const int l = st.lags[k];
            if (i - l >= 1) v += th[l - 1] * G[i - l - 1][j - 1];
          }
          if (flush && std::fabs(v) <= 1e-9) v = 0;
          G[i - 1][j - 1] = v;
        }
      }
      // 9.3. A = G'G, v = G'e0.
      static double A[kCols][kCols];
      double v[kCols] = {};
      for (int a = 0; a < qs; ++a) {
        for (int b = 0; b < qs; ++b) {
          double sum = 0;
          for (int i = 0; i < N; ++i) sum += G[i][a] * G[i][b];
          A[a][b] = sum;
        }
        for (int i = 0; i < N; ++i) v[a] += G[i][a] * res[i];
      }
      // 9.4. Gauss-Jordan inverse along the diagonal; det the pivots.
      double det = 1;
      for (int k = 0; k < qs; ++k) {
        const double pivot = A[k][k];
        det *= pivot;
        A[k][k] = 1;
        for (int j = 0; j < qs; ++j) A[k][j] /= pivot;
        for (int i = 0; i < qs; ++i) {
          if (i == k) continue;
          const double g = A[i][k];
          if (std::fabs(g) < 1e-12) continue;
          A[i][k] = 0;
          for (int j = 0; j < qs; ++j) A[i][j] -= g * A[k][j];
        }
      }
      // 9.5-9.7. The determinant factor and the presample residuals.
      f = powovf(det, 0.5 / m);
      for (int j = 0; j < qs; ++j) {
        double u = 0;
        for (int k = 0; k < qs; ++k) u += A[j][k] * v[k];
        res[j] = -u;
      }
      for (int t = 1; t <= m; ++t) recurse(t);
    }
  }
  // 10. Scaling.
  double sum = 0;
  for (int i = 0; i < N; ++i) {
    res[i] *= f;
    sum += res[i] * res[i];
  }
  *ss = sum;
  w.detFactor = f;
  // 11. The parameters of this evaluation are kept for the next call.
  for (int k = 0; k < np; ++k) st.cache[k] = par[k];
  return 0;
}

}  // namespace zov
