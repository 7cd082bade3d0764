// The statement grammar of PROC X12 and PROC X13: every statement with its
// options, the flag bit and option slot each option fills, and the keyword
// list handed to the host parser.  The statement readers (stmt_*.cc) read
// the same bits and slots.
#include <array>
#include <string_view>

#include "entry/parse.h"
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

constexpr std::size_t kListBytes = keywordListBytes(kKeywords);
constexpr auto kKeywordList = makeKeywordList<kListBytes>(kKeywords);

// ---------------------------------------------------------------------------
// PROC X12 / PROC X13.

constexpr action kDataAction[] = {{semInputData, 1, {1}}};
constexpr action kAuxAction[] = {{semAddData, 1, {26}}};
constexpr action kProcEnd[] = {{semDefaultData, 2, {1, 1}}};
// BY: the step's input data set is read in the groups of the list (slot 0).
constexpr action kByEnd[] = {{semByVariables, 1, {0}}};

// SPECTRUMSERIES=: the series that stands for the original in its spectrum.
constexpr choice kSpectrumSeries[] = {{.names = "A1", .value = 0},
                                      {.names = "A19", .value = 1},
                                      {.names = "B1", .value = 2},
                                      {.names = "E1", .value = 3}};

// PLOTS= requests: each sets its flag bit.
constexpr choice kPlotSeries[] = {{.names = "ALL", .does = {bit(24)}},
                                  {.names = "ACF", .does = {bit(30)}},
                                  {.names = "PACF", .does = {bit(31)}},
                                  {.names = "SPECTRUM", .does = {bit(33)}},
                                  {.names = "NONE", .does = {bit(34)}}};
constexpr choice kPlotResidual[] = {
    {.names = "ALL", .does = {bit(40)}},
    {.names = "ACF", .does = {bit(45)}},
    {.names = "PACF", .does = {bit(46)}},
    {.names = "SQACF", .does = {bit(39)}},
    {.names = "HISTOGRAM|HIST", .does = {bit(49)}},
    {.names = "SPECTRUM", .does = {bit(38)}},
    {.names = "NONE", .does = {bit(37)}}};
constexpr choice kPlotForecast[] = {
    {.names = "ALL", .does = {bit(50)}},
    {.names = "FORECAST|FORECASTS", .does = {bit(51)}},
    {.names = "FORECASTONLY|FORECASTSONLY", .does = {bit(52)}},
    {.names = "MODEL|MODELS", .does = {bit(53)}},
    {.names = "MODELFORECAST|MODELFORECASTS", .does = {bit(54)}},
    {.names = "TRANSFORECAST|TRANSFORECASTS", .does = {bit(55)}},
    {.names = "TRANSFORECASTONLY|TRANSFORECASTSONLY", .does = {bit(56)}},
    {.names = "TRANSMODEL|TRANSMODELS", .does = {bit(57)}},
    {.names = "TRANSMODELFORECAST|TRANSMODELFORECASTS", .does = {bit(58)}},
    {.names = "NONE", .does = {bit(59)}}};
constexpr choice kPlotSa[] = {{.names = "ALL", .does = {bit(60)}},
                              {.names = "SPECTRUM", .does = {bit(61)}},
                              {.names = "NONE", .does = {bit(62)}}};
constexpr choice kPlotIc[] = {{.names = "ALL", .does = {bit(70)}},
                              {.names = "SPECTRUM", .does = {bit(71)}},
                              {.names = "NONE", .does = {bit(72)}}};
constexpr choice kPlots[] = {
    {.names = "ALL", .does = {bit(20)}},
    {.names = "NONE", .does = {bit(21)}},
    {.names = "SERIES", .sub = kPlotSeries},
    {.names = "RESIDUAL", .sub = kPlotResidual},
    {.names = "FORECAST|FORECASTS", .sub = kPlotForecast},
    {.names = "SA|ADJUSTED", .sub = kPlotSa},
    {.names = "IC|IRREGULAR", .sub = kPlotIc}};
constexpr choice kPlotsOnly[] = {{.names = "ONLY", .does = {bit(23)}}};

constexpr element kSpan[] = {{.kind = valueKind::text8, .slot = 11},
                             {.kind = valueKind::text8, .slot = 12}};

