#include "regarima/outlier_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/missing.h"
#include "numeric/packed.h"
#include "numeric/power.h"
#include "regarima/engine_helpers.h"
#include "regarima/labels.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

constexpr std::int32_t kNone = -32767;

// Inserts the types one by one, each in front of every earlier one for which
// `before` holds; the others keep their order.
template <class Before>
void rank(const std::int32_t* types, int k, std::int32_t* order,
          Before before) {
  for (int i = 0; i < k; ++i) {
    int at = i;
    while (at > 0 && before(types[i], order[at - 1])) {
      order[at] = order[at - 1];
      --at;
    }
    order[at] = types[i];
  }
}

// The sums of squares s of the K candidate columns and their products C
// (m rows of 3) with the columns of data, over n rows.  The K sums of one
// pass run side by side so that their additions overlap; each adds its
// terms in row order.
template <int K>
void candidateSums(const double* data, int n, int m, const double* cand,
                   double* s, double* C) {
  double q[K] = {};
  for (int row = 0; row < n; ++row)
    for (int j = 0; j < K; ++j) q[j] += cand[row * K + j] * cand[row * K + j];
  for (int j = 0; j < K; ++j) s[j] = q[j];
  for (int c = 0; c < m; ++c) {
    double sum[K] = {};
    for (int row = 0; row < n; ++row)
      for (int j = 0; j < K; ++j)
        sum[j] += data[row * m + c] * cand[row * K + j];
    for (int j = 0; j < K; ++j) C[c * 3 + j] = sum[j];
  }
}

}  // namespace

int sameResidual(const double* a, int strideA, const double* b, int strideB,
                 int n, const double* Fa, const double* Fb, int m) {
  // The residuals e_a and e_b after the regressors are proportional when
  // a - c b, with c = <e_a, e_b> / <e_b, e_b>, keeps no more than rounding
  // of its sum of squares after the regressors.  Proportional, not only
  // equal: an AO at t and a TC at t + 1 with a TC at t in the model leave
  // residuals that differ by the TC's rate, and so the same |statistic|.
  double fab = 0, fbb = 0;
  for (int i = 1; i <= m - 1; ++i) {
    fab += Fa[i - 1] * Fb[i - 1];
    fbb += Fb[i - 1] * Fb[i - 1];
  }
  double ab = 0, bb = 0;
  for (int row = 0; row < n; ++row) {
    ab += a[row * strideA] * b[row * strideB];
    bb += b[row * strideB] * b[row * strideB];
  }
  const double ebb = bb - fbb;
  if (!(ebb > kDegenerateShare * bb)) return 0;
  const double c = (ab - fab) / ebb;
  if (c == 0) return 0;
  double f = 0;
  for (int i = 1; i <= m - 1; ++i) {
    const double d = Fa[i - 1] - c * Fb[i - 1];
    f += d * d;
  }
  double q = 0;
  for (int row = 0; row < n; ++row) {
    const double d = a[row * strideA] - c * b[row * strideB];
    q += d * d;
  }
  if (q - f <= kDegenerateShare * q) return c > 0 ? 1 : -1;
  return 0;
}

int otltstat(const double* data, int n, int m, const double* L,
             const double* candidates, const std::int32_t* selected,
             std::int32_t* order, double* tstat, std::int32_t* singular,
             double* coordinates) {
  std::fill(singular, singular + 3, 0);
  std::int32_t types[3];
  int k = 0;
  for (int t = 1; t <= 3; ++t)
    if (selected[t - 1] == 1) types[k++] = t;
  auto Lij = [L](int i, int l) { return L[(i - 1) * i / 2 + l - 1]; };
  double s[3] = {}, q[3] = {}, r[3] = {}, F[3][82] = {};
  std::vector<double> C(static_cast<std::size_t>(m) * 3, 0.0);
  switch (k) {
    case 1:
      candidateSums<1>(data, n, m, candidates, s, C.data());
      break;
    case 2:
      candidateSums<2>(data, n, m, candidates, s, C.data());
      break;
    case 3:
      candidateSums<3>(data, n, m, candidates, s, C.data());
      break;
    default:
      break;
  }
  for (int j = 0; j < k; ++j) {
    q[j] = s[j];
    r[j] = C[(m - 1) * 3 + j];
  }
  for (int i = 1; i <= m - 1; ++i) {
    const double z = Lij(m, i);
    for (int j = 0; j < k; ++j) {
      double x = C[(i - 1) * 3 + j];
      for (int l = 1; l < i; ++l) x -= Lij(i, l) * F[j][l];
      F[j][i] = x / Lij(i, i);
      r[j] -= z * F[j][i];
      s[j] -= F[j][i] * F[j][i];
    }
  }
  // A column is degenerate when the regressors leave no more of it than
  // rounding does: its remaining sum of squares is a share of its own sum
  // of squares, the scale of the rounding of the difference s = q - |F|^2.
  // (An absolute bound takes the rounding of a long level-shift column,
  // whose sum of squares runs to thousands, for a column of its own.)
  for (int j = 0; j < k; ++j) {
    const int t = types[j];
    if (s[j] <= kDegenerateShare * q[j]) {
      singular[t - 1] = 1;
      tstat[t - 1] = 0.0;
    } else {
      tstat[t - 1] = r[j] / std::sqrt(s[j]);
    }
    if (coordinates != nullptr)
      for (int i = 1; i <= m - 1; ++i)
        coordinates[(t - 1) * kCoordinateStride + i - 1] = F[j][i];
  }
  // Two kinds whose columns differ by a combination of the regressors (an
  // AO and an LS at t with an LS at t + 1 in the model; an AO and a TC at t
  // with a TC at t + 1) have the same residual column and so the same
  // statistic (of the other sign when their sum is the combination).
  // Computed apart, the two differ in their last digits, which would decide
  // their order, and with it the kind added, by the rounding of the series'
  // values: the later kind takes the earlier kind's statistic, so that
  // equal statistics keep the order AO, LS, TC.
  for (int b = 1; b < k; ++b)
    for (int a = 0; a < b; ++a) {
      const int ta = types[a], tb = types[b];
      if (singular[ta - 1] || singular[tb - 1]) continue;
      const int sign = sameResidual(candidates + a, k, candidates + b, k, n,
                                    F[a] + 1, F[b] + 1, m);
      if (sign != 0) {
        tstat[tb - 1] = sign * tstat[ta - 1];
        break;
      }
    }
  rank(types, k, order, [&](int a, int b) {
    return std::fabs(tstat[b - 1]) < std::fabs(tstat[a - 1]);
  });
  return 0;
}

