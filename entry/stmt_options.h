// Where each option of a PROC X12 / PROC X13 statement lands in its
// statement node: the flag bit it sets (`node.bit(...)`) and the option slot
// it fills (`node.slot(...)`), by name.  The grammar (entry/grammar_tables.cc)
// places every option with these names and the statement readers read them
// back with the same names, so a number cannot differ between the two.
//
// Namespace of a statement, and the file that reads its node:
//   opt::proc        PROC X12/X13, with the lists of VAR, BY, ID, INPUT,
//                    USERDEFINED and USERVAR=: entry/stmt_proc.cc,
//                    entry/reader.cc (data sets and lists) and
//                    entry/user_regressors.cc (user variable groups)
//   opt::x11, opt::transform, opt::seats, opt::forecast: entry/stmt_x11.cc
//   opt::arima, opt::estimate, opt::automdl, opt::pickmdl, opt::identify,
//   opt::check, opt::outlier: entry/stmt_model.cc
//   opt::regression, opt::adjust: entry/stmt_regression.cc (and
//                    entry/user_regressors.cc for the USERVAR= values)
//   opt::event       event/statement_options.h, read by event/event_names.cc
//   opt::output, opt::tables: entry/stmt_output.cc
//
// A plain name is a flag bit: the option was given, or the keyword of a
// choice was chosen.  A name ending in `Slot` is an option slot holding the
// value (a number, a text, a list, a data set).  A choice keyword that sets
// a bit of its own is named after the option and the keyword (`modeAdd`).
#pragma once

#include "common/modes.h"
#include "event/statement_options.h"