constexpr option kProcOptions[] = {
    {.names = "DATA",
     .kind = valueKind::dataSet,
     .slot = 1,
     .actions = kDataAction},
    {.names = "DATE|DATEVAR",
     .kind = valueKind::nameList,
     .slot = 3,
     .semantic = semProcName},
    {.names = "START|STARTDATE", .kind = valueKind::text8, .slot = 10},
    {.names = "INTERVAL", .kind = valueKind::interval, .slot = 7, .slot2 = 8},
    {.names = "SEASONS|SEASON",
     .kind = valueKind::integer,
     .bit = 7,
     .slot = 9},
    {.names = "SPAN", .kind = valueKind::tuple, .elements = kSpan},
    {.names = "NOPRINT", .bit = 6},
    {.names = "NOTRIMMISS", .bit = 8},
    {.names = "PERIODOGRAM", .bit = 9},
    {.names = "INEVENT", .kind = valueKind::dataSet, .slot = 13},
    {.names = "OUTSTAT",
     .kind = valueKind::dataSet,
     .slot = 22,
     .mode = dsOutput},
    {.names = "MDLINFOIN", .kind = valueKind::dataSet, .slot = 23},
    {.names = "MDLINFOOUT",
     .kind = valueKind::dataSet,
     .slot = 24,
     .mode = dsOutput},
    {.names = "AUXDATA",
     .kind = valueKind::dataSet,
     .bit = 10,
     .slot = 26,
     .actions = kAuxAction},
    {.names = "SPECTRUMSERIES",
     .kind = valueKind::choice,
     .slot = 25,
     .choices = kSpectrumSeries},
    {.names = "PLOTS|PLOT",
     .kind = valueKind::choice,
     .many = true,
     .valueOptional = true,
     .choices = kPlots,
     .prefix = kPlotsOnly}};

// ---------------------------------------------------------------------------
// VAR, BY, ID, INPUT, USERDEFINED: their lists land in the PROC node.

constexpr option kVarList = {.names = "",
                             .kind = valueKind::variables,
                             .slot = 2,
                             .variables = varNumeric,
                             .semantic = semVariable};

constexpr choice kByWords[] = {
    {.names = "DESCENDING", .does = {{effectKind::markDescending}}},
    {.names = "NOTSORTED", .does = {{effectKind::markNotSorted}}}};
constexpr option kByList = {.names = "",
                            .kind = valueKind::nameList,
                            .slot = 0,
                            .choices = kByWords,
                            .semantic = semProcName};
constexpr option kIdList = {.names = "",

                            .kind = valueKind::nameList,
                            .slot = 4,
                            .semantic = semProcName};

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

// Options after "/" of a group of user variables: user types in slot 17,
// starting values in slot 15 with their F flags in slot 20.
constexpr option kUserSlash[] = {
    {.names = "USERTYPE",
     .kind = valueKind::choice,
     .listSlot = 17,
     .many = true,
     .choices = kUserTypes},
    {.names = "B", .kind = valueKind::numberList, .slot = 15, .slot2 = 20}};

constexpr option kUserList = {.names = "",
                              .kind = valueKind::variables,
                              .slot = 5,
                              .variables = varNumeric,
                              .semantic = semVariable};

// Every statement that can name user variables closes one group: the ends
// of the variables (14), values (16) and user types (18), and its kind (19:
// 1 for INPUT and USERVAR=, 2 for USERDEFINED).
constexpr effects kInputGroupEnd = {appendCount(14, 5), appendCount(16, 15),
                                    appendCount(18, 17), append(19, 1)};
constexpr effects kUserDefinedGroupEnd = {appendCount(14, 5),
                                          appendCount(16, 15),
                                          appendCount(18, 17), append(19, 2)};

// ---------------------------------------------------------------------------
// X11, TRANSFORM, SEATSDECOMP, FORECAST.

constexpr choice kX11Mode[] = {{.names = "MULT", .does = {bit(1)}},
                               {.names = "ADD", .does = {bit(2)}},
                               {.names = "LOGADD", .does = {bit(3)}},
                               {.names = "PSEUDOADD", .does = {bit(4)}}};
