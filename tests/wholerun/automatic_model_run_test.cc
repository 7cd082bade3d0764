// Whole runs of the automatic model identification: the holiday-window
// test among its regression pre-tests, the OutlierDetection factoid of its
// outlier passes, Hannan-Rissanen starting values for the candidates of
// the order search, the transformation test of a series with a value too
// large to use, and the default model taken back by the Ljung-Box check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/airline_series.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::airlineSeries;
using zov::testing::csvTable;
using zov::testing::scratchRun;

// The listing line that starts with `head`, or "" when there is none.
std::string lineStarting(const std::string& text, const std::string& head) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, head.size(), head) == 0) return line;
  return "";
}

// The estimate (_EST_) of the MDLINFOOUT= row of part `component` and type
// `type` (MA, AR, ...); NAN when there is none.
double estimateOf(const csvTable& t, const std::string& component,
                  const std::string& type) {
  const int c = zov::testing::columnOf(t, "_COMPONENT_"),
            p = zov::testing::columnOf(t, "_PARMTYPE_"),
            e = zov::testing::columnOf(t, "_EST_");
  if (c < 0 || p < 0 || e < 0) return NAN;
  for (std::size_t i = 1; i < t.size(); ++i)
    if (t[i][static_cast<std::size_t>(c)] == component &&
        t[i][static_cast<std::size_t>(p)] == type)
      return std::stod(t[i][static_cast<std::size_t>(e)]);
  return NAN;
}

std::string airlineData() {
  return zov::testing::readFile(std::string(ZOV_SOURCE_DIR) +
                                "/examples/data/airline.csv");
}

// AICTEST=(EASTER) with AUTOMDL compares the windows as the run with the
// model given by the ARIMA statement does, and keeps the same one: on a
// series simulated with an effect over the eight days before Easter
// (0.05 on the logs) that window, on the airline passengers whichever the
// ARIMA statement's run keeps.
// A series from (1 - 0.99B)(1 - 0.99B^12) y = e (e a sum of six uniforms
// less 3, an LCG's), 144 months after 60 left out, without differencing
// (DIFFORDER=(0,0)): the first model has near-unit roots in its AR and its
// seasonal AR, and each item of the final checks shows the orders after its
// own change: the regular root's with the seasonal AR still there, the
// seasonal root's after both (the regular item showed both changes).
TEST(AutomaticModelRun, UnitRootItemsShowTheirOwnChange) {
  std::uint64_t seed = 3 * 7919;
  const auto uniform = [&seed] {
    seed = (seed * 1103515245u + 12345u) % 2147483648u;
    return static_cast<double>(seed) / 2147483648.0;
  };
  const int skip = 60, n = 144;
  std::vector<double> y(skip + n, 0.0);
  for (int t = 0; t < skip + n; ++t) {
    double e = 0;
    for (int k = 0; k < 6; ++k) e += uniform();
    double v = e - 3;
    if (t >= 1) v += 0.99 * y[t - 1];
    if (t >= 12) v += 0.99 * y[t - 12];
    if (t >= 13) v -= 0.99 * 0.99 * y[t - 13];
    y[t] = v;
  }
  std::string text = "date,y\n";
  for (int k = 0; k < n; ++k) {
    char cell[64];
    std::snprintf(cell, sizeof cell, "%d-%02d-01,%.6f\n", 1990 + k / 12,
                  k % 12 + 1, 100 + y[skip + k]);
    text += cell;
  }
  scratchRun run("unit-root-items");
  run.writeText("ur", text);
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.ur date=date; var y;\n"
                    " automdl difforder=(0,0) print=all;\nrun;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  const std::string regular = lineStarting(listing, "Unit roots  ");
  const std::size_t second = listing.find("\nUnit roots  ", listing.find(regular));
  ASSERT_NE(second, std::string::npos) << listing;
  const std::string seasonal = lineStarting(listing.substr(second + 1),
                                            "Unit roots  ");
  EXPECT_NE(regular.find("An AR root near one"), std::string::npos) << regular;
  EXPECT_NE(regular.find("(0 1 0)(1 0 0)"), std::string::npos) << regular;
  EXPECT_NE(seasonal.find("A seasonal AR root near one"), std::string::npos)
      << seasonal;
  EXPECT_NE(seasonal.find("(0 1 0)(0 1 0)"), std::string::npos) << seasonal;
}

