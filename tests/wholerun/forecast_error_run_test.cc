// The forecast errors of the last three years that PICKMDL shows: within
// the sample (the model fitted once) unless OUTOFSAMPLE=YES asks for the
// model re-estimated on each shortened span.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace zov {
namespace {

using testing::scratchRun;

// The four values of the average forecast error factoid of the given kind
// (the last word of its four rows); empty when the listing has none.
std::string factoidValues(const std::string& listing, const char* title) {
  const std::string heading =
      std::string("Average Absolute Percentage Error in ") + title +
      " Forecasts";
  const std::size_t at = listing.find(heading);
  if (at == std::string::npos) return "";
  std::string values;
  std::size_t line = listing.find("\nLast Year", at);
  for (int k = 0; k < 4 && line != std::string::npos; ++k) {
    const std::size_t end = listing.find('\n', line + 1);
    const std::string text = listing.substr(line + 1, end - line - 1);
    values += (k ? " " : "") + text.substr(text.find_last_of(' ') + 1);
    line = end;
  }
  return values;
}

TEST(ForecastErrorRun, OutOfSampleChoosesTheRefit) {
  // The airline model on log airline passengers, as
  // tests/automdl/forecast_error_test.cc has it from R's forecast package:
  // within the sample 2.8148 6.3758 7.6879 (mean 5.6262), re-estimated
  // 2.9049 6.7547 7.6010 (mean 5.7535).
  scratchRun run("forecast-error-refit");
  run.writeSeries("air", 12, testing::sampleSeries("airline.csv"), 1949);
  const struct {
    const char* option;
    const char* title;
    const char* values;
  } cases[] = {
      {"", "Within-Sample", "2.81 6.38 7.69 5.63"},
      {" outofsample=no", "Within-Sample", "2.81 6.38 7.69 5.63"},
      {" outofsample=yes", "Out-of-Sample", "2.90 6.76 7.60 5.75"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    std::string log;
    const int status =
        run.run(std::string("proc x12 data=d.air date=date;\n var y;\n"
                            " transform function=log;\n pickmdl method=first") +
                    c.option + ";\n x11 mode=mult;\nrun;\n",
                log);
    ASSERT_EQ(status, 0) << log;
    EXPECT_FALSE(testing::internalFault(log)) << log;
    EXPECT_EQ(factoidValues(run.listing(), c.title), c.values);
  }
}

TEST(ForecastErrorRun, SpecifiedModelShowsItsErrorsAsPickmdlDoes) {
  // The errors of the airline model are shown after its estimation whether
  // the ARIMA statement gives it or PICKMDL chooses it (the numbers of the
  // test above).
  scratchRun run("forecast-error-arima");
  run.writeSeries("air", 12, testing::sampleSeries("airline.csv"), 1949);
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.air date=date;\n var y;\n"
                    " transform function=log;\n"
                    " arima model=((0,1,1)(0,1,1));\n estimate;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_EQ(factoidValues(run.listing(), "Within-Sample"),
            "2.81 6.38 7.69 5.63");
}

TEST(ForecastErrorRun, ErrorsDoNotDependOnTheUnit) {
  // Airline passengers less 400: the last three years hold negative values,
  // so the errors are taken over their mean absolute value, which in units
  // of 1e-22 is about 1e-20.
  scratchRun run("forecast-error-unit");
  std::string shown[2];
  for (int k = 0; k < 2; ++k) {
    std::vector<double> y = testing::sampleSeries("airline.csv");
    for (double& v : y) v = (v - 400) * (k == 0 ? 1.0 : 1e-22);
    run.writeSeries("air", 12, y, 1949);
    std::string log;
    ASSERT_EQ(run.run("proc x12 data=d.air date=date;\n var y;\n"
                      " arima model=((0,1,1)(0,1,1));\n estimate;\nrun;\n",
                      log),
              0)
        << log;
    shown[k] = factoidValues(run.listing(), "Within-Sample");
  }
  EXPECT_EQ(shown[0], "23.84 67.39 31.90 41.04");
  EXPECT_EQ(shown[1], shown[0]);
}

}  // namespace
}  // namespace zov
