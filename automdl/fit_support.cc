#include "automdl/fit_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "automdl/decisions.h"
#include "diag/ljung_box.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "regarima/arima_model.h"
#include "regarima/calendar_columns.h"
#include "regarima/design_matrix.h"
#include "regarima/rgarma.h"
#include "regarima/transform.h"

namespace zov {

bool estimationFailed(int code) {
  return code < 0 || code == 2 || code == 3 || code == 5 || code == 9 ||
         code == 10 || code == 14;
}

int designFor(x12MainStructure& s, const double* y, int n, int nf) {
  std::int32_t rows = 0, dataIndex = 0;
  seriesDate start;
  REGVAR(s, y, n, 0, nf, 0, s.userData, s.userDataStart, s.userDataRows, 0, 0,
         rows, start, dataIndex, 0, 1);
  s.designRows = rows;
  return 0;
}

estimationSummary estimateModel(x12MainStructure& s, double* resid,
                                std::int32_t& m, std::int32_t& nEff,
                                std::int32_t& tolerant, int* code) {
  return estimateModel(s, estimationOptionsOf(s), resid, m, nEff, tolerant,
                       code);
}

estimationSummary estimateModel(x12MainStructure& s,
                                const estimationOptions& options, double* resid,
                                std::int32_t& m, std::int32_t& nEff,
                                std::int32_t& tolerant, int* code) {
  int mm = 0, ne = 0, soft = tolerant;
  const estimationSummary summary =
      rgarma(s, options, 1, 0, resid, mm, ne, soft, code);
  m = mm;
  nEff = ne;
  tolerant = soft;
  return summary;
}

fitCriteria criteriaOf(x12MainStructure& s, const double* y, int n, int code,
                       double lambda, const double* priors) {
  std::vector<double> ones(static_cast<std::size_t>(n), 1.0);
  if (priors != nullptr) std::copy(priors, priors + n, ones.begin());
  s.mleAicc = NAN;
  s.mleBicNormalised = NAN;
  const int saved = s.x11Printing;
  s.x11Printing = 1;
  prtmle(s, {y, static_cast<std::size_t>(n)}, ones, 1, code, lambda, 0, 0, 0,
         nullptr, 1, mleInputsOf(s, s));
  s.x11Printing = saved;
  fitCriteria c;
  c.aicc = notFinite(s.mleAicc) ? NAN : s.mleAicc;
  c.bic2 = notFinite(s.mleBicNormalised) ? NAN : s.mleBicNormalised;
  return c;
}

mleStatistics statisticsOf(x12MainStructure& s, const double* y, int n,
                           int code, double lambda, const double* priors) {
  std::vector<double> ones(static_cast<std::size_t>(n), 1.0);
  if (priors != nullptr) std::copy(priors, priors + n, ones.begin());
  mleStatistics record;
  const int saved = s.x11Printing;
  s.x11Printing = 0;
  prtmle(s, {y, static_cast<std::size_t>(n)}, ones, 1, code, lambda, 1, 0, 0,
         &record, -1, mleInputsOf(s, s));
  s.x11Printing = saved;
  return record;
}

modelOrders ordersOf(x12MainStructure& s) {
  std::int32_t p = 0, P = 0, d = 0, D = 0, q = 0, Q = 0, a = 0, b = 0, c = 0,
               e = 0, f = 0, g = 0;
  armaord(s, p, P, d, D, q, Q, a, b, c, e, f, g);
  return {p, d, q, P, D, Q};
}

int modelTextOf(const modelOrders& m, char* field) {
  char text[133];
  const int n = std::snprintf(text, sizeof text, "(%d %d %d)(%d %d %d)", m.p,
                              m.d, m.q, m.P, m.D, m.Q);
  for (int i = 0; i < 132; ++i) field[i] = i < n ? text[i] : ' ';
  return n;
}

std::vector<double> calendarPriorFactors(const x12MainStructure& s) {
  const int rows = std::max(s.priorFactorRows, 0);
  std::vector<double> f(static_cast<std::size_t>(rows) + 1, 1.0);
  if (rows == 0) return f;
  const int lengthKind = s.priorAdjKind == 2 || s.priorAdjKind == 3 ? 1 : 0;
  // Change-of-regime trading day is not built, so every period counts.
  const std::vector<std::int32_t> mask(static_cast<std::size_t>(rows), 1);
  lomreg(s.priorFactorStart, s.seasonalPeriod, rows, 1, 1, lengthKind, 0, 1,
         f.data(), mask.data());
  return f;
}

void nameCalendarPrior(x12MainStructure& s) {
  const char* name = s.priorAdjKind == 2   ? "LOM"
                     : s.priorAdjKind == 3 ? "LOQ"
                                           : "LPY";
  std::fill(std::begin(s.priorNames), std::end(s.priorNames), ' ');
  std::copy(name, name + 4, s.priorNames);
  s.priorNamesLength = 3;
}

namespace {

// Whether position t of the layout holds a replaced missing observation.
bool replacedMissing(const x12MainStructure& s, int t) {
  return s.missingObsCount != 0 && s.originalSeries != nullptr &&
         s.originalSeries[t] == s.missingReplacement;
}

}  // namespace

int modelSeriesCount(const x12MainStructure& s) {
  const int n = s.modelSpanLength, m = s.modelSeriesLength;
  return m > n && s.posFirstObs + m - 1 <= s.workArrayLength ? m : n;
}

int rebuildModelSeries(x12MainStructure& s, double* y) {
  if (s.preparedSeries == nullptr || s.priorFactors == nullptr) return 0;
  const int first = s.posFirstObs, count = modelSeriesCount(s);
  // Element k of priorFactors is dated priorFactorStart + k.
  const int offset =
      dtdiff(s.seriesStart, s.priorFactorStart, s.seasonalPeriod);
  const bool additive = s.priorFactorMode == 2;
  for (int i = 0; i < count; ++i) {
    const double v = s.preparedSeries[first + i];
    const int k = offset + i;
    if (isMissing(v) || replacedMissing(s, first + i) || k < 0 ||
        k >= s.priorFactorRows) {
      y[i] = v;
      continue;
    }
    y[i] = additive ? v - s.priorFactors[k] : v / s.priorFactors[k];
  }
  return trnsfrm(s, y, count, s.transformCode, s.transformPower, y);
}

void publishPriorFactors(x12MainStructure& s) {
  const int W = s.workArrayLength, p = s.priorCopyPos;
  if (s.priorAdjFactors == nullptr || s.priorFactors == nullptr || p < 1)
    return;
  const bool additive = s.decompositionMode == 1;
  std::fill(s.priorAdjFactors + 1, s.priorAdjFactors + W + 1,
            additive ? 0.0 : 1.0);
  s.priorAdjApplied = s.priorAdjKind > 1 ? 1 : 0;
  s.priorAdjCount =
      s.priorAdjApplied != 0 ? std::min(s.priorFactorRows, W - p + 1) : 0;
  std::copy(s.priorFactors, s.priorFactors + s.priorAdjCount,
            s.priorAdjFactors + p);
  // The series of the passes over the same span as the first pass divides.
  if (s.extendedSeries == nullptr || s.preparedSeries == nullptr) return;
  const int first = s.posFirstObs;
  const int prepared = std::min(s.dataObsFromSeriesStart, W - first + 1);
  const int e = std::min(
      {W, first + prepared - 1,
       first < 2 ? s.seriesObsPlusBeyond : first + s.seriesObsPlusBeyond - 1});
  for (int t = first; t <= e; ++t) {
    const double v = s.preparedSeries[t];
    s.extendedSeries[t] = replacedMissing(s, t) ? s.missingReplacement
                          : isMissing(v)        ? kMissing
                          : additive            ? v - s.priorAdjFactors[t]
                                                : v / s.priorAdjFactors[t];
  }
  if (s.x11ModSeries != nullptr)
    std::copy(s.extendedSeries + first,
              s.extendedSeries + std::min(e, s.posLastObs) + 1,
              s.x11ModSeries + first);
}

}  // namespace zov
