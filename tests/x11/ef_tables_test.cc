// The E and F tables pass and the notes of the passes, end to end through
// the zov command: the trading-day-and-holiday column of the F2 measures
// against a hand computation from the calendar factors of OUT=, the
// residual seasonality notes of a series whose seasonal amplitude changes
// half way, the output groups of the E and F tables, the missing
// autocorrelations of a constant series, E7 with level shifts and the E18
// range of OUT= under OUTFCST.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/examples/examples_fixture.h"

namespace zov::examples_testing {
namespace {

using zov::testing::readFile;

// The lines of the listing section that starts with the line beginning
// `heading`, up to the first blank line after its dashed rule.
std::vector<std::string> section(const std::string& listing,
                                 const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(listing);
  std::string line;
  bool inside = false, ruled = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line.rfind(heading, 0) == 0;
      continue;
    }
    if (line.rfind("----", 0) == 0) {
      ruled = true;
      continue;
    }
    if (!ruled) continue;
    if (line.empty()) break;
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// The rows of a section that start with a span (1 to 12), without the
// footnotes.
std::vector<std::string> spanRows(const std::vector<std::string>& lines) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    const auto w = words(line);
    if (!w.empty() && w[0].find_first_not_of("0123456789") == std::string::npos)
      rows.push_back(line);
  }
  return rows;
}

double number(const std::string& text) {
  return text == "." ? NAN : std::stod(text);
}

// The column of OUT= named <series>_<table>, one value a row.
std::vector<double> column(const table& out, const std::string& name) {
  std::vector<double> values;
  std::size_t c = 0;
  while (c < out[0].size() && out[0][c] != name) ++c;
  if (c == out[0].size()) return values;
  for (std::size_t r = 1; r < out.size(); ++r)
    values.push_back(out[r][c].empty() ? NAN : std::stod(out[r][c]));
  return values;
}

bool near(double printed, double computed, double relative) {
  return std::fabs(printed - computed) <=
         relative * std::max(1e-6, std::fabs(computed));
}

// The trading-day-and-holiday column of F2A, F2B and F2F of the calendar
// example is that of the combined calendar factors D18: the mean absolute
// percent change over each span, its share of the squared changes in F2B,
// and its share of the stationary variance in F2F, which relates to the
// seasonal's by the sums of squared logarithms of D18 and D10.  M1 and M2
// are formed from the shares that include it.
TEST_F(Examples, CalendarColumnOfTheF2Measures) {
  ASSERT_EQ(run("airline_calendar.zov"), 0) << log_;
  const std::string listing = readFile(folder_ / "listing.txt");
  const table out = read("airline_calendar_out");
  ASSERT_GT(out.size(), 144u);
  const std::vector<double> d18 = column(out, "passengers_D18"),
                            d10 = column(out, "passengers_D10");
  ASSERT_EQ(d18.size(), out.size() - 1);
  const int n = 144;  // 1949-1960; OUT= goes on with a year of forecasts
  std::vector<double> changes(13), squares(13);
  for (int k = 1; k <= 12; ++k) {
    double sum = 0;
    for (int t = 0; t + k < n; ++t)
      sum += std::fabs(100 * (d18[t + k] - d18[t]) / d18[t]);
    changes[k] = sum / (n - k);
    squares[k] = changes[k] * changes[k];
  }
  EXPECT_GT(changes[1], 1);
  // F2A: span, O, CI, I, C, S, P, TD&H, MCD, E1, E2, E3.
  const auto f2a = spanRows(section(listing, "F2A "));
  ASSERT_EQ(f2a.size(), 12u);
  std::vector<std::vector<double>> a(13);
  for (const std::string& line : f2a) {
    const auto w = words(line);
    ASSERT_EQ(w.size(), 12u) << line;
    const int k = std::stoi(w[0]);
    for (const std::string& x : w) a[k].push_back(number(x));
    EXPECT_TRUE(near(a[k][7], changes[k], 1e-5)) << line;
  }
  // F2B: span, I, C, S, P, TD&H, Total, RMS; the shares of the squared
  // changes of the modified irregular (E3), C, S, P and TD&H.
  const auto f2b = spanRows(section(listing, "F2B "));
  ASSERT_EQ(f2b.size(), 12u);
  for (const std::string& line : f2b) {
    const auto w = words(line);
    ASSERT_EQ(w.size(), 8u) << line;
    const int k = std::stoi(w[0]);
    const double total = a[k][11] * a[k][11] + a[k][4] * a[k][4] +
                         a[k][5] * a[k][5] + a[k][6] * a[k][6] + squares[k];
    EXPECT_GT(number(w[5]), 0) << line;
    EXPECT_TRUE(near(number(w[5]), 100 * squares[k] / total, 1e-4)) << line;
  }
  // F2F: I, C, S, P, TD&H, Total.
  const auto f2f = section(listing, "F2F ");
  ASSERT_EQ(f2f.size(), 1u);
  const auto f = words(f2f[0]);
  ASSERT_EQ(f.size(), 6u);
  double logS = 0, logTd = 0;
  for (int t = 0; t < n; ++t) {
    logS += std::log(d10[t]) * std::log(d10[t]);
    logTd += std::log(d18[t]) * std::log(d18[t]);
  }
  EXPECT_GT(number(f[4]), 0);
  EXPECT_TRUE(near(number(f[4]), number(f[2]) * logTd / logS, 1e-4))
      << f2f[0];
  double sum = 0;
  for (int i = 0; i < 5; ++i) sum += number(f[i]);
  EXPECT_TRUE(near(number(f[5]), sum, 1e-5)) << f2f[0];
  // M1 from the irregular's share over three months (less the prior
  // factors'), M2 from its share of the stationary variance.
  std::map<std::string, double> m;
  for (const std::string& line : section(listing, "Item  Statistic")) {
    const auto w = words(line);
    if (w.size() >= 2) m[w[w.size() - 2]] = number(w.back());
  }
  const auto b3 = words(f2b[2]);
  EXPECT_TRUE(near(m["M1"],
                   10 * number(b3[1]) / 100 / (1 - number(b3[4]) / 100), 1e-4))
      << m["M1"];
  EXPECT_TRUE(near(m["M2"], 10 * number(f[0]) / std::fabs(100 - number(f[3])),
                   1e-4))
      << m["M2"];
}

