// The records of the statement settings: what the statement reader writes
// for each statement of a step, and the records that the statements share
// with the stored model specifications (model orders, regression
// specification).
//
// Every setting is a given flag (1 when the option appeared) followed by its
// value.  The reader writes them once per step; from then on they are read
// only, except for the given flags that the checks clear or set.  An integer
// setting that nothing has set holds kUnset, a double setting the ordinary
// missing value (the defaults routine restores the engine settings before
// every series; it does not touch these records).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/interval_descriptor.h"
#include "common/series_date.h"

namespace zov {

// "Unset" value of integer option and order fields.
inline constexpr std::int32_t kUnset = -32767;

struct intSetting {
  std::int32_t given = 0;
  std::int32_t value = 0;
};

struct realSetting {
  std::int32_t given = 0;
  double value = 0;
};

// Two integers given together, e.g. MAXORDER=(nonseasonal, seasonal).
struct pairSetting {
  std::int32_t given = 0;
  std::int32_t nonseasonal = 0;
  std::int32_t seasonal = 0;
};

// One end of a span given as text: SPAN=(start, end).
struct spanEndText {
  std::int32_t given = 0;
  char text[8] = {};  // blank padded
  // The value as written, quotes included ('01JAN1990'd), NUL-terminated in
  // the step's parse memory; null when not known.  A message about a value
  // that cannot be read quotes this, not the eight characters kept.
  const char* written = nullptr;

