// The procedure state of one step (x12MainStructure): allocated by the main
// routine, passed first to nearly every routine, which reads its inputs from
// it and writes its results into it.
//
// Its fields are grouped by lifetime and owner, in this order:
//   the series settings (seriesSettings, the base) restored before every
//     series;
//   step control (entry/);
//   statement settings, written once per step by the statement reader;
//   BY-group data (the main routine and tsdata/), renewed for every group;
//   the step's data sets and the series-input object (tsdata/);
//   output objects (output/, common/);
//   the current series (the per-variable driver and the series set-up);
//   one section per engine folder: regarima/, automdl/, diag/, x11/,
//     qzoqa2/, event/.
// A folder adds its fields to its own section, under the names the design
// gives them.  Every field is reached as state.field whatever its section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/missing_value.h"
#include "common/model_info_row.h"
#include "common/output_rows.h"
#include "common/series_input.h"
#include "common/statements.h"
#include "common/stored_model_records.h"
#include "zov/dataset.h"

namespace zov {

struct nameListBlock;  // grammar.h
struct allocatorOps;   // host_context.h
struct stepVariable;   // tsdata/step_data.h
struct stepServices;   // tsdata/step_data.h

// A data set named by an option of the PROC statement, with the attributes
// that messages and labels quote (filled by ZTSDsNodeFill).
struct dataSetDescription {
  dataSetHandle* handle = nullptr;  // null when the option was not given
  char library[8] = {};             // attribute 11, blank padded
  attributeText member;             // attribute 12
  attributeText label;              // attribute 14
  attributeText fullName;           // attribute 81, "LIBRARY.MEMBER"
};

// The engine settings of one series, restored before every series so that
// nothing leaks from one series to the next: the defaults routine (x12dflt)
// assigns a new block and then computes the few fields that depend on the
// step (the print flags, the model text with the period).  Statements, stored
// models and the checks change them for the series afterwards.  Where the
// engine stages know a field by a second name, the comment gives it.
struct seriesSettings {
  // Blank-padded texts cannot be given as initialisers.
  seriesSettings() {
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

  // -- selections and print flags --
  std::int32_t selectionFlags[69] = {};  // engine selections (statSelections)
  // Print flags of the numbered tables, indexed by table number 1..377
  // (element 0 unused); also known as printItems.  Computed by x12dflt from
  // NOPRINT, the default print table and TABLES.
  std::int32_t tablePrintFlags[378] = {};
  // -- the settings that statements control --
  std::int32_t transformCode = kUnset;  // 0 AUTO, 1 LOG, 3 LOGISTIC, 4 NONE,
                                        // 5 power, 6 SQRT or INVERSE
  double transformPower = 1.0;          // Box-Cox power (boxCoxLambda)
  std::int32_t priorAdjKind = 0;        // 0/1 none, 2 LOM, 3 LOQ, 4 LPYEAR
                                        // (priorAdjustKind)
  std::int32_t forecastCount = kUnset;
  std::int32_t backcastCount = kUnset;
  double confidenceLevel = 0.95;            // 1 - FORECAST ALPHA=
  std::int32_t residualLags = 0;            // CHECK MAXLAG= (checkLags)
  // The residual statistics and residual outlier print requests of the
  // model checks (CHECK PRINT= RESIDUALSTATISTICS, RESIDUALOUTLIER).
  std::int32_t residualStatsPrint = 0;
  std::int32_t residualOutlierPrint = 0;
  std::int32_t decompositionMode = kUnset;  // 0 mult, 1 add, 2 log-add
                                            // (decompMode)
  std::int32_t decompositionModeSpec = 0;   // the mode as specified
  std::int32_t x11Type = 0;                 // 0 SA, 1 SUMMARY, 2 TREND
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
  std::int32_t maxIterations = 1500;     // ESTIMATE MAXITER= (maxIter)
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
  std::int32_t identSeasDiff = 0;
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
  // -- engine constants; their roles belong to the stages that read them --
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
  char autoModelText[132];  // "?" then blanks
  // 0.01, 1.6, -2.0 (transformAicDiff), 1e9
  double regarimaLimits[4] = {0.01, 1.6, -2.0, 1e9};
  double regarimaMissing[2] = {kMissing, kMissing};
  std::int32_t lsPairLow = 15;  // pair 15 / 22 (checks step 10)
  std::int32_t lsPairHigh = 22;
  std::int32_t regarimaDays[2] = {31, 31};
  double spectrumPeakLevel = 6.0;
  double x11Weight = 1.0;
  char x11Texts[2][30];  // blank
  // -- settings derived by the consistency checks (x12chk) for the engine --
  std::int32_t specChecked = 0;
  std::int32_t exactArInUse = 0;        // exact likelihood for the AR part
  std::int32_t exactMaInUse = 0;        // and for the MA part
  std::int32_t conditionalLags = 0;     // lags handled conditionally
  std::int32_t exactLags = 0;           // lags handled exactly
  std::int32_t fixedRegSummary = 0;     // fixed-coefficient summary code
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
  // -- user regressors of the series (gtreg) --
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
  // -- model texts (the model tables themselves are the regARIMA model's) --
  char arimaTitle[60];  // "ARIMA Model", NUL-terminated
  std::int32_t arimaTextLength = 0;
  char arimaText[132];  // "(0 0 0)(0 0 0)"
  // "(0 0 0)(0 0 0)" and the seasonal period (12 or 4) when the step has
  // one; computed by x12dflt.
  std::int32_t arimaPeriodTextLength = 0;
  char arimaPeriodText[132];
  std::int32_t userTitleLength = 0;
  char userTitle[60];  // "User-Defined"
};

// The positions of x12MainStructure::regCounts, the regressors of the model
// counted by effect family.
enum regCountIndex : int {
  regCountAO,
  regCountLS,
  regCountRamp,
  regCountTC,
  regCountHoliday,
  regCountLengthOfPeriod,
  regCountLeapYear,
  regCountTd,
};

struct x12MainStructure : seriesSettings {
  // ==== step control (entry/): the main routine and the statement reader ====
  int fatal =
      0;  // the series' fatal-error flag: callers test it after every call
  std::int32_t engineCounters[2] = {};  // cleared before each series
  std::int32_t byGroupFailed = 0;       // 1008 (108 with BY variables)
  std::int32_t statementError = 0;      // 3000
  std::int32_t outputStatus = 0;        // last manager call of the main routine
  std::int32_t engineRunning = 0;       // 1 only while x11ari runs
  std::int32_t accepted = 0;            // statements accepted: the step goes on
  std::int32_t seriesFailed = 0;        // the current series was abandoned
  std::int32_t groupAdjusted = 0;  // series of the BY group the engine adjusted
  std::int32_t printOff = 0;            // all printing off (NOPRINT)
  std::int32_t x11Printing = 0;         // cleared by the driver; set by trnaic
  char procName[4] = {};                // "X12" or "X13", NUL-terminated
  std::int32_t outputUnits[2] = {};     // the engine's message units: 1 and 2
  double printTolerance = 0;            // 0.0001, set at each BY group

