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

int x12x11op(x12MainStructure& state, std::int32_t period,
             std::int32_t& accepted) {
  const x11Options& x = state.x11;

  // 1. MODE=.
  if (x.mode.given) {
    switch (x.mode.value) {
      case 1:
        state.decompositionMode = 0;
        break;
      case 2:
        state.decompositionMode = 1;
        break;
      case 3:
        state.decompositionMode = 2;
        break;
      case 4:
        state.decompositionMode = 0;
        state.pseudoAdditive = 1;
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
      state.sigmaLower = lower;
      state.sigmaUpper = upper;
    }
  }

  // 3. SEASONALMA=: one filter for every period, or one per period.
  if (x.seasonalMaGiven) {
    if (x.seasonalMaCount > 1) {
      if (x.seasonalMaCount != period) {
        message637(2602, {period});
        accepted = 0;
      } else {
        state.x11SeasFilter = x.seasonalMaList[0];
        for (int k = 0; k < 12; ++k)
          state.x11SeasFilterByPeriod[k] =
              k < x.seasonalMaCount ? x.seasonalMaList[k] : x.seasonalMaList[0];
      }
    } else {
      static constexpr std::int32_t kCodes[] = {6, 7, 1, 2, 3, 4, 5, 0};
      const int choice =
          x.seasonalMaChoice >= kSmaS3x1 && x.seasonalMaChoice <= kSmaX11Default
              ? x.seasonalMaChoice
              : 0;
      const std::int32_t code = kCodes[choice];
      state.x11SeasFilter = code;
      for (std::int32_t& f : state.x11SeasFilterByPeriod) f = code;
    }
  }

  // 4-5. Trend filter, X-11 type and the OUT= switches of the X11 and
  // FORECAST statements.
  if (x.trendMa.given) state.trendLength = x.trendMa.value;
  if (x.typeGiven) state.x11Type = truncInt(x.type);
  if (state.forecast.outFcst) state.forecastOutput = 1;
  if (x.centerSeasonal) state.centerSeasonal = 1;
  if (state.forecast.outBkcst) state.backcastOutput = 1;
  if (x.keepHoliday) state.holidayRemoval = 0;
  if (x.finalGiven) {
    if (x.finalAo) state.x11FinalAO = 1;
    if (x.finalLs) state.x11FinalLS = 1;
    if (x.finalTc) state.x11FinalTC = 1;
    if (x.finalUser) state.x11FinalUser = 1;
  }

  // 6. The accepted flag in its normal form.
  if (!state.fatal) accepted = normalised(accepted);
  return 0;
}

int x12frcop(x12MainStructure& state, std::int32_t period) {
  const x11Options& x = state.x11;
  if (x.forceTotals || x.forceBoth) state.forceType = 1;
  if (x.forceRound || x.forceBoth) state.forceRound = 1;
  if (state.fatal) return 0;
  const bool noRegression =
      isMissing(state.forceLambda) && isMissing(state.forceRho);
  if (state.forceType == kUnset) {
    if (noRegression && state.forceMode == kUnset &&
        state.forceStart == kUnset && state.forceTarget == kUnset) {
      state.forceType = 0;
      state.forceMode = 0;
      state.forceStart = 0;
      return 0;
    }
    state.forceType =
        noRegression && state.forceTarget == kUnset &&
                (state.forceMode != kUnset || state.forceStart != kUnset)
            ? 1
            : 2;
  }
  if (state.forceType <= 0) {
    state.forceMode = 0;
    state.forceStart = 0;
  } else {
    if (state.forceMode == kUnset) state.forceMode = 0;
    if (state.forceStart == kUnset) state.forceStart = 1;
    if (state.forceType == 2) {
      if (isMissing(state.forceLambda)) state.forceLambda = 0;
      // 0.9 per year, spread over the periods of a year.
      if (isMissing(state.forceRho))
        state.forceRho = period == 12 ? 0.9 : powovf(0.9, 12 / period);
    }
  }
  state.forceFlags[1] = normalised(state.forceFlags[1]);
  return 0;
}

int x12idnop(x12MainStructure& state, std::int32_t period,
             bool seasonalRegressors, std::int32_t& accepted) {
  const identifyOptions& id = state.identify;
  state.identDiffCount = id.diffCount;
  state.identSdiffCount = id.sdiffCount;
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
        state.identSeasDiff = 1;
      }
    }
  }
  if (id.maxLag.given) state.identifyMaxLag = id.maxLag.value;
  if (id.printReg) state.tablePrintFlags[kTableIdentifyRegression] = 1;
  if (state.identifyMaxLag == kUnset) state.identifyMaxLag = 3 * period;
  return 0;
}