  // Whether the value as written, without its quotes and the letters after
  // them, is longer than the eight characters kept: it cannot be a date.
  bool longerThanKept() const {
    if (written == nullptr) return false;
    std::size_t n = 0;
    while (written[n] != 0) ++n;
    if (n > 0 && written[0] == '\'') {
      std::size_t close = n;
      while (close > 1 && written[close - 1] != '\'') --close;
      n = close > 1 ? close - 2 : n - 1;
    }
    return n > 8;
  }
  // The text a message quotes and its length.
  const char* shown() const { return written != nullptr ? written : text; }
  int shownLength() const {
    if (written == nullptr) {
      int n = 8;
      while (n > 0 && text[n - 1] == ' ') --n;
      return n;
    }
    int n = 0;
    while (written[n] != 0) ++n;
    return n;
  }
};

// One lag list of a model-order record: count and three parallel arrays.
struct lagList {
  std::int32_t count = 0;
  std::int32_t* lags = nullptr;   // actual lags, not multiples of the period
  std::int32_t* fixed = nullptr;  // 1 = fixed
  double* values = nullptr;       // starting values
};

// The differencing a model may have, from the ARIMA statement or a stored
// model: at most three nonseasonal differences (they remove a quadratic
// trend) and two seasonal ones; each further difference only adds noise and
// makes the forecast variance grow faster than any series does.
inline constexpr int kMaxDiffOrder = 3;
inline constexpr int kMaxSeasonalDiffOrder = 2;
// The degree of the AR and of the MA operator (the largest nonseasonal lag
// plus the largest seasonal one), from the ARIMA statement or a stored
// model: the exact likelihood holds the pre-sample of either in a matrix of
// that order.
inline constexpr int kMaxArmaDegree = 36;
// The Box-Cox powers of TRANSFORM POWER= and of a stored model: -3 to 3,
// so that the power of every value the series reader accepts (1e-28 to 1e13
// in magnitude) and its square stay finite.
inline constexpr double kMaxBoxCoxPower = 3;

// Orders of an ARIMA model (p d q)(P D Q) with its period (0 means the
// series' own period), then six lag lists: nonseasonal AR, seasonal AR,
// nonseasonal MA, seasonal MA, and two further lists.
struct modelOrderRecord {
  std::int32_t p = 0;
  std::int32_t P = 0;
  std::int32_t d = 0;
  std::int32_t D = 0;
  std::int32_t q = 0;
  std::int32_t Q = 0;
  std::int32_t period = 0;
  lagList lists[6];
};

// ---------------------------------------------------------------------------
// PROC X12 / PROC X13 statement.

// Plot requests of PLOTS=, one 32-bit flag each, in the statement's order.
struct plotRequests {
  std::int32_t all = 0;
  std::int32_t none = 0;
  std::int32_t only = 0;
  std::int32_t seriesGroup = 0;
  std::int32_t seriesAcf = 0;
  std::int32_t seriesPacf = 0;
  std::int32_t seriesSpectrum = 0;
  std::int32_t residualGroup = 0;
  std::int32_t residualAcf = 0;
  std::int32_t residualPacf = 0;
  std::int32_t residualSqAcf = 0;
  std::int32_t residualHistogram = 0;
  std::int32_t residualSpectrum = 0;
  std::int32_t forecastGroup = 0;
  std::int32_t forecasts = 0;
  std::int32_t forecastsOnly = 0;
  std::int32_t model = 0;
  std::int32_t modelForecasts = 0;
  std::int32_t transForecasts = 0;
  std::int32_t transForecastsOnly = 0;
  std::int32_t transModel = 0;
  std::int32_t transModelForecasts = 0;
  std::int32_t saGroup = 0;
  std::int32_t saSpectrum = 0;
  std::int32_t irregularGroup = 0;
  std::int32_t irregularSpectrum = 0;
};

struct procOptions {
  intSetting date;              // DATE=: the variable's number in DATA=
  std::int32_t startGiven = 0;  // START=
  double startDate = 0;
  std::int32_t startYear = 0;
  std::int32_t startPeriod = 0;    // month or quarter
  std::int32_t intervalGiven = 0;  // an interval or a period was given
  intervalDescriptor interval;     // INTERVAL= (or MONTH/QTR from a period)
  intervalDescriptor intervalCopy;
  std::int32_t periodGiven = 0;  // SEASONS= or INTERVAL=integer
  std::int32_t period = 0;       // seasonal period (12 or 4 when valid)
  spanEndText spanStart;         // SPAN=
  spanEndText spanEnd;
  std::int32_t noTrimMiss = 0;   // keep leading and trailing missing values
  std::int32_t periodogram = 0;  // PERIODOGRAM
  intSetting spectrumSeries;     // SPECTRUMSERIES=: code 0..3
  plotRequests plots;
  void* inEvent = nullptr;               // INEVENT= data set handle
  std::int32_t eventSetFromInevent = 0;  // the event set was made for INEVENT=
};

// ---------------------------------------------------------------------------
// X11, TRANSFORM, SEATSDECOMP and FORECAST statements.

// SEASONALMA= choices; the first whose keyword bit is set wins.
enum seasonalMaChoice : std::int32_t {
  kSmaNone = 0,
  kSmaS3x1 = 1,
  kSmaS3x3,
  kSmaS3x5,
  kSmaS3x9,
  kSmaS3x15,
  kSmaStable,
  kSmaX11Default,
  kSmaMsrOrList,  // MSR, or a list of filters
};

struct x11Options {
  intSetting mode;  // 1 MULT, 2 ADD, 3 LOGADD, 4 PSEUDOADD, 0 none of them
  std::int32_t finalGiven = 0;  // FINAL=
  std::int32_t finalAo = 0;
  std::int32_t finalLs = 0;
  std::int32_t finalTc = 0;
  std::int32_t finalUser = 0;
  std::int32_t finalAll = 0;
  std::int32_t forceTotals = 0;  // FORCE= (given flag: forceGiven)
  std::int32_t forceRound = 0;
  std::int32_t forceBoth = 0;
  std::int32_t seasonalMaGiven = 0;  // SEASONALMA=
  std::int32_t seasonalMaChoice = kSmaNone;
  std::int32_t seasonalMaCount = 0;      // list length, at most 12
  std::int32_t seasonalMaList[12] = {};  // per-period filter codes
  intSetting trendMa;                    // TRENDMA=
  std::int32_t sigmaLimGiven = 0;        // SIGMALIM=
  double sigmaLower = 0;                 // missing when not given
  double sigmaUpper = 0;
  std::int32_t typeGiven = 0;  // TYPE=: 0 SA, 1 SUMMARY, 2 TREND
  double type = 0;
  std::int32_t centerSeasonal = 0;
  std::int32_t keepHoliday = 0;
};

struct transformOptions {
  realSetting power;  // POWER=: Box-Cox parameter
  std::int32_t functionGiven = 0;
  std::int32_t functionNone = 0;
  std::int32_t functionLog = 0;
  std::int32_t functionSqrt = 0;
  std::int32_t functionInverse = 0;
  std::int32_t functionLogistic = 0;
  std::int32_t functionAuto = 0;
};

struct seatsOptions {
  intSetting yearSeas;  // YEARSEAS: extra variables of the component data set
  intSetting lead;      // LEAD=
  intSetting backcast;  // BACKCAST=
};

struct forecastOptions {
  intSetting lead;      // LEAD=
  intSetting backcast;  // BACKCAST=
  std::int32_t out1Step = 0;
  std::int32_t outBkcst = 0;
  std::int32_t outFcst = 0;  // shared with the X11 statement's OUTFCST
  std::int32_t x11OutFcst = 0;  // the X11 statement's OUTFCST
  realSetting alpha;         // ALPHA=
};

// ---------------------------------------------------------------------------
// Model statements.

struct estimateOptions {
  intSetting maxIterations;  // MAXITER=
  realSetting tol;     // TOL=
  std::int32_t itPrint = 0;
  std::int32_t printErr = 0;
  std::int32_t exactGiven = 0;  // EXACT=: ARMA 1 1, MA 0 1, NONE 0 0
  std::int32_t exactAr = 0;
  std::int32_t exactMa = 0;
};

struct automdlOptions {
  // PRINT= settings in their order.
  std::int32_t printGiven = 0;
  std::int32_t printNone = 0;
  std::int32_t printGeneral = 0;  // no keyword names it
  std::int32_t printUnitRootTest = 0;
  std::int32_t printAutoChoice = 0;
  std::int32_t printUnitRootTestMdl = 0;
  std::int32_t printAutoChoiceMdl = 0;
  std::int32_t printBest5Model = 0;
  std::int32_t printFinalChecks = 0;
  std::int32_t printInitChoiceMdl = 0;
  std::int32_t printAutoLjungBox = 0;
  std::int32_t balanced = 0;
  std::int32_t hrInitial = 0;
  std::int32_t acceptDefault = 0;
  pairSetting maxOrder;   // MAXORDER=
  pairSetting diffOrder;  // DIFFORDER=
  realSetting ljungBoxLimit;
  realSetting reduceCv;
  realSetting armaCv;
  pairSetting maxDiff;  // MAXDIFF=
  std::int32_t noInt = 0;
  intSetting diffId;         // DIFFID= / EXACTDIFF=: 0 COND/NO, 1 EXACT/YES, 2
  intSetting maxExactFirst;  // MAXEXACTFIRST=
};

struct pickmdlOptions {
  std::int32_t mdlVarGiven = 0;  // MDLVAR=
  std::int16_t mdlVarLength = 0;
  char mdlVar[32] = {};    // blank padded
  intSetting method;       // METHOD=: BEST 0, FIRST 1
  intSetting idReg;        // IDREG=: FIRST 0, ALL 1
  intSetting outOfSample;  // OUTOFSAMPLE=: NO 0, YES 1
  realSetting overDiff;
  realSetting fcstLim;
  realSetting bcstLim;
  realSetting qLim;
  intSetting arimaMiss;  // ARIMAMISS=: ZERO 0, ARIMASTMT 1
};

struct identifyOptions {
  std::int32_t diffGiven = 0;  // DIFF=
  std::int32_t diffCount = 0;
  std::int32_t diff[3] = {};
  std::int32_t sdiffGiven = 0;  // SDIFF=
  std::int32_t sdiffCount = 0;
  std::int32_t sdiff[3] = {};
  std::int32_t printReg = 0;
  intSetting maxLag;
};

// CHECK PRINT= flags, in the order of the keywords.
enum checkPrintItem : int {
  kCheckAcf = 0,
  kCheckPacf,
  kCheckAcfSquared,
  kCheckNorm,
  kCheckSpecResidual,
  kCheckResidualStatistics,
  kCheckResidualOutlier,
  kCheckPrintCount
};

struct checkOptions {
  intSetting maxLag;
  std::int32_t printGiven = 0;
  std::int32_t print[kCheckPrintCount] = {};
};

struct outlierOptions {
  realSetting cv;
  realSetting aoCv;
  realSetting lsCv;
  realSetting tcCv;
  realSetting almost;
  std::int32_t typeGiven = 0;  // TYPE=
  std::int32_t typeNone = 0;
  std::int32_t typeAo = 0;
  std::int32_t typeLs = 0;
  std::int32_t typeTc = 0;
  realSetting tcRate;
  intSetting method;  // METHOD=: ADDONE 1, ADDALL 0
  intSetting lsRun;
  spanEndText spanStart;
  spanEndText spanEnd;
  intSetting cvMethod;  // CVMETHOD=: CORRECTED 0, LJUNG 1
  realSetting alpha;
};

// ---------------------------------------------------------------------------
// REGRESSION and ADJUST.

// A predefined regressor with a fixed number of starting values.
template <int N>
struct predefinedSetting {
  std::int32_t given = 0;
  double values[N] = {};       // missing when not given
  std::int32_t fixed[N] = {};  // 1 = fixed (F after the value)
};

// A holiday regressor with windows: per distinct window its count, starting
// value and fixed flag.
inline constexpr int kMaxWindows = 26;  // THANK takes -8..17
struct windowedSetting {
  std::int32_t given = 0;
  std::int32_t windowCount = 0;  // distinct windows
  std::int32_t window[kMaxWindows] = {};
  std::int32_t count[kMaxWindows] = {};  // times the window was listed
  double value[kMaxWindows] = {};
  std::int32_t fixed[kMaxWindows] = {};
};

struct sincosSetting {
  std::int32_t given = 0;
  std::int32_t frequencyCount = 0;  // distinct frequencies
  std::int32_t frequency[6] = {};
  std::int32_t count[6] = {};
  double values[6][2] = {};
  std::int32_t fixed[6][2] = {};
};

// AICTEST= items, in the order of the keywords.
enum aicTestItem : int {
  kAicTd = 0,
  kAicTdNoLpYear,
  kAicTdStock,
  kAicTd1Coef,
  kAicTd1NoLpYear,
  kAicEaster,
  kAicUser,
  kAicTestCount
};

// NOAPPLY= items, in the order of the keywords.
enum noApplyItem : int {
  kNoApplyTd = 0,
  kNoApplyAo,
  kNoApplyLs,
  kNoApplyHoliday,
  kNoApplyUserSeasonal,
  kNoApplyUser,
  kNoApplyTc,
  kNoApplyCount
};

// The regression specification: the predefined regressors of a REGRESSION
// statement (or of a stored model) with their starting values.
struct regressionSpec {
  std::int32_t predefinedGiven = 0;
  predefinedSetting<1> lom;  // LOM or LOQ
  predefinedSetting<1> lpyear;
  predefinedSetting<1> constant;
  predefinedSetting<11> seasonal;  // period - 1 values
  predefinedSetting<7> td;         // the 7th value is also LPYEAR's
  predefinedSetting<6> tdNoLpYear;
  predefinedSetting<2> td1Coef;  // the 2nd value is also LPYEAR's
  predefinedSetting<1> td1NoLpYear;
  predefinedSetting<1> lomStock;
  windowedSetting easter;
  windowedSetting scEaster;
  windowedSetting labor;
  windowedSetting thank;
  std::int32_t tdStockDay = 0;
  predefinedSetting<6> tdStock;
  sincosSetting sincos;
  std::int32_t aicTestGiven = 0;
  std::int32_t aicTest[kAicTestCount] = {};
  std::int32_t noApplyGiven = 0;
  std::int32_t noApply[kNoApplyCount] = {};
};

struct adjustOptions {
  std::int32_t predefinedGiven = 0;
  std::int32_t lom = 0;     // LOM or LOQ
  std::int32_t lpyear = 0;  // LPYEAR
  std::int32_t kind = 0;    // 2 length of month, 3 of quarter, 4 leap year
};

// User regression variables collected after the walk: per variable its group
// kind (1 INPUT and USERVAR=, other values USERDEFINED), user type (missing
// when not given), starting value (missing) and fixed flag (0).
struct userVariables {
  std::int32_t count = 0;       // user variables
  std::int32_t eventCount = 0;  // selected events
  std::int32_t total = 0;
  std::int32_t* groupKind = nullptr;
  double* userType = nullptr;
  double* startValue = nullptr;
  std::int32_t* fixed = nullptr;
};

// ---------------------------------------------------------------------------
// OUTPUT and TABLES.

struct outputOptions {
  intSetting yearSeas;  // YEARSEAS: adds _YEAR_ and _SEASON_
};

struct tablesOptions {
  std::int32_t count = 0;        // list length (TABLES-given: tablesGiven)
  std::int32_t* list = nullptr;  // selection numbers
  std::int32_t noSum = 0;        // NOSUM
};

}  // namespace zov
