// Residual and identification ACF/PACF, the chart check and the
// autocorrelations of the squared residuals.
#include "diag/acf_pacf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/missing.h"
#include "tests/regarima/diag_fixture.h"

namespace zov {
namespace {

// Runs the autocorrelation diagnostics on the airline residuals and reads the results back from
// the recorded report items, the shared state and the host log. Print flags are set in the state
// before a call and decide which tables appear. They stay in force for the later calls of the same
// test, and a test clears the fatal mark itself before checking it again. Table rows start at lag
// 1, so column() is given lag - 1 as its row.
struct DiagAcf : testing::DiagFixture {
  std::vector<double> e = airlineResiduals();
  const fittedModel model{2, 0.0013};
  double column(const host::report::item& t, int row, const char* name) {
    return t.data
        ->rows[static_cast<std::size_t>(row)]
              [static_cast<std::size_t>(t.data->find(name))]
        .real;
  }
};

TEST_F(DiagAcf, ResidualAcfAndPacfAgainstStatsmodels) {
  // /usr/bin/python3 (statsmodels 0.13.5), x = the last 131 residuals:
  //   acf(x, nlags=36, adjusted=False, fft=False)[k],
  //   pacf(x, nlags=36, method="ldb")[k]
  struct Case {
    int lag;
    double acf, pacf;
  };
  const Case cases[] = {
      {1, 0.01718924251450012, 0.01718924251450012},
      {2, 0.025171719359529925, 0.024883601660539045},
      {5, 0.0658699825808924, 0.07766653213749648},
      {12, -0.043385091590523, 0.004923540728854343},
      {24, 0.012446563491437749, -0.020379638337362064},
      {36, -0.03361128652141808, -0.0685442902651634},
  };
  // The PACF table needs both 79 and 80; the next test sets 80 alone and gets none.
  for (int i = 77; i <= 80; ++i) state->tablePrintFlags[i] = 1;
  int lags = 36;
  // Only the last 131 of the 144 residuals enter: the first 13 = 1 + 12 belong to the regular and
  // seasonal differences of the airline model. The lag count is passed in as a request and holds
  // the number used on return.
  acfpacf(*state, *state, *state, model, kResidualBase, 131, e.data(), 144,
          lags, 0, 0, -32767, -32767);
  EXPECT_EQ(lags, 36);
  EXPECT_EQ(state->fatal, 0);
  const host::report::item* acf = named(host::report::item::table, "ErrorACF");
  const host::report::item* pacf = named(host::report::item::table, "ErrorPACF");
  ASSERT_NE(acf, nullptr);
  ASSERT_NE(pacf, nullptr);
  ASSERT_EQ(pacf->data->rows.size(), 36u);
  EXPECT_EQ(pacf->path, "Oqa.X12.Pacf2");
  for (const Case& c : cases) {
    EXPECT_NEAR(column(*acf, c.lag - 1, "ACF"), c.acf, 1e-12) << c.lag;
    EXPECT_NEAR(column(*pacf, c.lag - 1, "PACF"), c.pacf, 1e-12) << c.lag;
    // The standard error of a partial autocorrelation is 1/sqrt(n) at every lag, about 0.0874 for
    // n = 131.
    EXPECT_NEAR(column(*pacf, c.lag - 1, "StdErr"), 1 / std::sqrt(131.0),
                1e-15);
  }
}

TEST_F(DiagAcf, LagCountsAndWhatIsComputed) {
  struct Case {
    int period, n, requested, used;
  };
  // A request of 0 asks for a default, such as 24 for 100 monthly values. An explicit 36 is cut to
  // n - 1 = 29 when there are only 30 values, but stands for 131.
  const Case cases[] = {{12, 100, 0, 24},
                        {4, 30, 0, 7},
                        {1, 60, 0, 10},
                        {12, 30, 36, 29},
                        {12, 131, 36, 36}};
  state->tablePrintFlags[77] = 1;
  for (const Case& c : cases) {
    state->seasonalPeriod = c.period;
    int lags = c.requested;
    acfpacf(*state, *state, *state, model, kResidualBase, c.n, e.data(), 144,
            lags, 0, 0, -32767, -32767);
    EXPECT_EQ(lags, c.used) << c.period << " " << c.n;
    // The Q values are indexed by lag with an element 0 in front, so 24 lags make 25 elements.
    EXPECT_EQ(static_cast<int>(state->ljungBoxQ.size()), c.used + 1);
  }
  // No innovation variance: the note and log line, nothing computed.
  state->seasonalPeriod = 12;
  int lags = 0;
  acfpacf(*state, *state, *state, fittedModel{2, 0}, kResidualBase, 131,
          e.data(), 144, lags, 0, 0, -32767, -32767);
  // Still 0: the call stopped before replacing the request with a default.
  EXPECT_EQ(lags, 0);
  EXPECT_EQ(items(host::report::item::note).size(), 1u);
  // Item 80 without 79: no PACF at all.
  state->tablePrintFlags[80] = 1;
  lags = 36;
  acfpacf(*state, *state, *state, model, kResidualBase, 131, e.data(), 144,
          lags, 0, 0, -32767, -32767);
  // Flag 79 is never set in this test, so no earlier call can have left this table behind either.
  EXPECT_EQ(named(host::report::item::table, "ErrorPACF"), nullptr);
  // Identification base with differencing orders: the "Pacf" template.
  state->tablePrintFlags[38] = 1;
  lags = 0;
  // The last two arguments are the differencing orders, which the residual calls above fill with
  // -32767. This base has its own flag, 38, and names its table "PACF" instead of "ErrorPACF".
  acfpacf(*state, *state, *state, model, kIdentifyBase, 131, e.data(), 144,
          lags, 0, 0, 1, 1);
  const host::report::item* ident = named(host::report::item::table, "PACF");
  ASSERT_NE(ident, nullptr);
  EXPECT_EQ(ident->path, "Oqa.X12.Pacf");
  EXPECT_EQ(ident->data->rows.size(), 24u);
}

TEST_F(DiagAcf, ChartCheckAcceptsExactlyMinusOneToOne) {
  struct Case {
    double v;
    bool fails;
  };
  // The limits themselves pass, but there is no allowance for rounding: an excess of 1e-7 already
  // fails. A missing value is not a range error.
  const Case cases[] = {{-1, false},  {-0.99, false},     {1, false},
                        {1.03, true}, {-1.0000001, true}, {kMissing, false}};
  for (const Case& c : cases) {
    state->fatal = 0;
    // Element 0 is not a lag: 0.5 is lag 1 and the case value is lag 2, the last one checked.
    acfchk(*state, *state, {0, 0.5, c.v}, 2);
    EXPECT_EQ(state->fatal, c.fails ? 1 : 0) << c.v;
  }
  EXPECT_TRUE(host.logContains("outside the range"));
  // A zero Durbin-Levinson denominator: missing from that lag on.
  const std::vector<double> pacf = pacfFromAcf({0, 1, 1, 0.5}, 3);
  EXPECT_EQ(pacf[1], 1);
  EXPECT_TRUE(isMissing(pacf[2]));
  EXPECT_TRUE(isMissing(pacf[3]));
  state->fatal = 0;
  acfchk(*state, *state, pacf, 3);
  EXPECT_EQ(state->fatal, 0);
}

TEST_F(DiagAcf, SquaredResidualsAgainstStatsmodels) {
  // /usr/bin/python3 (statsmodels 0.13.5): x = last n residuals,
  //   acorr_ljungbox(x**2 - (x**2).mean(), lags=12, model_df=2)
  //   n = 131: lag 4 Q 1.928944 p 0.381184; lag 12 Q 13.614156 p 0.191330
  //   n = 121: lag 12 Q 11.352422 p 0.330728
  state->tablePrintFlags[81] = 1;
  state->tablePrintFlags[82] = 1;
  state->residualLags = 36;
  acfsqr(*state, *state, *state, model, 131, e.data(), 144, state->residualLags,
         0);
  EXPECT_EQ(state->residualLags, 36);  // the CHECK count stays
  const host::report::item* t = named(host::report::item::table, "SqErrorACF");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->data->rows.size(), 12u);
  // Row 3 is lag 4. The degrees of freedom are the lag less the model's 2 coefficients, so lag 4
  // has 2 and lag 12 has 10; lag 2 has none and hence no probability.
  EXPECT_NEAR(column(*t, 3, "ChiSq"), 1.928944, 5e-7);
  EXPECT_NEAR(column(*t, 3, "ProbChiSq"), 0.381184, 5e-7);
  EXPECT_NEAR(column(*t, 11, "ChiSq"), 13.614156, 5e-7);
  EXPECT_NEAR(column(*t, 11, "ProbChiSq"), 0.191330, 5e-7);
  EXPECT_TRUE(testing::missing(column(*t, 1, "ProbChiSq")));  // DF 0

  // 121 values are the fewest accepted here, and 120 are refused. The check that the log lacks
  // "too short" has to come before the refused call, which writes that text.
  acfsqr(*state, *state, *state, model, 121, e.data(), 144, 0, 0);
  EXPECT_NEAR(state->ljungBoxQ[12], 11.352422, 5e-7);
  EXPECT_FALSE(host.logContains("too short"));
  acfsqr(*state, *state, *state, model, 120, e.data(), 144, 0, 0);
  EXPECT_TRUE(host.logContains("too short"));
  acfsqr(*state, *state, *state, fittedModel{2, 0}, 131, e.data(), 144, 0, 0);
  EXPECT_TRUE(host.logContains("innovation variance is not positive"));
}

TEST_F(DiagAcf, ScratchRefusedGivesNoMemory) {
  state->tablePrintFlags[81] = 1;
  host.failAllocation(2);  // the pool, then the squares
  acfsqr(*state, *state, *state, model, 131, e.data(), 144, 0, 0);
  // The refusal is read from the host's return code, as the call's own result is not looked at.
  EXPECT_EQ(host.returnCode(), kRcNoMemory);
}

}  // namespace
}  // namespace zov
