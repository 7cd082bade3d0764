// Forecasts of a model with AR terms are those of the exact predictor given
// every value of the differenced series: its first p values (p the AR
// order) tell about the MA shocks that the forecasts continue from too.
// Without them the forecasts of a short series with a seasonal MA near the
// circle were off by up to 0.07 standard errors at lead 12 (0.16 on 60
// months of bond yields with the fitted (1 1 1)(0 1 1)).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;

// The forecasts and their standard errors from the listing's "Forecasts of
// the Series" (the rows after the data, whose Data column is ".").
void forecastsOf(const std::string& listing, std::vector<double>& values,
                 std::vector<double>& errors) {
  const std::size_t table = listing.find("Forecasts of the Series");
  ASSERT_NE(table, std::string::npos) << listing;
  std::istringstream in(listing.substr(table));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string date, data, forecast, error, standardError;
    if (!(cells >> date >> data >> forecast >> error >> standardError)) {
      if (!values.empty()) break;
      continue;
    }
    if (data != "." || forecast == ".") continue;
    values.push_back(std::strtod(forecast.c_str(), nullptr));
    errors.push_back(std::strtod(standardError.c_str(), nullptr));
  }
}

// The monthly lung deaths (72 months) with (1 1 1)(0 1 1) held at AR 0.5,
// MA 0.3 and seasonal MA 0.9.  R 4.2, the exact predictor of the
// differenced series taken back to the series:
//   x <- read.csv("tests/corpus/series/ldeaths.csv")[[2]]
//   w <- diff(diff(x, lag = 12))
//   f <- arima(w, c(1, 0, 1), list(order = c(0, 0, 1), period = 12),
//              include.mean = FALSE, fixed = c(0.5, -0.3, -0.9),
//              transform.pars = FALSE, SSinit = "Rossignol2011")
//   wf <- predict(f, 12)$pred; y <- c(x, rep(NA, 12)); n <- length(x)
//   for (k in 1:12) y[n + k] <- y[n + k - 1] + y[n + k - 12] -
//                               y[n + k - 13] + wf[k]
//   print(y[n + 1:12], digits = 12)
// (R's predict of the undifferenced series, whose differencing has a large
// finite prior variance in place of an unknown start, is within 4e-5
// standard errors of these.)  The forecasts were 2164.936 and 1657.449 at
// leads 1 and 12: 0.029 and 0.072 standard errors (338.81, 1570.77) off.
TEST(ExactForecasts, ArModelOnAShortSeriesUsesEveryValue) {
  const double exact[12] = {
      2155.018944889, 2031.856878003, 1851.655313625, 1364.162368269,
      897.649340503,  698.129589165,  637.830676623,  494.763979141,
      482.616007752,  768.356162872,  948.864421492,  1544.206824545};
  scratchRun run("exactforecast");
  std::filesystem::copy_file(std::filesystem::path(ZOV_SOURCE_DIR) / "tests" /
                                 "corpus" / "series" / "ldeaths.csv",
                             run.folder() / "ldeaths.csv");
  run.writeText(
      "start",
      "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,_VALUE_,"
      "_FACTOR_,_LAG_,_SHIFT_,_NOEST_,_EST_\n"
      "ldeaths,ARIMA,FORECAST,NONSEASONAL,DIF,ldeaths,,,1,,,\n"
      "ldeaths,ARIMA,FORECAST,SEASONAL,DIF,ldeaths,,,1,,,\n"
      "ldeaths,ARIMA,FORECAST,NONSEASONAL,AR,ldeaths,,1,1,,1,0.5\n"
      "ldeaths,ARIMA,FORECAST,NONSEASONAL,MA,ldeaths,,1,1,,1,0.3\n"
      "ldeaths,ARIMA,FORECAST,SEASONAL,MA,ldeaths,,2,1,,1,0.9\n");
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.ldeaths date=date mdlinfoin=d.start;\n"
                    " var ldeaths; estimate; forecast lead=12;\nrun;\n",
                    log),
            0)
      << log;
  std::vector<double> values, errors;
  forecastsOf(run.listing(), values, errors);
  ASSERT_EQ(values.size(), 12u) << run.listing();
  for (int h = 0; h < 12; ++h)
    EXPECT_NEAR(values[h], exact[h], 1e-5 * exact[h]) << "lead " << h + 1;
}

}  // namespace