constexpr choice kX11Final[] = {{.names = "AO", .does = {bit(19)}},
                                {.names = "LS", .does = {bit(20)}},
                                {.names = "TC", .does = {bit(21)}},
                                {.names = "USER", .does = {bit(22)}},
                                {.names = "ALL", .does = {bit(23)}}};
constexpr choice kX11Force[] = {{.names = "TOTALS", .does = {bit(25)}},
                                {.names = "ROUND", .does = {bit(26)}},
                                {.names = "BOTH", .does = {bit(27)}}};
// SEASONALMA=: each keyword sets its bit; in parentheses the keywords form
// the per-period list (slot 5) of filter codes.
constexpr choice kSeasonalMa[] = {
    {.names = "S3X1", .value = 7, .does = {bit(8)}},
    {.names = "S3X3", .value = 1, .does = {bit(9)}},
    {.names = "S3X5", .value = 2, .does = {bit(10)}},
    {.names = "S3X9", .value = 3, .does = {bit(11)}},
    {.names = "S3X15", .value = 4, .does = {bit(12)}},
    {.names = "STABLE", .value = 5, .does = {bit(13)}},
    {.names = "X11DEFAULT", .value = 0, .does = {bit(14)}},
    {.names = "MSR", .value = 6, .does = {bit(15)}}};
constexpr choice kX11Type[] = {{.names = "SA", .value = 0},
                               {.names = "SUMMARY", .value = 1},
                               {.names = "TREND", .value = 2}};
constexpr element kSigmaLim[] = {{.kind = valueKind::number, .slot = 2},
                                 {.kind = valueKind::number, .slot = 3}};

constexpr option kX11Options[] = {
    {.names = "MODE",
     .kind = valueKind::choice,
     .bit = 5,
     .many = true,
     .choices = kX11Mode},
    {.names = "OUTFCST|OUTFORECAST", .bit = 6},
    {.names = "FINAL",
     .kind = valueKind::choice,
     .bit = 18,
     .many = true,
     .choices = kX11Final},
    {.names = "FORCE",
     .kind = valueKind::choice,
     .bit = 24,
     .choices = kX11Force},
    {.names = "SEASONALMA",
     .kind = valueKind::choice,
     .bit = 7,
     .listSlot = 5,
     .listBit = 16,
     .many = true,
     .choices = kSeasonalMa},
    {.names = "TRENDMA", .kind = valueKind::integer, .bit = 17, .slot = 1},
    {.names = "SIGMALIM",
     .kind = valueKind::tuple,
     .bit = 30,
     .elements = kSigmaLim},
    {.names = "TYPE",
     .kind = valueKind::choice,
     .bit = 31,
     .slot = 4,
     .choices = kX11Type},
    {.names = "CENTERSEASONAL", .bit = 32},
    {.names = "KEEPHOLIDAY", .bit = 33}};

constexpr choice kFunction[] = {{.names = "NONE", .does = {bit(2)}},
                                {.names = "LOG", .does = {bit(3)}},
                                {.names = "SQRT", .does = {bit(4)}},
                                {.names = "INVERSE", .does = {bit(5)}},
                                {.names = "LOGISTIC", .does = {bit(6)}},
                                {.names = "AUTO", .does = {bit(7)}}};
constexpr option kTransformOptions[] = {
    {.names = "POWER", .kind = valueKind::number, .bit = 1, .slot = 1},
    {.names = "FUNCTION|TYPE",
     .kind = valueKind::choice,
     .choices = kFunction}};

// YEARSEAS adds the two variables _YEAR_ and _SEASON_.
constexpr option kSeatsOptions[] = {
    {.names = "OUT", .kind = valueKind::dataSet, .slot = 3, .mode = dsOutput},
    {.names = "YEARSEAS|YRSEAS", .does = {set(2, 2)}},
    {.names = "LEAD", .kind = valueKind::integer, .bit = 21, .slot = 5},
    {.names = "BACKCAST|NBACK|NBACKCAST",
     .kind = valueKind::integer,
     .bit = 22,
     .slot = 6}};

