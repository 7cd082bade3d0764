// The regARIMA stage in a run of the zov command: the airline model with
// forecasts on both scales and in OUT=, a missing value replaced by the
// model's estimate, and the errors of the stage.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/data/data_testing.h"
#include "tests/common/command.h"
#include "tests/common/files.h"

namespace {

namespace fs = std::filesystem;

class RegarimaStage : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zov-regarima-stage-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "out");
    fs::copy(fs::path(ZOV_SOURCE_DIR) / "examples" / "data", folder_ / "data",
             fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs the statements of one PROC X12 step on data.airline.
  int run(const std::string& statements, const std::string& data = "airline",
          const std::string& var = "passengers") {
    std::ofstream(folder_ / "p.zov")
        << "libname ex \"data\";\nlibname res \"out\";\n"
        << "proc x12 data=ex." << data << " date=date outstat=res.st"
        << procOptions_ << ";\n"
        << "  var " << var << ";\n"
        << statements << "\nrun;\n";
    const std::string command = "cd " + folder_.string() + " && " +
                                std::string(ZOV_COMMAND) + " p.zov" + options_ +
                                " 2>&1";
    return zov::testing::runCommand(command, log_);
  }

  // The airline model of log passengers with more statements.
  int runAirline(const std::string& more) {
    return run(
        "  transform function=log;\n"
        "  arima model=((0,1,1)(0,1,1));\n" +
        more);
  }

  // A monthly series x from January 1990 into data/<name>.csv.
  void writeSeries(const std::string& name, const std::vector<double>& x) {
    std::ofstream csv(folder_ / "data" / (name + ".csv"));
    csv << "date,x\n";
    for (std::size_t t = 0; t < x.size(); ++t) {
      char line[40];
      std::snprintf(line, sizeof line, "%04d-%02d-01,%.3f\n",
                    1990 + static_cast<int>(t / 12),
                    static_cast<int>(t % 12) + 1, x[t]);
      csv << line;
    }
  }

  std::vector<std::vector<std::string>> out(const std::string& name = "o") {
    return zov::testing::readCsv(folder_ / "out" / (name + ".csv"));
  }

  // The numbers of the n-th listing row that starts with `label`.
  std::vector<double> row(const std::string& label, int n) {
    std::istringstream lines(log_);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind(label, 0) != 0 || n-- > 0) continue;
      std::istringstream fields(line.substr(label.size()));
      std::vector<double> v;
      std::string f;
      while (fields >> f) {
        char* end = nullptr;
        const double x = std::strtod(f.c_str(), &end);
        v.push_back(end != f.c_str() ? x : NAN);
      }
      return v;
    }
    return {};
  }

  // Forecast, standard error and limits of the n-th forecast-table row of
  // `date`, from the plain layout (those four) or the extended one (data,
  // forecast, error, standard error, t value, limits).
  std::vector<double> forecastRow(const std::string& date, int n) {
    const std::vector<double> v = row(date, n);
    if (v.size() == 7) return {v[1], v[3], v[5], v[6]};
    return v;
  }

  fs::path folder_;
  std::string options_;      // more options of the zov command
  std::string procOptions_;  // more options of the PROC statement
  std::string log_;
};