TEST(AutomaticModelRun, HolidayWindowsCompared) {
  struct Case {
    const char* name;
    bool simulated;
    const char* expected;  // the window kept ("" : as the ARIMA run)
  } const cases[] = {{"simulated Easter[8]", true, "Easter[8]"},
                     {"airline passengers", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratchRun run("amdeaster");
    if (c.simulated)
      run.writeSeries("s", 12, airlineSeries(144, 0.4, 0.6, 0.03, 7, 0.05));
    else
      run.writeText("s", airlineData());
    const std::string var = c.simulated ? "y" : "passengers";
    std::string kept[2];
    for (int automatic = 0; automatic <= 1; ++automatic) {
      SCOPED_TRACE(automatic ? "AUTOMDL" : "ARIMA");
      std::string log;
      ASSERT_EQ(run.run("proc x12 data=d.s date=date; var " + var +
                            ";\n transform function=log;\n"
                            " regression aictest=(easter);\n" +
                            (automatic ? " automdl;\n"
                                       : " arima model=((0,1,1)(0,1,1));\n") +
                            "run;\n",
                        log),
                0)
          << log;
      EXPECT_FALSE(zov::testing::internalFault(log)) << log;
      const std::string listing = run.listing();
      EXPECT_NE(lineStarting(listing, "Regression Model ")
                    .find("No holiday  Easter[1]  Easter[8]  Easter[15]"),
                std::string::npos)
          << listing;
      const std::string estimate = lineStarting(listing, "Easter  Easter[");
      kept[automatic] =
          estimate.empty() ? "none" : estimate.substr(8, estimate.find(' ', 8) - 8);
    }
    EXPECT_EQ(kept[1], kept[0]);
    if (*c.expected) {
      EXPECT_EQ(kept[1], c.expected);
    }
  }
}

// AUTOMDL with OUTLIER shows the OutlierDetection factoid of its outlier
// search, as the run with the ARIMA statement does; without OUTLIER the
// silent AO pass shows none.  Each BY group shows its own, not only the
// first group of the step.
TEST(AutomaticModelRun, OutlierDetectionFactoid) {
  struct Case {
    const char* statements;
    bool byGroups;  // the airline and deaths series as two BY groups
    bool factoid;
  } const cases[] = {{" automdl;\n outlier;\n", false, true},
                     {" arima model=((0,1,1)(0,1,1));\n outlier;\n", false, true},
                     {" automdl;\n", false, false},
                     {" automdl;\n outlier;\n", true, true},
                     {" arima model=((0,1,1)(0,1,1));\n outlier;\n", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    SCOPED_TRACE(c.byGroups ? "two BY groups" : "one series");
    scratchRun run("amdoutlier");
    run.writeText("s", c.byGroups
                           ? zov::testing::readFile(
                                 std::string(ZOV_SOURCE_DIR) +
                                 "/examples/data/monthly_pair.csv")
                           : airlineData());
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.s date=date;") +
                          (c.byGroups ? " by series; var value;\n"
                                      : " var passengers;\n") +
                          " transform function=log;\n" + c.statements +
                          "run;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    EXPECT_EQ(zov::testing::occurrences(listing,
                                        "Outlier detection from JAN1949 to "
                                        "DEC1960"),
              c.factoid ? 1u : 0u)
        << listing;
    if (c.byGroups) {
      EXPECT_EQ(zov::testing::occurrences(listing,
                                          "Outlier detection from JAN1973 to "
                                          "DEC1978"),
                1u)
          << listing;
    }
  }
}

// The model numbers of the "Models Compared by the Order Search" table:
// all of them, and those with a BIC row.
void modelsOfTable(const std::string& listing, std::set<int>& all,
                   std::set<int>& ranked) {
  const std::size_t at = listing.find("Models Compared by the Order Search");
  ASSERT_NE(at, std::string::npos);
  std::istringstream in(listing.substr(at));
  std::string line;
  int dashes = 0;
  while (std::getline(in, line)) {
    if (line.compare(0, 5, "-----") == 0) {
      ++dashes;
      continue;
    }
    if (dashes == 0) continue;
    if (line.empty()) break;
    int model = 0;
    if (std::sscanf(line.c_str(), "%d", &model) != 1) continue;
    all.insert(model);
    // A BIC row has no parameter name: its estimate is ".".
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() == 10 && w[7] == ".") ranked.insert(model);
  }
}

