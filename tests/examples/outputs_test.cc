// What must hold of the outputs of any adjustment, checked on the example
// programs and on every sample series under the default programs: the
// decomposition identities of OUT= on every observed row, the SEATS
// components giving back the series, the airline model of the default run,
// a stored model read back, user regressors, and no OUT= column left
// missing without a NOTE that says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/examples/examples_fixture.h"
#include "tests/examples/seats_components.h"

namespace {

namespace fs = std::filesystem;
using zov::examples_testing::Examples;
using zov::examples_testing::occurrences;
using zov::examples_testing::table;

// The columns of one series in an OUT= or SEATS data set, by the name after
// the series' prefix (A1, D10, SC ...); a missing value is NaN.
using columnMap = std::map<std::string, std::vector<double>>;

columnMap seriesColumns(const table& t, const std::string& series) {
  columnMap out;
  if (t.empty()) return out;
  const std::string prefix = series + "_";
  for (std::size_t c = 0; c < t[0].size(); ++c) {
    if (!t[0][c].starts_with(prefix)) continue;
    auto& column = out[t[0][c].substr(prefix.size())];
    for (std::size_t i = 1; i < t.size(); ++i)
      column.push_back(t[i][c].empty()
                           ? std::numeric_limits<double>::quiet_NaN()
                           : std::stod(t[i][c]));
  }
  return out;
}

// The character or numeric value of one OUTSTAT= statistic of a series.
std::string statistic(const table& t, const std::string& name) {
  for (const auto& r : t)
    if (r.size() > 4 && r[1] == name) return r[2] == "CHAR" ? r[4] : r[3];
  return "";
}

// The decomposition identities of the X-11 tables on every row where the
// series (A1) is observed, to 1e-10 of the series' scale.  Multiplicative
// and log-additive: D12 x D13 (x A9, the user regressors' factors, which
// stay in the adjusted series) = D11; D11 x D16 = A1; D16 = D10 x D18 (the
// calendar factors, neutral without them); and without regression effects
// D10 x D11 = B1 (A1 when B1 is not written); the series adjusted for the
// outliers times their factors, A19 x A8 = A1; B1, the series the passes
// start from, times the regression effects taken out of it (A6 trading day,
// A7 holiday, A8 outliers, A9 user, A10 user seasonal) = A1, checked when
// the run is plain or writes A8.  Additive: the same with sums.
// Pseudo-additive: D11 = A1 - D12 (D10 - 1) and D12 x D13 = D11. Returns the
// number of identities checked.
int expectIdentities(const columnMap& c, const std::string& mode, bool plain) {
  const bool pseudo = mode == "PSEUDOADD";
  const bool sums = mode == "ADD";
  const double neutral = sums ? 0 : 1;
  auto has = [&](const char* name) { return c.count(name) != 0; };
  auto at = [&](const char* name, std::size_t i, double otherwise) {
    const auto f = c.find(name);
    if (f == c.end() || std::isnan(f->second[i])) return otherwise;
    return f->second[i];
  };
  auto combine = [&](double a, double b) { return sums ? a + b : a * b; };
  EXPECT_TRUE(has("A1"));
  if (!has("A1")) return 0;
  int checked = 0;
  const auto& a1 = c.at("A1");
  for (std::size_t i = 0; i < a1.size(); ++i) {
    if (std::isnan(a1[i])) continue;
    SCOPED_TRACE("row " + std::to_string(i + 1));
    const double scale = 1e-10 * std::fabs(a1[i]);
    auto expectSame = [&](double lhs, double rhs, const char* what) {
      const double tolerance =
          sums ? scale : 1e-10 * std::max(std::fabs(lhs), std::fabs(rhs));
      EXPECT_NEAR(lhs, rhs, tolerance) << what;
      ++checked;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double d10 = at("D10", i, nan), d11 = at("D11", i, nan),
                 d12 = at("D12", i, nan), d13 = at("D13", i, nan),
                 d16 = at("D16", i, nan);
    if (pseudo) {
      if (has("D10") && has("D11") && has("D12"))
        expectSame(d11, a1[i] - d12 * (d10 - 1), "D11 = A1 - D12 (D10 - 1)");
      if (has("D11") && has("D12") && has("D13"))
        expectSame(d12 * d13, d11, "D12 D13 = D11");
      continue;
    }
    if (has("D11") && has("D12") && has("D13"))
      expectSame(combine(combine(d12, d13), at("A9", i, neutral)), d11,
                 "D12 D13 A9 = D11");
    if (has("D11") && has("D16"))
      expectSame(combine(d11, d16), a1[i], "D11 D16 = A1");
    if (has("D10") && has("D16"))
      expectSame(combine(d10, at("D18", i, neutral)), d16, "D10 D18 = D16");
    if (has("A8") && has("A19"))
      expectSame(combine(at("A19", i, nan), at("A8", i, nan)), a1[i],
                 "A19 A8 = A1");
    if (plain && has("D10") && has("D11"))
      expectSame(combine(d10, d11), at("B1", i, a1[i]), "D10 D11 = B1");
    if (has("B1") && (plain || has("A8"))) {
      double b1 = at("B1", i, nan);
      for (const char* effect : {"A6", "A7", "A8", "A9", "A10"})
        b1 = combine(b1, at(effect, i, neutral));
      expectSame(b1, a1[i], "B1 A6 A7 A8 A9 A10 = A1");
    }
  }
  return checked;
}

// Every OUT= column that is missing on every row has its NOTE in the log.
void expectMissingColumnsNoted(const table& t, const std::string& log) {
  ASSERT_FALSE(t.empty());
  for (std::size_t c = 1; c < t[0].size(); ++c) {
    const std::string& name = t[0][c];
    const std::size_t cut = name.rfind('_');
    if (cut == std::string::npos) continue;
    bool missing = true;
    for (std::size_t i = 1; i < t.size() && missing; ++i)
      missing = t[i][c].empty();
    if (!missing) continue;
    const std::string note = "NOTE: Table " + name.substr(cut + 1) +
                             " of the series " + name.substr(0, cut) +
                             " was not produced";
    EXPECT_NE(log.find(note), std::string::npos) << name << "\n" << log;
  }
}

// The SEATS components of one series: over every row SA x SC = OS and,
// where the irregular is given, TC x SC x IC = OS (sums without the log),
// to 1e-8 relative; on the observed rows OS is the input series (`input`,
// the rows of its CSV file, with the value in the column named `series`).
// Returns the observed rows.
std::size_t expectSeatsComponents(const table& t, const std::string& series,
                                  bool logs, const table& input) {
  const columnMap c = seriesColumns(t, series);
  for (const char* name : {"OS", "SC", "TC", "SA", "IC"})
    EXPECT_EQ(c.count(name), 1u) << name;
  if (c.size() != 5) return 0;
  // A row is keyed by its other columns (the BY variables and the date)
  // in both data sets.
  auto key = [](const std::vector<std::string>& header,
                const std::vector<std::string>& row, auto keep) {
    std::string k;
    for (std::size_t j = 0; j < header.size() && j < row.size(); ++j)
      if (keep(header[j])) k += row[j] + "|";
    return k;
  };
  const auto notValue = [&](const std::string& h) { return h != series; };
  const auto notComponent = [&](const std::string& h) {
    return !h.starts_with(series + "_");
  };
  std::map<std::string, double> observed;
  const std::size_t value = static_cast<std::size_t>(
      std::find(input[0].begin(), input[0].end(), series) - input[0].begin());
  EXPECT_LT(value, input[0].size());
  for (std::size_t i = 1; i < input.size() && value < input[0].size(); ++i)
    observed[key(input[0], input[i], notValue)] = std::stod(input[i][value]);
  auto combine = [&](double a, double b) { return logs ? a * b : a + b; };
  std::size_t matched = 0;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    const std::string k = key(t[0], t[i + 1], notComponent);
    SCOPED_TRACE(k);
    const double os = c.at("OS")[i], sc = c.at("SC")[i], tc = c.at("TC")[i],
                 sa = c.at("SA")[i], ic = c.at("IC")[i];
    const double tolerance = 1e-8 * std::fabs(os);
    EXPECT_NEAR(combine(sa, sc), os, tolerance);
    if (!std::isnan(ic)) {
      EXPECT_NEAR(combine(combine(tc, sc), ic), os, tolerance);
    }
    const auto o = observed.find(k);
    if (o == observed.end()) continue;
    ++matched;
    EXPECT_EQ(os, o->second);
    EXPECT_FALSE(std::isnan(ic));
  }
  EXPECT_EQ(matched, observed.size());
  return matched;
}

}  // namespace