namespace zov::opt {

// PROC X12 / PROC X13.
namespace proc {
inline constexpr int noPrint = 6;
inline constexpr int seasons = 7;
inline constexpr int noTrimMiss = 8;
inline constexpr int periodogram = 9;
inline constexpr int auxData = 10;
// PLOTS=: ALL, NONE and the ONLY prefix, then each group's ALL, its
// requests and its NONE.
inline constexpr int plotsAll = 20;
inline constexpr int plotsNone = 21;
inline constexpr int plotsOnly = 23;
inline constexpr int plotSeriesAll = 24;
inline constexpr int plotSeriesAcf = 30;
inline constexpr int plotSeriesPacf = 31;
inline constexpr int plotSeriesSpectrum = 33;
inline constexpr int plotSeriesNone = 34;
inline constexpr int plotResidualNone = 37;
inline constexpr int plotResidualSpectrum = 38;
inline constexpr int plotResidualSqAcf = 39;
inline constexpr int plotResidualAll = 40;
inline constexpr int plotResidualAcf = 45;
inline constexpr int plotResidualPacf = 46;
inline constexpr int plotResidualHistogram = 49;
inline constexpr int plotForecastAll = 50;
inline constexpr int plotForecast = 51;  // first of the eight requests
inline constexpr int plotForecastOnly = 52;
inline constexpr int plotModel = 53;
inline constexpr int plotModelForecast = 54;
inline constexpr int plotTransForecast = 55;
inline constexpr int plotTransForecastOnly = 56;
inline constexpr int plotTransModel = 57;
inline constexpr int plotTransModelForecast = 58;  // last of the eight
inline constexpr int plotForecastNone = 59;
inline constexpr int plotSaAll = 60;
inline constexpr int plotSaSpectrum = 61;
inline constexpr int plotSaNone = 62;
inline constexpr int plotIcAll = 70;
inline constexpr int plotIcSpectrum = 71;
inline constexpr int plotIcNone = 72;

inline constexpr int bySlot = 0;  // BY statement's name list
inline constexpr int dataSlot = 1;
inline constexpr int varSlot = 2;  // VAR statement's variables
inline constexpr int dateSlot = 3;
inline constexpr int idSlot = 4;  // ID statement's name list
// User variables of INPUT, USERDEFINED and REGRESSION USERVAR=, in groups:
// each statement closes one group by appending the end of its variables,
// values and user types, and its kind (1 INPUT or USERVAR=, 2 USERDEFINED).
inline constexpr int userVariablesSlot = 5;
inline constexpr int userVariableEndsSlot = 14;
inline constexpr int userValuesSlot = 15;  // B= after "/"
inline constexpr int userValueEndsSlot = 16;
inline constexpr int userTypesSlot = 17;  // USERTYPE= after "/"
inline constexpr int userTypeEndsSlot = 18;
inline constexpr int userKindsSlot = 19;
inline constexpr int userFixedSlot = 20;  // F flags of the B= values
inline constexpr int intervalSlot = 7;
inline constexpr int intervalNumberSlot = 8;  // INTERVAL= given as a number
inline constexpr int seasonsSlot = 9;
inline constexpr int startSlot = 10;
inline constexpr int spanStartSlot = 11;
inline constexpr int spanEndSlot = 12;
inline constexpr int inEventSlot = 13;
inline constexpr int outStatSlot = 22;
inline constexpr int mdlInfoInSlot = 23;
inline constexpr int mdlInfoOutSlot = 24;
inline constexpr int spectrumSeriesSlot = 25;
inline constexpr int auxDataSlot = 26;
}  // namespace proc

namespace x11 {
// MODE=: the mode bits are the mode codes 1..4.
inline constexpr int modeMult = 1;
inline constexpr int modeAdd = 2;
inline constexpr int modeLogAdd = 3;
inline constexpr int modePseudoAdd = 4;
static_assert(modeMult == static_cast<int>(X11StatementMode::kMult) &&
                  modeAdd == static_cast<int>(X11StatementMode::kAdd) &&
                  modeLogAdd == static_cast<int>(X11StatementMode::kLogAdd) &&
                  modePseudoAdd ==
                      static_cast<int>(X11StatementMode::kPseudoAdd),
              "the statement reader stores the MODE= codes it reads");
inline constexpr int mode = 5;
inline constexpr int outFcst = 6;
inline constexpr int seasonalMa = 7;
// SEASONALMA= keywords, in the order of their filter choices.
inline constexpr int seasonalMaS3x1 = 8;
inline constexpr int seasonalMaS3x3 = 9;
inline constexpr int seasonalMaS3x5 = 10;
inline constexpr int seasonalMaS3x9 = 11;
inline constexpr int seasonalMaS3x15 = 12;
inline constexpr int seasonalMaStable = 13;
inline constexpr int seasonalMaX11Default = 14;
inline constexpr int seasonalMaMsr = 15;
inline constexpr int seasonalMaList = 16;  // given as a per-period list
inline constexpr int trendMa = 17;
inline constexpr int final = 18;
inline constexpr int finalAo = 19;
inline constexpr int finalLs = 20;
inline constexpr int finalTc = 21;
inline constexpr int finalUser = 22;
inline constexpr int finalAll = 23;
inline constexpr int force = 24;
inline constexpr int forceTotals = 25;
inline constexpr int forceRound = 26;
inline constexpr int forceBoth = 27;
inline constexpr int sigmaLim = 30;
inline constexpr int type = 31;
inline constexpr int centerSeasonal = 32;
inline constexpr int keepHoliday = 33;

inline constexpr int trendMaSlot = 1;
inline constexpr int sigmaLowerSlot = 2;
inline constexpr int sigmaUpperSlot = 3;
inline constexpr int typeSlot = 4;
inline constexpr int seasonalMaListSlot = 5;
}  // namespace x11

namespace transform {
inline constexpr int power = 1;
// FUNCTION= keywords, one bit each in this order.
inline constexpr int functionNone = 2;
inline constexpr int functionLog = 3;
inline constexpr int functionSqrt = 4;
inline constexpr int functionInverse = 5;
inline constexpr int functionLogistic = 6;
inline constexpr int functionAuto = 7;

inline constexpr int powerSlot = 1;
}  // namespace transform

namespace seats {
inline constexpr int lead = 21;
inline constexpr int backcast = 22;

inline constexpr int seriesSlot = 1;  // the SEATS series selector
inline constexpr int yearSeasSlot = 2;
inline constexpr int outSlot = 3;
inline constexpr int leadSlot = 5;
inline constexpr int backcastSlot = 6;
}  // namespace seats

namespace forecast {
inline constexpr int lead = 1;
inline constexpr int backcast = 2;
inline constexpr int out1Step = 3;
inline constexpr int outBkcst = 5;
inline constexpr int outFcst = 6;

inline constexpr int leadSlot = 1;
inline constexpr int backcastSlot = 2;
inline constexpr int alphaSlot = 3;
}  // namespace forecast

namespace arima {
inline constexpr int model = 5;

// MODEL=((p d q)(P D Q)s).
inline constexpr int pSlot = 2;
inline constexpr int seasonalPSlot = 3;
inline constexpr int qSlot = 4;
inline constexpr int seasonalQSlot = 5;
inline constexpr int dSlot = 6;
inline constexpr int seasonalDSlot = 7;
inline constexpr int periodSlot = 9;
}  // namespace arima

namespace estimate {
inline constexpr int maxIter = 1;
inline constexpr int tol = 2;
inline constexpr int itPrint = 3;
inline constexpr int printErr = 5;
inline constexpr int exact = 6;

inline constexpr int maxIterSlot = 1;
inline constexpr int tolSlot = 2;
inline constexpr int exactArSlot = 3;  // EXACT=: 1 when AR terms are exact
inline constexpr int exactMaSlot = 4;  // 1 when MA terms are exact
}  // namespace estimate

namespace automdl {
inline constexpr int print = 1;
inline constexpr int printNone = 2;
// PRINT= requests, one bit each in this order.
inline constexpr int printUnitRootTest = 3;
inline constexpr int printAutoChoice = 4;
inline constexpr int printUnitRootTestMdl = 5;
inline constexpr int printAutoChoiceMdl = 6;
inline constexpr int printBest5Model = 7;
inline constexpr int printFinalChecks = 8;
inline constexpr int printInitChoiceMdl = 9;
inline constexpr int printAutoLjungBox = 10;
inline constexpr int balanced = 11;
inline constexpr int hrInitial = 12;
inline constexpr int acceptDefault = 13;
inline constexpr int maxOrder = 14;
inline constexpr int diffOrder = 15;
inline constexpr int ljungBoxLimit = 16;
inline constexpr int reduceCv = 17;
inline constexpr int armaCv = 18;
inline constexpr int maxDiff = 19;
inline constexpr int noInt = 20;
inline constexpr int printAll = 21;
inline constexpr int printOnly = 22;
inline constexpr int diffId = 23;  // DIFFID= or EXACTDIFF=
inline constexpr int maxExactFirst = 24;

inline constexpr int maxOrderSlot = 1;  // nonseasonal; seasonal in the next
inline constexpr int maxOrderSeasonalSlot = 2;
inline constexpr int diffOrderSlot = 3;
inline constexpr int diffOrderSeasonalSlot = 4;
inline constexpr int ljungBoxLimitSlot = 5;
inline constexpr int reduceCvSlot = 6;
inline constexpr int armaCvSlot = 7;
inline constexpr int maxDiffSlot = 8;
inline constexpr int maxDiffSeasonalSlot = 9;
inline constexpr int diffIdSlot = 10;
inline constexpr int maxExactFirstSlot = 11;
}  // namespace automdl

namespace pickmdl {
inline constexpr int mdlVarSlot = 1;
inline constexpr int methodSlot = 2;
inline constexpr int idRegSlot = 3;
inline constexpr int outOfSampleSlot = 4;
inline constexpr int overDiffSlot = 5;
inline constexpr int fcstLimSlot = 6;
inline constexpr int bcstLimSlot = 7;
inline constexpr int qLimSlot = 8;
inline constexpr int arimaMissSlot = 9;
}  // namespace pickmdl

namespace identify {
inline constexpr int diff = 1;
inline constexpr int sdiff = 2;
inline constexpr int printReg = 3;
inline constexpr int maxLag = 4;

inline constexpr int diffSlot = 1;
inline constexpr int sdiffSlot = 2;
inline constexpr int maxLagSlot = 4;
}  // namespace identify

namespace check {
inline constexpr int maxLag = 1;
inline constexpr int print = 2;

inline constexpr int maxLagSlot = 1;
inline constexpr int printSlot = 2;  // the PRINT= values, 1..7 or ALL/NONE
// PRINT= values of ALL and NONE (the items are 1..7).
inline constexpr int printAllValue = 8;
inline constexpr int printNoneValue = 9;
}  // namespace check

namespace outlier {
inline constexpr int cv = 1;
inline constexpr int aoCv = 2;
inline constexpr int lsCv = 3;
inline constexpr int tcCv = 4;
inline constexpr int type = 5;
inline constexpr int typeNone = 6;
inline constexpr int typeAo = 7;
inline constexpr int typeLs = 8;
inline constexpr int typeTc = 9;

inline constexpr int cvSlot = 1;
inline constexpr int aoCvSlot = 2;
inline constexpr int lsCvSlot = 3;
inline constexpr int tcCvSlot = 4;
inline constexpr int almostSlot = 5;
inline constexpr int tcRateSlot = 6;
inline constexpr int methodSlot = 7;
inline constexpr int lsRunSlot = 8;
inline constexpr int spanStartSlot = 11;
inline constexpr int spanEndSlot = 12;
inline constexpr int cvMethodSlot = 13;
inline constexpr int alphaSlot = 14;
}  // namespace outlier

namespace regression {
inline constexpr int predefined = 1;

inline constexpr int aicTestSlot = 11;
inline constexpr int noApplySlot = 12;
inline constexpr int easterMeansSlot = 13;
inline constexpr int itemsSlot = 33;      // item codes of the PREDEFINED= lists
inline constexpr int valuesSlot = 34;     // B= values
inline constexpr int valueEndsSlot = 35;  // end of each B= list
inline constexpr int itemEndsSlot = 36;   // end of each PREDEFINED= list
inline constexpr int parametersSlot = 37;  // parameter of each item
inline constexpr int fixedSlot = 38;       // F flag of each B= value
}  // namespace regression

namespace adjust {
inline constexpr int predefined = 1;

inline constexpr int itemsSlot = regression::itemsSlot;
}  // namespace adjust

// OUTPUT: each table keyword sets the bit of its table's selection number
// (A1 = 1, A2 = 2, ..., E18 = 89; x11/table_dictionary.h), written beside
// each keyword in the grammar.
namespace output {
inline constexpr int tableA1 = 1;  // chosen when no table is named

inline constexpr int outSlot = 1;
inline constexpr int yearSeasSlot = 2;
}  // namespace output

namespace tables {
inline constexpr int noSum = 1;

inline constexpr int tablesSlot = 1;  // the selection numbers named
}  // namespace tables

}  // namespace zov::opt