// HRINITIAL: every candidate starts from Hannan-Rissanen estimates, whose
// rows the table of the order search shows before the candidate's own; the
// chosen model's estimates are those of the search without them, to the
// tolerance of the likelihood.
TEST(AutomaticModelRun, HannanRissanenStarts) {
  double estimates[2][2] = {};
  std::set<int> all[2], ranked[2];
  for (int hr = 0; hr <= 1; ++hr) {
    SCOPED_TRACE(hr);
    scratchRun run("amdhr");
    run.writeText("s", airlineData());
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.s date=date"
                                  " mdlinfoout=d.m; var passengers;\n"
                                  " transform function=log;\n automdl ") +
                          (hr ? "hrinitial " : "") +
                          "print=(autochoicemdl);\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_EQ(log.find("Hannan-Rissanen"), std::string::npos) << log;
    modelsOfTable(run.listing(), all[hr], ranked[hr]);
    const csvTable t = run.read("m");
    estimates[hr][0] = estimateOf(t, "NONSEASONAL", "MA");
    estimates[hr][1] = estimateOf(t, "SEASONAL", "MA");
  }
  // Without HRINITIAL each model of the table is a ranked candidate; with
  // it the starting values come first, under a number of their own, and a
  // candidate whose starting values fail the root check is not estimated.
  EXPECT_EQ(all[0], ranked[0]);
  EXPECT_GE(all[1].size(), 2 * ranked[1].size());
  EXPECT_LE(ranked[1].size(), ranked[0].size());
  EXPECT_GE(ranked[1].size(), ranked[0].size() / 2);
  for (int k = 0; k < 2; ++k) {
    EXPECT_FALSE(std::isnan(estimates[0][k]));
    EXPECT_NEAR(estimates[1][k], estimates[0][k], 1e-4);
  }
}

// HRINITIAL on 36 months with orders up to (4,2): the regressions of the
// Hannan-Rissanen start of the larger candidates are not of full rank, and
// such a start leaves the coefficients it did not set.  Each such candidate
// is named once and not estimated (no roots are sought of coefficients
// never set: they gave 28 WARNINGs that the roots of a lag polynomial could
// not be found), and a model is chosen among the others.
TEST(AutomaticModelRun, HannanRissanenStartThatFailsSkipsTheCandidate) {
  scratchRun run("amdhrfail");
  const std::string all = airlineData();
  std::size_t end = 0;
  for (int line = 0; line < 37; ++line) end = all.find('\n', end) + 1;
  run.writeText("s", all.substr(0, end));
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.s date=date; var passengers;\n"
                    " transform function=log;\n"
                    " automdl maxorder=(4,2) hrinitial;\n estimate;\n x11;\n"
                    "run;\n",
                    log),
            0)
      << log;
  EXPECT_FALSE(zov::testing::internalFault(log)) << log;
  EXPECT_EQ(log.find("roots of a lag polynomial"), std::string::npos) << log;
  EXPECT_GE(zov::testing::occurrences(
                log,
                "WARNING: The Hannan-Rissanen estimates of a candidate "
                "model of series passengers are not usable; the "
                "candidate is skipped."),
            1)
      << log;
  EXPECT_NE(run.listing().find("Final Automatic Model Choice"),
            std::string::npos);
}

// A value beyond 1e13 stands in the fits as an estimated missing value; the
// transformation test names it, whichever transformation it chooses.
TEST(AutomaticModelRun, HugeValueInTheTransformationTest) {
  scratchRun run("amdhuge");
  std::vector<double> v = airlineSeries(96, 0.4, 0.6, 0.03, 11);
  v[40] = 2e13;
  run.writeSeries("s", 12, v);
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.s date=date; var y;\n"
                    " transform function=auto;\n automdl;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_EQ(zov::testing::occurrences(
                log, "Series y has values that the log transformation cannot "
                     "take or that are very large."),
            1u)
      << log;
  EXPECT_EQ(zov::testing::occurrences(
                log, "The log transformation was chosen all the same") +
                zov::testing::occurrences(
                    log, "No transformation was chosen for series y."),
            1u)
      << log;
}

