// Chi-square tests of regressor groups, the correlation matrix and the
// roots table.
#include "regarima/chi_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "diag/ljung_box.h"
#include "numeric/missing.h"
#include "numeric/packed.h"
#include "regarima/arima_model.h"
#include "regarima/model_reports.h"
#include "regarima/roots_table.h"
#include "tests/regarima/diag_fixture.h"
#include "zov/codes.h"

namespace zov {
namespace {

using testing::DiagFixture;
using ChiTests = DiagFixture;
using CorrelationMatrix = DiagFixture;
using RootsTable = DiagFixture;

// Covariance of four estimated coefficients, its packed form, and the
// coefficients.
const double kCov[4][4] = {
    {4, 1, 0.5, 0.2}, {1, 9, 0.3, 0.1}, {0.5, 0.3, 2, 0.4}, {0.2, 0.1, 0.4, 1}};
const double kCoef[4] = {1.5, -2.0, 0.7, 0.3};

std::vector<double> packedOf(int n, double (*f)(int, int)) {
  std::vector<double> p(static_cast<std::size_t>(n * (n + 1) / 2));
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= j; ++i) p[packedIndex(i, j)] = f(i, j);
  return p;
}

TEST_F(ChiTests, WaldStatisticOfTheMembers) {
  // numpy: b = [1.5,-2,0.7,0.3]; C = kCov; s2 = 0.8;
  //   x = b[i] @ solve(C[ix_(i,i)], b[i]) / s2; scipy.stats.chi2.sf(x, len(i))
  struct Case {
    std::vector<std::int32_t> params;  // per regressor
    double chi, p;
  };
  const Case cases[] = {
      {{1, 2, kNotTested, kNotTested}, 1.5089285714285712, 0.4702624735874569},
      {{1, kNotTested, 3, 4}, 0.8941455696202533, 0.8268403833034922},
      {{kNotTested, 2, 3, 4}, 0.9637610780624012, 0.8100197377832189},
  };
  const std::vector<double> cov =
      packedOf(4, [](int i, int j) { return kCov[i - 1][j - 1]; });
  regressorTable t;
  t.count = 4;
  t.coef = kCoef;
  t.innovationVariance = 0.8;
  for (const Case& c : cases) {
    double chi = 0, p = 0;
    int status = 7;
    X12chits(*state, t, cov.data(), 1, 4, chi, p, c.params.data(), 0, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(chi, c.chi, 1e-12 * c.chi);
    EXPECT_NEAR(p, c.p, 1e-12);
  }
}

TEST_F(ChiTests, NotPositiveDefiniteAndNoMemory) {
  // Two members with equal variances and correlation 1: second pivot 0.
  const std::vector<double> cov = {1, 1, 1};
  regressorTable t;
  t.count = 2;
  t.coef = kCoef;
  const std::int32_t params[2] = {1, 2};
  double chi = 5, p = 0.5;
  int status = 0;
  X12chits(*state, t, cov.data(), 1, 2, chi, p, params, 1, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(chi, 5);  // not computed

  // The work block refused: status set, chi and p missing, 1016.
  host.failAllocation(1);
  status = 0;
  X12chits(*state, t, cov.data(), 1, 2, chi, p, params, 1, status);
  EXPECT_NE(status, 0);
  EXPECT_TRUE(isMissing(chi));
  EXPECT_TRUE(isMissing(p));
  EXPECT_EQ(host.returnCode(), kRcNoMemory);
  EXPECT_TRUE(host.logContains("No memory for local arrays in X12chits."));
}

// A regression list from its groups (type of each regressor), every
// coefficient estimated unless listed as fixed.
struct listFixture {
  std::vector<std::int32_t> type, groupFirst, userKind, params;
  std::vector<double> coef, cov;
  std::vector<std::string> labels;
  std::vector<const char*> labelPtr;
  regressorTable table;

  listFixture(const std::vector<std::vector<std::int32_t>>& groups,
              std::vector<std::int32_t> kinds = {}, std::vector<int> fixed = {},
              int period = 12, int userGroup = 0) {
    userKind = std::move(kinds);
    table.userGroup = userGroup;
    int est = 0;
    for (const auto& g : groups) {
      groupFirst.push_back(static_cast<std::int32_t>(type.size()) + 1);
      labels.push_back("Group " + std::to_string(groupFirst.size()) +
                       " (1990-1999)");
      for (std::int32_t t : g) {
        type.push_back(t);
        const bool isFixed =
            std::find(fixed.begin(), fixed.end(),
                      static_cast<int>(type.size())) != fixed.end();
        params.push_back(isFixed ? kNotTested : ++est);
        coef.push_back(0.1 * static_cast<double>(type.size()));
      }
    }
    groupFirst.push_back(static_cast<std::int32_t>(type.size()) + 1);
    for (const std::string& s : labels) labelPtr.push_back(s.c_str());
    cov = packedOf(est, [](int i, int j) { return i == j ? 1.0 + i : 0.1; });
    table.count = static_cast<int>(type.size());
    table.type = type.data();
    table.coef = coef.data();
    table.groupCount = static_cast<int>(groups.size());
    table.groupFirst = groupFirst.data();
    table.groupLabel = labelPtr.data();
    table.userKind = userKind.empty() ? nullptr : userKind.data();
    table.seasonalPeriod = period;
  }
};

TEST_F(ChiTests, CombinedTestsPickTheirRows) {
  struct Case {
    const char* what;
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<std::int32_t> kinds;
    std::vector<int> fixed;
    int period;
    std::vector<std::pair<std::string, int>> rows;  // label, DF
    int userGroup = 0;  // the group of the user variables, by its code
  };
  const Case cases[] = {
      {"one trading-day group", {{4, 4, 4}}, {}, {}, 12, {}},
      {"trading day and leap year",
       {{4, 4, 4, 4, 4, 4}, {7}},
       {},
       {},
       12,
       {{"All Trading Day and Leap Year Effects", 7}}},
      {"a fixed member lowers DF",
       {{4, 4, 4, 4, 4, 4}, {7}},
       {},
       {3},
       12,
       {{"All Trading Day and Leap Year Effects", 6}}},
      {"length of quarter",
       {{4, 4}, {6}},
       {},
       {},
       4,
       {{"All Trading Day and Length-of-Quarter Effects", 3}}},
      {"user group of one kind", {{18, 18}}, {4, 4}, {}, 12, {}},
      {"user trading day and one holiday",
       {{18, 18, 18}},
       {4, 4, 10},
       {},
       12,
       {{"User-Defined Trading Day Effects", 2}}},
      // USERTYPE= variables carry the type codes of their user types:
      // the group is known by its code, not by a type 18.
      {"typed user trading day and one holiday",
       {{4, 4, 49}},
       {4, 4, 49},
       {},
       12,
       {{"User-Defined Trading Day Effects", 2}},
       1},
      {"typed user trading day beside a predefined leap year",
       {{7}, {4, 4, 10}},
       {4, 4, 10},
       {},
       12,
       {{"All Trading Day and Leap Year Effects", 3},
        {"User-Defined Trading Day Effects", 2}},
       2},
      {"two seasonal groups",
       {{2, 2}, {2, 2}},
       {},
       {},
       12,
       {{"All Seasonal Effects", 4}}},
      // Every member fixed: nothing is tested, no row (not a row of DF 0).
      {"every member fixed", {{4, 4}, {7}}, {}, {1, 2, 3}, 12, {}},
      {"two regimes of test A",
       {{21, 21}, {24}},
       {},
       {},
       12,
       {{"Trading Day + Leap Year(1990-1999)", 3},
        {"All Trading Day and Leap Year Effects", 3}}},
  };
  for (const Case& c : cases) {
    listFixture f(c.groups, c.kinds, c.fixed, c.period, c.userGroup);
    const auto rows =
        chiGroupTests(*state, f.table, f.cov.data(), f.params.data());
    ASSERT_EQ(rows.size(), c.rows.size()) << c.what;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(std::string(rows[i].regEff), c.rows[i].first) << c.what;
      EXPECT_EQ(rows[i].df, c.rows[i].second) << c.what;
      EXPECT_GT(rows[i].chiSq, 0) << c.what;
    }
  }
}

TEST_F(CorrelationMatrix, CorrelationsInPlaceAndInTheLog) {
  // (4, 1; 1, 9) -> (1, 1/6; 1/6, 1)
  double m[3] = {4, 1, 9};
  const std::int32_t labels[2] = {303, 306};
  cormtx(*state, m, 2, labels);
  EXPECT_EQ(m[0], 1);
  EXPECT_NEAR(m[1], 1.0 / 6, 1e-15);
  EXPECT_EQ(m[2], 1);
  const std::string log = host.logText();
  EXPECT_NE(log.find("0.166667"), std::string::npos) << log;
  EXPECT_NE(log.find("IN cormtx:  need rvk output"), std::string::npos);

  // A variance that is not positive: its row and column become missing,
  // the rest are correlations.
  double z[6] = {4, 1, 0, 0.5, 0.2, 1};  // v(2,2) = 0
  const std::int32_t three[3] = {303, 304, 306};
  cormtx(*state, z, 3, three);
  EXPECT_EQ(z[0], 1);
  EXPECT_TRUE(isMissing(z[1]));
  EXPECT_TRUE(isMissing(z[2]));
  EXPECT_NEAR(z[3], 0.25, 1e-15);
  EXPECT_TRUE(isMissing(z[4]));
  EXPECT_EQ(z[5], 1);
}

// Closed-form roots of polynomials of degree 1 and 2 (what the real finder
// returns for them), and a finder that fails.
int smallRoots(const double* c, int& p, std::int32_t& allOutside, double* re,
               double* im, double* mod, double* freq) {
  allOutside = 1;
  auto put = [&](int k, double r, double i) {
    re[k] = r;
    im[k] = i;
    mod[k] = std::hypot(r, i);
    freq[k] = std::atan2(i, r) / 6.283185307179586;
    if (mod[k] < 1) allOutside = 0;
  };
  if (p == 1) {
    put(0, -c[0] / c[1], 0);
    return 0;
  }
  const double disc = c[1] * c[1] - 4 * c[2] * c[0];
  const double re0 = -c[1] / (2 * c[2]);
  if (disc >= 0) {
    put(0, re0 + std::sqrt(disc) / (2 * c[2]), 0);
    put(1, re0 - std::sqrt(disc) / (2 * c[2]), 0);
  } else {
    put(0, re0, std::sqrt(-disc) / (2 * c[2]));
    put(1, re0, -std::sqrt(-disc) / (2 * c[2]));
  }
  return 0;
}
int failingRoots(const double*, int&, std::int32_t&, double*, double*, double*,
                 double*) {
  return 0;
}

TEST_F(RootsTable, WarnsOnRootsInsideTheUnitCircle) {
  std::int32_t lag1[1] = {1};
  double half[1] = {0.5}, two[1] = {2.0};
  int out = 9;
  armaFactor f{1, 882, 1, lag1, half};
  prtroot(*state, *state, &f, 1, 1, 1, out, &smallRoots);  // root 2: nothing
  EXPECT_EQ(out, 0);
  EXPECT_FALSE(host.logContains("unit circle"));

  f.coefs = two;  // root 0.5: the warning and the table's last row
  prtroot(*state, *state, &f, 1, 1, 1, out, &smallRoots);
  EXPECT_TRUE(host.logContains("unit circle"));
  EXPECT_DOUBLE_EQ(state->rootRow.real, 0.5);
  EXPECT_DOUBLE_EQ(state->rootRow.modulus, 0.5);
  EXPECT_EQ(state->rootRow.frequency, 0);

  // Seasonal MA with lags 12 and 24: degree 2 in B^12, c = (-1, 0, 4): roots
  // +-0.5.
  std::int32_t lags[2] = {12, 24};
  double coefs[2] = {0.0, 4.0};
  armaFactor s{12, 885, 2, lags, coefs};
  prtroot(*state, *state, &s, 1, 0, 1, out, &smallRoots);
  EXPECT_DOUBLE_EQ(state->rootRow.modulus, 0.5);

  // A failed search shows missing values, not whatever was left.
  prtroot(*state, *state, &f, 1, 0, 1, out, &failingRoots);
  EXPECT_TRUE(isMissing(state->rootRow.real));
  EXPECT_TRUE(isMissing(state->rootRow.modulus));
}

TEST_F(RootsTable, ModelInTheStateWithTheRootFinder) {
  // The airline model with its regular MA coefficient 2 (root 0.5): the
  // warning and a ROOTS row from the real root finder.
  state->seasonalPeriod = 12;
  armaclr(*state, *state);
  std::int32_t ok = 1;
  armaset(*state, *state, *state, *state, 0, 1, 1, 0, 1, 1, ok);
  ASSERT_EQ(ok, 1);
  const int ma = state->factorGroups[2];
  state->arimaCoefficients[state->factorPointers[ma - 1]] = 2.0;
  state->arimaCoefficients[state->factorPointers[ma]] = 0.5;
  int out = 9;
  prtroot(*state, *state, *state, *state, 1, 1, out);
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(host.logContains("unit circle"));
  EXPECT_NEAR(state->rootRow.real, 0.5, 1e-12);
  EXPECT_NEAR(state->rootRow.modulus, 0.5, 1e-12);
  const host::report::item* t = named(host::report::item::table, "ROOTS");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->data->rows.size(), 1u);
  // Two free MA coefficients for the diagnostics' degrees of freedom.
  EXPECT_EQ(fittedModelOf(*state, *state).estimatedArma, 2);
}

// A failed ARMA filter reports each MA factor with a root inside the unit
// circle: the warning always, the ROOTS table only when ESTIMATE PRINTERR
// asks for the estimation problems to be shown.
TEST_F(RootsTable, FailedFilterTablesTheRootsOnlyWithPrintErr) {
  state->seasonalPeriod = 12;
  armaclr(*state, *state);
  std::int32_t ok = 1;
  armaset(*state, *state, *state, *state, 0, 1, 1, 0, 1, 1, ok);
  ASSERT_EQ(ok, 1);
  const int ma = state->factorGroups[2];
  state->arimaCoefficients[state->factorPointers[ma - 1]] = 2.0;
  state->arimaCoefficients[state->factorPointers[ma]] = 0.5;
  state->errPrintFlag = 0;
  reportFactorRoots(*state, *state, *state, *state);
  EXPECT_TRUE(host.logContains("Nonseasonal MA factor of the model has a root"
                               " inside the unit circle"))
      << host.logText();
  EXPECT_EQ(named(host::report::item::table, "ROOTS"), nullptr);
  state->errPrintFlag = 1;
  reportFactorRoots(*state, *state, *state, *state);
  const host::report::item* t = named(host::report::item::table, "ROOTS");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->data->rows.size(), 1u);
}

}  // namespace
}  // namespace zov