constexpr option kForecastOptions[] = {
    {.names = "LEAD", .kind = valueKind::integer, .bit = 1, .slot = 1},
    {.names = "BACKCAST|NBACK|NBACKCAST",
     .kind = valueKind::integer,
     .bit = 2,
     .slot = 2},
    {.names = "OUT1STEP|OUTONESTEP", .bit = 3},
    {.names = "OUTBKCST|OUTBACKCAST", .bit = 5},
    {.names = "OUTFCST|OUTFORECAST", .bit = 6},
    {.names = "ALPHA", .kind = valueKind::number, .slot = 3}};

// ---------------------------------------------------------------------------
// Model statements.

constexpr element kNonseasonal[] = {
    {.kind = valueKind::integer, .slot = 2, .optional = false},
    {.kind = valueKind::integer, .slot = 6, .optional = false},
    {.kind = valueKind::integer, .slot = 4, .optional = false}};
constexpr element kSeasonal[] = {
    {.kind = valueKind::integer, .slot = 3, .optional = false},
    {.kind = valueKind::integer, .slot = 7, .optional = false},
    {.kind = valueKind::integer, .slot = 5, .optional = false}};
constexpr element kModel[] = {
    {.kind = valueKind::tuple, .sub = kNonseasonal, .optional = false},
    {.kind = valueKind::tuple, .sub = kSeasonal},
    {.kind = valueKind::integer, .slot = 9}};
constexpr option kArimaOptions[] = {
    {.names = "MODEL", .kind = valueKind::tuple, .bit = 5, .elements = kModel}};

constexpr choice kExact[] = {{.names = "ARMA", .does = {set(3, 1), set(4, 1)}},
                             {.names = "MA", .does = {set(3, 0), set(4, 1)}},
                             {.names = "NONE", .does = {set(3, 0), set(4, 0)}}};
constexpr option kEstimateOptions[] = {
    {.names = "MAXITER", .kind = valueKind::integer, .bit = 1, .slot = 1},
    {.names = "TOL", .kind = valueKind::number, .bit = 2, .slot = 2},
    {.names = "ITPRINT", .bit = 3},
    {.names = "PRINTERR", .bit = 5},
    {.names = "EXACT", .kind = valueKind::choice, .bit = 6, .choices = kExact}};

constexpr choice kAutomdlPrint[] = {
    {.names = "NONE", .does = {bit(2)}},
    {.names = "UNITROOTTEST", .does = {bit(3)}},
    {.names = "AUTOCHOICE", .does = {bit(4)}},
    {.names = "UNITROOTTESTMDL", .does = {bit(5)}},
    {.names = "AUTOCHOICEMDL", .does = {bit(6)}},
    {.names = "BEST5MODEL", .does = {bit(7)}},
    {.names = "FINALCHECKS", .does = {bit(8)}},
    {.names = "INITCHOICEMDL", .does = {bit(9)}},
    {.names = "AUTOLJUNGBOX", .does = {bit(10)}},
    {.names = "ALL", .does = {bit(21)}},
    {.names = "ONLY", .does = {bit(22)}}};
constexpr element kMaxOrder[] = {{.kind = valueKind::integer, .slot = 1},
                                 {.kind = valueKind::integer, .slot = 2}};
constexpr element kDiffOrder[] = {{.kind = valueKind::integer, .slot = 3},
                                  {.kind = valueKind::integer, .slot = 4}};
constexpr element kMaxDiff[] = {{.kind = valueKind::integer, .slot = 8},
                                {.kind = valueKind::integer, .slot = 9}};
constexpr choice kDiffId[] = {{.names = "EXACT", .value = 1},
                              {.names = "COND|CONDITIONAL", .value = 0},
                              {.names = "EXACTFIRST", .value = 2}};
constexpr choice kExactDiff[] = {{.names = "YES", .value = 1},
                                 {.names = "NO", .value = 0},
                                 {.names = "FIRST", .value = 2}};