TEST_F(RegarimaStage, AirlineForecastsOnBothScales) {
  ASSERT_EQ(run("  transform function=log;\n"
                "  arima model=((0,1,1)(0,1,1));\n"
                "  forecast lead=24 outfcst;\n"
                "  output out=res.o a1 b1;"),
            0)
      << log_;
  // Estimates: R 4.2 fit <- arima(log(AirPassengers), order = c(0,1,1),
  //   seasonal = list(order = c(0,1,1), period = 12), method = "ML",
  //   kappa = 1e10); -coef(fit): 0.4018268, 0.5569466.
  const std::vector<double> theta = row("Nonseasonal MA", 0);
  const std::vector<double> Theta = row("Seasonal MA", 0);
  ASSERT_GE(theta.size(), 2u) << log_;
  ASSERT_GE(Theta.size(), 2u);
  EXPECT_NEAR(theta[1], 0.4018268, 1e-4);
  EXPECT_NEAR(Theta[1], 0.5569466, 1e-4);
  // Standard errors from the Gauss-Newton information; R's 0.0896 and 0.0731
  // come from a numerical Hessian (see the estimation tests): within 15 %.
  ASSERT_GE(theta.size(), 3u);
  EXPECT_NEAR(theta[2], 0.0896, 0.15 * 0.0896);
  EXPECT_NEAR(Theta[2], 0.0731, 0.15 * 0.0731);
  // Log-scale forecasts and standard errors (table 85), R: p <-
  //   predict(fit, n.ahead = 24); p$pred and p$se at h = 1, 2, 12, 24.
  struct Lead {
    const char* date;
    double f, s;
  };
  const Lead leads[] = {{"JAN1961", 6.11018563, 0.03671649},
                        {"FEB1961", 6.05377492, 0.04278398},
                        {"DEC1961", 6.16802444, 0.08157297},
                        {"DEC1962", 6.26427336, 0.13843845}};
  const double z = 1.959964;
  for (const Lead& l : leads) {
    SCOPED_TRACE(l.date);
    const std::vector<double> model = forecastRow(l.date, 0);
    const std::vector<double> data = forecastRow(l.date, 1);
    ASSERT_EQ(model.size(), 4u);
    ASSERT_EQ(data.size(), 4u);
    EXPECT_NEAR(model[0], l.f, 1e-4);
    EXPECT_NEAR(model[1], l.s, 1e-4 * l.s);
    // Data scale: exp of the forecast and of the limits.
    EXPECT_NEAR(data[0], std::exp(model[0]), 1e-6 * data[0]);
    EXPECT_NEAR(data[2], std::exp(model[0] - z * model[1]), 1e-5 * data[2]);
    EXPECT_NEAR(data[3], std::exp(model[0] + z * model[1]), 1e-5 * data[3]);
  }
  // R: cbind(exp(p$pred)) in Jan, Jul and Dec 1961; StdErr of January is
  // the lognormal sqrt((mean - e^f)^2 + var).
  EXPECT_NEAR(forecastRow("JAN1961", 1)[0], 450.42, 0.01);
  EXPECT_NEAR(forecastRow("JUL1961", 1)[0], 670.01, 0.01);
  EXPECT_NEAR(forecastRow("DEC1961", 1)[0], 477.24, 0.01);
  EXPECT_NEAR(forecastRow("JAN1961", 1)[1], 16.5574, 1e-3);
  // OUT=: 24 rows after 1960-12 with the forecasts in B1.
  const auto rows = out();
  ASSERT_EQ(rows.size(), 1u + 144 + 24);
  EXPECT_EQ(rows[145][0], "1961-01-01");
  EXPECT_EQ(rows[168][0], "1962-12-01");
  EXPECT_TRUE(rows[145][1].empty());
  EXPECT_NEAR(std::stod(rows[145][2]), 450.42, 0.01);
  EXPECT_NEAR(std::stod(rows[151][2]), 670.01, 0.01);
  EXPECT_EQ(std::stod(rows[144][2]), 432);
}