  // ==== statement settings: written once per step by the statement reader ====
  // -- what the statement reader leaves: data sets and variable lists --
  dataSetHandle* inputData = nullptr;        // DATA=
  dataSetHandle* seriesInputData = nullptr;  // DATA= for the series input
  dataSetRequest inputRequest;               // cleared by the reader
  std::int32_t analysisCount = 0;            // analysis variables (VAR)
  std::int32_t* analysisNumbers = nullptr;   // their numbers in DATA=
  std::int32_t* outFlags = nullptr;   // OUT= flag table: 377 per variable,
                                      // index table number - 1
  std::int64_t observationCount = 0;  // of DATA= (0 when unknown)
  std::int32_t byCount = 0;           // nonzero: BY variables given
  nameListBlock* byList = nullptr;
  std::int32_t idCount = 0;
  nameListBlock* idList = nullptr;
  std::int32_t* dateVariable = nullptr;  // DATE= variable number, null when
                                         // DATA= has no such variable
  // User variables of INPUT, USERDEFINED and USERVAR= (PROC node slot 5).
  std::int32_t userCount = 0;
  dataSetHandle** userDataSets = nullptr;
  std::int32_t* userNumbers = nullptr;
  std::int32_t userInputCount = 0;  // those that belong to DATA=
  std::int32_t* userInputNumbers = nullptr;
  dataSetDescription outStat;     // OUTSTAT=
  dataSetDescription mdlInfoIn;   // MDLINFOIN=
  dataSetDescription mdlInfoOut;  // MDLINFOOUT=
  dataSetDescription auxData;     // AUXDATA=
  void* ztsProc = nullptr;        // handle of the ZTS_PROC parse context
  void* readerBlocks = nullptr;   // blocks of readerAlloc, freed at step end

  // -- statement settings (statements.h) --
  // Written once per step by the statement readers; the per-series
  // translation reads them.  Names of the given flags are those the engine
  // uses.
  std::int32_t x11Given = 0;
  std::int32_t transformGiven = 0;
  std::int32_t seatsGiven = 0;  // SEATSDECOMP
  std::int32_t forecastGiven = 0;
  std::int32_t arimaGiven = 0;
  std::int32_t arimaModelGiven = 0;  // ARIMA MODEL=
  std::int32_t estimateGiven = 0;
  std::int32_t automdlGiven = 0;
  std::int32_t pickmdlGiven = 0;
  std::int32_t identifyGiven = 0;
  std::int32_t checkGiven = 0;
  std::int32_t outlierGiven = 0;
  std::int32_t regressionGiven = 0;
  std::int32_t adjustGiven = 0;
  std::int32_t outputGiven = 0;
  std::int32_t tablesGiven = 0;
  std::int32_t forceGiven = 0;     // X11 FORCE=
  std::int32_t eventsPresent = 0;  // EVENT statement or user regressors
  procOptions proc;                // PROC X12 / X13
  x11Options x11;
  transformOptions transform;
  seatsOptions seatsDecomp;
  forecastOptions forecast;
  modelOrderRecord arimaStmtRecord;  // ARIMA MODEL=
  estimateOptions estimate;
  automdlOptions automdl;
  pickmdlOptions pickmdl;
  identifyOptions identify;
  checkOptions check;
  outlierOptions outlier;
  regressionSpec regression;          // REGRESSION PREDEFINED=, AICTEST=, ...
  std::int32_t easterMeansGiven = 0;  // REGRESSION EASTERMEANS=
  std::int32_t easterMeansValue = 0;
  adjustOptions adjust;
  userVariables userVars;  // INPUT, USERDEFINED, USERVAR= and events
  outputOptions output;
  tablesOptions tables;
  std::int32_t outFlagCount = 0;     // set (variable, table) flags of outFlags
  dataSetDescription outData;        // OUTPUT OUT=
  dataSetDescription seatsData;      // SEATSDECOMP OUT=
  std::int32_t seatsSeriesSlot = 0;  // SEATS series selector: 19 once read
  std::int32_t autoOrdersNoted = 0;  // message 637/2085 issued this step
  void* eventSet = nullptr;          // the step's event set (event library)
  void* eventSelection = nullptr;    // head of the EVENT selection list

  // ==== BY-group data: the main routine and the reading of each group ====
  // -- pools and BY-group fields of the main routine --
  allocatorOps* runAllocator = nullptr;  // the session's allocator
  allocatorOps* scratchPool = nullptr;   // engine scratch
  allocatorOps* groupPool = nullptr;     // per BY group
  allocatorOps* storedModelPool = nullptr;
  allocatorOps* seriesPool = nullptr;  // series work area
  std::int64_t groupObservations = 0;
  std::int64_t firstObservation = -1;
  std::int64_t lastObservation = -1;
  std::int64_t skippedLeading = 0;
  std::int32_t mdlInfoMatch = 0;    // xbymatch of the group
  std::int32_t seatsRowCount = 0;   // SEATS component rows of the group
  std::int32_t candidateCount = 0;  // stored models listed
  void* candidateList = nullptr;
  std::int16_t storedModelNameLength = 0;
  char storedModelName[256] = {};
  std::int16_t storedModelLabelLength = 0;
  char storedModelLabel[256] = {};
  void* storedRegressionVariables = nullptr;  // in the per-group pool