std::size_t zov::examples_testing::seatsComponents(const table& t,
                                                   const std::string& series,
                                                   bool logs,
                                                   const table& input) {
  return expectSeatsComponents(t, series, logs, input);
}

namespace {

// The OUT= data sets of the example programs, each series' rows checked by
// the identities of its decomposition mode.  "plain" runs have no
// regression effects (no calendar regressors, and no outlier found), so
// the seasonal factors alone take B1 to D11.
TEST_F(Examples, DecompositionIdentitiesOfTheExamples) {
  struct Case {
    const char *program, *out, *stat, *series, *mode;
    bool plain;
  } const cases[] = {
      {"airline.zov", "airline_out", "airline_stat", "passengers", "MULT",
       true},
      {"ukgas.zov", "ukgas_out", "ukgas_stat", "gas", "MULT", true},
      {"bygroup.zov", "pair_out", "", "value", "MULT", true},
      // The transformation test chose the log: the decomposition is
      // multiplicative.
      {"airline_automdl.zov", "airline_auto_out", "airline_auto_stat",
       "passengers", "MULT", true},
      {"airline_default.zov", "airline_default_out", "airline_default_stat",
       "passengers", "MULT", true},
      // The outlier search finds two additive outliers in 1970.
      {"ukgas_default.zov", "ukgas_default_out", "ukgas_default_stat", "gas",
       "MULT", false},
      {"airline_calendar.zov", "airline_calendar_out", "airline_calendar_stat",
       "passengers", "MULT", false},
      // The stored model's outliers are AO regressors again (A8).
      {"ukgas_stored.zov", "ukgas_stored_out", "ukgas_stored_stat", "gas",
       "MULT", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ASSERT_EQ(run(c.program), 0) << log_;
    const table out = read(c.out);
    ASSERT_GT(out.size(), 1u);
    if (*c.stat != '\0') {
      EXPECT_EQ(statistic(read(c.stat), "Mode"), c.mode);
    }
    EXPECT_GE(expectIdentities(seriesColumns(out, c.series), c.mode, c.plain),
              static_cast<int>(out.size() - 1));
    expectMissingColumnsNoted(out, log_);
  }
}

// The passes start from the series without the regression effects: the
// outliers that the search finds in 1970 (an additive outlier in the third
// quarter, factor 1.495 of the logs, 63.6 without a transformation, and
// one in the fourth) leave B1, so the seasonal factors differ from those
// of the same model without the search; B1 x A8 = A1 (B1 + A8 = A1
// additive) on every row (the identities).
TEST_F(Examples, OutliersFoundLeaveTheSeriesTheX11PassesStartFrom) {
  struct Case {
    const char *transform, *mode, *search;
    double aoFactor;  // the factor of 1970Q3, 0 without the search
  } const cases[] = {{"log", "MULT", "", 0},
                     {"log", "MULT", "outlier;", 1.495},
                     {"none", "ADD", "outlier cv=3;", 63.617}};
  std::vector<double> d10[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.search);
    std::ofstream(folder_ / "gas.zov")
        << "libname ex \"data\"; libname res \"out\";\n"
           "proc x12 data=ex.ukgas date=date;\n  var gas;\n"
           "  transform function="
        << c.transform << "; arima model=((0,1,1)(0,1,0));\n  " << c.search
        << "\n  x11 mode=" << c.mode
        << ";\n  output out=res.gas a1 a8 b1 d10 d11 d12 d13 d16;\nrun;\n";
    ASSERT_EQ(run("gas.zov"), 0) << log_;
    const table out = read("gas");
    ASSERT_EQ(out.size(), 109u);
    const columnMap m = seriesColumns(out, "gas");
    const bool found = c.aoFactor != 0;
    EXPECT_GE(expectIdentities(m, c.mode, !found), 3 * 108);
    const std::size_t q3 = 42;  // 1970-07-01
    EXPECT_EQ(out[q3 + 1][0], "1970-07-01");
    const auto &a1 = m.at("A1"), &b1 = m.at("B1");
    if (found) {
      ASSERT_EQ(m.count("A8"), 1u);
      EXPECT_NEAR(m.at("A8")[q3], c.aoFactor, 1e-3);
      EXPECT_GT(std::fabs(b1[q3] - a1[q3]), 0.2 * a1[q3]);
    } else {
      EXPECT_EQ(b1, a1);
    }
    if (std::string(c.mode) == "MULT") d10[found] = m.at("D10");
  }
  ASSERT_EQ(d10[0].size(), d10[1].size());
  double largest = 0;
  for (std::size_t i = 0; i < d10[0].size(); ++i)
    largest = std::max(largest, std::fabs(d10[1][i] / d10[0][i] - 1));
  EXPECT_GT(largest, 1e-2);
}

// The four decomposition modes on the airline series, without a model.
TEST_F(Examples, DecompositionIdentitiesOfEveryMode) {
  for (const char* mode : {"MULT", "ADD", "PSEUDOADD", "LOGADD"}) {
    SCOPED_TRACE(mode);
    std::ofstream(folder_ / "modes.zov")
        << "libname ex \"data\"; libname res \"out\";\n"
           "proc x12 data=ex.airline date=date outstat=res.mode_stat;\n"
           "  var passengers; x11 mode="
        << mode
        << ";\n  output out=res.mode_out a1 b1 d10 d11 d12 d13 d16;\nrun;\n";
    ASSERT_EQ(run("modes.zov"), 0) << log_;
    EXPECT_EQ(statistic(read("mode_stat"), "Mode"), mode);
    const table out = read("mode_out");
    ASSERT_EQ(out.size(), 145u);
    EXPECT_GE(expectIdentities(seriesColumns(out, "passengers"), mode, true),
              2 * 144);
    expectMissingColumnsNoted(out, log_);
  }
}

// Every table OUT= can hold, asked of the default run and of the run with
// calendar regressors and outliers: each column is filled somewhere or has
// its NOTE; the columns of the tables every X-11 run makes are filled.
TEST_F(Examples, EveryRequestedTableIsWrittenOrExplained) {
  const std::string all =
      "a1 a2 mv1 a6 a7 a8 a8ao a8ls a8tc a9 a10 a19 b1 b7 b13 b17 b20 c1 c17 "
      "c20 d1 d7 d8 d8b d9 d10 d10b d10d d11 d11a d11f d11r d12 d13 d16 d16b "
      "d18 e1 e2 e3 e5 e6 e6a e6r e7 e8 e18";
  for (const char* program : {"airline_default.zov", "airline_calendar.zov"}) {
    SCOPED_TRACE(program);
    std::string text = zov::testing::readFile(folder_ / program);
    const std::size_t at = text.find("output out=");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find(';', at) - at, "output out=res.every " + all);
    std::ofstream(folder_ / "every.zov") << text;
    ASSERT_EQ(run("every.zov"), 0) << log_;
    const table out = read("every");
    ASSERT_EQ(out.size(), 145u);
    expectMissingColumnsNoted(out, log_);
    const columnMap c = seriesColumns(out, "passengers");
    for (const char* name : {"A1", "B1", "D8", "D10", "D11", "D12", "D13",
                             "D16", "E1", "E2", "E3"}) {
      ASSERT_EQ(c.count(name), 1u) << name;
      EXPECT_TRUE(std::none_of(c.at(name).begin(), c.at(name).end(),
                               [](double v) { return std::isnan(v); }))
          << name;
    }
  }
}