TEST_F(RegarimaStage, OneStepPredictionsOverTheSample) {
  ASSERT_EQ(runAirline("  forecast lead=3 out1step;"), 0) << log_;
  // The 13 differenced observations have no prediction.
  const std::vector<double> jan1950 = row("JAN1950", 0);
  ASSERT_EQ(jan1950.size(), 7u) << log_;
  EXPECT_NEAR(jan1950[0], std::log(115.0), 1e-8);
  for (std::size_t k = 1; k < 7; ++k) EXPECT_TRUE(std::isnan(jan1950[k]));
  // The first prediction error is the first residual of the exact
  // likelihood with the 13 pre-sample innovations at their least-squares
  // values.  numpy at R's coefficients (0.4018268, 0.5569466): w = the
  // twice-differenced log series, a_t = w_t + 0.4018 a_(t-1) + 0.5569
  // a_(t-12) - 0.2238 a_(t-13), a* minimising |a*|^2 + |a|^2 gives
  // a_1 = 0.02390793.
  const std::vector<double> feb1950 = row("FEB1950", 0);
  ASSERT_EQ(feb1950.size(), 7u);
  EXPECT_NEAR(feb1950[0], std::log(126.0), 1e-8);
  EXPECT_NEAR(feb1950[2], 0.02390793, 2e-4);
  EXPECT_NEAR(feb1950[0] - feb1950[1], feb1950[2], 1e-7);
  EXPECT_NEAR(feb1950[4], feb1950[2] / feb1950[3], 1e-6);
  // On the data scale: exp of the prediction, compared with 126.
  const std::vector<double> data = row("FEB1950", 1);
  ASSERT_EQ(data.size(), 7u);
  EXPECT_EQ(data[0], 126);
  EXPECT_NEAR(data[1], std::exp(feb1950[1]), 1e-5 * data[1]);
  EXPECT_NEAR(data[2], 126 - data[1], 1e-5);
  // The model span of the model description is dated by month.
  EXPECT_NE(log_.find("Start of the Model Span  JAN1949"), std::string::npos);
  EXPECT_NE(log_.find("End of the Model Span    DEC1960"), std::string::npos);
}

TEST_F(RegarimaStage, ForecastPlotsOnBothScales) {
  // Every form on both scales (the history shown as points in all but the
  // forecasts-only form); the model-scale graphs carry the subtitle
  // "Transformed Scale", unless the model scale is the data scale.
  options_ = " --html r.html";
  procOptions_ = " plots=forecast(all)";
  struct Case {
    const char* transform;
    int graphs, transformed;
  };
  for (const Case c : {Case{"log", 8, 4}, Case{"none", 4, 0}}) {
    SCOPED_TRACE(c.transform);
    ASSERT_EQ(run(std::string("  transform function=") + c.transform +
                  ";\n  arima model=((0,1,1)(0,1,1));\n  forecast lead=12;"),
              0)
        << log_;
    std::ifstream in(folder_ / "r.html");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    int graphs = 0, transformed = 0, withHistory = 0;
    for (std::size_t at = html.find("<svg"); at != std::string::npos;
         at = html.find("<svg", at + 1)) {
      const std::string svg = html.substr(at, html.find("</svg>", at) - at);
      const std::size_t title = svg.find("<title>");
      const std::string name = svg.substr(title, svg.find("</title>") - title);
      if (name.find("Forecasts for passengers") == std::string::npos &&
          name.find("Model for passengers") == std::string::npos &&
          name.find("Model and Forecasts for passengers") == std::string::npos)
        continue;
      ++graphs;
      transformed += svg.find("Transformed Scale") != std::string::npos;
      // The 144 observations as points in every form but ForecastsOnly.
      int points = 0;
      for (std::size_t k = svg.find("<circle"); k != std::string::npos;
           k = svg.find("<circle", k + 1))
        ++points;
      withHistory += points == 144;
    }
    EXPECT_EQ(graphs, c.graphs);
    EXPECT_EQ(transformed, c.transformed);
    EXPECT_EQ(withHistory, c.graphs / 4 * 3);
  }
}

TEST_F(RegarimaStage, LeadsBeyondOneHundredTwenty) {
  // The lead arrays follow the lead: 200 forecasts reach OUT= in full.
  ASSERT_EQ(run("  transform function=log;\n"
                "  arima model=((0,1,1)(0,1,1));\n"
                "  forecast lead=200 outfcst;\n"
                "  output out=res.o b1;"),
            0)
      << log_;
  const auto rows = out();
  ASSERT_EQ(rows.size(), 1u + 144 + 200);
  EXPECT_EQ(rows[344][0], "1977-08-01");
  EXPECT_GT(std::stod(rows[344][1]), 0);
  EXPECT_NEAR(std::stod(rows[145][1]), 450.42, 0.01);
}