  // -- the BY group being read (x12rdby) and the series of the driver --
  std::int32_t stepBackcasts = 0;      // backcast count of the step
  std::int64_t backcastRoom = 0;       // backcast slots before the data
  std::int32_t outSeriesLength = 0;    // OUT= rows per column
  std::int32_t seatsSeriesLength = 0;  // SEATS component rows per column
  std::int32_t groupObservations32 = 0;
  std::int32_t workArrayLength = 0;    // observations + 240
  std::int32_t largestWorkLength = 0;  // the series pool fits this length
  double* timeValues = nullptr;        // work-array length, missing-filled
  std::int64_t timeCapacity = 0;       // values the timeValues array holds
  double* timeValues2 = nullptr;
  std::int64_t timeCount = 0;
  double* auxTimeValues = nullptr;
  double* seriesBuffer = nullptr;   // the current series (work-array length)
  double* rowScratch = nullptr;     // work-array length (x12sdout)
  intervalDescriptor stepInterval;  // the interval of the step's series
  std::int32_t stepPeriod = 0;      // its seasonal period (12 or 4)
  std::int32_t firstYear = 0;       // of the first observation
  std::int32_t firstPeriod = 0;
  std::int32_t currentVariable = 0;         // index in analysisVars
  std::int32_t* currentOutFlags = nullptr;  // row of outFlags
  // Placement of the OUT= and SEATS rows, left by the series set-up and the
  // engine for the last analysis variable of the group.
  std::int32_t outputOffset = 0;     // axis start to the first output row
  std::int32_t timeOffset = 0;       // index of the series' axis in timeValues
  std::int32_t seriesBackcasts = 0;  // output rows before the observations
  std::int32_t seriesForecasts = 0;  // output rows after them
  std::int64_t outColumnsWritten = 0;  // OUT= columns of the group written
  std::int32_t outNotes[7] = {};       // category notes issued (savout)
  // Where savout places a table's values in its column: element l + o for
  // position l, o = outRowBase - outRowShift (+ backcastLimit -
  // backcastCount when fewer backcasts than the limit); set by the series
  // preparation.
  std::int32_t outRowBase = 0;
  std::int32_t outRowShift = 0;
  std::int32_t backcastLimit = 0;
  // Counts of the current series that size its time values (the driver):
  // observations as read, after preparation, the extension and the offset of
  // the series start in the group's axis.
  std::int64_t seriesObsRead = 0;
  std::int64_t seriesObsPrepared = 0;
  std::int64_t seriesExtension = 0;
  std::int64_t seriesStartOffset = 0;
  std::int32_t seatsResult = 0;  // set by the SEATS run, cleared per series

  // ==== the data sets of the step and the series input (tsdata/) ====
  // -- data sets of a step (tsdata/step_data.h): x12ds sets them up once,
  //    x12rdby reads each BY group, X12OUT, x12sdout and x12stat write --
  const stepServices* stepHooks = nullptr;  // routines of the later stages
  allocatorOps* stepDataPool = nullptr;     // lists and buffers of the step
  std::int32_t* byNumbers = nullptr;        // BY and ID variables of DATA= (the
  std::int32_t byNumberCount = 0;           // names of the BY and ID statements
  std::int32_t* idNumbers = nullptr;  // resolved; DESCENDING ones negative)
  std::int32_t idNumberCount = 0;
  dataSetRequest auxRequest;             // AUXDATA= reads
  dataSetRequest outStatRequest;         // OUTSTAT= writes
  stepVariable* analysisVars = nullptr;  // analysisCount, in VAR order
  stepVariable* byVars = nullptr;
  std::int32_t byVarCount = 0;
  stepVariable* idVars = nullptr;  // without the date ID variable
  std::int32_t idVarCount = 0;
  stepVariable* userVarList = nullptr;  // user variables, then events
  std::int32_t userDataCount = 0;       // from DATA= (positions in its row)
  std::int32_t userAuxCount = 0;        // from AUXDATA=
  std::int32_t userAllCount = 0;        // every user variable
  std::int32_t eventCount = 0;          // events still selected
  std::int32_t userEventCount = 0;      // user variables and events
  transferList* inputList = nullptr;    // DATA= input list
  double* inputRow = nullptr;           // [date][DATA= user vars][analysis]
  std::int32_t inputRowWidth = 0;
  unsigned char* byBuffer = nullptr;  // BY values of the observation read
  unsigned char* idBuffer = nullptr;
  unsigned char* userBuffer = nullptr;  // user variables, then 8 per event
  transferList* auxList = nullptr;      // AUXDATA= input list
  double* auxRow = nullptr;             // [date when AUXDATA= has it][vars]
  std::int32_t auxRowWidth = 0;
  std::int32_t auxHasDate = 0;
  double dateValue = 0;  // bound to the date column of the output data sets
  double outYear = 0;    // _YEAR_ and _SEASON_ of OUT=
  double outSeason = 0;
  double seatsYear = 0;  // _YEAR_ and _SEASON_ of the SEATS data set
  double seatsSeason = 0;
  transferList* outList = nullptr;         // OUT= output list (the binding)
  double* outRow = nullptr;                // one double per OUT= table column
  std::int32_t outColumnCount = 0;         // OUT= table columns in all
  std::int32_t* outSlotColumns = nullptr;  // 107 per analysis variable:
                                           // column number of slot s or 0
  transferList* seatsList = nullptr;       // SEATS component data set
  double* seatsBlock = nullptr;            // five doubles per analysis variable
  transferList* outStatList = nullptr;
  // The OUTSTAT= row, each text an i16 length and 32 blank-padded chars.
  std::int16_t statNameLength = 0;
  char statName[32] = {};  // NAME: the analysis variable
  std::int16_t statStatLength = 0;
  char statStat[32] = {};
  std::int16_t statFmtLength = 0;
  char statFmt[32] = {};
  double statValue = 0;
  std::int16_t statCValueLength = 0;
  char statCValue[32] = {};
  // The date ID variable (DATE=): name, format, informat and the format to
  // use (the format, or the informat when there is none), 32 chars each.
  char dateIdName[32] = {};
  char dateFormat[32] = {};
  char dateInformat[32] = {};
  char dateFormatToUse[32] = {};
  ztFile inputPair[2] = {};       // DATA= rows, their transposition
  ztFile auxPair[2] = {};         // AUXDATA= rows, their transposition
  ztFile seatsPair[2] = {};       // SEATS component rows, their transposition
  double missingReplacement = 0;  // 1e9: stands for a missing observation
  dataSetNode mdlInfoInNode;      // MDLINFOIN= rows (ZTSMdlDefine binds them)
  dataSetNode mdlInfoOutNode;     // MDLINFOOUT= rows
  modelInfoRow mdlInfoInRow;      // bound to MDLINFOIN=
  modelInfoRow mdlInfoOutRow;     // bound to MDLINFOOUT=

  // -- the series-input object (common/series_input.h, tsdata/zts_object.h):
  //    built over DATA= by ZTSIOImport; x12rdby tells it each group's
  //    interval with ztsSetInterval --
  ZTSInObject seriesInput;

