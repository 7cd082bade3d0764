// TRANSFORM FUNCTION=AUTO: the log against no transformation by the AICC of
// the same regARIMA model fitted to the series and to its logarithm, each
// likelihood carrying the Jacobian of its transformation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "automdl/automdl.h"
#include "automdl/decisions.h"
#include "automdl/fit_support.h"
#include "automdl/snapshots.h"
#include "common/messages.h"
#include "numeric/missing.h"
#include "numeric/scratch.h"
#include "output/objects.h"
#include "regarima/arima_model.h"
#include "regarima/calendar_columns.h"
#include "regarima/engine_helpers.h"
#include "regarima/model_backup.h"
#include "regarima/model_reports.h"
#include "regarima/regression_list.h"
#include "regarima/transform.h"
#include "tsdata/step_data.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"

namespace zov {
namespace {

constexpr int kCat = 637;

void note(int number, msgArgs args = {}) {
  xmsput(currentSession(), kCat, number, args);
}

// The series as read holds a value beyond 1e13 in magnitude: the series
// preparation put an estimated missing value in its place, so both fits
// saw the stand-in and not the value.
bool hugeValues(const groupContext& group, const seriesLayout& layout) {
  if (group.seriesBuffer == nullptr) return false;
  const int first = std::max(layout.seriesPosInData, 1);
  const int last =
      std::min<long>(layout.seriesPosInData + layout.seriesObsCount - 1,
                     group.groupObservations);
  for (int i = first; i <= last; ++i) {
    const double x = group.seriesBuffer[i - 1];
    if (std::isfinite(x) && std::fabs(x) > 1e13) return true;
  }
  return false;
}

// The settings the trial fits change, put back on every way out.
struct trialSettings {
  automdlSettings& automdl;
  seriesSpans& spans;
  outputLabels& labels;
  regressionLists& lists;
  std::int32_t autoModelOn, diffIdentify, pickFromList, x11PrintOff;
  double* design;
  trialSettings(automdlSettings& a, seriesSpans& sp, outputLabels& l,
                regressionLists& r)
      : automdl(a),
        spans(sp),
        labels(l),
        lists(r),
        autoModelOn(a.autoModelOn),
        diffIdentify(a.diffIdentify),
        pickFromList(sp.pickFromList),
        x11PrintOff(l.x11PrintOff),
        design(r.designMatrix) {}
  ~trialSettings() {
    automdl.autoModelOn = autoModelOn;
    automdl.diffIdentify = diffIdentify;
    spans.pickFromList = pickFromList;
    labels.x11PrintOff = x11PrintOff;
    lists.designMatrix = design;
  }
};

// The outcome "no transformation": additive prior factors, and the
// length-of-period adjustment the series came with (the log trial made the
// leap-year effect a prior adjustment; with no transformation it is a
// regressor again).
void chooseNone(calendarWork& calendar, seriesContext& series, int n,
                std::int32_t adjustKind) {
  series.transformCode = 4;
  series.transformPower = 1.0;
  series.priorFactorMode = PriorFactorMode::kAdditive;
  series.priorAdjKind = adjustKind;
  if (calendar.priorFactors != nullptr)
    std::fill_n(calendar.priorFactors, std::max(calendar.priorFactorRows, n),
                0.0);
}

void mleChoiceFactoid(outputContext& out, engineConstants& constants,
                      bool log) {
  const double diff = constants.regarimaLimits[2];
  void* f = createFactoid(out, "oqa.x12.MLESummary", "MLESummary",
                          {attrMsg(rvk::kFactoidTitle, 1902)});
  out.mleSummary = f;
  const textValue value =
      log ? xtvmsga(kCat, 712, {out.seriesName}) : xtvmsg(kCat, 713);
  rvkSend(f, rvk::kAddItem,
          {attrText(rvk::kLabel, xtvmsga(kCat, msgno::kTextAiccLimit, {diff})),
           attrText(rvk::kValue, value), attrInt(rvk::kWidth, 30)});
  rvkSend(f, rvk::kAddItem,
          {attrText(rvk::kLabel, xtvmsg(kCat, 1904)),
           attrText(rvk::kValue, xtvmsg(kCat, log ? 1905 : 1906)),
           attrInt(rvk::kWidth, 15)});
  closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                   attrText(rvk::kValue, variableTitle(out))});
  out.mleSummary = nullptr;
}