TEST_F(RegarimaStage, MissingValueTakesTheModelEstimate) {
  // 1955-06 removed from the data.
  std::string csv = zov::testing::readFile(folder_ / "data" / "airline.csv");
  const std::string was = "1955-06-01,315";
  csv.replace(csv.find(was), was.size(), "1955-06-01,");
  std::ofstream(folder_ / "data" / "air9.csv") << csv;
  ASSERT_EQ(run("  transform function=log;\n"
                "  arima model=((0,1,1)(0,1,1));\n"
                "  output out=res.o mv1 b1;",
                "air9"),
            0)
      << log_;
  // R 4.2: x9 <- AirPassengers; x9[78] <- 1e9; pulse <-
  //   as.numeric(seq_along(x9) == 78); fit <- arima(log(x9), order =
  //   c(0,1,1), seasonal = list(order = c(0,1,1), period = 12), xreg = pulse,
  //   method = "ML", kappa = 1e10); exp(log(1e9) - coef(fit)["pulse"]).
  const auto rows = out();
  ASSERT_GT(rows.size(), 78u);
  EXPECT_EQ(rows[78][0], "1955-06-01");
  EXPECT_NEAR(std::stod(rows[78][1]), 315.74444928, 0.05);
  EXPECT_NEAR(std::stod(rows[78][2]), 315.74444928, 0.05);
  EXPECT_EQ(std::stod(rows[77][1]), 270);
}