constexpr option kAutomdlOptions[] = {
    {.names = "PRINT",
     .kind = valueKind::choice,
     .bit = 1,
     .many = true,
     .choices = kAutomdlPrint},
    {.names = "BALANCED", .bit = 11},
    {.names = "HRINITIAL", .bit = 12},
    {.names = "ACCEPTDEFAULT", .bit = 13},
    {.names = "MAXORDER",
     .kind = valueKind::tuple,
     .bit = 14,
     .elements = kMaxOrder},
    {.names = "DIFFORDER",
     .kind = valueKind::tuple,
     .bit = 15,
     .elements = kDiffOrder},
    {.names = "LJUNGBOXLIMIT", .kind = valueKind::number, .bit = 16, .slot = 5},
    {.names = "REDUCECV", .kind = valueKind::number, .bit = 17, .slot = 6},
    {.names = "ARMACV", .kind = valueKind::number, .bit = 18, .slot = 7},
    {.names = "MAXDIFF",
     .kind = valueKind::tuple,
     .bit = 19,
     .elements = kMaxDiff},
    {.names = "NOINT", .bit = 20},
    {.names = "DIFFID",
     .kind = valueKind::choice,
     .bit = 23,
     .slot = 10,
     .choices = kDiffId},
    {.names = "EXACTDIFF",
     .kind = valueKind::choice,
     .bit = 23,
     .slot = 10,
     .choices = kExactDiff},
    {.names = "MAXEXACTFIRST|DIFFIDITER",
     .kind = valueKind::integer,
     .bit = 24,
     .slot = 11}};

constexpr choice kPickMethod[] = {{.names = "BEST", .value = 0},
                                  {.names = "FIRST", .value = 1}};
constexpr choice kIdReg[] = {{.names = "FIRST", .value = 0},
                             {.names = "ALL", .value = 1}};
constexpr choice kYesNo[] = {{.names = "NO", .value = 0},
                             {.names = "YES", .value = 1}};
constexpr choice kArimaMiss[] = {{.names = "ZERO|ZEROORDERS", .value = 0},
                                 {.names = "ARIMASTMT", .value = 1}};
constexpr option kPickmdlOptions[] = {
    {.names = "MDLVAR", .kind = valueKind::name, .slot = 1},
    {.names = "METHOD",
     .kind = valueKind::choice,
     .slot = 2,
     .choices = kPickMethod},
    {.names = "IDREG", .kind = valueKind::choice, .slot = 3, .choices = kIdReg},
    {.names = "OUTOFSAMPLE",
     .kind = valueKind::choice,
     .slot = 4,
     .choices = kYesNo},
    {.names = "OVERDIFF", .kind = valueKind::number, .slot = 5},
    {.names = "FCSTLIM", .kind = valueKind::number, .slot = 6},
    {.names = "BCSTLIM", .kind = valueKind::number, .slot = 7},
    {.names = "QLIM", .kind = valueKind::number, .slot = 8},
    {.names = "ARIMAMISS",
     .kind = valueKind::choice,
     .slot = 9,
     .choices = kArimaMiss}};

constexpr option kIdentifyOptions[] = {
    {.names = "DIFF", .kind = valueKind::numberList, .bit = 1, .slot = 1},
    {.names = "SDIFF", .kind = valueKind::numberList, .bit = 2, .slot = 2},
    {.names = "PRINTREG", .bit = 3},
    {.names = "MAXLAG|NLAGS", .kind = valueKind::integer, .bit = 4, .slot = 4}};

// CHECK PRINT= items 1-7; ALL and NONE carry 8 and 9.
inline constexpr int kCheckAllValue = 8;
inline constexpr int kCheckNoneValue = 9;
constexpr choice kCheckPrint[] = {
    {.names = "ACF", .value = 1},
    {.names = "PACF", .value = 2},
    {.names = "ACFSQUARED", .value = 3},
    {.names = "NORM", .value = 4},
    {.names = "SPECRESIDUAL", .value = 5},
    {.names = "RESIDUALSTATISTICS|RESSTAT", .value = 6},
    {.names = "RESIDUALOUTLIER|RESOUTLIER", .value = 7},
    {.names = "ALL", .value = kCheckAllValue},
    {.names = "NONE", .value = kCheckNoneValue}};
constexpr option kCheckOptions[] = {
    {.names = "MAXLAG|NLAGS", .kind = valueKind::integer, .bit = 1, .slot = 1},
    {.names = "PRINT",
     .kind = valueKind::choice,
     .bit = 2,
     .listSlot = 2,
     .many = true,
     .choices = kCheckPrint}};

