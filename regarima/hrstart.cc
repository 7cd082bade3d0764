#include "regarima/hrstart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/one_based.h"
#include "numeric/packed.h"
#include "output/acf.h"
#include "regarima/arima_model.h"
#include "regarima/engine_work.h"
#include "regarima/lagfilter.h"
#include "regarima/olsreg.h"

namespace zov {
namespace {

constexpr int kPackedCapacity = 3403;

// One column of the regressions: an AR or MA term and its lag.
struct hrColumn {
  bool ar;
  int lag;
};

std::vector<hrColumn> columnsOf(int p, int P, int q, int Q, int s) {
  std::vector<hrColumn> c;
  for (int i = 1; i <= p; ++i) c.push_back({true, i});
  for (int j = 1; j <= P; ++j) {
    c.push_back({true, j * s});
    for (int i = 1; i <= p; ++i) c.push_back({true, j * s + i});
  }
  for (int i = 1; i <= q; ++i) c.push_back({false, i});
  for (int j = 1; j <= Q; ++j) {
    c.push_back({false, j * s});
    for (int i = 1; i <= q; ++i) c.push_back({false, j * s + i});
  }
  return c;
}

// Whether the regression that olsreg has just solved from the rows-by-C
// matrix X (the last column the dependent one) is of full rank beyond
// rounding: the pivot of each regressor column's Cholesky factor, squared,
// is what the column keeps of its sum of squares beyond what the columns
// before it reproduce, and a column that keeps 1e-12 of it or less is taken
// as a combination of them.  Below that bound rounding alone decides
// whether the factor meets a zero pivot: the same series in another unit
// (under the log, a constant added) gave a singular correction regression
// in one and one of pivot 4e-16 in the other.
bool fullRank(const double* X, int rows, int C, const double* packed) {
  for (int j = 1; j < C; ++j) {
    double squares = 0;
    for (int t = 0; t < rows; ++t) {
      const double v = X[static_cast<long>(t) * C + j - 1];
      squares += v * v;
    }
    const double pivot = packed[packedIndex(j, j)];
    if (!(pivot * pivot > 1e-12 * squares)) return false;
  }
  return true;
}

int orderOf(int n) {
  const double l = std::log(static_cast<double>(n));
  return static_cast<int>(l * l);
}

}  // namespace

int rawacf(printedResults& s, int& k, double* r, const double* x, int n, int a,
           int c, int capacity) {
  const int given = k;
  k = std::max({a + c + 1, given, orderOf(n)});
  if (k >= n) k = std::min(n - n / 4, std::max(a + c + 1, given));
  double c0 = 0;
  for (int t = 0; t < n; ++t) c0 += x[t] * x[t];
  c0 /= n;
  s.acfC0 = c0;
  k = std::min(k, capacity);
  for (int j = 1; j <= k; ++j) {
    double sum = 0;
    for (int t = 0; t + j < n; ++t) sum += x[t] * x[t + j];
    r[j] = sum / (n * c0);
  }
  return 0;
}

int hrlsq(groupPools& pools, printedResults& printed, stepControl& control,
          int k, const double* x, const double* r, double* b, int p, int P,
          int q, int Q, int maSpan, int maOffset, int period, int n, int& rows,
          int /*extra*/, int& error) {
  error = 0;
  const std::vector<hrColumn> cols = columnsOf(p, P, q, Q, period);
  const int C = static_cast<int>(cols.size()) + 1;
  engineWork<double> eWork(pools, control, static_cast<std::size_t>(n));
  if (eWork.failed()) return 0;
  engineWork<double> mWork(pools, control, static_cast<std::size_t>(n) * C);
  if (mWork.failed()) return 0;
  engineWork<double> cWork(pools, control, 3 * static_cast<std::size_t>(n));
  if (cWork.failed()) return 0;
  double* e = eWork.get();
  double* X = mWork.get();
  // The series at time t, 0 before its start.
  const oneBased<const double> Y(x, n);
  const oneBased<double> E(e, n);
  auto val = [](const auto& v, int t) { return t >= 1 ? v(t) : 0.0; };

  // Long autoregression by Durbin-Levinson on the autocovariances.
  if (maSpan > 0) {
    const double c0 = printed.acfC0;
    std::vector<double> phi(k + 1, 0.0), prev(k + 1, 0.0);
    phi[1] = r[1];
    double v = c0 * (1 - r[1] * r[1]);
    for (int j = 2; j <= k; ++j) {
      prev = phi;
      double num = c0 * r[j];
      for (int i = 1; i < j; ++i) num -= prev[i] * c0 * r[j - i];
      phi[j] = num / v;
      for (int i = 1; i < j; ++i) phi[i] = prev[i] - phi[j] * prev[j - i];
      v *= 1 - phi[j] * phi[j];
    }
    for (int t = 1; t <= n; ++t) {
      double et = Y(t);
      for (int i = 1; i <= std::min(k, t - 1); ++i) et -= phi[i] * Y(t - i);
      E(t) = et;
    }
  }

  // First regression over rows H + 1 .. n.
  const int H = std::max(maSpan, p + period * P);
  rows = n - H;
  for (int t = H + 1; t <= n; ++t) {
    double* row = X + static_cast<long>(t - H - 1) * C;
    for (int c = 0; c < C - 1; ++c)
      row[c] = cols[c].ar ? -val(Y, t - cols[c].lag) : val(E, t - cols[c].lag);
    row[C - 1] = Y(t);
  }
  std::vector<double> beta(C, 0.0), packed(kPackedCapacity);
  int info = 0;
  olsreg(control, X, rows, C, C, beta.data(), packed.data(), kPackedCapacity,
         info);
  if (control.fatal) return 0;
  if (info >= 1 || !fullRank(X, rows, C, packed.data())) {
    error = 2;
    return 0;
  }
  // The coefficients that the model keeps (the cross terms are dropped).
  std::vector<int> named;  // column index (0-based) of b(1 ..)
  const int A = p + P * (p + 1);
  std::vector<int> target;  // position in b (1-based)
  for (int i = 1; i <= p; ++i) named.push_back(i - 1), target.push_back(i);
  for (int j = 1; j <= P; ++j)
    named.push_back(j * (p + 1) - 1), target.push_back(p + j);
  for (int i = 1; i <= q; ++i)
    named.push_back(A + i - 1), target.push_back(maOffset + i);
  for (int j = 1; j <= Q; ++j)
    named.push_back(A + j * (q + 1) - 1), target.push_back(maOffset + q + j);
  for (std::size_t i = 0; i < named.size(); ++i) b[target[i]] = beta[named[i]];
  if (maSpan <= 0) return 0;

  // One Gauss-Newton correction.  A residual beyond 1e10 times the root
  // mean square of the series means the filter has blown up; the limit
  // follows the series' unit so that the decision does not depend on it.
  double squares = 0;
  for (int t = 1; t <= n; ++t) squares += Y(t) * Y(t);
  const double limit = 1e10 * std::sqrt(squares / n);
  double* ep = cWork.get();
  double* u = ep + n;
  double* w = u + n;
  const oneBased<double> Ep(ep, n), U(u, n), W(w, n);
  for (int t = 1; t <= n; ++t) {
    double v = Y(t);
    for (int c = 0; c < C - 1; ++c)
      v += cols[c].ar ? beta[c] * val(Y, t - cols[c].lag)
                      : -beta[c] * val(Ep, t - cols[c].lag);
    if (std::fabs(v) > limit) {
      error = -1;
      return 0;
    }
    Ep(t) = v;
    double uu = v, ww = v;
    for (int c = 0; c < C - 1; ++c) {
      if (cols[c].ar)
        uu -= beta[c] * val(U, t - cols[c].lag);
      else
        ww -= beta[c] * val(W, t - cols[c].lag);
    }
    U(t) = uu;
    W(t) = ww;
  }
  engineWork<double> m2(pools, control, static_cast<std::size_t>(n) * C);
  if (m2.failed()) return 0;
  double* Z = m2.get();
  for (int t = 1; t <= n; ++t) {
    double* row = Z + static_cast<long>(t - 1) * C;
    for (int c = 0; c < C - 1; ++c)
      row[c] = cols[c].ar ? -val(U, t - cols[c].lag) : val(W, t - cols[c].lag);
    row[C - 1] = Ep(t);
  }
  std::vector<double> delta(C, 0.0);
  olsreg(control, Z, n, C, C, delta.data(), packed.data(), kPackedCapacity,
         info);
  if (control.fatal) return 0;
  if (info >= 1 || !fullRank(Z, n, C, packed.data())) {
    error = 2;
    return 0;
  }
  for (std::size_t i = 0; i < named.size(); ++i)
    b[target[i]] += delta[named[i]];
  return 0;
}

int hrstart(groupContext& group, outputContext& out, regarimaWork& regarima,
            stepContext& step, const double* x, int n, int& usable,
            int slotOffset, int centre, int extra, int& error) {
  std::int32_t p, P, d, D, q, Q, diffSpan, arSpan, maSpan, nAR, nMA, nARMA;
  armaord(out, regarima, p, P, d, D, q, Q, diffSpan, arSpan, maSpan, nAR, nMA,
          nARMA);
  if (step.fatal || arSpan + maSpan == 0) return 0;
  const int L = group.workArrayLength;
  std::vector<double> b(nARMA + 1, 0.0);
  int v = std::max({2 * maSpan, static_cast<int>(arSpan), orderOf(n)});
  if (v >= n) v = n - n / 4;
  int k = std::min(v, 120);
  std::vector<double> r, se;
  prtacf(out, step, std::span<const double>(x, n), usable, r, se, k, nARMA,
         out.seasonalPeriod, centre, 0, kNoDifferencing, kNoDifferencing,
         kAcfIdentify, 0);
  if (step.fatal) return 0;
  if (static_cast<int>(r.size()) < k + 1) {  // a constant series
    error = 2;
    return 0;
  }
  error = 0;
  hrlsq(group, out, step, k, x, r.data(), b.data(), p, P, q, Q, maSpan, nAR,
        out.seasonalPeriod, n, usable, extra, error);
  if (step.fatal) return 0;
  if (error == 0) {
    for (int i = 1; i <= nARMA; ++i)
      regarima.arimaCoefficients[slotOffset + i] = -b[i];
    if (arSpan > 0 && maSpan > 0) {
      const int n2 = n - arSpan;
      if (n2 > L || n2 <= 0) {
        step.fatal = 1;
        return 0;
      }
      engineWork<double> fw(group, step, static_cast<std::size_t>(n));
      if (fw.failed()) return 0;
      double* f = fw.get();
      std::copy(x, x + n, f);
      int len = n;
      polyfilt(n, regarima.arimaCoefficients, regarima.arimaLags,
               regarima.factorPointers, regarima.factorGroups[1],
               regarima.factorGroups[2] - 1, f, len);
      int k2 = std::max(2 * static_cast<int>(maSpan), orderOf(n2));
      if (k2 >= n2) k2 = n2 - n2 / 4;
      std::vector<double> r2(std::max(L / 4, k2) + 2, 0.0);
      rawacf(out, k2, r2.data(), f, n2, arSpan, maSpan, L / 4);
      hrlsq(group, out, step, k2, f, r2.data(), b.data(), 0, 0, q, Q, maSpan,
            nAR, out.seasonalPeriod, n2, usable, extra, error);
      if (step.fatal) return 0;
      if (error == 0)
        for (int i = 1; i <= nMA; ++i)
          regarima.arimaCoefficients[slotOffset + nAR + i] = -b[nAR + i];
      else if (error < 0)
        regarima.estimationError = -error;
    }
  } else if (error < 0) {
    regarima.estimationError = -error;
  }
  return 0;
}

}  // namespace zov
