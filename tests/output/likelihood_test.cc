// Likelihood statistics: the transformation adjustment, the criteria against
// statsmodels, and the MLESummary factoids of one model and of several.
#include "output/likelihood.h"

#include <cmath>
#include <numeric>

#include "numeric/missing.h"
#include "output_fixture.h"

namespace zov {
namespace {

using testing::OutputFixture;

std::vector<double> airline() {
  return testing::readColumn(std::string(ZOV_SOURCE_DIR) +
                             "/tests/output/data/airline_passengers.csv");
}

using testing::airlineFit;

TEST(OutputLikelihood, CriteriaAgreeWithStatsmodels) {
  // /usr/bin/python3 -c "from statsmodels.tools import eval_measures as em;
  //   import numpy as np; y = np.loadtxt('airline_passengers.csv',
  //   skiprows=1); lj = 244.6964868 - np.log(y[13:]).sum();
  //   print(em.aic(lj,131,3), em.aicc(lj,131,3), em.hqic(lj,131,3),
  //   em.bic(lj,131,3))"
  // -> 987.1955550069988 987.3845313849515 990.7005184881073
  //    995.8211469766022   (lj = -490.5977775034994)
  const std::vector<double> y = airline();
  const std::vector<double> ones(y.size(), 1.0);
  mleStatistics r;
  x12MainStructure s;
  // The logarithm: Box-Cox power 0; J = -sum ln y over observations 14..144.
  prtmle(s, y, ones, PriorFactorMode::kOpen, 1, 0.0, 1, 0, 0, &r, -1,
         airlineFit());
  EXPECT_NEAR(r.jacobian, -735.2942643034994, 1e-9);
  EXPECT_NEAR(r.adjustedLogLikelihood, -490.5977775034994, 1e-9);
  EXPECT_NEAR(r.aic, 987.1955550069988, 1e-9);
  EXPECT_NEAR(r.aicc, 987.3845313849515, 1e-9);
  EXPECT_NEAR(r.hq, 990.7005184881073, 1e-9);
  EXPECT_NEAR(r.bic, 995.8211469766022, 1e-9);
  EXPECT_EQ(r.e, 131);
  EXPECT_EQ(r.k, 3);
  EXPECT_NEAR(r.varianceSe, std::sqrt(2.0 / 131) * 0.001348034, 1e-15);
  EXPECT_EQ(s.mleAicc, r.aicc);
  // python3: (3*math.log(131) - 2*244.6964868)/131
  EXPECT_NEAR(s.mleBicNormalised, -3.6241784857282178, 1e-12);
  // em.aicc(-100.0, 5, 3) = 230.0
  EXPECT_DOUBLE_EQ(aiccOf(-100, 5, 3), 230.0);
}

TEST(OutputLikelihood, JacobianOfEachTransformation) {
  // J = sum ln|g'(y/t)| - ln t: the logit's is -sum ln(y (1 - y)), and no
  // change at lambda = 1 under prior factors t is the Box-Cox limit
  // -sum ln t (both used to have the opposite sign).
  mleInputs in;
  in.n = 3;
  const std::vector<double> p = {0.2, 0.5, 0.9};
  const std::vector<double> one(3, 1.0);
  const double logit = -(std::log(0.16) + std::log(0.25) + std::log(0.09));
  EXPECT_NEAR(transformJacobian(p, one, PriorFactorMode::kOpen,
                                kEngineTransformLogit, 0, in),
              logit, 1e-14);
  EXPECT_NEAR(transformJacobian(p, one, PriorFactorMode::kAdditive,
                                kEngineTransformLogit, 0, in),
              logit, 1e-14);
  const std::vector<double> y = {10, 20, 40};
  const std::vector<double> t = {0.9, 1.1, 1.2};
  const double lnT = std::log(0.9) + std::log(1.1) + std::log(1.2);
  EXPECT_NEAR(
      transformJacobian(y, t, PriorFactorMode::kMultiplicative, 1, 1.0, in),
      -lnT, 1e-14);
  EXPECT_NEAR(transformJacobian(y, t, PriorFactorMode::kMultiplicative, 1,
                                1.0 - 1e-9, in),
              -lnT, 1e-7);
  EXPECT_NEAR(transformJacobian(y, t, PriorFactorMode::kMultiplicative,
                                kEngineTransformNone, 1.0, in),
              -lnT, 1e-14);
  // The logarithm: -sum ln y, whatever the prior factors.
  const double lnY = std::log(10.0) + std::log(20.0) + std::log(40.0);
  EXPECT_NEAR(
      transformJacobian(y, t, PriorFactorMode::kMultiplicative, 1, 0.0, in),
      -lnY, 1e-13);
  // Square root under additive priors: -1/2 sum ln y.
  EXPECT_NEAR(transformJacobian(y, t, PriorFactorMode::kAdditive, 1, 0.5, in),
              -lnY / 2, 1e-13);
  // A zero value or factor is skipped; the first m observations too.
  const std::vector<double> z = {0, 20, 40};
  in.m = 1;
  EXPECT_NEAR(transformJacobian(z, one, PriorFactorMode::kOpen, 1, 0.0, in),
              -(std::log(20.0) + std::log(40.0)), 1e-13);
  // Only an exact zero is skipped: values of a series in units of 1e-20
  // all count.
  const std::vector<double> tiny = {1e-20, 2e-20, 4e-20};
  in.m = 0;
  EXPECT_NEAR(transformJacobian(tiny, one, PriorFactorMode::kOpen, 1, 0.0, in),
              -(std::log(1e-20) + std::log(2e-20) + std::log(4e-20)), 1e-10);
}

struct OutputMleSummary : OutputFixture {
  std::vector<double> y = airline();
  std::vector<double> ones = std::vector<double>(y.size(), 1.0);