// Sets the transformation decided (`log`, else none) with its prior
// factors and leap-year treatment; `standIns`: the fits saw estimated
// values in place of huge or non-positive ones, which is noted.
void applyDecision(groupLayout& groupLayout, outputLabels& labels,
                   regarimaWork& regarima, seriesContext& seriesRec,
                   stepContext& step, x11Work& x11, int n,
                   std::int32_t kindAtEntry, bool log, bool leapHandling,
                   bool standIns) {
  if (log) {
    seriesRec.transformCode = 1;
    seriesRec.transformPower = 0;
    seriesRec.priorFactorMode = PriorFactorMode::kMultiplicative;
    // The decomposition follows the transformation: the settings check made
    // the mode additive while the transformation was still open, and the
    // B pass takes its mode from the one specified.
    seriesRec.decompositionMode = DecompositionMode::kMultiplicative;
    seriesRec.decompositionModeSpec = DecompositionMode::kMultiplicative;
    if (regarima.priorFactors != nullptr)
      std::fill_n(regarima.priorFactors, std::max(regarima.priorFactorRows, n),
                  1.0);
    if (leapHandling && regarima.priorFactors != nullptr) {
      // The leap-year effect is a prior adjustment now, its factors dated
      // like the prior factors (from the first backcast), and the passes
      // divide the series by them.
      const std::vector<double> b =
          calendarPriorFactors(labels, regarima, seriesRec);
      std::copy_n(b.begin(), regarima.priorFactorRows, regarima.priorFactors);
      mdlsave(regarima, seriesRec, 1, 0, 0);
      if (regarima.priorAdjusted == 0) {
        regarima.priorAdjusted = 1;
        // No length-of-period kind (2, 3) is applied yet: "LPY".
        nameCalendarPrior(regarima, seriesRec);
      }
      publishPriorFactors(groupLayout, regarima, seriesRec, step, x11);
    }
    // Values beyond 1e13 stood in the fits as estimated missing values.
    if (standIns) {
      note(1909, {labels.seriesName});
      note(1910, {});
    }
  } else {
    chooseNone(regarima, seriesRec, n, kindAtEntry);
    if (standIns) {
      note(1909, {labels.seriesName});
      note(1911, {labels.seriesName});
    }
    if (leapHandling)
      addreg(labels, regarima, seriesRec, step, kMissing, 306, 0, 306, 7, 0);
  }
}

}  // namespace

