#include "regarima/forecast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numeric/packed.h"
#include "numeric/power.h"
#include "numeric/vector.h"
#include "regarima/arima_model.h"
#include "regarima/armafilt.h"
#include "regarima/design_matrix.h"
#include "regarima/engine_work.h"
#include "regarima/lag_poly.h"
#include "regarima/lagfilter.h"
#include "regarima/model_reports.h"
#include "regarima/rgarma.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr int kPsiCapacity = 300;
constexpr int kLagListCapacity = 180;

// A sparse operator 1 - sum c B^lag with its terms from element 0.
struct sparseOperator {
  double c[kLagListCapacity] = {};
  std::int32_t lag[kLagListCapacity] = {};
  std::int32_t n = 0;
};

// The product of the factors first .. last of the model tables.
void productOf(const arimaModelTables& s, int first, int last,
               sparseOperator& out) {
  out.n = 0;
  for (int f = first; f <= last; ++f) {
    const int a = s.factorPointers[f - 1];
    const int count = s.factorPointers[f] - a;
    sparseOperator next;
    lagprod(out.c, out.lag, out.n, s.arimaCoefficients + a, s.arimaLags + a,
            count, kLagListCapacity, next.c, next.lag, next.n);
    out = next;
  }
}

// The exact filter's MA residuals are the expected shocks given the
// differenced values after the first p (p the AR order), AR-filtered: the
// first p values tell more about them, through their covariance with the
// later ones.  Without it the forecasts continue from shocks that leave
// that part out, most of all on a short series with an MA factor near the
// circle.  The filtered data R (S rows of h values) hold, per column, the
// first p values' part not explained by the later ones, whitened (z), and
// then the MA residuals e; the expected shocks given all values are
//   e - C A^-1 v,  v = U'z,
// A = U'U the covariance of that part (its factor U), C the filtered
// covariances of the later values with the first p (rows as e's).
// False when the work array cannot be had (reported).
bool withAllValues(groupPools& pools, stepControl& control,
                   regarimaWork& regarima, int h, int S, double* R) {
  const int p = regarima.arDegree;
  const int rows = regarima.maSeriesLength;
  if (!regarima.exactAr || !regarima.exactMa || p < 1 || S != p + rows ||
      regarima.arPresampleOrder != p || regarima.arPresampleRows != rows ||
      regarima.arCrossCovariance.size() < static_cast<std::size_t>(rows) * p)
    return true;
  const double* U = regarima.arPresampleCholesky;
  engineWork<double> work(pools, control, static_cast<std::size_t>(p) * h);
  if (work.failed()) return false;
  double* y = work.get();
  std::fill(y, y + static_cast<long>(p) * h, 0.0);
  for (int j = 1; j <= p; ++j)
    for (int k = 1; k <= j; ++k)
      for (int c = 0; c < h; ++c)
        y[static_cast<long>(j - 1) * h + c] +=
            U[packedIndex(k, j)] * R[static_cast<long>(k - 1) * h + c];
  chlsolm(U, p, h, 1, y);
  const double* C = regarima.arCrossCovariance.data();
  for (int i = 0; i < rows; ++i) {
    double* e = R + static_cast<long>(p + i) * h;
    for (int j = 0; j < p; ++j) {
      const double cij = C[static_cast<long>(i) * p + j];
      for (int c = 0; c < h; ++c)
        e[c] -= cij * y[static_cast<long>(j) * h + c];
    }
  }
  return true;
}

}  // namespace

void lmresid(groupContext& group, outputContext& out, regarimaWork& regarima,
             seriesContext& series, stepContext& step, int m, int n, double* x,
             double* fvec, int& soft, int& iflag, int check) {
  armaput(regarima, x);
  const int N = series.modelSpanLength;
  std::copy(regarima.adjustedSeries.begin(),
            regarima.adjustedSeries.begin() + N, fvec);
  int rows = 0, error = 0;
  X12armaf(group, regarima, step, N, 1, 1, check, fvec, rows,
           group.workArrayLength + 72, error);
  if (step.fatal) {
    iflag = -1;
    return;
  }
  if (error == 0) {
    if (series.exactMaOption)
      sclvec(expovf(0.5 * regarima.maLogDet / regarima.effectiveObs), rows,
             fvec);
    return;
  }
  switch (error) {
    case kFilterFactorFailed:
      regarima.filterFailFlags[0] = 1;
      break;
    case kFilterMaNotPositive:
      regarima.filterFailFlags[1] = 1;
      break;
    case kFilterArNotStationary:
      regarima.filterFailFlags[2] = 1;
      break;
    case kFilterArNotPositive:
      regarima.filterFailFlags[3] = 1;
      break;
    default:
      break;
  }
  if (series.errPrintFlag && check && soft == 0)
    prtiter(out, regarima, series, step, fvec, m, x, n, " ", -32767, error);
  filldbl(regarima.penaltyResidual, m, fvec);
  iflag = 0;
}

