// The forecast errors of the last three years that PICKMDL shows: within
// the sample (the model fitted once) unless OUTOFSAMPLE=YES asks for the
// model re-estimated on each shortened span.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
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
    // The table after the estimation is titled for the errors it holds, as
    // the candidate's table is: no table of the other kind.
    const char* other = std::string(c.title) == "Within-Sample"
                            ? "Out-of-Sample"
                            : "Within-Sample";
    EXPECT_EQ(factoidValues(run.listing(), other), "");
  }
}

// The four errors of candidate DEFAULT1 in the candidate table (six
// digits), as numbers.
std::vector<double> candidateErrors(const std::string& listing) {
  std::vector<double> errors;
  const std::size_t at = listing.find("\nDEFAULT1 ");
  if (at == std::string::npos) return errors;
  // The values follow the orders, (p d q)(P D Q).
  const std::size_t end = listing.find('\n', at + 1);
  const std::size_t orders = listing.find(")(", at);
  if (orders == std::string::npos || orders > end) return errors;
  const std::size_t from = listing.find(')', orders + 2) + 1;
  std::istringstream row(listing.substr(from, end - from));
  for (double v = 0; errors.size() < 4 && row >> v;) errors.push_back(v);
  return errors;
}

TEST(ForecastErrorRun, RefitsLeaveOutAnOutlierEffectTheirSpanDoesNotReach) {
  // An outlier given as an event or as a user variable of type AO, in June
  // 1960, cannot be estimated from the spans that end in 1959, 1958 and
  // 1957: the refits leave it out, and its effect (the estimate of the
  // whole span) out of the values they forecast. The years before 1960 so
  // have the errors of the series without it; a plain user variable beside
  // it, before or after it, stays in every refit with its own values. The
  // last year from R (stats::arima, ML):
  //   y <- log(AirPassengers); ao <- rep(0, 144); ao[138] <- 1
  //   b <- coef(arima(y, c(0,1,1), list(order=c(0,1,1), period=12),
  //                   xreg=ao, method="ML"))["ao"]        # -0.01057456
  //   y[138] <- y[138] - b; n <- 132
  //   f <- arima(y[1:n], c(0,1,1), list(order=c(0,1,1), period=12),
  //              method="ML")
  //   a <- exp(y[133:144]); 100 * mean(abs(a - exp(predict(f, 12)$pred)) / a)
  // gives 2.815212 (the other years 6.754746 and 7.601047, those of R
  // without the outlier).
  scratchRun run("forecast-error-event");
  const std::vector<double> y = testing::sampleSeries("airline.csv");
  std::string data = "date,y,u,v\n";
  for (std::size_t k = 0; k < y.size(); ++k)
    data += testing::observationDate(12, static_cast<int>(k), 1949) + ',' +
            testing::cell(y[k]) + ',' +
            std::to_string(static_cast<int>((k * 7) % 11) - 5) + ',' +
            (k == 137 ? "1" : "0") + '\n';
  run.writeText("air", data);
  auto errors = [&](const std::string& statements) {
    std::string log;
    const int status = run.run(
        "proc x12 data=d.air date=date;\n var y;\n transform function=log;\n" +
            statements + " pickmdl method=first outofsample=yes;\nrun;\n",
        log);
    EXPECT_EQ(status, 0) << log;
    EXPECT_FALSE(testing::internalFault(log)) << log;
    const std::vector<double> e = candidateErrors(run.listing());
    EXPECT_EQ(e.size(), 4u) << run.listing();
    return e.size() == 4 ? e : std::vector<double>(4, NAN);
  };
  const struct {
    const char* with;     // the outlier beside what `without` has
    const char* without;  // the model without it
  } cases[] = {
      {" event ao01jun1960d;\n", ""},
      {" input v / usertype=(ao);\n", ""},
      {" input u v / usertype=(user ao);\n", " input u;\n"},
      {" input v u / usertype=(ao user);\n", " input u;\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with);
    const std::vector<double> with = errors(c.with),
                              without = errors(c.without);
    // The refits start from the estimates of the whole span, which differ
    // with the outlier: the same within the estimation's tolerance.
    EXPECT_NEAR(with[1], without[1], 1e-4);
    EXPECT_NEAR(with[2], without[2], 1e-4);
    if (std::string(c.without).empty()) {
      EXPECT_NEAR(with[0], 2.815212, 2e-3);
      EXPECT_NEAR(with[1], 6.754746, 2e-3);
      EXPECT_NEAR(with[2], 7.601047, 2e-3);
    }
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
