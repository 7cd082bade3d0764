// A series' results do not depend on what runs beside it, nor on whether
// its interval is written or read from its dates.  Each case runs the
// example series both ways and compares every cell the series leaves in
// OUT=, the SEATS data set, OUTSTAT= and MDLINFOOUT=:
//   - Isolation: the series alone (first of its step, with a good series
//     after it so that the step writes its data sets also when the series
//     fails), and among a good series and series that
//     fail before modelling (too short; a zero under the log), before and
//     after it, as variables of one step and as BY groups.  Each of the
//     other series is compared with its own run alone too, so a failed
//     series that writes rows of another's model is caught.
//   - Kinds: a series of each stored-model kind (every regressor kind,
//     fixed and free) and of statements that refuse its candidates, alone
//     and as the second of a VAR list and of BY groups beside other kinds.
//   - Dating: a series dated by DATE= alone, and the same step with the
//     INTERVAL= its dates have (also the ERROR and WARNING lines).
//   - Order: two series of other spans and other settings (their own
//     stored models, transformations, models, outliers and modes) in both
//     orders of the VAR list and each alone in the same data set, with the
//     listing section of each series besides its data set cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/common/isolation.h"
#include "tests/wholerun/whole_run.h"

namespace zov::testing {
namespace {

namespace fs = std::filesystem;


// The neighbours of a series, on its dates: a good series (its values in
// reverse order), one too short to model (two years of values, the rest
// missing) and one with a zero (no logarithm).
struct neighbours {
  std::vector<std::string> good, shortOne, zero;
  explicit neighbours(const datedSeries& s)
      : good(s.values.rbegin(), s.values.rend()),
        shortOne(s.values),
        zero(s.values) {
    for (std::size_t k = 8; k < shortOne.size(); ++k) shortOne[k].clear();
    zero[zero.size() / 3] = "0";
  }
};

const char* const kOutputs[] = {"out", "seats", "stat", "mdl"};

// The step over data set D.<member> (variables `vars`, BY `by` when given)
// with the outputs of every kind.
std::string step(const std::string& member, const std::string& vars,
                 const std::string& by, const std::string& procOptions,
                 const std::string& statements,
                 const std::string& seatsOptions = "") {
  return "proc x13 data=d." + member +
         " date=date outstat=d.stat mdlinfoout=d.mdl " + procOptions +
         ";\n var " + vars + ";\n" + (by.empty() ? "" : " by " + by + ";\n") +
         statements +
         "\n seatsdecomp out=d.seats" + seatsOptions +
         ";\n output out=d.out a1 b1 d10 d11 d12 d13;\nrun;\n";
}

// Runs `program` (outputs from an earlier run removed first); the cells of
// each named series (as `alias`), and the run's log.
std::vector<outputCells> runCells(const scratchRun& run,
                                  const std::string& program,
                                  const std::vector<std::string>& names,
                                  const std::string& by,
                                  const std::vector<std::string>& groups,
                                  std::string& log) {
  for (const char* member : kOutputs)
    fs::remove(run.folder() / (std::string(member) + ".csv"));
  run.run(program, log);
  std::vector<outputCells> cells(std::max(names.size(), groups.size()));
  for (const char* member : kOutputs) {
    if (!run.exists(member)) continue;
    const csvTable t = run.read(member);
    for (std::size_t i = 0; i < cells.size(); ++i)
      addSeriesCells(t, member, names.size() > 1 ? names[i] : names[0], "y",
                     by, groups.empty() ? "" : groups[i], cells[i]);
  }
  return cells;
}

struct isolationCase {
  const char* file;
  const char* statements;
};

const isolationCase kIsolation[] = {
    {"airline.csv",
     "transform function=log; arima model=((0,1,1)(0,1,1)); x11;"},
    {"airline.csv", "transform function=auto; automdl; outlier; x11;"},
    {"airline.csv",
     "transform function=log; regression predefined=td; "
     "arima model=((0,1,1)(0,1,1)); estimate; x11;"},
    {"usaccdeaths.csv", "automdl; outlier; x11 mode=add;"},
    // No X11: the zero reaches the log of the model, not the preparation.
    {"usaccdeaths.csv", "transform function=log; automdl; outlier;"},
    {"ukgas.csv", "transform function=log; arima model=((0,1,1)(0,1,1)); x11;"},
    {"jj_earnings.csv", "transform function=auto; automdl; x11;"},
};

// Each row a test of its own, which ctest runs side by side.
class IsolationRows : public ::testing::TestWithParam<int> {};

TEST_P(IsolationRows, EachSeriesAsItRunsAlone) {
  const isolationCase& c = kIsolation[GetParam()];
  SCOPED_TRACE(std::string(c.file) + ": " + c.statements);
  scratchRun run("isolation");
  const datedSeries s = exampleSeries(c.file);
  const neighbours n(s);
  // In the order of the runs: good before, short before, the series,
  // zero after.
  const std::vector<std::vector<std::string>> values = {n.good, n.shortOne,
                                                        s.values, n.zero};
  const std::vector<std::string> names = {"o", "s", "y", "z"};
  const std::vector<std::string> groups = {"1", "2", "3", "4"};
  std::string wide = "date,o,s,y,z\n", grouped = "g,date,y\n";
  for (std::size_t k = 0; k < s.dates.size(); ++k)
    wide += s.dates[k] + "," + values[0][k] + "," + values[1][k] + "," +
            values[2][k] + "," + values[3][k] + "\n";
  for (std::size_t g = 0; g < values.size(); ++g)
    for (std::size_t k = 0; k < s.dates.size(); ++k)
      grouped += groups[g] + "," + s.dates[k] + "," + values[g][k] + "\n";
  run.writeText("wide", wide);
  run.writeText("grouped", grouped);
  std::string log;
  const auto together = runCells(
      run, step("wide", "o s y z", "", "", c.statements), names, "", {}, log);
  const auto byGroups =
      runCells(run, step("grouped", "y", "g", "", c.statements), {"y"}, "g",
               groups, log);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The series first, and after it the example series itself, so that
    // the step writes its data sets also when the series fails.
    std::string alone = "date,y,k\n";
    for (std::size_t k = 0; k < s.dates.size(); ++k)
      alone += s.dates[k] + "," + values[i][k] + "," + s.values[k] + "\n";
    run.writeText("alone", alone);
    const auto single = runCells(
        run, step("alone", "y k", "", "", c.statements), {"y"}, "", {}, log);
    if (i == 2) {
      EXPECT_FALSE(single[0].empty()) << log;
    }
    EXPECT_EQ(firstDifference(single[0], together[i], "alone",
                              "among other variables"),
              "")
        << "series " << names[i];
    EXPECT_EQ(
        firstDifference(single[0], byGroups[i], "alone", "among BY groups"), "")
        << "group " << groups[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IsolationRows,
    ::testing::Range(0, static_cast<int>(std::size(kIsolation))));

// The listing of each series holds what it would alone: the outlier
// search's factoid (its span) for the second series as for the first.
TEST(WholeRunIsolation, ListingOfEverySeriesHasItsOutlierSearch) {
  scratchRun run("isolationlisting");
  const datedSeries s = exampleSeries("airline.csv");
  std::string wide = "date,a,b\n";
  for (std::size_t k = 0; k < s.dates.size(); ++k)
    wide += s.dates[k] + "," + s.values[k] + "," + s.values[k] + "\n";
  run.writeText("wide", wide);
  std::string log;
  run.run(
      "proc x12 data=d.wide date=date; var a b; transform function=log;\n"
      " arima model=((0,1,1)(0,1,1)); outlier; x11;\nrun;\n",
      log);
  EXPECT_EQ(occurrences(run.listing(), "Outlier detection from"), 2u) << log;
}

// The listing section of variable `name`: from its heading to the next
// variable's or the next step's.
std::string listingSection(const std::string& listing,
                           const std::string& name) {
  const std::size_t at = listing.find("\nVariable " + name + "\n");
  if (at == std::string::npos) return "";
  std::size_t end = listing.find("\nVariable ", at + 1);
  end = std::min(end, listing.find("\n" + std::string(72, '='), at + 1));
  std::string section =
      listing.substr(at, end == std::string::npos ? end : end - at);
  // The blank lines before the next section are not the series'.
  while (!section.empty() && section.back() == '\n') section.pop_back();
  return section;
}

// The first line in which two texts differ, with both lines; "" when they
// agree.
std::string firstLineDifference(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  for (int line = 1;; ++line) {
    const std::size_t ea = std::min(a.find('\n', i), a.size());
    const std::size_t eb = std::min(b.find('\n', j), b.size());
    const std::string la = a.substr(i, ea - i), lb = b.substr(j, eb - j);
    if (la != lb || (ea == a.size()) != (eb == b.size()))
      return "line " + std::to_string(line) + ": alone \"" + la +
             "\", beside the other \"" + lb + "\"";
    if (ea == a.size()) return "";
    i = ea + 1;
    j = eb + 1;
  }
}

// x, the airline passengers, and y, one year's pattern repeated with noise
// of about 1e-5 (its stable seasonality F test is not computed), as
// "date,x,y".
std::string airlineAndPattern() {
  const datedSeries air = exampleSeries("airline.csv");
  const double pattern[12] = {90, 88, 101, 98, 98, 111,
                              123, 122, 106, 92, 80, 91};
  std::string pair = "date,x,y\n";
  for (std::size_t k = 0; k < air.dates.size(); ++k)
    pair += air.dates[k] + "," + air.values[k] + "," +
            std::to_string(pattern[k % 12] +
                           4e-5 * std::sin(1.3 * static_cast<double>(k))) +
            "\n";
  return pair;
}

// The listings of the step with `statements` over airlineAndPattern() as
// "x y", "y x", "x" and "y"; each series' section of the first two is
// that of its run alone.
std::map<std::string, std::string> listingsInEveryOrder(
    const std::string& statements) {
  scratchRun run("pattern-pair");
  run.writeText("pair", airlineAndPattern());
  std::map<std::string, std::string> listings;
  for (const char* vars : {"x y", "y x", "x", "y"}) {
    std::string log;
    EXPECT_EQ(run.run(std::string("proc x12 data=d.pair date=date;\n var ") +
                          vars + ";\n " + statements + "\nrun;\n",
                      log),
              0)
        << log;
    listings[vars] = run.listing();
  }
  for (const char* name : {"x", "y"}) {
    const std::string alone = listingSection(listings[name], name);
    EXPECT_FALSE(alone.empty()) << name;
    for (const char* vars : {"x y", "y x"})
      EXPECT_EQ(firstLineDifference(alone, listingSection(listings[vars], name)),
                "")
          << name << " in the run of " << vars;
  }
  return listings;
}

// Each series' D8A tables name it on the first of them, whatever its place
// in the VAR list: y's first D8A table is the Kruskal-Wallis test's, x's
// the F test's.
TEST(WholeRunIsolation, D8AHeadingOfEverySeriesInEveryOrder) {
  const auto listings = listingsInEveryOrder("x11 mode=mult;");
  for (const char* name : {"x", "y"}) {
    const std::string alone = listingSection(listings.at(name), name);
    EXPECT_EQ(occurrences(alone, std::string("Tests of seasonality of the "
                                             "series ") +
                                     name + "\n"),
              1u)
        << alone;
  }
  const std::string y = listingSection(listings.at("y"), "y");
  EXPECT_NE(y.find("The F test of seasonality was not computed"),
            std::string::npos);
  EXPECT_LT(y.find("Tests of seasonality of the series y"),
            y.find("D8A  Moving Seasonality Test"));
}

// The iteration history's footnotes name the failed filter evaluations of
// the series' own estimation, not those of the series before it.
TEST(WholeRunIsolation, IterationFootnotesOfEverySeriesInEveryOrder) {
  listingsInEveryOrder(
      "transform function=log; arima model=((0,1,1)(0,1,1));\n"
      " estimate itprint; x11;");
}

// Two series x and y of one data set, on the dates of the longer one.
struct seriesPair {
  std::string csv;
};

// x's values on the last dates of y's (x shorter) or the first.
seriesPair pairOf(const datedSeries& y, const datedSeries& x, bool xAtEnd) {
  seriesPair p{"date,x,y\n"};
  const std::size_t n = y.dates.size(), m = std::min(x.values.size(), n);
  const std::size_t first = xAtEnd ? n - m : 0;
  for (std::size_t k = 0; k < n; ++k) {
    const bool inX = k >= first && k < first + m;
    p.csv += y.dates[k] + "," + (inX ? x.values[k - first] : "") + "," +
             y.values[k] + "\n";
  }
  return p;
}

struct orderCase {
  const char* what;
  std::function<seriesPair()> data;
  const char* procOptions;
  const char* statements;
  const char* prelude = "";  // a step run once first (PROC EVENT)
  const char* seatsOptions = "";
  const char* storedRows = "";  // D.STORED, when given: models to read
};

// Runs the pair as `x y`, `y x`, `x` and `y` over the same data set: each
// series' cells of every data set and its listing section are those of its
// run alone.
void expectEveryOrderAsAlone(const orderCase& c) {
  SCOPED_TRACE(std::string(c.what) + ": " + c.statements);
  scratchRun run("order");
  run.writeText("pair", c.data().csv);
  // Two stored models of x (the airline model and one with a nonseasonal
  // AR factor), one of y; used where the step names MDLINFOIN=.
  std::string stored =
      "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,_VALUE_,"
      "_FACTOR_,_LAG_,_SHIFT_,_NOEST_,_EST_,_MODEL_\n";
  const auto model = [&](const char* name, const char* label, bool ar) {
    const std::string head = std::string(name) + ",ARIMA,FORECAST,";
    const std::string tail = std::string(",") + name + ",,";
    stored += head + "TRANSFORM,LOG" + tail + ",,,,," + label + "\n";
    stored += head + "NONSEASONAL,DIF" + tail + ",1,,,," + label + "\n";
    stored += head + "SEASONAL,DIF" + tail + ",1,,,," + label + "\n";
    stored += head + "NONSEASONAL," + (ar ? "AR" : "MA") + tail +
              "1,1,,0,0.4," + label + "\n";
    // The factors are numbered within AR and within MA.
    stored += head + "SEASONAL,MA" + tail + (ar ? "1" : "2") + ",1,,0,0.55," +
              label + "\n";
  };
  model("x", "A", false);
  model("x", "B", true);
  model("y", "A", false);
  run.writeText("cand", stored);
  if (*c.storedRows != '\0') run.writeText("stored", c.storedRows);
  std::string log;
  if (*c.prelude != '\0') {
    ASSERT_EQ(run.run(c.prelude, log), 0) << log;
  }
  // The cells of the named series, in the order of the VAR list.
  auto cellsOf = [&](const std::vector<std::string>& vars,
                     std::string& listing) {
    const std::string list =
        vars.size() > 1 ? vars[0] + " " + vars[1] : vars[0];
    const auto cells = runCells(
        run,
        step("pair", list, "", c.procOptions, c.statements, c.seatsOptions),
        vars, "", {}, log);
    listing = run.listing();
    return cells;
  };
  std::string lxy, lyx, lx, ly;
  const auto xy = cellsOf({"x", "y"}, lxy);
  const auto yx = cellsOf({"y", "x"}, lyx);
  const auto x = cellsOf({"x"}, lx);
  const auto y = cellsOf({"y"}, ly);
  ASSERT_FALSE(y[0].empty()) << log;
  ASSERT_FALSE(listingSection(ly, "y").empty()) << ly;
  EXPECT_EQ(firstDifference(x[0], xy[0], "x alone", "x first"), "");
  EXPECT_EQ(firstDifference(x[0], yx[1], "x alone", "x after y"), "");
  EXPECT_EQ(firstDifference(y[0], xy[1], "y alone", "y after x"), "");
  EXPECT_EQ(firstDifference(y[0], yx[0], "y alone", "y first"), "");
  for (const char* name : {"x", "y"}) {
    const std::string alone = listingSection(*name == 'x' ? lx : ly, name);
    EXPECT_EQ(firstLineDifference(alone, listingSection(lxy, name)), "")
        << name << " in the run of x y";
    EXPECT_EQ(firstLineDifference(alone, listingSection(lyx, name)), "")
        << name << " in the run of y x";
  }
}

// The airline series twice: x without its last year, y without its first,
// so that y's forecasts reach a year past x's and x's backcasts a year
// before y's.
seriesPair shiftedAirline() {
  const datedSeries s = exampleSeries("airline.csv");
  seriesPair p{"date,x,y\n"};
  const std::size_t n = s.dates.size();
  for (std::size_t k = 0; k < n; ++k)
    p.csv += s.dates[k] + "," + (k + 12 < n ? s.values[k] : "") + "," +
             (k >= 12 ? s.values[k] : "") + "\n";
  return p;
}

// Every series keeps its forecast and backcast rows in OUT= and the SEATS
// data set whatever its place in the VAR list: the group's rows reach as
// far as its longest series.
TEST(WholeRunIsolation, EachSeriesKeepsItsRowsInEveryOrder) {
  const orderCase cases[] = {
      {"forecast rows", shiftedAirline, "",
       "transform function=log; arima model=((0,1,1)(0,1,1));\n"
       " forecast lead=12 outfcst; x11;"},
      {"forecast and backcast rows", shiftedAirline, "",
       "transform function=log; arima model=((0,1,1)(0,1,1));\n"
       " forecast lead=24 backcast=12 outfcst outbkcst; x11;"},
      // The year of seasonal factors X-11 saves ahead without a model.
      {"factors ahead", shiftedAirline, "",
       "transform function=log; x11 outfcst;"},
      {"seats rows", shiftedAirline, "",
       "transform function=log; arima model=((0,1,1)(0,1,1));\n"
       " forecast outfcst; x11;",
       "", " lead=24 backcast=12"},
  };
  for (const orderCase& c : cases) expectEveryOrderAsAlone(c);
}

// The rows of a "date,x,y" data set where column `column` (1 x, 2 y) has
// a value, as "date,x" or "date,y": the series as its own data set holds
// it.
std::string ownRows(const std::string& csv, int column) {
  std::string out = "date," + std::string(column == 1 ? "x" : "y") + "\n";
  std::size_t at = csv.find('\n') + 1;
  while (at < csv.size()) {
    const std::size_t end = csv.find('\n', at);
    const std::string line = csv.substr(at, end - at);
    const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
    const std::string value = column == 1 ? line.substr(c1 + 1, c2 - c1 - 1)
                                          : line.substr(c2 + 1);
    if (!value.empty()) out += line.substr(0, c1) + "," + value + "\n";
    at = end + 1;
  }
  return out;
}

// In a VAR list of series with other spans, each series' SEATS columns
// hold the rows it has from a data set of its own: its observations, the
// last BACKCAST= backcasts and the first LEAD= forecasts; on the other
// rows of the list (the dates of the other series) its cells are empty.
TEST(WholeRunIsolation, SeatsRowsOfEachSeriesAsFromItsOwnData) {
  const seriesPair pair = shiftedAirline();
  for (const char* seatsOptions : {"", " lead=24 backcast=12"}) {
    SCOPED_TRACE(seatsOptions);
    scratchRun run("seats-own");
    run.writeText("pair", pair.csv);
    run.writeText("xown", ownRows(pair.csv, 1));
    run.writeText("yown", ownRows(pair.csv, 2));
    const std::string statements =
        "transform function=log; arima model=((0,1,1)(0,1,1));";
    std::string log;
    const auto together =
        runCells(run, step("pair", "x y", "", "", statements, seatsOptions),
                 {"x", "y"}, "", {}, log);
    ASSERT_FALSE(together[1].empty()) << log;
    const auto x = runCells(
        run, step("xown", "x", "", "", statements, seatsOptions), {"x"}, "",
        {}, log);
    const auto y = runCells(
        run, step("yown", "y", "", "", statements, seatsOptions), {"y"}, "",
        {}, log);
    EXPECT_EQ(firstDifference(x[0], together[0], "x alone", "x in the list"),
              "");
    EXPECT_EQ(firstDifference(y[0], together[1], "y alone", "y in the list"),
              "");
  }
}

// A model SEATS refuses after it wrote the series' rows (a negative
// seasonal AR coefficient) leaves those rows with the components missing,
// and the SEATS data set is written alone as beside series and BY groups
// that fail before SEATS (every value missing): the rows of a series do not
// depend on whether a neighbour failed.
TEST(WholeRunIsolation, RowsOfARefusedDecompositionBesideFailingSeries) {
  const datedSeries s = exampleSeries("airline.csv");
  scratchRun run("seats-refused");
  std::string alone = "date,y\n", wide = "date,z,y,w\n", grouped = "g,date,y\n";
  for (std::size_t k = 0; k < s.dates.size(); ++k) {
    alone += s.dates[k] + "," + s.values[k] + "\n";
    wide += s.dates[k] + ",," + s.values[k] + ",\n";
  }
  for (const char* g : {"0", "1", "2"})
    for (std::size_t k = 0; k < s.dates.size(); ++k)
      grouped += std::string(g) + "," + s.dates[k] + "," +
                 (g[0] == '1' ? s.values[k] : "") + "\n";
  run.writeText("alone", alone);
  run.writeText("wide", wide);
  run.writeText("grouped", grouped);
  const std::string statements =
      "transform function=log; arima model=((1,1,0)(1,1,0));";
  std::string log;
  const auto single =
      runCells(run, step("alone", "y", "", "", statements), {"y"}, "", {}, log);
  ASSERT_TRUE(run.exists("seats")) << log;
  const auto together = runCells(run, step("wide", "z y w", "", "", statements),
                                 {"z", "y", "w"}, "", {}, log);
  EXPECT_TRUE(run.exists("seats")) << log;
  EXPECT_EQ(firstDifference(single[0], together[1], "alone",
                            "between failing series"),
            "");
  const auto byGroups = runCells(run, step("grouped", "y", "g", "", statements),
                                 {"y"}, "g", {"0", "1", "2"}, log);
  EXPECT_TRUE(run.exists("seats")) << log;
  EXPECT_EQ(firstDifference(single[0], byGroups[1], "alone",
                            "between failing BY groups"),
            "");
}

// A series after another of other settings is set up, modelled and
// decomposed as alone, for each kind of statement that sets something for
// a series: stored models with one and with several candidates, PICKMDL,
// AUTOMDL, TRANSFORM FUNCTION=AUTO, AICTEST=, OUTLIER, the X-11 modes,
// CHECK MAXLAG=, IDENTIFY PRINTREG, events (SEATS in every step).
std::vector<orderCase> settingCases() {
  const auto monthly = [] {
    return pairOf(exampleSeries("airline.csv"), exampleSeries("usaccdeaths.csv"), true);
  };
  const auto quarterly = [] {
    return pairOf(exampleSeries("ukgas.csv"), exampleSeries("jj_earnings.csv"), false);
  };
  return {
      {"stored models", monthly, "mdlinfoin=d.cand", "estimate; x11;"},
      {"stored models, PICKMDL", monthly, "mdlinfoin=d.cand", "pickmdl; x11;"},
      {"PICKMDL", monthly, "", "transform function=log; pickmdl; x11;"},
      {"AUTOMDL", monthly, "",
       "transform function=auto; automdl; outlier; x11;"},
      {"AUTOMDL", quarterly, "",
       "transform function=auto; automdl; outlier; x11;"},
      {"AICTEST", monthly, "",
       "transform function=auto; regression predefined=(td easter(8)) "
       "aictest=(td easter);\n arima model=((0,1,1)(0,1,1)); x11;"},
      {"OUTLIER", quarterly, "",
       "transform function=log; arima model=((0,1,1)(0,1,1));\n"
       " outlier type=(ao ls tc); x11 mode=logadd;"},
      {"X11 modes", monthly, "",
       "transform function=auto; arima model=((0,1,1)(0,1,1)); x11;"},
      {"X11 modes", quarterly, "",
       "transform function=none; arima model=((0,1,1)(0,1,1)); "
       "x11 mode=add;"},
      {"CHECK MAXLAG", monthly, "",
       "transform function=auto; arima model=((0,1,1)(0,1,1));\n"
       " check maxlag=30; x11;"},
      // The identification regression shows no estimation of the series
      // before it.
      {"IDENTIFY PRINTREG", monthly, "",
       "transform function=log; regression predefined=td;\n"
       " identify diff=(1) sdiff=(1) printreg;\n"
       " arima model=((0,1,1)(0,1,1)); x11;"},
  };
}

// Each kind a test of its own, which ctest runs side by side.
class SettingRows : public ::testing::TestWithParam<int> {};

TEST_P(SettingRows, SeriesAfterAnotherOfOtherSettingsAsAlone) {
  expectEveryOrderAsAlone(
      settingCases().at(static_cast<std::size_t>(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingRows,
    ::testing::Range(0, static_cast<int>(settingCases().size())));

// Events: one that x's span does not reach is left out of x's model only.
TEST(WholeRunIsolation, SeriesAfterAnotherWithEventsAsAlone) {
  const auto monthly = [] {
    return pairOf(exampleSeries("airline.csv"), exampleSeries("usaccdeaths.csv"), true);
  };
  expectEveryOrderAsAlone(
      {"events", monthly, "inevent=d.ev",
       "transform function=log; arima model=((0,1,1)(0,1,1));\n"
       " event early late; x11;",
       "proc event; eventdef early = '01mar1950'd;\n"
       "  eventdef late = '01mar1958'd '01mar1959'd; eventdata out=d.ev; "
       "run;\n"});
}

// A series the set-up refuses for its own span (the OUTLIER span starts
// before x's first value, three years after the first date) fails alone:
// y, before or after it, is adjusted as alone.
TEST(WholeRunIsolation, SeriesBesideOneRefusedForItsSpanAsAlone) {
  const auto lateStart = [] {
    const datedSeries air = exampleSeries("airline.csv");
    datedSeries x = air;
    x.values.erase(x.values.begin(), x.values.begin() + 36);
    return pairOf(air, x, true);
  };
  expectEveryOrderAsAlone(
      {"an outlier span before x's start", lateStart, "",
       "transform function=log; arima model=((0,1,1)(0,1,1));\n"
       " outlier span=(jan1950,dec1958); x11;"});
}

// A PROC SPAN= that the rows of one BY group cannot hold: the span is
// checked against the dates of the group's rows, which every series of the
// group shares, so the group fails once for all its series (its reason,
// no "cannot use its specification"), and the groups before and after it,
// whose rows hold the span, are adjusted as alone.
struct spanGroupCase {
  const char* name;
  const char* file;             // the failing group's series
  std::size_t first, count;     // the rows of it the group holds
  const char* says;             // the reason, once
};

const spanGroupCase kSpanGroups[] = {
    // Named with the span and the dates of the rows read (a span without
    // its end ends at the last row read).
    {"rows that end before the span", "airline.csv", 0, 72,
     "The span from JAN1956 to DEC1954 lies outside the observations read "
     "for these series, which run from JAN1949 to DEC1954."},
    {"rows that start after the span", "airline.csv", 132, 12,
     "The span from JAN1956 to DEC1960 lies outside the observations read "
     "for these series, which run from JAN1960 to DEC1960."},
    // The interval of a step dated by DATE= alone is the group's: monthly
    // SPAN= dates cannot be read for a quarterly group.
    {"quarterly rows under monthly span dates", "ukgas.csv", 0, 1000,
     "The SPAN= date jan1956 cannot be read as a date of the series' "
     "interval"},
};

TEST(WholeRunIsolation, GroupWhoseRowsMissTheSpanFailsAlone) {
  const datedSeries air = exampleSeries("airline.csv");
  datedSeries reversed = air;
  std::reverse(reversed.values.begin(), reversed.values.end());
  const std::string statements =
      "transform function=log; arima model=((0,1,1)(0,1,1)); x11;";
  const std::string span = "span=(jan1956,)";
  auto rows = [](const char* g, const datedSeries& s, std::size_t first,
                 std::size_t count) {
    std::string out;
    for (std::size_t k = first; k < s.dates.size() && k < first + count; ++k)
      out += std::string(g) + "," + s.dates[k] + "," + s.values[k] + "\n";
    return out;
  };
  scratchRun run("spangroups");
  run.writeText("first", "g,date,y\n" + rows("1", air, 0, air.dates.size()));
  run.writeText("last", "g,date,y\n" +
                            rows("3", reversed, 0, reversed.dates.size()));
  std::string log;
  const auto first = runCells(run, step("first", "y", "", span, statements),
                              {"y"}, "", {}, log);
  ASSERT_FALSE(first[0].empty()) << log;
  const auto last = runCells(run, step("last", "y", "", span, statements),
                             {"y"}, "", {}, log);
  ASSERT_FALSE(last[0].empty()) << log;
  for (const spanGroupCase& c : kSpanGroups) {
    SCOPED_TRACE(c.name);
    run.writeText("grouped",
                  "g,date,y\n" + rows("1", air, 0, air.dates.size()) +
                      rows("2", exampleSeries(c.file), c.first, c.count) +
                      rows("3", reversed, 0, reversed.dates.size()));
    const auto groups =
        runCells(run, step("grouped", "y", "g", span, statements), {"y"}, "g",
                 {"1", "2", "3"}, log);
    EXPECT_EQ(occurrences(log, "ERROR"), 1u) << log;
    EXPECT_EQ(occurrences(log, c.says), 1u) << log;
    EXPECT_EQ(occurrences(log, "cannot use its specification"), 0u) << log;
    EXPECT_EQ(occurrences(log, "ended with return code 108."), 1u) << log;
    EXPECT_EQ(firstDifference(first[0], groups[0], "alone", "group 1"), "");
    EXPECT_EQ(firstDifference({}, groups[1], "no cells", "the failed group"),
              "");
    EXPECT_EQ(firstDifference(last[0], groups[2], "alone", "group 3"), "");
  }
}

// A SPAN= date the step's interval cannot read: with the interval given by
// the statement (INTERVAL=, SEASONS=) it is refused once as the statement
// is read, before any BY group (exit 4, no data set); with DATE= alone the
// interval is each group's rows', so each group refuses it (return code
// 108); a date the interval reads is used.
struct spanIntervalCase {
  const char* name;
  const char* options;
  int exit;
  std::size_t refusals;  // 637/9782
  bool accepted;         // the statements are accepted, the groups read
};

const spanIntervalCase kSpanIntervals[] = {
    {"INTERVAL=QTR, a month", "interval=qtr span=(jan1960,)", 4, 1, false},
    {"SEASONS=4, a month", "seasons=4 span=(,dec1975)", 4, 1, false},
    {"INTERVAL=MONTH, a quarter", "interval=month span=(1960q1,)", 4, 1,
     false},
    {"DATE= alone, a month", "span=(jan1960,)", 1, 2, true},
    {"INTERVAL=QTR, a quarter", "interval=qtr span=(1960q1,)", 0, 0, true},
};

TEST(WholeRunIsolation, SpanDateOfAnotherIntervalRefusedOnceWhenGiven) {
  const datedSeries gas = exampleSeries("ukgas.csv");
  const datedSeries air = exampleSeries("airline.csv");
  scratchRun run("spanintervals");
  std::string quarterly = "g,date,y\n", monthly = "g,date,y\n";
  for (const char* g : {"1", "2"}) {
    for (std::size_t k = 0; k < gas.dates.size(); ++k)
      quarterly += std::string(g) + "," + gas.dates[k] + "," + gas.values[k] +
                   "\n";
    for (std::size_t k = 0; k < air.dates.size(); ++k)
      monthly += std::string(g) + "," + air.dates[k] + "," + air.values[k] +
                 "\n";
  }
  run.writeText("quarterly", quarterly);
  run.writeText("monthly", monthly);
  for (const spanIntervalCase& c : kSpanIntervals) {
    SCOPED_TRACE(c.name);
    const bool months = std::string(c.options).find("month") !=
                        std::string::npos;
    std::filesystem::remove(run.folder() / "o.csv");
    std::string log;
    const int exit = run.run(
        std::string("proc x12 data=d.") + (months ? "monthly" : "quarterly") +
            " date=date " + c.options +
            ";\n  by g;\n  var y;\n  x11;\n  output out=d.o a1;\nrun;\n",
        log);
    EXPECT_EQ(exit, c.exit) << log;
    EXPECT_EQ(occurrences(log, "cannot be read as a date of the series' "
                               "interval"),
              c.refusals)
        << log;
    EXPECT_EQ(log.find("statements were read and accepted") !=
                  std::string::npos,
              c.accepted)
        << log;
    EXPECT_EQ(run.exists("o"), c.exit == 0) << log;
  }
}

// Stored models with events: y's second event is x's only one.  Read after
// x, y's events keep the order of its rows (and so its estimates their last
// digits), as alone.
TEST(WholeRunIsolation, StoredEventsKeepTheOrderOfTheirRows) {
  const auto monthly = [] {
    return pairOf(exampleSeries("airline.csv"), exampleSeries("usaccdeaths.csv"), true);
  };
  orderCase c{"stored events", monthly, "mdlinfoin=d.stored",
              "estimate; x11;"};
  std::string rows =
      "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,_VALUE_,"
      "_FACTOR_,_LAG_,_SHIFT_,_NOEST_,_EST_\n";
  const auto model = [&](const char* name,
                         std::vector<const char*> events) {
    const std::string head = std::string(name) + ",";
    for (const char* e : events)
      rows += head + "REG,EVENT,SCALE,AO," + e + ",,,,,0,\n";
    const std::string arima = head + "ARIMA,FORECAST,";
    const std::string tail = std::string(",") + name + ",,";
    rows += arima + "TRANSFORM,LOG" + tail + ",,,,\n";
    rows += arima + "NONSEASONAL,DIF" + tail + ",1,,,\n";
    rows += arima + "SEASONAL,DIF" + tail + ",1,,,\n";
    rows += arima + "NONSEASONAL,MA" + tail + "1,1,,0,0.4\n";
    rows += arima + "SEASONAL,MA" + tail + "2,1,,0,0.55\n";
  };
  model("x", {"AO01MAR1958D"});
  model("y", {"AO01MAR1956D", "AO01MAR1958D"});
  c.storedRows = rows.c_str();
  expectEveryOrderAsAlone(c);
}

// The generated check over the kinds of series a step can hold: each kind
// a stored model of the series (the airline model with a regressor of each
// kind the stored model reads, its coefficient fixed and free: predefined,
// outliers, events of INEVENT=, user regressors of DATA= and of AUXDATA=;
// a model the reader refuses), or statements of its own.  A series of each
// kind is run alone, then as the second of a VAR list and as the second BY
// group beside series of five other kinds of the same statements: every
// cell it leaves in OUT=, OUTSTAT= and MDLINFOOUT= is the same.  Alone,
// every kind is adjusted with no ERROR and writes its data sets, and a
// model refused or a candidate passed over is said once.  A kind whose
// stored model the set-up refuses is not adjusted, alone or beside others,
// and fails that series only: run first beside each of the others, the
// other series (second of the VAR list, and the second BY group) gives
// what it gives alone, and the step ends as for a series not adjusted.
struct seriesKind {
  std::string name;
  std::string statements;  // the step's model and decomposition statements
  // The stored model's rows of series @ (empty: none); @F is _NOEST_.
  std::string rows;
  // What the log of the series alone says once (empty: nothing asked).
  std::string says = {};
  bool refused = false;  // the set-up refuses the series for its own rows
};

// The airline model as stored rows of series @, and the same model with
// its seasonal MA of lag 3 years, a degree past what a model holds.
const char* const kStoredAirline =
    "@,ARIMA,FORECAST,TRANSFORM,LOG,@,,,,,,\n"
    "@,ARIMA,FORECAST,NONSEASONAL,DIF,@,,,1,,,\n"
    "@,ARIMA,FORECAST,SEASONAL,DIF,@,,,1,,,\n"
    "@,ARIMA,FORECAST,NONSEASONAL,MA,@,,1,1,,0,0.4\n"
    "@,ARIMA,FORECAST,SEASONAL,MA,@,,2,1,,0,0.55\n";

const char* const kStoredStatements = "userdefined u w; estimate; x11;";

std::vector<seriesKind> seriesKinds() {
  // One regressor row or set of rows per kind, each fixed and free.
  const std::pair<const char*, const char*> regressors[] = {
      {"constant", "@,REG,PREDEFINED,SCALE,constant,constant,,,,,@F,0.002\n"},
      {"td",
       "@,REG,PREDEFINED,SCALE,td,MON,,,,,@F,0.001\n"
       "@,REG,PREDEFINED,SCALE,td,TUE,,,,,@F,-0.002\n"
       "@,REG,PREDEFINED,SCALE,td,WED,,,,,@F,0.001\n"
       "@,REG,PREDEFINED,SCALE,td,THU,,,,,@F,0\n"
       "@,REG,PREDEFINED,SCALE,td,FRI,,,,,@F,0.003\n"
       "@,REG,PREDEFINED,SCALE,td,SAT,,,,,@F,-0.001\n"},
      {"easter", "@,REG,PREDEFINED,SCALE,easter,easter,8,,,,@F,0.02\n"},
      {"lom", "@,REG,PREDEFINED,SCALE,LOM,LOM,,,,,@F,0.5\n"},
      {"ao", "@,REG,EVENT,SCALE,AO,AO01MAR1955D,,,,,@F,-0.05\n"
             "@,REG,EVENT,SCALE,AO,AO01JUL1957D,,,,,@F,0.04\n"},
      {"ls", "@,REG,EVENT,SCALE,LS,LS01JAN1956D,,,,,@F,0.03\n"},
      {"tc", "@,REG,EVENT,SCALE,TC,TC01MAR1957D,,,,,@F,0.03\n"},
      {"input", "@,REG,INPUT,SCALE,USER,u,,,,,@F,0.01\n"},
      {"auxdata", "@,REG,INPUT,SCALE,USER,w,,,,,@F,0.01\n"},
      // Events of the step's INEVENT= data set.
      {"events", "@,REG,EVENT,SCALE,user,early,,,,,@F,0.014\n"
                 "@,REG,EVENT,SCALE,user,late,,,,,@F,0.003\n"},
  };
  std::vector<seriesKind> kinds;
  kinds.push_back({"stored model", kStoredStatements, kStoredAirline});
  for (const auto& [name, rows] : regressors)
    for (const char* f : {"0", "1"}) {
      std::string r = rows;
      for (std::size_t at; (at = r.find("@F")) != std::string::npos;)
        r.replace(at, 2, f);
      kinds.push_back({std::string(name) + (*f == '1' ? " fixed" : " free"),
                       kStoredStatements, r + kStoredAirline});
    }
  std::string refused = kStoredAirline;
  refused.replace(refused.rfind(",2,1,"), 5, ",2,3,");
  kinds.push_back({"stored seasonal MA of degree 36", kStoredStatements,
                   refused,
                   "its SEASONAL MA row of _LAG_ 3 reaches lag 36, and an AR "
                   "or MA operator has a degree of at most 36"});
  kinds.push_back({"no stored model", kStoredStatements, ""});
  // Seasonal regressors of the stored model beside its seasonal
  // differencing: the series' own model is refused, not the statements.
  std::string contrasts, trigonometric;
  for (const char* month : {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL",
                            "AUG", "SEP", "OCT", "NOV"})
    contrasts += std::string("@,REG,PREDEFINED,SCALE,SEASONAL,") + month +
                 ",,,,,0,0.01\n";
  for (const char* k : {"1", "2"})
    for (const char* f : {"cos", "sin"})
      trigonometric += std::string("@,REG,PREDEFINED,SCALE,sincos,") + f +
                       "," + k + ",,,,0,0.01\n";
  const char* const seasonalBesideDifferencing =
      "The ARIMA model cannot have seasonal differencing together with "
      "seasonal regressors";
  kinds.push_back({"stored seasonal contrasts beside seasonal differencing",
                   kStoredStatements, contrasts + kStoredAirline,
                   seasonalBesideDifferencing, true});
  kinds.push_back({"stored trigonometric terms beside seasonal differencing",
                   kStoredStatements, trigonometric + kStoredAirline,
                   seasonalBesideDifferencing, true});
  // Trading day with the leap year, a length-of-month prior adjustment and
  // the log, all of the stored model: they refuse each other.
  kinds.push_back({"stored trading day beside a length-of-month adjustment",
                   kStoredStatements,
                   std::string("@,REG,PREDEFINED,SCALE,TD,TD,,,,,0,0.001\n"
                               "@,ADJUST,PREDEFINED,DIV,PRIOR,LOM,,,,,,\n"
                               "@,ADJUST,PREDEFINED,MULT,FCST,LOM,,,,,,\n") +
                       kStoredAirline,
                   "the length-of-month adjustment cannot be combined with "
                   "trading-day regressors",
                   true});
  // PICKMDL beside seasonal regressors: every default candidate has
  // seasonal differencing, so X-11 adjusts the series without a model.
  kinds.push_back({"PICKMDL with seasonal regressors",
                   "transform function=log; pickmdl method=best;"
                   " regression predefined=(seasonal); x11;",
                   "", "PICKMDL passes over each candidate model of series y "
                   "that differences at the seasonal period, DEFAULT1"});
  return kinds;
}

// The rows of `kind` for series `name`, each led by `lead` (a BY value and
// its comma, or nothing).
std::string kindRows(const seriesKind& kind, const std::string& name,
                     const std::string& lead) {
  std::string out;
  std::size_t at = 0;
  while (at < kind.rows.size()) {
    const std::size_t end = kind.rows.find('\n', at);
    std::string line = kind.rows.substr(at, end - at);
    for (std::size_t p; (p = line.find('@')) != std::string::npos;)
      line.replace(p, 1, name);
    out += lead + line + "\n";
    at = end + 1;
  }
  return out;
}

class KindRows : public ::testing::TestWithParam<int> {};

TEST_P(KindRows, SeriesOfEachKindBesideOthersAsAlone) {
  const std::vector<seriesKind> kinds = seriesKinds();
  const seriesKind& kind = kinds.at(static_cast<std::size_t>(GetParam()));
  SCOPED_TRACE(kind.name);
  scratchRun run("kinds");
  // The airline passengers (y) and the same values reversed (n), both
  // ending a year before the user regressors u (DATA=) and w (AUXDATA=),
  // which the forecasts X-11 extends the series with reach.
  const datedSeries s = exampleSeries("airline.csv");
  const std::size_t count = s.dates.size(), last = count - 12;
  auto regressor = [](std::size_t k, double a, double b) {
    const double t = static_cast<double>(k);
    return std::to_string(std::sin(a * t) + 0.3 * std::cos(b * t));
  };
  std::string alone = "date,y,u\n", pair = "date,n,y,u\n",
              grouped = "g,date,y,u\n", aux = "date,w\n",
              auxGrouped = "g,date,w\n";
  for (std::size_t k = 0; k < count; ++k) {
    const std::string y = k < last ? s.values[k] : "";
    const std::string n = k < last ? s.values[last - 1 - k] : "";
    const std::string u = regressor(k, 0.7, 2.1), w = regressor(k, 0.45, 1.3);
    alone += s.dates[k] + "," + y + "," + u + "\n";
    pair += s.dates[k] + "," + n + "," + y + "," + u + "\n";
    grouped += "1," + s.dates[k] + "," + n + "," + u + "\n";
    aux += s.dates[k] + "," + w + "\n";
    auxGrouped += "1," + s.dates[k] + "," + w + "\n";
  }
  for (std::size_t k = 0; k < count; ++k) {
    grouped += "2," + s.dates[k] + "," + (k < last ? s.values[k] : "") + "," +
               regressor(k, 0.7, 2.1) + "\n";
    auxGrouped += "2," + s.dates[k] + "," + regressor(k, 0.45, 1.3) + "\n";
  }
  run.writeText("alone", alone);
  run.writeText("pair", pair);
  run.writeText("grouped", grouped);
  run.writeText("aux", aux);
  run.writeText("auxg", auxGrouped);
  const std::string header =
      "_NAME_,_MODELTYPE_,_MODELPART_,_COMPONENT_,_PARMTYPE_,_DSVAR_,_VALUE_,"
      "_FACTOR_,_LAG_,_SHIFT_,_NOEST_,_EST_\n";
  // The stored rows, and the step that reads them (none: no MDLINFOIN=).
  std::string stored;
  auto program = [&](const std::string& data, const std::string& vars,
                     const std::string& by, const std::string& auxData) {
    const bool anyRows = stored.find('\n') + 1 < stored.size();
    run.writeText("stored", stored);
    return "proc x13 data=d." + data +
           " date=date inevent=d.ev outstat=d.stat mdlinfoout=d.mdl" +
           (anyRows ? " mdlinfoin=d.stored" : "") + " auxdata=d." + auxData +
           ";\n var " + vars + ";\n" +
           (by.empty() ? "" : " by " + by + ";\n") + " " + kind.statements +
           "\n output out=d.out a1 b1 d10 d11 d12 d13;\nrun;\n";
  };
  std::string log;
  ASSERT_EQ(run.run("proc event; eventdef early = '01mar1953'd;\n"
                    " eventdef late = '01mar1956'd '01mar1957'd / type=ls;\n"
                    " eventdata out=d.ev;\nrun;\n",
                    log),
            0)
      << log;
  // A refused series fails alone: its reason and the line that it is not
  // adjusted, once each, the step's return code that of a series not
  // adjusted, and none of the group's other series left out for it.
  auto refusedAlone = [&](const std::string& log, const char* code) {
    EXPECT_EQ(occurrences(log, "ERROR"), 2u) << log;
    EXPECT_EQ(occurrences(log, "The series y is not adjusted."), 1u) << log;
    EXPECT_EQ(occurrences(log, "cannot use its specification"), 0u) << log;
    EXPECT_EQ(occurrences(log, std::string("ended with return code ") + code +
                                   "."),
              1u)
        << log;
  };
  stored = header + kindRows(kind, "y", "");
  const auto single =
      runCells(run, program("alone", "y", "", "aux"), {"y"}, "", {}, log);
  if (kind.refused) {
    refusedAlone(log, "1008");
  } else {
    ASSERT_FALSE(single[0].empty()) << log;
    EXPECT_EQ(occurrences(log, "ERROR"), 0u) << log;
  }
  if (!kind.says.empty()) {
    EXPECT_EQ(occurrences(log, kind.says), 1u) << log;
  }
  // Beside the kinds 1, 2, 4, 8 and 16 places after it among those of its
  // statements (in a circle): each kind beside five others, among them
  // kinds of every family of regressors.
  std::vector<const seriesKind*> same;
  std::size_t at = 0;
  for (const seriesKind& other : kinds)
    if (other.statements == kind.statements) {
      if (&other == &kind) at = same.size();
      same.push_back(&other);
    }
  std::vector<const seriesKind*> besides;
  for (std::size_t step : {1u, 2u, 4u, 8u, 16u}) {
    const seriesKind* other = same[(at + step) % same.size()];
    if (std::find(besides.begin(), besides.end(), other) == besides.end())
      besides.push_back(other);
  }
  // `first` then `second` as the VAR list "n y" and as BY groups 1 and 2:
  // the cells of the second against `alone`; the logs of the two runs.
  auto secondAsAlone = [&](const seriesKind& first, const seriesKind& second,
                           const outputCells& alone, const std::string& where,
                           std::string& varLog, std::string& byLog) {
    stored = header + kindRows(first, "n", "") + kindRows(second, "y", "");
    const auto together = runCells(run, program("pair", "n y", "", "aux"),
                                   {"n", "y"}, "", {}, varLog);
    EXPECT_EQ(firstDifference(alone, together[1], "alone",
                              "second of a VAR list" + where),
              "")
        << varLog;
    stored = "g," + header + kindRows(first, "y", "1,") +
             kindRows(second, "y", "2,");
    const auto byGroups =
        runCells(run, program("grouped", "y", "g", "auxg"), {"y"}, "g",
                 {"1", "2"}, byLog);
    EXPECT_EQ(firstDifference(alone, byGroups[1], "alone",
                              "second of BY groups" + where),
              "")
        << byLog;
  };
  for (const seriesKind* besideKind : besides) {
    const seriesKind& other = *besideKind;
    SCOPED_TRACE("beside " + other.name);
    std::string varLog, byLog;
    secondAsAlone(other, kind, single[0], "", varLog, byLog);
    if (!kind.refused || other.refused) continue;
    // The refused series first: the other is adjusted as alone.
    stored = header + kindRows(other, "y", "");
    const auto otherAlone =
        runCells(run, program("alone", "y", "", "aux"), {"y"}, "", {}, log);
    ASSERT_FALSE(otherAlone[0].empty()) << log;
    secondAsAlone(kind, other, otherAlone[0], ", after the refused series",
                  varLog, byLog);
    EXPECT_EQ(occurrences(varLog, "The series n is not adjusted."), 1u)
        << varLog;
    refusedAlone(byLog, "108");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindRows,
    ::testing::Range(0, static_cast<int>(seriesKinds().size())));

struct datingCase {
  const char* file;
  const char* interval;
  const char* statements;
};

const datingCase kDating[] = {
    {"ukgas.csv", "qtr",
     "transform function=log; regression predefined=(sincos(6) sincos(2)); "
     "arima model=((0,1,1)); estimate;"},
    {"ukgas.csv", "qtr",
     "transform function=log; regression predefined=(seasonal const) / "
     "b=(0.1 0.2 0.3 0.4 F); arima model=((0,1,1)); estimate;"},
    // B= values past the regressors are named once, for the quarterly
    // regressors.
    {"ukgas.csv", "qtr",
     "transform function=log; regression predefined=(seasonal const) / "
     "b=(0.1 0.2 0.3 0.4 0.5 0.6); arima model=((0,1,1)); estimate;"},
    {"ukgas.csv", "qtr",
     "transform function=log; regression predefined=(td) / "
     "b=(0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9); arima model=((0,1,1)(0,1,1));"
     " estimate;"},
    {"jj_earnings.csv", "qtr",
     "transform function=log; adjust predefined=lom; "
     "arima model=((0,1,1)(0,1,1)); x11;"},
    {"jj_earnings.csv", "qtr", "transform function=auto; automdl; x11;"},
    {"airline.csv", "month",
     "transform function=log; regression predefined=(sincos(6) sincos(1)); "
     "arima model=((0,1,1)); estimate;"},
    {"airline.csv", "month",
     "transform function=log; regression predefined=(seasonal const) / "
     "b=(0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1.0 1.1 0.4 F); "
     "arima model=((0,1,1)); estimate;"},
    {"airline.csv", "month",
     "transform function=log; automdl; outlier; x11;"},
    {"airline.csv", "month",
     "transform function=log; regression predefined=(td) / "
     "b=(0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9); arima model=((0,1,1)(0,1,1));"
     " estimate;"},
};

TEST(WholeRunIsolation, DatesAloneGiveTheIntervalTheyHave) {
  for (const datingCase& c : kDating) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.statements);
    scratchRun run("dating");
    const datedSeries s = exampleSeries(c.file);
    std::string alone = "date,y\n";
    for (std::size_t k = 0; k < s.dates.size(); ++k)
      alone += s.dates[k] + "," + s.values[k] + "\n";
    run.writeText("alone", alone);
    std::string inferredLog, givenLog;
    const auto inferred =
        runCells(run, step("alone", "y", "", "", c.statements), {"y"}, "", {},
                 inferredLog);
    const auto given = runCells(
        run,
        step("alone", "y", "", std::string("interval=") + c.interval,
             c.statements),
        {"y"}, "", {}, givenLog);
    EXPECT_FALSE(given[0].empty()) << givenLog;
    EXPECT_EQ(firstDifference(inferred[0], given[0], "dated by DATE=",
                              "with INTERVAL="),
              "");
    EXPECT_EQ(problemLines(inferredLog), problemLines(givenLog));
  }
}

}  // namespace
}  // namespace zov::testing
