// Translation of the statement settings into the engine settings of one
// series, one routine per statement.  Each runs after the defaults
// (settings_defaults.cc) and only when its statement was read.
#include <algorithm>
#include <cstring>

#include "common/messages.h"
#include "common/table_numbers.h"
#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"
#include "interval/calendar.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "regarima/spans.h"
#include "zov/bind/dates.h"
#include "zov/bind/formats.h"

namespace zov {
namespace {

std::int32_t normalised(std::int32_t v) { return v != 0 ? 1 : 0; }

// Reads an 8-character date text with MONYY (monthly) or YYQ (quarterly),
// by the interval of the series as read: it is the PROC statement's
// INTERVAL= when one is given, and the interval of the DATE= values when
// not, so that a series dated by DATE= alone has its span read too.
bool readSpanDate(const groupLayout& state, const char* text,
                  seriesDate& date) {
  const int code = state.stepInterval.code;
  const bool monthly = code == kIntMonth;
  if (!monthly && code != kIntQtr) return false;
  double value = 0;
  return readPeriodDate(text, monthly, value, date.year, date.period);
}

}  // namespace

// ---------------------------------------------------------------------------

int x12x11op(seriesSettings& settings, stepContext& step, std::int32_t period,
             std::int32_t& accepted) {
  const x11Options& x = step.x11;

  // 1. MODE=.
  if (x.mode.given) {
    switch (x11StatementMode(x.mode)) {
      case X11StatementMode::kMult:
        settings.decompositionMode = DecompositionMode::kMultiplicative;
        break;
      case X11StatementMode::kAdd:
        settings.decompositionMode = DecompositionMode::kAdditive;
        break;
      case X11StatementMode::kLogAdd:
        settings.decompositionMode = DecompositionMode::kLogAdditive;
        break;
      case X11StatementMode::kPseudoAdd:
        settings.decompositionMode = DecompositionMode::kMultiplicative;
        settings.pseudoAdditive = 1;
        break;
      default:
        break;
    }
  }

  // 2. SIGMALIM=: a limit not given keeps its default.
  if (x.sigmaLimGiven) {
    const double lower = isMissing(x.sigmaLower) ? 1.5 : x.sigmaLower;
    const double upper = isMissing(x.sigmaUpper) ? 2.5 : x.sigmaUpper;
    if (!(lower > 0) || !(upper > 0)) {
      message637(2600, {lower, upper});
      accepted = 0;
    } else if (upper < lower) {
      message637(2601, {lower, upper});
      accepted = 0;
    } else {
      settings.sigmaLower = lower;
      settings.sigmaUpper = upper;
    }
  }

  // 3. SEASONALMA=: one filter for every period, or one per period.
  if (x.seasonalMaGiven) {
    if (x.seasonalMaCount > 1) {
      if (x.seasonalMaCount != period) {
        message637(2602, {period});
        accepted = 0;
      } else {
        settings.x11SeasFilter = x.seasonalMaList[0];
        for (int k = 0; k < 12; ++k)
          settings.x11SeasFilterByPeriod[k] =
              k < x.seasonalMaCount ? x.seasonalMaList[k] : x.seasonalMaList[0];
      }
    } else {
      static constexpr std::int32_t kCodes[] = {6, 7, 1, 2, 3, 4, 5, 0};
      const int choice =
          x.seasonalMaChoice >= kSmaS3x1 && x.seasonalMaChoice <= kSmaX11Default
              ? x.seasonalMaChoice
              : 0;
      const std::int32_t code = kCodes[choice];
      settings.x11SeasFilter = code;
      for (std::int32_t& f : settings.x11SeasFilterByPeriod) f = code;
    }
  }

  // 4-5. Trend filter, X-11 type and the OUT= switches of the X11 and
  // FORECAST statements.
  if (x.trendMa.given) settings.trendLength = x.trendMa.value;
  if (x.typeGiven) settings.x11Type = truncInt(x.type);
  if (step.forecast.outFcst) settings.forecastOutput = 1;
  if (x.centerSeasonal) settings.centerSeasonal = 1;
  if (step.forecast.outBkcst) settings.backcastOutput = 1;
  if (x.keepHoliday) settings.holidayRemoval = 0;
  if (x.finalGiven) {
    if (x.finalAo) settings.x11FinalAO = 1;
    if (x.finalLs) settings.x11FinalLS = 1;
    if (x.finalTc) settings.x11FinalTC = 1;
    if (x.finalUser) settings.x11FinalUser = 1;
  }

  // 6. The accepted flag in its normal form.
  if (!step.fatal) accepted = normalised(accepted);
  return 0;
}

int x12frcop(x11SeriesSettings& x11Settings, stepContext& step,
             std::int32_t period) {
  const x11Options& x = step.x11;
  if (x.forceTotals || x.forceBoth) x11Settings.forceType = 1;
  if (x.forceRound || x.forceBoth) x11Settings.forceRound = 1;
  if (step.fatal) return 0;
  const bool noRegression =
      isMissing(x11Settings.forceLambda) && isMissing(x11Settings.forceRho);
  if (x11Settings.forceType == kUnset) {
    if (noRegression && x11Settings.forceMode == kUnset &&
        x11Settings.forceStart == kUnset && x11Settings.forceTarget == kUnset) {
      x11Settings.forceType = 0;
      x11Settings.forceMode = 0;
      x11Settings.forceStart = 0;
      return 0;
    }
    x11Settings.forceType = noRegression && x11Settings.forceTarget == kUnset &&
                                    (x11Settings.forceMode != kUnset ||
                                     x11Settings.forceStart != kUnset)
                                ? 1
                                : 2;
  }
  if (x11Settings.forceType <= 0) {
    x11Settings.forceMode = 0;
    x11Settings.forceStart = 0;
  } else {
    if (x11Settings.forceMode == kUnset) x11Settings.forceMode = 0;
    if (x11Settings.forceStart == kUnset) x11Settings.forceStart = 1;
    if (x11Settings.forceType == 2) {
      if (isMissing(x11Settings.forceLambda)) x11Settings.forceLambda = 0;
      // 0.9 per year, spread over the periods of a year.
      if (isMissing(x11Settings.forceRho))
        x11Settings.forceRho = period == 12 ? 0.9 : powovf(0.9, 12 / period);
    }
  }
  x11Settings.forceFlags[1] = normalised(x11Settings.forceFlags[1]);
  return 0;
}

int x12idnop(seriesSettings& settings, statementOptions& options,
             std::int32_t period, bool seasonalRegressors,
             std::int32_t& accepted) {
  const identifyOptions& id = options.identify;
  settings.identDiffCount = id.diffCount;
  settings.identSdiffCount = id.sdiffCount;
  for (int i = 0; i < 3; ++i) {
    settings.identDiffOrders[i] = id.diff[i];
    settings.identDiffOrders[3 + i] = id.sdiff[i];
  }
  if (id.sdiffGiven) {
    int largest = 0;
    for (int i = 0; i < id.sdiffCount && i < 3; ++i)
      largest = std::max(largest, id.sdiff[i] < 0 ? -id.sdiff[i] : id.sdiff[i]);
    if (largest > 0) {
      if (period <= 1) {
        message637(970, {period});
        accepted = 0;
      } else if (seasonalRegressors) {
        message637(971);
        accepted = 0;
      } else {
        settings.identSeasDiff = 1;
      }
    }
  }
  if (id.maxLag.given) settings.identifyMaxLag = id.maxLag.value;
  if (id.printReg) settings.tablePrintFlags[kTableIdentifyRegression] = 1;
  if (settings.identifyMaxLag == kUnset) settings.identifyMaxLag = 3 * period;
  return 0;
}

int x12amdop(seriesSettings& settings, stepContext& step,
             char* candidateFileName) {
  const automdlOptions& a = step.automdl;

  // 1. Orders.
  if (a.maxDiff.given) {
    settings.autoDiff = a.maxDiff.nonseasonal;
    settings.autoSeasonalDiff = a.maxDiff.seasonal;
    settings.diffIdentify = 1;
  }
  if (a.maxOrder.given) {
    settings.maxOrder = a.maxOrder.nonseasonal;
    settings.maxSeasonalOrder = a.maxOrder.seasonal;
  }
  if (a.diffOrder.given && !a.maxDiff.given) {
    settings.autoDiff = a.diffOrder.nonseasonal;
    settings.autoSeasonalDiff = a.diffOrder.seasonal;
  }

  // 2. Print selection: the print flags of tables 41-46, 52 and 53.
  if (a.printGiven) {
    std::int32_t* f = settings.tablePrintFlags;
    if (!a.printGeneral) f[kTableAutoGeneral] = 0;
    f[kTableUnitRootTest] = a.printUnitRootTest;
    if (!a.printAutoChoice) f[kTableAutoChoice] = 0;
    f[kTableUnitRootTestModels] = a.printUnitRootTestMdl;
    f[kTableAutoChoiceModels] = a.printAutoChoiceMdl;
    f[kTableBest5Models] = a.printBest5Model;
    f[kTableAutoLjungBox] = a.printAutoLjungBox;
    if (!a.printFinalChecks) f[kTableAutoFinalChecks] = 0;
  }

  // 3. Switches and limits.
  if (a.balanced) settings.balancedModels = 1;
  if (a.hrInitial) settings.hrInitial = 1;
  if (a.acceptDefault) settings.acceptDefault = 1;
  if (a.noInt) settings.constantTest = 0;
  if (a.diffId.given) settings.exactDiff = a.diffId.value;
  settings.autoIterLimit = a.maxExactFirst.given ? a.maxExactFirst.value : 500;
  if (a.ljungBoxLimit.given) settings.ljungBoxLimit = a.ljungBoxLimit.value;
  if (a.reduceCv.given) settings.reduceCv = a.reduceCv.value;
  if (a.armaCv.given) settings.constTLimit = a.armaCv.value;

  // 4. What was not given.
  if (step.fatal) return 0;
  if (settings.autoModelOn == 0) settings.autoModelOn = 1;
  if (!a.maxDiff.given && !a.diffOrder.given && settings.diffIdentify == 0)
    settings.diffIdentify = 1;
  if (!a.maxOrder.given) {
    settings.maxOrder = 2;
    settings.maxSeasonalOrder = 1;
  }
  if (!a.maxDiff.given && !a.diffOrder.given && settings.diffIdentify) {
    settings.autoDiff = 2;
    settings.autoSeasonalDiff = 1;
    if (!step.autoOrdersNoted) {
      message637(msgno::kAutomdlDiffOrders, {2, 1});
      step.autoOrdersNoted = 1;
    }
  }

  // 5. The file of candidate models.
  padCopy(candidateFileName, 127, "models.mdl", 10);
  return 0;
}

int x12otlop(groupLayout& groupLayout, outlierSettings& outlierSettings,
             stepContext& step, seriesDate modelStart, std::int32_t modelLength,
             seriesDate seriesStart, seriesDate seriesEnd, std::int32_t period,
             std::int32_t& accepted) {
  const outlierOptions& o = step.outlier;

  // 1-2. Kinds searched: AO and LS unless TYPE= says otherwise.
  outlierSettings.aoSelected = 1;
  outlierSettings.lsSelected = 1;
  outlierSettings.tcSelected = 0;
  bool spanOk = true;
  if (o.typeGiven) {
    outlierSettings.aoSelected = outlierSettings.lsSelected =
        outlierSettings.tcSelected = 0;
    if (o.typeNone && (o.typeAo || o.typeLs || o.typeTc)) message637(2000);
    if (o.typeAo) outlierSettings.aoSelected = 1;
    if (o.typeLs) outlierSettings.lsSelected = 1;
    if (o.typeTc) outlierSettings.tcSelected = 1;
  }

  // 3. Method, critical values, LS run.
  if (o.method.given) outlierSettings.outlierMethod = o.method.value;
  if (o.cv.given)
    outlierSettings.aoCritical = outlierSettings.lsCritical =
        outlierSettings.tcCritical = o.cv.value;
  if (o.aoCv.given) outlierSettings.aoCritical = o.aoCv.value;
  if (o.lsCv.given) outlierSettings.lsCritical = o.lsCv.value;
  if (o.tcCv.given) outlierSettings.tcCritical = o.tcCv.value;
  if (o.lsRun.given) outlierSettings.tlsCount = o.lsRun.value;

  // 4-5. The detection span: inside the model span and the series span.
  seriesDate start = seriesStart;
  seriesDate end = seriesEnd;
  // A date that cannot be read refuses the specification: a search over
  // the whole series in place of the span the user gave would find
  // outliers where none was asked for.
  if (o.spanStart.given && (o.spanStart.longerThanKept() ||
                            !readSpanDate(groupLayout, o.spanStart.text,
                                          start))) {
    message637(msgno::kOutlierSpanStartUnreadable,
               {msgArg::chars(o.spanStart.shownLength(),
                              o.spanStart.shown())});
    start = seriesStart;
    spanOk = false;
  }
  if (o.spanEnd.given && (o.spanEnd.longerThanKept() ||
                          !readSpanDate(groupLayout, o.spanEnd.text, end))) {
    message637(msgno::kOutlierSpanEndUnreadable,
               {msgArg::chars(o.spanEnd.shownLength(), o.spanEnd.shown())});
    end = seriesEnd;
    spanOk = false;
  }
  const int length = dtdiff(end, start, period) + 1;
  const int seriesLength = dtdiff(seriesEnd, seriesStart, period) + 1;
  if (!spanOk) {
    // Said above; the span checks would name the series' own span.
  } else if (!dtinspn(modelStart, modelLength, start, length, period)) {
    // A span the dates can be read from, outside the span of this series
    // (its missing values at the ends cut off): the series' own refusal.
    spnchk(step, 2136, modelStart, modelLength, 2137, start, length, period);
    step.seriesOwnRefusal = 1;
    spanOk = false;
  } else if (!dtinspn(seriesStart, seriesLength, start, length, period)) {
    spnchk(step, 2138, seriesStart, seriesLength, 2137, start, length, period);
    step.seriesOwnRefusal = 1;
    spanOk = false;
  }
  outlierSettings.outlierSpanStart = start;
  outlierSettings.outlierSpanEnd = end;
  outlierSettings.outlierSpanLength = length;

  // 6. The rest of the OUTLIER settings, and whether they were accepted.
  if (step.fatal) return 0;
  if (o.tcRate.given) outlierSettings.tcRate = o.tcRate.value;
  if (o.alpha.given) outlierSettings.outlierAlpha = o.alpha.value;
  if (o.cvMethod.given) outlierSettings.outlierCvAsym = o.cvMethod.value;
  if (o.almost.given) outlierSettings.outlierAlmost = o.almost.value;
  accepted = (accepted == 1 && spanOk) ? 1 : 0;
  return 0;
}

int x12estop(seriesSettings& settings, statementOptions& options,
             std::int32_t observations, std::int32_t& toleranceUsed) {
  const estimateOptions& e = options.estimate;
  if (e.maxIterations.given) settings.maxIterations = e.maxIterations.value;
  if (e.tol.given) {
    const double precision = machcon(1);
    const double n = observations > 0 ? observations : 1;
    if (precision > e.tol.value / n) {
      message637(135, {precision * n});
      toleranceUsed = 0;
    } else {
      settings.convergenceTol = e.tol.value;
      settings.laterStepTol = e.tol.value;
      settings.firstStepTol = 100 * e.tol.value;
    }
  }
  if (e.exactGiven) {
    settings.exactArOption = normalised(e.exactAr);
    settings.exactMaOption = normalised(e.exactMa);
  }
  if (e.itPrint) settings.tablePrintFlags[kTableIterations] = 1;
  settings.tablePrintFlags[kTableEstimationErrors] = normalised(e.printErr);
  settings.errPrintFlag = normalised(e.printErr);
  return 0;
}

}  // namespace zov