  // ==== output objects (output/, common/) ====
  // -- made and released by the main routine (entry/) --
  void* outputRoot = nullptr;     // xoutroot; the first field of the design
  void* outputManager = nullptr;  // the outputManager of the step
  void* variableGroup = nullptr;  // the per-variable group while one runs
  // Data-object slots (null when no object is made).  The writers keep the
  // row fields bound to each object's columns beside them.  Released by the
  // main routine after each BY group: yearByPeriod, d8aAnova, forecastCl,
  // f2a..f2e, f2g, d9a; at the end of the step: acf, pacf, roots,
  // regressorGroupChiSq, kruskalWallisTest, e4, f2f, f2i, f3, f4, spectrum,
  // iterHistory, regParameterEstimates, armaParameterEstimates, tlsTest.
  void* acf[2] = {};
  void* pacf[2] = {};
  void* roots = nullptr;
  void* d8aAnova = nullptr;
  void* regressorGroupChiSq = nullptr;
  void* kruskalWallisTest = nullptr;
  void* d9a = nullptr;
  void* e4 = nullptr;
  void* f2a = nullptr;
  void* f2b = nullptr;
  void* f2c = nullptr;
  void* f2d = nullptr;
  void* f2e = nullptr;
  void* f2f = nullptr;
  void* f2g = nullptr;
  void* f2i = nullptr;
  void* f3 = nullptr;
  void* f4 = nullptr;
  void* forecastCl[2] = {};
  void* spectrum = nullptr;
  void* iterHistory = nullptr;
  void* regParameterEstimates = nullptr;
  void* armaParameterEstimates = nullptr;
  void* potentialOutliers = nullptr;
  void* tlsTest = nullptr;
  void* unitRootTest = nullptr;
  void* autoModel = nullptr;  // UnitRootTestModel, AutoChoiceModel, Best5Model,
                              // AutomaticModelChoice
  void* yearByPeriod[3] = {};
  // -- year-by-period tables (output/year_by_period.h) --
  // yearByPeriod[0] has STAT, [1] has no STAT, [2] carries the per-date
  // marks.  The three objects share one row record.
  void* yearByPeriodTable = nullptr;  // the table open at the moment
  std::int32_t ybyYear = 0;           // year, or -1/-2/-3 on a summary row
  double ybyValues[12] = {};          // months 1..12 or quarters 1..4
  double ybyExtremes[12] = {};        // per-date marks of the marks object
  double ybyOutliers[12] = {};
  double ybyLevelShifts[12] = {};
  double ybyStat = 0;     // the row's statistic
  char controlVar = ' ';  // control_var; RegParameterEstimates and TLSTest
                          // bind their control columns to it too
  char emptyText = 0;     // always the empty text (spacer columns)
  // -- row records of the other data objects (common/output_rows.h) --
  acfRowRecord acfRows[2];   // [0] identification, [1] residual (as acf)
  acfRowRecord pacfRows[2];  // the same for PACF
  regEstimateRow regRow;
  tlsTestRow tlsRow;
  armaEstimateRow armaRow;
  rootsRow rootRow;
  f2aRow f2aRec;
  f2bRow f2bRec;
  f2cRow f2cRec;
  f2dRow f2dRec;
  f2eRow f2eRec;
  f2fRow f2fRec;
  f2eRow f2gRec;  // F2G: the F2E columns over a record of its own
  f2iRow f2iRec;
  f3Row f3Rec;
  f4Row f4Rec;
  d9aRow d9aRec;
  d8aRow d8aRec;
  e4Row e4Rec;
  iterRow iterRec;
  regChiSqRow regChiSqRec;
  forecastRow fclRec;
  forecastExtRow fclxRec;
  autoModelRow autoModelRec;
  unitRootRow unitRootRec;
  potentialOutlierRow potentialOutlierRec;
  spectrumRow spectrumRec;
  std::int32_t d8aHeadingDone = 0;  // the D8A heading of this variable shown
  std::int32_t fixedLabelFlags[2] = {};  // fixlbl: whole model, one factor
  void* mleSummary = nullptr;            // the MLESummary factoid being built
  void* avgFcstErr = nullptr;            // the AvgFcstErr factoid being built
  // -- what prtmle leaves for the engine --
  double mleAic = 0, mleAicc = 0, mleHq = 0, mleBic = 0;
  double mleBicNormalised = 0;          // (k ln e - 2 L) / e
  double mleAdjustedLogLikelihood = 0;  // L + J
  double mleLogLikelihood = 0;          // L, missing when there is none
  // -- what prtacf leaves for its callers --
  double acfC0 = 0;  // lag-0 autocovariance, sum of squares / n
  // Ljung-Box statistics by lag (element 0 unused), resized to L + 1.
  std::vector<double> ljungBoxQ;
  std::vector<double> ljungBoxP;
  std::vector<std::int32_t> ljungBoxDf;

  // ==== the current series: the per-variable driver and the series set-up ====
  // -- set by the driver and the span set-up, read by the writers of output
  //    tables --
  std::int32_t seasonalPeriod = 0;  // 12 or 4
  char seriesName[60] = {};         // NUL-terminated
  // -- the series and its spans: the series set-up (specset, x12span) --
  double* workSeries = nullptr;       // the values modelled, 1..n (index 0
                                      // unused)
  std::int32_t workSeriesLength = 0;  // n
  seriesDate dataStart;               // date of observation 1 of workSeries
  seriesDate seriesStart;             // the span analysed
  std::int32_t modelSpanLength = 0;
  std::int32_t spanOffset = 0;  // periods from dataStart to seriesStart
  std::int32_t spanObs = 0;     // span length before leading missing cut
  std::int32_t leadingMissing = 0;
  std::int32_t allMissing = 0;  // the span holds no value
  seriesDate modelSpanStart;
  seriesDate modelSpanEnd;
  seriesDate spectrumStart;  // the last 96 periods at most
  std::int64_t backcastSkip = 0;
  std::int32_t regarimaNeeded = 0;   // the regARIMA stage has work to do
  std::int32_t modelChoiceFlag = 0;  // the ARIMA model is still to be chosen
  std::int32_t pickFromList = 0;
  std::int32_t selectMethod = 0;
  std::int32_t adjustmentMode = 0;  // prior factors: 1 mult, 2 add, 0 open
  std::int32_t checkMaxLag = 0;
  std::int32_t onceMessages[2] = {};  // 637/2698 and 637/2699 issued
  std::int32_t priorSeriesCount = 0;  // prior-adjustment series (set-up)
  std::int32_t priorSeriesFlags[8][2] = {};

