// The estimation's reports: iteration history rows, the roots table of one
// factor and the notes of a failed estimation, read from the recorded calls
// of the output system and the log.
#include "regarima/model_reports.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../output/output_fixture.h"
#include "numeric/missing.h"
#include "numeric/packed.h"
#include "output/estimates.h"
#include "regarima/arima_model.h"
#include "regarima/chkroots.h"
#include "regarima/labels.h"
#include "regarima/regression_list.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"

namespace zov {
namespace {

using testing::missing;

struct Reports : testing::OutputFixture {
  // (0 1 1)(0 1 1)12: both MA slots free.
  void airline() {
    std::int32_t ok = 0;
    armaset(*state, *state, *state, *state, 0, 1, 1, 0, 1, 1, ok);
  }
  std::string text(int number, msgArgs args = {}) {
    return host.rt().messageText(637, number, args);
  }
  // The log holds these texts in this order (other lines may come between).
  void expectLogInOrder(const std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (const std::string& line : host.log())
      if (at < texts.size() && line.find(texts[at]) != std::string::npos) ++at;
    EXPECT_EQ(at, texts.size()) << host.logText();
  }
};

// Log likelihoods: python3 -c "import math;
//   print(-50*(math.log(2*math.pi*50/100)+1),
//   -50*(math.log(2*math.pi*25/100)+1))"
constexpr double kL50 = -107.23649429247, kL25 = -72.57913526447274;
constexpr double kNone = 1e300;  // the value is missing

struct IterCase {
  const char* name;
  int firstRow, regressors;
  std::vector<double> v;
  std::vector<double> b;
  const char* method;
  int iteration, count;
  // expected
  const char* type;
  int rowIteration, status, evaluations;
  double logLikelihood;  // kNone: missing
  double arma1, arma2, reg1;
};

TEST_F(Reports, IterationHistoryRows) {
  airline();
  x12MainStructure& s = *state;
  s.effectiveObs = 100;
  // clang-format off
  const IterCase cases[] = {
      {"start row, no regressors: likelihood shown", 1, 0, {50}, {.4, .6},
       "ARMA", 0, 3, "ARMA", 0, 0, -32767, kL50, .4, .6, kNone},
      {"n = 0: likelihood 0", 0, 0, {}, {.41, .61}, "ARMA", 1, 5,
       "ARMA", 1, 0, 5, 0, .41, .61, kNone},
      {"n = 2: residuals squared; padded method", 0, 0, {3, 4}, {.42, .62},
       "ARMA      ", 2, 7, "ARMA", 2, 0, 7, kL25, .42, .62, kNone},
      {"failed evaluation 16", 0, 0, {3, 4}, {.5, .7}, " ", -32767, 16,
       "ARMA", -1, 1, -1, kNone, .5, .7, kNone},
      {"failed evaluation 11", 0, 0, {}, {.5, .7}, " ", -32767, 11,
       "ARMA", -1, 2, -1, kNone, .5, .7, kNone},
      {"failed evaluation 12", 0, 0, {}, {.5, .7}, " ", -32767, 12,
       "ARMA", -1, 3, -1, kNone, .5, .7, kNone},
      {"failed evaluation 13", 0, 0, {}, {.5, .7}, " ", -32767, 13,
       "ARMA", -1, 4, -1, kNone, .5, .7, kNone},
      {"other code keeps the status", 0, 0, {}, {.5, .7}, " ", -32767, 99,
       "ARMA", -1, 4, -1, kNone, .5, .7, kNone},
      {"IGLS row: ARMA side missing", 0, 2, {50}, {1.5, 2.5}, "IGLS", 3, 9,
       "IGLS", 3, 0, 9, kL50, kNone, kNone, 1.5},
      {"blank method with regressors: ARMA row, slot 2 not stale", 0, 2,
       {50}, {.3}, " ", 4, 10, "ARMA", 4, 0, 10, kL50, .3, kNone, kNone},
      {"IGLS start row with regressors: likelihood missing", 1, 2, {50},
       {1.5, 2.5}, "IGLS", 0, 11, "IGLS", 0, 0, -32767, kNone, kNone, kNone,
       1.5},
      {"row after a start row keeps counting", 0, 2, {50}, {.3, .5}, "ARMA",
       1, 12, "ARMA", 1, 0, 12, kL50, .3, .5, kNone},
      {"start row after rows of an earlier estimation shows its own 0", 1, 0,
       {50}, {.1, .1}, "ARMA", 0, 3, "ARMA", 0, 0, -32767, kL50, .1, .1,
       kNone},
  };
  // clang-format on
  std::vector<std::string> calls;
  for (const IterCase& c : cases) {
    SCOPED_TRACE(c.name);
    s.iterFirstRow = c.firstRow;
    s.regressorCount = c.regressors;
    const auto rows = record([&] {
      prtiter(s, s, s, s, c.v.data(), static_cast<int>(c.v.size()), c.b.data(),
              static_cast<int>(c.b.size()), c.method, c.iteration, c.count);
    });
    calls.insert(calls.end(), rows.begin(), rows.end());
    const iterRow& r = s.iterRec;
    EXPECT_EQ(std::string(r.type, strnlen(r.type, sizeof r.type)), c.type);
    EXPECT_EQ(r.iteration, c.rowIteration);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.evaluations, c.evaluations);
    const auto check = [](double got, double want) {
      if (want == kNone)
        EXPECT_TRUE(missing(got)) << got;
      else
        EXPECT_NEAR(got, want, 1e-9);
    };
    check(r.logLikelihood, c.logLikelihood);
    check(r.arma[0], c.arma1);
    check(r.arma[1], c.arma2);
    check(r.reg[0], c.reg1);
    EXPECT_EQ(s.iterFirstRow, 0);
  }
  // One table for the estimation, one row per call.
  EXPECT_EQ(grep(calls, "rvkOpenTemplate").size(), 1u);
  EXPECT_EQ(grep(calls, "rvkAddRow").size(), std::size(cases));
  const auto open = grep(calls, "rvkOpenTemplate");
  EXPECT_NE(open[0].find("339:66=\"Oqa.X12.IterHistory\", 256:3=1, "
                         "311:66=\"subIter_text\""),
            std::string::npos)
      << open[0];
  EXPECT_EQ(columns(calls), (std::vector<std::string>{
                                "IterationType", "Iteration", "IterationStatus",
                                "FunctionEvaluations", "LogLikelihood", "MA1",
                                "Seasonal MA12"}));
}

// The estimation closes its table with one footnote per kind of failed
// evaluation met; the next estimation's first row opens a new table.
TEST_F(Reports, IterationHistoryClosedWithItsFootnotes) {
  numericTexts();
  airline();
  x12MainStructure& s = *state;
  const double b[2] = {0.4, 0.6}, v = 50;
  EXPECT_TRUE(record([&] { closeIterHistory(s, s); }).empty());
  const std::int32_t flags[4] = {1, 1, 0, 1};
  std::copy(flags, flags + 4, s.filterFailFlags);
  auto calls = record([&] {
    prtiter(s, s, s, s, &v, 1, b, 2, "ARMA", 0, 1);
    closeIterHistory(s, s);
  });
  const auto close = grep(calls, "rvkCloseTemplate");
  ASSERT_EQ(close.size(), 1u);
  EXPECT_NE(close[0].find("378:66=\"[846]\", 273:1='l', "
                          "378:66=\"[847] 3 X12\", 273:1='l', "
                          "378:66=empty, 273:1='l', "
                          "378:66=\"[849]\", 273:1='l'"),
            std::string::npos)
      << close[0];
  EXPECT_EQ(s.iterHistory, nullptr);
  calls = record([&] { prtiter(s, s, s, s, &v, 1, b, 2, "ARMA", 1, 2); });
  EXPECT_EQ(grep(calls, "rvkOpenTemplate").size(), 1u);
}

TEST_F(Reports, IterationHistoryLabelAndPath) {
  struct Case {
    const char* proc;
    const char* method;
    int iteration;
    const char* label;
    const char* path;
  } cases[] = {
      {"X12", " ", -32767, "Iteration History:  Iterations",
       "Oqa.X12.IterHistory"},
      {"X13", "IGLS", 1, "Iteration History: IGLS Iterations",
       "Oqa.X13.IterHistory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proc);
    std::memcpy(state->procName, c.proc, 4);
    state->iterHistory = nullptr;
    const double b = 0.5;
    const auto calls = record([&] {
      prtiter(*state, *state, *state, *state, nullptr, 0, &b, 1, c.method,
              c.iteration, 16);
    });
    EXPECT_EQ(grep(calls, std::string("296:66=\"") + c.label + "\"").size(), 1u)
        << joined(calls);
    EXPECT_EQ(grep(calls, std::string("339:66=\"") + c.path + "\"").size(), 1u);
  }
}

// MA(1) 1.2: its root 1/1.2 inside the unit circle gives message 810 and the
// ROOTS table of the factor with one row and note 810.
TEST_F(Reports, RootsTableOfAFailingFactor) {
  x12MainStructure& s = *state;
  s.exactMaOption = 1;
  std::int32_t ok = 0;
  armaset(s, s, s, s, 0, 0, 1, 0, 0, 0, ok);
  s.arimaCoefficients[1] = 1.2;
  s.firstRootCheck = 1;
  double params[133] = {};
  int quiet = 0;
  numericTexts();
  const auto calls = record([&] { chkroots(s, s, s, params, quiet); });
  const auto open = grep(calls, "rvkOpenTemplate");
  ASSERT_EQ(open.size(), 1u) << joined(calls);
  EXPECT_NE(open[0].find("=\"oqa.x12.roots\""), std::string::npos) << open[0];
  EXPECT_NE(open[0].find("377:66=\"[810] Nonseasonal MA\""), std::string::npos)
      << open[0];
  EXPECT_EQ(grep(calls, "rvkAddRow").size(), 1u);
  EXPECT_EQ(std::string(s.rootRow.rootId), text(813, {1}));
  // 1/1.2 = 0.8333...
  EXPECT_NEAR(s.rootRow.real, 1 / 1.2, 1e-12);
  EXPECT_NEAR(s.rootRow.imaginary, 0, 1e-12);
  EXPECT_NEAR(s.rootRow.modulus, 1 / 1.2, 1e-12);
  EXPECT_NEAR(s.rootRow.frequency, 0, 1e-12);
  EXPECT_EQ(s.fatal, 1);
}

// Each estimation code: the log messages in order, the notes and the fatal
// flag, in normal and in quiet mode.
TEST_F(Reports, EstimationErrorNotes) {
  struct Case {
    const char* name;
    int code, quiet, errPrint;
    std::vector<int> logs;  // log messages in order (869 the series line)
    int notes;
    bool fatal;
  };
  const Case cases[] = {
      {"0: nothing", 0, 0, 0, {}, 0, false},
      {"1", 1, 0, 0, {869, 863}, 1, false},
      {"-3, quiet", -3, 1, 0, {863}, 0, false},
      {"2: data", 2, 0, 0, {869, 865}, 1, true},
      {"2 quiet: note and log all the same", 2, 1, 0, {865}, 1, false},
      {"3", 3, 0, 0, {869, 864}, 1, true},
      {"4 quiet: everything", 4, 1, 0, {869, 851}, 1, false},
      {"5: the limit report", 5, 0, 0, {983, 985, 986, 990}, 5, false},
      // 987 only where the model choice goes on without the model.
      {"17 quiet: the reason and the advice", 17, 1, 0, {983, 985, 986}, 0,
       false},
      {"17 quiet, a choice that goes on: ends in 987", 17, kTrialDropped, 0,
       {983, 985, 986, 987}, 0, false},
      {"6 without PRINTERR", 6, 0, 0, {869, 852}, 1, false},
      {"7 with PRINTERR", 7, 0, 1, {869, 852, 869, 854}, 2, false},
      {"8 quiet with PRINTERR", 8, 1, 1, {852, 855}, 0, false},
      {"14", 14, 0, 0, {869, 858}, 1, true},
      {"15", 15, 0, 0, {869, 859}, 1, false},
      {"18", 18, 0, 0, {869, 868}, 1, false},
      // Said of the model chosen, never of a trial fit.
      {"18 quiet: nothing", 18, 1, 0, {}, 0, false},
      {"19: 2055, not the series line", 19, 0, 0, {2055}, 2, true},
      {"19 quiet", 19, 1, 0, {2055}, 0, false},
      // A failure of the ARMA filter is no fit: the series stops with an
      // ERROR, its starting values are never shown as estimates; a trial
      // fit (quiet) is passed over by its caller.
      {"12: filter failure", 12, 0, 0, {869, 866}, 1, true},
      {"13: filter failure", 13, 0, 0, {869, 866}, 1, true},
      {"16 quiet: nothing", 16, 1, 0, {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x12MainStructure& s = *state;
    s.fatal = 0;
    s.estimationError = c.code;
    s.errPrintFlag = c.errPrint;
    s.olsSingular = 1;
    s.designRowLength = 1;
    s.estimationConverged = 1;
    s.innovationVariance = 2;
    host.clearLog();
    const auto calls = record([&] { prterr(s, s, s, s, 120, c.quiet); });
    std::vector<std::string> texts;
    for (int m : c.logs) {
      std::string t = text(m, {"air"});
      if (m == 865 || m == 864) t = text(m, {"data"});
      if (m == 858) t = text(m, {2 * 2.220446049250314e-16 / 120});
      if (m == 986 || m == 990 || m == 987 || m == 985 || m == 983)
        t = std::to_string(m);  // checked through their numbers below
      if (m < 983) texts.push_back(t);
    }
    expectLogInOrder(texts);
    if (c.logs.empty()) {
      EXPECT_TRUE(host.log().empty()) << host.logText();
    }
    if (c.code == 19) {
      EXPECT_FALSE(host.logContains(text(869, {"air"})));
    }
    if (c.code == 5 || c.code == 17) {
      EXPECT_EQ(host.logContains(text(987, {2})), c.quiet == kTrialDropped);
      EXPECT_EQ(host.logContains(text(990, {2})), c.quiet == 0);
    }
    EXPECT_EQ(grep(calls, "rvkNote").size(), static_cast<std::size_t>(c.notes))
        << joined(calls);
    EXPECT_EQ(s.fatal != 0, c.fatal);
    const bool filter = c.code == 11 || c.code == 12 || c.code == 13 ||
                        c.code == 16;
    const bool cleared = c.code == 1 || c.code < 0 || (filter && !c.quiet);
    EXPECT_EQ(s.estimationConverged, cleared ? 0 : 1);
  }
}

// Codes 9 and 10 show the roots of the failing factors and leave PRINTERR as
// it was; the factor label names the factor.
TEST_F(Reports, EstimationErrorRoots) {
  for (int errPrint : {0, 1}) {
    SCOPED_TRACE(errPrint);
    x12MainStructure& s = *state;
    std::int32_t ok = 0;
    armaset(s, s, s, s, 0, 0, 1, 0, 0, 0, ok);
    s.arimaCoefficients[1] = 1.2;
    s.estErrorFactor = s.factorGroups[2];
    s.estimationError = 9;
    s.errPrintFlag = errPrint;
    s.fatal = 0;
    host.clearLog();
    const auto calls = record([&] { prterr(s, s, s, s, 100, 0); });
    EXPECT_TRUE(host.logContains(text(857, {"Nonseasonal MA"})))
        << host.logText();
    EXPECT_FALSE(host.logContains(text(107, {"Nonseasonal MA"})));
    EXPECT_EQ(grep(calls, "rvkOpenTemplate").size(), 1u) << joined(calls);
    EXPECT_EQ(grep(calls, "rvkAddRow").size(), 1u);
    EXPECT_EQ(s.errPrintFlag, errPrint);
    EXPECT_EQ(s.fatal, 1);
  }
}

// The safe ratio of an estimate and its standard error and the p-value of
// the ratio.
TEST(SafeRatio, Cases) {
  struct Case {
    double e, s, t;
  } cases[] = {
      {2, 4, 0.5},
      {1, 0, kMissingI},
      {-1, 0, kMissingM},
      {0, 0, kMissing},
      {0, 1e-300, 0},
      {kMissing, 1, kMissing},
      {1e300, 1e-200, kMissingI},
      {-1e300, 1e-200, kMissingM},
      {1e300, -1e-200, kMissingM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.e) + " / " + std::to_string(c.s));
    const double t = safeRatio(c.e, c.s);
    EXPECT_EQ(doubleBits(t), doubleBits(c.t));
  }
  EXPECT_EQ(tProbability(kMissingI, 10), 0);
  EXPECT_EQ(tProbability(kMissingM, 10), 0);
  EXPECT_TRUE(missing(tProbability(kMissing, 10)));
}

// The ARMA part: notes, template path and rows with their statistics.
// Reference values:  Rscript -e 'for (p in list(c(0.4018,6.0),c(0.5569,3.5)))
//   { se=sqrt(0.0013*p[2]); t=p[1]/se;
//     cat(se, t, 2*pt(abs(t),131,lower.tail=FALSE), "\n") }'
TEST_F(Reports, ArmaEstimates) {
  struct Case {
    const char* name;
    int estimated, armaCov, armaAlways;
    int fixedMa;  // 1: both MA fixed, 2: the seasonal MA only
    bool noModel;
    const char* path;  // nullptr: nothing written
    int notes, rows;
    double se, t, p;  // of the last row; kNone missing
  };
  const Case cases[] = {
      {"estimated (0 1 1)(0 1 1)", 1, 1, 0, 0, false,
       "Oqa.X12.Modelid.Param", 3, 2, 0.067453687816160207, 8.2560348889713442,
       1.4205938720514336e-13},
      {"all fixed", 1, 1, 0, 1, false, "Oqa.X12.Modelid.Param2", 3, 2, kNone,
       kNone, kNone},
      {"no covariance: no stale values", 1, 0, 0, 0, false,
       "Oqa.X12.Modelid.Param3", 3, 2, kNone, kNone, kNone},
      {"no model", 1, 1, 0, 0, true, nullptr, 0, 0, kNone, kNone, kNone},
      {"no model, always", 1, 1, 1, 0, true, "Oqa.X12.Modelid.Param2", 1, 0,
       kNone, kNone, kNone},
      // The seasonal MA fixed after a free MA with statistics: its row
      // shows missing values, not those of the free row before it.
      {"fixed after free", 1, 1, 0, 2, false, "Oqa.X12.Modelid.Param", 3, 2,
       kNone, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x12MainStructure& s = *state;
    std::int32_t ok = 0;
    armaclr(s, s);
    if (!c.noModel) {
      armaset(s, s, s, s, 0, 1, 1, 0, 1, 1, ok);
      s.diffOrder = 1;
      s.seasDiffOrder = 1;
    } else {
      s.diffOrder = s.seasDiffOrder = 0;
    }
    const int* G = s.factorGroups;
    double value[] = {0.4018, 0.5569};
    int j = 0;
    for (int f = G[2]; f <= G[3] - 1; ++f)
      for (int k = s.factorPointers[f - 1]; k < s.factorPointers[f]; ++k) {
        s.arimaCoefficients[k] = value[j++];
        s.arimaFixed[k] = c.fixedMa == 1 || (c.fixedMa == 2 && j == 2);
      }
    s.modelSpanLength = 144;
    s.lostObservations = 13;
    s.regressorCount = 0;
    s.innovationVariance = 0.0013;
    s.estimationConverged = 1;
    s.workArrayLength = 10;
    s.armaCovariance.assign(2 * 83, 0.0);
    s.armaCovariance[0] = 6.0;
    s.armaCovariance[83] = 3.5;
    s.armaRow.stdErr = s.armaRow.tValue = s.armaRow.probT = 42;
    const auto calls = record([&] {
      prtarmae(s, s, s, s, s, c.estimated, 1, c.armaCov, c.armaAlways);
    });
    EXPECT_EQ(grep(calls, "rvkNote").size(), static_cast<std::size_t>(c.notes))
        << joined(calls);
    EXPECT_EQ(grep(calls, "rvkAddRow").size(),
              static_cast<std::size_t>(c.rows));
    if (c.path == nullptr) {
      EXPECT_TRUE(calls.empty()) << joined(calls);
      continue;
    }
    EXPECT_EQ(grep(calls, std::string("\"") + c.path + "\"").size(), 1u)
        << joined(calls);
    if (c.rows == 0) continue;
    const armaEstimateRow& r = s.armaRow;
    EXPECT_EQ(r.lag, 12);
    EXPECT_DOUBLE_EQ(r.estimate, 0.5569);
    const auto check = [](double got, double want) {
      if (want == kNone)
        EXPECT_TRUE(missing(got)) << got;
      else
        EXPECT_NEAR(got, want, 1e-9 * std::fabs(want) + 1e-15);
    };
    check(r.stdErr, c.se);
    check(r.tValue, c.t);
    check(r.probT, c.p);
  }
}

// The candidate-model rows of one factor: label match, no statistics.
TEST_F(Reports, FactorRowsOfACandidateModel) {
  x12MainStructure& s = *state;
  std::int32_t ok = 0;
  armaset(s, s, s, s, 0, 1, 1, 0, 1, 1, ok);
  defarmape(s);
  const auto seasonal = record([&] { prtfacp(s, s, s, 3, "Seasonal MA"); });
  EXPECT_EQ(grep(seasonal, "rvkAddRow").size(), 1u) << joined(seasonal);
  EXPECT_EQ(s.armaRow.lag, 12);
  const auto none = record([&] { prtfacp(s, s, s, 2, "Seasonal AR"); });
  EXPECT_TRUE(none.empty()) << joined(none);
}

// The regression estimates of six trading-day contrasts with the
// cross-product matrix A = 2 I + 0.5 J (all ones), whose inverse is
// 0.5 (I - 0.1 J) (Sherman-Morrison): variances 0.45 sigma^2, the derived
// row's 1' A^-1 1 = 1.2, and the group's chi-square b' A b / sigma^2 =
// (2 sum b^2 + 0.5 (sum b)^2) / 0.0013 = 30.961538461538462 on 6 DF,
// p = Rscript -e 'pchisq(0.04025/0.0013, 6, lower.tail=FALSE)'.
struct Estimates : Reports {
  void SetUp() override {
    Reports::SetUp();
    xmpnew(&state->scratchPool, 0, 1024, 2, host.session());
  }
  void TearDown() override { xmpdel(state->scratchPool); }
  void tradingDay(int count, bool fixedFirst = false) {
    x12MainStructure& s = *state;
    for (int i = 1; i <= count; ++i)
      addreg(s, s, s, s, 0.01 * i, count == 1 ? 545 : 537 + i, 0, 303,
             count == 1 ? 41 : 4, fixedFirst && i == 1);
    s.regressorFixedSummary = fixedFirst ? 2 : 1;
    s.designRowLength = count + 1;
    s.modelSpanLength = 144;
    s.lostObservations = 13;
    s.innovationVariance = 0.0013;
    s.estimationConverged = 1;
    const int nfree = count - (fixedFirst ? 1 : 0);
    std::vector<double> A(
        static_cast<std::size_t>((nfree + 1) * (nfree + 2) / 2));
    for (int c = 1; c <= nfree; ++c)
      for (int r = 1; r <= c; ++r)
        A[packedIndex(r, c)] = (r == c ? 2.0 : 0.0) + 0.5;
    int info = 0;
    chlfac(A.data(), nfree, info);
    std::copy(A.begin(), A.end(), s.crossProductFactor);
  }
};

TEST_F(Estimates, TradingDayGroup) {
  tradingDay(6);
  x12MainStructure& s = *state;
  int tls = 0;
  const auto calls =
      record([&] { prtestim(s, s, s, s, s, 1, 1, 0, 0, 0, 1, tls, 0, 0); });
  const auto open = grep(calls, "rvkOpenTemplate");
  ASSERT_GE(open.size(), 2u) << joined(calls);
  EXPECT_NE(open[0].find("Oqa.X12.Modelid.Main\""), std::string::npos);
  // Six rows and the derived row.
  const auto rows = grep(calls, "rvkAddRow on data#");
  const regEstimateRow& r = s.regRow;
  const double sigma = std::sqrt(0.0013);
  EXPECT_EQ(std::string(r.regVar, 14),
            std::string(text(544), 0, 3) + "(derived)* ");
  EXPECT_NEAR(r.estimate, -0.21, 1e-12);
  EXPECT_NEAR(r.stdErr, sigma * std::sqrt(1.2), 1e-12);
  EXPECT_EQ(r.noEst, 0);
  const auto close = grep(calls, "rvkCloseTemplate");
  EXPECT_NE(joined(close).find(text(746)), std::string::npos) << joined(close);
  const regChiSqRow& c = s.regChiSqRec;
  EXPECT_EQ(c.df, 6);
  EXPECT_NEAR(c.chiSq, 30.961538461538462, 1e-9);
  EXPECT_NEAR(c.prob, 2.5781507141793535e-05, 1e-12);
  EXPECT_EQ(rows.size(), 7u + 1u);  // seven rows and one chi-square row
}

// Two free level shifts with the cross products A = 2 I + 0.5 J: the TLS
// test of the pair reads their covariances, 1' A^-1 1 = (2.5 + 2.5 - 1) / 6
// = 2/3 times sigma^2, whether or not the correlations are listed before
// it (listed in place they would give 1 + 1 - 0.4 = 1.6).
TEST_F(Estimates, CorrelationsLeaveTheCovariancesOfTheTlsTest) {
  const double sigma = std::sqrt(0.0013);
  for (int printCorr : {0, 1}) {
    SCOPED_TRACE(printCorr);
    regclr(*state, *state);
    x12MainStructure& s = *state;
    addreg(s, s, s, s, 0.1, 343, 50, 341, 17, 0);
    addreg(s, s, s, s, 0.05, 343, 60, 341, 17, 0);
    ASSERT_EQ(s.fatal, 0);
    s.regressorFixedSummary = 1;
    s.designRowLength = 3;
    s.modelSpanLength = 144;
    s.lostObservations = 13;
    s.innovationVariance = 0.0013;
    s.estimationConverged = 1;
    std::vector<double> A(6);
    for (int c = 1; c <= 2; ++c)
      for (int r = 1; r <= c; ++r)
        A[packedIndex(r, c)] = (r == c ? 2.0 : 0.0) + 0.5;
    int info = 0;
    chlfac(A.data(), 2, info);
    std::copy(A.begin(), A.end(), s.crossProductFactor);
    s.tlsRow = tlsTestRow{};
    int tls = 2;
    record(
        [&] { prtestim(s, s, s, s, s, 1, 1, 0, printCorr, 0, 1, tls, 0, 1); });
    EXPECT_EQ(s.tlsRow.levelShiftCount, 2);
    EXPECT_NEAR(s.tlsRow.stdErr, sigma * std::sqrt(2.0 / 3), 1e-12);
  }
}

// Cases of the estimates writer: the one-regressor trading-day group, a
// fixed regressor before the free ones (C read by rank), unusable
// estimates, the iteration summary's footnote at 201 iterations.
TEST_F(Estimates, Cases) {
  struct Case {
    const char* name;
    int count;
    bool fixedFirst;
    int identDiff, iterations;
    const char* path;
    const char* marker;   // of the derived row; nullptr: none written
    double estimate, se;  // of the last row (se 0: missing)
    int footnote;         // of the regression table (0 none)
    bool footnote753;
  };
  const double sigma = std::sqrt(0.0013);
  const Case cases[] = {
      {"TD1COEF: -2.5 b and **", 1, false, 0, 5, "Oqa.X12.Modelid.Main", "**",
       -0.025, 2.5 * sigma * std::sqrt(0.4), 747, false},
      // Free 2..6 have A = 2 I + 0.5 J of order 5: inverse 0.5 (I - J/9),
      // 1' A^-1 1 = 0.5 (5 - 25/9) = 10/9.
      {"fixed first: ranks", 6, true, 0, 201, "Oqa.X12.Modelid.Main", "* ",
       -0.21, sigma * std::sqrt(10.0 / 9), 746, true},
      {"differenced identification: Main2", 6, false, 1, 200,
       "Oqa.X12.Modelid.Main2", nullptr, 0.06, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    regclr(*state, *state);
    tradingDay(c.count, c.fixedFirst);
    x12MainStructure& s = *state;
    s.identDiffCount = c.identDiff;
    s.armaIterations = c.iterations;
    s.armaParamCount = 2;
    int tls = 3;
    const auto calls =
        record([&] { prtestim(s, s, s, s, s, 1, 1, 0, 0, 0, 1, tls, 0, 0); });
    EXPECT_EQ(grep(calls, std::string("\"") + c.path + "\"").size(), 1u)
        << joined(calls);
    const regEstimateRow& r = s.regRow;
    if (c.marker != nullptr) {
      EXPECT_EQ(std::string(r.regVar + 9 + (c.count == 1 ? 7 : 3), 2),
                c.marker);
    }
    EXPECT_NEAR(r.estimate, c.estimate, 1e-12);
    if (c.se == 0) {
      EXPECT_TRUE(missing(r.stdErr));
    } else {
      EXPECT_NEAR(r.stdErr, c.se, 1e-12);
    }
    const std::string close = joined(grep(calls, "rvkCloseTemplate"));
    if (c.footnote != 0) {
      EXPECT_NE(close.find(text(c.footnote)), std::string::npos) << close;
    }
    EXPECT_EQ(joined(calls).find(text(753, {"air"})) != std::string::npos,
              c.footnote753);
  }
}

// The covariance listing reads C by rank and shows missing values when
// the degrees of freedom do not exceed the regressors.
TEST_F(Estimates, CovarianceListing) {
  tradingDay(6, true);
  x12MainStructure& s = *state;
  double C[28] = {};
  std::int32_t pos[81] = {0, -32767, 1, 2, 3, 4, 5};
  for (int c = 1; c <= 5; ++c)
    for (int r = 1; r <= c; ++r) C[packedIndex(r, c)] = 10 * r + c;
  host.clearLog();
  prtvcov(s, s, s, s, 131, C, pos);
  ASSERT_EQ(host.log().size(), 6u) << host.logText();
  EXPECT_NE(host.log()[0].find("var2 var3 var4 var5 var6"), std::string::npos);
  EXPECT_EQ(host.log()[0].find("var1 "), std::string::npos);
  // Row var3 (rank 2), column var4 (rank 3): C(2, 3) = 23 times
  // 131 * 0.0013 / 125.
  char want[32];
  std::snprintf(want, sizeof want, "%10.4g", 23 * 131 * 0.0013 / 125);
  EXPECT_NE(host.log()[2].find(want), std::string::npos) << host.log()[2];
  host.clearLog();
  prtvcov(s, s, s, s, 6, C, pos);
  EXPECT_NE(host.log()[1].find("         ."), std::string::npos)
      << host.logText();
}

// The TLS test over level shifts at observations 30, 10, 20 (given out of
// date order) with C(r, r) = 1 and C(r, c) = 0.1 by rank and sigma 0.1: the
// run of three has V = 3.6; p-values from
//   Rscript -e 'cat(2*pt(-0.6/(0.1*sqrt(3.6)),130))'
TEST_F(Estimates, TemporaryLevelShiftTest) {
  struct Case {
    const char* name;
    int maxCount;
    bool fixedAoFirst, fixedShift;
    int rows;
    int testSet, count, spanned;
    double se, p;
    double covariance = 0.1;  // C(r, c) off the diagonal
  };
  const Case cases[] = {
      {"three shifts, runs of 2 and 3", 3, false, false, 7, 3, 3, 20,
       0.1 * std::sqrt(3.6), 0.0019486551963455905},
      {"maxCount 5: the same", 5, false, false, 7, 3, 3, 20,
       0.1 * std::sqrt(3.6), 0.0019486551963455905},
      {"a fixed AO first: C read by rank", 3, true, false, 7, 3, 3, 20,
       0.1 * std::sqrt(3.6), 0.0019486551963455905},
      {"one free shift: nothing", 3, false, true, 0, 0, 0, 0, 0, 0},
      // Covariances that rounding left with a sum at or below zero (the
      // run of three: V = 3 - 6 < 0): the test cannot be made and shows
      // missing values, not the root of a negative number.
      {"a variance of the sum at or below zero", 3, false, false, 7, 3, 3, 20,
       kMissing, kMissing, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x12MainStructure& s = *state;
    regclr(s, s);
    s.seriesStart = {1990, 1};
    if (c.fixedAoFirst) addreg(s, s, s, s, 0.5, 342, 5, 341, 13, 1);
    addreg(s, s, s, s, 0.3, 343, 30, 341, 14, c.fixedShift);
    addreg(s, s, s, s, 0.1, 343, 10, 341, 14, 0);
    addreg(s, s, s, s, 0.2, 343, 20, 341, 14, c.fixedShift);
    s.modelSpanLength = 144;
    s.lostObservations = 13;
    std::int32_t pos[81] = {};
    for (int i = 1, k = 0; i <= s.regressorCount; ++i)
      pos[i] = s.regressorFixed[i] ? -32767 : ++k;
    double C[10] = {};
    for (int col = 1; col <= 3; ++col)
      for (int r = 1; r <= col; ++r)
        C[packedIndex(r, col)] = r == col ? 1 : c.covariance;
    const auto calls =
        record([&] { prttls(s, s, s, s, c.maxCount, 0.1, C, pos, 1); });
    EXPECT_EQ(grep(calls, "rvkAddRow").size(), static_cast<std::size_t>(c.rows))
        << joined(calls);
    if (c.rows == 0) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    const tlsTestRow& r = s.tlsRow;
    EXPECT_EQ(r.testSet, c.testSet);
    EXPECT_EQ(r.levelShiftCount, c.count);
    EXPECT_EQ(r.periodsSpanned, c.spanned);
    if (isMissing(c.se)) {
      EXPECT_TRUE(isMissing(r.stdErr));
      EXPECT_TRUE(isMissing(r.tValue));
      EXPECT_TRUE(isMissing(r.probT));
      continue;
    }
    EXPECT_NEAR(r.stdErr, c.se, 1e-12);
    const int df = c.fixedAoFirst ? 129 : 130;
    if (df == 130) {
      EXPECT_NEAR(r.probT, c.p, 1e-12);
    }
    // The last row is the latest shift of the run of three.
    char label[33] = {};
    rgrname(s, s, s, s, c.fixedAoFirst ? 2 : 1, label, 33);
    EXPECT_EQ(std::string(r.levelShifts, std::strlen(label)), label);
  }
}

// The transformation's short name and message.
TEST_F(Reports, TransformationNames) {
  struct Case {
    int code;
    double lambda;
    const char* name;
    int message;
    msgArgs args;
  } cases[] = {
      {1, 0.5, "SQRT", 714, {"air"}},
      {1, -0.5, "BOXCOX", 716, {-0.5, "air", -0.5, -0.5}},
      {1, 0.25, "BOXCOX", 715, {0.25, "air", 0.25, 0.25}},
      {3, 0.5, "LOGIT", 710, {"air", "air"}},
      {0, 0.0, "AUTO", 711, {}},
      {1, 0.0, "LOG", 712, {"air"}},
      {1, 1.0, "NONE", 713, {}},
  };
  numericTexts();
  x12MainStructure& s = *state;
  void* f = createFactoid(s, "oqa.x12.transform", "Transform", {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto calls = record([&] { prttrans(s, f, c.code, c.lambda); });
    char want[16];
    padText(want, 16, c.name);
    EXPECT_EQ(std::string(s.acfRows[0].transform, 16), std::string(want, 16));
    EXPECT_EQ(std::string(s.pacfRows[0].transform, 16), std::string(want, 16));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("287:66=\"" + text(c.message, c.args) + "\""),
              std::string::npos)
        << calls[0];
  }
  // A null factoid still names the transformation.
  padText(s.acfRows[0].transform, 16, "");
  EXPECT_TRUE(record([&] { prttrans(s, nullptr, 3, 0); }).empty());
  EXPECT_EQ(std::string(s.acfRows[0].transform, 5), "LOGIT");
}

// The tolerance factoid: items by case; the step tolerance in "E8.".
TEST_F(Reports, ToleranceFactoid) {
  struct Case {
    const char* name;
    int estimated, rowLength;
    double later, first;
    std::vector<int> items;
  } cases[] = {
      {"defaults: no 784", 1, 3, 1e-5, 1e-3, {781, 782, 783}},
      {"changed step tolerance", 1, 3, 2e-5, 1e-3, {781, 782, 783, 784}},
      {"no regressors", 1, 1, 1e-5, 1e-3, {781, 783}},
      {"not estimated: the title only", 0, 3, 2e-5, 1e-3, {}},
  };
  numericTexts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x12MainStructure& s = *state;
    s.designRowLength = c.rowLength;
    estimationOptions o;
    o.maxIterations = 1500;
    o.iglsArmaIter = 40;
    o.tol = 1e-5;
    o.laterStepTol = c.later;
    o.firstStepTol = c.first;
    const auto calls = record([&] { prtitol(s, s, s, c.estimated, o); });
    const auto items = grep(calls, "rvkAddItem");
    ASSERT_EQ(items.size(), c.items.size()) << joined(calls);
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_NE(items[i].find("[" + std::to_string(c.items[i]) + "]"),
                std::string::npos)
          << items[i];
      if (c.items[i] >= 783) {
        EXPECT_NE(items[i].find("\"E8.\""), std::string::npos) << items[i];
      }
    }
  }
}

// The split of the regression part into effect series.
TEST_F(Reports, RegressionEffects) {
  struct Case {
    const char* name;
    std::vector<int> types;      // of the regressors
    std::vector<int> userTypes;  // of the user variables
    int mapUser, effHol, effUser, effTd;
    const char* into;  // the series that receives the last regressor's effect
    int finalAo = 0;   // X11 FINAL=AO, the AO family's companion flag
  };
  const Case cases[] = {
      {"user variable of a holiday type, holiday flag",
       {18},
       {10},
       1,
       1,
       1,
       0,
       "holiday"},
      {"the same without the holiday flag", {18}, {10}, 1, 0, 1, 0, "none"},
      {"no mapping: the user series", {18}, {10}, 0, 1, 1, 0, "user"},
      {"38 advances the user counter",
       {38, 18},
       {18, 10},
       1,
       1,
       0,
       0,
       "holiday"},
      {"length of month without the TD flag", {5}, {}, 0, 0, 0, 0, "calendar"},
      {"trading day needs its flag", {4}, {}, 0, 0, 0, 0, "none"},
      {"missing-value regressor", {28}, {}, 0, 0, 0, 0, "missing"},
      {"AO without its flag", {13}, {}, 0, 0, 0, 0, "none"},
      {"AO with FINAL=AO, no flag", {13}, {}, 0, 0, 0, 0, "ao", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x12MainStructure& s = *state;
    const int n = 3, r = static_cast<int>(c.types.size());
    s.regressorCount = r;
    s.designRowLength = r + 1;
    std::vector<double> X(static_cast<std::size_t>(n * (r + 1)), 0.0);
    for (int i = 1; i <= r; ++i) {
      s.regressorTypes[i] = c.types[i - 1];
      s.regressorCoefficients[i] = i == r ? 2.0 : 0.0;
      for (int row = 0; row < n; ++row) X[row * (r + 1) + i - 1] = row + 1;
    }
    s.designMatrix = X.data();
    for (std::size_t u = 0; u < c.userTypes.size(); ++u)
      s.userRegressorTypes[u] = c.userTypes[u];
    s.effHol = c.effHol;
    s.effUser = c.effUser;
    s.effTd = c.effTd;
    s.effAo = 0;
    s.x11FinalAO = c.finalAo;
    std::vector<double> series[8];
    for (auto& v : series) v.assign(n, 1.0);
    const char* names[8] = {"calendar", "holiday", "ao",           "ls",
                            "tc",       "user",    "userSeasonal", "missing"};
    regressionEffects e{series[0].data(), series[1].data(), series[2].data(),
                        series[3].data(), series[4].data(), series[5].data(),
                        series[6].data(), series[7].data()};
    prtref(s, s, s, s, n, 0, 0, e, c.mapUser);
    for (int k = 0; k < 8; ++k) {
      const bool gets = std::string(names[k]) == c.into;
      // 1 + 2 (row + 1) when the effect is added, else untouched.
      EXPECT_EQ(series[k][2], gets ? 7.0 : 1.0) << names[k];
    }
    s.designMatrix = nullptr;
  }
}

TEST_F(Reports, RegressionEffectRequests) {
  x12MainStructure& s = *state;
  s.regressorCount = 0;
  host.clearLog();
  prtref(s, s, s, s, 0, 1, 1, {}, 0);
  ASSERT_EQ(host.log().size(), 2u) << host.logText();
  EXPECT_NE(host.log()[0].find("prtmtx"), std::string::npos);
  EXPECT_NE(host.log()[1].find("savmtx"), std::string::npos);
  EXPECT_EQ(host.returnCode(), 9999);
}

}  // namespace
}  // namespace zov
