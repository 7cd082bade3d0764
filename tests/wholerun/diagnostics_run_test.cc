// The autocorrelation chart check and the spectral peak messages in whole
// runs: a correlation near -1 is shown, not refused; peaks of a series that
// no X-11 adjustment touched are said to be those of the series.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;

// The number of Saturdays and Sundays in a month (1-based month).
int weekendDays(int year, int month) {
  static constexpr int kLength[] = {31, 28, 31, 30, 31, 30,
                                    31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = kLength[month - 1] + (month == 2 && leap ? 1 : 0);
  // Day of the week of the first (0 Sunday), Sakamoto's method.
  static constexpr int kShift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const int y = month < 3 ? year - 1 : year;
  const int first = (y + y / 4 - y / 100 + y / 400 + kShift[month - 1] + 1) % 7;
  int weekend = 0;
  for (int d = 0; d < days; ++d) {
    const int w = (first + d) % 7;
    weekend += w == 0 || w == 6 ? 1 : 0;
  }
  return weekend;
}

// Twenty years from January 1990 with a seasonal wave and 60 for each
// weekend day of the month (a strong trading-day effect), plus a trend and
// a small deterministic wobble.
std::vector<double> tradingDaySeries() {
  std::vector<double> y;
  for (int k = 0; k < 240; ++k)
    y.push_back(1000 + 80 * std::sin(6.283185307179586 * k / 12) +
                60 * (weekendDays(1990 + k / 12, k % 12 + 1) - 8.7) + 0.5 * k +
                3 * std::sin(1.7 * k * k));
  return y;
}

// An alternating series: its lag-1 autocorrelation is -143/144 = -0.99306,
// whose chart column lies left of the chart's first full column.
TEST(DiagnosticsRun, CorrelationNearMinusOneIsShownNotRefused) {
  scratchRun run("alternating");
  std::vector<double> y;
  for (int k = 0; k < 144; ++k) y.push_back(k % 2 == 0 ? 90 : 110);
  run.writeSeries("s", 12, y, 1949);
  std::string log;
  ASSERT_EQ(
      run.run("proc x12 data=d.s date=date; var y;\n identify;\nrun;\n", log),
      0)
      << log;
  EXPECT_EQ(log.find("outside the range -1 to 1"), std::string::npos) << log;
  const std::string listing = run.listing();
  EXPECT_NE(listing.find("-0.99306"), std::string::npos) << listing;
  EXPECT_NE(listing.find("PACF  Partial Sample Autocorrelations"),
            std::string::npos);
}

TEST(DiagnosticsRun, SeasonalPeaksOfAnUnadjustedSeriesSaySo) {
  const std::string seasonalWarning =
      "WARNING: The spectrum of the original series y has visually "
      "significant seasonal peaks: the unadjusted series is seasonal, and no "
      "X-11 seasonal adjustment was made.";
  const std::string seasonalNote =
      "NOTE: The spectrum of the original series y has visually significant "
      "seasonal peaks: the unadjusted series is seasonal, and SEATS, not "
      "X-11, adjusts it (its seasonal adjustment is in the SEATS "
      "components).";
  const std::string tradingDay =
      "WARNING: Visually significant trading day peaks were found in the "
      "spectra of y.";
  // A model without a seasonal part gives SEATS no seasonal to remove.
  const std::string seasonalKept =
      "WARNING: The spectrum of the original series y has visually "
      "significant seasonal peaks: the unadjusted series is seasonal, but its "
      "model (0 1 1)(0 0 0) gives SEATS no seasonal component";
  const std::string both = "seasonal and trading-day peaks";
  const std::string model = "arima model=((0,1,1)(0,1,1));";
  struct Case {
    bool airline;  // else the trading-day series
    std::string statements;
    std::vector<std::string> said, unsaid;
  } const cases[] = {
      // No X-11 adjustment: the peaks are the series' own.
      {true,
       "transform function=log; " + model + " estimate;",
       {seasonalWarning},
       {seasonalNote}},
      // SEATS decomposes the series: a note.
      {true,
       "transform function=log; " + model + " seatsdecomp out=d.sc;",
       {seasonalNote},
       {seasonalWarning, seasonalKept}},
      // SEATS decomposes a model without a seasonal part: it removes no
      // seasonality, and says so.
      {true,
       "transform function=log; arima model=((0,1,1)); seatsdecomp out=d.sc;",
       {seasonalKept},
       {seasonalNote, seasonalWarning}},
      // SEATSDECOMP without a data set to write: SEATS does not run, and
      // nothing adjusts the series.
      {true,
       "transform function=log; " + model + " seatsdecomp;",
       {seasonalWarning},
       {seasonalNote, seasonalKept}},
      // SEATS asked for but refused for want of a model: nothing adjusts
      // the series.
      {true,
       "transform function=log; seatsdecomp;",
       {seasonalWarning},
       {seasonalNote}},
      // Trading-day and seasonal peaks without an adjustment: each said on
      // its own, never as peaks left by an adjustment of both kinds.
      {false, model + " estimate;", {tradingDay, seasonalWarning}, {both}},
      // With X-11 the seasonal peaks of the original series say nothing.
      {false, model + " x11 mode=add;", {tradingDay}, {seasonalWarning, both}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    scratchRun run("peaks");
    if (c.airline)
      run.writeSeries("s", 12, zov::testing::sampleSeries("airline.csv"), 1949);
    else
      run.writeSeries("s", 12, tradingDaySeries(), 1990);
    std::string log;
    ASSERT_EQ(run.run("proc x12 data=d.s date=date; var y;\n " + c.statements +
                          "\nrun;\n",
                      log),
              0)
        << log;
    for (const std::string& s : c.said)
      EXPECT_NE(log.find(s), std::string::npos) << s << "\n" << log;
    for (const std::string& s : c.unsaid)
      EXPECT_EQ(log.find(s), std::string::npos) << s << "\n" << log;
  }
}

// The spectra of an untransformed series in another unit: every spectrum of
// the listing (the model residuals, the series, the adjusted series and the
// irregular) is there in units of 1e-12 and 1e-30 as in the series' own
// unit, its values moved by 20 log10 of the unit, with the same peak lines.
// The Kruskal-Wallis test of D8A in the series' unit has a statistic above
// 90, whose probability is shown as it is, not cut to 0.
// The Ljung-Box p-values of a Q of 90 or more on many degrees of freedom
// are the chi-square tail, not 0: the airline model's residuals with CHECK
// MAXLAG=110, the model at its stationary point (R: pchisq(91.01488919, 88,
// lower.tail = FALSE) = 0.3917162425 and pchisq(125.6248039, 108,
// lower.tail = FALSE) = 0.1181355417).
TEST(DiagnosticsRun, LjungBoxTailBeyondNinety) {
  scratchRun run("ljung-box-tail");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  std::string log;
  ASSERT_EQ(run.run("proc x13 data=d.air date=date; var y;\n"
                    " transform function=log;"
                    " arima model=((0,1,1)(0,1,1));\n estimate;\n"
                    " check maxlag=110;\nrun;\n",
                    log),
            0)
      << log;
  // The rows of the first table (the residuals'): lag, ..., Q, DF, p.
  const std::string listing = run.listing();
  const std::size_t table = listing.find("Autocorrelations of the Residuals");
  ASSERT_NE(table, std::string::npos);
  std::istringstream in(listing.substr(listing.find("\n---", table) + 1));
  std::string line;
  std::getline(in, line);
  int beyond = 0;
  while (std::getline(in, line) && !line.empty()) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    // The footnote under the rows ends them.
    if (w.empty() || !std::isdigit(static_cast<unsigned char>(w[0][0]))) break;
    const int lag = std::stoi(w.front());
    const double q = std::stod(w[w.size() - 3]);
    if (q < 90) continue;
    ++beyond;
    EXPECT_GT(std::stod(w.back()), 0.05) << line;
    if (lag == 90) {
      EXPECT_NEAR(std::stod(w.back()), 0.3917162425, 1e-9);
    }
    if (lag == 110) {
      EXPECT_NEAR(std::stod(w.back()), 0.1181355417, 1e-9);
    }
  }
  EXPECT_EQ(beyond, 21);
}

// A seasonal pattern times a trend with an irregular of 1e-5: the stable
// seasonality tests of the B and D passes find a residual mean square of at
// most 0.01 (in per cent squared) and say so in the log whether or not
// their tables are printed (NOPRINT too), with the note in the listing
// unless nothing is printed; an additive decomposition never says it.
TEST(DiagnosticsRun, SmallIrregularSaidWhateverIsPrinted) {
  std::vector<double> y;
  for (int k = 0; k < 144; ++k)
    y.push_back((100 + k) *
                (1 + 0.2 * std::sin(6.283185307179586 * (k % 12) / 12)) *
                (1 + 1e-5 * std::sin(1.7 * k * k)));
  scratchRun run("small-irregular");
  run.writeSeries("s", 12, y);
  const std::string said =
      "The residual mean square of the stable seasonality test is at most "
      "0.01";
  const struct {
    const char* options;
    const char* x11;
    std::size_t logged, noted;
  } cases[] = {{"", "x11;", 2, 2}, {" noprint", "x11;", 2, 0},
               {"", "x11 mode=add;", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.options) + " " + c.x11);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.s date=date") + c.options +
                          ";\n var y;\n " + c.x11 + "\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_EQ(zov::testing::occurrences(log, said), c.logged) << log;
    EXPECT_EQ(zov::testing::occurrences(run.listing(), said), c.noted);
  }
}