  // ==== regARIMA (regarima/) ====
  // -- model tables and regression variables --
  // Arrays "by slot", "by factor" and "by regressor" are indexed from 1 and
  // their element 0 is unused; pointer arrays of the indexed lists
  // (regarima/indexed_list.h) run 0..maxItems.
  // -- the ARIMA model (arimaModelDescription, regarima/arima_model.h) --
  std::int32_t arimaLags[134] = {};             // lag of each slot
  std::int32_t factorGroups[4] = {1, 1, 1, 1};  // differencing, AR, MA ranges
  std::int32_t exactPresample = 0;
  std::int32_t lostObservations = 0;
  std::int32_t arimaSetCount = 0;  // positive: the tables hold a model
  std::int32_t diffOrder = 0;      // d
  std::int32_t factorCount = 0;
  std::int32_t factorCodeCount = 0;
  std::int32_t seasDiffOrder = 0;  // D
  std::int32_t factorPointers[10] = {1, 1};
  std::int32_t factorPeriods[10] = {};  // by factor
  std::int32_t factorCodePointers[10] = {1, 1};
  std::int32_t factorCodes[10] = {};  // by factor: 880..888
  std::int32_t arDegree = 0;
  std::int32_t diffDegree = 0;
  std::int32_t maDegree = 0;
  std::int32_t arimaFixed[134] = {};  // by slot: 1 fixed
  std::int32_t exactAr = 0;
  std::int32_t exactMa = 0;
  std::int32_t seasonalDiffFlag = 0;
  double arimaCoefficients[134] = {};  // by slot; missing: no value yet
  double* arimaWork = nullptr;         // 25 workArrayLength + 1908 doubles
  // The arimaWork block armaclr last zeroed and how many of its leading
  // values have been written since: clearing that block again zeroes only
  // those (every writer of arimaWork raises the count).
  const double* arimaWorkCleared = nullptr;
  std::int64_t arimaWorkWritten = 0;
  double maLogDet = 0;
  std::int32_t seasonalRegFlag = 0;  // seasonal regressors are in the model
  // -- the regression-variable list (regarima/regression_list.h) --
  std::int32_t regressorPointers[81] = {1, 1};
  std::int32_t regressorListCount = 0;
  std::int32_t regressorLabelCodes[81] = {};  // by slot: 637 label numbers
  std::int32_t regressorParameters[81] = {};  // by slot
  std::int32_t regressorTypes[81] = {};       // by regressor
  std::int32_t regressorFixed[81] = {};
  double regressorCoefficients[81] = {};
  std::int32_t regressorCount = 0;
  std::int32_t designRowLength = 1;  // regressorCount + 1: the series last
  std::int32_t groupPointers[81] = {1, 1};  // regressor ranges of the groups
  std::int32_t groupCount = 0;
  std::int32_t groupCodePointers[81] = {1, 1};
  std::int32_t groupCodeCount = 0;
  std::int32_t groupCodes[81] = {};  // by group
  std::int32_t regressorFixedSummary = 0;
  // -- regressors held out of a fit (fixout, fixback) --
  std::int32_t heldPointers[81] = {1, 1};
  std::int32_t heldCount = 0;
  std::int32_t heldLabelCodes[81] = {};
  std::int32_t heldParameters[81] = {};
  double heldCoefficients[81] = {};
  std::int32_t heldTypes[81] = {};
  std::int32_t heldKinds[81] = {};  // 1 held out as fixed, 2 with all
  std::int32_t heldGroupPointers[81] = {1, 1};
  std::int32_t heldGroupCount = 0;
  std::int32_t heldGroupCodePointers[81] = {1, 1};
  std::int32_t heldGroupCodeCount = 0;
  std::int32_t heldGroupCodes[81] = {};
  double* heldFixedEffect = nullptr;  // workArrayLength values each
  double* heldAllEffect = nullptr;
  // -- the design matrix (regarima/design_matrix.h): row-major, rows of
  //    designRowLength values, at most 58,320 cells --
  double* designMatrix = nullptr;
  std::int32_t designRows = 0;
  // -- the user-defined regressor variables: count, labels (1-based; their
  //    types are userRegressorTypes[k - 1]), names and two saved sets --
  std::int32_t userRegressorPointers[53] = {1, 1};
  std::int32_t userRegressorCount = 0;
  std::int32_t userRegressorLabels[53] = {};
  struct userVarEntry {
    const char* name = nullptr;
    std::int16_t length = 0;
  };
  userVarEntry userVarTable[53];        // entry L names user variable L
  userVarEntry storedUserVarTable[53];  // the stored model's
  std::int32_t storedRegGiven = 0;
  struct userRegressorSet {
    double coefficients[53] = {};  // by label code
    double* data = nullptr;        // workArrayLength x 52 values
    std::int32_t count = 0;
    std::int32_t types[53] = {};
    std::int32_t labels[53] = {};
    std::int32_t fixed[53] = {};
  };
  userRegressorSet userRegressorSets[2];
  // -- model flags of the predefined regressors (cleared with the list) --
  std::int32_t tdInModel = 0;
  std::int32_t tdWithLeapYear = 0;
  std::int32_t lomInModel = 0;
  std::int32_t leapYearInModel = 0;
  // -- prior adjustment, calendar arrays of the X-11 stage and the series
  //    of the regression factors (regarima/transform.h); arrays over the
  //    extended series are indexed by position from 1 (element 0 unused) --
  double* priorFactors = nullptr;  // priorFactorRows values from element 0
  std::int32_t priorFactorRows = 0;
  seriesDate priorFactorStart;
  std::int32_t priorSeriesIndex = 0;
  std::int32_t priorAdjusted = 0;
  char priorNames[64] = {};  // names of the prior adjustments joined by "+"
  std::int32_t priorNamesLength = 0;
  std::int32_t priorUserLength = 0;
  std::int32_t priorFactorCount = 0;
  std::int32_t userPriorKinds[9] = {};  // by entry: 1 or 2
  std::int32_t priorKindSet = 0;
  std::int32_t* monthTypeCodes = nullptr;  // 1..28
  double* periodLengths = nullptr;
  double* adjustedLengths = nullptr;
  double* leapDeviations = nullptr;
  double meanLength = 0;
  std::int32_t f4Mode = 0;
  double f4Weights[29] = {};  // by type of month
  double f4WeightsB[29] = {};
  double f4WeightsAlt[29] = {};
  double f4WeightsAltB[29] = {};
  double f4Pair[3] = {};
  double f4PairAlt[3] = {};
  std::int32_t extBackStart = 0;  // first backcast
  std::int32_t extSeriesEnd = 0;  // last observation
  std::int32_t extForecastEnd = 0;
  std::int32_t extSpanOffset = 0;
  double* regAdjusted = nullptr;
  double* calAdjusted = nullptr;
  double* extendedSeries = nullptr;
  double* extPriorFactors = nullptr;
  // Calendar, holiday, AO, LS, TC, user seasonal and user effects.
  double* savedEffects[7] = {};
  std::int32_t calEffectSkip = 0;
  std::int32_t holEffectSkip = 0;
  // -- estimation results that the model save and the model-information
  //    records read (the estimation writes them) --
  double innovationVariance = 0;
  double crossProductFactor[3403] = {};  // packed upper triangle, order 82
  double maPresampleCholesky[666] = {};  // packed, order 36
  std::int32_t armaCovarianceValid = 0;
  std::int32_t olsEstimatesFlag = 0;
  double olsVariance = 0;
  // -- the one backup copy of the fitted model (mdlsave, mdlrest) --
  struct modelBackupCopy {
    std::int32_t priorAdjusted = 0;
    std::int32_t seasonalFilters[12] = {};
    std::int32_t seasonalFilterCode = 0;
    std::int32_t priorAdjustKind = 0;
    std::int32_t groupCount = 0, groupCodeCount = 0, designRowLength = 0;
    std::int32_t regressorCount = 0, regressorListCount = 0;
    std::int32_t regressorLabelCodes[81] = {}, regressorParameters[81] = {};
    std::int32_t groupCodes[81] = {};
    std::int32_t regressorPointers[81] = {}, groupPointers[81] = {};
    std::int32_t groupCodePointers[81] = {};
    std::int32_t regressorTypes[81] = {};
    double arimaCoefficients[134] = {};
    double regressorCoefficients[81] = {};
    std::int32_t arimaFixed[134] = {};
    std::int32_t designRows = 0, userRegressorCount = 0;
    std::int32_t regressorFixedSummary = 0;
    std::int32_t regressorFixed[81] = {};
    std::int32_t effUser = 0, exactPresample = 0, diffDegree = 0;
    std::int32_t arDegree = 0, maDegree = 0;
    std::int32_t effTd = 0, effHol = 0, effAo = 0, effLs = 0;
    std::int32_t tdWithLeapYear = 0, effTc = 0, effUserSeas = 0;
    std::int32_t tdInModel = 0;
    double innovationVariance = 0;
    std::int32_t exactMa = 0, exactAr = 0, lostObservations = 0;
    double crossProductFactor[3403] = {};
    double maPresampleCholesky[666] = {};
  };
  modelBackupCopy modelBackup;
  // -- the fitted model prepared for MDLINFOOUT= (regarima/model_records.h):
  //    ARIMA, regressor, adjustment and differencing parts --
  void* modelInformationParts[4] = {};
  double missingValueCode = 0;      // put in place of missing observations
  std::int32_t userTableCount = 0;  // entries of the user-variable table
  std::int32_t dataVarTotal = 0;    // data-set variables among them

