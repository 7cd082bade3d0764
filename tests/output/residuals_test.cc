// The residual histogram, outliers and statistics, and the model
// description rows.
#include "output/residuals.h"

#include <cmath>
#include <limits>

#include "output/model_rows.h"
#include "output_fixture.h"

namespace zov {
namespace {

using testing::OutputFixture;

// Reads the file anew on each call and drops its header line. The values are in time order from
// JAN1949, which the position and date checks rely on.
std::vector<double> airlineResiduals() {
  return testing::readColumn(std::string(ZOV_SOURCE_DIR) +
                             "/tests/output/data/airline_residuals.csv");
}

TEST(OutputResidualSummary, AgreesWithR) {
  // Rscript -e 'e <- read.csv("airline_residuals.csv")$e;
  //   s <- mad(e, center=0, constant=1.49); z <- (e - median(e))/s;
  //   i <- which(z < -3.25 | z >= 3.25); s; i; z[i]; min(e); max(e);
  //   median(e)'   (R 4.2.2)
  const std::vector<double> e = airlineResiduals();
  const residualSummary r = summariseResiduals(e, 100);
  // Sigma is 1.49 times the median of |e|, taken about 0 and not about the median: 1.49 *
  // 0.0213498 = 0.0318113. The median is subtracted only when z is formed.
  EXPECT_NEAR(r.sigma, 0.0318112722574373, 1e-15);
  EXPECT_NEAR(r.min, -0.118590351665611, 1e-15);
  EXPECT_NEAR(r.max, 0.108512534232718, 1e-15);
  EXPECT_NEAR(r.median, -5.15399500929459e-05, 1e-17);
  EXPECT_EQ(r.count, 2);
  // Positions count from 1 and follow time order, not size. Here 29 is the maximum and 62 the
  // minimum: (0.1085125 + 0.0000515) / 0.0318113 = 3.4128, and the same sum for the minimum gives
  // -3.7263.
  EXPECT_EQ(r.positions, (std::vector<int>{29, 62}));
  EXPECT_NEAR(r.z[0], 3.4127548657671, 1e-12);
  EXPECT_NEAR(r.z[1], -3.72631470870532, 1e-12);
  // Only the first `limit` are listed; the count is the full one.
  EXPECT_EQ(summariseResiduals(e, 1).positions.size(), 1u);
  EXPECT_EQ(summariseResiduals(e, 1).count, 2);
}

TEST(OutputResidualSummary, EdgeCases) {
  // median 0, median |e| 1: sigma 1.49; z = e / 1.49.  An even count takes
  // the mean of the two middle values.
  const double edge = 3.25 * 1.49;
  const std::vector<double> e = {-1, 1, -1, 1, 0, 0, -edge, edge};
  const residualSummary r = summariseResiduals(e, 10);
  EXPECT_EQ(r.median, 0);
  EXPECT_DOUBLE_EQ(r.sigma, 1.49);
  // -3.25 exactly is not an outlier, +3.25 is (floating point permitting:
  // check the z values the rule saw).
  const double zLow = (-edge - r.median) / r.sigma;
  const double zHigh = (edge - r.median) / r.sigma;
  // Dividing 3.25 * 1.49 by 1.49 may round to either side of 3.25, so the expected count is worked
  // out from the same quotients. With exact quotients it is 0 + 1 = 1.
  EXPECT_EQ(r.count, (zLow < -3.25) + (zHigh >= 3.25));
  // A median absolute residual of 0: every residual is an outlier.
  const std::vector<double> flat = {0, 0, 0, 1};
  // Sigma is 0 here. Plain division would give 0 / 0 for the three zeros, a NaN that fails both
  // comparisons, and would count the 1 alone. The expected 4 therefore needs a rule of its own for
  // a zero sigma.
  EXPECT_EQ(summariseResiduals(flat, 10).count, 4);
}

struct OutputResiduals : OutputFixture {};

// Takes a snapshot of the three settings, turning the two integer flags into booleans. A later
// change to the state reaches the writer only through a new call, which is why each prtrhist below
// calls this again.
residualPrints printsOf(const x12MainStructure& s) {
  return {s.workArrayLength, s.residualOutlierPrint != 0,
          s.residualStatsPrint != 0};
}

TEST_F(OutputResiduals, HistogramOutliersAndStatistics) {
  numericTexts();
  const std::vector<double> e = airlineResiduals();
  for (const char* proc : {"X12", "X13"}) {
    // SetUp has already begun an X12 step, so each pass makes a new output root and manager on the
    // same state. The settings that follow are written after it on every pass.
    begin(proc, 12);
    state->workArrayLength = 144 + 240;
    state->proc.plots.residualHistogram = 1;
    state->residualOutlierPrint = 1;
    state->residualStatsPrint = 1;
    const auto calls = record([&] {
      prtrhist(*state, *state, printsOf(*state), e, seriesDate{1949, 1}, 12, 0);
    });
    const std::string p = proc[2] == '3' ? "X13" : "X12";
    const auto open = grep(calls, "rvkOpenTemplate");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(open[0].find("339:66=\"oqa." + p +
                           ".Graphics.ResidualHistogram\", 2640:13=true, "
                           "296:66=\"Distribution of the Residuals of air\", "
                           "311:66=\"Series\", 287:66=\"Error\", "
                           "311:66=\"byline\""),
              std::string::npos)
        << open[0];
    // One row for each of the 144 residuals, outliers included.
    EXPECT_EQ(grep(calls, "rvkAddRow").size(), 144u);
    const auto graph = grep(calls, "rvkGraph");
    ASSERT_EQ(graph.size(), 1u);
    EXPECT_NE(graph[0].find("[138:66=\"ResidualHistogram\""),
              std::string::npos);
    // items() returns everything the step holds, earlier passes included. The newest prtrhist adds
    // the outliers and then the statistics, so they are the last two factoids.
    const auto factoids = items(host::report::item::factoid);
    ASSERT_GE(factoids.size(), 2u);
    const auto& out = *factoids[factoids.size() - 2];
    EXPECT_EQ(out.path, "oqa." + std::string(proc[2] == '3' ? "x13" : "x12") +
                            ".ResidualOutliers");
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_EQ(out.rows[0].label, "MAY1951");  // residual 29
    EXPECT_EQ(out.rows[1].label, "FEB1954");  // residual 62
    EXPECT_NEAR(out.rows[1].values[0].real, -3.72631470870532, 1e-12);
    EXPECT_TRUE(out.footnotes.empty());
    EXPECT_EQ(out.varText("crit_val_title"), "[659]");
    const auto& st = *factoids.back();
    // Row 3 holds the robust standard deviation and row 4 the number of outliers. That number is
    // the full count, also when fewer are listed.
    ASSERT_EQ(st.rows.size(), 5u);
    EXPECT_NEAR(st.rows[3].values[0].real, 0.0318112722574373, 1e-15);
    EXPECT_EQ(st.rows[4].values[0].whole, 2);
  }
  // Graphics off: no histogram; more outliers than listed: footnote 688.
  writer.setGraphics(false);
  // Graphics stay off from here to the end of the test, so the later calls give factoids without a
  // histogram.
  state->workArrayLength = 4;  // one outlier listed
  const auto calls = record([&] {
    prtrhist(*state, *state, printsOf(*state), e, seriesDate{1949, 1}, 12, 0);
  });
  EXPECT_TRUE(grep(calls, "rvkGraph").empty());
  const auto factoids = items(host::report::item::factoid);
  const auto& out = *factoids[factoids.size() - 2];
  EXPECT_EQ(out.rows.size(), 1u);
  // The footnote appears because the list is cut: two outliers were found and one row is shown.
  EXPECT_EQ(out.footnotes, std::vector<std::string>{"[688] 1"});
  // 144 residuals, more than the work-array length plus 72: all of them are
  // still summarised (the full count 2) and the series does not fail.
  EXPECT_EQ(factoids.back()->rows[4].values[0].whole, 2);
  EXPECT_EQ(state->fatal, 0);
  // No outlier: the statistics alone, with the count 0.
  const std::vector<double> calm = {0.1, -0.1, 0.05, -0.05};
  // For `calm` the median is 0 and the median of |e| is 0.075, so sigma is 0.11175 and the largest
  // |z| is about 0.89, far below 3.25.
  const auto quiet = record([&] {
    prtrhist(*state, *state, printsOf(*state), calm, seriesDate{1949, 1}, 12,
             0);
  });
  // One create call instead of two: the outlier factoid is not made at all, rather than made
  // without rows.
  EXPECT_EQ(grep(quiet, "rvkCreate").size(), 1u);
  EXPECT_EQ(items(host::report::item::factoid).back()->rows[4].values[0].whole, 0);
  EXPECT_EQ(host.returnCode(), 0);
  // Quarterly dates: the six characters of the date, no trailing blank.
  state->workArrayLength = 144 + 240;
  // The recorded calls are dropped here, since the checks read the items that the host stored.
  record([&] {
    prtrhist(*state, *state, printsOf(*state), e, seriesDate{1949, 1}, 4, 0);
  });
  const auto quarterly = items(host::report::item::factoid);
  const auto& dated = *quarterly[quarterly.size() - 2];
  ASSERT_EQ(dated.rows.size(), 2u);
  // With period 4, position 29 is 28 quarters after 1949Q1, exactly seven years. Position 62 is 61
  // quarters after it, fifteen years and one quarter, hence 1964Q2.
  EXPECT_EQ(dated.rows[0].label, "1956Q1");  // residual 29
  EXPECT_EQ(dated.rows[1].label, "1964Q2");  // residual 62
}

TEST_F(OutputResiduals, ModelDescriptionRows) {
  numericTexts();
  std::strcpy(state->arimaTitle, "ARIMA Model");
  const double errors[] = {1, 2, 3, 4};
  // The seasonal term is given first on purpose. The table checks below expect the nonseasonal one
  // in row 0, so the writer has to order the terms itself.
  const armaEstimateItem arma[] = {{"Seasonal MA", 12, 0.55},
                                   {"Nonseasonal MA", 1, 0.40}};
  candidateModel m;
  // The model refers to the local array `arma`, and the callback captures `described` by
  // reference. Both must outlive every prtcand call in this test.
  m.arma = arma;
  int described = 0;
  m.describeRegression = [&](void*) { ++described; };
  for (const char* proc : {"X12", "X13"}) {
    begin(proc, 12);
    std::strcpy(state->arimaTitle, "ARIMA Model");
    const std::int32_t on = 1;
    const auto calls = record([&] {
      prtcand(*state, state->arimaTitle, state->fatal, "(0 1 1)(0 1 1)", errors,
              on, on, m);
    });
    const std::string p = proc[2] == '3' ? "13" : "12";
    // The factoid's path is in lower case, "oqa.x12", while the table's path below is "Oqa.X12".
    // The searches are case sensitive, so the two spellings must be kept apart.
    EXPECT_NE(calls[0].find("339:66=\"oqa.x" + p +
                            ".ModelDescription\", 148:3=-1, "
                            "138:66=\"ModelDescription\", 267:66=\"[739]\", "
                            "296:66=\"[737]\", 310:66=\"[733]\"]"),
              std::string::npos)
        << calls[0];
    EXPECT_NE(calls[1].find("[296:66=\"ARIMA Model\", 287:66=\"(0 1 1)(0 1 "
                            "1)\", 272:3=30]"),
              std::string::npos)
        << calls[1];
    EXPECT_EQ(grep(calls, "AvgFcstErr").size(), 1u);
    const auto open = grep(calls, "rvkOpenTemplate");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(open[0].find("339:66=\"Oqa.X" + p + ".Modelid.Param3\""),
              std::string::npos);
    const auto& t = *items(host::report::item::table).back();
    ASSERT_EQ(t.data->rows.size(), 2u);
    EXPECT_EQ(t.data->rows[0][0].str, "Nonseasonal MA");
    EXPECT_EQ(t.data->rows[1][1].whole, 12);
    // Drops what this pass created for the step before begin() starts the next procedure on the
    // same state.
    releaseStepObjects(*state);
  }
  // One call of the callback for each pass of the loop, where both flags were on.
  EXPECT_EQ(described, 2);
  // Both flags 0: the factoid alone; the fatal flag stops after it.
  const std::int32_t off = 0, on = 1;
  auto calls = record([&] {
    prtcand(*state, state->arimaTitle, state->fatal, "(0 1 1)", errors, off,
            off, m);
  });
  EXPECT_EQ(grep(calls, "rvkCreate").size(), 1u);
  state->fatal = 1;
  calls = record([&] {
    prtcand(*state, state->arimaTitle, state->fatal, "(0 1 1)", errors, on, on,
            m);
  });
  EXPECT_EQ(grep(calls, "rvkCreate").size(), 1u);
  EXPECT_TRUE(grep(calls, "rvkOpenTemplate").empty());
  // The flag is cleared because the remaining writers work on the same state.
  state->fatal = 0;

  // The span: the note with a changed span, even without a factoid.
  const std::int32_t twelve = 12;
  calls = record([&] {
    prtmspan(*state, nullptr, seriesDate{1950, 3}, seriesDate{1960, 12}, twelve,
             on);
  });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(
      calls[0].find("[138:66=\"ModelNote\", 577:66=\"[915] MAR1950 DEC1960\"]"),
      std::string::npos)
      << calls[0];
  // Made outside record(), so the counts below see the rows alone and not the creation of the
  // factoid.
  void* f =
      createFactoid(*state, "oqa.x12.ModelDescription", "ModelDescription", {});
  // The period expression comes to 4, which turns the date {1950, 1} into 1950Q1. The flag is off,
  // and two factoid rows take the place of the note.
  calls = record([&] {
    prtmspan(*state, f, seriesDate{1950, 1}, seriesDate{1960, 4}, 4 + 0 * on,
             off);
  });
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[0].find("296:66=\"[914] Start\", 287:66=\"1950Q1\""),
            std::string::npos)
      << calls[0];
  // Adjustment rows.
  struct Case {
    std::int32_t f1, f2, mode, second;
    std::vector<std::string> values;
  };
  // With both flags 0 the mode decides: 3 gives two rows, 5 gives none, and 1 with a second value
  // of 3 gives none. With the first flag 1 there is a single row, [706], in mode 1 and in mode 5
  // alike.
  const Case kCases[] = {{0, 0, 3, 2, {"[702]", "[705]"}},
                         {0, 0, 5, 2, {}},
                         {0, 0, 1, 3, {}},
                         {1, 0, 1, 3, {"[706]"}},
                         {1, 0, 5, 3, {"[706]"}}};
  for (const Case& c : kCases) {
    calls = record([&] { prtadmod(*state, f, c.f1, c.f2, c.mode, c.second); });
    // Has to be an ASSERT: the loop indexes c.values by the number of calls and would run past its
    // end if there were more.
    ASSERT_EQ(calls.size(), c.values.size());
    for (std::size_t i = 0; i < calls.size(); ++i)
      EXPECT_NE(calls[i].find("[296:66=\"[707]\", 287:66=\"" + c.values[i] +
                              "\", 272:3=30]"),
                std::string::npos)
          << calls[i];
  }
  // The factoid stays open through all the cases, since each prtadmod call adds its rows to it.
  closeFactoid(f, {});
  EXPECT_EQ(host.returnCode(), 0);
}

}  // namespace
}  // namespace zov