// What is printed changes no data set: TABLES E2 prints E2 and its test
// for residual seasonality, and OUTSTAT= keeps D11's RSF and RSF3 rows
// alone, the same file as without it (E2's test added its own under D11's
// names).
TEST_F(Examples, PrintingE2LeavesOutstat) {
  for (const char* tables : {"", " tables e2;"})
    std::ofstream(folder_ / (*tables ? "e2.zov" : "plain.zov"))
        << "libname ex \"data\"; libname res \"out\"; proc x12"
           " data=ex.airline date=date outstat=res."
        << (*tables ? "e2" : "plain")
        << "; var passengers; transform function=log;"
           " arima model=((0,1,1)(0,1,1)); x11;"
        << tables << " run;";
  ASSERT_EQ(run("plain.zov"), 0) << log_;
  ASSERT_EQ(run("e2.zov"), 0) << log_;
  const std::string listing = readFile(folder_ / "listing.txt");
  EXPECT_NE(listing.find("E2 "), std::string::npos);
  const table plain = read("plain"), e2 = read("e2");
  EXPECT_EQ(plain, e2);
  int rsf = 0;
  for (const auto& row : e2)
    for (const std::string& cell : row) rsf += cell == "RSF" || cell == "RSF3";
  EXPECT_EQ(rsf, 2);
}

