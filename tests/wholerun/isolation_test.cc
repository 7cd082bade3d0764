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
//   - Dating: a series dated by DATE= alone, and the same step with the
//     INTERVAL= its dates have (also the ERROR and WARNING lines).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/common/isolation.h"
#include "tests/wholerun/whole_run.h"

namespace zov::testing {
namespace {

namespace fs = std::filesystem;

struct datedSeries {
  std::vector<std::string> dates;
  std::vector<std::string> values;
};

// An example series (date and one value column).
datedSeries example(const std::string& file) {
  const csvTable t =
      readCsv(fs::path(ZOV_SOURCE_DIR) / "examples" / "data" / file);
  datedSeries s;
  for (std::size_t r = 1; r < t.size(); ++r) {
    s.dates.push_back(t[r][0]);
    s.values.push_back(t[r][1]);
  }
  return s;
}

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
                 const std::string& statements) {
  return "proc x13 data=d." + member +
         " date=date outstat=d.stat mdlinfoout=d.mdl " + procOptions +
         ";\n var " + vars + ";\n" + (by.empty() ? "" : " by " + by + ";\n") +
         statements +
         "\n seatsdecomp out=d.seats;\n output out=d.out a1 b1 d10 d11 d12 "
         "d13;\nrun;\n";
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

TEST(WholeRunIsolation, EachSeriesAsItRunsAlone) {
  for (const isolationCase& c : kIsolation) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.statements);
    scratchRun run("isolation");
    const datedSeries s = example(c.file);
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
    const auto together =
        runCells(run, step("wide", "o s y z", "", "", c.statements), names, "",
                 {}, log);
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
      const auto single =
          runCells(run, step("alone", "y k", "", "", c.statements), {"y"}, "",
                   {}, log);
      if (i == 2) {
        EXPECT_FALSE(single[0].empty()) << log;
      }
      EXPECT_EQ(firstDifference(single[0], together[i], "alone",
                                "among other variables"),
                "")
          << "series " << names[i];
      EXPECT_EQ(firstDifference(single[0], byGroups[i], "alone",
                                "among BY groups"),
                "")
          << "group " << groups[i];
    }
  }
}

// The listing of each series holds what it would alone: the outlier
// search's factoid (its span) for the second series as for the first.
TEST(WholeRunIsolation, ListingOfEverySeriesHasItsOutlierSearch) {
  scratchRun run("isolationlisting");
  const datedSeries s = example("airline.csv");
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
    const datedSeries s = example(c.file);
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