int inscols(stepControl& state, int first, int last, int rows, int capacity,
            double* matrix, std::int32_t& columns) {
  const int w = last - first + 1;
  const int c = columns, d = c + w;
  if (first < 1 || first > c + 1 || w < 0 ||
      static_cast<long long>(d) * rows > capacity)
    return setfatal(state);
  // From the last row up: each row's cells move to their new places, the
  // cells from `first` on by w more.
  for (int r = rows - 1; r >= 0; --r)
    for (int j = c; j >= 1; --j)
      matrix[static_cast<std::ptrdiff_t>(r) * d + j - 1 +
             (j >= first ? w : 0)] =
          matrix[static_cast<std::ptrdiff_t>(r) * c + j - 1];
  columns = d;
  return 0;
}

int otlmint(outputLabels& labels, regarimaWork& regarima,
            seriesContext& seriesRec, stepControl& control, int n, int first,
            int last, double* tvalues, std::int32_t* best,
            std::int32_t* order) {
  const int k = regarima.regressorCount;
  const double e = regarima.crossProductFactor[(k + 1) * (k + 2) / 2 - 1];
  if (dbleq(e / modelUnit(seriesRec), 0.0)) {  // zero in units of the series
    xmsput(currentSession(), kCatX12, 2075, {labels.seriesName});
    return setfatal(control);
  }
  const double sigma = e / std::sqrt(static_cast<double>(n));
  // In the units of the factor's columns (an event of 1e-200 among them
  // has a variance beyond the range of a double).
  std::vector<double> inverse(regarima.crossProductFactor,
                              regarima.crossProductFactor + k * (k + 1) / 2);
  std::vector<double> units(static_cast<std::size_t>(std::max(k, 1)));
  chldtivUnits(inverse.data(), k, units.data());
  std::fill(best, best + 3, kNone);
  for (int j = first; j <= last; ++j) {
    const int L =
        regarima.regressorLabelCodes[regarima.regressorPointers[j - 1]];
    const int type = L == 342 ? 1 : L == 343 ? 2 : L == 344 ? 3 : 0;
    if (type == 0) return setfatal(control);
    const double v = inverse[j * (j + 1) / 2 - 1];
    const double t =
        v > 0 ? safediv(safediv(regarima.regressorCoefficients[j],
                                std::sqrt(v) /
                                    units[static_cast<std::size_t>(j - 1)]),
                        sigma)
              : kMissing;
    if (v <= 0 || notFinite(t)) {
      char text[120];
      labelText(text, sizeof text, 56, {labels.seriesName});
      xlogprt("%s", text);
      control.seriesFailed = 1;
      return setfatal(control);
    }
    if (best[type - 1] == kNone ||
        std::fabs(tvalues[type - 1]) >= std::fabs(t)) {
      best[type - 1] = j;
      tvalues[type - 1] = t;
    }
  }
  std::fill(order, order + 3, kNone);
  std::int32_t found[3];
  int m = 0;
  for (int t = 1; t <= 3; ++t)
    if (best[t - 1] != kNone) found[m++] = t;
  rank(found, m, order, [&](int a, int b) {
    return std::fabs(tvalues[b - 1]) > std::fabs(tvalues[a - 1]);
  });
  return 0;
}

}  // namespace zov