int rgfcst(groupContext& group, regarimaWork& regarima, stepControl& control,
           int n, int nf, double* forecasts, double* standardErrors,
           double* parameterVariance, int withFitted) {
  const int h = regarima.designRowLength;
  // The lead comes from the user: refuse what the arrays cannot hold.
  if (nf < 0 || nf > kPsiCapacity || n < 1 ||
      (group.workArrayLength > 0 && n + nf > group.workArrayLength) ||
      regarima.designMatrix == nullptr) {
    xmsput(currentSession(), kCatX12, 792, {nf, n, kPsiCapacity});
    control.fatal = 1;
    return 0;
  }
  const int* G = regarima.factorGroups;
  const int d = regarima.diffDegree, p = regarima.arDegree,
            q = regarima.maDegree;
  engineWork<double> rWork(group, control,
                           static_cast<std::size_t>(n + 36) * h);
  if (rWork.failed()) return 0;
  engineWork<double> qWork(group, control,
                           static_cast<std::size_t>(n + nf) * h);
  if (qWork.failed()) return 0;
  double* R = rWork.get();
  double* Q = qWork.get();
  std::copy(regarima.designMatrix,
            regarima.designMatrix + static_cast<long>(n) * h, R);
  // Each column is filtered in its own unit (a power of two: exactly) and
  // taken back, so the filter's zero tests see a regressor of VALUE=1e-30
  // as they see one of VALUE=1 (see designUnits).
  const std::vector<double> units = designUnits(R, n, h);
  for (long y = 0; y < static_cast<long>(n) * h; ++y)
    R[y] /= units[static_cast<std::size_t>(y % h)];
  int S = 0, error = 0;
  X12armaf(group, regarima, control, n, h, 0, 0, R, S, (n + 36) * h, error);
  if (control.fatal) return 0;
  if (error > 0) {
    // The filter of the fitted model failed (its AR pre-sample could not be
    // set up): there are no forecasts of it.
    xmsput(currentSession(), kCatX12, 866, {});
    control.fatal = 1;
    return 0;
  }
  // Still in the columns' units, as the filter had them (the solve with
  // the AR pre-sample's factor judges its multipliers beside each column's
  // own size, so it would give the same shocks in the series' unit).
  if (!withAllValues(group, control, regarima, h, S, R)) return 0;
  for (long y = 0; y < static_cast<long>(S) * h; ++y)
    R[y] *= units[static_cast<std::size_t>(y % h)];

  sparseOperator ar, ma;
  productOf(regarima, G[0], G[2] - 1, ar);
  productOf(regarima, G[2], G[3] - 1, ma);
  double psi[kPsiCapacity] = {};
  psi[0] = 1;
  for (int k = 0; k < ma.n; ++k)
    if (ma.lag[k] < kPsiCapacity) psi[ma.lag[k]] = -ma.c[k];
  {
    // The AR list as one factor with slots 1 .. ar.n.
    double c1[kLagListCapacity + 1];
    std::int32_t l1[kLagListCapacity + 1];
    for (int k = 0; k < ar.n; ++k) {
      c1[k + 1] = ar.c[k];
      l1[k + 1] = ar.lag[k];
    }
    const std::int32_t ptr[2] = {1, ar.n + 1};
    const int start = std::min(q + 1, kPsiCapacity);
    polydiv(start, c1, l1, ptr, 1, 1, std::max(nf, start), psi);
  }
  for (int k = 0; k < ar.n; ++k) ar.lag[k] *= h;
  for (int k = 0; k < ma.n; ++k) ma.lag[k] *= h;
  const long g = static_cast<long>(h) * (d + p);
  const long hn = static_cast<long>(h) * n, hS = static_cast<long>(h) * S;

  // Q: rows 1 .. n + nf (withFitted) or n - d - p + 1 .. n + nf.
  const int firstRow = withFitted ? 1 : n - d - p + 1;
  const int qRows = n + nf - firstRow + 1;
  std::copy(regarima.designMatrix + static_cast<long>(firstRow - 1) * h,
            regarima.designMatrix + static_cast<long>(n + nf) * h, Q);
  for (int r = d + p + 1; r <= qRows; ++r) Q[static_cast<long>(r) * h - 1] = 0;
  auto Qv = [Q](long y) -> double& { return Q[y - 1]; };
  const long T = withFitted ? static_cast<long>(h) * (n + nf) - g
                            : static_cast<long>(h) * nf;
  for (long t = 1; t <= T; ++t) {
    double sum = 0;
    for (int k = 0; k < ar.n; ++k) {
      const long y = t + g - ar.lag[k];
      const double v =
          withFitted && y <= hn ? regarima.designMatrix[y - 1] : Qv(y);
      sum += ar.c[k] * v;
    }
    const long o = withFitted ? t + g - hn + hS : t + hS;
    for (int k = 0; k < ma.n; ++k) {
      const long y = o - ma.lag[k];
      if (y > 0 && y <= hS) sum -= ma.c[k] * R[y - 1];
    }
    Qv(t) = sum - Qv(t + g);
    if (g > 0) Qv(t + g) = sum;
  }
  const int r = withFitted ? n + nf - d - p : nf;
  addreff(control, Q, r, regarima.regressorCount, h, 1, regarima.regressorCount,
          -1.0, regarima.regressorCoefficients, forecasts);
  if (control.fatal) return 0;

  int k = regarima.regressorCount;
  if (regarima.regressorFixedSummary >= 2)
    for (int j = 1; j <= regarima.regressorCount; ++j)
      k -= regarima.regressorFixed[j] != 0;
  const int c = r - nf;
  double P = 0;
  for (int i = 1; i <= r; ++i) {
    double v = 0;
    if (k >= 1) {
      double* row = Q + static_cast<long>(i - 1) * h;
      chlsol(regarima.crossProductFactor, k, row, 1);
      v = sumsq(row, k);
    }
    parameterVariance[i - 1] = v * regarima.innovationVariance;
    if (i <= c + 1) P = 0;
    const double w = i <= c ? psi[0] : psi[i - c - 1];
    P += w * w;
    standardErrors[i - 1] = std::sqrt(regarima.innovationVariance * (v + P));
  }
  return 0;
}

}  // namespace zov
