// What the listing shows, through whole runs of programs: figures made
// from other figures of the same listing, checked against what they are
// made of, and the rows and titles each table has.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "airline_series.h"
#include "whole_run.h"

namespace zov {
namespace {

using testing::scratchRun;

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The lines of `text` from the first line holding `from` up to (not
// including) the first line after it holding `to`.
std::vector<std::string> linesBetween(const std::string& text,
                                      const std::string& from,
                                      const std::string& to) {
  std::vector<std::string> lines;
  std::size_t at = text.find(from);
  if (at == std::string::npos) return lines;
  at = text.find('\n', at);
  while (at != std::string::npos && at + 1 < text.size()) {
    const std::size_t end = text.find('\n', at + 1);
    const std::string line = text.substr(
        at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (line.find(to) != std::string::npos) break;
    lines.push_back(line);
    at = end;
  }
  return lines;
}

// The airline passengers with three user variables: two smooth ones and a
// dummy of April in four years out of five.
std::string airlineWithUserVariables() {
  std::string data = "date,y,u1,u2,u3\n";
  int k = 0;
  for (const std::string& line :
       testing::sourceDataLines("examples/data/airline.csv")) {
    data += line + ',' + testing::cell(std::sin(k * 1.3)) + ',' +
            testing::cell(0.8 * std::cos(k * 2.1)) + ',' +
            (k % 12 == 3 && k % 5 != 0 ? "1" : "0") + '\n';
    ++k;
  }
  return data;
}

// The chi-square tests of the regressor groups test each kind of user
// variable that spans at least two of them, whatever user type names the
// kind: USERTYPE= variables carry the type codes of their types.
TEST(ListingContents, ChiSquareRowsByKindOfUserVariable) {
  scratchRun run("userkinds");
  run.writeText("s", airlineWithUserVariables());
  const struct Case {
    const char* options;                            // of the INPUT statement
    std::vector<std::pair<std::string, int>> rows;  // label, DF
  } kCases[] = {
      {"", {{"User-Defined", 3}}},
      {" / usertype=(td td td)", {{"User-Defined", 3}}},
      {" / usertype=(td td holiday)",
       {{"User-Defined", 3}, {"User-Defined Trading Day Effects", 2}}},
      {" / usertype=(holiday td holiday)",
       {{"User-Defined", 3}, {"User-defined Holiday Effects", 2}}},
      {" / usertype=(td lpyear easter)",
       {{"User-Defined", 3},
        {"User-Defined Trading Day and Leap Year Effects", 2}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.options);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.s date=date; var y;\n"
                                  "  input u1 u2 u3") +
                          c.options +
                          ";\n  transform function=log;\n"
                          "  arima model=((0,1,1)(0,1,1));\n  estimate;\n"
                          "run;\n",
                      log),
              0)
        << log;
    std::vector<std::pair<std::string, int>> rows;
    for (const std::string& line : linesBetween(
             run.listing(), "Chi-Squared Tests for Groups", "Model:")) {
      const std::vector<std::string> w = wordsOf(line);
      if (w.size() < 4 || w[0] == "Regression" || w[0].front() == '-') continue;
      std::string label = w[0];
      for (std::size_t i = 1; i + 3 < w.size(); ++i) label += ' ' + w[i];
      rows.emplace_back(label, std::stoi(w[w.size() - 3]));
    }
    EXPECT_EQ(rows, c.rows) << run.listing();
  }
}

// M1 is the irregular's share of the variance over the span of one quarter
// (span 3 of a monthly series, span 1 of a quarterly one) over what the
// prior factors leave, both as F2B shows them: M1 = (I/100) / (1 - P/100)
// / 0.1.  Printed to six decimals; the neighbouring span's prior share
// moves M1 by 3e-6 or more in both series.
TEST(ListingContents, M1FromTheF2BSharesOfOneQuarter) {
  scratchRun run("m1span");
  run.writeText("air", testing::readFile(std::string(ZOV_SOURCE_DIR) +
                                         "/examples/data/airline.csv"));
  run.writeText("gas", testing::readFile(std::string(ZOV_SOURCE_DIR) +
                                         "/examples/data/ukgas.csv"));
  const struct Case {
    const char *data, *variable, *prior;
    int span;
  } kCases[] = {{"air", "passengers", "lom", 3}, {"gas", "gas", "loq", 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.data);
    std::string log;
    ASSERT_EQ(
        run.run(std::string("proc x12 data=d.") + c.data + " date=date; var " +
                    c.variable + ";\n  adjust predefined=" + c.prior +
                    ";\n  transform function=log;\n"
                    "  arima model=((0,1,1)(0,1,1));\n  x11;\nrun;\n",
                log),
        0)
        << log;
    const std::string listing = run.listing();
    double irregular = -1, prior = -1, m1 = -1;
    for (const std::string& line : linesBetween(
             listing, "F2B  Relative Contributions", "I: Final Irregular")) {
      const std::vector<std::string> w = wordsOf(line);
      if (w.size() == 8 && w[0] == std::to_string(c.span)) {
        irregular = std::stod(w[1]);
        prior = std::stod(w[4]);
      }
    }
    for (const std::string& line :
         linesBetween(listing, "Quality Assessment Statistics", "Q ")) {
      const std::vector<std::string> w = wordsOf(line);
      if (w.size() > 2 && w[w.size() - 2] == "M1") m1 = std::stod(w.back());
    }
    ASSERT_GT(irregular, 0) << listing;
    ASSERT_GT(prior, 0) << listing;
    EXPECT_NEAR(m1, irregular / 100 / (1 - prior / 100) / 0.1, 1e-6) << listing;
  }
}

// The combined seasonality test closes the D8A group, whose tables above it
// have named the series: its own table does not name it again.
TEST(ListingContents, CombinedSeasonalityTestAfterTheSeriesIsNamed) {
  scratchRun run("d8a");
  run.writeText("air", testing::readFile(std::string(ZOV_SOURCE_DIR) +
                                         "/examples/data/airline.csv"));
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.air date=date; var passengers;\n"
                    "  x11;\nrun;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  const std::vector<std::string> lines = linesBetween(
      listing, "D8A  Combined Test for the Presence of Identifiable",
      "Identifiable seasonality");
  ASSERT_FALSE(lines.empty()) << listing;
  for (const std::string& line : lines)
    EXPECT_EQ(line.find("Series passengers"), std::string::npos) << listing;
  // The first table of the group names the series.
  const std::vector<std::string> first = linesBetween(
      listing, "D8A  Test for the Presence of Seasonality", "Source");
  ASSERT_FALSE(first.empty()) << listing;
  EXPECT_NE(first[0].find("of the series passengers"), std::string::npos)
      << listing;
}

// The table of the best five models lists the models the order search
// estimated: with seasonal dummies and MAXORDER=(1,1) it estimates four,
// and shows four rows, not a fifth row without a model.
TEST(ListingContents, BestFiveModelsShowsOnlyEstimatedModels) {
  scratchRun run("best5");
  run.writeText("air", testing::readFile(std::string(ZOV_SOURCE_DIR) +
                                         "/examples/data/airline.csv"));
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.air date=date; var passengers;\n"
                    "  transform function=log;\n"
                    "  regression predefined=(seasonal);\n"
                    "  automdl maxorder=(1,1) print=(best5model);\nrun;\n",
                    log),
            0)
      << log;
  const std::string listing = run.listing();
  std::vector<int> ranks;
  for (const std::string& line :
       linesBetween(listing, "Best Five Models", "Automatic Model Choice")) {
    const std::vector<std::string> w = wordsOf(line);
    if (w.size() == 8 && w[0] != "Rank") ranks.push_back(std::stoi(w[0]));
  }
  EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3, 4})) << listing;
}

