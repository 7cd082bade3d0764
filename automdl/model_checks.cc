/*
 * Tests and trims the regression and ARMA parts of the model held in the shared tables. The
 * constant test adds a regressor if needed, estimates, reads t-values and may delete it. The ARMA
 * helpers walk from factorGroups to factorPointers to the lag and coefficient slots, AR factors
 * first and MA factors after them. The trimming joins the root counts with the t-values of the
 * last estimation, so the model must be estimated before it. Functions that return int give 0 even
 * on failure, so a caller has to look at the fatal flag.
 */
#include "automdl/model_checks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "automdl/decisions.h"
#include "automdl/fit_support.h"
#include "automdl/model_tables.h"
#include "common/messages.h"
#include "diag/ljung_box.h"
#include "numeric/missing.h"
#include "regarima/arima_model.h"
#include "regarima/engine_helpers.h"
#include "regarima/lagroots.h"
#include "regarima/model_reports.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"
#include "regarima/rgarma.h"
#include "zov/bind/session.h"

namespace zov {
namespace {

constexpr int kCat = 637;

// Slot range [first, end) of factor f.
int slotFirst(const arimaModelTables& s, int f) {
  // Factors are numbered from 1, so the entry before f starts its range. With pointers 1, 3, 4,
  // factor 1 owns slots 1 and 2 and factor 2 owns slot 3.
  return s.factorPointers[f - 1];
}
int slotEnd(const arimaModelTables& s, int f) { return s.factorPointers[f]; }

}  // namespace

bool identifiedOutlierType(int type) {
  return type == kTypeFoundAO || type == kTypeFoundLS || type == kTypeFoundTC;
}

int identifiedOutliers(const regressionLists& s) {
  int count = 0;
  // Regressors are numbered from 1, so the last index is regressorCount itself.
  for (int i = 1; i <= s.regressorCount; ++i)
    count += identifiedOutlierType(s.regressorTypes[i]) ? 1 : 0;
  return count;
}

int rmotlr(regressionLists& regression, stepControl& control) {
  // From the end, so a deletion never moves a regressor still to be seen.
  for (int i = regression.regressorCount; i >= 1; --i) {
    if (!identifiedOutlierType(regression.regressorTypes[i])) continue;
    delreg(regression, control, i, regression.designRows, 1);
    // Stops at the first failed deletion; regressors already deleted stay deleted.
    if (control.fatal) return 0;
  }
  return 0;
}

bool hasConstant(regressionLists& s) {
  // An empty model is answered before any group lookup. Group indexes start at 1, so a positive
  // result means found.
  return s.regressorCount > 0 && findGroup(s, kGroupConstant) > 0;
}

int addConstant(outputLabels& labels, regarimaWork& regarima,
                seriesSpans& spans, stepControl& control) {
  return addreg(labels, regarima, spans, control, kMissing, kGroupConstant, 0,
                kGroupConstant, 1, 0);
}

int cnsttst(groupContext& group, outputContext& out, regarimaWork& regarima,
            seriesContext& seriesRec, stepContext& step, const double* series,
            double* residuals, std::int32_t& effectiveObs,
            std::int32_t& residualCount, std::int32_t& designSize,
            int lowThreshold, int notes) {
  designSize = 0;
  // Remembered because only the deletion of a constant the model came with is noted; one added
  // here for the test goes silently.
  const bool present = hasConstant(regarima);
  if (!present) {
    addConstant(out, regarima, seriesRec, step);
    if (step.fatal) return 0;
  }
  designFor(group, out, regarima, seriesRec, step, series,
            seriesRec.modelSpanLength, 0);
  if (step.fatal) return 0;
  std::int32_t success = 1;
  estimateModel(group, out, regarima, seriesRec, step, residuals, residualCount,
                effectiveObs, success);
  if (step.fatal) return 0;
  // A failed fit and a fit that does not converge are reported separately, but both end with the
  // fatal flag set. The flag is set here only if prterr has not done so.
  if (!success) {
    xmsput(currentSession(), kCat, 2045, {out.seriesName});
    prterr(out, regarima, seriesRec, step, effectiveObs, 1);
    if (!step.fatal) setfatal(step);
    return 0;
  }
  if (!regarima.estimationConverged) {
    xmsput(currentSession(), kCat, 2046, {out.seriesName});
    xmsput(currentSession(), kCat, msgno::kAutomdlNotConverged,
           {out.seriesName});
    if (notes) automdlNote(out, msgno::kAutomdlNotConverged, {out.seriesName});
    setfatal(step);
    return 0;
  }
  // The t-values are indexed by regressor number, which starts at 1, hence the extra element.
  std::vector<double> t(static_cast<std::size_t>(regarima.regressorCount) + 1,
                        0.0);
  regtval(regarima, seriesRec, t.data());
  const int g = findGroup(regarima, kGroupConstant);
  if (g < 1) return 0;
  // Group g owns the regressors from groupPointers[g - 1] up to one before groupPointers[g];
  // pointers 1 and 2 give first = last = 1.
  const int first = regarima.groupPointers[g - 1],
            last = regarima.groupPointers[g] - 1;
  if (constantKept(t[last], lowThreshold != 0)) return 0;
  // After the deletion the design is rebuilt but nothing is estimated again: residuals and the
  // observation counts still belong to the fit with the constant.
  delreg(regarima, step, first, regarima.designRows, 1);
  if (step.fatal) return 0;
  designFor(group, out, regarima, seriesRec, step, series,
            seriesRec.modelSpanLength, 0);
  if (step.fatal) return 0;
  if (notes && present) automdlNote(out, 2048, {out.seriesName});
  return 0;
}

bool rootsOf(arimaModelTables& arima, stepControl& control, int f,
             factorRoots& r) {
  // Set before the early returns, so a factor without usable slots gives degree 0 and loops over
  // its roots do nothing.
  r.degree = 0;
  r.allOutside = true;
  // Keeps a period of 0 from becoming a divisor below.
  const int period = std::max(1, static_cast<int>(arima.factorPeriods[f]));
  const int first = slotFirst(arima, f), end = slotEnd(arima, f);
  if (end <= first) return true;
  // The last slot must hold the highest lag. Lags 12 and 24 with period 12 give degree 2.
  int degree = arima.arimaLags[end - 1] / period;
  if (degree < 1 || degree > 36) return true;
  // Room for powers 0 to 36. Lags not in the factor keep coefficient 0: lags 1 and 3 give -1 + c1
  // z + c3 z^3.
  double c[37] = {};
  c[0] = -1.0;
  for (int k = first; k < end; ++k)
    c[arima.arimaLags[k] / period] = arima.arimaCoefficients[k];
  std::int32_t outside = 1;
  double frequency[37] = {};
  lagroots(c, degree, outside, r.re, r.im, r.modulus, frequency);
  if (control.fatal) return false;
  r.degree = degree;
  r.allOutside = outside != 0;
  return true;
}

int rootcnt(arimaModelTables& arima, stepControl& control, int& nAR, int& nSAR,
            int& nMA, int& nSMA) {
  nAR = nSAR = nMA = nSMA = 0;
  const std::int32_t* G = arima.factorGroups;
  for (int f = G[1]; f < G[3]; ++f) {
    factorRoots r;
    if (!rootsOf(arima, control, f, r)) return 0;
    int near = 0;
    // A coefficient of 0.96 at lag 1 has its root at 1.042 and counts; 0.94 gives 1.064 and does
    // not. Roots inside the unit circle count too, and a complex pair counts twice.
    for (int k = 0; k < r.degree; ++k)
      near += r.modulus[k] <= 1.0526315789473684 ? 1 : 0;
    const bool seasonal = arima.factorPeriods[f] > 1;
    int& count = f < G[2] ? (seasonal ? nSAR : nAR) : (seasonal ? nSMA : nMA);
    count += near;
  }
  return 0;
}

bool armaTvalues(groupLayout& groupLayout, outputLabels& labels,
                 regarimaWork& regarima, stepControl& control, double* t) {
  const std::int32_t* G = regarima.factorGroups;
  std::vector<armaSlots> ar, ma;
  for (int f = G[1]; f < G[3]; ++f) {
    const armaSlots slots{slotEnd(regarima, f) - slotFirst(regarima, f),
                          regarima.arimaCoefficients + slotFirst(regarima, f)};
    (f < G[2] ? ar : ma).push_back(slots);
  }
  const int ld = groupLayout.workArrayLength + 72;
  // The covariance is taken from armaCovariance when that is filled, else from arimaWork, and both
  // are read with the same leading dimension. With neither, the result is false and the fatal flag
  // is left as it was.
  const double* v = regarima.armaCovariance.empty()
                        ? regarima.arimaWork
                        : regarima.armaCovariance.data();
  if (v == nullptr) return false;
  armtval(labels, control, regarima.estimationError, ar.data(),
          static_cast<int>(ar.size()), ma.data(), static_cast<int>(ma.size()),
          v, ld, regarima.innovationVariance, t);
  return !control.fatal;
}

bool armaTvaluesByKind(groupLayout& groupLayout, outputLabels& labels,
                       regarimaWork& regarima, stepControl& control,
                       std::vector<double> (&kinds)[4]) {
  const std::int32_t* G = regarima.factorGroups;
  const int first = slotFirst(regarima, G[1]);
  // Spans the first AR slot to the last MA slot; the extra element keeps the vector from being
  // empty. Slot numbers are shifted by first to index it.
  std::vector<double> t(
      static_cast<std::size_t>(slotFirst(regarima, G[3]) - first) + 1, 0.0);
  if (!armaTvalues(groupLayout, labels, regarima, control, t.data()))
    return false;
  // Cleared only once the t-values are there, so on failure the caller's old contents remain.
  for (auto& k : kinds) k.clear();
  for (int f = G[1]; f < G[3]; ++f) {
    const int k = (f < G[2] ? 0 : 2) + (regarima.factorPeriods[f] > 1 ? 1 : 0);
    for (int slot = slotFirst(regarima, f); slot < slotEnd(regarima, f); ++slot)
      kinds[k].push_back(t[static_cast<std::size_t>(slot - first)]);
  }
  return true;
}

int armatrim(groupLayout& groupLayout, outputLabels& labels,
             regarimaWork& regarima, seriesSettings& settings,
             stepControl& control, int& dropped, int n, int& p, int& q, int& P,
             int& Q) {
  dropped = 0;
  const modelOrders m = ordersOf(labels, regarima);
  int roots[4] = {};
  rootcnt(regarima, control, roots[0], roots[1], roots[2], roots[3]);
  if (control.fatal) return 0;
  const std::int32_t* G = regarima.factorGroups;
  const int firstSlot = slotFirst(regarima, G[1]);
  std::vector<double> t(
      static_cast<std::size_t>(slotFirst(regarima, G[3]) - firstSlot) + 1, 0.0);
  if (!armaTvalues(groupLayout, labels, regarima, control, t.data())) return 0;
  trimKind kinds[4];
  // The order p, P, q, Q must match that of roots, of the kind index below and of lowered, since
  // one index serves them all.
  const int orders[4] = {m.p, m.P, m.q, m.Q};
  for (int k = 0; k < 4; ++k) {
    kinds[k].order = orders[k];
    kinds[k].nearRoots = roots[k];
  }
  // The highest-order coefficient of each kind is the last slot of its
  // factor.
  for (int f = G[1]; f < G[3]; ++f) {
    const int end = slotEnd(regarima, f);
    if (end <= slotFirst(regarima, f)) continue;
    const bool seasonal = regarima.factorPeriods[f] > 1;
    const int k = (f < G[2] ? 0 : 2) + (seasonal ? 1 : 0);
    // If several factors share a kind, the last one with slots supplies both the t-value and the
    // coefficient.
    kinds[k].t = t[end - 1 - firstSlot];
    kinds[k].coef = regarima.arimaCoefficients[end - 1];
  }
  int kind = -1;
  dropped = trimDecision(kinds, n, settings.constTLimit, kind);
  if (dropped == 0) return 0;
  modelOrders next = m;
  int* lowered[4] = {&next.p, &next.P, &next.q, &next.Q};
  // One call lowers one order by one, even if dropped is larger. Kind 2 with q = 1 leaves q = 0.
  --*lowered[kind];
  // The old orders were read into m beforehand, because the tables are cleared here before the
  // lowered model is set.
  armaclr(groupLayout, regarima);
  std::int32_t ok = 1;
  armaset(labels, regarima, settings, control, next.p, next.d, next.q, next.P,
          next.D, next.Q, ok);
  // The caller's orders change only on this path; every earlier return leaves them alone.
  p = next.p;
  q = next.q;
  P = next.P;
  Q = next.Q;
  return 0;
}

}  // namespace zov
