#include "regarima/model_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/beta.h"
#include "numeric/missing.h"
#include "numeric/packed.h"
#include "numeric/power.h"
#include "regarima/engine_helpers.h"
#include "regarima/labels.h"
#include "regarima/regressor_codes.h"
#include "tsdata/stored_model.h"
#include "zov/bind/logprint.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

constexpr std::uint32_t kRecordFlags = 0x2006;
// Names of the prior adjustments in the fitted model's records.
constexpr int kAdjustNameLom = 5031;
constexpr int kAdjustNameLoq = 5032;
constexpr int kAdjustNameLpYear = 5033;

// A block of n elements of T from the pool; null after reporting a pending
// condition and setting return code 1016.
template <class T>
T* take(allocatorOps* pool, std::size_t n) {
  auto* p = static_cast<T*>(xmpalloc(pool, n * sizeof(T), kRecordFlags));
  if (const int pending = xcdpend(); pending != 0 || p == nullptr) {
    if (pending != 0) xcdmsg(pending);
    xrcset(kRcNoMemory, kRcKindInternal);
    return nullptr;
  }
  return p;
}

template <class T>
bool part(allocatorOps* pool, T*& slot) {
  if (slot != nullptr) return true;
  slot = take<T>(pool, 1);
  if (slot == nullptr) return false;
  new (slot) T();
  return true;
}

int degreesOfFreedom(const regarimaWork& regarima, const seriesSpans& spans) {
  return spans.modelSpanLength - regarima.lostObservations -
         regarima.regressorCount;
}

double variance(const estimationResults& s) {
  return s.olsEstimatesFlag ? s.olsVariance : s.innovationVariance;
}

// The unscaled variance of the c-th free ARMA coefficient (from 1): the
// diagonal of the covariance of the last fit (columns of workArrayLength +
// 72), the matrix the listing of the estimates reads, so that the written
// model carries the standard errors the listing prints, for any number of
// coefficients.  Without that matrix, the copy the estimation placed in
// arimaWork when it fitted there (25 workArrayLength + 1908 doubles);
// missing where neither reaches.
double armaVariance(const groupLayout& groupLayout,
                    const regarimaWork& regarima, int c) {
  if (c < 1) return kMissing;
  const std::size_t lc =
      static_cast<std::size_t>(groupLayout.workArrayLength) + 72;
  const std::size_t at = static_cast<std::size_t>(c - 1) * (lc + 1);
  if (!regarima.armaCovariance.empty())
    return at < regarima.armaCovariance.size() ? regarima.armaCovariance[at]
                                               : kMissing;
  const std::size_t capacity =
      25 * static_cast<std::size_t>(groupLayout.workArrayLength) + 1908;
  return at < capacity ? regarima.arimaWork[at] : kMissing;
}

}  // namespace

int mdoOutlierName(int label) {
  // 340 and 342 are additive outliers, named as AO (312); 344 is a TC.
  return label == 343 ? 313 : label == 344 ? 338 : 312;
}

double mdoTValue(double estimate, double se) {
  if (notFinite(estimate) || notFinite(se)) return kMissing;
  if (se == 0.0) {
    if (estimate == 0.0) return kMissing;
    return estimate > 0 ? kMissingI : kMissingM;
  }
  if (std::fabs(se) < 1 &&
      std::fabs(estimate) >= kDivisionBound * std::fabs(se)) {
    if (estimate == 0.0) return 0.0;
    return (estimate > 0) == (se > 0) ? kMissingI : kMissingM;
  }
  return estimate / se;
}

double mdoPValue(double t, int df) {
  if (misskind(t) == 11 || misskind(t) == 15) return 0.0;  // .I, .M
  if (notFinite(t)) return kMissing;
  return ttail2(t * t, df);
}

