// The forecast-error criterion: the average absolute percentage error of
// the within-sample forecasts of each of the last three years of the model
// span (or backcasts of the first three), from the fitted model or from the
// model re-estimated on each shortened span.
#include <algorithm>
#include <cmath>
#include <vector>

#include "automdl/automdl.h"
#include "automdl/fit_support.h"
#include "numeric/missing.h"
#include "numeric/scratch.h"
#include "regarima/forecast.h"
#include "regarima/model_backup.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"
#include "regarima/transform.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"

namespace zov {
namespace {

// The estimation results that a refit overwrites and the model
// specification does not hold.
struct estimationCopy {
  double logLikelihood, maLogDet, effectiveObs;
  std::int32_t estimationError, estimationConverged, armaCovarianceValid;
  std::vector<double> armaCovariance, adjustedSeries, arimaWork, design;
  std::int32_t designRows, modelSpanLength, fcstTail;
  void save(const groupLayout& groupLayout, const regarimaWork& regarima,
            const seriesSpans& spans) {
    logLikelihood = regarima.logLikelihood;
    maLogDet = regarima.maLogDet;
    effectiveObs = regarima.effectiveObs;
    estimationError = regarima.estimationError;
    estimationConverged = regarima.estimationConverged;
    armaCovarianceValid = regarima.armaCovarianceValid;
    armaCovariance = regarima.armaCovariance;
    adjustedSeries = regarima.adjustedSeries;
    if (regarima.arimaWork != nullptr)
      arimaWork.assign(
          regarima.arimaWork,
          regarima.arimaWork + 25L * groupLayout.workArrayLength + 1908);
    designRows = regarima.designRows;
    modelSpanLength = spans.modelSpanLength;
    design.assign(regarima.designMatrix,
                  regarima.designMatrix +
                      static_cast<long>(std::max(regarima.designRows,
                                                 spans.modelSpanLength)) *
                          regarima.designRowLength);
  }
  void restore(regarimaWork& regarima, seriesSpans& spans) const {
    regarima.logLikelihood = logLikelihood;
    regarima.maLogDet = maLogDet;
    regarima.effectiveObs = effectiveObs;
    regarima.estimationError = estimationError;
    regarima.estimationConverged = estimationConverged;
    regarima.armaCovarianceValid = armaCovarianceValid;
    regarima.armaCovariance = armaCovariance;
    regarima.adjustedSeries = adjustedSeries;
    if (!arimaWork.empty()) {
      std::copy(arimaWork.begin(), arimaWork.end(), regarima.arimaWork);
      regarima.arimaWorkWritten = static_cast<std::int64_t>(arimaWork.size());
    }
    regarima.designRows = designRows;
    spans.modelSpanLength = modelSpanLength;
    std::copy(design.begin(), design.end(), regarima.designMatrix);
  }
};

// Rows 1 .. rows of the design matrix in reverse order.
void reverseRows(regressionLists& s, int rows) {
  const int h = s.designRowLength;
  for (int a = 0, b = rows - 1; a < b; ++a, --b)
    std::swap_ranges(s.designMatrix + static_cast<long>(a) * h,
                     s.designMatrix + static_cast<long>(a + 1) * h,
                     s.designMatrix + static_cast<long>(b) * h);
}

}  // namespace

int forecastErrorLabel(const automdlWork& automdl,
                       const statementOptions& options) {
  const int refit = options.pickmdl.outOfSample.given
                        ? options.pickmdl.outOfSample.value
                        : automdl.fcstErrRefitSetting;
  return refit == 1 ? 0 : 1;
}

int cutJudgedType(const regressionLists& regression,
                  const userRegressorSettings& userSettings, int i) {
  // The user variables take the entries of the user types in model order,
  // as everywhere their effects are judged.
  int u = 0, type = regression.regressorTypes[i];
  for (int j = 1; j <= i; ++j)
    type = userJudgedType(regression, userSettings, j, u);
  return type;
}

namespace {

// The date (1-based observation of the model span) of the effect of
// regressor i.  An outlier carries its date; a user-defined regressor
// (an event, a user variable) carries none, so its date is read from its
// column: the first observation at which it moves from its first value,
// or, counted from the end when backcasting, the last at which it differs
// from its last value.  An AO event is dated at its nonzero value, a level
// shift or a ramp where it starts to move.  0 for a column that never
// moves.
int effectDate(const regressionLists& regression, int i, int n, bool back) {
  const int given =
      regression.regressorParameters[regression.regressorPointers[i - 1]];
  if (!inUserGroup(regression, i) &&
      regression.regressorTypes[i] != kTypeUserDefined)
    return given;
  const int h = regression.designRowLength;
  auto x = [&](int r) {
    return regression.designMatrix[static_cast<long>(r) * h + i - 1];
  };
  if (n < 1) return 0;
  if (back) {
    for (int r = n - 2; r >= 0; --r)
      if (x(r) != x(n - 1)) return r + 1;
  } else {
    for (int r = 1; r < n; ++r)
      if (x(r) != x(0)) return r + 1;
  }
  return 0;
}

// The place (from 1) of regressor i in the user-defined group, whose
// columns are the user data in that order; 0 when it is not in the group.
int userPlace(const regressionLists& regression, int i) {
  for (int g = 1; g <= regression.groupCount; ++g) {
    const int first = regression.groupPointers[g - 1];
    if (first <= i && i < regression.groupPointers[g])
      return regression.groupCodes[regression.groupCodePointers[g - 1]] ==
                     kGroupUserDefined
                 ? i - first + 1
                 : 0;
  }
  return 0;
}

// The user variables as the refits found them: a user variable cut from
// the refits leaves the user data with its column, which come back with
// the model.
struct userDataCopy {
  std::vector<double> data;
  std::int32_t count = 0, types[52] = {}, labels[53] = {};
  void save(const regarimaWork& regarima, const seriesContext& seriesRec) {
    count = regarima.userRegressorCount;
    std::copy_n(seriesRec.userRegressorTypes, 52, types);
    std::copy_n(regarima.userRegressorLabels, 53, labels);
    if (seriesRec.userData != nullptr && count > 0)
      data.assign(
          seriesRec.userData,
          seriesRec.userData +
              static_cast<long>(std::max(seriesRec.userDataRows, 0)) * count);
  }
  void restore(regarimaWork& regarima, seriesContext& seriesRec) const {
    regarima.userRegressorCount = count;
    std::copy_n(types, 52, seriesRec.userRegressorTypes);
    std::copy_n(labels, 53, regarima.userRegressorLabels);
    if (!data.empty()) std::copy(data.begin(), data.end(), seriesRec.userData);
  }
};

// Dated effects in the part cut off (the first three years when `back`,
// else the last three) come out of the regression and out of the series
// y, summed in `effects`; a user variable among them leaves the user data
// too.  False when removing one failed fatally.
bool removeCutEffects(regarimaWork& regression, seriesContext& userSettings,
                      stepControl& control, int n, int p, bool back,
                      double* effects, double* y) {
  const int rows = std::max(regression.designRows, n);
  for (int i = regression.regressorCount; i >= 1; --i) {
    const int type = cutJudgedType(regression, userSettings, i);
    // A shortened span cannot estimate a dated effect at its cut end.
    if (!datedEffectType(type)) continue;
    const int t = effectDate(regression, i, n, back);
    if (t == 0) continue;
    const bool cut = back ? t <= 3 * p : t > n - 3 * p;
    if (!cut) continue;
    const double b = regression.regressorCoefficients[i];
    const int h = regression.designRowLength;
    for (int r = 0; r < rows; ++r)
      effects[r] +=
          b * regression.designMatrix[static_cast<long>(r) * h + i - 1];
    if (const int k = userPlace(regression, i); k > 0) {
      delusr(regression, userSettings, control, k);
      if (control.fatal) return false;
    }
    delreg(regression, control, i, rows, 1);
    if (control.fatal) return false;
  }
  for (int i = 0; i < n; ++i) y[i] -= effects[i];
  return true;
}

// The scale of the errors over the three years' actual values: relative
// errors (scale 1) when every value is positive, else their mean absolute
// value.  Only years of zeros have no scale (1 then): a mean in small
// units is a scale like any other, so the percentages do not depend on
// the unit of the data.
double errorScale(const std::vector<double>& actual, int p, bool& relative) {
  double smallest = 1.0;
  for (double v : actual) smallest = std::min(smallest, v);
  relative = smallest > 0;
  double scale = 1.0;
  if (!relative) {
    double sum = 0;
    for (double v : actual) sum += std::fabs(v);
    scale = sum / (3 * p);
    if (!(scale > 0)) scale = 1.0;
  }
  return scale;
}

// The mean absolute percentage error of one year's `leads` forecasts f of
// the actual values act; missing when any error is.
double yearError(const double* act, const double* f, int leads,
                 bool relative, double scale, bool& missing) {
  double sum = 0;
  for (int j = 0; j < leads && !missing; ++j) {
    double e =
        notFinite(act[j]) || notFinite(f[j]) ? kMissing : act[j] - f[j];
    if (relative && !notFinite(e)) e = act[j] == 0 ? kMissing : e / act[j];
    if (notFinite(e))
      missing = true;
    else
      sum += std::fabs(e);
  }
  return missing ? kMissing : 100 * sum / (leads * scale);
}

}  // namespace

int apefcst(automdlWork& automdl, groupContext& group, outputContext& out,
            regarimaWork& regarima, seriesContext& seriesRec, stepContext& step,
            double* series, double* result, std::int32_t& seriesCount,
            int forecastCount, int backcastMode, std::int32_t& computed,
            std::int32_t& tolerant) {
  const int W = group.workArrayLength, p = out.seasonalPeriod;
  const int n = seriesRec.modelSpanLength;
  const bool back = backcastMode != 0;
  scratchBlocks work(group.scratchPool);
  double* effects = work.doubles(static_cast<std::size_t>(W) + 1);
  double* y = work.doubles(static_cast<std::size_t>(W) + 1);
  double* resid = work.doubles(static_cast<std::size_t>(W) + 72);
  if (work.reportPending()) return 0;
  const bool refit = forecastErrorLabel(automdl, step) == 0;
  // Three years of forecasts from before them.
  if (!back && n - 3 * p - (regarima.diffDegree + regarima.arDegree) < 0) {
    if (!tolerant) xmsput(currentSession(), 637, 850, {out.seriesName});
    computed = 0;
    return 0;
  }
  if (3 * p > 120 || p < 1) {
    computed = 0;
    return 0;
  }
  std::fill_n(result, 4, 0.0);
  std::copy(series, series + n, y);
  // The number of series values in the design matrix, on a copy: the
  // caller's count is its own.
  const int entryCount = seriesCount;
  auto untransform = [&](double* v, int count) {
    // Forecasts of the shortened spans are in no table: one without an
    // inverse leaves its year's error missing, and nothing is said of it.
    invtrns(v, count, seriesRec.transformCode, seriesRec.transformPower, v,
            nullptr, 0, true);
  };

  estimationCopy kept;
  kept.save(group, regarima, seriesRec);
  userDataCopy users;
  if (refit) users.save(regarima, seriesRec);
  if (refit) {
    mdlsave(regarima, seriesRec, 1, 0, 0);
    if (!removeCutEffects(regarima, seriesRec, step, n, p, back, effects, y))
      return 0;
  } else if (back) {
    reverseRows(regarima, n);
  }

  // Actual values of the three years and the error scale.
  std::vector<double> actual(y + (back ? 0 : n - 3 * p),
                             y + (back ? 3 * p : n));
  untransform(actual.data(), 3 * p);
  bool relative = false;
  const double scale = errorScale(actual, p, relative);

  // Backcasts with refits: the design matrix of the whole span, forward in
  // time, whose rows each shortened span takes in reverse order, so that
  // every regressor stays with its own observation.
  std::vector<double> forward;
  if (refit && back) {
    designFor(group, out, regarima, seriesRec, step, y, n, 0);
    if (step.fatal) return 0;
    forward.assign(regarima.designMatrix,
                   regarima.designMatrix +
                       static_cast<long>(n) * regarima.designRowLength);
  }

  double f[120], se[120], pv[120], act[120];
  bool missingMean = false;
  for (int k = 1; k <= 3; ++k) {
    int origin = 0, leads = 0;
    if (refit) {
      const int nk = n - k * p;
      seriesRec.modelSpanLength = nk;
      if (back) {
        // The span starts s periods later: its rows reversed in time, then
        // the backcast year's rows, also reversed, as the rows to predict.
        const int h = regarima.designRowLength;
        auto putRow = [&](int to, int from) {
          std::copy_n(forward.begin() + static_cast<long>(from) * h, h,
                      regarima.designMatrix + static_cast<long>(to) * h);
        };
        for (int r = 0; r < nk; ++r) putRow(r, n - 1 - r);
        for (int j = 0; j < p; ++j) putRow(nk + j, k * p - 1 - j);
        regarima.designRows = nk + p;
        for (int j = 0; j < p; ++j) act[j] = y[k * p - 1 - j];
      } else {
        designFor(group, out, regarima, seriesRec, step, y, nk + p, p);
      }
      if (step.fatal) return 0;
      std::int32_t m = 0, nEff = 0;
      estimateModel(group, out, regarima, seriesRec, step, resid, m, nEff,
                    tolerant);
      if (step.fatal) return 0;
      origin = nk;
      leads = p;
    } else {
      origin = n - k * p;
      leads = std::min(p, entryCount - origin);
    }
    if (leads < 1) {
      result[k - 1] = kMissing;
      missingMean = true;
      continue;
    }
    rgfcst(group, regarima, step, origin, leads, f, se, pv, 0);
    if (step.fatal) return 0;
    if (!(refit && back)) {
      const int h = regarima.designRowLength;
      for (int j = 0; j < leads; ++j)
        act[j] =
            regarima.designMatrix[static_cast<long>(origin + j) * h + h - 1];
    }
    untransform(f, leads);
    untransform(act, leads);
    bool missing = false;
    result[k - 1] = yearError(act, f, leads, relative, scale, missing);
    missingMean = missingMean || missing;
  }
  result[3] = missingMean ? kMissing : (result[0] + result[1] + result[2]) / 3;

  if (refit) {
    mdlrest(regarima, seriesRec, 1, 0, 0);
    users.restore(regarima, seriesRec);
    kept.restore(regarima, seriesRec);
  } else if (back) {
    reverseRows(regarima, n);
  }
  (void)forecastCount;
  return 0;
}

}  // namespace zov