TEST(DiagnosticsRun, SpectraOfASeriesInSmallUnits) {
  const std::vector<double> series = zov::testing::sampleSeries("airline.csv");
  const std::regex row("^(other|seasonal|trading day) +[0-9.]+ +(-?[0-9.]+)");
  struct spectra {
    std::vector<double> values;
    std::string headings;  // the titles and peak lines, in order
    std::string listing;
  };
  const auto at = [&](double scale) {
    scratchRun run("spectra-units");
    std::vector<double> scaled;
    for (double v : series) scaled.push_back(v * scale);
    run.writeSeries("s", 12, scaled, 1949);
    std::string log;
    EXPECT_EQ(run.run("proc x13 data=d.s date=date; var y;\n"
                      " arima model=((0,1,1)(0,1,1)); estimate;\n"
                      " check print=specresidual;\n x11 mode=add;\nrun;\n",
                      log),
              0)
        << log;
    spectra s;
    s.listing = run.listing();
    std::istringstream in(s.listing);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("G  AR Spectrum", 0) == 0 ||
          line.rfind("Visually significant", 0) == 0)
        s.headings += line + '\n';
      else if (std::regex_search(line, m, row))
        s.values.push_back(std::stod(m[2].str()));
    }
    return s;
  };
  const spectra unit = at(1.0);
  ASSERT_EQ(unit.values.size() % 61, 0u);
  ASSERT_GE(unit.values.size(), 4u * 61u) << unit.headings;
  // Rscript -e 'pchisq(124.2848, 11, lower.tail=FALSE)': 2.485232e-21
  EXPECT_NE(unit.listing.find("124.2848  11     2.49E-21"), std::string::npos)
      << unit.listing;
  for (const double scale : {1e-12, 1e-30}) {
    SCOPED_TRACE(scale);
    const spectra s = at(scale);
    EXPECT_EQ(s.headings, unit.headings);
    ASSERT_EQ(s.values.size(), unit.values.size());
    for (std::size_t i = 0; i < s.values.size(); ++i)
      EXPECT_NEAR(s.values[i] - 20 * std::log10(scale), unit.values[i], 2e-4)
          << i;
  }
}

}  // namespace