// The modified original and adjusted series of the F2 measures keep no
// effect twice: E1 and E2 lost the additive outlier in the D pass, so F2A's
// E1 and E2 columns are the average changes of E1 and E2 over the level
// shift's factors (A8LS) alone, not over the outlier's too (A8AO), which
// would divide it out a second time (E1 at span 1: 8.874453 against
// 8.914869).
TEST_F(Examples, F2MeasuresTakeEachEffectOutOnce) {
  std::ofstream(folder_ / "p.zov")
      << "libname ex \"data\"; libname res \"out\"; proc x12 data=ex.airline"
         " date=date; var passengers; transform function=log;"
         " event AO01MAR1955D LS01JAN1958D; arima model=((0,1,1)(0,1,1));"
         " x11; output out=res.p e1 e2 a8ao a8ls; run;";
  ASSERT_EQ(run("p.zov"), 0) << log_;
  const std::string listing = readFile(folder_ / "listing.txt");
  const table out = read("p");
  const std::vector<double> e1 = column(out, "passengers_E1"),
                            e2 = column(out, "passengers_E2"),
                            ao = column(out, "passengers_A8AO"),
                            ls = column(out, "passengers_A8LS");
  const int n = 144;
  ASSERT_GE(e1.size(), static_cast<std::size_t>(n));
  const auto change = [&](const std::vector<double>& v, bool withAo, int k) {
    double sum = 0;
    const auto at = [&](int t) { return v[t] / ls[t] / (withAo ? ao[t] : 1); };
    for (int t = 0; t + k < n; ++t)
      sum += std::fabs(100 * (at(t + k) - at(t)) / at(t));
    return sum / (n - k);
  };
  // F2A: span, O, CI, I, C, S, P, TD&H, MCD, E1, E2, E3.
  const auto f2a = spanRows(section(listing, "F2A "));
  ASSERT_EQ(f2a.size(), 12u);
  for (const std::string& line : f2a) {
    const auto w = words(line);
    ASSERT_EQ(w.size(), 12u) << line;
    const int k = std::stoi(w[0]);
    EXPECT_TRUE(near(number(w[9]), change(e1, false, k), 1e-5)) << line;
    EXPECT_TRUE(near(number(w[10]), change(e2, false, k), 1e-5)) << line;
    EXPECT_FALSE(near(number(w[9]), change(e1, true, k), 1e-5)) << line;
  }
}

// Without a prior adjustment the outliers and level shifts that the passes
// removed are the prior factors of the F2 measures: the P column of F2A
// holds the average change of their factors (A8), not zeros, and F2F's P
// share is positive.
TEST_F(Examples, PriorColumnOfTheF2MeasuresHoldsTheOutliers) {
  std::ofstream(folder_ / "p.zov")
      << "libname ex \"data\"; libname res \"out\"; proc x12 data=ex.airline"
         " date=date; var passengers; transform function=log;"
         " arima model=((0,1,1)(0,1,1)); outlier cv=3.0; x11;"
         " output out=res.p a8; run;";
  ASSERT_EQ(run("p.zov"), 0) << log_;
  const std::string listing = readFile(folder_ / "listing.txt");
  ASSERT_NE(listing.find("AOMAY1951"), std::string::npos);
  ASSERT_NE(listing.find("LSJUN1953"), std::string::npos);
  const std::vector<double> a8 = column(read("p"), "passengers_A8");
  ASSERT_EQ(a8.size(), 144u);
  const auto f2a = spanRows(section(listing, "F2A "));
  ASSERT_EQ(f2a.size(), 12u);
  for (const std::string& line : f2a) {
    const auto w = words(line);
    ASSERT_EQ(w.size(), 12u) << line;
    const int k = std::stoi(w[0]);
    double sum = 0;
    for (int t = 0; t + k < 144; ++t)
      sum += std::fabs(100 * (a8[t + k] - a8[t]) / a8[t]);
    EXPECT_GT(number(w[6]), 0) << line;
    EXPECT_TRUE(near(number(w[6]), sum / (144 - k), 1e-5)) << line;
  }
  const auto f2f = section(listing, "F2F ");
  ASSERT_EQ(f2f.size(), 1u);
  EXPECT_GT(number(words(f2f[0])[3]), 0) << f2f[0];
}