  // -- estimation: likelihood, fit, forecasts
  //    (innovationVariance, crossProductFactor, maPresampleCholesky and
  //    armaCovarianceValid are with the estimation results above) --
  // -- exact-likelihood terms of the ARMA filter (regarima/armafilt.h) --
  std::int32_t maSeriesLength = 0;        // n - d - p + q
  double arPresampleCholesky[666] = {};   // packed p x p, p <= 36
  std::vector<double> arCrossCovariance;  // (n - d - p + q) rows of p values
  std::int32_t estErrorFactor = 0;        // last factor failing the root test
  // -- the estimation (regarima/rgarma.h) --
  //    (maxIterations, iglsArmaIterations and the tolerances are set with
  //    the defaults of the series, in the statements section above)
  std::int32_t estimateArma = 1;
  std::int32_t softFailure = 0;
  double jacobianStep = 0;
  std::int32_t armaParamCount = 0;
  std::int32_t firstRootCheck = 0;
  std::int32_t estimationError = 0;
  std::int32_t estimationConverged = 1;
  std::int32_t armaIterations = 0;
  std::int32_t functionEvaluations = 0;
  std::int32_t olsSingular = 0;
  std::int32_t decreaseWarnings = 0;
  double previousObjective = 0;
  double logLikelihood = 0;
  double effectiveObs = 0;
  double penaltyResidual = 0;
  std::vector<double> adjustedSeries;    // the series less the regression
  std::int32_t filterFailFlags[4] = {};  // filter codes 16, 11, 12, 13
  std::int32_t filterFailNoted[4] = {};
  std::int32_t iterFirstRow = 0;
  // The covariance of the free ARMA estimates, n columns with leading
  // dimension workArrayLength + 72 (also copied into arimaWork when that
  // holds n (workArrayLength + 72) values).
  std::vector<double> armaCovariance;
  // -- series preparation (regarima/series_prep.h): EDITOR lays the series
  //    out and checks it; the names are those of the engine stages --
  seriesDate seriesEnd;
  seriesDate backcastStart;          // seriesStart less backcastCount periods
  seriesDate backcastYearStart;      // (year of backcastStart, 1)
  std::int32_t seriesObsCount = 0;   // observations of the series span
  std::int32_t seriesPosInData = 0;  // 1-based position in workSeries
  std::int32_t dataObsFromSeriesStart = 0;
  std::int32_t extForecastCount = 0;  // forecasts that extend the series
  std::int32_t modelSeriesLength = 0;
  std::int32_t seriesObsPlusBeyond = 0;  // seriesObsCount + extForecastCount
  std::int32_t extTotalLength = 0;       // seriesObsPlusBeyond + backcasts
  std::int32_t spanLength = 0;
  std::int32_t fcstTestHoldout = 0;  // observations held back (none so far)
  std::int32_t yearStartLead = 0;    // positions from backcastYearStart
  std::int32_t x11LeadIn = 0;        // the same, for the X-11 positions
  std::int32_t x11BackcastRoom = 0;  // base of every position: 1
  // Positions of the extended layout (1-based, workArrayLength at most).
  std::int32_t posFirstBackcast = 0;
  std::int32_t posFirstObs = 0;
  std::int32_t posLastObs = 0;
  std::int32_t posLastForecast = 0;
  std::int32_t posX11Start = 0;
  std::int32_t outRowCount = 0;      // OUT= rows without the forecasts
  std::int32_t outRowCountFcst = 0;  // and with them
  double seriesMax = 0;  // of the valid values; missing beyond 80 missing
  double seriesMin = 0;
  std::int32_t missingObsCount = 0;  // 1 when a value was replaced
  std::int32_t missingBeyondSpan = 0;
  std::int32_t nonPositiveBeyondSpan = 0;
  std::int32_t seriesConstant = 0;
  std::int32_t priorAdjApplied = 0;  // adjsrs applied prior factors
  std::int32_t priorAdjFlag = 0;
  std::int32_t priorFactorMode = 0;  // 2 additive, else 1
  std::int32_t priorCopyPos = 0;     // where priorFactors start in the layout
  std::int32_t x11StartYear = 0;     // year of position 1 of the layout
  std::int32_t x11LastYear = 0;
  std::int32_t x11LastPeriod = 0;
  std::int32_t x11Period = 0;  // 12 or 4
  std::int32_t x11StableUsed = 0;
  std::int32_t x11FilterGroup = 0;  // every period uses code 0 or 2
  std::int32_t x11MsrChoice = 0;    // 6: the filter is chosen by the MSR
  double trendIcRatio = 0;          // I/C ratio of the Henderson end weights
  std::int32_t x11SfStepFlag = 0;
  double tdPriorWeights[7] = {};
  std::int32_t x11TdMode = 0;
  std::int32_t x11FinalHol = 0;
  std::int32_t easterWindowCount = 0;
  std::int32_t* easterWindows = nullptr;  // easterWindowCount entries
  std::int32_t stockTdDay = 0;
  std::int32_t leapYearInTd = 0;   // set by the predefined-regressor set-up
  std::int32_t regCounts[8] = {};  // by regCountIndex
  // Work arrays of the series (1-based, workArrayLength + 1 elements, from
  // the series scratch memory; null until EDITOR has them).
  double* originalSeries = nullptr;
  double* preparedSeries = nullptr;  // the data from seriesStart on
  double* preparedSeries2 = nullptr;
  std::int32_t* missingObsFlags = nullptr;
  std::int32_t* obsUsable = nullptr;

