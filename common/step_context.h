// The step context: what one PROC step reads and writes for all its BY
// groups, by owner.
#pragma once

#include <cstdint>

#include "common/model_info_row.h"
#include "common/series_input.h"
#include "common/statements.h"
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

// Step control (entry/): the main routine and the statement reader.
struct stepControl {
  int fatal =
      0;  // the series' fatal-error flag: callers test it after every call
  std::int32_t engineCounters[2] = {};  // cleared before each series
  std::int32_t byGroupFailed = 0;       // 1008 (108 with BY variables)
  std::int32_t statementError = 0;      // 3000
  std::int32_t outputStatus = 0;        // last manager call of the main routine
  std::int32_t engineRunning = 0;       // 1 only while x11ari runs
  std::int32_t accepted = 0;            // statements accepted: the step goes on
  std::int32_t seriesFailed = 0;        // the current series was abandoned
  // Set by a refusal of the series set-up whose cause is what this series
  // brings (its stored model, its span or values, its user-regressor data),
  // not the statements: the series alone is not adjusted and the group's
  // next series runs.  Cleared as each series is set up.
  std::int32_t seriesOwnRefusal = 0;
  std::int32_t groupAdjusted = 0;  // series of the BY group the engine adjusted
  std::int32_t outputUnits[2] = {};  // the engine's message units: 1 and 2
  // Messages of the series set-up said once in the step, whichever series
  // meets them first: 637/2698 (AUTOMDL beside a stored ARIMA part),
  // 637/2699 (several stored models without PICKMDL or AUTOMDL), 637/9300
  // (statements that come to nothing without an ARIMA part) and 637/9567
  // (AUTOMDL beside several stored models).  Each is about the statements,
  // which are the same for every series of the step.
  std::int32_t onceMessages[4] = {};
};

// What the statement reader leaves: the data sets and variable lists of the
// step.
struct stepInputs {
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
};

// The statements given (statements.h), written once per step by the statement
// readers; the per-series translation reads them.  Names of the given flags
// are those the engine uses.
struct statementFlags {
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
  std::int32_t regressionGiven = 0;  // REGRESSION, EVENT or user variables
  std::int32_t regressionStatementGiven = 0;  // the REGRESSION statement
  std::int32_t inputStatementGiven = 0;       // an INPUT statement
  std::int32_t adjustGiven = 0;
  std::int32_t outputGiven = 0;
  std::int32_t tablesGiven = 0;
  std::int32_t forceGiven = 0;     // X11 FORCE=
  std::int32_t eventsPresent = 0;  // EVENT statement or user regressors
};

// The options of the statements, written once per step by the statement
// readers, with the step's event set and EVENT selection (event library).
struct statementOptions {
  procOptions proc;  // PROC X12 / X13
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
  // The seasonal period PREDEFINED= and ADJUST were last read for when the
  // step gives none and the groups' dates tell it (0: not read again).
  std::int32_t statementPeriod = 0;
  userVariables userVars;  // INPUT, USERDEFINED, USERVAR= and events
  outputOptions output;
  std::int32_t outFlagCount = 0;     // set (variable, table) flags of outFlags
  dataSetDescription outData;        // OUTPUT OUT=
  dataSetDescription seatsData;      // SEATSDECOMP OUT=
  std::int32_t seatsSeriesSlot = 0;  // SEATS series selector: 19 once read
  std::int32_t seatsDecomposed = 0;  // series of the step SEATS decomposed
  std::int32_t seatsRunRows = 0;     // series not failed whose rows SEATS wrote
  std::int32_t autoOrdersNoted = 0;  // message 637/2085 issued this step
  void* eventSet = nullptr;          // the step's event set (event library)
  void* eventSelection = nullptr;    // head of the EVENT selection list
};

// The data sets of a step (tsdata/step_data.h): x12ds sets them up once,
// x12rdby reads each BY group, X12OUT, x12sdout and x12stat write.  The
// variable lists, the input lists and the buffers they read into.
struct stepDataSets {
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
};

// The rows of the step's data sets bound to their columns, and the
// series-input object (common/series_input.h, tsdata/zts_object.h), built
// over DATA= by ZTSIOImport; x12rdby tells it each group's interval with
// ztsSetInterval.
struct stepDataRows {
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
  std::int32_t* outColumnSlots = nullptr;  // the other way: per column,
                                           // v * 107 + s - 1 of its slot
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
  ztFile inputPair[2] = {};    // DATA= rows, their transposition
  ztFile auxPair[2] = {};      // AUXDATA= rows, their transposition
  ztFile seatsPair[2] = {};    // SEATS component rows, their transposition
  dataSetNode mdlInfoInNode;   // MDLINFOIN= rows (ZTSMdlDefine binds them)
  dataSetNode mdlInfoOutNode;  // MDLINFOOUT= rows
  modelInfoRow mdlInfoInRow;   // bound to MDLINFOIN=
  modelInfoRow mdlInfoOutRow;  // bound to MDLINFOOUT=
  ZTSInObject seriesInput;
};

// The step context: options and data sets of the step, written once by the
// statement reader and the data-set set-up.
struct stepContext : stepControl,
                     stepInputs,
                     statementFlags,
                     statementOptions,
                     stepDataSets,
                     stepDataRows {};

}  // namespace zov