// The residual seasonality test of D11: an airline series whose seasonal
// amplitude changes sharply half way, adjusted with a 3x9 seasonal filter
// that cannot follow the change, leaves seasonality in the recent years of
// the adjusted series, which the notes after D11 report; for the airline
// series itself they find none.
TEST_F(Examples, ResidualSeasonalityNotesAfterD11) {
  const table airline = readData("airline");
  {
    std::ofstream data(folder_ / "data" / "changing.csv");
    data << "date,passengers\n";
    for (std::size_t i = 1; i < airline.size(); ++i) {
      const int t = static_cast<int>(i) - 1;
      double y = std::stod(airline[i][1]);
      if (t >= 72) y *= 1 + 0.5 * std::cos(2 * M_PI * (t % 12) / 12.0);
      data << airline[i][0] << "," << y << "\n";
    }
  }
  const auto program = [&](const char* member) {
    std::ofstream(folder_ / "p.zov")
        << "libname ex \"data\"; proc x12 data=ex." << member
        << " date=date; var passengers; transform function=log;"
           " arima model=((0,1,1)(0,1,1)); x11 seasonalma=s3x9; run;";
    return run("p.zov");
  };
  const std::string present = "Residual seasonality present",
                    heading = "Test for the presence of residual seasonality";
  ASSERT_EQ(program("changing"), 0) << log_;
  std::string listing = readFile(folder_ / "listing.txt");
  const auto d11 = listing.find("\nD11 "), d12 = listing.find("\nD12 ");
  ASSERT_NE(d11, std::string::npos);
  const auto found = listing.find(present, d11);
  ASSERT_NE(found, std::string::npos) << listing.substr(d11, d12 - d11);
  EXPECT_LT(found, d12);
  EXPECT_LT(listing.find(heading, d11), found);
  EXPECT_NE(listing.find("Residual seasonality present in the last three "
                         "years (**)",
                         d11),
            std::string::npos);
  ASSERT_EQ(program("airline"), 0) << log_;
  listing = readFile(folder_ / "listing.txt");
  EXPECT_EQ(occurrences(listing, present), 0u);
  EXPECT_EQ(occurrences(listing, "No evidence of residual seasonality in the "
                                 "entire series"),
            1u);
}

// A constant series has an irregular without variation: its
// autocorrelations (F2G) are missing in the listing and in OUTSTAT=, not
// 0/0, and the log says which component is constant.
TEST_F(Examples, ConstantSeriesHasNoIrregularAutocorrelations) {
  {
    std::ofstream data(folder_ / "data" / "flat.csv");
    data << "date,value\n";
    for (int t = 0; t < 96; ++t)
      data << 2000 + t / 12 << "-" << (t % 12 < 9 ? "0" : "") << t % 12 + 1
           << "-01,100\n";
  }
  std::ofstream(folder_ / "p.zov")
      << "libname ex \"data\"; libname res \"out\"; proc x12 data=ex.flat"
         " date=date outstat=res.flat_stat; var value; x11; run;";
  run("p.zov");
  const std::string listing = readFile(folder_ / "listing.txt");
  const auto acf = section(listing, "F2G ");
  ASSERT_EQ(acf.size(), 1u) << listing;
  const auto w = words(acf[0]);
  ASSERT_EQ(w.size(), 15u) << acf[0];
  for (std::size_t k = 1; k < w.size(); ++k) EXPECT_EQ(w[k], ".") << k;
  // Nor I/C ratios by span, nor an MCD: their step is skipped where a
  // component is constant (ratios of rounding noise gave MCD 12).
  const auto ic = section(listing, "F2E ");
  ASSERT_EQ(ic.size(), 1u) << listing;
  const auto r = words(ic[0]);
  ASSERT_EQ(r.size(), 13u) << ic[0];
  for (std::size_t k = 1; k < r.size(); ++k) EXPECT_EQ(r[k], ".") << k;
  EXPECT_EQ(listing.find("Months for cyclical dominance"), std::string::npos);
  bool mcdRow = false;
  for (const auto& row : read("flat_stat"))
    if (row.size() > 3 && row[1] == "MCD") {
      mcdRow = true;
      EXPECT_EQ(row[3], "") << "MCD " << row[3];
    }
  EXPECT_TRUE(mcdRow);
  // No word or cell of the listing or of OUTSTAT= is a NaN or infinity.
  const auto nonFinite = [](const std::string& word) {
    std::string w;
    for (char ch : word)
      if (ch != '-' && ch != '+') w += static_cast<char>(std::tolower(ch));
    return w == "nan" || w == "inf" || w == "infinity";
  };
  for (const std::string& word : words(listing))
    EXPECT_FALSE(nonFinite(word)) << word;
  for (const auto& row : read("flat_stat"))
    for (const std::string& cell : row) EXPECT_FALSE(nonFinite(cell)) << cell;
  EXPECT_NE(log_.find("The irregular is constant"), std::string::npos)
      << log_;
}

