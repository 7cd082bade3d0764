// The OutlierDetection factoid with its span rule, and the regression rows
// of the ModelDescription factoid.
#include <gtest/gtest.h>

#include "../output/output_fixture.h"
#include "automdl/outliers.h"
#include "regarima/arima_model.h"
#include "regarima/design_matrix.h"
#include "regarima/regression_list.h"
#include "regarima/rgarma.h"
#include "zov/bind/session.h"

namespace zov {
namespace {

struct OutlierInfo : testing::OutputFixture {
  void SetUp() override {
    OutputFixture::SetUp();
    numericTexts();
    state->modelSpanStart = state->seriesStart = {1990, 1};
    state->modelSpanLength = 120;
  }
  // The factoid's items as recorded.
  std::vector<std::string> factoid(seriesDate start, seriesDate end,
                                   std::int32_t (&on)[3]) {
    const double crit[3] = {3.5, 4, 4.5};
    const std::int32_t method = 1;
    return grep(record([&] {
                  prtoinf(*state, *state, *state, start, end, on[0], on[1],
                          on[2], method, crit);
                }),
                "rvk");
  }
};

TEST_F(OutlierInfo, SpanCountAndKinds) {
  struct Case {
    const char* name;
    seriesDate start, end;
    std::int32_t on[3];
    const char* from;
    const char* to;
    int count;
    std::int32_t after[3];  // the switches afterwards
  };
  const Case cases[] = {
      // A span from before the series is shown from its start.
      {"before the start",
       {1989, 6},
       {1990, 12},
       {1, 1, 1},
       "JAN1990",
       "DEC1990",
       12,
       {1, 1, 1}},
      // Without AO the count is one less than the periods of the span.
      {"AO not searched",
       {1990, 3},
       {1990, 12},
       {0, 1, 1},
       "MAR1990",
       "NOV1990",
       9,
       {0, 1, 1}},
      // One observation with AO searched: count 1, LS switched off.
      {"one observation",
       {1990, 5},
       {1990, 5},
       {1, 1, 0},
       "MAY1990",
       "MAY1990",
       1,
       {1, 0, 0}},
      // Nothing left: every kind off.
      {"empty",
       {1990, 5},
       {1990, 4},
       {0, 1, 1},
       "MAY1990",
       "MAR1990",
       -1,
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state->outlierInfoDone = 0;
    std::int32_t on[3] = {c.on[0], c.on[1], c.on[2]};
    const std::string all = joined(factoid(c.start, c.end, on));
    EXPECT_NE(all.find(std::string("267:66=\"[2010] ") + c.from + " " + c.to),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("\"[2014]\", 287:4=" + std::to_string(c.count)),
              std::string::npos)
        << all;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(on[k], c.after[k]) << k;
    // Critical values of the kinds still searched only.
    EXPECT_EQ(all.find("[2016]") != std::string::npos, c.after[1] == 1);
    // The rule alone, as the search applies it, gives the same switches.
    std::int32_t rule[3] = {c.on[0], c.on[1], c.on[2]};
    outlierSpanRule(*state, *state, c.start, c.end, rule[0], rule[1], rule[2]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rule[k], c.after[k]) << k;
  }
  // Once per series: a second call writes nothing and changes nothing.
  std::int32_t on[3] = {1, 1, 1};
  EXPECT_TRUE(factoid({1990, 5}, {1990, 5}, on).empty());
  EXPECT_EQ(on[1], 1);
}

TEST_F(OutlierInfo, ModelDescriptionRows) {
  x12MainStructure& s = *state;
  addreg(s, s, s, s, 0, 300, 0, 300, 1, 0);   // constant
  addreg(s, s, s, s, 0, 342, 5, 341, 16, 0);  // an identified AO
  addreg(s, s, s, s, 0, 343, 9, 341, 17, 0);  // and LS, in the same group
  addreg(s, s, s, s, 0, 342, 7, 1001, 13, 0);
  ASSERT_EQ(s.groupCount, 3);
  // Two regressors held out of the fit, labelled by codes 312 and 313
  // (their catalogue texts "AO" and "LS").
  s.heldCount = 2;
  s.heldPointers[0] = 1;
  s.heldPointers[1] = 2;
  s.heldPointers[2] = 3;
  s.heldLabelCodes[1] = 312;
  s.heldLabelCodes[2] = 313;
  s.heldTypes[1] = 13;
  s.heldTypes[2] = 14;
  void* factoid =
      createFactoid(s, "oqa.x12.ModelDescription", "ModelDescription", {});
  const auto rows = grep(record([&] { prtmdsc(s, s, s, s, factoid); }), "rvkAddItem");
  ASSERT_EQ(rows.size(), 5u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(rows[i].find("296:66=\"[759]\""), std::string::npos) << rows[i];
  EXPECT_NE(rows[3].find("296:66=\"[732]\", 287:20=\"AO\", 272:3=30"),
            std::string::npos)
      << rows[3];
  EXPECT_NE(rows[4].find("287:20=\"LS\""), std::string::npos) << rows[4];
  // A null factoid: no row, the labels still fetched.
  EXPECT_TRUE(
      grep(record([&] { prtmdsc(s, s, s, s, nullptr); }), "rvkAddItem").empty());
  EXPECT_EQ(s.fatal, 0);
  // A held-out label that carries the regressor's parameter shows it (not
  // the text's unfilled slot).
  s.heldLabelCodes[2] = 347;
  s.heldParameters[2] = 8;
  s.heldTypes[2] = 10;  // Easter
  const auto easter =
      grep(record([&] { prtmdsc(s, s, s, s, factoid); }), "rvkAddItem");
  ASSERT_EQ(easter.size(), 5u);
  EXPECT_NE(easter[4].find("287:20=\"Easter[8]\""), std::string::npos)
      << easter[4];
  // A label that cannot be fetched ends the routine with the fatal flag.
  s.heldPointers[2] = 9;
  s.heldCount = 3;
  s.heldPointers[3] = 4;
  s.heldTypes[3] = 13;
  prtmdsc(s, s, s, s, nullptr);
  EXPECT_EQ(s.fatal, 1);
}

// The almost pass and the notes of a search that keeps no outlier, on
// white noise of +-0.6745 (robust sigma 1) with spikes.
struct AlmostPass : testing::OutputFixture {
  std::vector<double> design = std::vector<double>(kMaxDesignCells, 0.0);
  std::vector<double> resid = std::vector<double>(200, 0.0);
  allocatorOps* pool = nullptr;
  void SetUp() override {
    OutputFixture::SetUp();
    numericTexts();
    xmpnew(&pool, 0, 1024, 2, currentSession());
    state->scratchPool = pool;
  }
  void TearDown() override { xmpdel(pool); }
  std::vector<std::string> search(std::vector<std::pair<int, double>> spikes,
                                  double cv, int printIterations = 0) {
    x12MainStructure& s = *state;
    const int n = 40;
    std::int32_t ok = 0;
    armaset(s, s, s, s, 0, 0, 0, 0, 0, 0, ok);
    for (int t = 1; t <= n; ++t) design[t - 1] = t % 2 ? -0.6745 : 0.6745;
    for (auto [t, v] : spikes) design[t - 1] = v;
    s.designMatrix = design.data();
    s.designRowLength = 1;
    s.designRows = s.modelSpanLength = n;
    s.workArrayLength = n + 240;
    s.modelSpanStart = s.seriesStart = {1990, 1};
    s.tcRate = 0.7;
    s.outlierAlmost = 0.5;
    s.maxIterations = 100;
    s.iglsArmaIterations = 40;
    int m = 0, nEff = 0, soft = 0;
    rgarma(s, s, s, s, s, estimationOptionsOf(s, s), 1, 0, resid.data(), m,
           nEff, soft);
    double crit[3] = {cv, cv, cv}, errors[4] = {};
    const std::int32_t ao = 1, ls = 0, tc = 0, method = 1;
    std::int32_t failed = 0;
    int count = n, flag = 0;
    return record([&] {
      idotlr(s, s, s, s, s, s, ao, ls, tc, method, crit, seriesDate{1990, 1},
             seriesDate{1993, 4}, m, 1, estimationOptionsOf(s, s), failed,
             resid.data(), design.data(), errors, count, flag, 0, 0, 0, 0, 0,
             printIterations, 0, 0, 0, 0);
    });
  }
};

TEST_F(AlmostPass, RowsAndNotes) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> spikes;
    double cv;
    bool table;      // the Outlier.Almost table shown
    int rows;        // its rows
    bool noOutlier;  // the OutlierNote pair
  };
  const Case cases[] = {
      // Nothing found: the almost pass shows the AO of |t| 3.6.
      {"none found", {{10, 3.6}}, 4.0, true, 1, true},
      // An almost threshold of 2.7 still runs when nothing was found.
      {"low threshold, none found", {{10, 3.0}}, 3.2, true, 1, true},
      // After an outlier was kept, a threshold below 2.8 stops the pass...
      {"low threshold after a find",
       {{10, 12.0}, {20, 3.0}},
       3.2,
       false,
       0,
       false},
      // ...and one of 3.5 shows the AO at 20.
      {"after a find", {{10, 12.0}, {20, 3.6}}, 4.0, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state->potentialOutliers = nullptr;
    regclr(*state, *state);
    const auto calls = search(c.spikes, c.cv);
    EXPECT_EQ(state->fatal, 0);
    const auto open = grep(calls, "Oqa.X12.Outlier.Almost");
    EXPECT_EQ(open.size(), c.table ? 1u : 0u) << joined(calls);
    EXPECT_EQ(grep(calls, "rvkAddRow").size(), static_cast<size_t>(c.rows));
    EXPECT_EQ(grep(calls, "[571]").size(), c.noOutlier ? 1u : 0u);
    const auto largest = grep(calls, "[572]");
    EXPECT_EQ(largest.size(), c.noOutlier ? 1u : 0u);
    if (c.noOutlier && !largest.empty()) {
      EXPECT_NE(
          largest[0].find(c.spikes[0].second == 3.6 ? "[572] 3.6 AOOCT1990"
                                                    : "[572] 3 AOOCT1990"),
          std::string::npos)
          << largest[0];
    }
  }
}

TEST_F(AlmostPass, IterationOutputShowsEachRefit) {
  // With the iteration output asked for, every refit shows its estimates.
  const auto calls = search({{10, 12.0}}, 4.0, 1);
  EXPECT_EQ(state->fatal, 0);
  EXPECT_FALSE(grep(calls, "RegParameterEstimates").empty()) << joined(calls);
}

}  // namespace
}  // namespace zov