  std::vector<std::string> labels(const host::report::item& f) {
    std::vector<std::string> out;
    for (const auto& r : f.rows) out.push_back(r.label);
    return out;
  }
};

TEST_F(OutputMleSummary, OneModelUnderBothStatements) {
  for (const char* proc : {"X12", "X13"}) {
    begin(proc, 12);
    const auto calls = record([&] {
      prtmle(*state, y, ones, PriorFactorMode::kOpen, 1, 0.0, 1, 1, 0, nullptr,
             0, airlineFit());
    });
    const std::string p = proc[2] == '3' ? "x13" : "x12";
    EXPECT_NE(calls[0].find("146:20=\"factoid\", 144:12=factoid#", 0),
              std::string::npos);
    EXPECT_NE(calls[0].find("339:66=\"oqa." + p +
                            ".MLESummary\", 148:3=-1, 138:66=\"MLESummary\", "
                            "267:66=\"Likelihood Statistics\"]"),
              std::string::npos)
        << calls[0];
    const auto& f = *items(host::report::item::factoid).back();
    EXPECT_EQ(
        labels(f),
        (std::vector<std::string>{
            "Number of Observations", "Effective Number of Observations",
            "Number of Parameters Estimated", "Variance Estimate",
            "Standard Deviation Estimate", "Standard Error of the Variance",
            "Log Likelihood (Transformed Series)", "Transformation Adjustment",
            "Adjusted Log Likelihood", "AIC", "AICC (Corrected AIC)",
            "Hannan-Quinn", "BIC"}));
    EXPECT_EQ(f.rows[3].format, "E8.");
    EXPECT_EQ(f.rows[10].width, 10);
    EXPECT_EQ(f.rows[10].decimals, 4);
    EXPECT_NEAR(f.rows[10].values[0].real, 987.3845313849515, 1e-9);
    EXPECT_TRUE(f.footnotes.empty());
    EXPECT_EQ(f.varText("variable_title"), "Series air");
    // Notes 922, 921 (J is not 0) and 920.
    EXPECT_EQ(grep(calls, "rvkNote").size(), 3u);
  }
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(OutputMleSummary, RowsFollowTheModel) {
  numericTexts();
  struct Case {
    const char* what;
    int n, m, code;
    double variance;
    bool exact;
    int status;
    std::vector<std::string> labels;
    std::vector<std::string> footnotes;
  };
  const std::vector<std::string> head = {"[5111]", "[932]", "[933]",
                                         "[919]",  "[918]", "[2180]"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> v = head;
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  const Case kCases[] = {
      // No transformation: one log-likelihood row; e = k + 1: no AICC.
      {"e = k + 1",
       4,
       0,
       kEngineTransformNone,
       1.0,
       true,
       0,
       with({"[931]", "[934]", "[936]", "[937]"}),
       {}},
      {"conditional MA",
       144,
       13,
       kEngineTransformNone,
       1.0,
       false,
       0,
       with({"[931]"}),
       {"[926]"}},
      {"status 4",
       144,
       13,
       kEngineTransformNone,
       1.0,
       true,
       4,
       with({"[931]", "[934]", "[935]"}),
       {}},
      {"zero variance",
       144,
       13,
       kEngineTransformNone,
       0.0,
       true,
       0,
       head,
       {"[927]"}},
  };
  for (const Case& c : kCases) {
    mleInputs in = airlineFit();
    in.n = c.n;
    in.m = c.m;
    in.variance = c.variance;
    in.exactMa = c.exact;
    in.estimationStatus = c.status;
    const auto calls = record([&] {
      prtmle(*state, y, ones, PriorFactorMode::kOpen, c.code, 1.0, 1, 1, 0,
             nullptr, 0, in);
    });
    const auto& f = *items(host::report::item::factoid).back();
    EXPECT_EQ(labels(f), c.labels) << c.what;
    EXPECT_EQ(f.footnotes, c.footnotes) << c.what;
    if (c.variance == 0) {
      // The square root of a zero variance is 0, not missing.
      EXPECT_EQ(f.rows[4].values[0].real, 0.0);
    }
    if (std::string(c.what) == "e = k + 1") {
      // Notes 922 and 920 without 921 (J = 0).
      const auto notes = grep(calls, "rvkNote");
      ASSERT_EQ(notes.size(), 2u);
      EXPECT_NE(notes[1].find("[920]"), std::string::npos);
    }
  }
  // Quiet: X-11 printing off in record mode leaves the record missing, and
  // makes no call; the state still gets the criteria.
  state->x11PrintOff = 1;
  mleStatistics r;
  EXPECT_TRUE(record([&] {
                prtmle(*state, y, ones, PriorFactorMode::kOpen, 1, 0.0, 1, 0, 0,
                       &r, -1, airlineFit());
              }).empty());
  EXPECT_TRUE(testing::missing(r.aic) && testing::missing(r.n));
  EXPECT_NEAR(state->mleAicc, 987.3845313849515, 1e-9);
  // Outliers found in model-mode 3: the note alone.
  state->x11PrintOff = 0;
  mleInputs in = airlineFit();
  in.outliersNoteOnly = true;
  const auto calls = record([&] {
    prtmle(*state, y, ones, PriorFactorMode::kOpen, 1, 0.0, 1, 1, 0, nullptr, 0,
           in);
  });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("[928]"), std::string::npos);
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(OutputMleSummary, SeveralModelsSideBySide) {
  numericTexts();
  mleStatistics a, b;
  x12MainStructure scratch;
  prtmle(scratch, y, ones, PriorFactorMode::kOpen, 1, 0.0, 1, 0, 0, &a, -1,
         airlineFit());
  mleInputs in = airlineFit();
  in.freeArma = 3;
  prtmle(scratch, y, ones, PriorFactorMode::kOpen, 1, 0.0, 1, 0, 0, &b, -1, in);
  std::strcpy(a.name, "Without TD");
  a.nameLength = 10;
  std::strcpy(b.name, "With TD");
  b.nameLength = 7;
  const mleStatistics both[] = {a, b};
  auto calls = record([&] { prtmlcmp(*state, 0, both, true, 0); });
  const auto& f = *items(host::report::item::factoid).back();
  ASSERT_EQ(f.rows.size(), 14u);
  EXPECT_EQ(f.rows[0].label, "[748]");
  EXPECT_EQ(f.rows[0].values[1].str, "With TD");
  EXPECT_EQ(f.rows[2].values[1].real, 131);
  EXPECT_EQ(f.rows[3].values[1].real, 4);
  EXPECT_NEAR(f.rows[11].values[0].real, 987.3845313849515, 1e-9);
  EXPECT_NE(calls[4].find("[376:3=2, 287:5=144, 272:3=10, 270:3=0]"),
            std::string::npos)
      << calls[4];
  // One model: no name row.  e <= k + 1 in record 1: the AICC row shows
  // its missing value beside Hannan-Quinn and BIC, whatever the status.
  a.e = 4;
  a.k = 3;
  a.aicc = kMissing;
  const mleStatistics one[] = {a};
  prtmlcmp(*state, 0, one, true, 4);
  const auto& m = *items(host::report::item::factoid).back();
  auto l = labels(m);
  EXPECT_EQ(l.front(), "[5111]");
  ASSERT_EQ(std::count(l.begin(), l.end(), "[935]"), 1);
  EXPECT_EQ(std::count(l.begin(), l.end(), "[937]"), 1);
  const auto aiccRow = std::find(l.begin(), l.end(), "[935]") - l.begin();
  EXPECT_TRUE(isMissing(m.rows[aiccRow].values[0].real));
  // e > k + 1 and status 4: the criteria stop after AIC.
  a.e = 131;
  const mleStatistics again[] = {a};
  prtmlcmp(*state, 0, again, true, 4);
  l = labels(*items(host::report::item::factoid).back());
  EXPECT_EQ(l.back(), "[934]");
  prtmlcmp(*state, 0, again, true, 0);
  l = labels(*items(host::report::item::factoid).back());
  EXPECT_EQ(l.back(), "[937]");
  // A zero variance in record 1: six rows and footnote 927.
  a.variance = 0;
  const mleStatistics zero[] = {a, b};
  prtmlcmp(*state, 0, zero, true, 0);
  const auto& z = *items(host::report::item::factoid).back();
  EXPECT_EQ(z.rows.size(), 7u);  // the name row and six
  EXPECT_EQ(z.footnotes, std::vector<std::string>{"[927]"});
  // Not exact: footnote 926 and no criteria.
  prtmlcmp(*state, 930, both, false, 0);
  const auto& c = *items(host::report::item::factoid).back();
  EXPECT_EQ(c.footnotes, std::vector<std::string>{"[926]"});
  EXPECT_EQ(c.rows.back().label, "[929]");
  EXPECT_EQ(host.returnCode(), 0);
}

}  // namespace
}  // namespace zov