  // -- the regARIMA stage (x11/regarima_stage.cc, regarima/holiday_aic.cc) --
  double holAicMargin = 0;              // the first holiday window beats none
                                        // by this much of AICC
  std::int32_t holTypeOffset = 0;       // 0 Easter (group 309), else 328
  std::int32_t easterWindowChosen = 0;  // 0 none, else the window

  // -- stored models of MDLINFOIN= (tsdata/stored_model.h,
  //    regarima/stored_models.h) --
  modelArimaPart* storedArima = nullptr;  // in the stored-model pool
  modelParmList* storedParms = nullptr;
  modelAdjustList* storedAdjust = nullptr;
  modelDiffPeriods* storedPeriods = nullptr;
  modelFactorWork storedWork;
  storedModelFlags storedFlags;
  modelOrderRecord seriesOrders;       // the series' orders from a stored model
  std::int32_t seriesModelSource = 0;  // 0 none, 1 stored, 2 ARIMA statement
  transformSpec storedTransform;
  priorAdjustSpec storedPrior;
  storedRegressors storedRegs;
  std::int32_t storedReadResult = 0;  // last x12mdlin: 1 a row was rejected

  // ==== automatic modelling (automdl/) ====
  // -- the outlier search (automdl/outliers.h) --
  std::int32_t outliersFoundCount = 0;  // regressors of group 341
  void* almostTable = nullptr;          // the open Outlier.Almost table
  std::int32_t outlierInfoDone = 0;     // OutlierDetection factoid written

  // -- automatic model choice --
  // AICC of the untransformed and of the log fit of the last transformation
  // test (missing until one ran).
  double transformAiccNone = 0;
  double transformAiccLog = 0;
  // The forecast-error criterion re-estimates the model on each shortened
  // span (1) when the PICKMDL statement gives no OUTOFSAMPLE= of its own.
  std::int32_t fcstErrRefitSetting = 0;
  // One model as the trial fits keep it (automdl/snapshots.h): the ARIMA
  // tables and the regression-variable list with the fixed flags.
  struct modelCopy {
    std::int32_t arimaLags[134] = {};
    std::int32_t factorGroups[4] = {1, 1, 1, 1};
    std::int32_t factorPointers[10] = {1, 1};
    std::int32_t factorPeriods[10] = {};
    std::int32_t factorCodePointers[10] = {1, 1};
    std::int32_t factorCodes[10] = {};
    std::int32_t factorCount = 0, factorCodeCount = 0;
    std::int32_t diffOrder = 0, seasDiffOrder = 0, seasonalDiffFlag = 0;
    std::int32_t arDegree = 0, diffDegree = 0, maDegree = 0;
    std::int32_t exactAr = 0, exactMa = 0;
    std::int32_t lostObservations = 0, exactPresample = 0, arimaSetCount = 0;
    std::int32_t arimaFixed[134] = {};
    double arimaCoefficients[134] = {};
    std::int32_t regressorPointers[81] = {1, 1};
    std::int32_t regressorListCount = 0;
    std::int32_t regressorLabelCodes[81] = {};
    std::int32_t regressorParameters[81] = {};
    std::int32_t regressorTypes[81] = {};
    std::int32_t regressorFixed[81] = {};
    double regressorCoefficients[81] = {};
    std::int32_t regressorCount = 0, designRowLength = 1;
    std::int32_t groupPointers[81] = {1, 1};
    std::int32_t groupCount = 0;
    std::int32_t groupCodePointers[81] = {1, 1};
    std::int32_t groupCodeCount = 0;
    std::int32_t groupCodes[81] = {};
    std::int32_t tdWithLeapYear = 0;
    std::int32_t aoSelected = 0, lsSelected = 0, tcSelected = 0;
    double innovationVariance = 0, logLikelihood = 0, maLogDet = 0;
    char modelText[132] = {};
    // The rest of the model's estimation results: a model put back without
    // a new estimate is reported with its own standard errors.
    std::int32_t estimationConverged = 0, armaCovarianceValid = 0;
    double crossProductFactor[3403] = {};
    double maPresampleCholesky[666] = {};
    std::vector<double> armaCovariance;
  };
  modelCopy candidateSlot;           // the best candidate of the selection
  modelCopy autoModelBackup;         // the model of the automatic search
  char autoModelTextKept[132] = {};  // the text of the candidate kept
  // Name ("DEFAULTn" or the stored model's) and order text of the candidate
  // being tried; at the end those of the model chosen.
  std::int16_t candidateNameLength = 0;
  char candidateName[256] = {};
  std::int16_t candidateTextLength = 0;
  char candidateText[256] = {};
  std::int32_t autoModelTextLength = 0;

  // ==== diagnostics (diag/) ====
  // -- identification (automdl/identify.h) --
  double idVariance = 0;    // mean square of the differenced regression
  std::int32_t idMode = 0;  // 1 while the identification regression shows