// The default airline run fits the airline model (0 1 1)(0 1 1) to the
// logs, with the exact maximum likelihood estimates (to 1e-4 of each
// value): R 4.2.2,
//   f <- arima(log(AirPassengers), order=c(0,1,1),
//              seasonal=list(order=c(0,1,1), period=12), method="ML")
//   f$coef; f$sigma2
// gives ma1 -0.4018267824, sma1 -0.5569466383 (R's sign: theta 0.4018268,
// Theta 0.5569466) and sigma^2 0.001348034473.  MDLINFOOUT= holds the
// model and nothing more.
TEST_F(Examples, DefaultAirlineModel) {
  ASSERT_EQ(run("airline_default.zov"), 0) << log_;
  const table t = read("airline_default_model");
  ASSERT_EQ(t.size(), 7u) << log_;
  const std::vector<std::string>& h = t[0];
  auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(h.begin(), h.end(), name) -
                                    h.begin());
  };
  const std::size_t part = column("_COMPONENT_"), type = column("_PARMTYPE_"),
                    lag = column("_LAG_"), est = column("_EST_");
  ASSERT_LT(est, h.size());
  struct Row {
    const char *part, *type, *lag;
    double estimate;
  } const rows[] = {{"MODEL", "NOISEVAR", "", 0.001348034},
                    {"TRANSFORM", "LOG", "", 0},
                    {"NONSEASONAL", "DIF", "1", 0},
                    {"SEASONAL", "DIF", "1", 0},
                    {"NONSEASONAL", "MA", "1", 0.4018268},
                    {"SEASONAL", "MA", "1", 0.5569466}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const auto& r = t[i + 1];
    EXPECT_EQ(r[part], rows[i].part);
    EXPECT_EQ(r[type], rows[i].type);
    EXPECT_EQ(r[lag], rows[i].lag);
    if (rows[i].estimate == 0) continue;
    // The noise variance is kept in the standard error's column.
    const std::string& value = i == 0 ? r[column("_STDERR_")] : r[est];
    ASSERT_FALSE(value.empty());
    EXPECT_NEAR(std::stod(value), rows[i].estimate, 1e-4 * rows[i].estimate);
  }
  const std::string listing = zov::testing::readFile(folder_ / "listing.txt");
  const std::string model = "Model: ARIMA Model (0 1 1)(0 1 1)";
  const std::size_t first = listing.find(model);
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(listing.find(model, first + 1), std::string::npos);
  EXPECT_EQ(statistic(read("airline_default_stat"), "Mode"), "MULT");
}

// The default SEATS run of a quarterly series: the transformation test
// chose the log, and the components multiply back to the series.
TEST_F(Examples, DefaultSeatsComponentsGiveBackTheSeries) {
  ASSERT_EQ(run("ukgas_seats.zov"), 0) << log_;
  EXPECT_EQ(log_.find("The SEATS decomposition of a series without"),
            std::string::npos)
      << log_;
  const table t = read("ukgas_seats");
  ASSERT_EQ(t.size(), 1u + 108);
  EXPECT_EQ(t[1][0], "1960-01-01");
  EXPECT_EQ(expectSeatsComponents(t, "gas", true, readData("ukgas")), 108u);
}