// The series adjusted for the outliers (A19) is printed when TABLES names
// it and saved when OUTPUT names it, each by its own request.
TEST(ListingContents, A19PrintedByTablesSavedByOutput) {
  scratchRun run("a19");
  run.writeText("air", testing::readFile(std::string(ZOV_SOURCE_DIR) +
                                         "/examples/data/airline.csv"));
  const struct Case {
    const char* request;
    bool printed, saved;
  } kCases[] = {{"output out=d.o a19;", false, true},
                {"tables a19;", true, false},
                {"tables a19; output out=d.o a19;", true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.request);
    std::filesystem::remove(run.folder() / "o.csv");
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.air date=date;"
                                  " var passengers;\n"
                                  "  transform function=log;\n"
                                  "  event ls01jan1955d;\n"
                                  "  arima model=((0,1,1)(0,1,1));\n"
                                  "  x11;\n  ") +
                          c.request + "\nrun;\n",
                      log),
              0)
        << log;
    EXPECT_EQ(run.listing().find("\nA19  ") != std::string::npos, c.printed);
    EXPECT_EQ(run.exists("o"), c.saved);
    if (c.saved) {
      const testing::csvTable o = run.read("o");
      ASSERT_FALSE(o.empty());
      EXPECT_GE(testing::columnOf(o, "passengers_A19"), 0);
    }
  }
}

