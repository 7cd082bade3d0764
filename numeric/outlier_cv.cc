#include "numeric/outlier_cv.h"

#include <cmath>
#include <utility>

#include "numeric/missing.h"
#include "numeric/normal.h"
#include "numeric/power.h"

namespace zov {
namespace {

constexpr double kLog4Pi = 2.5310242470998636;

double aTerm(double m) { return std::sqrt(2.0 * std::log(m)); }
double bTerm(double m) {
  return (std::log(std::log(m)) + kLog4Pi) / (2.0 * aTerm(m));
}

}  // namespace

double otlasym(int n, double& alpha) {
  if (n == 1) {
    alpha = kMissing;
    return kMissing;
  }
  const double m = n;
  const double a = aTerm(m);
  // ln(2 - sqrt(1 + alpha)) as log1p(-alpha / (1 + sqrt(1 + alpha))): the
  // same value without the cancellation that makes it 0 (and the critical
  // value infinite) for an alpha below the spacing of doubles near 1.
  const double lower = std::log1p(-alpha / (1.0 + std::sqrt(1.0 + alpha)));
  return a - bTerm(m) - std::log(-lower / 2.0) / a;
}

double otlcrit(int n, double alpha) {
  int status = 0;
  // The normal quantiles of 1 - alpha/2 and of (1 + sqrt(1 - alpha)) / 2
  // are taken from their upper-tail probabilities alpha/2 and
  // (1 - sqrt(1 - alpha)) / 2 = alpha / (2 (1 + sqrt(1 - alpha))): formed
  // as 1 - (tail) they round to 1 for an alpha below about 1e-16 and have
  // no quantile, though every alpha of the OUTLIER statement has one.
  if (n == 1) {
    const double z = nrminvUpper(alpha / 2.0, status);
    return status != 0 ? kMissing : z;
  }
  const double z2 =
      nrminvUpper(alpha / (2.0 * (1.0 + std::sqrt(1.0 - alpha))), status);
  if (status != 0) return kMissing;
  // Rows (1, B(m), A(m)) for m = 2, 100, 200, stored by columns.
  const double nodes[3] = {2.0, 100.0, 200.0};
  double a[9];
  for (int i = 0; i < 3; ++i) {
    a[i] = 1.0;
    a[3 + i] = bTerm(nodes[i]);
    a[6 + i] = aTerm(nodes[i]);
  }
  double alpha100 = alpha, alpha200 = alpha;
  const double rhs[3] = {z2, otlasym(100, alpha100), otlasym(200, alpha200)};
  double beta[3];
  gaussol(3, a, rhs, 3, beta, status);
  if (status == 2) return kMissing;
  const double m = n;
  return beta[0] + beta[1] * bTerm(m) + beta[2] * aTerm(m);
}

int gaussol(int n, const double* a, const double* b, int lda, double* x,
            int& status) {
  // w(i, j), 1-based, rows 1..n, columns 1..n+1 (the right-hand side last).
  double w[3][4] = {};
  auto at = [&](int i, int j) -> double& { return w[i - 1][j - 1]; };
  // A row is of zeros beside the matrix's largest coefficient; after the
  // rows are scaled the pivots are judged on coefficients of at most 1.
  double size = 0.0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      size = std::fmax(size, std::fabs(a[(j - 1) * lda + (i - 1)]));
  for (int i = 1; i <= n; ++i) {
    double scale = 0.0;
    for (int j = 1; j <= n; ++j)
      scale = std::fmax(scale, std::fabs(a[(j - 1) * lda + (i - 1)]));
    if (negligibleBeside(scale, size)) {  // a row of zeros: no solution
      status = 2;
      return 0;
    }
    for (int j = 1; j <= n; ++j) at(i, j) = a[(j - 1) * lda + (i - 1)] / scale;
    at(i, n + 1) = b[i - 1] / scale;
  }
  for (int k = 1; k < n; ++k) {
    int pivot = k;
    for (int i = k + 1; i <= n; ++i)
      if (std::fabs(at(i, k)) > std::fabs(at(pivot, k))) pivot = i;
    if (dbleq(at(pivot, k), 0.0)) {
      status = 2;
      return 0;
    }
    if (pivot != k)
      for (int j = 1; j <= n + 1; ++j) std::swap(at(k, j), at(pivot, j));
    for (int i = k + 1; i <= n; ++i) {
      const double f = at(i, k) / at(k, k);
      for (int j = k + 1; j <= n + 1; ++j) at(i, j) -= f * at(k, j);
    }
  }
  if (dbleq(at(n, n), 0.0)) {
    status = 2;
    return 0;
  }
  x[n - 1] = at(n, n + 1) / at(n, n);
  for (int i = n - 1; i >= 1; --i) {
    double s = at(i, n + 1);
    for (int j = i + 1; j <= n; ++j) s -= at(i, j) * x[j - 1];
    x[i - 1] = s / at(i, i);
  }
  status = 1;
  return 0;
}

}  // namespace zov
