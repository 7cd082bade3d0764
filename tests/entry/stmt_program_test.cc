// Every statement and option of PROC X12 through a small program: the
// parser, the statement reader and the setting each option writes; the
// settings of an option that is absent; and the options that end a step with
// a statement error (return code 3000).  Expected values are the options'
// own values and the readers' option tables.
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "host/data/data_service.h"
#include "host/data/engine.h"
#include "run_fixture.h"
#include "zov/codes.h"

namespace zov::testing {
namespace {

// Copies exactly n characters, so a fixed-width field needs no terminator, but n must not exceed
// the field's length. Trailing blanks are dropped after the case change: the eight characters
// "jan1991 " give "JAN1991". Blanks inside the text stay, and a field of blanks gives an empty
// string.
std::string upper(const char* text, int n) {
  std::string s(text, static_cast<std::size_t>(n));
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char above 127 can be.
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One row of the option table: the pieces of a one-step program and the check run on the state it
// leaves. The text members are plain pointers, so they must point to storage that outlives the
// table, as string literals do.
struct optionCase {
  const char* what;
  // Carries no semicolon, since the test adds the one that closes the PROC statement.
  const char* proc;        // PROC options after DATA=
  // Each statement brings its own semicolon, because only " run;" is appended. An empty string
  // leaves a step with VAR alone.
  const char* statements;  // statements after VAR
  std::function<void(const x12MainStructure&, const std::vector<std::int32_t>&)>
      check;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. An ASSERT inside a check leaves only that lambda, and the loop over the cases goes
// on.
const std::vector<optionCase>& optionCases() {
  using S = const x12MainStructure&;
  using F = const std::vector<std::int32_t>&;
  static const std::vector<optionCase> cases = {
      // ---- PROC X12 ----
      {"START= alone: monthly", "start=mar1990", "",
       [](S s, F) {
         // With neither INTERVAL= nor SEASONS=, the form of the START= value decides the period:
         // mar1990 is a month, which gives period 12 and start period 3.
         EXPECT_EQ(s.proc.startGiven, 1);
         EXPECT_EQ(s.proc.startYear, 1990);
         EXPECT_EQ(s.proc.startPeriod, 3);
         EXPECT_EQ(s.proc.period, 12);
         EXPECT_EQ(s.proc.interval.code, 45);  // MONTH
       }},
      {"SEASONS=4 with a quarterly start", "seasons=4 start=1990q2", "",
       [](S s, F) {
         EXPECT_EQ(s.proc.period, 4);
         EXPECT_EQ(s.proc.interval.code, 50);  // QTR
         // The start period counts in units of the interval, so 1990q2 is period 2 of a
         // four-period year.
         EXPECT_EQ(s.proc.startPeriod, 2);
       }},
      {"INTERVAL=QTR", "interval=qtr start=1990q1", "",
       [](S s, F) { EXPECT_EQ(s.proc.period, 4); }},
      {"DATE=", "date=date", "",
       [](S s, F) {
         EXPECT_EQ(s.proc.date.given, 1);
         EXPECT_GT(s.proc.date.value, 0);
         // DATE= and START= are recorded apart: naming the date variable does not mark a start as
         // given.
         EXPECT_EQ(s.proc.startGiven, 0);
       }},
      {"SPAN=", "start=jan1990 span=(jan1991, dec1999)", "",
       [](S s, F) {
         EXPECT_EQ(upper(s.proc.spanStart.text, 8), "JAN1991");
         EXPECT_EQ(upper(s.proc.spanEnd.text, 8), "DEC1999");
       }},
      {"SPAN= end only", "start=jan1990 span=(,dec1999)", "",
       [](S s, F) {
         // The blank before the comma leaves the start not given while the end is still read, so
         // each side of SPAN= has its own given flag.
         EXPECT_EQ(s.proc.spanStart.given, 0);
         EXPECT_EQ(s.proc.spanEnd.given, 1);
       }},
      {"flags and SPECTRUMSERIES=",
       "start=jan1990 noprint notrimmiss periodogram spectrumseries=e1", "",
       [](S s, F) {
         // NOPRINT is kept on the main structure, unlike the other flags of this case, which sit
         // with the PROC options.
         EXPECT_EQ(s.printOff, 1);
         EXPECT_EQ(s.proc.noTrimMiss, 1);
         EXPECT_EQ(s.proc.periodogram, 1);
         EXPECT_EQ(s.proc.spectrumSeries.value, 3);
       }},
      {"PLOTS(ONLY)=(SA(ALL))", "start=jan1990 plots(only)=(sa(all))", "",
       [](S s, F) {
         EXPECT_EQ(s.proc.plots.only, 1);
         // SA(ALL) sets the group flag and its spectrum. ONLY clears what would otherwise be on by
         // default, which is why the series ACF and the forecasts are 0 here.
         EXPECT_EQ(s.proc.plots.saGroup, 1);
         EXPECT_EQ(s.proc.plots.saSpectrum, 1);
         EXPECT_EQ(s.proc.plots.seriesAcf, 0);
         EXPECT_EQ(s.proc.plots.forecasts, 0);
       }},
      {"PLOTS= residual and forecast requests",
       "start=jan1990 plots=(residual(acf hist) forecasts(models))", "",
       [](S s, F) {
         EXPECT_EQ(s.proc.plots.residualAcf, 1);
         EXPECT_EQ(s.proc.plots.residualHistogram, 1);
         EXPECT_EQ(s.proc.plots.residualPacf, 0);
         // FORECASTS(MODELS) replaces the group's default: the model plot comes on and the
         // forecast plot goes off. In the same way RESIDUAL(ACF HIST) leaves the PACF off. Groups
         // that are not named, such as the series plots, keep their defaults because ONLY is
         // absent.
         EXPECT_EQ(s.proc.plots.model, 1);
         EXPECT_EQ(s.proc.plots.forecasts, 0);
         EXPECT_EQ(s.proc.plots.seriesAcf, 1);  // default of its group
       }},
      // ---- X11, TRANSFORM, SEATSDECOMP, FORECAST ----
      {"X11 options", "start=jan1990",
       "x11 mode=add final=(ao ls) force=both seasonalma=(s3x3 s3x9) "
       "trendma=13 sigmalim=(1.8,2.8) type=trend centerseasonal keepholiday "
       "outfcst;",
       [](S s, F) {
         EXPECT_EQ(s.x11Given, 1);
         EXPECT_EQ(s.x11.mode.value, 2);
         // A sum of flags stands for several checks at once: two flags that are each 0 or 1 add up
         // to 2 only when both are set.
         EXPECT_EQ(s.x11.finalAo + s.x11.finalLs, 2);
         EXPECT_EQ(s.x11.finalTc, 0);
         EXPECT_EQ(s.forceGiven, 1);
         EXPECT_EQ(s.x11.forceBoth, 1);
         // With a list of filters, the choice holds the first one and the list holds them all in
         // the order written. A single filter sets the choice alone and leaves the count at 0, as
         // the next case shows.
         EXPECT_EQ(s.x11.seasonalMaChoice, kSmaS3x3);
         EXPECT_EQ(s.x11.seasonalMaCount, 2);
         EXPECT_EQ(s.x11.seasonalMaList[0], 1);  // S3X3
         EXPECT_EQ(s.x11.seasonalMaList[1], 3);  // S3X9
         EXPECT_EQ(s.x11.trendMa.value, 13);
         // Exact comparison of doubles is intended: the reader must turn the text 1.8 into the
         // same double as the literal.
         EXPECT_EQ(s.x11.sigmaLower, 1.8);
         EXPECT_EQ(s.x11.sigmaUpper, 2.8);
         EXPECT_EQ(s.x11.type, 2.0);
         EXPECT_EQ(s.x11.centerSeasonal + s.x11.keepHoliday, 2);
         // OUTFCST on the X11 statement writes the same setting as OUTFORECAST on the FORECAST
         // statement, so a change to that field affects both.
         EXPECT_EQ(s.forecast.outFcst, 1);
       }},
      {"X11 SEASONALMA= one filter", "start=jan1990", "x11 seasonalma=s3x15;",
       [](S s, F) {
         EXPECT_EQ(s.x11.seasonalMaChoice, kSmaS3x15);
         EXPECT_EQ(s.x11.seasonalMaCount, 0);
       }},
      {"TRANSFORM FUNCTION=", "start=jan1990", "transform function=log;",
       [](S s, F) {
         EXPECT_EQ(s.transformGiven, 1);
         EXPECT_EQ(s.transform.functionLog, 1);
       }},
      {"TRANSFORM TYPE= spelling", "start=jan1990", "transform type=auto;",
       [](S s, F) { EXPECT_EQ(s.transform.functionAuto, 1); }},
      {"TRANSFORM POWER=", "start=jan1990", "transform power=0.5;",
       [](S s, F) {
         EXPECT_EQ(s.transform.power.value, 0.5);
         // POWER= is a separate route from FUNCTION=, so it must not mark a function as given.
         EXPECT_EQ(s.transform.functionGiven, 0);
       }},
      {"SEATSDECOMP", "start=jan1990",
       "seatsdecomp out=t.comp yearseas lead=24 nback=12;",
       [](S s, F) {
         EXPECT_EQ(s.seatsGiven, 1);
         EXPECT_EQ(s.seatsSeriesSlot, 19);
         EXPECT_EQ(s.seatsDecomp.yearSeas.value, 2);
         EXPECT_EQ(s.seatsDecomp.lead.value, 24);
         // NBACK= is stored in the backcast setting, so the option and its field differ in name.
         EXPECT_EQ(s.seatsDecomp.backcast.value, 12);
       }},
      {"FORECAST", "start=jan1990",
       "forecast lead=12 backcast=3 out1step outbkcst outforecast alpha=0.1;",
       [](S s, F) {
         EXPECT_EQ(s.forecastGiven, 1);
         EXPECT_EQ(s.forecast.lead.value, 12);
         EXPECT_EQ(s.forecast.backcast.value, 3);
         EXPECT_EQ(
             s.forecast.out1Step + s.forecast.outBkcst + s.forecast.outFcst, 3);
         EXPECT_EQ(s.forecast.alpha.value, 0.1);
       }},
      // ---- model statements ----
      {"ARIMA MODEL=", "start=jan1990", "arima model=((0,1,1)(0 1 1)12);",
       [](S s, F) {
         const modelOrderRecord& r = s.arimaStmtRecord;
         EXPECT_EQ(s.arimaModelGiven, 1);
         EXPECT_EQ(r.p + r.P, 0);
         // Each of d, D, q and Q is 1, giving 4, while p and P are 0. The first factor uses commas
         // and the second blanks, so both separators are covered, and the 12 after the last
         // parenthesis becomes the period.
         EXPECT_EQ(r.d + r.D + r.q + r.Q, 4);
         EXPECT_EQ(r.period, 12);
       }},
      {"ESTIMATE", "start=jan1990",
       "estimate maxiter=100 tol=1e-6 itprint printerr exact=ma;",
       [](S s, F) {
         EXPECT_EQ(s.estimate.maxIterations.value, 100);
         EXPECT_EQ(s.estimate.tol.value, 1e-6);
         EXPECT_EQ(s.estimate.itPrint + s.estimate.printErr, 2);
         EXPECT_EQ(s.estimate.exactAr, 0);
         EXPECT_EQ(s.estimate.exactMa, 1);
       }},
      {"AUTOMDL", "start=jan1990",
       "automdl print=(best5model) maxorder=(3,2) maxdiff=(1,1) "
       "ljungboxlimit=0.9 reducecv=0.1 armacv=1.2 noint balanced hrinitial "
       "acceptdefault diffid=exactfirst maxexactfirst=20;",
       [](S s, F) {
         const automdlOptions& a = s.automdl;
         // Only BEST5MODEL is named, yet the sum is 3: the general and final-check prints are on
         // as well.
         EXPECT_EQ(a.printBest5Model + a.printGeneral + a.printFinalChecks, 3);
         // In these pairs the nonseasonal value comes first and the seasonal one second, so
         // maxorder=(3,2) gives 3 here.
         EXPECT_EQ(a.maxOrder.nonseasonal, 3);
         EXPECT_EQ(a.maxDiff.seasonal, 1);
         EXPECT_EQ(a.ljungBoxLimit.value, 0.9);
         EXPECT_EQ(a.reduceCv.value, 0.1);
         EXPECT_EQ(a.armaCv.value, 1.2);
         EXPECT_EQ(a.noInt + a.balanced + a.hrInitial + a.acceptDefault, 4);
         EXPECT_EQ(a.diffId.value, 2);
         EXPECT_EQ(a.maxExactFirst.value, 20);
       }},
      {"AUTOMODEL spelling", "start=jan1990",
       "automodel difforder=(1,0) exactdiff=no diffiditer=5;",
       [](S s, F) {
         EXPECT_EQ(s.automdlGiven, 1);
         EXPECT_EQ(s.automdl.diffOrder.nonseasonal, 1);
         // EXACTDIFF= and DIFFIDITER= write the settings that DIFFID= and MAXEXACTFIRST= write in
         // the case above; NO is stored as 0 where EXACTFIRST is 2.
         EXPECT_EQ(s.automdl.diffId.value, 0);
         EXPECT_EQ(s.automdl.maxExactFirst.value, 5);
       }},
      {"PICKMDL", "start=jan1990",
       "pickmdl mdlvar=model method=best idreg=all outofsample=yes "
       "overdiff=0.8 fcstlim=10 bcstlim=12 qlim=4 arimamiss=arimastmt;",
       [](S s, F) {
         const pickmdlOptions& p = s.pickmdl;
         EXPECT_EQ(upper(p.mdlVar, 32), "MODEL");
         EXPECT_EQ(p.method.value, 0);
         EXPECT_EQ(p.idReg.value, 1);
         EXPECT_EQ(p.outOfSample.value, 1);
         EXPECT_EQ(p.overDiff.value, 0.8);
         // The three limits are 10, 12 and 4, which add up to 26.
         EXPECT_EQ(p.fcstLim.value + p.bcstLim.value + p.qLim.value, 26);
         EXPECT_EQ(p.arimaMiss.value, 1);
       }},
      {"IDENTIFY", "start=jan1990",
       "identify diff=(0,1) sdiff=(1) printreg maxlag=24;",
       [](S s, F) {
         // DIFF= is a list of orders, not a nonseasonal and seasonal pair: (0,1) gives two
         // entries, with the 1 at index 1. Seasonal orders have their own list from SDIFF=.
         EXPECT_EQ(s.identify.diffCount, 2);
         EXPECT_EQ(s.identify.diff[1], 1);
         EXPECT_EQ(s.identify.sdiff[0], 1);
         EXPECT_EQ(s.identify.printReg, 1);
         EXPECT_EQ(s.identify.maxLag.value, 24);
       }},
      {"CHECK", "start=jan1990", "check nlags=36 print=(acf resstat);",
       [](S s, F) {
         // NLAGS= on CHECK ends up in the maximum-lag setting.
         EXPECT_EQ(s.check.maxLag.value, 36);
         EXPECT_EQ(s.check.print[kCheckAcf], 1);
         EXPECT_EQ(s.check.print[kCheckResidualStatistics], 1);
         EXPECT_EQ(s.check.print[kCheckPacf], 0);
       }},
      {"OUTLIER", "start=jan1990",
       "outlier cv=3.5 aocv=4 lscv=4.5 tccv=5 almost=0.4 type=(ao tc) "
       "tcrate=0.6 method=addall lsrun=3 span=(jan1995,dec1998) "
       "cvmethod=ljung alpha=0.01;",
       [](S s, F) {
         const outlierOptions& o = s.outlier;
         EXPECT_EQ(o.cv.value, 3.5);
         // The critical values per type are 4, 4.5 and 5, adding up to 13.5. They are kept beside
         // the general CV= of 3.5 and do not overwrite it.
         EXPECT_EQ(o.aoCv.value + o.lsCv.value + o.tcCv.value, 13.5);
         EXPECT_EQ(o.almost.value, 0.4);
         EXPECT_EQ(o.typeAo + o.typeTc, 2);
         // Naming TYPE= selects just the listed types, so LS stays off although LSCV= and LSRUN=
         // are given.
         EXPECT_EQ(o.typeLs, 0);
         EXPECT_EQ(o.tcRate.value, 0.6);
         EXPECT_EQ(o.method.value, 0);  // ADDALL: every outlier of a pass
         EXPECT_EQ(o.lsRun.value, 3);
         EXPECT_EQ(upper(o.spanEnd.text, 8), "DEC1998");
         EXPECT_EQ(o.cvMethod.value, 1);
         EXPECT_EQ(o.alpha.value, 0.01);
       }},
      {"OUTLIER method without METHOD=", "start=jan1990", "outlier addone;",
       [](S s, F) {
         // The bare word must leave the same trace as METHOD=, including the given flag.
         EXPECT_EQ(s.outlier.method.given, 1);
         EXPECT_EQ(s.outlier.method.value, 1);  // ADDONE: one per pass
       }},
      // ---- REGRESSION, ADJUST, EVENT, user variables ----
      {"REGRESSION PREDEFINED= with B=", "start=jan1990",
       "regression predefined=(td easter(8)) / "
       "b=(0.1 0.2 0.3 0.4 0.5 0.6 0.7 f 0.25);",
       [](S s, F) {
         const regressionSpec& r = s.regression;
         EXPECT_EQ(s.regressionGiven, 1);
         EXPECT_EQ(r.td.values[0], 0.1);
         // B= values are dealt out in regressor order. TD takes seven: 0.1 to 0.6 go to its six
         // day contrasts and 0.7 to the leap-year regressor that comes with it. The F fixes the
         // value before it, so 0.7 is fixed, and 0.25 is left for EASTER(8).
         EXPECT_EQ(r.lpyear.values[0], 0.7);
         EXPECT_EQ(r.lpyear.fixed[0], 1);
         EXPECT_EQ(r.easter.windowCount, 1);
         EXPECT_EQ(r.easter.window[0], 8);
         EXPECT_EQ(r.easter.value[0], 0.25);
       }},
      {"REGRESSION tests and means", "start=jan1990",
       "regression aictest=(td easter) noapply=(ao) eastermeans=yr500;",
       [](S s, F) {
         EXPECT_EQ(
             s.regression.aicTest[kAicTd] + s.regression.aicTest[kAicEaster],
             2);
         EXPECT_EQ(s.regression.noApply[kNoApplyAo], 1);
         EXPECT_EQ(s.easterMeansValue, 1);
       }},
      {"REGRESSION SINCOS with several frequencies", "start=jan1990",
       "regression predefined=(sincos(4,6));",
       [](S s, F) {
         // One SINCOS request holds its frequencies as a list in the order written, so 6 is at
         // index 1.
         EXPECT_EQ(s.regression.sincos.frequencyCount, 2);
         EXPECT_EQ(s.regression.sincos.frequency[1], 6);
       }},
      {"ADJUST", "start=jan1990", "adjust predefined=(lpyear);",
       [](S s, F) {
         EXPECT_EQ(s.adjustGiven, 1);
         EXPECT_EQ(s.adjust.lpyear, 1);
         EXPECT_EQ(s.adjust.kind, 4);
       }},
      {"INPUT with user type and starting value", "start=jan1990",
       "input cost / usertype=(td) b=(0.5 f);",
       [](S s, F) {
         ASSERT_EQ(s.userVars.count, 1);
         // INPUT alone turns on both the regression and the event flags, without a REGRESSION or
         // EVENT statement in the step.
         EXPECT_EQ(s.regressionGiven, 1);
         EXPECT_EQ(s.eventsPresent, 1);
       }},
      // ---- OUTPUT and TABLES ----
      {"OUTPUT D8B", "start=jan1990", "output out=t.o d8b yrseas;",
       [](S s, F flags) {
         // Table number t is kept at index t - 1, so table 377 is the last element. The size is
         // asserted first because indexing past the end of a vector is undefined.
         ASSERT_EQ(flags.size(), 377u);
         for (int t : {130, 375, 376, 377}) EXPECT_EQ(flags[t - 1], 1) << t;
         // D8B raises four flags, and the count of 4 shows that no other table was flagged with
         // them.
         EXPECT_EQ(s.outFlagCount, 4);
         EXPECT_EQ(s.output.yearSeas.value, 2);
       }},
      {"OUTPUT without tables", "start=jan1990", "output out=t.o;",
       [](S s, F flags) {
         ASSERT_EQ(flags.size(), 377u);
         // An OUTPUT statement that names no table still selects one, number 2.
         EXPECT_EQ(flags[2 - 1], 1);
         EXPECT_EQ(s.outFlagCount, 1);
       }},
      {"TABLES", "start=jan1990", "tables a19 e1 nosum;",
       [](S s, F) {
         EXPECT_EQ(s.tablesGiven, 1);
         // NOSUM is an option and is not counted as a table, so the count stays at 2.
         EXPECT_EQ(s.tables.count, 2);
         EXPECT_EQ(s.tables.noSum, 1);
       }},
  };
  return cases;
}

// Each test gets a new fixture object, so data sets and log text do not pass from one test to
// another. Cases looped inside one test do share the fixture.
class StmtProgram : public ::testing::Test {
 protected:
  void SetUp() override { f.csv("sales", salesCsv({"east"})); }
  programFixture f;
};

TEST_F(StmtProgram, EveryOptionReachesItsSetting) {
  for (const optionCase& c : optionCases()) {
    SCOPED_TRACE(c.what);
    // The first row of the table becomes "proc x12 data=t.sales start=mar1990; var sales;  run;".
    // Starting from a std::string makes the additions that follow string concatenation.
    std::string program = std::string("proc x12 data=t.sales ") + c.proc +
                          "; var sales; " + c.statements + " run;";
    host::programOutcome out = f.run(program);
    // This must hold before steps[0] is read. A failed ASSERT here ends the whole loop, whereas a
    // failed EXPECT lets the later cases run.
    ASSERT_EQ(out.steps.size(), 1u) << f.logText();
    // The statements are accepted; the series themselves may still fail on
    // a span beyond the data or in a stage that is not built yet.
    EXPECT_NE(out.steps[0].returnCode, kRcStatements) << f.logText();
    EXPECT_NE(out.steps[0].returnCode, kRcParse) << f.logText();
    // The check below reads the captured state, so exactly one must exist for this run.
    ASSERT_EQ(f.statesCaptured(), 1u) << f.logText();
    c.check(f.state(), f.outFlags());
  }
}

TEST_F(StmtProgram, AbsentOptionsKeepTheirDefaults) {
  host::programOutcome out =
      f.run("proc x12 data=t.sales start=jan1990; var sales; run;");
  ASSERT_EQ(f.statesCaptured(), 1u) << f.logText();
  const x12MainStructure& s = f.state();
  // Each flag here is raised by a statement or option that the program leaves out, so every one
  // must still be 0. A new statement's flag belongs in this list.
  const int given[] = {s.x11Given,
                       s.transformGiven,
                       s.seatsGiven,
                       s.forecastGiven,
                       s.arimaGiven,
                       s.estimateGiven,
                       s.automdlGiven,
                       s.pickmdlGiven,
                       s.identifyGiven,
                       s.checkGiven,
                       s.outlierGiven,
                       s.regressionGiven,
                       s.adjustGiven,
                       s.outputGiven,
                       s.tablesGiven,
                       s.forceGiven,
                       s.eventsPresent,
                       s.printOff,
                       s.proc.spectrumSeries.given,
                       s.proc.date.given};
  for (int g : given) EXPECT_EQ(g, 0);
  // The default plots: every series and residual plot, the forecasts, and
  // the adjusted and irregular spectra.
  const plotRequests& p = s.proc.plots;
  EXPECT_EQ(p.seriesAcf + p.seriesPacf + p.seriesSpectrum, 3);
  EXPECT_EQ(p.residualAcf + p.residualSqAcf + p.residualHistogram, 3);
  EXPECT_EQ(p.forecasts, 1);
  // The model plot is the exception among the forecast plots: it appears only on request.
  EXPECT_EQ(p.model, 0);
  EXPECT_EQ(p.saSpectrum + p.irregularSpectrum, 2);
}

// Each program is valid apart from the statements under test, so the return code can be traced to
// them. The message is checked as well because all the cases share one code.
TEST_F(StmtProgram, InvalidOptionsEndTheStepWith3000) {
  struct Case {
    const char* what;
    const char* statements;
    const char* message;  // part of the message text
  };
  // The rows cover a value out of range, two requests that clash within one statement, two
  // statements that exclude each other, and a value that contradicts the step. START=JAN1990 makes
  // the step monthly before ARIMA is read, so a period of 4 can be refused as a statement error.
  const Case kCases[] = {
      {"FORECAST ALPHA= outside (0, 1)", "forecast alpha=1.5;", "ALPHA=1.5"},
      {"OUTLIER ALMOST= not above 0", "outlier almost=0;", "ALMOST="},
      {"TD with LPYEAR", "regression predefined=(td lpyear);", "LPYEAR cannot"},
      {"LOM with LPYEAR in ADJUST", "adjust predefined=(lom lpyear);",
       "leap year"},
      {"AUTOMDL with PICKMDL", "pickmdl; automdl;", "AUTOMDL and PICKMDL"},
      {"ARIMA period 4 in a monthly step", "arima model=((0 1 1)(0 1 1) 4);",
       "seasonal period 4"},
      {"OUTLIER TCRATE= of 1", "outlier tcrate=1;", "TCRATE="},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The log is kept from run to run, so without this a message from an earlier case could
    // satisfy the search below.
    f.host().clearLog();
    std::string program =
        std::string("proc x12 data=t.sales start=jan1990; var sales; ") +
        c.statements + " run;";
    host::programOutcome out = f.run(program);
    ASSERT_EQ(out.steps.size(), 1u);
    EXPECT_EQ(out.steps[0].returnCode, kRcStatements) << f.logText();
    EXPECT_TRUE(f.logContains(c.message)) << f.logText();
  }
}

// With the period from the dates (DATE=, no INTERVAL= or SEASONS=), an
// ARIMA period that does not fit is refused when the series is read, with
// the series' period named.
TEST_F(StmtProgram, ArimaPeriodNamesThePeriodOfTheDates) {
  host::programOutcome out = f.run(
      "proc x12 data=t.sales date=date; var sales;"
      " arima model=((0 1 1)(0 1 1) 24); run;");
  ASSERT_EQ(out.steps.size(), 1u);
  EXPECT_NE(out.steps[0].returnCode, 0);
  // Both numbers matter: 24 comes from the ARIMA statement and 12 from the dates of the series.
  EXPECT_TRUE(f.logContains(
      "seasonal period 24 does not fit the procedure's seasonal period 12"))
      << f.logText();
}

TEST_F(StmtProgram, StatementsAfterAnErrorAreNotRead) {
  // A wrong TRENDMA= before a FORECAST statement leaves FORECAST unread.
  host::programOutcome out = f.run(
      "proc x12 data=t.sales start=jan1990; var sales; x11 trendma=12; "
      "forecast lead=24; run;");
  // The state is captured even though the step ends with a statement error, which is what lets the
  // test see how far the reading got.
  ASSERT_EQ(f.statesCaptured(), 1u);
  EXPECT_EQ(out.steps[0].returnCode, kRcStatements);
  EXPECT_EQ(f.state().forecastGiven, 0);
  EXPECT_EQ(f.state().forecast.lead.given, 0);
}

TEST_F(StmtProgram, EventStatementReadsTheEventSet) {
  // A name the set does not know is reported and the step goes on.
  host::programOutcome out = f.run(
      "proc x12 data=t.sales start=jan1990; var sales; event myevent; run;");
  ASSERT_EQ(f.statesCaptured(), 1u) << f.logText();
  EXPECT_EQ(out.steps[0].returnCode, kRcOk);
  // The EVENT statement raises both flags even though its only name turns out to be unknown.
  EXPECT_EQ(f.state().regressionGiven, 1);
  EXPECT_EQ(f.state().eventsPresent, 1);
  EXPECT_TRUE(f.logContains("myevent is not an event")) << f.logText();

  // INEVENT= defines X; only the unknown name is reported.
  f.host().clearLog();
  // A row with just a name is enough to define an event.
  f.csv("ev", "_NAME_\nx\n");
  out = f.run(
      "proc x12 data=t.sales inevent=t.ev start=jan1990; var sales;"
      " event x other; run;");
  EXPECT_EQ(out.steps[0].returnCode, kRcOk) << f.logText();
  EXPECT_TRUE(f.logContains("other is not an event")) << f.logText();
  EXPECT_FALSE(f.logContains("x is not an event")) << f.logText();
}

TEST_F(StmtProgram, EventThatIsAUserVariableIsDroppedAlone) {
  // The clash comes first: the event after it is still made, and its
  // regressor is computed.
  f.csv("ue",
        "date,sales,easter\n2000-01-01,10,0\n2000-02-01,11,0\n"
        "2000-03-01,12,1\n");
  f.run(
      "proc x12 data=t.ue date=date; var sales; userdefined easter;"
      " event easter linear; run;");
  EXPECT_TRUE(f.logContains("The event easter is also a user variable"))
      << f.logText();
  // LINEAR needs no INEVENT= data set, so silence here means the name was recognised after the
  // clash.
  EXPECT_FALSE(f.logContains("is not an event")) << f.logText();
  EXPECT_FALSE(f.logContains("The regressor of the event")) << f.logText();
}

TEST_F(StmtProgram, EventdsDataSetsAreClosedAtEachStepEnd) {
  f.csv("dk", "_NAME_,_CLASS_,_STARTDATE_\nfair,DATEKEY,2000-02-01\n");
  std::string program = "options eventds=(t.dk);\n";
  // Five steps are run so that a data set left open by each would add up in the open count.
  for (int step = 0; step < 5; ++step)
    program += "proc x12 data=t.sales date=date; var sales; event fair; run;\n";
  // The count is taken after the CSV has been set up and before the run, so only what the program
  // itself leaves open can change it.
  const std::size_t before = host::data::current()->openCount();
  host::programOutcome out = f.run(program);
  ASSERT_EQ(out.steps.size(), 5u);
  for (const auto& step : out.steps) EXPECT_EQ(step.returnCode, kRcOk);
  // Finding FAIR in every step proves that the EVENTDS= data set was really read each time;
  // otherwise the equal counts below would prove nothing.
  EXPECT_FALSE(f.logContains("is not an event")) << f.logText();
  EXPECT_EQ(host::data::current()->openCount(), before);
}

}  // namespace
}  // namespace zov::testing