  // ==== X-11 decomposition (x11/) ====
  // -- the work area of x11ini and the passes (extendedSeries is in the
  //    regARIMA section) --
  double* x11ModSeries = nullptr;
  double* x11Trend = nullptr;
  double* x11SIRatios = nullptr;
  double* x11SeasonalFactors = nullptr;
  double* x11SeasAdj = nullptr;
  double* x11Irregular = nullptr;
  double* x11IrregWeights = nullptr;
  double* x11ExtremeFactors = nullptr;
  double* x11YearSigma = nullptr;  // workArrayLength / s + 2 elements
  // The layout year (0 for positions 1..s) of x11YearSigma[1], set with
  // the sigmas, so that a printed table finds the sigma of each row.
  std::int32_t x11YearSigmaFirstYear = 0;
  double* x11TdFactors = nullptr;
  double* x11OutlierAdjusted = nullptr;
  double* x11AuxFactorsA = nullptr;
  double* x11AuxFactorsB = nullptr;
  double* priorAdjFactors = nullptr;
  double* regFactorTd = nullptr;
  double* regFactorHol = nullptr;
  double* regFactorAO = nullptr;
  double* regFactorLS = nullptr;
  double* regFactorTC = nullptr;
  double* regFactorUser = nullptr;
  double* regFactorUserSeas = nullptr;
  double* regFactorCombined = nullptr;
  double* x11SeriesCopy1 = nullptr;
  double* x11SeriesCopy2 = nullptr;
  double* x11SeriesCopy3 = nullptr;
  // The copy of the B-pass input series that SEATS decomposes (position k
  // at element k - 1, posLastForecast values); null when no SEATS component
  // data set is written.  Series scratch memory, missing until the B pass.
  double* seriesCopyForSeats = nullptr;
  std::int32_t x11Pass = 0;             // 1 first pass .. 6 F tables
  std::int32_t x11PassStep = 0;         // 1 or 2: the half of the B pass
  std::int32_t seasonalFilterKind = 0;  // 2 3x3 .. 6 stable, 7 3x1
  double globalMsr = 0;
  // Average irregular change, average seasonal change and the moving
  // seasonality ratio of each period: three runs of s values, one after the
  // other (the printer reads them as one block of 3s values).
  double msrValues[36] = {};
  std::int32_t trendFilterLength = 0;
  double x11ICRatio = 0;
  std::int32_t roundDecimals = 0;
  std::int32_t dataHasMissing = 0;
  std::int32_t priorAdjCount = 0;
  std::int32_t x11IrregRegression = 0;
  std::int32_t x11SavedRegression[2] = {};
  std::int32_t outExtendForward = 0;
  std::int32_t outExtendBackward = 0;

  // -- seasonality tests and quality statistics of the B to F passes.  Every
  //    statistic is missing until this series computes it
  //    (resetSeriesStatistics). --
  double* x11WorkSeries = nullptr;  // values tested (when allocated)
  // Left by the D pass for the E and F pass and OUT= (from the series
  // scratch memory, workArrayLength + 1 elements).
  double* x11SIUnmodified = nullptr;  // D8
  double* x11TrendLS = nullptr;       // D12 with level shifts put back
  double* forcedSeasAdj = nullptr;    // D11A
  double* roundedSeasAdj = nullptr;   // D11R
  double* x11ModOriginal = nullptr;   // E1
  double* x11ModSeasAdj = nullptr;    // E2
  double* x11ModIrregular = nullptr;  // E3
  std::int32_t x11PrintOff = 0;       // the passes print no tables
  std::int32_t d8aLabelDone = 0;
  void* kwTableSlot = nullptr;          // the Kruskal-Wallis data object
  double stableF = 0, stableP = 0;      // D8A stable seasonality, p in %
  double siStableF = 0, siStableP = 0;  // the same on the B pass
  double movingF = 0, movingP = 0;      // moving seasonality
  double kwStatistic = 0, kwP = 0;      // Kruskal-Wallis, p in %
  double idsT1 = 0, idsT2 = 0;          // combined test: 7/Fs, 3Fm/Fs
  std::int32_t idsResult = 0;           // 2: no identifiable seasonality
  double mStat[11] = {};                // M1..M11
  double qStat = 0, qStat2 = 0;
  std::int32_t mStatCount = 0;  // 7 or 11
  std::int32_t mStatAboveOne = 0;
  std::int32_t mStatShort = 0;  // compute M1..M7 only (never set today)
  std::int32_t spanYears = 0;
  std::int32_t mcdSpan = 0;
  double f2PriorAvgChange[12] = {};
  double f2PriorShare[12] = {};
  double irregularAcf[14] = {};

  // ==== SEATS (qzoqa2/) ====
  // The five component rows of the current variable (series, seasonal,
  // trend, seasonally adjusted, irregular), work-array length each;
  // present only when SEATSDECOMP is given.
  double* seatsComponentRows[5] = {};
  // 1 when the engine fitted the series' ARIMA model (x11ari's
  // modelAccepted), cleared for every series: SEATS decomposes only a
  // fitted model.
  std::int32_t seatsModelFitted = 0;

  // ==== event library (event/) ====
  // (the step's event set and EVENT selection, eventSet and eventSelection,
  // are statement settings)

  // --- additions of x11reg ---
  // The positions of x11ModSeries from which the regARIMA stage took the
  // regression effects that X-11 removes (first > last: none), set by x11ini
  // and the stage for every series.
  std::int32_t regEffectsFirst = 0;
  std::int32_t regEffectsLast = -1;

  // --- additions of s-reg ---
  // The prior factors of the series SEATS decomposes (seriesCopyForSeats),
  // kept by the B pass with the copy in its layout (position t at element
  // t - 1), so that SEATS gives back the factors the series went without;
  // present only when SEATSDECOMP is given.
  double* seatsPriorFactors = nullptr;

  // --- additions of p-lik ---
  // Results of the ARMA filter (regarima/armafilt.cc) kept from one
  // evaluation of the likelihood to the next: the last MA pre-sample factor
  // and the last differenced column, each with the inputs it was computed
  // from (an evaluation with the same inputs reuses it).
  std::vector<double> maPresampleKey;
  std::vector<double> maPresampleSaved;  // the factor, then ln det and info
  std::vector<double> differencedKey;
  std::vector<double> differencedSaved;

  // --- additions of r-a2 ---
  // Set by the first X-11 pass when the tables of the prior factors and of
  // the prior-adjusted series wait for the regARIMA stage (x11/first_pass.h).
  std::int32_t priorTablesPending = 0;

  // --- additions of r-speed ---
  // Work arrays of the ARMA filter (regarima/armafilt.cc) kept from one
  // evaluation of the likelihood to the next, so that an evaluation neither
  // takes nor zero-fills a block: blocks of `pool` (the scratch pool they
  // came from), each with its length in doubles, grown when an evaluation
  // needs more and given back before that pool is emptied
  // (filterWorkRelease).  A copy of the state holds none of them.
  struct filterWorkArrays {
    double* block[3] = {};
    std::size_t length[3] = {};
    allocatorOps* pool = nullptr;
    filterWorkArrays() = default;
    filterWorkArrays(const filterWorkArrays&) {}
    filterWorkArrays& operator=(const filterWorkArrays&) { return *this; }
  };
  filterWorkArrays filterWork;
};

}  // namespace zov
