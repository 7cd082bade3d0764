// The statement grammar of PROC X12 and PROC X13: every statement with its
// options, the flag bit and option slot each option fills, and the keyword
// list handed to the host parser.  The bits and slots are named in
// entry/stmt_options.h, which the statement readers (stmt_*.cc) read them
// with.
#include <array>
#include <string_view>

#include "common/statements.h"
#include "entry/list_statements.h"
#include "entry/parse.h"
#include "entry/stmt_options.h"
#include "tsdata/step_data.h"
#include "zov/grammar.h"

namespace zov {
namespace {

using namespace grammar;

// ---------------------------------------------------------------------------
// The 305 keywords in the stored order ("$" marks an alternative spelling).
constexpr std::array<std::string_view, kKeywordCount> kKeywords = {
    "A1",
    "A10",
    "A19",
    "A2",
    "A6",
    "A7",
    "A8",
    "A8AO",
    "A8LS",
    "A8TC",
    "A9",
    "ACCEPTDEFAULT",
    "ACF",
    "ACFSQUARED",
    "ADD",
    "ADDALL",
    "ADDONE",
    "ADJUST",
    "ADJUSTED$",
    "AICTEST",
    "ALL",
    "ALMOST",
    "ALPHA",
    "AO",
    "AOCV",
    "ARIMA",
    "ARIMAMISS",
    "ARIMASTMT",
    "ARMA",
    "ARMACV",
    "AUTO",
    "AUTOCHOICE",
    "AUTOCHOICEMDL",
    "AUTOLJUNGBOX",
    "AUTOMDL",
    "AUTOMODEL$",
    "AUXDATA",
    "B",
    "B1",
    "B13",
    "B17",
    "B20",
    "B7",
    "BACKCAST",
    "BALANCED",
    "BCSTLIM",
    "BEST",
    "BEST5MODEL",
    "BOTH",
    "BY",
    "C$",
    "C1",
    "C17",
    "C20",
    "CENTERSEASONAL",
    "CHAR",
    "CHARACTER",
    "CHECK",
    "COND",
    "CONDITIONAL",
    "CONST",
    "CONSTANT",
    "CORRECTED",
    "CRITICALALPHA$",
    "CV",
    "CVMETHOD",
    "D1",
    "D10",
    "D10B",
    "D10D",
    "D11",
    "D11A",
    "D11F",
    "D11R",
    "D12",
    "D13",
    "D16",
    "D16B",
    "D18",
    "D7",
    "D8",
    "D8B",
    "D8BL",
    "D8BO",
    "D8BX",
    "D9",
    "DATA",
    "DATE",
    "DATEVAR",
    "DEFAULTCRITICAL$",
    "DESCENDING",
    "DIFF",
    "DIFFID",
    "DIFFIDITER",
    "DIFFORDER",
    "E1",
    "E18",
    "E2",
    "E3",
    "E5",
    "E6",
    "E6A",
    "E6R",
    "E7",
    "E8",
    "EASTER",
    "EASTERMEANS$",
    "END",
    "ESTIMATE",
    "EVENT$",
    "EVENTS$",
    "EXACT",
    "EXACTDIFF",
    "EXACTFIRST",
    "F",
    "FCSTLIM",
    "FINAL",
    "FINALCHECKS",
    "FIRST",
    "FORCE",
    "FORECAST",
    "FORECASTONLY",
    "FORECASTS",
    "FORECASTSONLY",
    "FULL",
    "FUNCTION",
    "HIST",
    "HISTOGRAM",
    "HOLIDAY",
    "HRINITIAL",
    "IC",
    "ID",
    "IDENTIFY",
    "IDREG",
    "INEVENT",
    "INITCHOICEMDL",
    "INPUT",
    "INTERVAL",
    "INVERSE",
    "IRREGULAR$",
    "ITPRINT",
    "KEEPHOLIDAY",
    "L$",
    "LABOR",
    "LEAD",
    "LJUNG",
    "LJUNGBOXLIMIT",
    "LOG",
    "LOGADD",
    "LOGISTIC",
    "LOM",
    "LOMSTOCK",
    "LOQ",
    "LPYEAR",
    "LS",
    "LSCV",
    "LSRUN",
    "MA",
    "MAXDIFF",
    "MAXEXACTFIRST",
    "MAXITER",
    "MAXLAG",
    "MAXORDER",
    "MDLINFOIN",
    "MDLINFOOUT",
    "MDLVAR",
    "METHOD",
    "MODE",
    "MODEL",
    "MODELFORECAST",
    "MODELFORECASTS",
    "MODELS",
    "MSR",
    "MULT",
    "MV1",
    "NBACK",
    "NBACKCAST",
    "NLAGS",
    "NO",
    "NOAPPLY",
    "NOINT",
    "NONE",
    "NOPRINT",
    "NORM",
    "NOSUM",
    "NOSUMMARY",
    "NOSUMMARYLINE",
    "NOTRIMMISS",
    "NOTSORTED",
    "NUMERIC",
    "ONLY",
    "OUT",
    "OUT1STEP",
    "OUTBACKCAST",
    "OUTBKCST",
    "OUTFCST",
    "OUTFORECAST",
    "OUTLIER",
    "OUTOFSAMPLE",
    "OUTONESTEP$",
    "OUTPUT",
    "OUTSTAT",
    "OVERDIFF",
    "PACF",
    "PERIODOGRAM",
    "PICKMDL",
    "PLOT$",
    "PLOTS",
    "POWER",
    "PRED$",
    "PREDEFINED",
    "PREDICTOR$",
    "PRINT",
    "PRINTERR",
    "PRINTREG",
    "PSEUDOADD",
    "QLIM",
    "REDUCECV",
    "REGRESSION",
    "RESIDUAL",
    "RESIDUALOUTLIER",
    "RESIDUALSTATISTICS",
    "RESOUTLIER",
    "RESSTAT",
    "ROUND",
    "RP",
    "S3X1",
    "S3X15",
    "S3X3",
    "S3X5",
    "S3X9",
    "SA",
    "SCEASTER",
    "SDIFF",
    "SEAS",
    "SEASON$",
    "SEASONAL",
    "SEASONALMA",
    "SEASONS",
    "SEATSDECOMP",
    "SERIES",
    "SIGMALIM",
    "SINCOS",
    "SPAN",
    "SPECRESIDUAL",
    "SPECTRUM",
    "SPECTRUMSERIES",
    "SQACF",
    "SQRT",
    "STABLE",
    "START",
    "STARTDATE",
    "SUMMARY",
    "TAB$",
    "TABLE$",
    "TABLES",
    "TC",
    "TCCV",
    "TCPARM",
    "TCRATE",
    "TD",
    "TD1COEF",
    "TD1NOLPYEAR",
    "TDNOLPYEAR",
    "TDSTOCK",
    "THANK",
    "THANKS",
    "TOL",
    "TOTALS",
    "TRANSFORECAST",
    "TRANSFORECASTONLY",
    "TRANSFORECASTS",
    "TRANSFORECASTSONLY",
    "TRANSFORM",
    "TRANSMODEL",
    "TRANSMODELFORECAST",
    "TRANSMODELFORECASTS",
    "TRANSMODELS",
    "TREND",
    "TRENDMA",
    "TYPE",
    "UNITROOTTEST",
    "UNITROOTTESTMDL",
    "USER",
    "USERDEFINED",
    "USERSEASONAL",
    "USERTYPE",
    "USERVAR",
    "VAR",
    "VARIABLES$",
    "X11",
    "X11DEFAULT",
    "X12$",
    "X13$",
    "YEARSEAS",
    "YES",
    "YR400",
    "YR500",
    "YRSEAS",
    "ZERO",
    "ZEROORDERS",
    "_ALL_",
    "_CHARACTER_",
    "_CHAR_",
    "_NUMERIC_"};

// The size has to be a compile-time constant because makeKeywordList takes it as a template
// argument. Both calls must be given the same array, since a size worked out from another list
// would not fit the bytes that are written.
constexpr std::size_t kListBytes = keywordListBytes(kKeywords);
// Built during compilation, so the list exists before dynamic initialisation starts, and its
// static storage keeps the pointers taken by kX12Grammar valid for the whole run. When a keyword
// is added to kKeywords, kKeywordCount must grow with it: too many initialisers fail to compile,
// but too few compile quietly and leave empty entries at the end of the array.
constexpr auto kKeywordList = makeKeywordList<kListBytes>(kKeywords);

// ---------------------------------------------------------------------------
// PROC X12 / PROC X13.

constexpr action kDataAction[] = {{semInputData, 1, {opt::proc::dataSlot}}};
// AUXDATA= goes through semAddData where DATA= goes through semInputData, so the two data sets are
// handled by different routines although both options have the same value kind. The 1 counts the
// arguments in the braces that follow and must be changed together with them.
constexpr action kAuxAction[] = {{semAddData, 1, {opt::proc::auxDataSlot}}};
// Hung on the X12|X13 statement as its endActions rather than on the DATA= option, so it does not
// depend on that option being written. It is given the slot that DATA= fills, which lets the
// default and the explicit data set arrive at one place. Here the argument count is 2: the slot
// and the constant 1.
constexpr action kProcEnd[] = {{semDefaultData, 2, {opt::proc::dataSlot, 1}}};

// SPECTRUMSERIES=: the series that stands for the original in its spectrum.
constexpr choice kSpectrumSeries[] = {{.names = "A1", .value = 0},
                                      {.names = "A19", .value = 1},
                                      {.names = "B1", .value = 2},
                                      {.names = "E1", .value = 3}};

// PLOTS= requests: each sets its flag bit.
constexpr choice kPlotSeries[] = {
    {.names = "ALL", .does = {bit(opt::proc::plotSeriesAll)}},
    {.names = "ACF", .does = {bit(opt::proc::plotSeriesAcf)}},
    {.names = "PACF", .does = {bit(opt::proc::plotSeriesPacf)}},
    {.names = "SPECTRUM", .does = {bit(opt::proc::plotSeriesSpectrum)}},
    {.names = "NONE", .does = {bit(opt::proc::plotSeriesNone)}}};
// The words overlap with those under SERIES, but the bits are separate: ACF under RESIDUAL sets
// plotResidualAcf and leaves plotSeriesAcf alone. Both plots can therefore be requested together
// and told apart afterwards. ALL sets one bit of its own and does not expand into the others, so
// code that asks whether a residual plot is wanted must test plotResidualAll as well as the
// particular bit.
constexpr choice kPlotResidual[] = {
    {.names = "ALL", .does = {bit(opt::proc::plotResidualAll)}},
    {.names = "ACF", .does = {bit(opt::proc::plotResidualAcf)}},
    {.names = "PACF", .does = {bit(opt::proc::plotResidualPacf)}},
    {.names = "SQACF", .does = {bit(opt::proc::plotResidualSqAcf)}},
    {.names = "HISTOGRAM|HIST",
     .does = {bit(opt::proc::plotResidualHistogram)}},
    {.names = "SPECTRUM", .does = {bit(opt::proc::plotResidualSpectrum)}},
    {.names = "NONE", .does = {bit(opt::proc::plotResidualNone)}}};
// Singular and plural spellings are joined by a bar and reach the same bit, so the reader cannot
// tell, and need not care, which was written. The ONLY forms are requests with their own bits:
// FORECASTONLY sets plotForecastOnly without setting plotForecast, and a test of plotForecast
// alone would miss it.
constexpr choice kPlotForecast[] = {
    {.names = "ALL", .does = {bit(opt::proc::plotForecastAll)}},
    {.names = "FORECAST|FORECASTS", .does = {bit(opt::proc::plotForecast)}},
    {.names = "FORECASTONLY|FORECASTSONLY",
     .does = {bit(opt::proc::plotForecastOnly)}},
    {.names = "MODEL|MODELS", .does = {bit(opt::proc::plotModel)}},
    {.names = "MODELFORECAST|MODELFORECASTS",
     .does = {bit(opt::proc::plotModelForecast)}},
    {.names = "TRANSFORECAST|TRANSFORECASTS",
     .does = {bit(opt::proc::plotTransForecast)}},
    {.names = "TRANSFORECASTONLY|TRANSFORECASTSONLY",
     .does = {bit(opt::proc::plotTransForecastOnly)}},
    {.names = "TRANSMODEL|TRANSMODELS",
     .does = {bit(opt::proc::plotTransModel)}},
    {.names = "TRANSMODELFORECAST|TRANSMODELFORECASTS",
     .does = {bit(opt::proc::plotTransModelForecast)}},
    {.names = "NONE", .does = {bit(opt::proc::plotForecastNone)}}};
// ALL and SPECTRUM keep separate bits although SPECTRUM is the one specific plot in this group. A
// plot added later needs its own bit and entry here, while the meaning of plotSaAll can stay as it
// is.
constexpr choice kPlotSa[] = {
    {.names = "ALL", .does = {bit(opt::proc::plotSaAll)}},
    {.names = "SPECTRUM", .does = {bit(opt::proc::plotSaSpectrum)}},
    {.names = "NONE", .does = {bit(opt::proc::plotSaNone)}}};
// The same three words as for SA, with bits of their own, so a spectrum of one component can be
// asked for without the other.
constexpr choice kPlotIc[] = {
    {.names = "ALL", .does = {bit(opt::proc::plotIcAll)}},
    {.names = "SPECTRUM", .does = {bit(opt::proc::plotIcSpectrum)}},
    {.names = "NONE", .does = {bit(opt::proc::plotIcNone)}}};
// ALL and NONE act at once by setting a bit, while the group words carry no effect and lead
// through .sub to a second table. SERIES with ACF inside it goes to kPlotSeries and sets
// plotSeriesAcf; SA with ALL inside it goes to kPlotSa and sets plotSaAll. A group word sets no
// bit in this table, so what was asked for is known from the inner table's bits.
constexpr choice kPlots[] = {
    {.names = "ALL", .does = {bit(opt::proc::plotsAll)}},
    {.names = "NONE", .does = {bit(opt::proc::plotsNone)}},
    {.names = "SERIES", .sub = kPlotSeries},
    {.names = "RESIDUAL", .sub = kPlotResidual},
    {.names = "FORECAST|FORECASTS", .sub = kPlotForecast},
    {.names = "SA|ADJUSTED", .sub = kPlotSa},
    {.names = "IC|IRREGULAR", .sub = kPlotIc}};
// Kept out of kPlots because it qualifies the whole PLOTS= option rather than naming a plot: the
// option takes it through .prefix, ahead of the requests. It has its own bit, so it leaves the
// request bits unchanged.
constexpr choice kPlotsOnly[] = {
    {.names = "ONLY", .does = {bit(opt::proc::plotsOnly)}}};

// Seasonal periods: 4 (quarterly) and 12 (monthly) only; the interval and
// period check refuses any other with 637/18.
constexpr range kPeriods = byReader(from(4, 12));

// Start and end are taken by position and kept as text in two slots. The elements carry no range,
// so this table does not judge whether the texts are dates or whether the start comes before the
// end. Neither is marked .optional = false, unlike the orders of an ARIMA model, where a missing
// member is an error.
constexpr element kSpan[] = {
    {.kind = valueKind::text8, .slot = opt::proc::spanStartSlot},
    {.kind = valueKind::text8, .slot = opt::proc::spanEndSlot}};

// The input data sets leave .mode at its default, while OUTSTAT= and MDLINFOOUT= state dsOutput
// because they are written. INTERVAL= fills two slots, one for the interval and one for its
// number, and shares the range kPeriods with SEASONS=, so the two ways of giving the period obey
// the same limits. SPECTRUMSERIES= has its default as text, "B1", which kSpectrumSeries turns into
// 2. PLOTS= is the one option here with repeatRule::join, so several PLOTS= on one statement
// combine their requests.
constexpr option kProcOptions[] = {
    {.names = "DATA",
     .kind = valueKind::dataSet,
     .slot = opt::proc::dataSlot,
     .actions = kDataAction},
    {.names = "DATE|DATEVAR",
     .kind = valueKind::nameList,
     .slot = opt::proc::dateSlot,
     .semantic = semProcName},
    {.names = "START|STARTDATE",
     .kind = valueKind::text8,
     .slot = opt::proc::startSlot},
    {.names = "INTERVAL",
     .kind = valueKind::interval,
     .slot = opt::proc::intervalSlot,
     .slot2 = opt::proc::intervalNumberSlot,
     .values = kPeriods},
    {.names = "SEASONS|SEASON",
     .kind = valueKind::integer,
     .bit = opt::proc::seasons,
     .slot = opt::proc::seasonsSlot,
     .values = kPeriods},
    {.names = "SPAN", .kind = valueKind::tuple, .elements = kSpan},
    {.names = "NOPRINT", .bit = opt::proc::noPrint},
    {.names = "NOTRIMMISS", .bit = opt::proc::noTrimMiss},
    {.names = "PERIODOGRAM", .bit = opt::proc::periodogram},
    {.names = "INEVENT",
     .kind = valueKind::dataSet,
     .slot = opt::proc::inEventSlot},
    {.names = "OUTSTAT",
     .kind = valueKind::dataSet,
     .slot = opt::proc::outStatSlot,
     .mode = dsOutput},
    {.names = "MDLINFOIN",
     .kind = valueKind::dataSet,
     .slot = opt::proc::mdlInfoInSlot},
    {.names = "MDLINFOOUT",
     .kind = valueKind::dataSet,
     .slot = opt::proc::mdlInfoOutSlot,
     .mode = dsOutput},
    {.names = "AUXDATA",
     .kind = valueKind::dataSet,
     .bit = opt::proc::auxData,
     .slot = opt::proc::auxDataSlot,
     .actions = kAuxAction},
    {.names = "SPECTRUMSERIES",
     .kind = valueKind::choice,
     .slot = opt::proc::spectrumSeriesSlot,
     .choices = kSpectrumSeries,
     .byDefault = "B1"},
    {.names = "PLOTS|PLOT",
     .kind = valueKind::choice,
     .many = true,
     .valueOptional = true,
     .choices = kPlots,
     .prefix = kPlotsOnly,
     .repeat = repeatRule::join}};

// ---------------------------------------------------------------------------
// INPUT, USERDEFINED: their lists land in the PROC node (VAR, BY and ID:
// entry/list_statements.h).

// USERTYPE= values (the regression type each stands for is gtreg's).
constexpr choice kUserTypes[] = {{.names = "CONSTANT|CONST", .value = 1},
                                 {.names = "SEASONAL|SEAS", .value = 2},
                                 {.names = "TD", .value = 3},
                                 {.names = "LOM", .value = 4},
                                 {.names = "LOQ", .value = 5},
                                 {.names = "LPYEAR", .value = 6},
                                 {.names = "TDSTOCK", .value = 7},
                                 {.names = "LOMSTOCK", .value = 8},
                                 {.names = "EASTER", .value = 9},
                                 {.names = "LABOR", .value = 10},
                                 {.names = "THANKS|THANK", .value = 11},
                                 {.names = "AO", .value = 12},
                                 {.names = "LS", .value = 13},
                                 {.names = "RP", .value = 14},
                                 {.names = "HOLIDAY", .value = 15},
                                 {.names = "SCEASTER", .value = 16},
                                 {.names = "USER", .value = 17},
                                 {.names = "TC", .value = 18}};

// Options after "/" of a group of user variables: their user types, and
// their starting values with the F flags.
constexpr option kUserSlash[] = {{.names = "USERTYPE",
                                  .kind = valueKind::choice,
                                  .listSlot = opt::proc::userTypesSlot,
                                  .many = true,
                                  .oneEach = true,
                                  .choices = kUserTypes},
                                 {.names = "B",
                                  .kind = valueKind::numberList,
                                  .slot = opt::proc::userValuesSlot,
                                  .slot2 = opt::proc::userFixedSlot,
                                  .values = kFinite}};

// The empty name marks a list that stands directly after the statement's keyword. INPUT and
// USERDEFINED share this description and so put their variables into one slot, one group after
// another; the group ends written by groupEnd are what separate them again. Character variables
// are excluded by varNumeric.
constexpr option kUserList = {.names = "",
                              .kind = valueKind::variables,
                              .slot = opt::proc::userVariablesSlot,
                              .variables = varNumeric,
                              .semantic = semVariable};

// Every statement that can name user variables closes one group: the ends
// of its variables, values and user types, and its kind (1 for INPUT, 2
// for USERDEFINED, 3 for REGRESSION USERVAR=, which the reader takes as
// INPUT's).
constexpr effects groupEnd(double kind) {
  using namespace opt::proc;
  // The ends are running totals. Take INPUT a b / B=1 2 followed by USERDEFINED c: the variable
  // ends become 2, 3, the value ends 2, 2, the type ends 0, 0 and the kinds 1, 2. A group without
  // values repeats the previous end, which reads as an empty range. The four lists grow by one
  // entry together, so one index finds a group in all of them; leaving out one append would shift
  // the later groups against each other.
  return {appendCount(userVariableEndsSlot, userVariablesSlot),
          appendCount(userValueEndsSlot, userValuesSlot),
          appendCount(userTypeEndsSlot, userTypesSlot),
          append(userKindsSlot, kind)};
}
// Used by INPUT and its other spellings. That statement also takes kUserSlash, so its group may
// add user types and starting values before the ends are recorded; the ends have to be taken at
// the end of the statement for that reason.
constexpr effects kInputGroupEnd = groupEnd(1);
// USERDEFINED has no slash options in kStatements, so its group adds no values or types. Their
// ends are still appended, equal to those of the group before, to keep the four lists the same
// length.
constexpr effects kUserDefinedGroupEnd = groupEnd(2);
// Belongs to the REGRESSION entry that writes into the procedure's node. The separate kind number
// keeps the origin of the group visible in userKindsSlot although its variables lie in the same
// list as those of INPUT.
constexpr effects kUserVarGroupEnd = groupEnd(3);

// ---------------------------------------------------------------------------
// X11, TRANSFORM, SEATSDECOMP, FORECAST.

constexpr choice kX11Mode[] = {
    {.names = "MULT", .does = {bit(opt::x11::modeMult)}},
    {.names = "ADD", .does = {bit(opt::x11::modeAdd)}},
    {.names = "LOGADD", .does = {bit(opt::x11::modeLogAdd)}},
    {.names = "PSEUDOADD", .does = {bit(opt::x11::modePseudoAdd)}}};
// FINAL= takes several words, so AO and TC together set finalAo and finalTc. ALL sets finalAll
// alone and leaves the four particular bits clear, which means a check for one kind of effect has
// to look at finalAll too.
constexpr choice kX11Final[] = {
    {.names = "AO", .does = {bit(opt::x11::finalAo)}},
    {.names = "LS", .does = {bit(opt::x11::finalLs)}},
    {.names = "TC", .does = {bit(opt::x11::finalTc)}},
    {.names = "USER", .does = {bit(opt::x11::finalUser)}},
    {.names = "ALL", .does = {bit(opt::x11::finalAll)}}};
// FORCE= is not marked .many, so one word is taken and BOTH is the way to ask for the two
// adjustments together. It has its own bit and does not set forceTotals or forceRound; code that
// tests either of those must also test forceBoth.
constexpr choice kX11Force[] = {
    {.names = "TOTALS", .does = {bit(opt::x11::forceTotals)}},
    {.names = "ROUND", .does = {bit(opt::x11::forceRound)}},
    {.names = "BOTH", .does = {bit(opt::x11::forceBoth)}}};
// SEASONALMA=: each keyword sets its bit; in parentheses the keywords form
// the per-period list of filter codes.
constexpr choice kSeasonalMa[] = {
    {.names = "S3X1", .value = 7, .does = {bit(opt::x11::seasonalMaS3x1)}},
    {.names = "S3X3", .value = 1, .does = {bit(opt::x11::seasonalMaS3x3)}},
    {.names = "S3X5", .value = 2, .does = {bit(opt::x11::seasonalMaS3x5)}},
    {.names = "S3X9", .value = 3, .does = {bit(opt::x11::seasonalMaS3x9)}},
    {.names = "S3X15", .value = 4, .does = {bit(opt::x11::seasonalMaS3x15)}},
    {.names = "STABLE", .value = 5, .does = {bit(opt::x11::seasonalMaStable)}},
    {.names = "X11DEFAULT",
     .value = 0,
     .does = {bit(opt::x11::seasonalMaX11Default)}},
    {.names = "MSR", .value = 6, .does = {bit(opt::x11::seasonalMaMsr)}}};
// Stored as a number in typeSlot instead of one bit per word, since the types exclude each other.
// SA is 0, a real choice, so a zero in the slot must not be read as no choice; the option's own
// bit is there for that question.
constexpr choice kX11Type[] = {{.names = "SA", .value = 0},
                               {.names = "SUMMARY", .value = 1},
                               {.names = "TREND", .value = 2}};
// Sigma limits are multiples of the irregular's standard deviation.
constexpr element kSigmaLim[] = {
    {.kind = valueKind::number,
     .slot = opt::x11::sigmaLowerSlot,
     .values = above(0)},
    {.kind = valueKind::number,
     .slot = opt::x11::sigmaUpperSlot,
     .values = above(0)}};

// MODE=, FINAL= and FORCE= have an option bit and, in addition, one bit per word from their choice
// tables. SEASONALMA= has two forms: a single word such as S3X5 sets its filter bit, while a list
// such as (S3X3 S3X9 S3X5 S3X5) is kept in order as the codes 1, 3, 2, 2 in seasonalMaListSlot,
// with seasonalMaList marking that form. Order and repetition matter there because a position
// stands for a period. Defaults are written in statement syntax, so "(1.5,2.5)" fills the lower
// limit with 1.5 and the upper with 2.5.
constexpr option kX11Options[] = {
    {.names = "MODE",
     .kind = valueKind::choice,
     .bit = opt::x11::mode,
     .many = true,
     .choices = kX11Mode,
     .byDefault = "MULT"},
    {.names = "OUTFCST|OUTFORECAST", .bit = opt::x11::outFcst},
    {.names = "FINAL",
     .kind = valueKind::choice,
     .bit = opt::x11::final,
     .many = true,
     .choices = kX11Final},
    {.names = "FORCE",
     .kind = valueKind::choice,
     .bit = opt::x11::force,
     .choices = kX11Force},
    {.names = "SEASONALMA",
     .kind = valueKind::choice,
     .bit = opt::x11::seasonalMa,
     .listSlot = opt::x11::seasonalMaListSlot,
     .listBit = opt::x11::seasonalMaList,
     .many = true,
     .oneEach = true,
     .choices = kSeasonalMa,
     .byDefault = "MSR"},
    // An odd Henderson filter length: 3 (the shortest that smooths) to 101;
    // the reader refuses an even length with 637/42.
    {.names = "TRENDMA",
     .kind = valueKind::integer,
     .bit = opt::x11::trendMa,
     .slot = opt::x11::trendMaSlot,
     .values = byReader(from(3, 101))},
    {.names = "SIGMALIM",
     .kind = valueKind::tuple,
     .bit = opt::x11::sigmaLim,
     .elements = kSigmaLim,
     .byDefault = "(1.5,2.5)"},
    {.names = "TYPE",
     .kind = valueKind::choice,
     .bit = opt::x11::type,
     .slot = opt::x11::typeSlot,
     .choices = kX11Type,
     .byDefault = "SA"},
    {.names = "CENTERSEASONAL", .bit = opt::x11::centerSeasonal},
    {.names = "KEEPHOLIDAY", .bit = opt::x11::keepHoliday}};

// FUNCTION= has no option bit, so the choice is known from which of these bits is set. NONE has a
// bit as well, which keeps an explicit request for no transformation distinct from a statement
// that does not name a function.
constexpr choice kFunction[] = {
    {.names = "NONE", .does = {bit(opt::transform::functionNone)}},
    {.names = "LOG", .does = {bit(opt::transform::functionLog)}},
    {.names = "SQRT", .does = {bit(opt::transform::functionSqrt)}},
    {.names = "INVERSE", .does = {bit(opt::transform::functionInverse)}},
    {.names = "LOGISTIC", .does = {bit(opt::transform::functionLogistic)}},
    {.names = "AUTO", .does = {bit(opt::transform::functionAuto)}}};
// POWER=: a Box-Cox power (kMaxBoxCoxPower).
constexpr option kTransformOptions[] = {
    {.names = "POWER",
     .kind = valueKind::number,
     .bit = opt::transform::power,
     .slot = opt::transform::powerSlot,
     .values = from(-kMaxBoxCoxPower, kMaxBoxCoxPower),
     .byDefault = "1"},
    {.names = "FUNCTION|TYPE",
     .kind = valueKind::choice,
     .choices = kFunction}};

// LEAD= and BACKCAST=: as many values as the series arrays hold beyond the
// series at either end.
constexpr range kExtension = from(0, kSeriesSpare);

// YEARSEAS adds the two variables _YEAR_ and _SEASON_.
constexpr option kSeatsOptions[] = {
    {.names = "OUT",
     .kind = valueKind::dataSet,
     .slot = opt::seats::outSlot,
     .mode = dsOutput},
    {.names = "YEARSEAS|YRSEAS", .does = {set(opt::seats::yearSeasSlot, 2)}},
    {.names = "LEAD",
     .kind = valueKind::integer,
     .bit = opt::seats::lead,
     .slot = opt::seats::leadSlot,
     .values = kExtension},
    {.names = "BACKCAST|NBACK|NBACKCAST",
     .kind = valueKind::integer,
     .bit = opt::seats::backcast,
     .slot = opt::seats::backcastSlot,
     .values = kExtension}};

// LEAD= and BACKCAST= share kExtension because the forecasts and backcasts are stored in the spare
// places of the series arrays; raising the limit here without larger arrays would let values run
// past their ends. The OUT options are plain flags, and the grammar does not tie them to LEAD= or
// BACKCAST=. ALPHA= has a slot but no bit, and its default 0.05 corresponds to a 95 percent
// confidence level.
constexpr option kForecastOptions[] = {
    {.names = "LEAD",
     .kind = valueKind::integer,
     .bit = opt::forecast::lead,
     .slot = opt::forecast::leadSlot,
     .values = kExtension},
    {.names = "BACKCAST|NBACK|NBACKCAST",
     .kind = valueKind::integer,
     .bit = opt::forecast::backcast,
     .slot = opt::forecast::backcastSlot,
     .values = kExtension,
     .byDefault = "0"},
    {.names = "OUT1STEP|OUTONESTEP", .bit = opt::forecast::out1Step},
    {.names = "OUTBKCST|OUTBACKCAST", .bit = opt::forecast::outBkcst},
    {.names = "OUTFCST|OUTFORECAST", .bit = opt::forecast::outFcst},
    // A confidence level's complement; the reader refuses others with
    // 637/2706.
    {.names = "ALPHA",
     .kind = valueKind::number,
     .slot = opt::forecast::alphaSlot,
     .values = byReader(between(0, 1)),
     .byDefault = "0.05"}};

// ---------------------------------------------------------------------------
// Model statements.

// ARIMA orders: AR and MA orders up to the model tables' 36 lags (the model
// set-up of each series refuses orders whose lags at the series' period pass
// them, 637/1930-1933); differencing as kMaxDiffOrder says.
constexpr range kArmaOrder = from(0, 36);
// The members are read by position as p, d, q, so the order of the entries is the syntax: (0,1,2)
// stores 0 in pSlot, 1 in dSlot and 2 in qSlot. All three are required, so a shortened list such
// as (0,1) is refused instead of having its last order taken as zero.
constexpr element kNonseasonal[] = {{.kind = valueKind::integer,
                                     .slot = opt::arima::pSlot,
                                     .optional = false,
                                     .values = kArmaOrder},
                                    {.kind = valueKind::integer,
                                     .slot = opt::arima::dSlot,
                                     .optional = false,
                                     .values = from(0, kMaxDiffOrder)},
                                    {.kind = valueKind::integer,
                                     .slot = opt::arima::qSlot,
                                     .optional = false,
                                     .values = kArmaOrder}};
// The same shape as the nonseasonal triple with slots of its own and its own differencing limit.
// The limit of 36 applies to the order as written, while the lag is the order times the period: at
// period 12 an order of 3 reaches lag 36 and an order of 4 reaches lag 48. An order of 4 therefore
// passes this table and is judged later, when the period of the series is known.
constexpr element kSeasonal[] = {{.kind = valueKind::integer,
                                  .slot = opt::arima::seasonalPSlot,
                                  .optional = false,
                                  .values = kArmaOrder},
                                 {.kind = valueKind::integer,
                                  .slot = opt::arima::seasonalDSlot,
                                  .optional = false,
                                  .values = from(0, kMaxSeasonalDiffOrder)},
                                 {.kind = valueKind::integer,
                                  .slot = opt::arima::seasonalQSlot,
                                  .optional = false,
                                  .values = kArmaOrder}};
// The model's period: 0 (the series' own), 4 or 12; the reader refuses any
// other with 637/39.
constexpr element kModel[] = {
    {.kind = valueKind::tuple, .sub = kNonseasonal, .optional = false},
    {.kind = valueKind::tuple, .sub = kSeasonal},
    {.kind = valueKind::integer,
     .slot = opt::arima::periodSlot,
     .values = byReader(from(0, 12))}};
// MODEL= is a tuple of tuples. With ((0,1,1)(0,1,1)12) the first triple fills the nonseasonal
// slots, the second the seasonal ones, and 12 goes to periodSlot. With ((2,1,0)) the seasonal
// triple and the period are left out, which kModel allows; the nonseasonal triple cannot be left
// out. Splitting the triples into sub-tables is what lets the seasonal part be optional as a whole
// while its three members stay required once it is begun.
constexpr option kArimaOptions[] = {{.names = "MODEL",
                                     .kind = valueKind::tuple,
                                     .bit = opt::arima::model,
                                     .elements = kModel}};

// Gives the two settings behind an EXACT= word: 1 asks for exact treatment of that kind of term, 0
// does not. It is constexpr because its result initialises the constant table kExact.
constexpr effects exactTerms(double ar, double ma) {
  // Both slots are written even when a value is 0. EXACT=MA must store 0 for the AR terms
  // explicitly, or that slot would keep whatever it held before.
  return {set(opt::estimate::exactArSlot, ar),
          set(opt::estimate::exactMaSlot, ma)};
}
// The words map to pairs in the order AR, MA: ARMA gives 1, 1, MA gives 0, 1 and NONE gives 0, 0.
// No word gives 1, 0, so exact AR terms with MA terms treated otherwise cannot be requested
// through this option.
constexpr choice kExact[] = {{.names = "ARMA", .does = exactTerms(1, 1)},
                             {.names = "MA", .does = exactTerms(0, 1)},
                             {.names = "NONE", .does = exactTerms(0, 0)}};
// MAXITER= and TOL= fill a bit and a slot, ITPRINT and PRINTERR a bit alone. EXACT= names no slot
// here because the effects of its choices write exactArSlot and exactMaSlot themselves; its
// default "ARMA" is looked up in the same table and so stores 1 in both. A changed default must
// still lie inside the range beside it, as 0.00001 lies between 0 and 1.
constexpr option kEstimateOptions[] = {
    // At least one iteration; a 32-bit count.
    {.names = "MAXITER",
     .kind = valueKind::integer,
     .bit = opt::estimate::maxIter,
     .slot = opt::estimate::maxIterSlot,
     .values = from(1, kLargestInt32),
     .byDefault = "1500"},
    // A relative change: 1 or more would take the starting values as
    // converged.
    {.names = "TOL",
     .kind = valueKind::number,
     .bit = opt::estimate::tol,
     .slot = opt::estimate::tolSlot,
     .values = between(0, 1),
     .byDefault = "0.00001"},
    {.names = "ITPRINT", .bit = opt::estimate::itPrint},
    {.names = "PRINTERR", .bit = opt::estimate::printErr},
    {.names = "EXACT",
     .kind = valueKind::choice,
     .bit = opt::estimate::exact,
     .choices = kExact,
     .byDefault = "ARMA"}};

// PRINT= takes several words and each sets its own bit. ONLY stands among the ordinary words here,
// whereas PLOTS= takes it as a prefix in front of the requests. The table does not settle
// combinations: NONE beside BEST5MODEL sets both bits, and which one wins is for the code that
// reads them. ALL likewise sets printAll and none of the particular bits.
constexpr choice kAutomdlPrint[] = {
    {.names = "NONE", .does = {bit(opt::automdl::printNone)}},
    {.names = "UNITROOTTEST", .does = {bit(opt::automdl::printUnitRootTest)}},
    {.names = "AUTOCHOICE", .does = {bit(opt::automdl::printAutoChoice)}},
    {.names = "UNITROOTTESTMDL",
     .does = {bit(opt::automdl::printUnitRootTestMdl)}},
    {.names = "AUTOCHOICEMDL", .does = {bit(opt::automdl::printAutoChoiceMdl)}},
    {.names = "BEST5MODEL", .does = {bit(opt::automdl::printBest5Model)}},
    {.names = "FINALCHECKS", .does = {bit(opt::automdl::printFinalChecks)}},
    {.names = "INITCHOICEMDL", .does = {bit(opt::automdl::printInitChoiceMdl)}},
    {.names = "AUTOLJUNGBOX", .does = {bit(opt::automdl::printAutoLjungBox)}},
    {.names = "ALL", .does = {bit(opt::automdl::printAll)}},
    {.names = "ONLY", .does = {bit(opt::automdl::printOnly)}}};
// The automatic model method's search: ARMA orders up to 4 nonseasonal and
// 2 seasonal, differencing up to 2 nonseasonal and 1 seasonal (its unit-root
// tests go no further).  Each is a pair: an empty or half list is refused
// at the statement, never read as zeros.
constexpr element kMaxOrder[] = {{.kind = valueKind::integer,
                                  .slot = opt::automdl::maxOrderSlot,
                                  .optional = false,
                                  .values = from(1, 4)},
                                 {.kind = valueKind::integer,
                                  .slot = opt::automdl::maxOrderSeasonalSlot,
                                  .optional = false,
                                  .values = from(1, 2)}};
// The lower limits are 0, unlike those of MAXORDER= and MAXDIFF=, because these orders are used as
// given: (0,0) is a valid request for no differencing, while a search needs a maximum of at least
// 1. Both members are required, so (1) is refused and not read as (1,0).
constexpr element kFixedDiff[] = {{.kind = valueKind::integer,
                                   .slot = opt::automdl::diffOrderSlot,
                                   .optional = false,
                                   .values = from(0, 2)},
                                  {.kind = valueKind::integer,
                                   .slot = opt::automdl::diffOrderSeasonalSlot,
                                   .optional = false,
                                   .values = from(0, 1)}};
// The seasonal range runs from 1 to 1, so the second member can have just that value: (1,1) and
// (2,1) are accepted, (2,0) and (2,2) are not. The member is still required, which keeps the same
// pair form as DIFFORDER= and MAXORDER=.
constexpr element kMaxDiff[] = {{.kind = valueKind::integer,
                                 .slot = opt::automdl::maxDiffSlot,
                                 .optional = false,
                                 .values = from(1, 2)},
                                {.kind = valueKind::integer,
                                 .slot = opt::automdl::maxDiffSeasonalSlot,
                                 .optional = false,
                                 .values = from(1, 1)}};
// These codes are shared with kExactDiff, because DIFFID= and EXACTDIFF= write the same slot. A
// code changed here must be changed there as well.
constexpr choice kDiffId[] = {{.names = "EXACT", .value = 1},
                              {.names = "COND|CONDITIONAL", .value = 0},
                              {.names = "EXACTFIRST", .value = 2}};
// A second vocabulary for the choice made by DIFFID=: YES equals EXACT with 1, NO equals COND with
// 0, and FIRST equals EXACTFIRST with 2. After parsing, the slot does not show which of the two
// options was written.
constexpr choice kExactDiff[] = {{.names = "YES", .value = 1},
                                 {.names = "NO", .value = 0},
                                 {.names = "FIRST", .value = 2}};
// DIFFID= and EXACTDIFF= set the same bit and slot, and their defaults agree: EXACTFIRST and FIRST
// both come to 2. MAXDIFF= limits a search and has the default (2,1), while DIFFORDER= fixes the
// orders and has no default, so that fixed orders do not appear unless they are asked for.
// REDUCECV= is a fraction, not the new critical value: with 0.14286 a critical value of 3.5 falls
// to 3.5 times 0.85714, about 3.0. MAXORDER= has two slots behind one bit, so the pair is present
// or absent as a whole.
constexpr option kAutomdlOptions[] = {
    {.names = "PRINT",
     .kind = valueKind::choice,
     .bit = opt::automdl::print,
     .many = true,
     .choices = kAutomdlPrint},
    {.names = "BALANCED", .bit = opt::automdl::balanced},
    {.names = "HRINITIAL", .bit = opt::automdl::hrInitial},
    {.names = "ACCEPTDEFAULT", .bit = opt::automdl::acceptDefault},
    {.names = "MAXORDER",
     .kind = valueKind::tuple,
     .bit = opt::automdl::maxOrder,
     .elements = kMaxOrder,
     .byDefault = "(2,1)"},
    {.names = "DIFFORDER",
     .kind = valueKind::tuple,
     .bit = opt::automdl::diffOrder,
     .elements = kFixedDiff},
    // A probability of the Ljung-Box statistic.
    {.names = "LJUNGBOXLIMIT",
     .kind = valueKind::number,
     .bit = opt::automdl::ljungBoxLimit,
     .slot = opt::automdl::ljungBoxLimitSlot,
     .values = between(0, 1),
     .byDefault = "0.95"},
    // The fraction by which the outlier critical value is lowered.
    {.names = "REDUCECV",
     .kind = valueKind::number,
     .bit = opt::automdl::reduceCv,
     .slot = opt::automdl::reduceCvSlot,
     .values = between(0, 1),
     .byDefault = "0.14286"},
    // A critical t value of the ARMA coefficients.
    {.names = "ARMACV",
     .kind = valueKind::number,
     .bit = opt::automdl::armaCv,
     .slot = opt::automdl::armaCvSlot,
     .values = above(0),
     .byDefault = "1.0"},
    {.names = "MAXDIFF",
     .kind = valueKind::tuple,
     .bit = opt::automdl::maxDiff,
     .elements = kMaxDiff,
     .byDefault = "(2,1)"},
    {.names = "NOINT", .bit = opt::automdl::noInt},
    {.names = "DIFFID",
     .kind = valueKind::choice,
     .bit = opt::automdl::diffId,
     .slot = opt::automdl::diffIdSlot,
     .choices = kDiffId,
     .byDefault = "EXACTFIRST"},
    {.names = "EXACTDIFF",
     .kind = valueKind::choice,
     .bit = opt::automdl::diffId,
     .slot = opt::automdl::diffIdSlot,
     .choices = kExactDiff,
     .byDefault = "FIRST"},
    {.names = "MAXEXACTFIRST|DIFFIDITER",
     .kind = valueKind::integer,
     .bit = opt::automdl::maxExactFirst,
     .slot = opt::automdl::maxExactFirstSlot,
     .values = from(1, kLargestInt32),
     .byDefault = "500"}};

// Stored as a number in methodSlot. The default word FIRST has code 1 in this table, so a zeroed
// slot would mean BEST and not the default.
constexpr choice kPickMethod[] = {{.names = "BEST", .value = 0},
                                  {.names = "FIRST", .value = 1}};
// FIRST is 0 here but 1 in kPickMethod. The tables cannot be exchanged or merged although they
// share that word; a code has a meaning just for the slot it is stored in.
constexpr choice kIdReg[] = {{.names = "FIRST", .value = 0},
                             {.names = "ALL", .value = 1}};
// Serves OUTOFSAMPLE=. The codes for NO and YES match those in kExactDiff, but that table also
// accepts FIRST, so using it here would admit a word that this option does not have.
constexpr choice kYesNo[] = {{.names = "NO", .value = 0},
                             {.names = "YES", .value = 1}};
// ZERO and ZEROORDERS are two spellings of one choice with code 0, which is also what the option's
// default word gives.
constexpr choice kArimaMiss[] = {{.names = "ZERO|ZEROORDERS", .value = 0},
                                 {.names = "ARIMASTMT", .value = 1}};
// The options of this statement have no flag bits, so the reader sees them through their slots
// alone, and a new option needs a slot whose unfilled state can be recognised. The choice options
// have default words; MDLVAR= and the four limits have none. The scales differ: FCSTLIM=, BCSTLIM=
// and QLIM= are percentages, so 15 means 15 percent and 0.15 would pass as 0.15 percent, while
// OVERDIFF= is measured up to 1 and refuses 15.
constexpr option kPickmdlOptions[] = {{.names = "MDLVAR",
                                       .kind = valueKind::name,
                                       .slot = opt::pickmdl::mdlVarSlot},
                                      {.names = "METHOD",
                                       .kind = valueKind::choice,
                                       .slot = opt::pickmdl::methodSlot,
                                       .choices = kPickMethod,
                                       .byDefault = "FIRST"},
                                      {.names = "IDREG",
                                       .kind = valueKind::choice,
                                       .slot = opt::pickmdl::idRegSlot,
                                       .choices = kIdReg,
                                       .byDefault = "FIRST"},
                                      {.names = "OUTOFSAMPLE",
                                       .kind = valueKind::choice,
                                       .slot = opt::pickmdl::outOfSampleSlot,
                                       .choices = kYesNo,
                                       .byDefault = "NO"},
                                      // A sum of MA coefficients.
                                      {.names = "OVERDIFF",
                                       .kind = valueKind::number,
                                       .slot = opt::pickmdl::overDiffSlot,
                                       .values = above(0, 1)},
                                      // Percentages.
                                      {.names = "FCSTLIM",
                                       .kind = valueKind::number,
                                       .slot = opt::pickmdl::fcstLimSlot,
                                       .values = from(0, 100)},
                                      {.names = "BCSTLIM",
                                       .kind = valueKind::number,
                                       .slot = opt::pickmdl::bcstLimSlot,
                                       .values = from(0, 100)},
                                      {.names = "QLIM",
                                       .kind = valueKind::number,
                                       .slot = opt::pickmdl::qLimSlot,
                                       .values = from(0, 100)},
                                      {.names = "ARIMAMISS",
                                       .kind = valueKind::choice,
                                       .slot = opt::pickmdl::arimaMissSlot,
                                       .choices = kArimaMiss,
                                       .byDefault = "ZERO"}};

// Autocorrelation lags: at least one; a 32-bit count (the autocorrelations
// stop at one lag short of the series' length).
constexpr range kLags = from(1, kLargestInt32);

// DIFF= and SDIFF= take lists so that several orders can be examined in one run. The range applies
// to the separate numbers, not to the length of the list: DIFF=(0,1,2) passes, DIFF=(0,3) fails on
// the 3, and SDIFF= stops at 1. Their default is the list "(0)", in parentheses because the value
// is a list even with one member, and stands for the undifferenced series. PRINTREG is a plain
// flag.
constexpr option kIdentifyOptions[] = {
    // Differencing orders as the automatic method tests them.
    {.names = "DIFF",
     .kind = valueKind::numberList,
     .bit = opt::identify::diff,
     .slot = opt::identify::diffSlot,
     .values = from(0, 2),
     .byDefault = "(0)"},
    {.names = "SDIFF",
     .kind = valueKind::numberList,
     .bit = opt::identify::sdiff,
     .slot = opt::identify::sdiffSlot,
     .values = from(0, 1),
     .byDefault = "(0)"},
    {.names = "PRINTREG", .bit = opt::identify::printReg},
    {.names = "MAXLAG|NLAGS",
     .kind = valueKind::integer,
     .bit = opt::identify::maxLag,
     .slot = opt::identify::maxLagSlot,
     .values = kLags}};

// CHECK PRINT= items 1-7, then ALL and NONE.
constexpr choice kCheckPrint[] = {
    {.names = "ACF", .value = 1},
    {.names = "PACF", .value = 2},
    {.names = "ACFSQUARED", .value = 3},
    {.names = "NORM", .value = 4},
    {.names = "SPECRESIDUAL", .value = 5},
    {.names = "RESIDUALSTATISTICS|RESSTAT", .value = 6},
    {.names = "RESIDUALOUTLIER|RESOUTLIER", .value = 7},
    {.names = "ALL", .value = opt::check::printAllValue},
    {.names = "NONE", .value = opt::check::printNoneValue}};
// The PRINT= items are collected as numbers in printSlot, not as one bit per word as AUTOMDL does:
// PRINT=(ACF NORM) leaves the list 1, 4. The print bit belongs to the option as a whole. MAXLAG=
// has the same spelling and range as on IDENTIFY but its own bit and slot, so the lag counts of
// the two statements are independent.
constexpr option kCheckOptions[] = {{.names = "MAXLAG|NLAGS",
                                     .kind = valueKind::integer,
                                     .bit = opt::check::maxLag,
                                     .slot = opt::check::maxLagSlot,
                                     .values = kLags},
                                    {.names = "PRINT",
                                     .kind = valueKind::choice,
                                     .bit = opt::check::print,
                                     .listSlot = opt::check::printSlot,
                                     .many = true,
                                     .choices = kCheckPrint}};

// TYPE= may name several types, and each sets its bit. The default "(AO LS)" goes through this
// table and sets typeAo and typeLs, so TC is searched for when it is named. There is no word for
// all types; they have to be listed. NONE has a bit of its own and does not clear the others.
constexpr choice kOutlierType[] = {
    {.names = "NONE", .does = {bit(opt::outlier::typeNone)}},
    {.names = "AO", .does = {bit(opt::outlier::typeAo)}},
    {.names = "LS", .does = {bit(opt::outlier::typeLs)}},
    {.names = "TC", .does = {bit(opt::outlier::typeTc)}}};
// The engine's values: 1 adds the best outlier of each pass, 0 all of them.
constexpr choice kOutlierMethod[] = {{.names = "ADDONE", .value = 1},
                                     {.names = "ADDALL", .value = 0}};
// C and L are short spellings that lead to the same codes as the full words. The default CORRECTED
// has code 0, so zero in cvMethodSlot is a real choice and not a sign that the option is absent.
constexpr choice kCvMethod[] = {{.names = "CORRECTED|C", .value = 0},
                                {.names = "LJUNG|L", .value = 1}};
// The same form as the SPAN= of the PROC statement but with slots of the OUTLIER statement, so the
// span searched for outliers can be set without changing the span of the series. As there, the
// texts carry no range and their order is not checked by this table.
constexpr element kOutlierSpan[] = {
    {.kind = valueKind::text8, .slot = opt::outlier::spanStartSlot},
    {.kind = valueKind::text8, .slot = opt::outlier::spanEndSlot}};
// Critical values of the outlier t statistics: above 0.
constexpr option kOutlierOptions[] = {
    {.names = "CV",
     .kind = valueKind::number,
     .bit = opt::outlier::cv,
     .slot = opt::outlier::cvSlot,
     .values = above(0)},
    {.names = "AOCV",
     .kind = valueKind::number,
     .bit = opt::outlier::aoCv,
     .slot = opt::outlier::aoCvSlot,
     .values = above(0)},
    {.names = "LSCV",
     .kind = valueKind::number,
     .bit = opt::outlier::lsCv,
     .slot = opt::outlier::lsCvSlot,
     .values = above(0)},
    {.names = "TCCV",
     .kind = valueKind::number,
     .bit = opt::outlier::tcCv,
     .slot = opt::outlier::tcCvSlot,
     .values = above(0)},
    // The reader refuses ALMOST=, TCRATE= and ALPHA= outside their ranges
    // with 637/2003, 637/2002 and 637/2001.
    {.names = "ALMOST",
     .kind = valueKind::number,
     .slot = opt::outlier::almostSlot,
     .values = byReader(above(0)),
     .byDefault = "0.5"},
    {.names = "TYPE",
     .kind = valueKind::choice,
     .bit = opt::outlier::type,
     .many = true,
     .choices = kOutlierType,
     .byDefault = "(AO LS)"},
    {.names = "TCRATE|TCPARM",
     .kind = valueKind::number,
     .slot = opt::outlier::tcRateSlot,
     .values = byReader(between(0, 1))},
    {.names = "METHOD",
     .kind = valueKind::choice,
     .slot = opt::outlier::methodSlot,
     .choices = kOutlierMethod,
     .byDefault = "ADDONE"},
    // The keyword METHOD= may be left out.
    {.names = "ADDONE",
     .slot = opt::outlier::methodSlot,
     .does = {set(opt::outlier::methodSlot, 1)}},
    {.names = "ADDALL",
     .slot = opt::outlier::methodSlot,
     .does = {set(opt::outlier::methodSlot, 0)}},
    // Runs of up to five successive level shifts are tested.
    {.names = "LSRUN",
     .kind = valueKind::integer,
     .slot = opt::outlier::lsRunSlot,
     .values = from(0, 5),
     .byDefault = "0"},
    {.names = "SPAN", .kind = valueKind::tuple, .elements = kOutlierSpan},
    {.names = "CVMETHOD|DEFAULTCRITICAL",
     .kind = valueKind::choice,
     .slot = opt::outlier::cvMethodSlot,
     .choices = kCvMethod,
     .byDefault = "CORRECTED"},
    {.names = "ALPHA|CRITICALALPHA",
     .kind = valueKind::number,
     .slot = opt::outlier::alphaSlot,
     .values = byReader(above(0, 0.1)),
     .byDefault = "0.05"}};

// ---------------------------------------------------------------------------
// REGRESSION, ADJUST, EVENT.

constexpr choice kAicTest[] = {
    {.names = "TD", .value = 1},          {.names = "TDNOLPYEAR", .value = 2},
    {.names = "TDSTOCK", .value = 3},     {.names = "TD1COEF", .value = 4},
    {.names = "TD1NOLPYEAR", .value = 5}, {.names = "EASTER", .value = 6},
    {.names = "USER", .value = 7}};
// The numbering is its own and agrees with the neighbouring tables just by chance. USER is 6 here
// and 7 in kAicTest, and AO is 2 here and 12 in kUserTypes. Read a code with the table of the slot
// it came from, and do not reuse constants between them.
constexpr choice kNoApply[] = {{.names = "TD", .value = 1},
                               {.names = "AO", .value = 2},
                               {.names = "LS", .value = 3},
                               {.names = "HOLIDAY", .value = 4},
                               {.names = "USERSEASONAL", .value = 5},
                               {.names = "USER", .value = 6},
                               {.names = "TC", .value = 7}};
// EASTERMEANS=: codes 0 and 1 ask for long-term means, 2 for the span's.
constexpr choice kEasterMeans[] = {{.names = "YR400", .value = 0},
                                   {.names = "YR500", .value = 1},
                                   {.names = "SPAN", .value = 2}};
// PREDEFINED= items: item code, parameter form.
constexpr choice kPredefined[] = {
    {.names = "LOM|LOQ", .value = 2, .subOptions = true},
    {.names = "LPYEAR", .value = 3, .subOptions = true},
    {.names = "CONSTANT|CONST", .value = 4},
    {.names = "SEASONAL|SEAS", .value = 5, .subOptions = true},
    {.names = "TD", .value = 6, .subOptions = true},
    {.names = "TDNOLPYEAR", .value = 7, .subOptions = true},
    {.names = "TD1COEF", .value = 8},
    {.names = "TD1NOLPYEAR", .value = 9},
    {.names = "LOMSTOCK", .value = 10},
    // The reader skips a holiday window or a frequency outside its range
    // with a warning (637/63-66, 637/82; SINCOS to 2 for quarterly series).
    {.names = "EASTER",
     .value = 11,
     .parameters = 1,
     .values = byReader(from(1, 25))},
    {.names = "SCEASTER",
     .value = 12,
     .parameters = 1,
     .values = byReader(from(1, 24))},
    {.names = "LABOR",
     .value = 13,
     .parameters = 1,
     .values = byReader(from(1, 25))},
    {.names = "THANK",
     .value = 14,
     .parameters = 1,
     .values = byReader(from(-8, 17))},
    // The stock day of the month; a day past a month's end stands for its
    // last day.
    {.names = "TDSTOCK",
     .value = 15,
     .parameters = 1,
     .subOptions = true,
     .values = from(1, 31)},
    {.names = "SINCOS",
     .value = 16,
     .parameters = -1,
     .subOptions = true,
     .values = byReader(from(1, 6))}};

// AICTEST= and NOAPPLY= collect codes in lists. PREDEFINED= is richer: with TD and EASTER(8), the
// item codes 6 and 11 go to itemsSlot and the 8 to parametersSlot. It may be repeated and adds to
// what is there, so itemEndsSlot records where a list stopped; without it the B= values after the
// slash, which have ends of their own in valueEndsSlot, could not be matched to their regressors.
// EASTERMEANS= is one setting for the model and is therefore marked .once; its default YR500 gives
// code 1.
constexpr option kRegressionOptions[] = {
    {.names = "AICTEST",
     .kind = valueKind::choice,
     .listSlot = opt::regression::aicTestSlot,
     .many = true,
     .choices = kAicTest},
    {.names = "NOAPPLY",
     .kind = valueKind::choice,
     .listSlot = opt::regression::noApplySlot,
     .many = true,
     .choices = kNoApply},
    {.names = "EASTERMEANS",
     .kind = valueKind::choice,
     .slot = opt::regression::easterMeansSlot,
     .choices = kEasterMeans,
     .once = true,
     .byDefault = "YR500"},
    {.names = "PREDEFINED",
     .kind = valueKind::items,
     .bit = opt::regression::predefined,
     .slot = opt::regression::itemsSlot,
     .slot2 = opt::regression::parametersSlot,
     .endSlot = opt::regression::itemEndsSlot,
     .choices = kPredefined,
     .repeat = repeatRule::add}};
// After "/": B= starting values of the PREDEFINED= regressors (with their F
// flags and list ends).
constexpr option kRegressionSlash[] = {
    {.names = "B",
     .kind = valueKind::numberList,
     .slot = opt::regression::valuesSlot,
     .slot2 = opt::regression::fixedSlot,
     .endSlot = opt::regression::valueEndsSlot,
     .values = kFinite}};
// REGRESSION USERVAR=( variables ) / USERTYPE= B=: a group of user
// variables like INPUT, in the PROC node with the others.
constexpr option kRegressionUserVar[] = {{.names = "USERVAR",
                                          .kind = valueKind::variables,
                                          .slot = opt::proc::userVariablesSlot,
                                          .variables = varNumeric,
                                          .semantic = semVariable,
                                          .repeat = repeatRule::add}};

// The codes 2 and 3 are the ones kPredefined gives to the same words, so an item has one number
// whether it came from ADJUST or REGRESSION. Keep the two tables in step. The items take no
// sub-options here, unlike their REGRESSION counterparts.
constexpr choice kAdjustItems[] = {{.names = "LOM|LOQ", .value = 2},
                                   {.names = "LPYEAR", .value = 3}};
// The same value kind as PREDEFINED= on REGRESSION, but without a second slot or an end slot:
// these items have no parameters, and no starting values follow that would have to be matched to
// them. Repeated options add to the list, and .adds on the statement does the same for repeated
// ADJUST statements.
constexpr option kAdjustOptions[] = {{.names = "PREDEFINED",
                                      .kind = valueKind::items,
                                      .bit = opt::adjust::predefined,
                                      .slot = opt::adjust::itemsSlot,
                                      .choices = kAdjustItems,
                                      .repeat = repeatRule::add}};

// EVENT names or _ALL_; after "/" per-name user types, values and F flags.
constexpr choice kEventWords[] = {
    {.names = "_ALL_", .does = {bit(opt::event::allEvents)}}};
// A plain name list with one reserved word. _ALL_ is matched against kEventWords and sets the
// allEvents bit, while other words are taken as event names into namesSlot. The table holds no
// list of known events, so a misspelt name is not noticed at this point.
constexpr option kEventNames = {.names = "",
                                .kind = valueKind::nameList,
                                .slot = opt::event::namesSlot,
                                .choices = kEventWords};
// The type words and codes are those of INPUT, but they go to the EVENT statement's slots. The
// types are positional: EVENT a b / USERTYPE=(AO LS) stores 12 for a and 13 for b, which is why
// .oneEach is set and repeated words must be kept. The F flags lie in fixedSlot beside the values
// in valuesSlot, so the two must be read with the same index.
constexpr option kEventSlash[] = {{.names = "USERTYPE",
                                   .kind = valueKind::choice,
                                   .listSlot = opt::event::userTypesSlot,
                                   .many = true,
                                   .oneEach = true,
                                   .choices = kUserTypes},
                                  {.names = "B",
                                   .kind = valueKind::numberList,
                                   .slot = opt::event::valuesSlot,
                                   .slot2 = opt::event::fixedSlot,
                                   .values = kFinite}};

// ---------------------------------------------------------------------------
// OUTPUT and TABLES: each table keyword sets the bit of its selection
// number (written here as the number; x11/table_dictionary.h).

constexpr option kOutputOptions[] = {
    {.names = "OUT",
     .kind = valueKind::dataSet,
     .slot = opt::output::outSlot,
     .mode = dsOutput,
     .once = true},
    {.names = "YEARSEAS|YRSEAS", .does = {set(opt::output::yearSeasSlot, 2)}},
    {.names = "A1", .bit = opt::output::tableA1},
    {.names = "A2", .bit = 2},
    {.names = "MV1", .bit = 5},
    {.names = "A6", .bit = 7},
    {.names = "A7", .bit = 8},
    {.names = "A8", .bit = 9},
    {.names = "A8AO", .bit = 10},
    {.names = "A8LS", .bit = 11},
    {.names = "A8TC", .bit = 12},
    {.names = "A9", .bit = 13},
    {.names = "A10", .bit = 14},
    {.names = "A19", .bit = 18},
    {.names = "B1", .bit = 19},
    {.names = "B7", .bit = 25},
    {.names = "B13", .bit = 30},
    {.names = "B17", .bit = 34},
    {.names = "B20", .bit = 37},
    {.names = "C1", .bit = 38},
    {.names = "C17", .bit = 51},
    {.names = "C20", .bit = 54},
    {.names = "D1", .bit = 55},
    {.names = "D7", .bit = 60},
    {.names = "D8", .bit = 61},
    {.names = "D8B", .does = {bit(61), bit(63), bit(64), bit(65)}},
    {.names = "D8BX", .bit = 63},
    {.names = "D8BO", .bit = 64},
    {.names = "D8BL", .bit = 65},
    {.names = "D9", .bit = 66},
    {.names = "D10", .bit = 67},
    {.names = "D10B", .bit = 68},
    {.names = "D10D", .bit = 69},
    {.names = "D11", .bit = 70},
    {.names = "D11A", .bit = 71},
    {.names = "D11F", .bit = 72},
    {.names = "D11R", .bit = 73},
    {.names = "D12", .bit = 74},
    {.names = "D13", .bit = 75},
    {.names = "D16", .bit = 76},
    {.names = "D16B", .bit = 77},
    {.names = "D18", .bit = 78},
    {.names = "E1", .bit = 79},
    {.names = "E2", .bit = 80},
    {.names = "E3", .bit = 81},
    {.names = "E5", .bit = 83},
    {.names = "E6", .bit = 84},
    {.names = "E6A", .bit = 85},
    {.names = "E6R", .bit = 86},
    {.names = "E7", .bit = 87},
    {.names = "E8", .bit = 88},
    {.names = "E18", .bit = 89}};

// The values are the selection numbers that OUTPUT uses as bits, for example A19 with 18, D1 with
// 55 and E3 with 81. The two lists must agree, or a table would be printed under one name and
// written to a data set under another. This list is shorter than that of OUTPUT: D11, for
// instance, is accepted there and not here.
constexpr choice kTablesWords[] = {
    {.names = "A19", .value = 18}, {.names = "B7", .value = 25},
    {.names = "B13", .value = 30}, {.names = "B17", .value = 34},
    {.names = "B20", .value = 37}, {.names = "C1", .value = 38},
    {.names = "C20", .value = 54}, {.names = "D1", .value = 55},
    {.names = "D7", .value = 60},  {.names = "E1", .value = 79},
    {.names = "E2", .value = 80},  {.names = "E3", .value = 81}};
// The words stand directly after the statement's keyword, hence the empty name. Unlike OUTPUT,
// which sets a bit per table, this statement gathers numbers: TABLES D1 E1 leaves 55 and 79 in
// tablesSlot. A reader has to walk the list and cannot test a bit.
constexpr option kTablesList = {.names = "",
                                .kind = valueKind::choice,
                                .listSlot = opt::tables::tablesSlot,
                                .many = true,
                                .choices = kTablesWords};
// Three spellings of one flag. It is listed under .options and not under .slashOptions, where
// INPUT and EVENT have theirs, and its bit is independent of the table numbers because those are
// kept in a list.
constexpr option kTablesOptions[] = {
    {.names = "NOSUM|NOSUMMARY|NOSUMMARYLINE", .bit = opt::tables::noSum}};

// ---------------------------------------------------------------------------

constexpr statement kStatements[] = {
    {.names = "X12|X13",
     .procedure = true,
     .options = kProcOptions,
     .endActions = kProcEnd},
    {.names = "VAR|VARIABLES",
     .into = target::procedure,
     .positional = &lists::varList<opt::proc::varSlot>,
     .adds = true},
    {.names = "BY",
     .into = target::procedure,
     .positional = &lists::byList<opt::proc::bySlot>,
     .endActions = lists::byEnd<opt::proc::bySlot>,
     .adds = true},
    {.names = "ID",
     .into = target::procedure,
     .positional = &lists::idList<opt::proc::idSlot>,
     .adds = true},
    {.names = "INPUT|PREDICTOR|PRED",
     .into = target::procedure,
     .positional = &kUserList,
     .slashOptions = kUserSlash,
     .atEnd = kInputGroupEnd,
     .adds = true},
    {.names = "USERDEFINED",
     .into = target::procedure,
     .positional = &kUserList,
     .atEnd = kUserDefinedGroupEnd,
     .adds = true},
    {.names = "X11", .options = kX11Options},
    {.names = "TRANSFORM", .options = kTransformOptions},
    {.names = "SEATSDECOMP", .options = kSeatsOptions},
    {.names = "FORECAST", .options = kForecastOptions},
    {.names = "ARIMA", .options = kArimaOptions},
    {.names = "ESTIMATE", .options = kEstimateOptions},
    {.names = "AUTOMDL|AUTOMODEL", .options = kAutomdlOptions},
    {.names = "PICKMDL", .options = kPickmdlOptions},
    {.names = "IDENTIFY", .options = kIdentifyOptions},
    {.names = "CHECK", .options = kCheckOptions},
    {.names = "OUTLIER", .options = kOutlierOptions},
    {.names = "REGRESSION",
     .options = kRegressionOptions,
     .slashOptions = kRegressionSlash,
     .adds = true},
    {.names = "REGRESSION",
     .into = target::procedure,
     .options = kRegressionUserVar,
     .slashOptions = kUserSlash,
     .atEnd = kUserVarGroupEnd,
     .adds = true},
    {.names = "ADJUST", .options = kAdjustOptions, .adds = true},
    {.names = "EVENT|EVENTS",
     .positional = &kEventNames,
     .slashOptions = kEventSlash,
     .adds = true},
    {.names = "OUTPUT", .options = kOutputOptions, .adds = true},
    {.names = "TABLES|TABLE|TAB",
     .positional = &kTablesList,
     .options = kTablesOptions,
     .adds = true}};

}  // namespace

// One grammar serves both procedure names, since X12 and X13 are spellings of the same first
// entry. REGRESSION appears twice in kStatements: the first entry fills a node of its own, and the
// second, for USERVAR=, writes into the procedure's node, where user variables from the different
// statements are gathered. The keyword bytes and offsets must come from the same kKeywordList, as
// the offsets point into those bytes. Words used in the statement tables are spelled in kKeywords
// too, so a new option needs an entry in both places.
const grammar::tables kX12Grammar{
    .statements = kStatements,
    .keywordList = kKeywordList.bytes.data(),
    .keywordOffsets = kKeywordList.offsets.data()};

}  // namespace zov