int x12amdop(x12MainStructure& state, char* candidateFileName) {
  const automdlOptions& a = state.automdl;

  // 1. Orders.
  if (a.maxDiff.given) {
    state.autoDiff = a.maxDiff.nonseasonal;
    state.autoSeasonalDiff = a.maxDiff.seasonal;
    state.diffIdentify = 1;
  }
  if (a.maxOrder.given) {
    state.maxOrder = a.maxOrder.nonseasonal;
    state.maxSeasonalOrder = a.maxOrder.seasonal;
  }
  if (a.diffOrder.given && !a.maxDiff.given) {
    state.autoDiff = a.diffOrder.nonseasonal;
    state.autoSeasonalDiff = a.diffOrder.seasonal;
  }

  // 2. Print selection: the print flags of tables 41-46, 52 and 53.
  if (a.printGiven) {
    std::int32_t* f = state.tablePrintFlags;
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
  if (a.balanced) state.balancedModels = 1;
  if (a.hrInitial) state.hrInitial = 1;
  if (a.acceptDefault) state.acceptDefault = 1;
  if (a.noInt) state.constantTest = 0;
  if (a.diffId.given) state.exactDiff = a.diffId.value;
  state.autoIterLimit = a.maxExactFirst.given ? a.maxExactFirst.value : 500;
  if (a.ljungBoxLimit.given) state.ljungBoxLimit = a.ljungBoxLimit.value;
  if (a.reduceCv.given) state.reduceCv = a.reduceCv.value;
  if (a.armaCv.given) state.constTLimit = a.armaCv.value;

  // 4. What was not given.
  if (state.fatal) return 0;
  if (state.autoModelOn == 0) state.autoModelOn = 1;
  if (!a.maxDiff.given && !a.diffOrder.given && state.diffIdentify == 0)
    state.diffIdentify = 1;
  if (!a.maxOrder.given) {
    state.maxOrder = 2;
    state.maxSeasonalOrder = 1;
  }
  if (!a.maxDiff.given && !a.diffOrder.given && state.diffIdentify) {
    state.autoDiff = 2;
    state.autoSeasonalDiff = 1;
    if (!state.autoOrdersNoted) {
      message637(msgno::kAutomdlDiffOrders, {2, 1});
      state.autoOrdersNoted = 1;
    }
  }

  // 5. The file of candidate models.
  padCopy(candidateFileName, 127, "models.mdl", 10);
  return 0;
}

int x12otlop(x12MainStructure& state, seriesDate modelStart,
             std::int32_t modelLength, seriesDate seriesStart,
             seriesDate seriesEnd, std::int32_t period,
             std::int32_t& accepted) {
  const outlierOptions& o = state.outlier;

  // 1-2. Kinds searched: AO and LS unless TYPE= says otherwise.
  state.aoSelected = 1;
  state.lsSelected = 1;
  state.tcSelected = 0;
  bool spanOk = true;
  if (o.typeGiven) {
    state.aoSelected = state.lsSelected = state.tcSelected = 0;
    if (o.typeNone && (o.typeAo || o.typeLs || o.typeTc)) message637(2000);
    if (o.typeAo) state.aoSelected = 1;
    if (o.typeLs) state.lsSelected = 1;
    if (o.typeTc) state.tcSelected = 1;
  }

  // 3. Method, critical values, LS run.
  if (o.method.given) state.outlierMethod = o.method.value;
  if (o.cv.given)
    state.aoCritical = state.lsCritical = state.tcCritical = o.cv.value;
  if (o.aoCv.given) state.aoCritical = o.aoCv.value;
  if (o.lsCv.given) state.lsCritical = o.lsCv.value;
  if (o.tcCv.given) state.tcCritical = o.tcCv.value;
  if (o.lsRun.given) state.tlsCount = o.lsRun.value;

  // 4-5. The detection span: inside the model span and the series span.
  seriesDate start = seriesStart;
  seriesDate end = seriesEnd;
  if (o.spanStart.given && !readSpanDate(state, o.spanStart.text, start)) {
    message637(msgno::kSpanStartUnreadable, {"OUTLIER"});
    start = seriesStart;
  }
  if (o.spanEnd.given && !readSpanDate(state, o.spanEnd.text, end)) {
    message637(msgno::kSpanEndUnreadable, {"OUTLIER"});
    end = seriesEnd;
  }
  const int length = dtdiff(end, start, period) + 1;
  const int seriesLength = dtdiff(seriesEnd, seriesStart, period) + 1;
  if (!dtinspn(modelStart, modelLength, start, length, period)) {
    spnchk(state, 2136, modelStart, modelLength, 2137, start, length, period);
    spanOk = false;
  } else if (!dtinspn(seriesStart, seriesLength, start, length, period)) {
    spnchk(state, 2138, seriesStart, seriesLength, 2137, start, length, period);
    spanOk = false;
  }
  state.outlierSpanStart = start;
  state.outlierSpanEnd = end;
  state.outlierSpanLength = length;

  // 6. The rest of the OUTLIER settings, and whether they were accepted.
  if (state.fatal) return 0;
  if (o.tcRate.given) state.tcRate = o.tcRate.value;
  if (o.alpha.given) state.outlierAlpha = o.alpha.value;
  if (o.cvMethod.given) state.outlierCvAsym = o.cvMethod.value;
  if (o.almost.given) state.outlierAlmost = o.almost.value;
  accepted = (accepted == 1 && spanOk) ? 1 : 0;
  return 0;
}

int x12estop(x12MainStructure& state, std::int32_t observations,
             std::int32_t& toleranceUsed) {
  const estimateOptions& e = state.estimate;
  if (e.maxIterations.given) state.maxIterations = e.maxIterations.value;
  if (e.tol.given) {
    const double precision = machcon(1);
    const double n = observations > 0 ? observations : 1;
    if (precision > e.tol.value / n) {
      message637(135, {precision * n});
      toleranceUsed = 0;
    } else {
      state.convergenceTol = e.tol.value;
      state.laterStepTol = e.tol.value;
      state.firstStepTol = 100 * e.tol.value;
    }
  }
  if (e.exactGiven) {
    state.exactArOption = normalised(e.exactAr);
    state.exactMaOption = normalised(e.exactMa);
  }
  if (e.itPrint) state.tablePrintFlags[kTableIterations] = 1;
  state.tablePrintFlags[kTableEstimationErrors] = normalised(e.printErr);
  state.errPrintFlag = normalised(e.printErr);
  return 0;
}

}  // namespace zov
