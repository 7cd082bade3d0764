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

#include "host/data/testing.h"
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
  int run(const std::string& statements, const std::string& data = "airline") {
    std::ofstream(folder_ / "p.zov")
        << "libname ex \"data\";\nlibname res \"out\";\n"
        << "proc x12 data=ex." << data << " date=date;\n  var passengers;\n"
        << statements << "\nrun;\n";
    const std::string command = "cd " + folder_.string() + " && " +
                                std::string(ZOV_COMMAND) + " p.zov 2>&1";
    return zov::testing::runCommand(command, log_);
  }

  std::vector<std::vector<std::string>> out() {
    return zov::testing::readCsv(folder_ / "out" / "o.csv");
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

  fs::path folder_;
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
    const std::vector<double> model = row(l.date, 0);
    const std::vector<double> data = row(l.date, 1);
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
  EXPECT_NEAR(row("JAN1961", 1)[0], 450.42, 0.01);
  EXPECT_NEAR(row("JUL1961", 1)[0], 670.01, 0.01);
  EXPECT_NEAR(row("DEC1961", 1)[0], 477.24, 0.01);
  EXPECT_NEAR(row("JAN1961", 1)[1], 16.5574, 1e-3);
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
  const Case cases[] = {
      {"  transform function=log; regression predefined=td;\n"
       "  arima model=((0,1,1)(0,1,1)); x11 mode=add;",
       "in additive mode only when the series is not transformed"},
      {"  transform function=none; regression predefined=td;\n"
       "  arima model=((0,1,1)(0,1,1)); x11 mode=mult;",
       "only when the series is log transformed"},
  };
  for (const Case& c : cases) {
    run(c.statements);
    EXPECT_NE(log_.find(c.message), std::string::npos) << log_;
  }
}

}  // namespace
