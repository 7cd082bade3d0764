// The estimation tables of whole runs of the zov command: the values in
// "Regression Model Parameter Estimates", "Estimates of the ARMA
// Parameters" and the automatic model choice against R's fits of the same
// models (the R commands are beside the values).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/command.h"
#include "tests/common/files.h"

namespace zov {
namespace {

namespace fs = std::filesystem;

class EstimateTables : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("zov-estimates-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path data = fs::path(ZOV_SOURCE_DIR) / "examples" / "data";
    fs::copy_file(data / "airline.csv", folder_ / "airline.csv");
    // The deaths rows of the two-series data set, on their own.
    std::ifstream in(data / "monthly_pair.csv");
    std::ofstream out(folder_ / "deaths.csv");
    out << "date,deaths\n";
    for (std::string line; std::getline(in, line);)
      if (line.rfind("deaths,", 0) == 0) out << line.substr(7) << '\n';
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs `body` as a step on T.<data>; the listing's lines.
  std::vector<std::string> run(const std::string& proc,
                               const std::string& body) {
    const fs::path program = folder_ / "p.zov";
    std::ofstream(program) << "libname t \"" << folder_.string() << "\";\n"
                           << proc << "\n"
                           << body << "\nrun;\n";
    const fs::path listing = folder_ / "p.lst";
    std::string log;
    const int rc =
        testing::runCommand(std::string(ZOV_COMMAND) + " " + program.string() +
                                " --listing " + listing.string() + " 2>&1",
                            log);
    EXPECT_EQ(rc, 0) << log;
    std::vector<std::string> lines;
    std::istringstream text(testing::readFile(listing));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  fs::path folder_;
};

// The whitespace-separated words of a line.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The first line after the last `title` that holds the word `label`.
std::vector<std::string> rowOf(const std::vector<std::string>& lines,
                               const std::string& title,
                               const std::string& label) {
  std::size_t from = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == title) from = i;
  for (std::size_t i = from + 1; i < lines.size(); ++i) {
    const auto w = words(lines[i]);
    for (const auto& x : w)
      if (x == label) return w;
  }
  ADD_FAILURE() << "no row " << label << " after " << title;
  return {};
}

// Estimate and standard error of a row: the fourth and third numbers from
// its end (estimate, standard error, t value, p-value); NaN for ".".
struct estimateRow {
  double estimate, stdErr;
};
estimateRow estimateOf(const std::vector<std::string>& lines,
                       const std::string& title, const std::string& label) {
  const auto w = rowOf(lines, title, label);
  if (w.size() < 4) return {NAN, NAN};
  auto number = [](const std::string& x) {
    return x == "." ? NAN : std::strtod(x.c_str(), nullptr);
  };
  return {number(w[w.size() - 4]), number(w[w.size() - 3])};
}

const char* const kArma = "Estimates of the ARMA Parameters";
const char* const kRegression = "Regression Model Parameter Estimates";

// A regression row and R's estimate and standard error: the estimates
// agree to 1e-5, the standard errors (R's numerical Hessian of the whole
// likelihood, ours the generalised least squares fit at the ARMA
// estimates) within 3 %.
struct expectedRow {
  const char* label;
  double estimate, stdErr;
};
template <std::size_t N>
void expectRegressionRows(const std::vector<std::string>& lines,
                          const expectedRow (&rows)[N]) {
  for (const expectedRow& e : rows) {
    SCOPED_TRACE(e.label);
    const estimateRow r = estimateOf(lines, kRegression, e.label);
    EXPECT_NEAR(r.estimate, e.estimate, 1e-5);
    EXPECT_NEAR(r.stdErr, e.stdErr, 0.03 * e.stdErr);
  }
}

TEST_F(EstimateTables, AutomaticAndExplicitAirlineShowTheSameStandardErrors) {
  // The default run chooses the airline model after trial fits of other
  // models; its table shows the chosen model's own standard errors, those
  // of the explicit model: the Gauss-Newton covariance of the exact
  // residuals (0.0789, 0.0763; R's numerical Hessian gives 0.0896, 0.0731,
  // see regarima/rgarma.cc).
  const char* const programs[][2] = {
      {"proc x13 data=t.airline date=date;",
       "var passengers; transform function=auto; automdl; outlier; check; "
       "x11;"},
      {"proc x12 data=t.airline date=date;",
       "var passengers; transform function=log; "
       "arima model=((0,1,1)(0,1,1)); estimate; x11 mode=mult;"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p[1]);
    const auto lines = run(p[0], p[1]);
    const estimateRow ma = estimateOf(lines, kArma, "Nonseasonal");
    const estimateRow sma = estimateOf(lines, kArma, "Seasonal");
    EXPECT_NEAR(ma.estimate, 0.4018268, 1e-4);
    EXPECT_NEAR(sma.estimate, 0.5569466, 1e-4);
    EXPECT_NEAR(ma.stdErr, 0.07887, 2e-4);
    EXPECT_NEAR(sma.stdErr, 0.07626, 2e-4);
  }
}

TEST_F(EstimateTables, AutomaticModelChoiceColumns) {
  // The last two columns hold the Ljung-Box confidence 1 - p and the
  // residual standard error, sqrt(sigma^2): R sqrt(arima(log(AirPassengers),
  // c(0,1,1), list(order=c(0,1,1)), method="ML")$sigma2) = 0.03671559.
  const auto lines =
      run("proc x13 data=t.airline date=date;",
          "var passengers; transform function=log; automdl; x11;");
  const auto header = rowOf(lines, "Automatic Model Choice", "Model");
  std::string joined;
  for (const auto& w : header) joined += w + " ";
  EXPECT_NE(joined.find("Ljung-Box Confidence (1 - p)"), std::string::npos)
      << joined;
  EXPECT_NE(joined.find("Residual Standard Error"), std::string::npos)
      << joined;
  const auto row = rowOf(lines, "Automatic Model Choice", "identification");
  ASSERT_GE(row.size(), 2u);
  EXPECT_NEAR(std::strtod(row[row.size() - 2].c_str(), nullptr), 0.0367156,
              2e-6);
  const double confidence = std::strtod(row[row.size() - 3].c_str(), nullptr);
  EXPECT_GT(confidence, 0.5);  // R's Box.test p-value of its residuals: 0.35
  EXPECT_LT(confidence, 0.8);
}

TEST_F(EstimateTables, ConstantOfTheAutomaticModel) {
  // The constant test keeps a constant in the model of log deaths; its
  // standard error is that of the generalised least squares fit.  R:
  //   f <- arima(diff(diff(log(USAccDeaths)), 12), order=c(0,0,1),
  //     seasonal=list(order=c(0,0,1), period=12), include.mean=TRUE,
  //     method="ML"); f$coef[3]; sqrt(diag(f$var.coef))[3]
  //   0.002446778, 0.00108204 (its numerical Hessian: within 2 %).
  const auto lines = run("proc x13 data=t.deaths date=date;",
                         "var deaths; transform function=log; automdl;");
  const estimateRow c = estimateOf(lines, kRegression, "Constant");
  EXPECT_NEAR(c.estimate, 0.002446778, 2e-6);
  EXPECT_NEAR(c.stdErr, 0.00108204, 0.02 * 0.00108204);
}

TEST_F(EstimateTables, CalendarAndOutlierRegressorsMatchR) {
  // R 4.2, timeDate::Easter for the Easter dates:
  //   y <- log(AirPassengers); yr <- floor(time(y) + 1e-9); mo <- cycle(y)
  //   day counts of each weekday per month, X = Mon..Sat minus Sun;
  //   Easter[8]: share of the 8 days before Easter Sunday in the month;
  //   AO May 1951 (1 there), LS June 1953 (1 from then on);
  //   f <- arima(y, c(0,1,1), list(order=c(0,1,1), period=12), xreg=X,
  //     method="ML"); f$coef, sqrt(diag(f$var.coef)); the derived Sunday
  //   row -sum(coef[Mon..Sat]) with sqrt(sum(var.coef[Mon..Sat, Mon..Sat])).
  // R's standard errors come from its numerical Hessian of the whole
  // likelihood, ours from the generalised least squares fit at the ARMA
  // estimates: within 3 %.
  const expectedRow rows[] = {
      {"Mon", 0.0004582108, 0.0039887},
      {"Tue", -0.0076121790, 0.0041227},
      {"Wed", -0.0012490420, 0.0040795},
      {"Thu", -0.0052745130, 0.0039409},
      {"Fri", 0.0054131050, 0.0039859},
      {"Sat", 0.0020515230, 0.0040664},
      {"Sun(derived)*", 0.006212895, 0.0042423},
      {"Easter[8]", 0.0156505900, 0.0086306},
      {"AO01MAY1951D", 0.1121185000, 0.0220170},
      {"LS01JUN1953D", -0.0831440900, 0.0269780},
  };
  const auto lines = run("proc x12 data=t.airline date=date;",
                         "var passengers; transform function=log;\n"
                         "regression predefined=(tdnolpyear easter(8));\n"
                         "event AO01MAY1951D LS01JUN1953D;\n"
                         "arima model=((0,1,1)(0,1,1)); estimate;");
  expectRegressionRows(lines, rows);
  // R: ma1 -0.2188138, sma1 -0.5065651 (its MA signs are ours negated).
  EXPECT_NEAR(estimateOf(lines, kArma, "Nonseasonal").estimate, 0.2188138,
              1e-4);
  EXPECT_NEAR(estimateOf(lines, kArma, "Seasonal").estimate, 0.5065651, 1e-4);
}

TEST_F(EstimateTables, CandidateSelectionSearchesOutliers) {
  // PICKMDL with OUTLIER identifies the outliers with the first candidate;
  // the airline model keeps the six found at the critical value 3.  R:
  //   y <- log(AirPassengers); AO 1 at the month, LS 1 from the month on;
  //   f <- arima(y, c(0,1,1), list(order=c(0,1,1), period=12), xreg=X,
  //     method="ML"); f$coef, sqrt(diag(f$var.coef)).
  const expectedRow rows[] = {
      {"AONOV1950", -0.0671558, 0.0197491},
      {"AOMAY1951", 0.0974400, 0.0194984},
      {"LSMAR1952", -0.0810125, 0.0230594},
      {"LSJUN1953", -0.0979601, 0.0224026},
      {"AOFEB1954", -0.0727936, 0.0194084},
      {"AOMAR1960", -0.1040500, 0.0228866},
  };
  const auto lines = run("proc x12 data=t.airline date=date;",
                         "var passengers; transform function=log;\n"
                         "pickmdl method=first; outlier cv=3.0; x11;");
  expectRegressionRows(lines, rows);
}

}  // namespace
}  // namespace zov