int mdoarma(const groupLayout& groupLayout, const outputLabels& labels,
            const regarimaWork& regarima, const seriesContext& series,
            allocatorOps* pool, mdoArimaPart*& arimaPart,
            mdoDiffPart*& diffPart) {
  if (!part(pool, arimaPart) || !part(pool, diffPart)) return 0;
  arimaPart->constant = kMissing;
  arimaPart->noiseVariance = kMissing;
  mdoArimaPart& a = *arimaPart;
  mdoDiffPart& dp = *diffPart;
  if (!part(pool, a.differencing)) return 0;
  int c = 0;
  // 1. Differencing.
  const int d = regarima.factorPointers[regarima.factorGroups[1] - 1] -
                regarima.factorPointers[regarima.factorGroups[0] - 1];
  a.differencing->count = 0;
  dp.count = 0;
  if (d > 0) {
    a.differencing->lags = take<std::int32_t>(pool, d);
    dp.periods = take<double>(pool, d);
    if (a.differencing->lags == nullptr || dp.periods == nullptr) return 0;
  }
  for (int k = regarima.factorGroups[0]; k < regarima.factorGroups[1]; ++k)
    for (int l = regarima.factorPointers[k - 1]; l < regarima.factorPointers[k];
         ++l) {
      a.differencing->lags[a.differencing->count++] = regarima.factorPeriods[k];
      dp.periods[dp.count++] =
          regarima.factorPeriods[k] != labels.seasonalPeriod ? 1.0 : kMissing;
      if (regarima.arimaFixed[l] == 0) ++c;
    }
  // 2. AR and MA factors.  Standard errors need a valid covariance matrix of
  // the last fit; after a failed fit they are missing.
  const double v = variance(regarima);
  const bool covariance =
      regarima.armaCovarianceValid != 0 && regarima.arimaWork != nullptr;
  for (int group = 2; group <= 3; ++group) {
    const int first = regarima.factorGroups[group - 1];
    const int count = regarima.factorGroups[group] - first;
    std::int32_t& n = group == 2 ? a.arCount : a.maCount;
    mdoFactor*& factors = group == 2 ? a.ar : a.ma;
    // The counts are set once their arrays are there: a writer walks
    // exactly the factors and lags that were allocated.
    n = 0;
    factors = nullptr;
    if (count == 0) continue;
    factors = take<mdoFactor>(pool, count);
    if (factors == nullptr) return 0;
    for (int f = 0; f < count; ++f) {
      const int k = first + f;
      const int a0 = regarima.factorPointers[k - 1];
      const int m = regarima.factorPointers[k] - a0;
      mdoFactor& e = factors[f];
      e.n = 0;
      e.lags = take<std::int32_t>(pool, m);
      e.estimates = take<double>(pool, m);
      e.fixed = take<std::int32_t>(pool, m);
      e.standardErrors = take<double>(pool, m);
      e.tValues = take<double>(pool, m);
      e.pValues = take<double>(pool, m);
      if (e.pValues == nullptr || e.tValues == nullptr ||
          e.standardErrors == nullptr || e.fixed == nullptr ||
          e.estimates == nullptr || e.lags == nullptr)
        return 0;
      e.n = m;
      n = f + 1;
      for (int i = 0; i < m; ++i) {
        const int l = a0 + i;
        e.lags[i] = regarima.arimaLags[l];
        e.estimates[i] = regarima.arimaCoefficients[l];
        e.fixed[i] = regarima.arimaFixed[l];
        double se = kMissing;
        if (regarima.arimaFixed[l] == 0) {
          ++c;
          if (covariance) {
            const double u = armaVariance(groupLayout, regarima, c);
            if (!isMissing(u)) se = std::sqrt(v * u);
          }
        }
        const double t = regarima.arimaFixed[l] != 0 || isMissing(se)
                             ? kMissing
                             : mdoTValue(e.estimates[i], se);
        e.standardErrors[i] = se;
        e.tValues[i] = t;
        e.pValues[i] = regarima.arimaFixed[l] != 0 || isMissing(se)
                           ? kMissing
                           : mdoPValue(t, degreesOfFreedom(regarima, series));
      }
    }
  }
  // 3. Transformation.
  // The constant is a regressor of the fitted model, not part of its ARIMA
  // part.
  a.constantFixed = 1;
  a.constantZero = 0;
  a.constant = kMissing;
  // The innovation variance of the fit (MDLINFOOUT='s NOISEVAR row); none
  // when the fit left none.
  a.noiseVariance = notFinite(v) || v <= 0 ? kMissing : v;
  const double lambda = series.transformPower;
  // The settings' transformation as the stored model numbers it: the
  // logistic by its code, the others by their power.
  const SeriesTransform transform = seriesTransform(series.transformCode);
  if (transform == SeriesTransform::kLogistic)
    a.kind = kStoredLogit;
  else if (transform == SeriesTransform::kAuto)
    a.kind = kStoredNone;
  else if (dbleq(lambda, 0.0))
    a.kind = kStoredLog;
  else if (dbleq(lambda, 1.0))
    a.kind = kStoredNone;
  else if (dbleq(lambda, 0.5))
    a.kind = kStoredSqrt;
  else {
    a.kind = kStoredBoxCox;
    a.lambda = lambda;
  }
  a.noneChosen = a.kind == kStoredNone && transform != SeriesTransform::kAuto &&
                         series.transformLeftUnset == 0
                     ? 1
                     : 0;
  return 0;
}