// A SEATS run with an additive outlier, a level shift and trading day: the
// airline series with June 1953 raised by 40% and every month from January
// 1955 by 30%, under the airline model with trading day and Easter and the
// outlier search (which finds both), X-11 beside it; on the logs and in
// levels.  The components recombine into the series; the outlier is in the
// irregular and not in the trend, the shift in the trend and not in the
// irregular.  The calendar effects are in the seasonal and so not in the
// adjusted series: on the logs, the seasonal without the trading-day and
// Easter factors of OUT= (A6, A7) changes from year to year much less than
// the seasonal itself (a seasonal without them would change more; in
// levels the seasonal of this series grows with the series, which hides
// the calendar).  The X-11 D pass, which folds the outlier effects into its
// prior factors, leaves the SEATS seasonal alone.
TEST_F(Examples, SeatsComponentsTakeTheRegressionEffects) {
  const table airline = readData("airline");
  {
    std::ofstream data(folder_ / "data" / "shifted.csv");
    data << "date,passengers\n";
    for (std::size_t i = 1; i < airline.size(); ++i) {
      const std::string& date = airline[i][0];
      const double factor =
          (date >= "1955-01-01" ? 1.3 : 1.0) * (date == "1953-06-01" ? 1.4 : 1);
      data << date << "," << std::stod(airline[i][1]) * factor << "\n";
    }
  }
  for (const bool logs : {true, false}) {
    SCOPED_TRACE(logs ? "logs" : "levels");
    std::ofstream(folder_ / "effects.zov")
        << "libname ex \"data\"; libname res \"out\";\n"
           "proc x13 data=ex.shifted date=date;\n  var passengers; "
        << (logs ? "transform function=log;" : "transform function=none;")
        << "\n  regression predefined=(td easter(8));\n"
           "  arima model=((0,1,1)(0,1,1)); estimate; outlier;\n  "
        << (logs ? "x11;" : "x11 mode=add;")
        << " output out=res.effects_out a6 a7 a8;\n"
           "  seatsdecomp out=res.effects_seats;\nrun;\n";
    ASSERT_EQ(run("effects.zov"), 0) << log_;
    const std::string listing = zov::testing::readFile(folder_ / "listing.txt");
    for (const char* outlier : {"AOJUN1953", "LSJAN1955"})
      EXPECT_NE(listing.find(outlier), std::string::npos) << outlier;
    const table seats = read("effects_seats");
    EXPECT_EQ(
        expectSeatsComponents(seats, "passengers", logs, readData("shifted")),
        144u);
    const columnMap c = seriesColumns(seats, "passengers");
    const columnMap out = seriesColumns(read("effects_out"), "passengers");
    ASSERT_EQ(c.at("SC").size(), 144u);
    ASSERT_EQ(out.at("A6").size(), 144u);
    const auto& tc = c.at("TC");
    const auto& ic = c.at("IC");
    // The irregular's share of the trend.
    auto share = [&](std::size_t i) {
      return logs ? std::log(ic[i]) : ic[i] / tc[i];
    };
    // June 1953 and January 1955 are rows 53 and 72 from 0.
    const std::size_t ao = 53, ls = 72;
    ASSERT_EQ(seats[ao + 1][0], "1953-06-01");
    ASSERT_EQ(seats[ls + 1][0], "1955-01-01");
    EXPECT_GT(share(ao), 0.25);
    EXPECT_NEAR(tc[ao] / ((tc[ao - 1] + tc[ao + 1]) / 2), 1, 0.01);
    EXPECT_GT(tc[ls] / tc[ls - 1], 1.25);
    EXPECT_NEAR(share(ls), 0, 0.05);
    EXPECT_NEAR(share(ls - 1), 0, 0.05);
    if (!logs) continue;
    double seasonal = 0, withoutCalendar = 0;
    auto logCalendar = [&](std::size_t i) {
      const double a7 = out.at("A7")[i];
      return std::log(out.at("A6")[i]) + (std::isnan(a7) ? 0 : std::log(a7));
    };
    for (std::size_t i = 12; i < 144; ++i) {
      const double change = std::log(c.at("SC")[i] / c.at("SC")[i - 12]);
      seasonal += change * change;
      const double less = change - (logCalendar(i) - logCalendar(i - 12));
      withoutCalendar += less * less;
    }
    EXPECT_LT(withoutCalendar, seasonal / 2);
  }
}

// With a length-of-month prior adjustment the decomposed series is the
// series over the prior factors; the seasonal takes them back, so the
// series row is still the series as read.
TEST_F(Examples, SeatsSeasonalTakesThePriorFactors) {
  std::ofstream(folder_ / "lom.zov")
      << "libname ex \"data\"; libname res \"out\";\n"
         "proc x13 data=ex.airline date=date;\n"
         "  var passengers; transform function=log; adjust predefined=lom;\n"
         "  arima model=((0,1,1)(0,1,1));\n"
         "  seatsdecomp out=res.lom_seats lead=12;\nrun;\n";
  ASSERT_EQ(run("lom.zov"), 0) << log_;
  EXPECT_EQ(expectSeatsComponents(read("lom_seats"), "passengers", true,
                                  readData("airline")),
            144u);
}

// The numbers that follow a row's label in the listing, one list per row
// that starts with the label, in order.
std::vector<std::vector<double>> listingRows(const std::string& listing,
                                             const std::string& label) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(label)) continue;
    std::istringstream words(line.substr(label.size()));
    std::vector<double> numbers;
    for (std::string w; words >> w;) {
      char* end = nullptr;
      const double v = std::strtod(w.c_str(), &end);
      if (end != w.c_str() && *end == '\0') numbers.push_back(v);
    }
    rows.push_back(numbers);
  }
  return rows;
}

// The automatic model of the default run, kept in MDLINFOOUT= with its two
// additive outliers and read back by MDLINFOIN= in the next step: the same
// model is estimated again, outliers included, to the same values (the
// second step starts from the stored ones), and nothing is reported as an
// internal error.
TEST_F(Examples, StoredAutomaticModelIsReused) {
  ASSERT_EQ(run("ukgas_stored.zov"), 0) << log_;
  for (const char* fault : {"ERROR", "Internal error", "WARNING"})
    EXPECT_EQ(log_.find(fault), std::string::npos) << log_;
  const table model = read("ukgas_model");
  // The two outliers among the regression rows (the automatic model may
  // carry a constant beside them).
  std::vector<std::string> outliers;
  for (std::size_t i = 1; i < model.size(); ++i)
    if (model[i][1] == "REG" && model[i][4] == "AO")
      outliers.push_back(model[i][5]);
  EXPECT_EQ(outliers,
            (std::vector<std::string>{"AO01JUL1970D", "AO01OCT1970D"}));
  const std::string listing = zov::testing::readFile(folder_ / "listing.txt");
  // Each outlier as found and as read back: number of estimates, estimate,
  // standard error, t and p.
  for (const auto& [found, stored] :
       {std::pair{"Identified Outliers  AO1970Q3",
                  "User-Defined  AO01JUL1970D"},
        std::pair{"Identified Outliers  AO1970Q4",
                  "User-Defined  AO01OCT1970D"}}) {
    SCOPED_TRACE(stored);
    const auto a = listingRows(listing, found),
               b = listingRows(listing, stored);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(a[0].size(), 5u);
    ASSERT_EQ(b[0].size(), 5u);
    EXPECT_NEAR(b[0][1], a[0][1], 1e-4);
    EXPECT_NEAR(b[0][2], a[0][2], 1e-4);
  }
  // Read back, an outlier is an event regressor of the user-defined group
  // whose stored type (AO) keeps its kind: its factor is the outlier
  // factor A8, exp(estimate) at its date.
  const table out = read("ukgas_stored_out");
  const auto stored = listingRows(listing, "User-Defined  AO01JUL1970D");
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_GE(out.size(), 2u);
  int a8 = -1;
  for (std::size_t c = 0; c < out[0].size(); ++c)
    if (out[0][c] == "gas_A8") a8 = static_cast<int>(c);
  ASSERT_GE(a8, 0);
  bool found = false;
  for (const auto& row : out)
    if (row[0] == "1970-07-01") {
      found = true;
      EXPECT_NEAR(std::stod(row[static_cast<std::size_t>(a8)]),
                  std::exp(stored[0][1]), 1e-6);
    }
  EXPECT_TRUE(found);
  const auto ma = listingRows(listing, "Nonseasonal MA    1");
  ASSERT_EQ(ma.size(), 2u);
  ASSERT_GE(ma[0].size(), 1u);
  ASSERT_GE(ma[1].size(), 1u);
  EXPECT_NEAR(ma[1][0], ma[0][0], 1e-4);
  // The model read back is the model found.
  std::vector<std::string> models;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("Model: ARIMA Model")) models.push_back(line);
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0], models[1]);
}