int trnaic(automdlWork& automdl, groupContext& group, outputContext& out,
           regarimaWork& regarima, seriesContext& seriesRec, stepContext& step,
           x11Work& x11, int, int regarimaOn, int printTest,
           int likelihoodNotes, int) {
  const int W = group.workArrayLength, n = seriesRec.modelSpanLength;
  const int period = out.seasonalPeriod;
  const double* source = seriesRec.preparedSeries != nullptr
                             ? seriesRec.preparedSeries + seriesRec.posFirstObs
                             : nullptr;
  if (source == nullptr || n < 1 || W < n) return 0;
  // Work blocks: the leap-year factors, the residuals, the working copy, the
  // month mask and, when the state has none yet, the design matrix.
  scratchBlocks work(group.scratchPool);
  double* leap = work.doubles(static_cast<std::size_t>(W) + 1);
  double* resid = work.doubles(static_cast<std::size_t>(W) + 72);
  double* y = work.doubles(static_cast<std::size_t>(W) + 1);
  std::int32_t* mask = work.int32s(static_cast<std::size_t>(W) + 1);
  double* design = regarima.designMatrix == nullptr
                       ? work.doubles(static_cast<std::size_t>(81) * W)
                       : regarima.designMatrix;
  if (work.reportPending()) return 0;
  trialSettings saved(seriesRec, seriesRec, out, regarima);
  regarima.designMatrix = design;
  const std::int32_t kindAtEntry = seriesRec.priorAdjKind;

  // No transformation for the first fit.
  seriesRec.transformCode = 4;
  seriesRec.transformPower = 1.0;
  std::fill_n(leap, W + 1, 1.0);
  const bool leapHandling = regarimaOn != 0 && regarima.tdWithLeapYear != 0;
  if (leapHandling) {
    // Leap-year ratio factors dated from the start of the model span, so
    // each factor divides the observation of its own month.
    std::fill_n(mask, W + 1, 1);
    lomreg(seriesRec.seriesStart, period, n, 1, 1, 0, 0, 1, leap, mask);
  }

  // The trial model: the series' own when it has one in the tables (with
  // the likelihood settings of its degrees), else the airline model.
  const bool ownModel = regarimaOn != 0 && seriesRec.autoModelOn == 0 &&
                        seriesRec.pickFromList == 0 && regarima.factorCount > 0;
  if (ownModel) likelihoodSettings(regarima, seriesRec);
  if (!ownModel) {
    std::int32_t ok = 1;
    armaclr(group, regarima);
    const bool seasonal =
        period > 1 && !(regarimaOn && regarima.seasonalRegFlag);
    armaset(out, regarima, seriesRec, step, 0, 1, 1, 0, seasonal ? 1 : 0,
            seasonal ? 1 : 0, ok);
    if (step.fatal) return 0;
    if (!ok) {
      note(1912, {out.seriesName});
      chooseNone(regarima, seriesRec, n, kindAtEntry);
      return 0;
    }
  }

  // First fit: the series as it is.
  std::copy(source, source + n, y);
  placeMissingStandIns(seriesRec, y, n);
  seriesRec.diffIdentify = seriesRec.pickFromList = seriesRec.autoModelOn = 0;
  if (!printTest) out.x11PrintOff = 1;
  designFor(group, out, regarima, seriesRec, step, y, n, 0);
  if (step.fatal) {
    chooseNone(regarima, seriesRec, n, kindAtEntry);
    return 0;
  }
  std::int32_t m = 0, nEff = 0, strict = 0;
  estimateModel(group, out, regarima, seriesRec, step, resid, m, nEff, strict);
  if (step.fatal) {
    chooseNone(regarima, seriesRec, n, kindAtEntry);
    return 0;
  }
  if (estimationFailed(regarima.estimationError)) {
    note(1907, {out.seriesName});
    prterr(out, regarima, seriesRec, step, n, 1);
    chooseNone(regarima, seriesRec, n, kindAtEntry);
    setfatal(step);
    return 0;
  }
  regarima.estimationError = 0;
  constexpr int kNone = kEngineTransformNone, kPower = kEngineTransformPower;
  const double aiccNone =
      criteriaOf(out, regarima, seriesRec, y, n, kNone, 1.0).aicc;
  automdl.transformAiccNone = aiccNone;
  automdl.transformAiccLog = kMissing;
  if (printTest) {
    const std::vector<double> ones(static_cast<std::size_t>(n), 1.0);
    prtmle(out, {y, static_cast<std::size_t>(n)}, ones,
           PriorFactorMode::kMultiplicative, kNone, 1.0, 1, 0, 1900, nullptr, 0,
           mleInputsOf(seriesRec, regarima));
  }

  // Second fit: the logarithm (of the series less its leap-year effect).
  for (int k = 1; k < regarima.factorPointers[regarima.factorGroups[3] - 1];
       ++k)
    if (!regarima.arimaFixed[k]) regarima.arimaCoefficients[k] = kMissing;
  seriesRec.transformCode = 1;
  seriesRec.transformPower = 0;
  seriesRec.priorFactorMode = PriorFactorMode::kMultiplicative;
  std::int32_t adjustKind = seriesRec.priorAdjKind;
  if (leapHandling) {
    dellpy(regarima, step, adjustKind, n);
    seriesRec.priorAdjKind = adjustKind;
    if (step.fatal) return 0;
    for (int i = 0; i < n; ++i) y[i] = source[i] / leap[i];
    placeMissingStandIns(seriesRec, y, n);
  }
  const bool nonPositive =
      std::any_of(y, y + n, [](double v) { return !(v > 0); });
  std::vector<double> level(y, y + n);  // the scale of the Jacobian
  trnsfrm(out, step, y, n, 1, 0.0, y);
  double aiccLog = NAN;
  if (!nonPositive) {
    designFor(group, out, regarima, seriesRec, step, y, n, 0);
    if (step.fatal) return 0;
    std::int32_t tolerant = 1;
    estimateModel(group, out, regarima, seriesRec, step, resid, m, nEff,
                  tolerant);
    if (step.fatal) return 0;
    if (!tolerant || estimationFailed(regarima.estimationError)) {
      note(1908, {out.seriesName});
      chooseNone(regarima, seriesRec, n, kindAtEntry);
      if (leapHandling)
        addreg(out, regarima, seriesRec, step, kMissing, 306, 0, 306, 7, 0);
      return 0;
    }
    const std::vector<double> ones(static_cast<std::size_t>(n), 1.0);
    aiccLog =
        criteriaOf(out, regarima, seriesRec, level.data(), n, kPower, 0.0).aicc;
    automdl.transformAiccLog = aiccLog;
    if (printTest)
      prtmle(out, level, ones, PriorFactorMode::kMultiplicative, kPower, 0.0, 1,
             likelihoodNotes, 1901, nullptr, 0,
             mleInputsOf(seriesRec, regarima));
  }

  // The decision.
  const bool huge = hugeValues(group, seriesRec);
  const bool log =
      chooseLog(aiccNone, aiccLog, seriesRec.regarimaLimits[2]) == 1;
  x12stat(step, out, "Mode", 4, "CHAR", 4, kMissing, log ? "MULT" : "ADD",
          log ? 4 : 3);
  if (printTest) mleChoiceFactoid(out, seriesRec, log);
  applyDecision(group, out, regarima, seriesRec, step, x11, n, kindAtEntry, log,
                leapHandling, huge || nonPositive);
  return 0;
}

}  // namespace zov