constexpr choice kOutlierType[] = {{.names = "NONE", .does = {bit(6)}},
                                   {.names = "AO", .does = {bit(7)}},
                                   {.names = "LS", .does = {bit(8)}},
                                   {.names = "TC", .does = {bit(9)}}};
// The engine's values: 1 adds the best outlier of each pass, 0 all of them.
constexpr choice kOutlierMethod[] = {{.names = "ADDONE", .value = 1},
                                     {.names = "ADDALL", .value = 0}};
constexpr choice kCvMethod[] = {{.names = "CORRECTED|C", .value = 0},
                                {.names = "LJUNG|L", .value = 1}};
constexpr element kOutlierSpan[] = {{.kind = valueKind::text8, .slot = 11},
                                    {.kind = valueKind::text8, .slot = 12}};
constexpr option kOutlierOptions[] = {
    {.names = "CV", .kind = valueKind::number, .bit = 1, .slot = 1},
    {.names = "AOCV", .kind = valueKind::number, .bit = 2, .slot = 2},
    {.names = "LSCV", .kind = valueKind::number, .bit = 3, .slot = 3},
    {.names = "TCCV", .kind = valueKind::number, .bit = 4, .slot = 4},
    {.names = "ALMOST", .kind = valueKind::number, .slot = 5},
    {.names = "TYPE",
     .kind = valueKind::choice,
     .bit = 5,
     .many = true,
     .choices = kOutlierType},
    {.names = "TCRATE|TCPARM", .kind = valueKind::number, .slot = 6},
    {.names = "METHOD",
     .kind = valueKind::choice,
     .slot = 7,
     .choices = kOutlierMethod},
    // The keyword METHOD= may be left out.
    {.names = "ADDONE", .does = {set(7, 1)}},
    {.names = "ADDALL", .does = {set(7, 0)}},
    {.names = "LSRUN", .kind = valueKind::integer, .slot = 8},
    {.names = "SPAN", .kind = valueKind::tuple, .elements = kOutlierSpan},
    {.names = "CVMETHOD|DEFAULTCRITICAL",
     .kind = valueKind::choice,
     .slot = 13,
     .choices = kCvMethod},
    {.names = "ALPHA|CRITICALALPHA", .kind = valueKind::number, .slot = 14}};

// ---------------------------------------------------------------------------
// REGRESSION, ADJUST, EVENT.

constexpr choice kAicTest[] = {
    {.names = "TD", .value = 1},          {.names = "TDNOLPYEAR", .value = 2},
    {.names = "TDSTOCK", .value = 3},     {.names = "TD1COEF", .value = 4},
    {.names = "TD1NOLPYEAR", .value = 5}, {.names = "EASTER", .value = 6},
    {.names = "USER", .value = 7}};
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
    {.names = "EASTER", .value = 11, .parameters = 1},
    {.names = "SCEASTER", .value = 12, .parameters = 1},
    {.names = "LABOR", .value = 13, .parameters = 1},
    {.names = "THANK", .value = 14, .parameters = 1},
    {.names = "TDSTOCK", .value = 15, .parameters = 1, .subOptions = true},
    {.names = "SINCOS", .value = 16, .parameters = -1, .subOptions = true}};

constexpr option kRegressionOptions[] = {
    {.names = "AICTEST",
     .kind = valueKind::choice,
     .listSlot = 11,
     .many = true,
     .choices = kAicTest},
    {.names = "NOAPPLY",
     .kind = valueKind::choice,
     .listSlot = 12,
     .many = true,
     .choices = kNoApply},
    {.names = "EASTERMEANS",
     .kind = valueKind::choice,
     .slot = 13,
     .choices = kEasterMeans},
    {.names = "PREDEFINED",
     .kind = valueKind::items,
     .bit = 1,
     .slot = 33,
     .slot2 = 37,
     .endSlot = 36,
     .choices = kPredefined},
    // USERVAR=( variables ): lands in the PROC node with the other user
    // variables; its USERTYPE= list too (slot 17).
    {.names = "USERVAR",
     .kind = valueKind::variables,
     .slot = 5,
     .variables = varNumeric,
     .semantic = semVariable}};