// A user variable given a user type (USERTYPE=AO) keeps its own column and
// name: it is estimated exactly as the untyped variable is, and only where
// its effect goes differs: an additive outlier's factor is A8 and stays in
// the irregular (D12 x D13 = D11); an untyped variable's is A9, outside
// trend and irregular.  exp(estimate) is the factor at the variable's
// single 1.
TEST_F(Examples, UserTypedRegressorKeepsItsColumn) {
  writeAirlineWith("airline_spike", "spike", [](const std::string& date) {
    return date == "1951-05-01";
  });
  struct Case {
    const char *input, *factor, *other;
  } const cases[] = {{"input spike / usertype=(ao);", "A8", "A9"},
                     {"input spike;", "A9", "A8"}};
  std::vector<double> estimates;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::ofstream(folder_ / "spike.zov")
        << "libname ex \"data\"; libname res \"out\";\n"
           "proc x12 data=ex.airline_spike date=date;\n"
           "  var passengers; transform function=log;\n  "
        << c.input
        << "\n  arima model=((0,1,1)(0,1,1)); estimate; forecast lead=0;\n"
           "  x11; output out=res.spike a1 a8 a9 d11 d12 d13;\nrun;\n";
    ASSERT_EQ(run("spike.zov"), 0) << log_;
    const auto rows = listingRows(
        zov::testing::readFile(folder_ / "listing.txt"), "User-Defined  spike");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 5u);
    estimates.push_back(rows[0][1]);
    const table out = read("spike");
    ASSERT_EQ(out.size(), 145u);
    const columnMap m = seriesColumns(out, "passengers");
    const std::size_t may1951 = 28;
    EXPECT_EQ(out[may1951 + 1][0], "1951-05-01");
    EXPECT_NEAR(m.at(c.factor)[may1951], std::exp(rows[0][1]), 1e-6);
    EXPECT_TRUE(std::isnan(m.at(c.other)[may1951]));
    expectIdentities(m, "MULT", false);
    expectMissingColumnsNoted(out, log_);
  }
  ASSERT_EQ(estimates.size(), 2u);
  EXPECT_EQ(estimates[0], estimates[1]);
}

// X11 FINAL=USER takes the user-defined regression effect out of the final
// seasonally adjusted series: with it D11 is D11 without it divided by
// the user factor A9 (a multiplicative run), at the spike and everywhere.
TEST_F(Examples, FinalUserRemovesTheUserEffectFromD11) {
  writeAirlineWith("airline_spike", "spike", [](const std::string& date) {
    return date == "1951-05-01";
  });
  std::vector<double> plain, a9, final;
  for (const char* option : {"", " final=user"}) {
    SCOPED_TRACE(option);
    std::ofstream(folder_ / "final.zov")
        << "libname ex \"data\"; libname res \"out\";\n"
           "proc x12 data=ex.airline_spike date=date;\n"
           "  var passengers; transform function=log; input spike;\n"
           "  arima model=((0,1,1)(0,1,1)); estimate; forecast lead=0;\n"
           "  x11"
        << option << "; output out=res.final a9 d11;\nrun;\n";
    ASSERT_EQ(run("final.zov"), 0) << log_;
    const columnMap m = seriesColumns(read("final"), "passengers");
    (*option == '\0' ? plain : final) = m.at("D11");
    a9 = m.at("A9");
  }
  ASSERT_EQ(plain.size(), 144u);
  ASSERT_EQ(final.size(), 144u);
  EXPECT_GT(std::fabs(a9[28] - 1), 0.01);  // May 1951: the spike's factor
  for (std::size_t t = 0; t < 144; ++t)
    EXPECT_NEAR(final[t], plain[t] / a9[t], 1e-9 * plain[t]) << t;
}

// The default run on two BY groups of different spans (the airline,
// 1949-1960, and the accidental deaths, 1973-1978), with X-11 and then
// with SEATS: each group keeps the identities of its tables and its own
// components, aligned on its own dates.
TEST_F(Examples, ByGroupDefaultRuns) {
  std::ofstream(folder_ / "bydefault.zov")
      << "libname ex \"data\"; libname res \"out\";\n"
         "proc x13 data=ex.monthly_pair date=date outstat=res.by_stat;\n"
         "  by series; var value;\n"
         "  transform function=auto; automdl; outlier; check; x11;\n"
         "  output out=res.by_out a1 b1 d8 d10 d11 d12 d13 d16;\nrun;\n"
         "proc x13 data=ex.monthly_pair date=date;\n"
         "  by series; var value;\n"
         "  transform function=auto; automdl; outlier; check;\n"
         "  seatsdecomp out=res.by_seats;\nrun;\n";
  ASSERT_EQ(run("bydefault.zov"), 0) << log_;
  EXPECT_EQ(log_.find("ERROR"), std::string::npos) << log_;
  const table input = readData("monthly_pair");
  const table out = read("by_out");
  ASSERT_EQ(out.size(), input.size());
  EXPECT_GE(expectIdentities(seriesColumns(out, "value"), "MULT", false),
            3 * static_cast<int>(input.size() - 1));
  expectMissingColumnsNoted(out, log_);
  EXPECT_EQ(expectSeatsComponents(read("by_seats"), "value", true, input),
            input.size() - 1);
}

