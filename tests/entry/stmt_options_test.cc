// The statement readers: every option of every statement lands in its
// setting, conflicting or invalid options give their messages and a
// statement error.  Nodes carry the bits and slots the grammar fills for the
// option (entry/grammar_tables.cc); expected values are those of the
// statement's option table.
#include <cmath>
#include <functional>
#include <vector>

#include "entry/reader.h"
#include "entry/stmt_settings.h"
#include "interval/interval.h"
#include "numeric/missing.h"
#include "stmt_fixture.h"

namespace zov {
namespace {

using testing::node;

// Adds nothing to statementTest; it only gives these tests their own name. gtest builds a new
// fixture per test, so a test starts with an empty message list and accepted at 1. Within a test,
// state and messages pile up from one reader call to the next, which is why the loops below reset
// by hand whatever the next row examines.
class StmtOptions : public testing::statementTest {};

// ---------------------------------------------------------------------------
// PROC X12: interval and period.

TEST_F(StmtOptions, ProcIntervalAndPeriod) {
  struct Case {
    const char* what;
    int seasons;           // SEASONS= (0: absent)
    const char* interval;  // INTERVAL= name (null: absent)
    int expectPeriod;
    int expectCode;
  };
  const Case kCases[] = {
      {"SEASONS=4 alone gives QUARTER", 4, nullptr, 4, kIntQtr},
      {"SEASONS=12 alone gives MONTH", 12, nullptr, 12, kIntMonth},
      {"INTERVAL=QTR alone gives 4", 0, "QTR", 4, kIntQtr},
      {"INTERVAL=MONTH alone gives 12", 0, "MONTH", 12, kIntMonth},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Replacing the whole state also overwrites the procName and accepted values the fixture
    // constructor set; accepted is put back because the readers are entered with it at 1.
    state() = x12MainStructure{};
    state().accepted = 1;
    node n("X12");
    // The node will hold only a pointer to this descriptor, so it must live until x12proc has
    // returned.
    intervalDescriptor d;
    // Bits and slots are numbered independently: SEASONS= is bit 7 with its value in slot 9, while
    // INTERVAL= sits in slot 7. SEASONS=4 thus turns bit 7 on and stores 4 in slot 9, leaving slot
    // 7 empty.
    if (c.seasons) n.bit(7).number(9, c.seasons);
    if (c.interval) {
      ASSERT_EQ(zintprs(c.interval, -1, &d), kIntOk);
      n.get().slot(7).type = slotInterval;
      n.get().slot(7).value.interval = &d;
    }
    x12proc(state(), state(), n);
    EXPECT_EQ(state().proc.period, c.expectPeriod);
    EXPECT_EQ(state().proc.interval.code, c.expectCode);
    // Expected to be 1 even in the SEASONS= rows: an interval derived from the period counts as
    // given.
    EXPECT_EQ(state().proc.intervalGiven, 1);
  }
}

TEST_F(StmtOptions, ProcStartDatesAndIntervalErrors) {
  // START= alone: monthly, period 12, read with MONYY.
  {
    node n("X12");
    // MAR1990 is split into startYear 1990 and startPeriod 3, March being the third of the 12
    // periods that START= alone implies.
    n.text8(10, "MAR1990");
    x12proc(state(), state(), n);
    EXPECT_EQ(state().proc.startGiven, 1);
    EXPECT_EQ(state().proc.period, 12);
    EXPECT_EQ(state().proc.startYear, 1990);
    EXPECT_EQ(state().proc.startPeriod, 3);
    EXPECT_EQ(state().accepted, 1);
  }
  struct Case {
    const char* what;
    int seasons;
    const char* interval;
    const char* start;
    int message;
    // Selects which of two exclusive failure flags is expected. An unreadable date is an error of
    // the statement itself; a bad interval or period fails the BY group instead. Both clear
    // accepted.
    bool statementError;  // else a BY-group failure
  };
  const Case kCases[] = {
      {"MONTH with 4 is not a pair", 4, "MONTH", "JAN1990", 17, false},
      {"period 6", 6, nullptr, "JAN1990", 18, false},
      {"weekly interval", 0, "WEEK", "JAN1990", 19, false},
      {"unreadable start", 0, nullptr, "NOTADATE", 29, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    state() = x12MainStructure{};
    state().accepted = 1;
    // issued() searches everything recorded since the last clear, so a message left by an earlier
    // row could satisfy a later one.
    testing::recorded().clear();
    node n("X12");
    intervalDescriptor d;
    if (c.seasons) n.bit(7).number(9, c.seasons);
    if (c.interval) {
      ASSERT_EQ(zintprs(c.interval, -1, &d), kIntOk);
      n.get().slot(7).type = slotInterval;
      n.get().slot(7).value.interval = &d;
    }
    n.text8(10, c.start);
    x12proc(state(), state(), n);
    EXPECT_TRUE(issued(c.message));
    EXPECT_EQ(state().accepted, 0);
    EXPECT_EQ(state().statementError, c.statementError ? 1 : 0);
    EXPECT_EQ(state().byGroupFailed, c.statementError ? 0 : 1);
  }
}

TEST_F(StmtOptions, ProcFlagsSpanSpectrumAndDate) {
  // The reader gets the number of the DATE= variable through state().dateVariable, not from the
  // node, whose name list is left empty. That is where the 3 expected in date.value comes from.
  std::int32_t dateNumber = 3;
  state().dateVariable = &dateNumber;
  node n("X12");
  n.list(3, {}).bit(6).bit(8).bit(9).number(25, 2);
  // Set after list(), so that the slot ends up tagged as a list of names, whatever tag the call
  // for numbers gave it.
  n.get().slot(3).type = slotNameList;
  n.text8(11, "JAN90").text8(12, "DEC99");
  x12proc(state(), state(), n);
  const procOptions& p = state().proc;
  EXPECT_EQ(p.date.given, 1);
  EXPECT_EQ(p.date.value, 3);
  // The two span dates use slots 11 and 12; START= is slot 10, which stays empty here, so a span
  // must not count as a start date.
  EXPECT_EQ(p.startGiven, 0);
  EXPECT_EQ(state().printOff, 1);
  EXPECT_EQ(p.noTrimMiss, 1);
  EXPECT_EQ(p.periodogram, 1);
  EXPECT_EQ(p.spectrumSeries.given, 1);
  EXPECT_EQ(p.spectrumSeries.value, 2);
  EXPECT_EQ(p.spanStart.given, 1);
  // Span texts are kept as eight-character fields padded with blanks: JAN90 is followed by three
  // blanks. The explicit length 8 makes the comparison independent of a terminator.
  EXPECT_EQ(std::string(p.spanStart.text, 8), "JAN90   ");
  EXPECT_EQ(std::string(p.spanEnd.text, 8), "DEC99   ");
  // Absent options: the flags are written as 0.
  node bare("X12");
  // Runs on the state the first statement filled, so printOff and periodogram must go from 1 back
  // to 0. A reader that only ever set flags would fail here.
  x12proc(state(), state(), bare);
  EXPECT_EQ(state().printOff, 0);
  EXPECT_EQ(state().proc.periodogram, 0);
}

TEST_F(StmtOptions, ProcPlotRules) {
  // Flags in plotRequests order: series ACF PACF SPECTRUM; residual ACF PACF
  // SQACF HISTOGRAM SPECTRUM; forecasts; SA spectrum; IC spectrum.
  struct Case {
    const char* what;
    std::vector<int> bits;
    std::array<int, 11> on;
    int saGroup;
  };
  // A group option such as RESIDUAL(ACF) narrows its own group and leaves the others at their
  // defaults: bit 45 keeps residual ACF, clears the other four residual plots and touches nothing
  // else. ONLY (bit 23) drops the defaults first, so SA(ALL) leaves just the SA spectrum on.
  // SERIES(NONE) clears the three series plots alone.
  const std::vector<Case> kCases = {
      {"no PLOTS: the defaults", {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0},
      {"PLOTS=(RESIDUAL(ACF))", {45}, {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1}, 0},
      {"PLOTS(ONLY)=(SA(ALL))", {23, 60}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 1},
      {"PLOTS=NONE PLOTS=ALL: NONE wins",
       {20, 21},
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0},
      {"PLOTS=ALL", {20}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0},
      {"PLOTS=SERIES(NONE)", {34}, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Only the plot flags are reset between rows; otherwise saGroup or a selection from one row
    // could carry over into the next.
    state().proc.plots = plotRequests{};
    node n("X12");
    for (int b : c.bits) n.bit(b);
    x12proc(state(), state(), n);
    const plotRequests& p = state().proc.plots;
    const std::array<int, 11> got = {
        p.seriesAcf,         p.seriesPacf,       p.seriesSpectrum,
        p.residualAcf,       p.residualPacf,     p.residualSqAcf,
        p.residualHistogram, p.residualSpectrum, p.forecasts,
        p.saSpectrum,        p.irregularSpectrum};
    EXPECT_EQ(got, c.on);
    EXPECT_EQ(p.saGroup, c.saGroup);
  }
}

// ---------------------------------------------------------------------------
// X11, TRANSFORM, SEATSDECOMP, FORECAST.

TEST_F(StmtOptions, X11Options) {
  node n("X11");
  n.bit(5)
      .bit(2)
      .bit(1)  // MODE=(ADD MULT)
      .bit(6)  // OUTFCST
      .bit(18)
      .bit(23)  // FINAL=ALL
      .bit(24)
      .bit(26)  // FORCE=ROUND
      .bit(7)
      .bit(9)
      .bit(11)
      .bit(16)
      .list(5, {1, 3})  // SEASONALMA=(S3X3 S3X9)
      .bit(17)
      .number(1, 13)  // TRENDMA=13
      .bit(30)
      .number(3, 2.0)  // SIGMALIM=(,2.0)
      .bit(31)
      .number(4, 2)  // TYPE=TREND
      .bit(32)
      .bit(33);
  x12x11(state(), n);
  const x11Options& x = state().x11;
  EXPECT_EQ(state().x11Given, 1);
  EXPECT_EQ(x.mode.value, 2);  // ADD is tested after MULT
  EXPECT_EQ(state().forecast.outFcst, 1);
  // FINAL=ALL has to turn on four separate flags; the sum reaches 4 only if none of them is left
  // out.
  EXPECT_EQ(x.finalAo + x.finalLs + x.finalTc + x.finalUser, 4);
  EXPECT_EQ(state().forceGiven, 1);
  EXPECT_EQ(x.forceRound, 1);
  EXPECT_EQ(x.forceTotals, 0);
  // The choice matches the first entry of SEASONALMA=, while the complete list is kept beside it:
  // codes 1 and 3 give a count of 2 with 3 at index 1.
  EXPECT_EQ(x.seasonalMaChoice, kSmaS3x3);
  EXPECT_EQ(x.seasonalMaCount, 2);
  EXPECT_EQ(x.seasonalMaList[1], 3);
  EXPECT_EQ(x.trendMa.value, 13);
  // SIGMALIM=(,2.0) fills only the slot of the upper limit. The omitted lower limit must read as
  // missing rather than as 0, which would look like a value the user gave.
  EXPECT_TRUE(isMissing(x.sigmaLower));
  EXPECT_EQ(x.sigmaUpper, 2.0);
  EXPECT_EQ(x.type, 2.0);
  EXPECT_EQ(x.centerSeasonal, 1);
  EXPECT_EQ(x.keepHoliday, 1);
  EXPECT_EQ(state().accepted, 1);
}

TEST_F(StmtOptions, EvenTrendmaEndsTheReading) {
  node n("X11");
  n.bit(17).number(1, 12);
  x12x11(state(), n);
  EXPECT_TRUE(issued(42));
  EXPECT_EQ(state().statementError, 1);
  // An even TRENDMA= clears accepted as well as raising statementError. Compare IDENTIFY with too
  // many orders, which raises statementError but leaves accepted at 1 so that reading goes on.
  EXPECT_EQ(state().accepted, 0);
}

TEST_F(StmtOptions, TransformSeatsForecast) {
  node t("TRANSFORM");
  // Zero is a legitimate POWER= value, so presence is carried by the given flag and not by the
  // number. When both options stand in one statement the power is taken and functionGiven stays 0.
  t.bit(1).number(1, 0).bit(3);  // POWER=0 FUNCTION=LOG: the power only
  x12trans(state(), t);
  EXPECT_EQ(state().transform.power.given, 1);
  EXPECT_EQ(state().transform.power.value, 0.0);
  EXPECT_EQ(state().transform.functionGiven, 0);
  // This second statement reuses the state in which a power was already stored; FUNCTION=SQRT must
  // still be recorded, because the preference for POWER= applies within one statement.
  node sqrt("TRANSFORM");
  sqrt.bit(4);
  x12trans(state(), sqrt);
  EXPECT_EQ(state().transform.functionSqrt, 1);

  node s("SEATSDECOMP");
  s.number(2, 2).bit(21).number(5, 24).bit(22).number(6, 12);
  x12seats(state(), state(), s);
  EXPECT_EQ(state().seatsGiven, 1);
  EXPECT_EQ(state().seatsSeriesSlot, 19);
  EXPECT_EQ(state().seatsDecomp.yearSeas.value, 2);
  EXPECT_EQ(state().seatsDecomp.lead.value, 24);
  EXPECT_EQ(state().seatsDecomp.backcast.value, 12);

  node f("FORECAST");
  f.bit(1).number(1, 12).bit(2).number(2, 3).bit(3).bit(5).bit(6).number(3,
                                                                         0.1);
  x12fcst(state(), f);
  const forecastOptions& fo = state().forecast;
  EXPECT_EQ(fo.lead.value, 12);
  EXPECT_EQ(fo.backcast.value, 3);
  EXPECT_EQ(fo.out1Step + fo.outBkcst + fo.outFcst, 3);
  EXPECT_EQ(fo.alpha.value, 0.1);
  EXPECT_EQ(state().accepted, 1);

  node bad("FORECAST");
  // ALPHA= is slot 3, and 1.0 is itself refused, so the upper bound is exclusive. The option's bit
  // is not set here: a filled slot is enough to trigger the check.
  bad.number(3, 1.0);
  x12fcst(state(), bad);
  EXPECT_TRUE(issued(2706));
  EXPECT_EQ(state().statementError, 1);
}

// ---------------------------------------------------------------------------
// Model statements.

TEST_F(StmtOptions, ArimaModelAndPeriodCheck) {
  node n("ARIMA");
  n.bit(5).number(2, 1);  // MODEL=((1 0 0))
  x12arstm(state(), n);
  const modelOrderRecord& r = state().arimaStmtRecord;
  EXPECT_EQ(state().arimaModelGiven, 1);
  EXPECT_EQ(r.p, 1);
  // Orders left out of MODEL= are stored as 0, and so is the period when the model names none.
  EXPECT_EQ(r.P + r.d + r.D + r.q + r.Q + r.period, 0);

  state().proc.period = 4;  // a quarterly step
  node seasonal("ARIMA");
  // Slot 9 carries the model's own period. Its 12 contradicts the step's period of 4 set above,
  // which gives message 637/39.
  seasonal.bit(5).number(6, 1).number(4, 1).number(7, 1).number(5, 1).number(
      9, 12);
  x12arstm(state(), seasonal);
  EXPECT_TRUE(issued(39));
  EXPECT_EQ(state().statementError, 1);
}

TEST_F(StmtOptions, ArimaAndAutomdlOrder) {
  node a("ARIMA");
  a.bit(5).number(2, 2);
  x12arstm(state(), a);
  node m("AUTOMDL");
  x12amdl(state(), m);
  EXPECT_TRUE(issued(54));
  // AUTOMDL replaces the earlier ARIMA statement: the given flag is cleared and the stored order p
  // goes from 2 back to 0, so no trace of the model is left for later use. Only message 54 is
  // issued; the step stays accepted.
  EXPECT_EQ(state().arimaGiven, 0);
  EXPECT_EQ(state().arimaStmtRecord.p, 0);
  EXPECT_EQ(state().automdlGiven, 1);
  // A later ARIMA statement is ignored.
  testing::recorded().clear();
  node late("ARIMA");
  late.bit(5).number(2, 3);
  x12arstm(state(), late);
  EXPECT_TRUE(issued(54));
  EXPECT_EQ(state().arimaGiven, 0);
  EXPECT_EQ(state().arimaStmtRecord.p, 0);
  EXPECT_EQ(state().accepted, 1);
  // PICKMDL after AUTOMDL is a statement error.
  node pick("PICKMDL");
  // Depends on automdlGiven still being 1 from the AUTOMDL statement above; the two ways of
  // choosing a model exclude each other.
  x12pick(state(), pick);
  EXPECT_TRUE(issued(117));
  EXPECT_EQ(state().statementError, 1);
}

TEST_F(StmtOptions, EstimateOptions) {
  node n("ESTIMATE");
  n.bit(1)
      .number(1, 200)
      .bit(2)
      .number(2, 1e-6)
      .bit(3)
      .bit(5)
      .bit(6)
      .number(3, 0)
      .number(4, 1);  // EXACT=MA
  x12estim(state(), n);
  const estimateOptions& e = state().estimate;
  EXPECT_EQ(e.maxIterations.value, 200);
  EXPECT_EQ(e.tol.value, 1e-6);
  EXPECT_EQ(e.itPrint + e.printErr, 2);
  // Slots 3 and 4 are the AR and MA halves of EXACT=. EXACT=MA fills both, with 0 and 1, so the AR
  // half is switched off explicitly.
  EXPECT_EQ(e.exactAr, 0);
  EXPECT_EQ(e.exactMa, 1);
}

TEST_F(StmtOptions, AutomdlPrintSelections) {
  // Settings: general, unit-root tests, automatic choice, best five, final
  // checks, initial choice.
  struct Case {
    const char* what;
    std::vector<int> bits;
    std::array<int, 6> on;
  };
  // Bit 1 marks PRINT= as present. BEST5MODEL (bit 7) adds to the defaults, so without ONLY the
  // other five stay on; with ONLY (bit 22) it is the sole setting left.
  const std::vector<Case> kCases = {
      {"PRINT=(BEST5MODEL)", {1, 7}, {1, 1, 1, 1, 1, 1}},
      {"PRINT=(ONLY BEST5MODEL)", {1, 22, 7}, {0, 0, 0, 1, 0, 0}},
      {"PRINT=NONE", {1, 2}, {0, 0, 0, 0, 0, 0}},
      {"PRINT=ALL", {1, 21}, {1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    state().automdl = automdlOptions{};
    node n("AUTOMDL");
    for (int b : c.bits) n.bit(b);
    x12amdl(state(), n);
    const automdlOptions& a = state().automdl;
    const std::array<int, 6> got = {a.printGeneral,     a.printUnitRootTest,
                                    a.printAutoChoice,  a.printBest5Model,
                                    a.printFinalChecks, a.printInitChoiceMdl};
    EXPECT_EQ(got, c.on);
    // NONE is set by NONE itself and by ALL, which sets every setting.
    EXPECT_EQ(a.printNone, c.bits.back() == 2 || c.bits.back() == 21 ? 1 : 0);
  }
}

TEST_F(StmtOptions, AutomdlOptions) {
  node n("AUTOMDL");
  n.bit(11)
      .bit(12)
      .bit(13)
      .bit(14)
      .number(1, 3)
      .number(2, 2)  // MAXORDER
      .bit(15)
      .number(3, 1)
      .number(4, 0)  // DIFFORDER
      .bit(16)
      .number(5, 0.99)
      .bit(17)
      .number(6, 0.2)
      .bit(18)
      .number(7, 1.5)
      .bit(19)
      .number(8, 2)
      .number(9, 1)  // MAXDIFF
      .bit(20)
      .bit(23)
      .number(10, 1)
      .bit(24)
      .number(11, 10);
  x12amdl(state(), n);
  const automdlOptions& a = state().automdl;
  EXPECT_EQ(a.balanced + a.hrInitial + a.acceptDefault + a.noInt, 4);
  EXPECT_EQ(a.maxOrder.nonseasonal, 3);
  EXPECT_EQ(a.maxOrder.seasonal, 2);
  // DIFFORDER= and MAXDIFF= are both stored as written, although they conflict. The conflict is a
  // matter for x12amdfn, which runs once the statements are read and knows the complete set of
  // options.
  EXPECT_EQ(a.diffOrder.nonseasonal, 1);
  EXPECT_EQ(a.maxDiff.nonseasonal, 2);
  EXPECT_EQ(a.ljungBoxLimit.value, 0.99);
  EXPECT_EQ(a.reduceCv.value, 0.2);
  EXPECT_EQ(a.armaCv.value, 1.5);
  EXPECT_EQ(a.diffId.value, 1);
  EXPECT_EQ(a.maxExactFirst.value, 10);
  // After the walk: DIFFORDER= and MAXDIFF= together.
  x12amdfn(state());
  EXPECT_TRUE(issued(2086));
}

TEST_F(StmtOptions, AutomdlWithoutOrdersNotesTheDefaultsOnce) {
  node n("AUTOMDL");
  x12amdl(state(), n);
  x12amdfn(state());
  // Counterpart of message 2086: here neither MAXORDER=, DIFFORDER= nor MAXDIFF= was given, so the
  // closing step notes the default orders and marks in autoOrdersNoted that it has done so.
  EXPECT_TRUE(issued(2085));
  EXPECT_EQ(state().autoOrdersNoted, 1);
}

TEST_F(StmtOptions, PickmdlOptions) {
  node n("PICKMDL");
  // No bits are set in this node: PICKMDL options are recognised by their filled slots alone,
  // including METHOD with the value 0.
  n.text(1, "MODEL")
      .number(2, 0)
      .number(3, 1)
      .number(4, 1)
      .number(5, 0.9)
      .number(6, 15)
      .number(7, 18)
      .number(8, 5)
      .number(9, 1);
  x12pick(state(), n);
  const pickmdlOptions& p = state().pickmdl;
  EXPECT_EQ(state().pickmdlGiven, 1);
  // The length counts the name without its padding: MODEL is 5 long, though the field holds 8
  // characters.
  EXPECT_EQ(p.mdlVarLength, 5);
  EXPECT_EQ(std::string(p.mdlVar, 8), "MODEL   ");
  EXPECT_EQ(p.method.value, 0);
  EXPECT_EQ(p.idReg.value, 1);
  EXPECT_EQ(p.outOfSample.value, 1);
  EXPECT_EQ(p.overDiff.value, 0.9);
  EXPECT_EQ(p.fcstLim.value, 15);
  EXPECT_EQ(p.bcstLim.value, 18);
  EXPECT_EQ(p.qLim.value, 5);
  EXPECT_EQ(p.arimaMiss.value, 1);
}

TEST_F(StmtOptions, IdentifyAndCheck) {
  node n("IDENTIFY");
  n.bit(1)
      .list(1, {0, 1, 2, 3})
      .bit(2)
      .list(2, {1})
      .bit(3)
      .bit(4)
      .number(4, 24);
  x12ident(state(), n);
  const identifyOptions& id = state().identify;
  EXPECT_TRUE(issued(14));               // the list is cut to three orders
  EXPECT_EQ(state().accepted, 1);        // and reading goes on, but the step
  EXPECT_EQ(state().statementError, 1);  // will end with a statement error
  EXPECT_EQ(id.diffCount, 3);
  // The first three orders survive the cut: from 0 1 2 3 the reader keeps 0 1 2, so index 2 holds
  // 2.
  EXPECT_EQ(id.diff[2], 2);
  EXPECT_EQ(id.sdiffCount, 1);
  EXPECT_EQ(id.sdiff[0], 1);
  EXPECT_EQ(id.printReg, 1);
  EXPECT_EQ(id.maxLag.value, 24);

  node empty("IDENTIFY");
  empty.bit(1).list(1, {});
  // Clears the count of 3 left by the first statement, so that the 1 expected below cannot be a
  // leftover.
  state().identify = identifyOptions{};
  x12ident(state(), empty);
  EXPECT_EQ(state().identify.diffCount, 1);  // an empty list keeps 1

  struct Case {
    std::vector<double> list;
    std::array<int, 7> on;
  };
  // Codes 1 to 7 select print[code - 1], so 1 and 4 turn on indexes 0 and 3. Code 8 turns on the
  // seven flags, and 9 clears them even when another code stands beside it.
  const Case kChecks[] = {{{1, 4}, {1, 0, 0, 1, 0, 0, 0}},   // ACF NORM
                          {{8}, {1, 1, 1, 1, 1, 1, 1}},      // ALL
                          {{1, 9}, {0, 0, 0, 0, 0, 0, 0}}};  // NONE
  // The state is deliberately carried from row to row: the NONE row runs after ALL and must end
  // with zeros, so a CHECK statement replaces the earlier print selection instead of adding to it.
  for (const Case& c : kChecks) {
    node chk("CHECK");
    chk.bit(1).number(1, 36).bit(2).list(2, c.list);
    x12check(state(), chk);
    std::array<int, 7> got{};
    for (int i = 0; i < 7; ++i) got[i] = state().check.print[i];
    EXPECT_EQ(got, c.on);
    EXPECT_EQ(state().check.maxLag.value, 36);
  }
}

TEST_F(StmtOptions, OutlierOptionsAndLimits) {
  node n("OUTLIER");
  n.bit(1)
      .number(1, 3.5)
      .bit(2)
      .number(2, 4)
      .bit(3)
      .number(3, 4.5)
      .bit(4)
      .number(4, 5)
      .number(5, 0.4)
      .bit(5)
      .bit(7)
      .bit(6)  // TYPE=(AO NONE)
      .number(6, 0.6)
      .number(7, 1)
      .number(8, 3)
      .text8(11, "JAN95")
      .number(13, 1)
      .number(14, 0.01);
  x12outl(state(), n);
  const outlierOptions& o = state().outlier;
  EXPECT_EQ(state().accepted, 1);
  EXPECT_EQ(o.cv.value, 3.5);
  EXPECT_EQ(o.tcCv.value, 5);
  EXPECT_EQ(o.almost.value, 0.4);
  // TYPE=(AO NONE) is stored as written, with both flags on; the reader does not let one cancel
  // the other.
  EXPECT_EQ(o.typeNone + o.typeAo, 2);
  EXPECT_EQ(o.tcRate.value, 0.6);
  EXPECT_EQ(o.method.value, 1);
  EXPECT_EQ(o.lsRun.value, 3);
  EXPECT_EQ(o.spanStart.given, 1);
  EXPECT_EQ(o.spanEnd.given, 0);
  EXPECT_EQ(o.cvMethod.value, 1);
  EXPECT_EQ(o.alpha.value, 0.01);

  struct Case {
    int slot;
    double value;
    int message;
  };
  // The first two rows sit exactly on their limits: ALMOST=0 and TCRATE=1 are themselves refused.
  const Case kBad[] = {{5, 0.0, 2003},    // ALMOST= not above 0
                       {6, 1.0, 2002},    // TCRATE= not below 1
                       {14, 0.2, 2001}};  // ALPHA= above 0.1
  for (const Case& c : kBad) {
    SCOPED_TRACE(c.message);
    state().statementError = 0;
    state().accepted = 1;
    node bad("OUTLIER");
    bad.number(c.slot, c.value);
    x12outl(state(), bad);
    EXPECT_TRUE(issued(c.message));
    EXPECT_EQ(state().statementError, 1);
  }

  // All three refused in one statement: the first is the one reported.
  testing::recorded().clear();
  state().statementError = 0;
  node all("OUTLIER");
  // The checks run in the order ALMOST=, TCRATE=, ALPHA= and stop at the first failure, so
  // messages 2002 and 2001 must not appear.
  all.number(5, 0.0).number(6, 2.0).number(14, 0.5);
  x12outl(state(), all);
  EXPECT_TRUE(issued(2003));
  EXPECT_FALSE(issued(2002));
  EXPECT_FALSE(issued(2001));
  EXPECT_EQ(state().statementError, 1);
}

// ---------------------------------------------------------------------------
// REGRESSION, ADJUST.

TEST_F(StmtOptions, RegressionStartingValues) {
  node n("REGRESSION");
  // PREDEFINED= arrives as parallel lists: slot 33 holds item codes, slot 37 their parameters and
  // slot 36 the number of items. Starting values work the same way, with values in 34, fixed flags
  // in 38 and their number in 35. TD (code 6) takes the first six values, 0.1 to 0.6.
  n.bit(1)
      .list(33, {6})
      .list(37, {0})
      .list(36, {1})  // PREDEFINED=(TD)
      .list(34, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7})
      .list(38, {0, 0, 0, 0, 0, 0, 1})
      .list(35, {7});
  x12regr(state(), n);
  const regressionSpec& r = state().regression;
  EXPECT_EQ(r.td.given, 1);
  EXPECT_EQ(r.td.values[5], 0.6);
  EXPECT_EQ(r.lpyear.values[0], 0.7);  // the seventh value is LPYEAR's
  EXPECT_EQ(r.lpyear.fixed[0], 1);
  // The spare value is stored and fixed for LPYEAR, but the regressor itself was not requested, so
  // given stays 0.
  EXPECT_EQ(r.lpyear.given, 0);

  node seas("REGRESSION");
  // SEASONAL (code 5) without starting values: its values must read as missing, since 0 would be a
  // real starting value.
  seas.bit(1).list(33, {5}).list(37, {0}).list(36, {1});
  state().regression = regressionSpec{};
  x12regr(state(), seas);
  for (int i = 0; i < 11; ++i)
    EXPECT_TRUE(isMissing(state().regression.seasonal.values[i]));
}

TEST_F(StmtOptions, RegressionWindowsAndChecks) {
  node n("REGRESSION");
  // Four EASTER items with windows 8, 8, 15 and 30. The repeated 8 shares one entry whose count
  // becomes 2, 15 gets the second entry, and 30 is refused with a message but without failing the
  // step.
  n.bit(1).list(33, {11, 11, 11, 11}).list(37, {8, 8, 15, 30}).list(36, {4});
  x12regr(state(), n);
  const windowedSetting& e = state().regression.easter;
  EXPECT_EQ(e.windowCount, 2);
  EXPECT_EQ(e.window[0], 8);
  EXPECT_EQ(e.count[0], 2);
  EXPECT_TRUE(issued(63));  // EASTER(30) skipped
  EXPECT_EQ(state().accepted, 1);

  struct Case {
    std::vector<double> items;
    std::vector<double> params;
    int message;
  };
  const Case kBad[] = {{{6, 3}, {0, 0}, 48},    // TD LPYEAR
                       {{6, 7}, {0, 0}, 47},    // TD TDNOLPYEAR
                       {{2, 15}, {0, 31}, 49},  // LOM TDSTOCK(31)
                       {{10, 8}, {0, 0}, 48}};  // LOMSTOCK TD1COEF
  for (const Case& c : kBad) {
    SCOPED_TRACE(c.message);
    // Regressors of the previous row would otherwise still be present and could conflict with this
    // row's items.
    state().regression = regressionSpec{};
    state().accepted = 1;
    node bad("REGRESSION");
    bad.bit(1)
        .list(33, c.items)
        .list(37, c.params)
        .list(36, {static_cast<double>(c.items.size())});
    x12regr(state(), bad);
    EXPECT_TRUE(issued(c.message));
    EXPECT_EQ(state().accepted, 0);
  }
}

TEST_F(StmtOptions, RegressionTestsAndSincos) {
  node n("REGRESSION");
  n.list(11, {1, 6})
      .list(12, {2})
      .number(13, 1)  // AICTEST NOAPPLY YR500
      .bit(1)
      .list(33, {16, 16})
      .list(37, {7, 6})
      .list(36, {2});
  x12regr(state(), n);
  const regressionSpec& r = state().regression;
  EXPECT_EQ(r.aicTestGiven, 1);
  EXPECT_EQ(r.aicTest[kAicTd] + r.aicTest[kAicEaster], 2);
  EXPECT_EQ(r.noApply[kNoApplyAo], 1);
  EXPECT_EQ(state().easterMeansValue, 1);
  EXPECT_TRUE(issued(82));  // SINCOS(7) in a monthly step
  // A monthly step has frequencies up to 12 / 2 = 6. SINCOS(7) is dropped with a message and takes
  // up no entry, so 6 lands at index 0.
  EXPECT_EQ(r.sincos.frequencyCount, 1);
  EXPECT_EQ(r.sincos.frequency[0], 6);
}

TEST_F(StmtOptions, AdjustKinds) {
  // x12proc is not run in this test, so the interval that ADJUST consults is set directly.
  state().proc.interval.code = kIntQtr;
  state().proc.interval.kind = kKindDate;
  node lom("ADJUST");
  lom.bit(1).list(33, {2});
  x12adjst(state(), lom);
  EXPECT_EQ(state().adjust.kind, 3);  // LOM in a quarterly step
  node both("ADJUST");
  // Here 3 is the item code of LPYEAR, not the stored kind 3 seen above. The conflict is found
  // because adjust.kind is kept from the earlier statement.
  both.bit(1).list(33, {3});
  x12adjst(state(), both);  // LPYEAR after LOM in an earlier statement
  EXPECT_TRUE(issued(79));
  EXPECT_EQ(state().statementError, 1);
}

// ---------------------------------------------------------------------------
// OUTPUT and TABLES.

class StmtOutput : public testing::statementTest {
 protected:
  // One flag per variable and table: 2 variables by 377 tables. The state borrows the vector's
  // storage, so flags_ must not be resized while a test runs.
  StmtOutput() : flags_(2 * 377, 0) {
    state().analysisCount = 2;
    state().outFlags = flags_.data();
  }
  int flagged(int variable, int table) const {
    // Variables count from 0 and tables from 1. Table 130 of variable 1 is at 377 + 129 = 506; the
    // last valid index is 377 + 376 = 753.
    return flags_[variable * 377 + table - 1];
  }
  std::vector<std::int32_t> flags_;
};

TEST_F(StmtOutput, D8bSelectsFourTablesForEveryVariable) {
  node n("OUTPUT");
  n.bit(61).bit(63).bit(64).bit(65);
  x12outpt(state(), state(), n);
  for (int v = 0; v < 2; ++v)
    for (int t : {130, 375, 376, 377}) EXPECT_EQ(flagged(v, t), 1);
  // Four tables for each of two variables: the counter counts flags, not tables.
  EXPECT_EQ(state().outFlagCount, 8);
  EXPECT_EQ(state().outputGiven, 1);
  EXPECT_FALSE(issued(24));
}

TEST_F(StmtOutput, NoTableFallsBackToA1) {
  node n("OUTPUT");
  x12outpt(state(), state(), n);
  EXPECT_TRUE(issued(24));
  // The fallback is written into the node as well: the reader turns on the bit of A1 in the
  // statement it was given, then flags table 2 for both variables.
  EXPECT_TRUE(n.get().bit(1));
  EXPECT_EQ(flagged(0, 2) + flagged(1, 2), 2);
  EXPECT_EQ(state().outFlagCount, 2);
}

TEST_F(StmtOutput, SecondStatementsCountOnlyNewFlags) {
  node d11("OUTPUT");
  d11.bit(70);
  x12outpt(state(), state(), d11);
  node again("OUTPUT");
  again.bit(70);
  x12outpt(state(), state(), again);
  // An OUTPUT statement with no table gets A1 only if nothing has been selected so far. The two
  // flags from the first statement prevent that, so the count stays at 2 and table 2 stays off.
  node none("OUTPUT");
  x12outpt(state(), state(), none);
  EXPECT_EQ(state().outFlagCount, 2);  // table 146 for two variables
  EXPECT_FALSE(issued(24));
  EXPECT_EQ(flagged(0, 2), 0);
}

TEST_F(StmtOutput, TablesList) {
  node n("TABLES");
  n.list(1, {18, 79}).bit(1);
  x12tabls(state(), state(), n);
  EXPECT_EQ(state().tablesGiven, 1);
  // Stops the test if the count is wrong, before entries that were not filled are read.
  ASSERT_EQ(state().tables.count, 2);
  EXPECT_EQ(state().tables.list[0], 18);
  EXPECT_EQ(state().tables.list[1], 79);
  EXPECT_EQ(state().tables.noSum, 1);
}

}  // namespace
}  // namespace zov