// The values of the residual spectrum in the listing (10 log10), in the
// order of its frequencies.
std::vector<double> residualSpectrum(const std::string& listing) {
  std::istringstream in(listing.substr(std::min(
      listing.find("G  AR Spectrum of the Model Residuals"), listing.size())));
  std::string line;
  std::vector<double> values;
  bool rows = false;
  while (std::getline(in, line)) {
    if (line.compare(0, 15, "Frequency Label") == 0) {
      rows = true;
      std::getline(in, line);  // the rule under the headings
      continue;
    }
    if (!rows) continue;
    // A label of one or two words ("trading day"), the frequency, the
    // value and its bar.
    std::istringstream fields(line);
    std::string word;
    std::vector<double> numbers;
    while (numbers.size() < 2 && fields >> word) {
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (end != word.c_str() && *end == '\0') numbers.push_back(v);
    }
    if (numbers.size() < 2) break;
    values.push_back(numbers[1]);
  }
  return values;
}

// When the Ljung-Box check takes the default model back, the model goes on
// with the residuals of its own fit: its diagnostics are those of the same
// model stated.  The one-year US treasury yield, 1959-1975, under the log
// with the seasonal difference given: the check prefers the default model
// to the identified (1 0 1)(0 1 1), both with a level shift in June 1960.
TEST(AutomaticModelRun, DefaultModelTakenBackKeepsItsResiduals) {
  scratchRun run("amdtakenback");
  std::string data = "date,y\n";
  for (const std::string& line :
       zov::testing::sourceDataLines("tests/corpus/series/tcm_tcm1y.csv"))
    data += line + '\n';
  run.writeText("s", data);
  const auto listingOf = [&](const std::string& model) {
    std::string log;
    EXPECT_EQ(run.run("proc x12 data=d.s date=date span=(jan1959, dec1975);\n"
                      " var y;\n transform function=log;\n" +
                          model + " outlier;\n check;\n x11;\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    return run.listing();
  };
  const std::string automatic = listingOf(" automdl difforder=(0,1);\n");
  const std::string stated =
      listingOf(" arima model=((0,1,1)(0,1,1));\n estimate;\n");
  ASSERT_NE(automatic.find("The default model (0 1 1)(0 1 1) replaces the "
                           "identified model."),
            std::string::npos);
  for (const std::string* listing : {&automatic, &stated})
    EXPECT_NE(lineStarting(*listing, "Identified Outliers  LSJUN1960"), "");
  const std::vector<double> mine = residualSpectrum(automatic),
                            theirs = residualSpectrum(stated);
  ASSERT_EQ(mine.size(), 61u);
  ASSERT_EQ(theirs.size(), mine.size());
  // The estimates differ by the estimation's tolerance: 1e-5 at most.
  // Residuals on another scale move every value by as much (0.27 for
  // residuals 1.032 times as large).
  for (std::size_t k = 0; k < mine.size(); ++k)
    EXPECT_NEAR(mine[k], theirs[k], 1e-3) << k;
}

// The first row of the table titled `title`: the line after the rule below
// its heading, or "" when the listing has no such table.
std::string firstRow(const std::string& listing, const std::string& title) {
  std::size_t at = listing.find("\n" + title + "\n");
  if (at == std::string::npos) return "";
  at = listing.find("\n---", at);
  if (at == std::string::npos) return "";
  at = listing.find('\n', at + 1) + 1;
  return listing.substr(at, listing.find('\n', at) - at);
}

// The rows that follow the Ljung-Box check name the model kept: the
// default model when the check went back to it (the rear-seat casualties
// under the log, and the one-year treasury yield with the seasonal
// difference given), the identified model otherwise (the airline
// passengers).
TEST(AutomaticModelRun, ModelSourceNamesTheModelKept) {
  scratchRun run("amdsource");
  const struct {
    const char* file;
    const char* options;
    const char* source;
  } cases[] = {
      {"seatbelts_rear", " regression aictest=td;\n automdl;\n", "Default model"},
      {"tcm_tcm1y", " automdl difforder=(0,1);\n", "Default model"},
      {"airpassengers", " automdl;\n", "Automatic identification"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string data = "date,y\n";
    for (const std::string& line : zov::testing::sourceDataLines(
             std::string("tests/corpus/series/") + c.file + ".csv"))
      data += line + '\n';
    run.writeText("s", data);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.s date=date;\n var y;\n"
                                  " transform function=log;\n") +
                          c.options + " outlier;\nrun;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    const bool switched =
        listing.find("replaces the identified model.") != std::string::npos;
    EXPECT_EQ(switched, std::string(c.source) == "Default model");
    EXPECT_EQ(firstRow(listing, "Initial Automatic Model Choice")
                  .rfind(std::string(c.source) + "  ", 0),
              0u)
        << listing;
    const std::string final =
        firstRow(listing, "Final Automatic Model Choice");
    EXPECT_NE(final.find(std::string("1  ") + c.source + "  "),
              std::string::npos)
        << final;
  }
}

// Data set text of a monthly series from January 1990 with a quadratic
// trend, 0.005 t^2 + 10 sin(2 pi month / 12) + 3 e(t) with e(t) standard
// normal from the fixed draw `seed`: 1000 plus it (column up) and 1000
// less it (column down, its mirror image).
std::string quadraticTrend(unsigned seed) {
  unsigned long long x = seed * 2654435761ULL + 1;
  auto uniform = [&x] {
    x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    return ((x >> 11) + 0.5) / 9007199254740992.0;
  };
  std::string data = "date,up,down\n";
  for (int t = 0; t < 144; ++t) {
    const double u1 = uniform(), u2 = uniform();
    const double e =
        std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    const double v = 0.005 * t * t +
                     10 * std::sin(6.283185307179586 * (t % 12 + 1) / 12) +
                     3 * e;
    char line[96];
    std::snprintf(line, sizeof line, "%d-%02d-01,%.17g,%.17g\n", 1990 + t / 12,
                  t % 12 + 1, 1000 + v, 1000 - v);
    data += line;
  }
  return data;
}

// A residual mean of either sign asks for the constant.  A series with a
// quadratic trend and its mirror image (1000 less the same values, a
// falling series) under AUTOMDL NOINT: the final checks of both find the
// residual mean significant, with t of opposite signs, and say the
// constant is not tested.  Found for the rising series only, the falling
// one would keep a significant negative mean unnoticed.
TEST(AutomaticModelRun, ResidualMeanOfEitherSignIsSignificant) {
  scratchRun run("amdmeansign");
  run.writeText("s", quadraticTrend(6));
  double t[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const std::string var = k == 0 ? "up" : "down";
    SCOPED_TRACE(var);
    std::string log;
    ASSERT_EQ(run.run("proc x12 data=d.s date=date; var " + var +
                          ";\n automdl noint;\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    const std::string listing = run.listing();
    const std::string item = lineStarting(listing, "Residual mean ");
    ASSERT_NE(item, "") << listing;
    const std::size_t at = item.find("(t = ");
    ASSERT_NE(at, std::string::npos) << item;
    t[k] = std::stod(item.substr(at + 5));
    EXPECT_NE(item.find("No change"), std::string::npos) << item;
  }
  EXPECT_GT(t[0], 2.5);
  EXPECT_NEAR(t[1], -t[0], 1e-5);
}

// AUTOMDL PRINT=NONE prints nothing of the identification: neither its
// opening note nor the notes of the regression effects the calendar t-tests
// remove (here the Easter effect the AICC test kept), which the default
// print and PRINT=ALL show.
TEST(AutomaticModelRun, PrintNoneLeavesOutTheNotes) {
  scratchRun run("amdprintnone");
  run.writeText("s", quadraticTrend(1));
  struct Case {
    const char* print;
    bool notes;
  } const cases[] = {{"", true}, {" print=all", true}, {" print=none", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.print);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.s date=date; var up;\n"
                                  " regression aictest=(easter td);\n"
                                  " automdl") +
                          c.print + ";\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    const std::string listing = run.listing();
    EXPECT_EQ(listing.find("Automatic ARIMA model identification") !=
                  std::string::npos,
              c.notes)
        << listing;
    EXPECT_EQ(listing.find("effect is not significant and was removed") !=
                  std::string::npos,
              c.notes)
        << listing;
  }
}

// The FinalModelChoice row of a default model accepted at once shows its
// own outliers, iterations and altered orders: run after a series whose
// model has three outliers and orders the final checks altered, as run
// alone, the airline passengers' row is the same and counts none.
TEST(AutomaticModelRun, AcceptedDefaultModelCountsItsOwnOutliers) {
  std::istringstream trend(quadraticTrend(3)), air(airlineData());
  std::string t, a, data;
  std::getline(trend, t);
  std::getline(air, a);
  data = "date,down,passengers\n";
  // Three additive outliers of 50 (the noise has standard deviation 3) in
  // the falling series.
  for (int k = 0; std::getline(trend, t) && std::getline(air, a); ++k) {
    const double spike = k == 30 || k == 110 ? 50 : k == 75 ? -50 : 0;
    char down[40];
    std::snprintf(down, sizeof down, ",%.17g",
                  std::stod(t.substr(t.rfind(',') + 1)) + spike);
    data += t.substr(0, t.find(',')) + down + a.substr(a.find(',')) + '\n';
  }
  scratchRun run("amdacceptcount");
  run.writeText("s", data);
  // The row of the final model choice of `series` in the listing.
  const auto finalRow = [](const std::string& listing,
                           const std::string& series) {
    const std::string head =
        "Final Automatic Model Choice\nSeries " + series + "\n";
    const std::size_t at = listing.find(head);
    if (at == std::string::npos) return std::string();
    std::istringstream rows(listing.substr(at + head.size()));
    std::string line;
    for (int k = 0; k < 4 && std::getline(rows, line); ++k) {
    }
    return line;
  };
  std::string rows[2];
  for (int k = 0; k < 2; ++k) {
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.s date=date; var ") +
                          (k == 0 ? "down passengers" : "passengers") +
                          ";\n transform function=log;\n"
                          " automdl acceptdefault;\n outlier;\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    const std::string listing = run.listing();
    if (k == 0) {
      const std::string earlier = finalRow(listing, "down");
      ASSERT_NE(earlier, "") << listing;
      EXPECT_EQ(earlier.substr(earlier.find_last_not_of(' ')), "3") << earlier;
      // An identified model whose orders the final checks altered: the
      // accepted model after it shows neither its iteration nor YES.
      int iteration = 0;
      std::istringstream(earlier) >> iteration;
      EXPECT_GE(iteration, 1) << earlier;
      EXPECT_NE(earlier.find("YES"), std::string::npos) << earlier;
    }
    rows[k] = finalRow(listing, "passengers");
    ASSERT_NE(rows[k].find("Default model"), std::string::npos) << listing;
    EXPECT_EQ(rows[k].substr(rows[k].find_last_not_of(' ')), "0") << rows[k];
  }
  EXPECT_EQ(rows[0], rows[1]);
}

// ARIMA and AUTOMDL in one step: the ARIMA statement is dropped whichever
// of the two comes first, with a WARNING, and the step gives what AUTOMDL
// alone gives.
TEST(AutomaticModelRun, ArimaDroppedBesideAutomdlInEitherOrder) {
  scratchRun run("amdarima");
  run.writeSeries("air", 12, zov::testing::sampleSeries("airline.csv"), 1949);
  const std::string arima = " arima model=((2,1,0)(0,1,1));";
  const std::string orders[] = {"", arima + " automdl;", " automdl;" + arima};
  csvTable alone;
  for (const std::string& statements : orders) {
    SCOPED_TRACE(statements);
    std::string log;
    ASSERT_EQ(run.run("proc x12 data=d.air date=date mdlinfoout=d.m; var y;\n"
                      " transform function=log;" +
                          (statements.empty() ? std::string(" automdl;")
                                              : statements) +
                          "\n x11;\n output out=d.o d11;\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_EQ(log.find("the ARIMA statement's model is not used") !=
                  std::string::npos,
              !statements.empty())
        << log;
    csvTable out = run.read("o");
    out.push_back({"model"});
    for (const auto& row : run.read("m")) out.push_back(row);
    if (statements.empty())
      alone = out;
    else
      EXPECT_EQ(out, alone);
  }
}

}  // namespace
