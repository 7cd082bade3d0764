// The outlier search: the airline-model fixture with three planted
// outliers, the rules of candidate choice and deletion on small white-noise
// models, the robust standard deviation and the failures.
#include "automdl/outliers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "../regarima/fixture.h"
#include "outlier_airline.h"
#include "regarima/arima_model.h"
#include "regarima/armafilt.h"
#include "regarima/design_matrix.h"
#include "regarima/outlier_support.h"
#include "regarima/regression_list.h"
#include "regarima/rgarma.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

// A model of y with the ARIMA orders given, fitted by rgarma, and the
// arguments of an outlier search over the whole series.
struct searchSetup {
  testing::engineFixture f;
  Vec design = Vec(kMaxDesignCells, 0.0);
  Vec resid;
  int n;
  int m = 0;
  double crit[3] = {4, 4, 4};
  std::int32_t on[3] = {1, 1, 1};
  std::int32_t method = 1;
  std::int32_t failed = 0;

  Vec y;
  searchSetup(const Vec& series, int p, int d, int q, int P, int D, int Q)
      : n(static_cast<int>(series.size())), y(series) {
    x12MainStructure& s = f.s;
    s.exactArOption = 1;
    s.exactMaOption = 1;
    std::int32_t ok = 0;
    armaset(s, s, s, s, p, d, q, P, D, Q, ok);
    EXPECT_EQ(ok, 1);
    std::copy(y.begin(), y.end(), design.begin());
    s.designMatrix = design.data();
    s.designRowLength = 1;
    s.designRows = n;
    s.modelSpanLength = n;
    s.workArrayLength = n + 240;
    s.modelSpanStart = s.seriesStart = s.outlierSpanStart = {1990, 1};
    s.outlierSpanEnd = {1990 + (n - 1) / 12, (n - 1) % 12 + 1};
    s.convergenceTol = 1e-5;
    s.firstStepTol = 1e-3;
    s.laterStepTol = 1e-5;
    s.maxIterations = 1500;
    s.iglsArmaIterations = 40;
    s.firstRootCheck = 1;
    s.tcRate = 0.7;
    s.outlierAlmost = 0.5;
    s.printOff = 1;
    resid.assign(n + 100, 0.0);
  }
  x12MainStructure& st() { return f.s; }
  // A regressor added before the fit: the design is laid out again and
  // the outlier columns filled by otlcols.
  void addOutlier(std::int32_t label, int position, std::int32_t group,
                  std::int32_t type) {
    addreg(st(), st(), st(), st(), 0.0, label, position, group, type, 0);
    ASSERT_EQ(st().fatal, 0);
    const int k = st().designRowLength;
    for (int r = 0; r < n; ++r) {
      for (int j = 0; j < k - 1; ++j) design[r * k + j] = 0;
      design[r * k + k - 1] = y[r];
    }
    int last = k - 1;
    otlcols(st(), st(), st(), st(), st().modelSpanStart, n, 0, 1, last);
  }
  void fit() {
    int nEff = 0, soft = 0;
    rgarma(st(), st(), st(), st(), st(), estimationOptionsOf(st(), st()), 1, 0,
           resid.data(), m, nEff, soft);
    ASSERT_EQ(st().fatal, 0);
  }
  // Print and save requests: candidate t-values (table 74), iteration
  // output save (73) and final t-values (76).
  int printCandidates = 0, saveIterations = 0, printFinal = 0;
  void search() {
    double errors[4] = {};
    int count = n, flag = 0;
    idotlr(st(), st(), st(), st(), st(), st(), on[0], on[1], on[2], method,
           crit, st().outlierSpanStart, st().outlierSpanEnd, m, 1,
           estimationOptionsOf(st(), st()), failed, resid.data(), design.data(),
           errors, count, flag, 0, 0, 0, 0, printCandidates, 0, saveIterations,
           printFinal, 0, 0);
  }
  // The identified outliers as "label@position" in list order.
  std::vector<std::string> found() {
    std::vector<std::string> out;
    const int g = findGroup(st(), kGroupOutliers);
    if (g == 0) return out;
    for (int i = st().groupPointers[g - 1]; i < st().groupPointers[g]; ++i) {
      const int slot = st().regressorPointers[i - 1];
      const int L = st().regressorLabelCodes[slot];
      out.push_back(std::string(L == 342   ? "AO"
                                : L == 343 ? "LS"
                                           : "TC") +
                    "@" + std::to_string(st().regressorParameters[slot]));
    }
    return out;
  }
};