TEST_F(RegarimaStage, MissingValueWithoutAChosenModelEndsTheAdjustment) {
  // The automatic choice ends without a model: no candidate of the model
  // list passes the checks (PICKMDL), or the order search estimates no
  // model of a series that differencing leaves without variance (AUTOMDL,
  // after its own ERROR).  The missing month keeps its stand-in value, so
  // the D, E and F tables are not made, and the series fails its group
  // with the reason (exit status 1): no OUT= data set holds a result that
  // was not made.
  std::string csv = zov::testing::readFile(folder_ / "data" / "airline.csv");
  const std::string was = "1955-06-01,315";
  csv.replace(csv.find(was), was.size(), "1955-06-01,");
  std::ofstream(folder_ / "data" / "air9.csv") << csv;
  {
    std::ofstream up(folder_ / "data" / "upgap.csv");
    up << "date,passengers\n";
    for (int t = 0; t < 72; ++t) {
      char line[64];
      std::snprintf(line, sizeof line, "%04d-%02d-01,%.17g\n", 1990 + t / 12,
                    t % 12 + 1,
                    8 + 2.7 * t + 4 * std::sin(6.283185307179586 * t / 12));
      // July 1992 missing.
      up << (t == 30 ? std::string(line, 11) + "\n" : std::string(line));
    }
  }
  struct Case {
    const char* statements;
    const char* data;
    const char* before;  // the choice's own reason ("" for none)
  };
  const Case cases[] = {
      {"  transform function=log;\n  pickmdl fcstlim=0 qlim=0;", "air9", ""},
      {"  automdl;", "upgap",
       "ERROR: No regARIMA model could be chosen for series passengers."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    fs::remove_all(folder_ / "out");
    fs::create_directories(folder_ / "out");
    ASSERT_EQ(run(std::string(c.statements) +
                      "\n  x11;\n"
                      "  output out=res.o d11;",
                  c.data),
              1)
        << log_;
    const auto reason =
        log_.find("ERROR: Missing values of the series cannot be replaced");
    EXPECT_NE(reason, std::string::npos) << log_;
    EXPECT_LT(log_.find(c.before), reason) << log_;
    EXPECT_GT(log_.find("The series passengers is not adjusted"), reason)
        << log_;
    EXPECT_EQ(log_.find("D11  Final seasonally adjusted series"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "out" / "o.csv"));
  }
}

TEST_F(RegarimaStage, HolidayTrialsWithoutTheirIterationHistory) {
  // ITPRINT shows the iterations of the re-fit of the model the Easter
  // test chooses, not those of each trial: the airline series keeps the
  // Easter effect of the last trial, so nothing is fitted again and no
  // history is shown.
  options_ = " --listing l.lst";
  ASSERT_EQ(runAirline("  regression predefined=easter(8) aictest=(easter);\n"
                       "  estimate itprint;"),
            0)
      << log_;
  const std::string listing = zov::testing::readFile(folder_ / "l.lst");
  int histories = 0;
  for (std::size_t at = listing.find("Iteration History:");
       at != std::string::npos;
       at = listing.find("Iteration History:", at + 1))
    ++histories;
  EXPECT_EQ(histories, 0) << listing;
  EXPECT_NE(listing.find("Easter[8]"), std::string::npos);
}

TEST_F(RegarimaStage, LjungBoxRowOfTheResidualChecks) {
  // One OUTSTAT= row pLBQ_24 with 24 lags of a monthly series, none with
  // fewer lags.
  struct Case {
    int lags;
    bool row;
  };
  for (const Case c : {Case{24, true}, Case{12, false}}) {
    fs::remove_all(folder_ / "out");
    fs::create_directories(folder_ / "out");
    std::ofstream(folder_ / "p.zov")
        << "libname ex \"data\";\nlibname res \"out\";\n"
        << "proc x12 data=ex.airline date=date outstat=res.st;\n"
        << "  var passengers;\n  transform function=log;\n"
        << "  arima model=((0,1,1)(0,1,1));\n  check maxlag=" << c.lags
        << ";\nrun;\n";
    const std::string command = "cd " + folder_.string() + " && " +
                                std::string(ZOV_COMMAND) + " p.zov 2>&1";
    std::string log;
    zov::testing::runCommand(command, log);
    const auto rows = zov::testing::readCsv(folder_ / "out" / "st.csv");
    int found = 0;
    for (const auto& r : rows)
      if (r.size() > 3 && r[1] == "pLBQ_24") {
        ++found;
        const double pValue = std::stod(r[3]);
        EXPECT_GT(pValue, 0);
        EXPECT_LT(pValue, 1);
      }
    EXPECT_EQ(found, c.row ? 1 : 0) << c.lags;
  }
}

TEST_F(RegarimaStage, TransformationUnfitForTheFactors) {
  struct Case {
    const char* statements;
    const char* message;
  };
  // The model is read from MDLINFOIN= (its ARIMA part only, so the
  // transformation and the regressors are the statements'): with an ARIMA,
  // AUTOMDL or PICKMDL statement the statements themselves are refused
  // before any series is read.
  std::ofstream(folder_ / "data" / "stored.csv")
      << "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,"
         "_LAG_,_FACTOR_,_EST_\n"
         "passengers,ARIMA,FORECAST,NONSEASONAL,DIF,passengers,1,,\n"
         "passengers,ARIMA,FORECAST,SEASONAL,DIF,passengers,1,,\n"
         "passengers,ARIMA,FORECAST,NONSEASONAL,MA,passengers,1,1,0.4\n"
         "passengers,ARIMA,FORECAST,SEASONAL,MA,passengers,1,2,0.6\n";
  procOptions_ = " mdlinfoin=ex.stored";
  const Case cases[] = {
      // (Trading day without its leap-year part: with TD the leap year
      // becomes a prior adjustment of the log series, refused earlier.)
      {"  transform function=log; regression predefined=tdnolpyear;\n"
       "  estimate; x11 mode=add;",
       "in additive mode only when the series is not transformed"},
      {"  transform function=log; regression predefined=td;\n"
       "  estimate; x11 mode=add;",
       "The leap-year prior adjustment cannot be used with the additive"},
      {"  transform function=none; regression predefined=td;\n"
       "  estimate; x11 mode=mult;",
       "only when the series is log transformed"},
  };
  for (const Case& c : cases) {
    run(c.statements);
    EXPECT_NE(log_.find(c.message), std::string::npos) << log_;
  }
}

TEST_F(RegarimaStage, ResidualChecksReadTheResidualsOfTheObservations) {
  // The exact filter returns the 13 estimated pre-sample innovations of the
  // airline model before the 131 residuals; the checks read the 131.
  ASSERT_EQ(runAirline("  check print=all;"), 0) << log_;
  // Bartlett's standard error at lag 1 is 1/sqrt(131).
  const std::vector<double> lag1 = row("  1 ", 0);
  ASSERT_GE(lag1.size(), 4u) << log_;
  EXPECT_NEAR(lag1[lag1.size() - 4], 1 / std::sqrt(131.0), 1e-8);
  EXPECT_NEAR(lag1[0], 0.01207, 1e-4);  // numpy, as for Q below
  EXPECT_EQ(row("Effective Number of Observations", 0),
            std::vector<double>{131});
  EXPECT_EQ(row("N ", 0), std::vector<double>{131});
  // The residual spectrum over the last eight years, with its peak note.
  const std::size_t spectrum = log_.find("AR Spectrum of the Model Residuals");
  ASSERT_NE(spectrum, std::string::npos) << log_;
  EXPECT_EQ(log_.find("Spectrum span: JAN1953 to DEC1960", spectrum),
            spectrum + 35);
  // Ljung-Box at lag 24 with 22 degrees of freedom.  R 4.2 on its own
  // residuals: fit <- arima(log(AirPassengers), order = c(0,1,1), seasonal
  //   = list(order = c(0,1,1), period = 12), method = "ML", kappa = 1e10);
  //   Box.test(tail(residuals(fit), 131), lag = 24, type = "Ljung-Box",
  //   fitdf = 2) gives Q 23.918710, p 0.351505.  The exact likelihood has
  // no unique residual vector: R's are the Kalman filter's standardized
  // innovations, ours those of the exact MA filter, whose 13 pre-sample
  // innovations take their least-squares values.  numpy at R's
  // coefficients: w = the twice-differenced log series, a_t = w_t + 0.4018
  // a_(t-1) + 0.5569 a_(t-12) - 0.2238 a_(t-13), a* minimising |a*|^2 +
  // |a|^2; the Ljung-Box Q of a_1..a_131 (about their mean) at lag 24 is
  // 24.5918, p 0.316991 with 22 degrees of freedom.  With the pre-sample
  // rows read as residuals p was 0.18.
  const std::vector<double> q24 = row(" 24 ", 0);
  ASSERT_GE(q24.size(), 4u);
  EXPECT_NEAR(q24[q24.size() - 3], 24.5918, 0.01);
  EXPECT_EQ(q24[q24.size() - 2], 22);
  double pValue = -1;
  for (const auto& r : out("st"))
    if (r.size() > 3 && r[1] == "pLBQ_24") pValue = std::stod(r[3]);
  EXPECT_NEAR(pValue, 0.316991, 0.002);
}

TEST_F(RegarimaStage, SpectraOfTheRunInOrder) {
  // The residual spectrum in the model's checks, then the X-11 seasonality
  // tests, then the spectra of the original, adjusted and irregular series,
  // each over the last eight years.
  ASSERT_EQ(runAirline("  check;\n  x11 mode=mult;"), 0) << log_;
  std::size_t at = 0;
  for (const char* title :
       {"G  AR Spectrum of the Model Residuals",
        "D8A  Combined Test for the Presence of Identifiable Seasonality",
        "G  AR Spectrum of the Series Entering the B Tables (B1)",
        "G  AR Spectrum of the Modified Seasonally Adjusted Series (E2)",
        "G  AR Spectrum of the Modified Irregular (E3)"}) {
    SCOPED_TRACE(title);
    at = log_.find(title, at);
    ASSERT_NE(at, std::string::npos) << log_;
    if (title[0] == 'G') {
      EXPECT_EQ(log_.find("Spectrum span: JAN1953 to DEC1960", at),
                log_.find('\n', at) + 1);
    }
  }
}

TEST_F(RegarimaStage, QuarterlyResidualChecks) {
  // ukgas: the squared-residual ACF has one year of lags, or the lag count
  // of the residual ACF when CHECK MAXLAG= asks for fewer; the residual
  // spectrum is the quarterly one, and no pLBQ_24 row is written.
  struct Case {
    const char* check;
    const char* last;   // the row of the last lag
    const char* after;  // the row that must not follow
  };
  for (const Case c : {Case{"  check print=all;", "\n  4 ", "\n  5 "},
                       Case{"  check print=all maxlag=3;", "\n  3 ",
                            "\n  4 "}}) {
    SCOPED_TRACE(c.check);
    ASSERT_EQ(run(std::string("  transform function=log;\n"
                              "  arima model=((0,1,1)(0,1,1));\n") +
                      c.check,
                  "ukgas", "gas"),
              0)
        << log_;
    const std::size_t squared =
        log_.find("Autocorrelations of the Squared Residuals");
    ASSERT_NE(squared, std::string::npos) << log_;
    const std::string table =
        log_.substr(squared, log_.find("[Graph:", squared) - squared);
    EXPECT_NE(table.find(c.last), std::string::npos) << table;
    EXPECT_EQ(table.find(c.after), std::string::npos) << table;
    EXPECT_NE(log_.find("AR Spectrum of the Model Residuals"),
              std::string::npos);
    for (const auto& r : out("st")) EXPECT_NE(r[1], "pLBQ_24");
  }
}

TEST_F(RegarimaStage, WarningsAndErrorsOfTheStage) {
  // Series that trend towards zero (forecasts at or below zero) or start
  // near it (backcasts), and one that differencing leaves without variance.
  std::vector<double> down(72), up(72);
  for (int t = 0; t < 72; ++t) {
    const double season = std::sin(6.283185307179586 * t / 12);
    down[static_cast<std::size_t>(t)] = 200 - 2.7 * t + 10 * season;
    up[static_cast<std::size_t>(t)] = 8 + 2.7 * t + 4 * season;
  }
  writeSeries("down", down);
  writeSeries("up", up);
  fs::copy(fs::path(ZOV_SOURCE_DIR) / "tests" / "x11" / "data" / "noise.csv",
           folder_ / "data" / "noise.csv");
  const std::string airline = "  arima model=((0,1,1)(0,1,1));";
  struct Case {
    const char* data;
    std::string statements;
    const char* message;
    int status;
  };
  const Case cases[] = {
      {"down", airline + " forecast lead=24; x11 mode=mult;",
       "WARNING: A forecast of the series is zero or negative, which a "
       "multiplicative decomposition cannot use",
       0},
      {"down", airline + " forecast lead=24; x11 mode=pseudoadd;",
       "WARNING: A forecast or backcast of the series is negative, which a "
       "pseudo-additive decomposition cannot use",
       0},
      {"up", airline + " forecast lead=12 nback=24; x11 mode=mult;",
       "WARNING: A backcast of the series is zero or negative, which a "
       "multiplicative decomposition cannot use",
       0},
      // Box-Cox 0.5 forecasts below -2 have no inverse.
      {"down", "  transform power=0.5;" + airline + " forecast lead=36;",
       "WARNING: 87 values cannot be taken back from the power "
       "transformation, the first of them at JUL1996",
       0},
      // The series is abandoned and its group fails (1008, exit status
      // 1): the outputs of other series are kept.
      {"up", "  automdl;",
       "ERROR: No regARIMA model could be chosen for series x.", 1},
      // tests/x11/data/noise.py: 730 iterations.
      {"noise", "  arima model=((4,0,4)(1,0,1));",
       "WARNING: The estimation of the model of series x needed more than "
       "500 iterations.",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    EXPECT_EQ(run(c.statements, c.data, "x"), c.status) << log_;
    EXPECT_NE(log_.find(c.message), std::string::npos) << log_;
  }
}

}  // namespace