// After "/": B= starting values of the PREDEFINED= regressors, or of the
// USERVAR= variables (slot 34, F flags 38, list ends 35 in the REGRESSION
// node); USERTYPE= of the USERVAR= variables.
constexpr option kRegressionSlash[] = {{.names = "B",
                                        .kind = valueKind::numberList,
                                        .slot = 34,
                                        .slot2 = 38,
                                        .endSlot = 35},
                                       {.names = "USERTYPE",
                                        .kind = valueKind::choice,
                                        .listSlot = 17,
                                        .many = true,
                                        .choices = kUserTypes}};

constexpr choice kAdjustItems[] = {{.names = "LOM|LOQ", .value = 2},
                                   {.names = "LPYEAR", .value = 3}};
constexpr option kAdjustOptions[] = {{.names = "PREDEFINED",
                                      .kind = valueKind::items,
                                      .bit = 1,
                                      .slot = 33,
                                      .choices = kAdjustItems}};

// EVENT names (slot 1) or _ALL_ (bit 1, the mask 0x40 of the first flag
// byte); after "/" per-name user types (17), values (15) and F flags (20).
constexpr choice kEventWords[] = {{.names = "_ALL_", .does = {bit(1)}}};
constexpr option kEventNames = {.names = "",
                                .kind = valueKind::nameList,
                                .slot = 1,
                                .choices = kEventWords};
constexpr option kEventSlash[] = {
    {.names = "USERTYPE",
     .kind = valueKind::choice,
     .listSlot = 17,
     .many = true,
     .choices = kUserTypes},
    {.names = "B", .kind = valueKind::numberList, .slot = 15, .slot2 = 20}};

// ---------------------------------------------------------------------------
// OUTPUT and TABLES: each table keyword sets the bit of its selection
// number.

constexpr option kOutputOptions[] = {
    {.names = "OUT", .kind = valueKind::dataSet, .slot = 1, .mode = dsOutput},
    {.names = "YEARSEAS|YRSEAS", .does = {set(2, 2)}},
    {.names = "A1", .bit = 1},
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

constexpr choice kTablesWords[] = {
    {.names = "A19", .value = 18}, {.names = "B7", .value = 25},
    {.names = "B13", .value = 30}, {.names = "B17", .value = 34},
    {.names = "B20", .value = 37}, {.names = "C1", .value = 38},
    {.names = "C20", .value = 54}, {.names = "D1", .value = 55},
    {.names = "D7", .value = 60},  {.names = "E1", .value = 79},
    {.names = "E2", .value = 80},  {.names = "E3", .value = 81}};
constexpr option kTablesList = {.names = "",
                                .kind = valueKind::choice,
                                .listSlot = 1,
                                .many = true,
                                .choices = kTablesWords};
constexpr option kTablesOptions[] = {
    {.names = "NOSUM|NOSUMMARY|NOSUMMARYLINE", .bit = 1}};

// ---------------------------------------------------------------------------

constexpr statement kStatements[] = {
    {.names = "X12|X13",
     .procedure = true,
     .options = kProcOptions,
     .endActions = kProcEnd},
    {.names = "VAR|VARIABLES",
     .into = target::procedure,
     .positional = &kVarList},
    {.names = "BY",
     .into = target::procedure,
     .positional = &kByList,
     .endActions = kByEnd},
    {.names = "ID", .into = target::procedure, .positional = &kIdList},
    {.names = "INPUT|PREDICTOR|PRED",
     .into = target::procedure,
     .positional = &kUserList,
     .slashOptions = kUserSlash,
     .atEnd = kInputGroupEnd},
    {.names = "USERDEFINED",
     .into = target::procedure,
     .positional = &kUserList,
     .atEnd = kUserDefinedGroupEnd},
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
     .atEnd = kInputGroupEnd},
    {.names = "ADJUST", .options = kAdjustOptions},
    {.names = "EVENT|EVENTS",
     .positional = &kEventNames,
     .slashOptions = kEventSlash},
    {.names = "OUTPUT", .options = kOutputOptions},
    {.names = "TABLES|TABLE|TAB",
     .positional = &kTablesList,
     .options = kTablesOptions}};

}  // namespace

const grammar::tables kX12Grammar{
    .statements = kStatements,
    .keywordList = kKeywordList.bytes.data(),
    .keywordOffsets = kKeywordList.offsets.data()};

}  // namespace zov