// Every single-series data set of examples/data (the sample series of the
// project, copied there) under the shortest program, the default program
// of PROC X12 and X13 and the default program with SEATSDECOMP: return
// code 0 and no internal or unbuilt message in the log; the full runs'
// outputs keep their identities (D16 joins the OUT= tables of the default
// program for them).  Nothing here depends on the series but
// its file: a new series file joins the table by itself.
TEST_F(Examples, EverySampleSeriesUnderTheDefaultPrograms) {
  std::vector<std::pair<std::string, std::string>> series;  // member, var
  for (const auto& e : fs::directory_iterator(folder_ / "data")) {
    if (e.path().extension() != ".csv") continue;
    const table t = readData(e.path().stem().string());
    if (t.size() > 1 && t[0].size() == 2 && t[0][0] == "date")
      series.emplace_back(e.path().stem().string(), t[0][1]);
  }
  std::sort(series.begin(), series.end());
  std::vector<std::string> members;
  for (const auto& [member, var] : series) members.push_back(member);
  for (const char* shared : {"airline", "jj_earnings", "ukgas", "usaccdeaths"})
    EXPECT_NE(std::find(members.begin(), members.end(), shared), members.end())
        << shared;

  enum class program { shortest, full, seats };
  for (const auto& [member, var] : series) {
    for (const char* proc : {"x12", "x13"}) {
      for (const program kind :
           {program::shortest, program::full, program::seats}) {
        if (kind == program::seats && std::string(proc) == "x12") continue;
        SCOPED_TRACE(member + " " + proc + " " +
                     std::to_string(static_cast<int>(kind)));
        std::ofstream text(folder_ / "series.zov");
        text << "libname ex \"data\"; libname res \"out\";\n"
             << "proc " << proc << " data=ex." << member << " date=date";
        if (kind == program::shortest) {
          text << "; var " << var << "; run;\n";
        } else {
          text << " outstat=res.series_stat;\n  var " << var
               << ";\n  transform function=auto;\n  automdl;\n  outlier;\n"
                  "  check;\n";
          if (kind == program::full)
            text << "  x11;\n  output out=res.series_out a1 b1 d8 d10 d11 "
                    "d12 d13 d16;\n";
          else
            text << "  seatsdecomp out=res.series_seats;\n";
          text << "run;\n";
        }
        text.close();
        for (const fs::path& p : {folder_ / "out" / "series_out.csv",
                                  folder_ / "out" / "series_seats.csv"})
          fs::remove(p);
        ASSERT_EQ(run("series.zov", true), 0) << log_;
        EXPECT_NE(log_.find("ended with return code 0."), std::string::npos)
            << log_;
        for (const char* fault : {"ERROR", "Internal error", "9999",
                                  "not part of this version", "not built yet"})
          EXPECT_EQ(log_.find(fault), std::string::npos) << fault << "\n"
                                                         << log_;
        EXPECT_TRUE(fs::exists(folder_ / "report.html"));
        if (kind == program::shortest) continue;
        const std::string mode = statistic(read("series_stat"), "Mode");
        const table input = readData(member);
        if (kind == program::full) {
          // The quality statistics Q and Q2 lie in [0, 3].
          const table stat = read("series_stat");
          for (const char* q : {"Q", "Q2"}) {
            const std::string value = statistic(stat, q);
            ASSERT_FALSE(value.empty()) << q;
            EXPECT_GE(std::stod(value), 0) << q;
            EXPECT_LE(std::stod(value), 3) << q;
          }
          const table out = read("series_out");
          ASSERT_EQ(out.size(), input.size());
          EXPECT_GE(expectIdentities(seriesColumns(out, var), mode, false),
                    3 * static_cast<int>(input.size() - 1));
          expectMissingColumnsNoted(out, log_);
        } else {
          EXPECT_EQ(expectSeatsComponents(read("series_seats"), var,
                                          mode != "ADD", input),
                    input.size() - 1);
        }
      }
    }
  }
}

// The holiday factors of the model leave the final seasonally adjusted
// series with the trading-day factors: D18 = A6 x A7 (A6 + A7 additive)
// and D11 = A1 / (D10 x A6 x A7); under X11 KEEPHOLIDAY the Easter effect
// stays in D11 and D18 holds the trading-day factors alone.  The Easter
// effect must be visible (A7 away from neutral) for the check to mean
// anything.  The leap year is left out of the model so that no prior
// adjustment enters the products.
TEST_F(Examples, HolidayEffectsLeaveTheAdjustedSeries) {
  struct Case {
    const char* transform;
    bool sums, keep;
  } const cases[] = {{"log", false, false},
                     {"log", false, true},
                     {"none", true, false},
                     {"none", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.transform) + (c.keep ? " keepholiday" : ""));
    std::ofstream(folder_ / "holiday.zov")
        << "libname ex \"data\"; libname res \"out\";\n"
           "proc x12 data=ex.airline date=date;\n  var passengers;\n"
           "  transform function="
        << c.transform
        << ";\n  regression predefined=(tdnolpyear easter(8));\n"
           "  arima model=((0,1,1)(0,1,1)); estimate;\n  x11"
        << (c.keep ? " keepholiday" : "")
        << ";\n  output out=res.holiday a1 a6 a7 d10 d11 d16 d18;\nrun;\n";
    ASSERT_EQ(run("holiday.zov"), 0) << log_;
    const table out = read("holiday");
    ASSERT_EQ(out.size(), 145u);
    const columnMap m = seriesColumns(out, "passengers");
    for (const char* name : {"A1", "A6", "A7", "D10", "D11", "D16", "D18"})
      ASSERT_EQ(m.count(name), 1u) << name;
    auto combine = [&](double a, double b) { return c.sums ? a + b : a * b; };
    auto remove = [&](double a, double b) { return c.sums ? a - b : a / b; };
    const double neutral = c.sums ? 0 : 1;
    double easter = 0;
    for (std::size_t i = 0; i < 144; ++i) {
      SCOPED_TRACE(out[i + 1][0]);
      const double a1 = m.at("A1")[i], a6 = m.at("A6")[i], a7 = m.at("A7")[i];
      easter = std::max(easter, std::fabs(a7 - neutral));
      const double calendar = c.keep ? a6 : combine(a6, a7);
      const double tolerance = c.sums ? 1e-10 * a1 : 1e-12;
      EXPECT_NEAR(m.at("D18")[i], calendar, tolerance);
      EXPECT_NEAR(m.at("D11")[i], remove(a1, combine(m.at("D10")[i], calendar)),
                  1e-10 * a1);
    }
    EXPECT_GT(easter, c.sums ? 1.0 : 0.005);
  }
}

// The calendar example: the Easter factors are part of the combined
// calendar factors on every row, D18 = A6 x A7 to 1e-12.
TEST_F(Examples, CalendarExampleCombinesTradingDayAndEaster) {
  ASSERT_EQ(run("airline_calendar.zov"), 0) << log_;
  const table out = read("airline_calendar_out");
  ASSERT_EQ(out.size(), 145u);
  const columnMap m = seriesColumns(out, "passengers");
  double easter = 0;
  for (std::size_t i = 0; i < 144; ++i) {
    const double a6 = m.at("A6")[i], a7 = m.at("A7")[i];
    easter = std::max(easter, std::fabs(a7 - 1));
    EXPECT_NEAR(m.at("D18")[i], a6 * a7, 1e-12) << out[i + 1][0];
  }
  EXPECT_GT(easter, 0.005);
}