int mdoreg(groupLayout& groupLayout, outputLabels& labels,
           regarimaWork& regarima, seriesContext& series, allocatorOps* pool,
           modelParmList*& regressorPart) {
  if (!part(pool, regressorPart)) return 0;
  regressorPart->ops = pool;
  const int k = regarima.regressorCount;
  int e = k;
  if (regarima.regressorFixedSummary >= 2)
    for (int i = 1; i <= k; ++i) e -= regarima.regressorFixed[i] != 0 ? 1 : 0;
  const double v = variance(regarima);
  // The inverse cross products in the units of the factor's columns: a
  // standard error is read from them without forming its square, which a
  // regressor of 1e-200 puts beyond the range of a double.
  std::vector<double> inverse, units;
  double s = 0;
  if (e > 0 && v > varianceFloor(series)) {
    inverse.assign(regarima.crossProductFactor,
                   regarima.crossProductFactor + (e + 1) * (e + 2) / 2);
    units.resize(static_cast<std::size_t>(e));
    chldtivUnits(inverse.data(), e, units.data());
    s = std::sqrt(v);
  }
  const int P = regarima.userRegressorCount > 0 && regarima.groupCount > 0
                    ? regarima.groupPointers[regarima.groupCount - 1] - 1
                    : k;
  const int U = regarima.userTableCount, V = regarima.dataVarTotal;
  int fixedSoFar = 0, status = 0;
  for (int g = 1; g <= regarima.groupCount; ++g) {
    const int code = regarima.groupCodes[regarima.groupCodePointers[g - 1]];
    mdoName group;
    if (code != 341 && code != 317)
      group.length = static_cast<std::int16_t>(
          grpmdl(regarima, g, group.text, sizeof group.text));
    for (int j = regarima.groupPointers[g - 1]; j < regarima.groupPointers[g];
         ++j) {
      const int L =
          regarima.regressorLabelCodes[regarima.regressorPointers[j - 1]];
      int key = 3;
      auto userKey = [&] { return L <= V ? 1 : L <= U ? 2 : 0; };
      if (code == kGroupOutliers) {
        key = 2;
        group.length = static_cast<std::int16_t>(
            labelText(group.text, sizeof group.text, mdoOutlierName(L)));
      } else if (code == kGroupUserDefined) {
        key = userKey();
        group.length = static_cast<std::int16_t>(
            usrmdl(regarima, series, j - regarima.groupPointers[g - 1] + 1,
                   group.text, sizeof group.text));
      } else if (j > P) {
        key = L <= V ? 1 : L <= U ? 2 : 3;
      }
      double se = kMissing, t = kMissing;
      if (regarima.regressorFixed[j] != 0) {
        ++fixedSoFar;
      } else if (!inverse.empty()) {
        const int q = j - fixedSoFar;
        se = s * (std::sqrt(inverse[q * (q + 1) / 2 - 1]) /
                  units[static_cast<std::size_t>(q - 1)]);
        t = se > 0 ? regarima.regressorCoefficients[j] / se : 0.0;
      }
      mdoParameter entry;
      entry.key = key;
      entry.group = group;
      entry.name.length = static_cast<std::int16_t>(
          rgrmdl(groupLayout, labels, regarima, series, j, entry.name.text, 33,
                 entry.value));
      entry.estimate = regarima.regressorCoefficients[j];
      entry.fixed = regarima.regressorFixed[j] != 0 ? 1.0 : 0.0;
      entry.standardError = se;
      entry.tValue = t;
      entry.pValue = mdoPValue(t, degreesOfFreedom(regarima, series));
      modelParmEntry* stored =
          ZTSMdlSetParm(&regressorPart, {entry.name.length, entry.name.text},
                        {entry.name.length, entry.name.text}, entry.value,
                        entry.key, {entry.group.length, entry.group.text},
                        entry.estimate, entry.fixed, &status);
      if (stored != nullptr) {
        stored->standardError = entry.standardError;
        stored->tValue = entry.tValue;
        stored->pValue = entry.pValue;
      }
    }
  }
  return status;
}

int mdoadj(const outputLabels& labels, const seriesContext& series,
           allocatorOps* pool, modelAdjustList*& adjustPart) {
  if (series.priorAdjKind <= 1) return 0;
  if (!part(pool, adjustPart)) return 0;
  adjustPart->ops = pool;
  // The adjustment's name (LPYEAR, LOM or LOQ) has a message of its own.
  const int label = series.priorAdjKind >= 4      ? kAdjustNameLpYear
                    : labels.seasonalPeriod == 12 ? kAdjustNameLom
                                                  : kAdjustNameLoq;
  mdoName name;
  std::memset(name.text, ' ', 32);
  name.length =
      static_cast<std::int16_t>(std::min(labelText(name.text, 33, label), 32));
  const storedName n{name.length, name.text};
  const bool additive = series.adjustmentMode == PriorFactorMode::kAdditive;
  int status = 0;
  ZTSMdlSetReg(&adjustPart, n, n, kMissing, kOriginPredefined,
               additive ? kOperSub : kOperDiv, kUsePrior, &status);
  ZTSMdlSetReg(&adjustPart, n, n, kMissing, kOriginPredefined,
               additive ? kOperAdd : kOperMult, kUseFcst, &status);
  return 0;
}

modelArimaPart*& fittedArima(estimationResults& state) {
  return reinterpret_cast<modelArimaPart*&>(state.modelInformationParts[0]);
}
modelParmList*& fittedParms(estimationResults& state) {
  return reinterpret_cast<modelParmList*&>(state.modelInformationParts[1]);
}
modelAdjustList*& fittedAdjust(estimationResults& state) {
  return reinterpret_cast<modelAdjustList*&>(state.modelInformationParts[2]);
}
modelDiffPeriods*& fittedPeriods(estimationResults& state) {
  return reinterpret_cast<modelDiffPeriods*&>(state.modelInformationParts[3]);
}

}  // namespace zov
