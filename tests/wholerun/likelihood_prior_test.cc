// The likelihood statistics of a series with prior factors: the adjusted
// log likelihood is that of the data as observed, so its transformation
// adjustment counts each observation's prior factor.  The summary of the
// fitted model used to leave the factors out (the Jacobian of the
// prior-adjusted series), so the same model showed another AIC in the AIC
// test of its regressors than in its own summary, and no adjustment at all
// without a transformation.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::exampleSeries;
using zov::testing::scratchRun;

std::vector<double> airline() {
  std::vector<double> v;
  for (const std::string& s : exampleSeries("airline.csv").values)
    v.push_back(std::stod(s));
  return v;
}

// The "Likelihood Statistics" tables of a listing, in order.
std::vector<std::string> likelihoodTables(const std::string& listing) {
  std::vector<std::string> tables;
  const std::string head = "Likelihood Statistics\n";
  for (std::size_t at = listing.find(head); at != std::string::npos;
       at = listing.find(head, at + head.size())) {
    const std::size_t end = listing.find("\n\n\n", at);
    tables.push_back(listing.substr(
        at, end == std::string::npos ? std::string::npos : end - at));
  }
  return tables;
}

// The numbers of the row `label` of a table (one per model), or none.
std::vector<double> rowOf(const std::string& table, const std::string& label) {
  std::vector<double> values;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(label, 0) != 0) continue;
    const std::string rest = line.substr(label.size());
    if (rest.empty() || rest[0] != ' ') continue;  // a longer label
    std::istringstream numbers(rest);
    for (double v; numbers >> v;) values.push_back(v);
    break;
  }
  return values;
}

const char* const kModel = "  arima model=((0,1,1)(0,1,1));\n  estimate;\n";

TEST(LikelihoodWithPriorFactors, SummaryCountsThePriorFactors) {
  scratchRun run("likelihood-prior");
  run.writeSeries("series", 12, airline(), 1949);
  auto tablesOf = [&](const std::string& statements) {
    std::string log;
    EXPECT_EQ(run.run("proc x12 data=d.series date=date;\n var y;\n" +
                          statements + kModel + "run;\n",
                      log),
              0)
        << log;
    return likelihoodTables(run.listing());
  };

  // The same model in the AIC test of its regressors (the trading day,
  // Easter) and in its own summary: the same adjustment and criteria.
  for (const char* test :
       {" regression aictest=td;\n",
        " regression predefined=easter(8) aictest=easter;\n"}) {
    const std::vector<std::string> tested = tablesOf(
        std::string(" transform function=log;\n adjust predefined=lom;\n") +
        test);
    ASSERT_EQ(tested.size(), 2u) << test;
    // The regressors were kept: the summary is of the second model.
    EXPECT_EQ(rowOf(tested[1], "Number of Parameters Estimated"),
              std::vector<double>{
                  rowOf(tested[0], "Number of Parameters Estimated")[1]})
        << test;
    for (const char* row : {"Transformation Adjustment",
                            "Adjusted Log Likelihood", "AIC", "BIC"}) {
      const std::vector<double> trial = rowOf(tested[0], row);
      const std::vector<double> fitted = rowOf(tested[1], row);
      ASSERT_EQ(trial.size(), 2u) << test << row << "\n" << tested[0];
      ASSERT_EQ(fitted.size(), 1u) << test << row << "\n" << tested[1];
      EXPECT_NEAR(fitted[0], trial[1], 1e-4) << test << row;
    }
  }

  // Under the log the adjustment is -sum ln y of the data, whatever the
  // prior factors divide out before the model.
  const std::vector<std::string> plain = tablesOf(" transform function=log;\n");
  const std::vector<std::string> lom =
      tablesOf(" transform function=log;\n adjust predefined=lom;\n");
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(lom.size(), 1u);
  ASSERT_EQ(rowOf(lom[0], "Transformation Adjustment").size(), 1u);
  EXPECT_NEAR(rowOf(lom[0], "Transformation Adjustment")[0],
              rowOf(plain[0], "Transformation Adjustment")[0], 1e-4);

  // Without a transformation it is -sum ln p over the observations the
  // likelihood covers (the 131 after the 13 that the differencing takes):
  // python3 -c "import calendar,math; v=[math.log(calendar.monthrange(y,m)[1]
  //   /30.4375) for y in range(1949,1961) for m in range(1,13)];
  //   print(-sum(v[13:]))"  gives 0.05824160504091856.
  const std::vector<std::string> none =
      tablesOf(" adjust predefined=lom;\n x11 mode=mult;\n");
  ASSERT_EQ(none.size(), 1u);
  const std::vector<double> adjustment =
      rowOf(none[0], "Transformation Adjustment");
  ASSERT_EQ(adjustment.size(), 1u) << none[0];
  EXPECT_NEAR(adjustment[0], 0.0582, 1e-4);
  EXPECT_NEAR(rowOf(none[0], "Adjusted Log Likelihood")[0] -
                  rowOf(none[0], "Log Likelihood (Transformed Series)")[0],
              0.0582, 2e-4);
}

}  // namespace