// The transformation chosen by the test (the log, for the airline series)
// reaches the calendar factors exactly as when the log is given: for each
// calendar regressor, with the model given and with the automatic model and
// outlier search, OUT= of FUNCTION=AUTO equals OUT= of FUNCTION=LOG, and
// every value is finite.  The last row also forces and rounds the yearly
// totals.  A given model's estimation starts from the trial fit's values
// under FUNCTION=AUTO and from the defaults under LOG: with TOL=1e-10 the
// two converge to 1e-8 of each value.
TEST_F(Examples, ChosenTransformationReachesTheCalendarFactors) {
  const char* const kModel =
      "arima model=((0,1,1)(0,1,1)); estimate tol=1e-10;";
  struct Case {
    const char *regressor, *model, *x11;
  } const cases[] = {{"td", kModel, "x11;"},
                     {"tdnolpyear", kModel, "x11;"},
                     {"td1coef", kModel, "x11;"},
                     {"lpyear", kModel, "x11;"},
                     {"lom", kModel, "x11;"},
                     {"td", "automdl; outlier;", "x11;"},
                     {"tdnolpyear", "automdl; outlier;", "x11;"},
                     {"td1coef", "automdl; outlier;", "x11;"},
                     {"lpyear", "automdl; outlier;", "x11;"},
                     {"lom", "automdl; outlier;", "x11;"},
                     {"td easter(8)", "automdl; outlier;", "x11 force=both;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.regressor) + " " + c.model + " " + c.x11);
    table outs[2];
    for (int k = 0; k < 2; ++k) {
      std::ofstream(folder_ / "chosen.zov")
          << "libname ex \"data\"; libname res \"out\";\n"
             "proc x13 data=ex.airline date=date;\n  var passengers;\n"
             "  transform function="
          << (k == 0 ? "auto" : "log") << ";\n  regression predefined=("
          << c.regressor << ");\n  " << c.model << "\n  " << c.x11
          << "\n  output out=res.chosen a1 a6 b1 d10 d11 d12 d13 d16 d18;\n"
             "run;\n";
      ASSERT_EQ(run("chosen.zov"), 0) << log_;
      EXPECT_EQ(log_.find("INF"), std::string::npos);
      outs[k] = read("chosen");
    }
    ASSERT_EQ(outs[0].size(), 145u);
    ASSERT_EQ(outs[0][0], outs[1][0]);
    ASSERT_EQ(outs[0].size(), outs[1].size());
    for (std::size_t i = 1; i < outs[0].size(); ++i)
      for (std::size_t j = 1; j < outs[0][i].size(); ++j) {
        const std::string &a = outs[0][i][j], &b = outs[1][i][j];
        SCOPED_TRACE(outs[0][0][j] + " " + outs[0][i][0]);
        ASSERT_EQ(a.empty(), b.empty());
        if (a.empty()) continue;
        const double x = std::stod(a), y = std::stod(b);
        ASSERT_TRUE(std::isfinite(x));
        EXPECT_NEAR(x, y, 1e-7 * std::max(1.0, std::fabs(y)));
      }
  }
}

// An outlier effect is taken out of the irregular and shown with it the
// same way whichever way it entered the model: as an event named by its
// kind and date, as a user variable of that user type, or found by the
// search.  The series is the airline series with an additive outlier in
// June 1953 (x 1.35), a level shift from January 1955 (x 1.25) and a
// temporary change from March 1957 (x 1 + 0.4 x 0.7^k); in every mode the
// outliers' factors are A8, no user factors are left (A9), and the final
// adjusted series is trend times irregular (trend plus irregular
// additive), D11 = D12 x D13.  No forecasts: the user variables end with
// the series.  D8B marks the three outliers at their dates (the level
// shift's neighbours in D8BL) whichever way they entered: the marks at the
// three dates agree with those of the outliers the search finds.
TEST_F(Examples, OutlierEffectsKeepTheFinalIdentity) {
  const table airline = readData("airline");
  {
    std::ofstream data(folder_ / "data" / "shifted.csv");
    data << "date,passengers,ao,ls,tc\n";
    for (std::size_t i = 1; i < airline.size(); ++i) {
      const int k = static_cast<int>(i) - 1;  // months from January 1949
      const int ao = 4 * 12 + 5, ls = 6 * 12, tc = 8 * 12 + 2;
      const double tcEffect = k >= tc ? std::pow(0.7, k - tc) : 0.0;
      double y = std::stod(airline[i][1]) * (k == ao ? 1.35 : 1.0) *
                 (k >= ls ? 1.25 : 1.0) * (1 + 0.4 * tcEffect);
      data << airline[i][0] << ',' << y << ',' << (k == ao ? 1 : 0) << ','
           << (k >= ls ? 1 : 0) << ',' << tcEffect << '\n';
    }
  }
  struct Mode {
    const char *transform, *mode;
  } const modes[] = {{"log", "MULT"},
                     {"none", "ADD"},
                     {"log", "LOGADD"},
                     {"log", "PSEUDOADD"}};
  const char* const entries[] = {
      "event ao01jun1953d ls01jan1955d tc01mar1957d;",
      "input ao ls tc / usertype=(ao ls tc);", "outlier type=(ao ls tc);"};
  const std::size_t dates[] = {4 * 12 + 5, 6 * 12 - 1, 6 * 12, 8 * 12 + 2};
  for (const Mode& md : modes) {
    std::vector<std::vector<double>> marks;  // by entry: D8BO, D8BL by date
    for (const char* entry : entries) {
      SCOPED_TRACE(std::string(md.mode) + " " + entry);
      std::ofstream(folder_ / "outliers.zov")
          << "libname ex \"data\"; libname res \"out\";\n"
             "proc x12 data=ex.shifted date=date;\n  var passengers;\n"
             "  transform function="
          << md.transform << ";\n  " << entry
          << "\n  arima model=((0,1,1)(0,1,1)); estimate; forecast lead=0;\n"
             "  x11 mode="
          << md.mode
          << ";\n  output out=res.outliers a1 a8 a9 d11 d12 d13 d8bo d8bl;"
             "\nrun;\n";
      ASSERT_EQ(run("outliers.zov"), 0) << log_;
      const table out = read("outliers");
      ASSERT_EQ(out.size(), 145u);
      const columnMap m = seriesColumns(out, "passengers");
      ASSERT_EQ(m.count("A8"), 1u);
      const bool sums = std::string(md.mode) == "ADD";
      const double neutral = sums ? 0 : 1;
      double shift = 0;
      for (std::size_t i = 0; i < 144; ++i) {
        SCOPED_TRACE(out[i + 1][0]);
        shift = std::max(shift, std::fabs(m.at("A8")[i] - neutral));
        if (m.count("A9") != 0) {
          EXPECT_TRUE(std::isnan(m.at("A9")[i]));
        }
        const double d11 = m.at("D11")[i], d12 = m.at("D12")[i],
                     d13 = m.at("D13")[i];
        EXPECT_NEAR(sums ? d12 + d13 : d12 * d13, d11, 1e-10 * std::fabs(d11));
      }
      EXPECT_GT(shift, sums ? 50.0 : 0.15);
      ASSERT_EQ(m.count("D8BO") + m.count("D8BL"), 2u);
      std::vector<double> at;
      for (std::size_t d : dates)
        for (const char* name : {"D8BO", "D8BL"}) at.push_back(m.at(name)[d]);
      EXPECT_GT(at[0], 0.0);  // the additive outlier
      EXPECT_GT(at[3], 0.0);  // the month before the level shift
      EXPECT_GT(at[4], 0.0);  // the level shift
      EXPECT_GT(at[6], 0.0);  // the temporary change
      marks.push_back(at);
    }
    EXPECT_EQ(marks[0], marks[2]) << md.mode;
    EXPECT_EQ(marks[1], marks[2]) << md.mode;
  }
}

// User-defined seasonal factors whose yearly mean is not neutral (a January
// effect: x 1.5 on the logs, + 120 without a transformation) join the final
// seasonal factors: without CENTERSEASONAL D10 = D10B x A10 (D10B + A10)
// and D10's yearly means carry the effect's mean; with it D10 is re-centred
// and each year's mean is neutral again, to within the drift of the
// factors of the filters themselves (below 0.002 of the logs, 0.3 of the
// 120).  D11 x D16 = A1 either way.
TEST_F(Examples, CenterSeasonalRecentresUserSeasonalFactors) {
  const table airline = readData("airline");
  struct Case {
    const char *transform, *mode;
    bool sums, centre;
  } const cases[] = {{"log", "MULT", false, false},
                     {"log", "MULT", false, true},
                     {"none", "ADD", true, false},
                     {"none", "ADD", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.centre ? " centerseasonal" : ""));
    {
      std::ofstream data(folder_ / "data" / "january.csv");
      data << "date,passengers,jan\n";
      for (std::size_t i = 1; i < airline.size(); ++i) {
        const bool january = airline[i][0].substr(5, 2) == "01";
        const double y = std::stod(airline[i][1]);
        data << airline[i][0] << ','
             << (january ? (c.sums ? y + 120 : y * 1.5) : y) << ','
             << (january ? 1 : 0) << '\n';
      }
    }
    std::ofstream(folder_ / "january.zov")
        << "libname ex \"data\"; libname res \"out\";\n"
           "proc x12 data=ex.january date=date;\n  var passengers;\n"
           "  transform function="
        << c.transform
        << ";\n  input jan / usertype=(seasonal);\n"
           "  arima model=((0,1,1)(1,0,0)); estimate; forecast lead=0;\n"
           "  x11 mode="
        << c.mode << (c.centre ? " centerseasonal" : "")
        << ";\n  output out=res.january a1 a10 d10 d10b d11 d16;\nrun;\n";
    ASSERT_EQ(run("january.zov"), 0) << log_;
    const table out = read("january");
    ASSERT_EQ(out.size(), 145u);
    const columnMap m = seriesColumns(out, "passengers");
    for (const char* name : {"A1", "A10", "D10", "D10B", "D11", "D16"})
      ASSERT_EQ(m.count(name), 1u) << name;
    auto combine = [&](double a, double b) { return c.sums ? a + b : a * b; };
    const double neutral = c.sums ? 0 : 1;
    for (std::size_t i = 0; i < 144; ++i) {
      SCOPED_TRACE(out[i + 1][0]);
      const double a1 = m.at("A1")[i];
      EXPECT_NEAR(combine(m.at("D11")[i], m.at("D16")[i]), a1, 1e-10 * a1);
      if (!c.centre) {
        EXPECT_NEAR(m.at("D10")[i], combine(m.at("D10B")[i], m.at("A10")[i]),
                    1e-10 * std::max(1.0, std::fabs(m.at("D10")[i])));
      }
    }
    for (std::size_t year = 0; year < 12; ++year) {
      SCOPED_TRACE(out[12 * year + 1][0]);
      double d10 = 0, a10 = 0;
      for (std::size_t k = 12 * year; k < 12 * year + 12; ++k) {
        d10 += m.at("D10")[k] / 12;
        a10 += m.at("A10")[k] / 12;
      }
      EXPECT_GT(std::fabs(a10 - neutral), c.sums ? 9.0 : 0.03);
      if (c.centre) {
        EXPECT_NEAR(d10, neutral, c.sums ? 0.3 : 0.002);
      } else {
        EXPECT_GT(std::fabs(d10 - neutral), c.sums ? 9.0 : 0.03);
      }
    }
  }
}