// A quarterly BY group after a monthly one prints the tables a quarterly
// series run alone prints: the tables whose columns or labels follow the
// period (F4's Component column among them) are made again for each group,
// and the start row of its iteration history shows no iteration of the
// group before.
TEST(ListingContents, QuarterlyGroupAfterAMonthlyGroupAsAlone) {
  scratchRun run("mixedperiods");
  const auto rowsOf = [](const char* file, const char* group) {
    std::string rows;
    for (const std::string& line :
         testing::sourceDataLines(std::string("examples/data/") + file))
      rows += std::string(group) + ',' + line + '\n';
    return rows;
  };
  const std::string quarterly = rowsOf("ukgas.csv", "b");
  run.writeText("both",
                "series,date,value\n" + rowsOf("airline.csv", "a") + quarterly);
  run.writeText("alone", "series,date,value\n" + quarterly);
  const auto listingOf = [&](const char* member) {
    std::string log;
    EXPECT_EQ(run.run(std::string("proc x12 data=d.") + member +
                          " date=date; by series; var value;\n"
                          "  transform function=log;\n"
                          "  regression predefined=(td);\n"
                          "  arima model=((0,1,1)(0,1,1));\n"
                          "  estimate itprint;\n"
                          "  x11;\nrun;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    const std::size_t at = listing.find("series=b");
    return at == std::string::npos ? std::string() : listing.substr(at);
  };
  const std::string both = listingOf("both");
  const std::string alone = listingOf("alone");
  ASSERT_NE(alone.find("Component (Quarterly)"), std::string::npos) << alone;
  ASSERT_NE(alone.find("Iteration History"), std::string::npos) << alone;
  EXPECT_EQ(both, alone);
}

// A series of a VAR list prints what it prints alone, whichever series
// comes before it: b has one value tripled, so an outlier is found and its
// F2A's original-series column is the prior-adjusted series; a has none.
TEST(ListingContents, SeriesAfterAnotherAsAlone) {
  scratchRun run("neighbours");
  std::string data = "date,a,b\n";
  for (const std::string& line :
       testing::sourceDataLines("examples/data/airline.csv")) {
    const std::size_t comma = line.find(',');
    const double a = std::stod(line.substr(comma + 1));
    const bool tripled = line.compare(0, comma, "1954-11-01") == 0;
    data += line + ',' + testing::cell(tripled ? 3 * a : a) + '\n';
  }
  run.writeText("two", data);
  const auto listingOf = [&](const std::string& vars, const std::string& of) {
    std::string log;
    EXPECT_EQ(run.run("proc x12 data=d.two date=date; var " + vars +
                          ";\n  transform function=log;\n"
                          "  arima model=((0,1,1)(0,1,1));\n"
                          "  outlier;\n  x11 mode=mult;\nrun;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    const std::size_t at = listing.find("Series " + of);
    return at == std::string::npos ? std::string() : listing.substr(at);
  };
  const struct {
    const char *both, *alone, *series, *original;
  } cases[] = {
      {"a b", "b", "b", "O: Prior-Adjusted Original"},
      {"b a", "a", "a", "O: Original Series"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.both);
    const std::string alone = listingOf(c.alone, c.series);
    ASSERT_NE(alone.find(c.original), std::string::npos) << alone;
    EXPECT_EQ(listingOf(c.both, c.series), alone);
  }
}

// Two lines of the log and listing that said something else than happened:
// the identification regression names the regressor whose differenced
// column is zero (u2, a constant) also when the constant regressor is left
// out of its normal equations, a regressor that is twice another (u3 = 2 u1)
// is named as singular there as the estimation names it, and the iteration
// history of an exact fit names no other likelihood.
TEST(ListingContents, NamesAndTitlesOfWhatHappened) {
  scratchRun run("said");
  std::string data = "date,y,u1,u2,u3\n";
  int k = 0;
  for (const std::string& line :
       testing::sourceDataLines("examples/data/airline.csv")) {
    const double u1 = std::sin(0.9 * k++);
    data +=
        line + ',' + testing::cell(u1) + ",5," + testing::cell(2 * u1) + '\n';
  }
  run.writeText("air", data);
  const struct {
    const char* statements;
    const char* holds;
    const char* never;
  } cases[] = {
      {"regression predefined=const; regression uservar=(u1 u2);\n"
       "  identify diff=(1) sdiff=(1) printreg;",
       "singular at u2", "singular at u1"},
      {"regression uservar=(u1 u3); identify diff=(1) sdiff=(1) printreg;",
       "singular at u3", "singular at u1"},
      {"arima model=((0,1,1)(0,1,1)); estimate itprint;",
       "Iteration History:", "Conditional"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    std::string log;
    run.run(std::string("proc x12 data=d.air date=date; var y;\n"
                        "  transform function=log;\n  ") +
                c.statements + "\nrun;\n",
            log);
    const std::string said = log + run.listing();
    EXPECT_NE(said.find(c.holds), std::string::npos) << said;
    EXPECT_EQ(said.find(c.never), std::string::npos) << said;
  }
}

// A stored model whose outliers and constant are all held fixed: the model
// description names each regressor held out of the fit as the regression
// table does (the stored events by their names), never a message text; the
// label says that their coefficients are fixed.
TEST(ListingContents, HeldOutRegressorsNamed) {
  scratchRun run("heldout");
  const std::string examples =
      (std::filesystem::path(ZOV_SOURCE_DIR) / "examples" / "data").string();
  std::string log;
  ASSERT_EQ(run.run("libname ex \"" + examples +
                        "\";\nproc x13 data=ex.ukgas date=date"
                        " mdlinfoin=ex.ukgas_fixed_model;\n"
                        "  var gas; estimate; x11;\nrun;\n",
                    log),
            0)
      << log;
  std::vector<std::string> held;
  std::istringstream lines(run.listing());
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Held out of the fit (fixed)", 0) == 0)
      held.push_back(wordsOf(line).back());
  EXPECT_EQ(held, (std::vector<std::string>{"AO01OCT1970D", "AO01JUL1970D",
                                            "Constant"}));
}

// A series with missing observations and its one-step predictions: the
// rows of the missing quarters in "Forecasts of the Series" hold their
// date only, never the placeholder the model holds there.
TEST(ListingContents, MissingObservationsShowAsMissingInTheForecastTable) {
  scratchRun run("missingrows");
  std::vector<double> y = testing::airlineSeries(80, 0.4, 0.6, 0.04, 11);
  y[30] = y[31] = y[50] = NAN;
  run.writeSeries("s", 4, y);
  std::string log;
  ASSERT_EQ(run.run("proc x13 data=d.s date=date; var y;\n"
                    "  transform function=none; arima model=((0,1,1)(0,1,1));\n"
                    "  forecast lead=8 outfcst out1step; x11;\nrun;\n",
                    log),
            0)
      << log;
  const std::vector<std::string> rows =
      linesBetween(run.listing(), "Forecasts of the Series", "Forecasts of");
  ASSERT_GT(rows.size(), 80u);
  int masked = 0;
  for (const std::string& row : rows) {
    const std::vector<std::string> w = wordsOf(row);
    // The table's rows: a quarter and seven columns.
    if (w.size() != 8 || w[0].size() != 6 || w[0][4] != 'Q') continue;
    EXPECT_EQ(row.find("99999"), std::string::npos) << row;
    EXPECT_EQ(row.find("100000000"), std::string::npos) << row;
    if (!w.empty() &&
        (w[0] == "1997Q3" || w[0] == "1997Q4" || w[0] == "2002Q3")) {
      ++masked;
      EXPECT_EQ(w, (std::vector<std::string>{w[0], ".", ".", ".", ".", ".", ".",
                                             "."}));
    }
  }
  EXPECT_EQ(masked, 3);
}

// A change table has no change into or out of a missing observation: E8,
// whose series keeps the missing observations, is missing on their rows and
// the next ones in the listing, OUT= and the HTML report, and elsewhere it
// is E5 (no calendar effects), in the additive and multiplicative modes.
TEST(ListingContents, ChangeTablesShowNoChangeAtAMissingObservation) {
  scratchRun run("missingchanges");
  std::vector<double> y = testing::airlineSeries(80, 0.4, 0.6, 0.04, 11);
  y[30] = y[31] = y[50] = NAN;
  run.writeSeries("s", 4, y);
  for (const char* function : {"none", "log"}) {
    SCOPED_TRACE(function);
    const std::string html = (run.folder() / "prog.html").string();
    std::string log;
    ASSERT_EQ(testing::runCommand(
                  std::string(ZOV_COMMAND) + " " +
                      run.program(std::string("proc x13 data=d.s date=date;"
                                              " var y;\n  transform function=") +
                                  function +
                                  "; arima model=((0,1,1)(0,1,1));\n"
                                  "  x11; output out=d.out e5 e8;\nrun;\n") +
                      " --listing " + (run.folder() / "prog.lst").string() +
                      " --html " + html + " 2>&1",
                  log),
              0)
        << log;
    const testing::csvTable out = run.read("out");
    ASSERT_EQ(out.size(), 81u);
    for (std::size_t r = 2; r <= 80; ++r) {
      SCOPED_TRACE(out[r][0]);
      const std::size_t k = r - 1;  // the observation of the row, from 0
      const bool masked = std::isnan(y[k]) || std::isnan(y[k - 1]);
      const double e5 = testing::numberAt(out, r, "y_E5"),
                   e8 = testing::numberAt(out, r, "y_E8");
      if (masked)
        EXPECT_TRUE(std::isnan(e8)) << e8;
      else
        EXPECT_NEAR(e8, e5, 1e-9 * (1 + std::fabs(e5)));
    }
    // The listing's E8: the rows of the years with missing observations.
    int rows = 0;
    for (const std::string& line :
         linesBetween(run.listing(), "\nE8  ", "Table total")) {
      EXPECT_EQ(line.find("99999"), std::string::npos) << line;
      const std::vector<std::string> w = wordsOf(line);
      if (w.size() != 6) continue;
      if (w[0] == "1997") {
        ++rows;
        EXPECT_EQ(w[3], ".") << line;
        EXPECT_EQ(w[4], ".") << line;
      } else if (w[0] == "1998" || w[0] == "2002") {
        ++rows;
        EXPECT_EQ(w[w[0] == "1998" ? 1 : 3], ".") << line;
      }
    }
    EXPECT_EQ(rows, 3);
    const std::string report = testing::readFile(html);
    for (const char* placeholder : {">99999", ">-99999", ">1000000000"})
      EXPECT_EQ(report.find(placeholder), std::string::npos) << placeholder;
  }
}

// The forecast graphs of a BY group carry its BY line, as its spectrum
// graph does, and their time axis is the dates' ("Time").
TEST(ListingContents, ForecastGraphsCarryTheByLine) {
  scratchRun run("forecastby");
  run.writeText(
      "g", "g,date,y\n" +
               testing::groupRows(
                   "a", 12, testing::airlineSeries(96, 0.4, 0.6, 0.04, 3)) +
               testing::groupRows(
                   "b", 12, testing::airlineSeries(96, 0.4, 0.6, 0.04, 4)));
  const std::string html = (run.folder() / "prog.html").string();
  std::string log;
  ASSERT_EQ(testing::runCommand(
                std::string(ZOV_COMMAND) + " " +
                    run.program("proc x12 data=d.g date=date"
                                " plots=forecast(forecast model);\n"
                                "  by g; var y; transform function=log;\n"
                                "  arima model=((0 1 1)(0 1 1)); forecast"
                                " lead=12;\nrun;\n") +
                    " --html " + html + " 2>&1",
                log),
            0)
      << log;
  const std::string report = testing::readFile(html);
  int graphs = 0;
  for (std::size_t at = report.find("<figure"); at != std::string::npos;
       at = report.find("<figure", at + 1)) {
    const std::size_t end = report.find("</figure>", at);
    ASSERT_NE(end, std::string::npos);
    const std::string figure = report.substr(at, end - at);
    if (figure.find("Forecasts for y") == std::string::npos &&
        figure.find("Model for y") == std::string::npos)
      continue;
    ++graphs;
    const bool a = figure.find("g=a") != std::string::npos;
    const bool b = figure.find("g=b") != std::string::npos;
    EXPECT_TRUE(a != b) << figure;
    EXPECT_NE(figure.find(">Time<"), std::string::npos) << figure;
    EXPECT_EQ(figure.find(">Date<"), std::string::npos) << figure;
  }
  EXPECT_EQ(graphs, 4);
}

}  // namespace
}  // namespace zov

namespace zov {
namespace {

// The log likelihood column of each "Iteration History" table of a
// listing (its missing values left out), with the log likelihood of the
// likelihood statistics that follow the table.
struct iterationTable {
  std::vector<double> rows;
  double final = NAN;
};

std::vector<iterationTable> iterationTables(const std::string& listing) {
  std::vector<iterationTable> tables;
  for (std::size_t at = listing.find("Iteration History:");
       at != std::string::npos;
       at = listing.find("Iteration History:", at + 1)) {
    iterationTable t;
    std::istringstream lines(listing.substr(at));
    std::string line;
    while (std::getline(lines, line) && line.rfind("Type", 0) != 0) {
    }
    std::getline(lines, line);  // the rule under the heading
    while (std::getline(lines, line) && !line.empty()) {
      const std::vector<std::string> w = wordsOf(line);
      if (w.size() > 4 && (w[0] == "ARMA" || w[0] == "IGLS") && w[4] != ".")
        t.rows.push_back(std::stod(w[4]));
    }
    const std::size_t stats = listing.find("\nLog Likelihood", at);
    if (stats != std::string::npos) {
      const std::string statLine =
          listing.substr(stats + 1, listing.find('\n', stats + 1) - stats - 1);
      t.final = std::stod(wordsOf(statLine).back());
    }
    tables.push_back(t);
  }
  return tables;
}

// Every row of the iteration history shows the log likelihood of the
// series in its own unit, as the likelihood statistics do: the row of the
// starting values, the rows of the regression passes and the rows of the
// minimiser's steps.  Untransformed, the minimiser works on the series
// divided by a power of two near its size; its rows showed the likelihood
// in that unit (1338.457 where the start row and the statistics showed
// -1567.91).  Each model is fitted and then read back from MDLINFOIN=,
// whose start row is already at the estimates.
TEST(ListingContents, IterationRowsShowTheLogLikelihoodOfTheEstimates) {
  scratchRun run("iterations");
  std::filesystem::copy_file(std::filesystem::path(ZOV_SOURCE_DIR) / "tests" /
                                 "corpus" / "series" / "frozenjuice_price.csv",
                             run.folder() / "fj.csv");
  struct row {
    const char* statements;
    double reference;  // the fitted model's log likelihood, NAN unchecked
  };
  // R: y <- ts(read.csv("tests/corpus/series/frozenjuice_price.csv")[[2]],
  //   frequency = 12); arima(y, c(0, 1, 1), list(order = c(0, 1, 1)),
  //   method = "ML")$loglik gives -1567.908.
  const row cases[] = {
      {"transform function=none; x11;", -1567.908},
      {"transform function=log; x11;", NAN},
      {"transform function=none; regression predefined=(td); x11 mode=add;",
       NAN},
  };
  for (const row& c : cases) {
    SCOPED_TRACE(c.statements);
    const std::string model = "  arima model=((0,1,1)(0,1,1));\n";
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.fj date=date "
                                  "mdlinfoout=d.fjm;\n"
                                  "  var frozenjuice_price; ") +
                          c.statements + "\n" + model +
                          "  estimate itprint;\nrun;\n"
                          "proc x12 data=d.fj date=date mdlinfoin=d.fjm;\n"
                          "  var frozenjuice_price; " +
                          c.statements + "\n  estimate itprint;\nrun;\n",
                      log),
              0)
        << log;
    const std::vector<iterationTable> tables = iterationTables(run.listing());
    ASSERT_EQ(tables.size(), 2U);
    for (std::size_t i = 0; i < tables.size(); ++i) {
      SCOPED_TRACE(i == 0 ? "fitted" : "read back");
      const iterationTable& t = tables[i];
      // A read-back whose minimiser finds no step from the stored
      // estimates (the log model's seasonal MA is held beside the unit
      // circle and its other coefficient is at its best) shows the start
      // row alone.
      ASSERT_GE(t.rows.size(), i == 0 ? 2U : 1U);
      // The table prints 7 significant digits.
      const double tol = 1e-6 * std::fabs(t.final);
      for (std::size_t k = 1; k < t.rows.size(); ++k)
        EXPECT_GE(t.rows[k], t.rows[k - 1] - tol) << "row " << k;
      EXPECT_NEAR(t.rows.back(), t.final, tol);
      if (i == 1) {
        EXPECT_NEAR(t.rows.front(), t.final, tol);
      }
      if (!std::isnan(c.reference)) {
        EXPECT_NEAR(t.final, c.reference, 1e-3);
      }
    }
  }
}

// A span of fewer than five years takes the stable seasonal filter for every
// period, and the filter choice says so; four years extended by a year of
// forecasts reach five, and the 3x5 filter it names is the one applied.
TEST(ListingContents, ShortSpanNamesTheSeasonalFilterApplied) {
  struct Case {
    const char* model;  // statements before X11
    const char* said;   // the row of the filter choice
    const char* chosen;
    bool periodic;  // D10 repeats from year to year (the stable filter)
  } const cases[] = {
      {"", "Fewer than five years: the stable seasonal filter is used",
       "stable", true},
      {" transform function=log; arima model=((0,1,1)(0,1,1));"
       " forecast lead=12;\n",
       "Fewer than five years: the 3x5 seasonal filter is used", "3x5", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    scratchRun run("shortspanfilter");
    run.writeSeries("s", 12, testing::airlineSeries(48, 0.4, 0.6, 0.03, 7));
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.s date=date; var y;\n") +
                          c.model + " x11 mode=mult;\n output out=d.o d10;\n"
                                    "run;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    EXPECT_NE(listing.find(c.said), std::string::npos) << listing;
    EXPECT_NE(listing.find(std::string("Seasonal filter chosen           ") +
                           c.chosen + "\n"),
              std::string::npos)
        << listing;
    const testing::csvTable o = run.read("o");
    ASSERT_GE(o.size(), 49u);
    bool periodic = true;
    for (std::size_t i = 13; i <= 48; ++i)
      periodic = periodic && std::fabs(testing::numberAt(o, i, "y_D10") -
                                       testing::numberAt(o, i - 12, "y_D10")) <
                                 1e-9;
    EXPECT_EQ(periodic, c.periodic);
  }
}

// A level shift that a user variable of the model already holds cannot be
// tested at its date: the note names the outlier (no padding after the
// name) and says what the user can do.
TEST(ListingContents, OutlierThatTheRegressorsHoldIsNamedWithAdvice) {
  scratchRun run("untestable");
  const auto gas = zov::testing::readCsv(std::filesystem::path(ZOV_SOURCE_DIR) /
                                         "examples" / "data" / "ukgas.csv");
  std::string text = "date,gas,u\n";
  for (std::size_t i = 1; i < gas.size(); ++i)
    text += gas[i][0] + "," + gas[i][1] + "," +
            (gas[i][0] >= "1967-01-01" ? "1" : "0") + "\n";
  for (const char* m : {"01", "04", "07", "10"})
    text += std::string("1987-") + m + "-01,,1\n";
  run.writeText("g", text);
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.g date=date; var gas;\n"
                    " transform function=log; input u;\n"
                    " arima model=((0,1,1)(0,1,1)); outlier type=(ls);\n"
                    " x11;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_NE(run.listing().find(
                "The outlier LS1967Q1 cannot be told apart from the "
                "regressors of the model at its date and is not tested there: "
                "the model already accounts for a change of that kind at that "
                "date. To test the outlier there, take out the regressor that "
                "does."),
            std::string::npos)
      << run.listing();
}

// The outliers the search added and the backward deletion removed are named
// in a paragraph after the search's tables, with the t-value each had when
// removed: where the model ends with none (beside a largest t-value above
// the critical value), where it keeps others, and not where none was
// removed.
TEST(ListingContents, OutliersAddedAndRemovedAreNamedAfterTheSearchTables) {
  scratchRun run("removed");
  const std::string removed =
      "Outliers the search added and the backward deletion then removed, ";
  struct Case {
    const char* series;
    const char* named;  // the paragraph's rest; null: no paragraph
    const char* after;  // a text the paragraph comes after
  } const cases[] = {
      // Ends with no outlier; the largest t-value of the search, -3.99 for
      // AO1970Q4, is above the critical value 3.96.
      {"usmacrog_gdp",
       "1 in all, each because its absolute t-value in the model refitted "
       "without the ones removed before it was below the critical value: "
       "LS1978Q2 (t-value 3.56, critical value 3.96). The search adds no "
       "outlier after the backward deletion.",
       "The largest absolute t-value of the outlier search is -3.99"},
      // Ends with AOFEB1976, which the paragraph does not name.
      {"ldeaths",
       "1 in all, each because its absolute t-value in the model refitted "
       "without the ones removed before it was below the critical value: "
       "AOFEB1978 (t-value 2.95, critical value 3.73). The search",
       "Candidates within the almost margin"},
      {"airpassengers", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.series);
    const std::string file = std::string(c.series) + ".csv";
    std::filesystem::copy_file(std::filesystem::path(ZOV_SOURCE_DIR) /
                                   "tests" / "corpus" / "series" / file,
                               run.folder() / file);
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x13 data=d.") + c.series +
                          " date=date; var " + c.series +
                          ";\n transform function=log;"
                          " arima model=((0,1,1)(0,1,1)); outlier; x11;\nrun;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    const std::size_t at = listing.find(removed);
    if (c.named == nullptr) {
      EXPECT_EQ(at, std::string::npos) << listing;
      continue;
    }
    ASSERT_NE(at, std::string::npos) << listing;
    EXPECT_EQ(listing.find(c.named), at + removed.size()) << listing;
    // After the search's tables and notes.
    const std::size_t before = listing.find(c.after);
    EXPECT_TRUE(before != std::string::npos && before < at) << listing;
    EXPECT_LT(listing.find("Potential Outliers"), at);
  }
}

}  // namespace
}  // namespace zov