TEST(Idotlr, AirlineFixtureFindsThePlantedOutliers) {
  // tests/automdl/data/make_outlier_airline.py: 6 sigma AO at 40, LS at 80,
  // TC at 110 on an airline-model series (theta 0.4, Theta 0.6, sigma 0.03).
  const Vec y = testing::outlierAirline();
  ASSERT_EQ(y.size(), 144u);
  for (std::int32_t method : {1, 0}) {
    SCOPED_TRACE(method);
    searchSetup t(y, 0, 1, 1, 0, 1, 1);
    t.method = method;
    t.fit();
    t.search();
    EXPECT_EQ(t.st().fatal, 0);
    EXPECT_EQ(t.found(),
              (std::vector<std::string>{"AO@40", "LS@80", "TC@110"}));
    EXPECT_EQ(t.st().outliersFoundCount, 3);
    EXPECT_EQ(t.st().regressorTypes[1], 16);
    EXPECT_EQ(t.st().regressorTypes[2], 17);
    EXPECT_EQ(t.st().regressorTypes[3], 40);
    // The critical values are given back.
    EXPECT_EQ(t.crit[0] + t.crit[1] + t.crit[2], 12.0);
    // The final model holds the outliers: each t well above 4.
    double tv[3];
    std::int32_t best[3], order[3];
    otlmint(t.st(), t.st(), t.st(), t.st(), 144 - 13, 1, 3, tv, best, order);
    for (double v : tv) EXPECT_GT(std::fabs(v), 4.0);
  }
}

// White noise of +-0.6745 (robust sigma exactly 1) with spikes or shifts.
Vec noise(int n) {
  Vec y(n);
  for (int t = 1; t <= n; ++t) y[t - 1] = t % 2 == 1 ? -0.6745 : 0.6745;
  return y;
}