// A final trend with values at or below zero inside the span (a series of
// about 10 that jumps to 2000 for six months and falls to 0.05 for five)
// has them replaced, and the note that says so follows table D12 in the
// listing as well as in the log.  The seasonality tests of D8 form their
// own group of the report (D8A).
TEST_F(Examples, FinalTrendNoteAndTestGroup) {
  {
    std::ofstream data(folder_ / "data" / "jump.csv");
    data << "date,y\n";
    for (int k = 0; k < 120; ++k) {
      double y = 10 + 3 * std::sin(2 * M_PI * k / 12);
      if (k >= 60 && k < 66) y = 2000;
      if (k >= 66 && k <= 70) y = 0.05;
      char date[16];
      std::snprintf(date, sizeof date, "%04d-%02d-01", 1990 + k / 12,
                    k % 12 + 1);
      data << date << ',' << y << '\n';
    }
  }
  std::ofstream(folder_ / "jump.zov")
      << "libname ex \"data\"; libname res \"out\";\n"
         "proc x12 data=ex.jump date=date;\n  var y;\n  x11;\n"
         "  output out=res.jump d12;\nrun;\n";
  ASSERT_EQ(run("jump.zov", true), 0) << log_;
  const std::string note =
      "Values of table D12 at or below zero were replaced by the mean of "
      "their nearest positive neighbours.";
  EXPECT_NE(log_.find(note), std::string::npos) << log_;
  const std::string listing = zov::testing::readFile(folder_ / "listing.txt");
  const std::size_t d12 = listing.find("D12  Final trend-cycle");
  ASSERT_NE(d12, std::string::npos);
  const std::size_t at = listing.find(note, d12);
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(at, listing.find("D13", d12));
  const std::string report = zov::testing::readFile(folder_ / "report.html");
  EXPECT_NE(report.find("D8A Tests for Seasonality"), std::string::npos);
}

}  // namespace