// A series whose missing months no model estimates (no PICKMDL candidate
// passes its checks) has no spectrum of B1: neither estimator is defined
// over a missing value.  A NOTE says so, and the series is adjusted
// otherwise as far as it goes (the run used to fail on the spectrum's
// values, which are not numbers).
TEST(DiagnosticsRun, SpectrumOverMissingMonthsIsNotComputed) {
  scratchRun run("spectrum-missing");
  run.writeSeries(
      "s", 12,
      zov::testing::sampleSeries("tests/wholerun/data/airline_sparse.csv"),
      1949);
  std::string log;
  EXPECT_EQ(run.run("proc x13 data=d.s date=date; var y;\n pickmdl;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_NE(log.find("NOTE: A spectrum of y is not computed: its span holds "
                     "a missing value"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("not a finite number"), std::string::npos) << log;
}

namespace {

// The number after `label` in the listing (NAN when it is not there).
double valueAfter(const std::string& listing, const std::string& label) {
  const std::size_t at = listing.find(label);
  if (at == std::string::npos) return NAN;
  return std::strtod(listing.c_str() + at + label.size(), nullptr);
}

// One I/S ratio is reported: D9A's, over every SI ratio to the last
// observation, in F2H (whichever filter was used) and in OUTSTAT='s
// ISRatio row.  The filter choice judges its trials over whole years from
// the first observation; for Dutch sales from November 1960 to April 1966,
// 5 years and 6 months, "All complete years" leaves the last six months
// out and is another number (4.055 against 3.953), and it chooses 3x5.
TEST(DiagnosticsRun, OneIsRatioIsReported) {
  scratchRun run("is-ratio");
  std::string data = "date,y\n";
  for (const std::string& line :
       zov::testing::sourceDataLines("tests/corpus/series/dutchsales_72.csv"))
    if (line >= "1960-11") data += line + '\n';
  run.writeText("s", data);
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.s date=date outstat=d.st;\n var y;\n"
                    " x11;\nrun;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  const zov::testing::csvTable st = run.read("st");
  double outstat = NAN;
  for (std::size_t r = 1; r < st.size(); ++r)
    if (st[r][1] == "ISRatio") outstat = std::stod(st[r][3]);
  const double f2h = valueAfter(listing, "I/S ratio of the final seasonal filter");
  const double complete = valueAfter(listing, "All complete years");
  EXPECT_NEAR(outstat, 3.9528, 1e-4);
  EXPECT_NEAR(f2h, outstat, 0.005) << listing;
  EXPECT_NEAR(complete, 4.055, 0.0005);
  EXPECT_NE(listing.find("Seasonal filter chosen           3x5"),
            std::string::npos);
}

}  // namespace
