// The default of every engine setting, restored before each series so that
// nothing leaks from one series to the next.  The statement settings are
// left alone: the per-series set-up applies them afterwards.
#include <cstring>

#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"
#include "numeric/missing.h"
#include "regarima/regression_list.h"
#include "x11/table_dictionary.h"

namespace zov {
namespace {

template <std::size_t N>
void setText(char (&field)[N], const char* text, std::int32_t* length) {
  const int n = static_cast<int>(std::strlen(text));
  std::memset(field, ' ', N);
  std::memcpy(field, text, static_cast<std::size_t>(n));
  if (n < static_cast<int>(N)) field[n] = '\0';
  if (length != nullptr) *length = n;
}

// Step 1: the print flags of the numbered tables.  Under NOPRINT every flag
// starts at 0; the TABLES list switches its tables on in any case.
void restorePrintFlags(x12MainStructure& state) {
  for (std::int32_t& f : state.selectionFlags) f = 0;
  state.tablePrintFlags[0] = 0;
  for (int n = 1; n <= kTableCount; ++n)
    state.tablePrintFlags[n] = state.printOff ? 0 : defaultPrintTable[n - 1];
  if (state.tables.list == nullptr) return;
  for (int n = 1; n <= kTableCount; ++n) {
    const int slot = tableSlot(n);
    if (slot == 0) continue;
    for (int i = 0; i < state.tables.count; ++i)
      if (state.tables.list[i] == slot) state.tablePrintFlags[n] = 1;
  }
}

}  // namespace

int x12dflt(x12MainStructure& state, seriesArguments& args) {
  if (state.fatal) return 0;
  restorePrintFlags(state);

  // Step 2: the regression-variable list and the user-regressor part of the
  // model (the ARIMA tables are emptied by armaclr).
  regclr(state);
  state.useStoredEasterMeans = 1;
  state.easterWindowMode = 0;
  state.dataRegressorCount = 0;
  for (std::int32_t& t : state.userRegressorTypes) t = 0;
  for (double& v : state.userStartValues) v = 0;
  for (std::int32_t& f : state.userStartFixed) f = 0;
  state.userTypedCount = 0;
  state.userTdFlag = state.userLengthFlag = state.userLeapFlag = 0;
  state.userHolidayFlag = state.userFixedFlag = 0;
  state.tdTestCode = state.easterTest = state.userRegTest = 0;
  state.easterLongTermMeans = 0;
  state.effTd = state.effAo = state.effLs = state.effHol = 0;
  state.effUserSeas = state.effUser = state.effTc = 0;
  state.userData = nullptr;
  state.userDataRows = 0;
  state.userDataStart = {};

  // Step 3: model texts.
  setText(state.arimaTitle, "ARIMA Model", nullptr);
  setText(state.arimaText, "(0 0 0)(0 0 0)", &state.arimaTextLength);
  const char* withPeriod = state.proc.period == 12  ? "(0 0 0)(0 0 0)12"
                           : state.proc.period == 4 ? "(0 0 0)(0 0 0)4"
                                                    : "(0 0 0)(0 0 0)";
  setText(state.arimaPeriodText, withPeriod, &state.arimaPeriodTextLength);
  setText(state.userTitle, "User-Defined", &state.userTitleLength);

  // Step 4: the settings that statements control.
  state.transformCode = kUnset;
  state.transformPower = 1.0;
  state.priorAdjKind = 0;
  state.forecastCount = kUnset;
  state.backcastCount = kUnset;
  state.confidenceLevel = 0.95;
  state.residualLags = 0;
  state.decompositionMode = kUnset;
  state.decompositionModeSpec = 0;
  state.x11Type = 0;
  state.sigmaLower = 1.5;
  state.sigmaUpper = 2.5;
  state.x11SeasFilter = kUnset;
  for (std::int32_t& f : state.x11SeasFilterByPeriod) f = 0;
  state.trendLength = 0;
  state.forecastOutput = 0;
  state.backcastOutput = 0;
  state.x11FinalAO = state.x11FinalLS = state.x11FinalTC = 0;
  state.x11FinalUser = 0;
  state.holidayRemoval = 1;
  state.centerSeasonal = 0;
  state.pseudoAdditive = 0;
  state.forceType = kUnset;
  state.forceRound = 0;
  state.forceMode = state.forceStart = state.forceTarget = kUnset;
  state.forceLambda = kMissing;
  state.forceRho = kMissing;
  state.forceFlags[0] = state.forceFlags[1] = 1;
  state.maxIterations = 1500;
  state.iglsArmaIterations = 40;
  state.convergenceTol = 0.00001;
  state.laterStepTol = 0.00001;
  state.firstStepTol = 0.001;
  state.exactArOption = 1;
  state.exactMaOption = 1;
  state.errPrintFlag = 0;
  state.identifyMaxLag = kUnset;
  state.identDiffCount = state.identSdiffCount = state.identSeasDiff = 0;
  state.aoCritical = state.lsCritical = state.tcCritical = kMissing;
  state.aoSelected = state.lsSelected = state.tcSelected = 0;
  state.outlierMethod = 1;
  state.tlsCount = 0;
  state.tcRate = kMissing;
  state.outlierAlpha = 0.05;
  state.outlierAlmost = 0.5;
  state.outlierCvAsym = 0;
  state.outlierSpanStart = {};
  state.outlierSpanEnd = {};
  state.outlierSpanLength = 0;
  state.maxOrder = 0;
  state.maxSeasonalOrder = 0;
  state.autoDiff = kUnset;
  state.autoSeasonalDiff = kUnset;
  state.exactDiff = 2;
  state.autoIterLimit = 500;
  state.balancedModels = state.hrInitial = state.acceptDefault = 0;
  state.constantTest = 1;
  state.ljungBoxLimit = 0.95;
  state.constTLimit = 1.0;
  state.reduceCv = 0.14286;
  state.autoModelOn = 0;
  state.diffIdentify = 0;
  state.pickFirst = 1;
  state.spectrumSeries = 2;
  state.spectrumPeriodogram = 0;

  // Engine constants that no statement sets.
  state.urLimit = 25.0 / 24.0;
  state.urCoefLimit = 0.88;
  state.cancelLimit = 0.1;
  state.urFinalLimit = 1.05;
  state.seRatioLimit = 80.0 / 79.0;
  state.urFirstArOrder = 2;
  state.fcstErrLimit = 15.0;
  state.bcstErrLimit = 18.0;
  state.pickQLimit = 5.0;
  state.overdiffLimit = 0.9;
  state.identifyFirst = 1;
  state.mixedModels = 1;
  std::memset(state.autoModelText, ' ', sizeof state.autoModelText);
  state.autoModelText[0] = '?';
  state.regarimaLimits[0] = 0.01;
  state.regarimaLimits[1] = 1.6;
  state.regarimaLimits[2] = -2.0;
  state.regarimaLimits[3] = 1e9;
  state.regarimaMissing[0] = state.regarimaMissing[1] = kMissing;
  state.lsPairLow = 15;
  state.lsPairHigh = 22;
  state.regarimaDays[0] = state.regarimaDays[1] = 31;
  state.spectrumPeakLevel = 6.0;
  state.x11Weight = 1.0;
  std::memset(state.x11Texts, ' ', sizeof state.x11Texts);

  // Working values of the checks: 0.
  state.specChecked = 0;
  state.exactArInUse = state.exactMaInUse = 0;
  state.conditionalLags = state.exactLags = 0;
  state.fixedRegSummary = 0;
  state.x11RegressionCount = 0;
  state.outlierExtra = 0;
  state.extendedStart = 0;
  state.estimationSwitch = 0;
  state.x11Extension = state.x11ExtBackcasts = state.x11ExtForecasts = 0;
  state.oneStep = state.oneStepCompanion = 0;
  state.holidaySetting = state.holidayCompanion = 0;
  for (std::int32_t& v : state.x11FinalExtra) v = 0;
  for (std::int32_t& v : state.x11Totals) v = 0;
  for (std::int32_t& v : state.x11Counts) v = 0;

  // What the caller gets back.
  const double values[5] = {3.0, 2.0, 3.0, 3.0, 3.0};
  for (int i = 0; i < 5; ++i) args.values[i] = values[i];
  for (std::int32_t& c : args.counts) c = 0;
  std::memset(args.candidateFileName, ' ', sizeof args.candidateFileName);
  args.last = 1;
  return 0;
}

}  // namespace zov
