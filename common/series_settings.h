// The settings of one series (seriesSettings), by what they set: each
// record is reset with the others before every series (x12dflt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/missing_value.h"
#include "common/modes.h"
#include "common/series_date.h"
#include "common/statements.h"

namespace zov {

// The selections, the print flags and the settings of the transformation,
// forecasts, model checks and decomposition mode that the statements control.
struct seriesSelections {
  std::int32_t selectionFlags[69] = {};  // engine selections (statSelections)
  // Print flags of the numbered tables, indexed by table number 1..377
  // (element 0 unused); also known as printItems.  Computed by x12dflt from
  // NOPRINT, the default print table and TABLES.
  std::int32_t tablePrintFlags[378] = {};
  // -- the settings that statements control --
  std::int32_t transformCode = kUnset;  // 0 AUTO, 1 LOG, 3 LOGISTIC, 4 NONE,
                                        // 5 power, 6 SQRT or INVERSE
  double transformPower = 1.0;          // Box-Cox power (boxCoxLambda)
  // 1 when no statement and no stored model chose a transformation (the
  // series is taken as it is and its X-11 mode defaults to multiplicative);
  // a stored model keeps such a series apart from one given as NONE.
  std::int32_t transformLeftUnset = 0;
  std::int32_t priorAdjKind = 0;        // 0/1 none, 2 LOM, 3 LOQ, 4 LPYEAR
                                        // (priorAdjustKind)
  // The leap-year prior adjustment was made of the trading-day regressors'
  // leap year (a transformation moves it out of the model), not asked for.
  std::int32_t leapYearFromTd = 0;
  std::int32_t forecastCount = kUnset;
  std::int32_t backcastCount = kUnset;
  double confidenceLevel = 0.95;  // 1 - FORECAST ALPHA=
  std::int32_t residualLags = 0;  // CHECK MAXLAG= (checkLags)
  // The residual statistics and residual outlier print requests of the
  // model checks (CHECK PRINT= RESIDUALSTATISTICS, RESIDUALOUTLIER).
  std::int32_t residualStatsPrint = 0;
  std::int32_t residualOutlierPrint = 0;
  DecompositionMode decompositionMode = DecompositionMode::kUnset;
  // the mode as specified
  DecompositionMode decompositionModeSpec = DecompositionMode::kMultiplicative;
};

// The X-11 settings of the series: type, sigma limits, filters, the final
// tables' effects and forcing.
struct x11SeriesSettings {
  std::int32_t x11Type = 0;  // 0 SA, 1 SUMMARY, 2 TREND
  double sigmaLower = 1.5;
  double sigmaUpper = 2.5;
  // Seasonal filter code (seasonalFilterCode), and per period
  // (seasonalFilters).
  std::int32_t x11SeasFilter = kUnset;
  std::int32_t x11SeasFilterByPeriod[12] = {};
  std::int32_t trendLength = 0;     // Henderson length, 0 = choose
  std::int32_t forecastOutput = 0;  // OUTFCST
  std::int32_t backcastOutput = 0;  // OUTBKCST
  std::int32_t x11FinalAO = 0;
  std::int32_t x11FinalLS = 0;
  std::int32_t x11FinalTC = 0;
  std::int32_t x11FinalUser = 0;
  std::int32_t holidayRemoval =
      1;  // 1: holiday effects removed (KEEPHOLIDAY 0)
  std::int32_t centerSeasonal = 0;
  std::int32_t pseudoAdditive = 0;  // pseudo-additive switch
  std::int32_t forceType = kUnset;  // 0 none, 1 totals, 2 regression method
  std::int32_t forceRound = 0;
  std::int32_t forceMode = kUnset;  // the three further forcing settings
  std::int32_t forceStart = kUnset;
  std::int32_t forceTarget = kUnset;
  double forceLambda = kMissing;
  double forceRho = kMissing;
  std::int32_t forceFlags[2] = {1, 1};
};

// The estimation and identification settings of the series (ESTIMATE,
// IDENTIFY).
struct estimationSettings {
  std::int32_t maxIterations = 1500;     // ESTIMATE MAXITER=
  std::int32_t iglsArmaIterations = 40;  // per IGLS pass
  double convergenceTol = 0.00001;       // ESTIMATE TOL= (estTol)
  double laterStepTol = 0.00001;         // its copy (estTol2)
  double firstStepTol = 0.001;           // 100 x TOL (estTol100)
  std::int32_t exactArOption = 1;        // ESTIMATE EXACT=
  std::int32_t exactMaOption = 1;
  std::int32_t errPrintFlag = 0;  // ESTIMATE PRINTERR
  std::int32_t identifyMaxLag = kUnset;
  std::int32_t identDiffCount = 0;
  std::int32_t identSdiffCount = 0;
  // IDENTIFY DIFF= (entries 0-2) and SDIFF= (entries 3-5) orders.
  std::int32_t identDiffOrders[6] = {};
  std::int32_t identSeasDiff = 0;
};

// The outlier search settings of the series (OUTLIER).
struct outlierSettings {
  double aoCritical = kMissing;  // OUTLIER critical values (outlierCritAO, ...)
  double lsCritical = kMissing;
  double tcCritical = kMissing;
  std::int32_t aoSelected = 0;  // outlier kinds searched (outlierAOOn, ...)
  std::int32_t lsSelected = 0;
  std::int32_t tcSelected = 0;
  std::int32_t outlierMethod = 1;  // ADDONE / ADDALL
  std::int32_t tlsCount = 0;       // OUTLIER LSRUN=
  double tcRate = kMissing;
  double outlierAlpha = 0.05;
  double outlierAlmost = 0.5;
  std::int32_t outlierCvAsym = 0;  // OUTLIER CVMETHOD=
  seriesDate outlierSpanStart;     // OUTLIER SPAN=
  seriesDate outlierSpanEnd;
  std::int32_t outlierSpanLength = 0;
};

// The automatic modelling settings of the series (AUTOMDL, PICKMDL) and the
// spectrum series.
struct automdlSettings {
  std::int32_t maxOrder = 0;  // AUTOMDL MAXORDER=
  std::int32_t maxSeasonalOrder = 0;
  std::int32_t autoDiff = kUnset;  // AUTOMDL DIFFORDER= / MAXDIFF=
  std::int32_t autoSeasonalDiff = kUnset;
  std::int32_t exactDiff = 2;        // DIFFID= / EXACTDIFF=
  std::int32_t autoIterLimit = 500;  // MAXEXACTFIRST=
  std::int32_t balancedModels = 0;
  std::int32_t hrInitial = 0;
  std::int32_t acceptDefault = 0;
  std::int32_t constantTest = 1;  // constant allowed; NOINT clears it
  // AUTOMDL runs its outlier pass for AO alone, with a critical value no
  // t-statistic reaches and its output off, when no outlier kind is asked
  // for; cleared by a request for outliers.
  std::int32_t autoOutlierOnly = 1;
  double ljungBoxLimit = 0.95;
  double constTLimit = 1.0;  // AUTOMDL ARMACV=
  double reduceCv = 0.14286;
  std::int32_t autoModelOn = 0;  // the two search switches of x12amdop
  std::int32_t diffIdentify = 0;
  std::int32_t pickFirst = 1;  // PICKMDL METHOD=
  std::int32_t spectrumSeries = 2;
  std::int32_t spectrumPeriodogram = 0;
};

// Engine constants; their roles belong to the stages that read them.
struct engineConstants {
  double urLimit = 25.0 / 24.0;
  double urCoefLimit = 0.88;
  double cancelLimit = 0.1;
  double urFinalLimit = 1.05;
  double seRatioLimit = 80.0 / 79.0;
  std::int32_t urFirstArOrder = 2;
  double fcstErrLimit = 15.0;
  double bcstErrLimit = 18.0;
  double pickQLimit = 5.0;
  double overdiffLimit = 0.9;
  std::int32_t identifyFirst = 1;
  std::int32_t mixedModels = 1;
  // 0.01, 1.6, -2.0 (transformAicDiff), 1e9
  double regarimaLimits[4] = {0.01, 1.6, -2.0, 1e9};
  double regarimaMissing[2] = {kMissing, kMissing};
  std::int32_t lsPairLow = 15;  // pair 15 / 22 (checks step 10)
  std::int32_t lsPairHigh = 22;
  std::int32_t regarimaDays[2] = {31, 31};
  double spectrumPeakLevel = 6.0;
  double x11Weight = 1.0;
};

// Settings derived by the consistency checks (x12chk) for the engine.
struct checkedSettings {
  std::int32_t specChecked = 0;
  std::int32_t conditionalLags = 0;     // lags handled conditionally
  std::int32_t exactLags = 0;           // lags handled exactly
  std::int32_t x11RegressionCount = 0;  // cleared with 637/870 under X11
  std::int32_t outlierExtra = 0;        // cleared when neither AO nor LS runs
  std::int32_t extendedStart = 0;       // start index of the extended series
  std::int32_t estimationSwitch = 0;    // the regARIMA stage must estimate
  std::int32_t x11Extension = 0;        // the X-11 extension by the model
  std::int32_t x11ExtBackcasts = 0;
  std::int32_t x11ExtForecasts = 0;
  std::int32_t oneStep = 0;  // one-step-ahead forecasts
  std::int32_t oneStepCompanion = 0;
  std::int32_t holidaySetting = 0;
  std::int32_t holidayCompanion = 0;
  std::int32_t x11FinalExtra[5] = {};  // settings after the final-table ones
  std::int32_t x11Totals[2] = {};
  std::int32_t x11Counts[7] = {};
};

// The user regressors of the series (gtreg), the AIC tests and the
// regression-effect flags.
struct userRegressorSettings {
  std::int32_t dataRegressorCount = 0;       // usable user variables and events
  std::int32_t userRegressorTypes[52] = {};  // regression type code of each
  double userStartValues[52] = {};
  std::int32_t userStartFixed[52] = {};
  std::int32_t userTypedCount = 0;  // those that carry a user type
  std::int32_t userTdFlag = 0;      // a trading-day user type was given
  std::int32_t userLengthFlag = 0;  // length of month or quarter
  std::int32_t userLeapFlag = 0;    // leap year
  std::int32_t userHolidayFlag = 0;
  std::int32_t userFixedFlag = 0;  // a user-defined regressor is fixed
  std::int32_t tdTestCode =
      0;  // AICTEST= trading-day kind: TD 1 .. TD1NOLPYEAR 5
  std::int32_t easterTest = 0;           // AICTEST=EASTER
  std::int32_t userRegTest = 0;          // AICTEST=USER
  std::int32_t easterLongTermMeans = 0;  // EASTERMEANS= YR400 or YR500
  // The Easter regressor: its window (0 before Easter, 1 ending on it) and
  // whether the stored long-term means are used.
  std::int32_t easterWindowMode = 0;
  std::int32_t useStoredEasterMeans = 1;
  // Regression-effect flags: the effect is applied when the flag is 1;
  // NOAPPLY= writes -1.
  std::int32_t effTd = 0;
  std::int32_t effAo = 0;
  std::int32_t effLs = 0;
  std::int32_t effHol = 0;
  std::int32_t effUserSeas = 0;
  std::int32_t effUser = 0;
  std::int32_t effTc = 0;
  double* userData = nullptr;  // row-major: userDataRows x dataRegressorCount
  std::int32_t userDataRows = 0;
  seriesDate userDataStart;
};

// The model texts (the model tables themselves are the regARIMA model's) and
// the blank texts of the engine.
struct modelTextSettings {
  // Blank-padded texts cannot be given as initialisers.
  modelTextSettings() {
    blankText(arimaTitle, "ARIMA Model", nullptr);
    blankText(arimaText, "(0 0 0)(0 0 0)", &arimaTextLength);
    blankText(arimaPeriodText, "(0 0 0)(0 0 0)", &arimaPeriodTextLength);
    blankText(userTitle, "User-Defined", &userTitleLength);
    std::memset(autoModelText, ' ', sizeof autoModelText);
    autoModelText[0] = '?';
    std::memset(x11Texts, ' ', sizeof x11Texts);
  }

