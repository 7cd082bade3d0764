// Values after the end of SPAN= that the transformation has no value for
// (at or below 0 for the log and a power, outside (0, 1) for the logit).
// The model does not use them: they lie in the forecast period and are only
// compared with the forecasts.  Within the forecasts (LEAD=12) or beyond
// them (LEAD=3) the series is adjusted as it is with that value missing.
// The same value inside the span fails the series.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wholerun/airline_series.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::airlineSeries;
using zov::testing::kMissing;
using zov::testing::scratchRun;

// Ten years from January 1990; the span ends with December 1998 and the
// value of June 1999 (observation 113) is the one set.
constexpr int kCount = 120, kSet = 113;

std::vector<double> afterSpanSeries(bool shares, double value) {
  std::vector<double> v = airlineSeries(kCount, 0.4, 0.6, 0.03, 5);
  if (shares)
    for (double& x : v) x /= 1000;  // the level is about exp(5)
  v[kSet] = value;
  return v;
}

constexpr const char* kAirlineModel = "arima model=((0,1,1)(0,1,1));";
constexpr const char* kTradingDayTest =
    "regression predefined=td aictest=(td);\n automdl;";

// X-11 with D11 in OUT=, or SEATS with its components in OUT=.
std::string afterSpanProgram(const std::string& member,
                             const std::string& transform, int lead,
                             const std::string& span,
                             const std::string& model = kAirlineModel,
                             bool seats = false) {
  return std::string("proc ") + (seats ? "x13" : "x12") + " data=d." + member +
         " date=date span=(" + span + ");\n var y;\n transform " + transform +
         ";\n " + model + "\n forecast lead=" + std::to_string(lead) + ";\n" +
         (seats ? " seatsdecomp out=d.out_" + member + ";\n"
                : " x11;\n output out=d.out_" + member + " d11;\n") +
         "run;\n";
}

TEST(AfterSpanValues, AdjustedAsWithTheValueMissing) {
  struct caseRow {
    const char* transform;
    bool shares;
    double value;
    int lead;
    const char* model;
    bool seats;
  };
  const caseRow cases[] = {
      {"function=log", false, 0, 12, kAirlineModel, false},
      {"function=log", false, 0, 3, kAirlineModel, false},
      {"function=log", false, -5, 12, kAirlineModel, true},
      {"function=log", false, 0, 12, kTradingDayTest, false},
      {"power=0.5", false, 0, 12, kAirlineModel, false},
      {"power=0.5", false, 0, 3, kAirlineModel, false},
      {"function=auto", false, 0, 12, kAirlineModel, false},
      {"function=auto", false, 0, 12, kTradingDayTest, true},
      {"function=auto", false, 0, 3, kAirlineModel, false},
      {"function=logistic", true, 0, 12, kAirlineModel, false},
      {"function=logistic", true, 1.5, 12, kAirlineModel, false},
      {"function=logistic", true, 1, 3, kAirlineModel, false},
  };
  for (const caseRow& c : cases) {
    const std::string what = std::string(c.transform) + " value " +
                             std::to_string(c.value) + " lead " +
                             std::to_string(c.lead) + " " + c.model +
                             (c.seats ? " seats" : " x11");
    scratchRun run("after-span");
    run.writeSeries("set", 12, afterSpanSeries(c.shares, c.value));
    run.writeSeries("gap", 12, afterSpanSeries(c.shares, kMissing));
    const std::string span = "jan1990, dec1998";
    std::string setLog, gapLog;
    ASSERT_EQ(run.run(afterSpanProgram("set", c.transform, c.lead, span,
                                       c.model, c.seats),
                      setLog),
              0)
        << what << '\n'
        << setLog;
    EXPECT_EQ(setLog.find("ERROR"), std::string::npos) << what << '\n'
                                                       << setLog;
    const std::string setListing = run.listing();
    // The automatic choice does not refuse the log for the value.
    if (std::string(c.transform) == "function=auto") {
      EXPECT_NE(setListing.find("log-transformed series"), std::string::npos)
          << what;
    }
    ASSERT_EQ(run.run(afterSpanProgram("gap", c.transform, c.lead, span,
                                       c.model, c.seats),
                      gapLog),
              0)
        << what << '\n'
        << gapLog;
    const auto set = run.read("out_set"), gap = run.read("out_gap");
    ASSERT_GT(set.size(), 100u) << what;
    ASSERT_EQ(set.size(), gap.size()) << what;
    for (std::size_t i = 1; i < set.size(); ++i)
      EXPECT_EQ(set[i], gap[i]) << what << " row " << i;
    // No lead is compared with the value: the rows of June 1999 in the
    // forecast tables (on the model and the data scale) hold no data.
    int rows = 0;
    for (std::size_t at = setListing.find("\nJUN1999"); at != std::string::npos;
         at = setListing.find("\nJUN1999", at + 1)) {
      const std::string line =
          setListing.substr(at + 1, setListing.find('\n', at + 1) - at - 1);
      ++rows;
      EXPECT_EQ(line.substr(0, 20).find_first_of("0123456789", 7),
                std::string::npos)
          << what << '\n'
          << line;
    }
    EXPECT_EQ(rows, c.lead == 12 ? 2 : 0) << what;
  }
}

// Inside the span the value is modelled: the series fails and says which
// value it is.
TEST(AfterSpanValues, InsideTheSpanTheSeriesFails) {
  scratchRun run("inside-span");
  run.writeSeries("set", 12, afterSpanSeries(false, 0));
  std::string log;
  EXPECT_EQ(
      run.run(afterSpanProgram("set", "function=log", 12, "jan1990, dec1999"),
              log),
      1)
      << log;
  EXPECT_NE(log.find("(0, at JUN1999) is zero or negative"), std::string::npos)
      << log;
}

}  // namespace