// E7 shows the changes of the trend-cycle that D12 shows: with level
// shifts found by the search (three in 1951-1953 at this critical value)
// that the adjusted series does not keep, the trend with the shifts put
// back.
TEST_F(Examples, E7FollowsTheTrendWithItsLevelShifts) {
  std::ofstream(folder_ / "p.zov")
      << "libname ex \"data\"; libname res \"out\"; proc x12 data=ex.airline"
         " date=date; var passengers; transform function=log;"
         " arima model=((0,1,1)(0,1,1)); outlier type=ls cv=3.0; x11;"
         " output out=res.ls d12; run;";
  ASSERT_EQ(run("p.zov"), 0) << log_;
  const std::string listing = readFile(folder_ / "listing.txt");
  ASSERT_NE(listing.find("LSJUN1951"), std::string::npos);
  const std::vector<double> d12 = column(read("ls"), "passengers_D12");
  ASSERT_GE(d12.size(), 144u);
  int compared = 0;
  for (const std::string& line : section(listing, "E7 ")) {
    const auto w = words(line);
    if (w.empty() || w[0].size() != 4 ||
        w[0].find_first_not_of("0123456789") != std::string::npos)
      continue;  // the summary rows
    ASSERT_GE(w.size(), 13u) << line;
    const int year = std::stoi(w[0]);
    for (int m = 1; m <= 12; ++m) {
      const int t = (year - 1949) * 12 + m - 1;
      if (t == 0) continue;
      EXPECT_NEAR(number(w[m]), 100 * (d12[t] / d12[t - 1] - 1), 6e-5)
          << year << " " << m;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 143);
}

// The marks of D8B (OUT= D8BX, D8BO, D8BL) carry the level shifts that the
// search adds to the model: one outlier mark at each shift's date and the
// neighbourhood over which the trend filter spreads it (each shift is
// about 9 percent, and with the 9-term trend that is two months on each
// side).
TEST_F(Examples, D8BMarksTheModelsLevelShifts) {
  std::ofstream(folder_ / "p.zov")
      << "libname ex \"data\"; libname res \"out\"; proc x12 data=ex.airline"
         " date=date; var passengers; transform function=log;"
         " arima model=((0,1,1)(0,1,1)); outlier type=ls cv=3.0; x11;"
         " output out=res.m d8bx d8bo d8bl; run;";
  ASSERT_EQ(run("p.zov"), 0) << log_;
  const std::string listing = readFile(folder_ / "listing.txt");
  for (const char* shift : {"LSJUN1951", "LSMAR1952", "LSJUN1953"})
    ASSERT_NE(listing.find(shift), std::string::npos) << shift;
  ASSERT_NE(listing.find("Henderson Trend Filter Length             9"),
            std::string::npos);
  const table out = read("m");
  const std::vector<double> outliers = column(out, "passengers_D8BO"),
                            near = column(out, "passengers_D8BL");
  ASSERT_EQ(outliers.size(), 144u);
  ASSERT_EQ(near.size(), 144u);
  // Positions from JAN1949 = 0.
  const int shifts[] = {29, 38, 53};
  for (int t = 0; t < 144; ++t) {
    int o = 0, l = 0;
    for (const int p : shifts) {
      if (t == p) ++o;
      if (t != p && std::abs(t - p) <= 2) ++l;
    }
    EXPECT_EQ(outliers[t], o) << t;
    EXPECT_EQ(near[t], l) << t;
  }
}

// With OUTFCST the OUT= data set holds E18 over the forecasts too (a year
// of them here); without it E18 ends at the last observation.
TEST_F(Examples, E18RangeUnderOutfcst) {
  for (const bool outfcst : {false, true}) {
    SCOPED_TRACE(outfcst);
    std::ofstream(folder_ / "p.zov")
        << "libname ex \"data\"; libname res \"out\"; proc x12 data=ex.airline"
           " date=date; var passengers; transform function=log;"
           " arima model=((0,1,1)(0,1,1)); x11"
        << (outfcst ? " outfcst" : "") << "; output out=res.e a1 e18; run;";
    ASSERT_EQ(run("p.zov"), 0) << log_;
    const table out = read("e");
    EXPECT_EQ(out.size(), outfcst ? 157u : 145u);
    const std::vector<double> e18 = column(out, "passengers_E18");
    ASSERT_EQ(e18.size(), out.size() - 1);
    for (std::size_t t = 0; t < 144; ++t) EXPECT_GT(e18[t], 0) << t;
    // Past the last observation no ratio of two unformed series is shown.
    for (std::size_t t = 144; t < e18.size(); ++t)
      EXPECT_TRUE(std::isnan(e18[t]) || e18[t] != 1.0) << t;
    // The listing shows E18 over the observations only: no block of the
    // ratios beyond the last observation.
    EXPECT_EQ(readFile(folder_ / "listing.txt")
                  .find("Final adjustment ratios beyond the last observation"),
              std::string::npos);
  }
}

// Past the last observation the final seasonally adjusted series is the
// forecast of the original series over the combined factors (less them in
// the additive mode), so the final adjustment ratios there (forecast over
// D11) are D16 in the multiplicative mode: without calendar effects, with
// trading day (the leap year then a prior adjustment) and with the
// leap-year regressor.  In the additive mode E18 = forecast / (forecast -
// D16), the forecasts read from the listing (nine digits: 1e-8).
TEST_F(Examples, E18OverTheForecastsIsD16) {
  // b1: without calendar effects B1 past the last observation is the
  // forecast itself (an additive run once added its multiplicative neutral
  // prior factor 1 to every forecast).  With them it is the forecast over
  // the calendar factors A6, the leap year included when the trading day
  // of a log model carries it as a prior factor (B1's Februaries once kept
  // the leap-year factor there).
  struct Case {
    const char* statements;
    bool additive, b1;
  };
  const Case cases[] = {
      {" transform function=log;", false, true},
      {" transform function=log; regression predefined=td;", false, false},
      {" transform function=log; regression predefined=lpyear;", false, false},
      {" transform function=none;", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    std::ofstream(folder_ / "p.zov")
        << "libname ex \"data\"; libname res \"out\"; proc x12 data=ex.airline"
           " date=date; var passengers;"
        << c.statements
        << " arima model=((0,1,1)(0,1,1)); forecast lead=12; x11"
        << (c.additive ? " mode=add" : "")
        << " outfcst; output out=res.e a1 a6 b1 d16 e18; run;";
    ASSERT_EQ(run("p.zov"), 0) << log_;
    const table out = read("e");
    const std::vector<double> d16 = column(out, "passengers_D16"),
                              e18 = column(out, "passengers_E18"),
                              b1 = column(out, "passengers_B1");
    ASSERT_EQ(e18.size(), 156u);
    ASSERT_EQ(d16.size(), 156u);
    // The forecast of each month of 1961: the last forecast-table row of
    // that date (the data scale).
    std::map<std::string, double> forecast;
    std::istringstream listing(readFile(folder_ / "listing.txt"));
    for (std::string line; std::getline(listing, line);) {
      const auto w = words(line);
      if (w.size() >= 3 && w[0].size() == 7 && w[0].substr(3) == "1961")
        forecast[w[0]] = std::stod(w[2]);
    }
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR",
                                         "MAY", "JUN", "JUL", "AUG",
                                         "SEP", "OCT", "NOV", "DEC"};
    for (std::size_t t = 144; t < 156; ++t) {
      const auto f = forecast.find(std::string(months[t - 144]) + "1961");
      ASSERT_NE(f, forecast.end()) << t;
      ASSERT_EQ(b1.size(), 156u);
      if (c.b1) {
        EXPECT_NEAR(b1[t], f->second, 1e-8 * f->second) << t;
      } else {
        const std::vector<double> a6 = column(out, "passengers_A6");
        ASSERT_EQ(a6.size(), 156u);
        const double expected = f->second / a6[t];
        EXPECT_NEAR(b1[t], expected, 1e-8 * expected) << t;
      }
      if (!c.additive) {
        EXPECT_NEAR(e18[t], d16[t], 1e-10 * d16[t]) << t;
        continue;
      }
      const double expected = f->second / (f->second - d16[t]);
      EXPECT_NEAR(e18[t], expected, 1e-8 * expected) << t;
    }
  }
}

// The E tables and the F tables are groups of their own in the listing.
TEST_F(Examples, ETablesAndFTablesGroups) {
  ASSERT_EQ(run("airline.zov"), 0) << log_;
  const std::string listing = readFile(folder_ / "listing.txt");
  const auto e = listing.find("\nE Tables\n"), f = listing.find("\nF Tables\n");
  ASSERT_NE(e, std::string::npos);
  ASSERT_NE(f, std::string::npos);
  EXPECT_LT(listing.find("\nD Tables\n"), e);
  EXPECT_LT(e, listing.find("\nE5 "));
  EXPECT_LT(listing.find("\nE18 "), f);
  EXPECT_LT(f, listing.find("\nF2A "));
}

}  // namespace
}  // namespace zov::examples_testing