TEST(Idotlr, EdgeCases) {
  struct Case {
    const char* name;
    int d;                                    // differencing of the model
    std::vector<std::pair<int, double>> set;  // values put in the noise
    int shiftAt;                              // a shift of 20 (0: none)
    std::int32_t on[3];
    double crit[3];
    // Regressor in the model before the search (label, position, type).
    std::int32_t label, position, type;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      // White noise, robust sigma 1: |t| = 4 exactly is not above 4.
      {"t at the limit", 0, {{10, 4.0}}, 0, {1, 0, 0}, {4, 4, 4}, 0, 0, 0, {}},
      {"t just above",
       0,
       {{10, 4.001}},
       0,
       {1, 0, 0},
       {4, 4, 4},
       0,
       0,
       0,
       {"AO@10"}},
      // Random walk, robust sigma 2: at 10 the LS has |t| 10.67 (below its
      // limit 11), the AO 8.02 (above 5): the AO is the date's choice.  (The
      // AO at 9 ties with it and, being earlier, is the one added.)
      {"larger t below its own limit",
       1,
       {},
       10,
       {1, 1, 0},
       {5, 11, 4},
       0,
       0,
       0,
       {"AO@9"}},
      // A user AO at 10 blocks only AO there: the LS at 10 is found.
      {"user AO blocks AO only",
       1,
       {},
       10,
       {1, 1, 0},
       {4, 4, 4},
       342,
       10,
       13,
       {"LS@10"}},
      // A missing-value regressor at 10 blocks every kind there: the shift
      // goes to an LS at 11, which ties with the LS at 10 once the value at
      // 10 belongs to the regressor.
      {"missing value blocks all",
       1,
       {},
       10,
       {1, 1, 0},
       {4, 4, 4},
       340,
       10,
       28,
       {"LS@11"}},
      // With AO and LS searched, no LS at position 2 (nor 1 and n).
      {"no LS at 2 beside AO",
       1,
       {},
       2,
       {1, 1, 0},
       {4, 4, 4},
       0,
       0,
       0,
       {"AO@1"}},
      {"LS at 2 alone", 1, {}, 2, {0, 1, 0}, {4, 4, 4}, 0, 0, 0, {"LS@2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec y = noise(40);
    for (auto [t, v] : c.set) y[t - 1] = v;
    if (c.shiftAt > 0)
      for (int t = c.shiftAt; t <= 40; ++t) y[t - 1] += 20;
    searchSetup s(y, 0, c.d, 0, 0, 0, 0);
    for (int k = 0; k < 3; ++k) {
      s.on[k] = c.on[k];
      s.crit[k] = c.crit[k];
    }
    if (c.label == 340) s.addOutlier(340, c.position, 327, 28);
    if (c.label == 342) s.addOutlier(342, c.position, 1001, 13);
    s.fit();
    s.search();
    EXPECT_EQ(s.st().fatal, 0);
    std::vector<std::string> got = s.found();
    EXPECT_EQ(got, c.found);
  }
}

TEST(Idotlr, TiesGoToTheEarlierDateAndTheEightiethRegressorIsAllowed) {
  // 79 user AOs at the quiet dates 101..179, two equal spikes at 5 and 15
  // (both odd: the same noise): ADDONE adds the earlier one as the 80th
  // regressor, and refuses the next with 637/578.
  Vec y = noise(300);
  y[4] += 20;
  y[14] += 20;
  searchSetup s(y, 0, 0, 0, 0, 0, 0);
  s.on[1] = s.on[2] = 0;
  for (int t = 101; t <= 179; ++t) s.addOutlier(342, t, 1001, 13);
  ASSERT_EQ(s.st().regressorCount, 79);
  s.fit();
  s.search();
  EXPECT_EQ(s.found(), (std::vector<std::string>{"AO@5"}));
  EXPECT_EQ(s.st().regressorCount, 80);
  EXPECT_TRUE(s.f.host.logContains("already holds 80 regressors"));
  EXPECT_EQ(s.st().fatal, 1);
  EXPECT_EQ(s.st().seriesFailed, 1);
}

TEST(Idotlr, BackwardDeletionKeepsAnOutlierAtItsCriticalValue) {
  Vec y = noise(40);
  y[9] += 6;
  for (double scale : {1.0, 1.0 + 1e-9}) {
    SCOPED_TRACE(scale);
    searchSetup s(y, 0, 0, 0, 0, 0, 0);
    s.addOutlier(342, 10, kGroupOutliers, 16);
    s.fit();
    double tv[3];
    std::int32_t best[3], order[3];
    otlmint(s.st(), s.st(), s.st(), s.st(), 40, 1, 1, tv, best, order);
    ASSERT_EQ(s.st().fatal, 0);
    // The forward pass finds nothing new (limit far above the noise).
    s.on[1] = s.on[2] = 0;
    s.crit[0] = std::fabs(tv[0]) * scale;
    s.search();
    EXPECT_EQ(s.st().fatal, 0);
    if (scale == 1.0) {
      EXPECT_EQ(s.found(), (std::vector<std::string>{"AO@10"}));
    } else {
      EXPECT_TRUE(s.found().empty());
      EXPECT_EQ(s.st().outliersFoundCount, 0);
    }
  }
}

TEST(Idotlr, Failures) {
  {
    SCOPED_TRACE("robust sigma 0");
    searchSetup s(Vec(30, 0.0), 0, 0, 0, 0, 0, 0);
    s.fit();
    s.search();
    EXPECT_TRUE(s.f.host.logContains("robust standard deviation of zero"));
    EXPECT_EQ(s.st().fatal, 1);
  }
  {
    SCOPED_TRACE("allocation failure");
    searchSetup s(noise(30), 0, 0, 0, 0, 0, 0);
    s.fit();
    s.f.host.failAllocation(1);
    s.search();
    EXPECT_EQ(s.f.rc(), 1016);
    EXPECT_EQ(s.st().fatal, 1);
    EXPECT_EQ(s.st().regressorCount, 0);
  }
}

TEST(Idotlr, TablesNotProducedAreNotes) {
  // Requests of tables 73, 74 and 76 are named once each in a note; the
  // search goes on and the step keeps its return code.
  Vec y = noise(40);
  y[9] = 12;
  searchSetup s(y, 0, 0, 0, 0, 0, 0);
  s.printCandidates = s.saveIterations = s.printFinal = 1;
  s.fit();
  s.search();
  EXPECT_EQ(s.found(), (std::vector<std::string>{"AO@10"}));
  for (int table : {73, 74, 76}) {
    const std::string text = "Table " + std::to_string(table) + " of the";
    const std::string log = s.f.host.logText();
    const auto at = log.find(text);
    EXPECT_NE(at, std::string::npos) << table;
    EXPECT_EQ(log.find(text, at + 1), std::string::npos) << table;
  }
  EXPECT_EQ(s.f.rc(), 0);
}

TEST(Medabs, MatchesRsMad) {
  testing::engineFixture f;
  f.s.workArrayLength = 10;
  struct Case {
    Vec e;
    double mad;
  };
  // R: mad(e, center = 0, constant = 1/0.6745) for each e.
  const Case cases[] = {{{0.3, -1.2, 0.7, 2.5, -0.1, 0.05}, 0.7412898443291327},
                        {{3, -1, 2, -5, 4}, 4.4477390659747957}};
  for (const Case& c : cases) {
    double median = 0;
    medabs(f.s, f.s, c.e.data(), static_cast<int>(c.e.size()), median);
    EXPECT_NEAR(median / 0.6745, c.mad, 1e-15);
  }
  double median = 0;
  Vec big(83, 1.0);
  medabs(f.s, f.s, big.data(), 83, median);
  EXPECT_EQ(f.s.fatal, 1);
}

TEST(Otlcand, ColumnsOfTheKinds) {
  const std::int32_t all[3] = {1, 1, 1};
  Vec c(15);
  int count = 0;
  otlcand(3, 5, all, c.data(), count, 0.5);
  EXPECT_EQ(count, 3);
  const Vec want = {0, -1, 0, 0, -1, 0, 1, 0, 1, 0, 0, 0.5, 0, 0, 0.25};
  EXPECT_EQ(c, want);
}

// The columns at the ends of the span, against their definitions: AO 1 at
// t0, LS -1 before t0, TC 0.7^(t - t0) from t0 on (each power the last
// times the rate).
TEST(Otlcand, ColumnsAtTheEnds) {
  const std::int32_t all[3] = {1, 1, 1};
  const int n = 6;
  for (int t0 : {1, 2, n, n + 1}) {
    Vec c(3 * n);
    int count = 0;
    otlcand(t0, n, all, c.data(), count, 0.7);
    double tc = 1.0;
    for (int t = 1; t <= n; ++t) {
      const double* row = &c[static_cast<std::size_t>(t - 1) * 3];
      EXPECT_EQ(row[0], t == t0 ? 1.0 : 0.0) << t0 << " " << t;
      EXPECT_EQ(row[1], t < t0 ? -1.0 : 0.0) << t0 << " " << t;
      EXPECT_EQ(row[2], t >= t0 ? tc : 0.0) << t0 << " " << t;
      if (t >= t0) tc *= 0.7;
    }
  }
}

// The search filters the candidate columns of many dates in one call of
// the ARMA filter; each column must come out exactly as it does alone.
// Exact AR and MA pre-samples, regular and seasonal factors, all three
// kinds, and dates where a kind is left out.
TEST(Otlcand, FilteredTogetherAsAlone) {
  searchSetup t(testing::outlierAirline(), 1, 1, 1, 1, 1, 1);
  t.fit();
  x12MainStructure& s = t.st();
  ASSERT_TRUE(s.exactAr && s.exactMa);
  const int n = t.n;
  // The set-up call on the series, as the search makes it.
  Vec x(t.y);
  x.resize(static_cast<std::size_t>(n + 108));
  int rows = 0, error = 0;
  X12armaf(s, s, s, n, 1, 1, 0, x.data(), rows, n + 108, error);
  ASSERT_EQ(error, 0);
  const int dates = 20, first = 3;
  std::vector<Vec> alone;
  std::vector<int> width;
  int total = 0;
  for (int t0 = first; t0 < first + dates; ++t0) {
    const std::int32_t kinds[3] = {1, t0 % 3 != 0, t0 % 4 != 0};
    Vec c(static_cast<std::size_t>(3 * (n + 108)), 0.0);
    int count = 0, crows = 0;
    otlcand(t0, n, kinds, c.data(), count, s.tcRate);
    X12armaf(s, s, s, n, count, 0, 0, c.data(), crows, 3 * (n + 108), error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(crows, rows);
    c.resize(static_cast<std::size_t>(crows) * count);
    alone.push_back(c);
    width.push_back(count);
    total += count;
  }
  Vec B(static_cast<std::size_t>(total) * (n + 108), 0.0);
  for (int d = 0, c0 = 0; d < dates; c0 += width[d], ++d) {
    const int t0 = first + d;
    const std::int32_t kinds[3] = {1, t0 % 3 != 0, t0 % 4 != 0};
    Vec c(static_cast<std::size_t>(3 * n), 0.0);
    int count = 0;
    otlcand(t0, n, kinds, c.data(), count, s.tcRate);
    for (int r = 0; r < n; ++r)
      for (int j = 0; j < count; ++j)
        B[static_cast<std::size_t>(r) * total + c0 + j] = c[r * count + j];
  }
  int brows = 0;
  X12armaf(s, s, s, n, total, 0, 0, B.data(), brows, total * (n + 108), error);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(brows, rows);
  for (int d = 0, c0 = 0; d < dates; c0 += width[d], ++d)
    for (int r = 0; r < brows; ++r)
      for (int j = 0; j < width[d]; ++j)
        ASSERT_EQ(B[static_cast<std::size_t>(r) * total + c0 + j],
                  alone[d][r * width[d] + j])
            << "date " << first + d << " row " << r << " column " << j;
}

}  // namespace
}  // namespace zov
