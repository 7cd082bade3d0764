// Forecast objects, the average forecast error factoid and the forecast
// plots with their bands.
#include "output/forecast_output.h"

#include <cmath>

#include "numeric/missing.h"
#include "output_fixture.h"

namespace zov {
namespace {

using testing::OutputFixture;

// Checks the forecast tables, the factoid of average errors and the plots, both through the writer
// calls they cause and through the finished items in the report. Calls come back from record as
// texts in order; items lists what has been built of one type, with the newest last. begin sets up
// the state for a procedure name and a seasonal period, so names and date formats can be compared
// between runs. prtfplot works from a forecastPlotOutput that carries the manager and a name
// prefix, not from the state itself.
struct OutputForecast : OutputFixture {};

TEST_F(OutputForecast, ObjectsAndTheAverageErrorFactoid) {
  numericTexts();
  for (int period : {12, 4}) {
    begin("X12", period);
    // Both definitions are recorded as one sequence, so the counts below are totals: two Date
    // columns and 13 columns in all.
    const auto calls = record([&] {
      deffcl(*state);
      deffclx(*state);
    });
    // Both format names are padded with blanks to eight characters, and the match includes the
    // padding.
    const std::string fmt = period == 12 ? "MONYY   " : "YYQ     ";
    const auto dates = grep(calls, "138:66=\"Date\"");
    ASSERT_EQ(dates.size(), 2u);
    for (const auto& d : dates)
      EXPECT_NE(d.find("311:66=\"dt_fmt\", 287:66=\"" + fmt + "\"]"),
                std::string::npos)
          << d;
    EXPECT_EQ(grep(calls, "rvkAddColumn").size(), 13u);
    EXPECT_NE(calls.back().find("rvkCommit"), std::string::npos);
    // The extended object binds its limits to the plain record.
    state->fclRec.lower = 1;
    state->fclRec.upper = 2;
    // The row takes its limits from the record, so both are set first, and the handle has to be
    // used before releaseGroupObjects clears it.
    rvkSend(state->forecastCl[0], rvk::kAddRow, {});
    releaseGroupObjects(*state);
    EXPECT_EQ(state->forecastCl[0], nullptr);
  }
  const double errors[] = {1.5, 2.25, 3, 4};
  for (const char* proc : {"X12", "X13"}) {
    begin(proc, 12);
    // The flag selects the title message, 890 for 1 and 892 for 0, and the number appears in two
    // entries of the creating call.
    for (int flag : {0, 1}) {
      const auto calls = record([&] { prtafe(*state, errors, flag); });
      const std::string p = proc[2] == '3' ? "x13" : "x12";
      const std::string t = flag ? "[890]" : "[892]";
      EXPECT_NE(calls[0].find("339:66=\"oqa." + p +
                              ".AvgFcstErr\", 148:3=-1, 138:66=\"AvgFcstErr\", "
                              "296:66=\"" +
                              t + "\", 267:66=\"" + t + "\"]"),
                std::string::npos)
          << calls[0];
      // Call 0 creates the factoid and each error then adds one row in order, so call 2 carries
      // errors[1] = 2.25.
      EXPECT_NE(calls[2].find("[296:66=\"[895]\", 287:5=2.25, 272:3=7, "
                              "270:3=2]"),
                std::string::npos)
          << calls[2];
      const auto& f = *items(host::report::item::factoid).back();
      EXPECT_EQ(f.rows.size(), 4u);
      EXPECT_EQ(f.varText("variable_title"), "[999] air");
      // prtafe finishes its own object: the handle is null again on return, so the next round
      // starts with an empty slot.
      EXPECT_EQ(state->avgFcstErr, nullptr);
    }
  }
  // Read before the forced failure below, which changes the return code.
  EXPECT_EQ(host.returnCode(), 0);
  // A factoid whose creation fails is reported once (return code 120) and
  // its null handle takes no further calls.
  writer.failCall(1, kRvkBadArgument);
  const auto calls = record([&] { prtafe(*state, errors, 1); });
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(host.returnCode(), kRcOutputCall);
}

// A plain TEST without the fixture, because both functions work from their arguments alone.
TEST(OutputForecastPlotLayout, WidthsAndDecimals) {
  // Worked examples: 9999 rows fit 4 digits, 10000 need 5; more than 10
  // digits would take 20.
  EXPECT_EQ(forecastObsWidth(9999), 4);
  EXPECT_EQ(forecastObsWidth(10000), 5);
  // Four is the least width in these examples: 12 has two digits but still gets 4.
  EXPECT_EQ(forecastObsWidth(12), 4);
  EXPECT_EQ(forecastObsWidth(2147483647), 10);
  struct Case {
    std::vector<double> values;
    int d;
  };
  // Small values take more decimals: 5 for 0.5 and 0.2, 6 for 0.05, 7 for 0.002. Large ones take
  // fewer: 3 for 3e6 and 0 for 2e9. Beyond either end, at 0.001 and 1e10, the result is 84, as it
  // is when a zero occurs. A missing value beside a real one is ignored, but a series with nothing
  // else gives 84.
  const Case kCases[] = {{{12.5, 980, 400}, 4}, {{12.5, 0, 400}, 84},
                         {{2e9, 5}, 0},         {{0.5, 0.2}, 5},
                         {{0.05}, 6},           {{0.002}, 7},
                         {{1e10}, 84},          {{0.001}, 84},
                         {{3e6, kMissing}, 3},  {{kMissing}, 84}};
  for (const Case& c : kCases) {
    forecastPlotSeries v;
    v.count = static_cast<int>(c.values.size());
    // Only the count and the predicted values are filled in. The pointer borrows the case's
    // vector, which outlives the call.
    v.predicted = c.values.data();
    EXPECT_EQ(forecastDecimals(v), c.d) << c.values[0];
  }
}

// The four vectors run in parallel, one entry per observation. The actual values are missing in
// the last three, which are the forecasts, while predicted values and limits exist for all seven.
struct OutputForecastPlot : OutputFixture {
  // The last 4 observations and 3 forecasts of a made-up series.
  std::vector<double> actual = {112,      118,      132,     129,
                                kMissing, kMissing, kMissing};
  std::vector<double> predicted = {110, 120, 130, 131, 135, 140, 150};
  std::vector<double> lower = {100, 110, 120, 121, 125, 128, 135};
  std::vector<double> upper = {120, 130, 140, 141, 145, 152, 165};
  // The result holds raw pointers into the fixture's vectors, so it is valid only while the
  // fixture lives and the vectors are not resized. time is left unset; a test that needs it
  // assigns it.
  forecastPlotSeries series() {
    forecastPlotSeries v;
    v.alpha = 0.05;
    v.count = 7;
    v.actual = actual.data();
    v.predicted = predicted.data();
    v.lower = lower.data();
    v.upper = upper.data();
    return v;
  }
  // Texts are stored with their lengths, and no terminator is copied. Positions count from 1: 4
  // history rows, then forecasts 5 to 7, so first is history + 1 and last equals rows.
  forecastPlotVariable variable() {
    forecastPlotVariable var;
    var.nameLength = 3;
    std::memcpy(var.name, "air", 3);
    var.labelLength = 3;
    std::memcpy(var.label, "air", 3);
    var.history = 4;
    var.rows = 7;
    var.first = 5;
    var.last = 7;
    return var;
  }
};

TEST_F(OutputForecastPlot, FourFormsWithTheirRowsAndBands) {
  numericTexts();
  const std::uint8_t flag = 1;
  forecastPlotOutput out;
  out.manager = state->outputManager;
  struct Case {
    int form;
    const char* data;
    const char* graph;
    // With 4 history rows out of 7, form 0 keeps the 3 forecasts and starts at observation 5,
    // forms 1 and 2 show all 7, and form 3 shows the 4 history rows.
    int firstObs, rows;
    bool historyLimits;  // the limits of the history rows are shown
  };
  const Case kCases[] = {
      {0, "ForecastsOnlyData", "ForecastsOnlyPlot", 5, 3, false},
      {1, "ForecastsData", "ForecastsPlot", 1, 7, false},
      {2, "ModelForecastsData", "ModelForecastsPlot", 1, 7, true},
      {3, "ModelData", "ModelPlot", 1, 4, true},
  };
  // The cast gives all three list elements the type const char*; a bare nullptr has a type of its
  // own and the list would not compile. A null prefix leads to names under Oqa.Common.
  for (const char* prefix :
       {"Oqa.X12", "Oqa.X13", static_cast<const char*>(nullptr)}) {
    out.prefix = prefix;
    out.prefixLength = prefix != nullptr ? 7 : 0;
    const std::string p = prefix != nullptr ? prefix : "Oqa.Common";
    for (const Case& c : kCases) {
      const auto calls = record([&] {
        prtfplot(out, &flag, series(), 4, 7, c.form, variable(), nullptr,
                 nullptr);
      });
      EXPECT_NE(calls[0].find("138:66=\"" + std::string(c.data) +
                              "\", 296:66=\"[7300]\"]"),
                std::string::npos)
          << calls[0];
      const auto open = grep(calls, "rvkOpenTemplate");
      ASSERT_EQ(open.size(), 1u);
      // Confidence is 100 (1 - 0.05) = 95 and Lead is 7 - 4 = 3. The text stops before the Horizon
      // value because that differs by form and is checked after the loops.
      EXPECT_NE(open[0].find("339:66=\"" + p +
                             ".Forecasts\", 2640:13=true, "
                             "311:66=\"ID\", 287:66=\"Obs\", "
                             "311:66=\"IDLABEL\", 287:66=\"[5409]\", "
                             "311:66=\"IDFORMAT\", 287:66=empty, "
                             "311:66=\"IDTYPE\", 287:66=\"LINEAR\", "
                             "311:66=\"Variable\", 287:66=\"air\", "
                             "311:66=\"VariableLabel\", 287:66=\"air\", "
                             "311:66=\"Time\", 287:66=\"Obs\", "
                             "311:66=\"IntegerTime\", 287:66=\"TRUE\", "
                             "311:66=\"Confidence\", 287:5=95, "
                             "311:66=\"ConfidenceLabel\", 287:66=\"[5430] "
                             "95\", 311:66=\"Lead\", 287:4=3, "
                             "311:66=\"First\", 287:5=5, 311:66=\"Last\", "
                             "287:5=7, 311:66=\"Horizon\", 287:5="),
                std::string::npos)
          << open[0];
      const auto graph = grep(calls, "rvkGraph");
      ASSERT_EQ(graph.size(), 1u);
      EXPECT_NE(graph[0].find("339:66=\"" + p + ".Graphics." + c.graph + "\""),
                std::string::npos)
          << graph[0];
      EXPECT_EQ(grep(calls, "rvkAddRow").size(), static_cast<size_t>(c.rows));
      const auto& g = *items(host::report::item::graph).back();
      ASSERT_EQ(g.graphData.size(), 1u);
      const auto& d = *g.graphData[0];
      EXPECT_EQ(d.rows.front()[d.find("Obs")].whole, c.firstObs);
      // Looks at the first row only. In form 0 that row is a forecast and has limits although
      // historyLimits is false; in form 1 it is a history row without them.
      const bool band0 =
          !testing::missing(d.rows.front()[d.find("Lower")].real);
      EXPECT_EQ(band0, c.historyLimits || c.form == 0) << c.form;
      // The last row has a limit in each form: it is a forecast in forms 0 to 2, and in form 3 a
      // history row whose limits are shown.
      EXPECT_FALSE(testing::missing(d.rows.back()[d.find("Upper")].real));
      EXPECT_EQ(d.columns[d.find("Lower")].label, "[5414] 95");
      EXPECT_EQ(d.columns[d.find("Predict")].decimals, 4);
      // The titles are 7311, 7321 and 7331 for forms 0 to 2, and 7211 for form 3.
      EXPECT_EQ(g.varText("Title"),
                "[" + std::to_string(c.form == 3 ? 7211 : 7311 + 10 * c.form) +
                    "] air");
    }
  }
  // Horizon: missing for form 0 with rows, history + 1 without an ID.
  auto horizon = [&](int form) {
    // Draws the plot, then reads the value back from the newest table, the one this call has just
    // made.
    prtfplot(out, &flag, series(), 4, 7, form, variable(), nullptr, nullptr);
    return items(host::report::item::table).back()->var("Horizon")->real;
  };
  EXPECT_TRUE(testing::missing(horizon(0)));
  EXPECT_EQ(horizon(1), 5);
  // A form outside 0..3 writes nothing.
  EXPECT_TRUE(record([&] {
                prtfplot(out, &flag, series(), 4, 7, 4, variable(), nullptr,
                         nullptr);
              }).empty());
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(OutputForecastPlot, ConfidenceLabelsIdsAndEmptySeries) {
  numericTexts();
  const std::uint8_t flag = 1;
  forecastPlotOutput out;
  out.manager = state->outputManager;
  out.prefix = "Oqa.X12";
  out.prefixLength = 7;
  // Worked examples: alpha 0.001 is limited to 0.01 for the label (99) but
  // Confidence is 99.9; alpha 0.925 gives " 8".
  struct Case {
    double alpha;
    const char* label;
    double confidence;
  };
  const Case kCases[] = {{0.05, "[5430] 95", 95.0},
                         {0.001, "[5430] 99", 99.9},
                         {0.925, "[5430]  8", 7.5}};
  for (const Case& c : kCases) {
    forecastPlotSeries v = series();
    v.alpha = c.alpha;
    prtfplot(out, &flag, v, 4, 7, 1, variable(), nullptr, nullptr);
    const auto& t = *items(host::report::item::table).back();
    EXPECT_EQ(t.varText("ConfidenceLabel"), c.label);
    // Compared with a tolerance because 100 (1 - alpha) is rounded in binary arithmetic.
    EXPECT_NEAR(t.var("Confidence")->real, c.confidence, 1e-12);
  }
  // A date ID: the Time column with the ID's format, the ID texts, and the
  // horizon at the first forecast's time.
  const std::vector<double> time = {1, 2, 3, 4, 5, 6, 7};
  forecastPlotSeries v = series();
  v.time = time.data();
  forecastPlotId id;
  id.nameLength = 4;
  std::memcpy(id.name, "date", 4);
  forecastPlotIdFormat idf;
  idf.hasId = true;
  // The length counts the dot in the format name, and the name is copied without a terminator.
  idf.formatNameLength = 6;
  std::memcpy(idf.formatName, "MONYY.", 6);
  idf.width = 7;
  prtfplot(out, &flag, v, 4, 7, 2, variable(), &id, &idf);
  const auto& t = *items(host::report::item::table).back();
  EXPECT_EQ(t.varText("ID"), "date");
  // Only the ID's name was filled in, and the label comes out as that name.
  EXPECT_EQ(t.varText("IDLABEL"), "date");
  EXPECT_EQ(t.varText("IntegerTime"), "FALSE");
  // The times equal the observation numbers here, so time[4] = 5 is the first forecast's time and
  // also history + 1.
  EXPECT_EQ(t.var("Horizon")->real, 5);
  const auto& d = *t.data;
  EXPECT_EQ(d.columns[d.find("Time")].format, "MONYY.");
  EXPECT_EQ(d.columns[d.find("Time")].label, "date");
  // No rows available: forms 0..2 have none, form 3 its history rows, and
  // the best format (84).
  v = series();
  // Only the count is cleared; the pointers still lead to the vectors, so it is the count that has
  // to stop the rows.
  v.count = 0;
  prtfplot(out, &flag, v, 4, 7, 1, variable(), nullptr, nullptr);
  EXPECT_TRUE(items(host::report::item::table).back()->data->rows.empty());
  // Form 3 takes its number of rows from the history argument 4, so it writes 4 even with a count
  // of 0.
  prtfplot(out, &flag, v, 4, 7, 3, variable(), nullptr, nullptr);
  const auto& m = *items(host::report::item::table).back()->data;
  EXPECT_EQ(m.rows.size(), 4u);
  EXPECT_EQ(m.columns[m.find("Predict")].decimals, 84);
  EXPECT_EQ(host.returnCode(), 0);
}

}  // namespace
}  // namespace zov