  // Writes text into a blank-filled field, NUL-terminated when it is shorter
  // than the field, and its length into *length when given.
  template <std::size_t N>
  static void blankText(char (&field)[N], const char* text,
                        std::int32_t* length) {
    const std::size_t n = std::strlen(text);
    std::memset(field, ' ', N);
    std::memcpy(field, text, n);
    if (n < N) field[n] = '\0';
    if (length != nullptr) *length = static_cast<std::int32_t>(n);
  }
  char autoModelText[132];  // "?" then blanks
  char x11Texts[2][30];     // blank
  char arimaTitle[60];      // "ARIMA Model", NUL-terminated
  std::int32_t arimaTextLength = 0;
  char arimaText[132];  // "(0 0 0)(0 0 0)"
  // "(0 0 0)(0 0 0)" and the seasonal period (12 or 4) when the step has
  // one; computed by x12dflt.
  std::int32_t arimaPeriodTextLength = 0;
  char arimaPeriodText[132];
  std::int32_t userTitleLength = 0;
  char userTitle[60];  // "User-Defined"
};

// The engine settings of one series, restored before every series so that
// nothing leaks from one series to the next: the defaults routine (x12dflt)
// assigns a new block and then computes the few fields that depend on the
// step (the print flags, the model text with the period).  Statements, stored
// models and the checks change them for the series afterwards.  Where the
// engine stages know a field by a second name, the comment gives it.
struct seriesSettings : seriesSelections,
                        x11SeriesSettings,
                        estimationSettings,
                        outlierSettings,
                        automdlSettings,
                        engineConstants,
                        checkedSettings,
                        userRegressorSettings,
                        modelTextSettings {};

}  // namespace zov
