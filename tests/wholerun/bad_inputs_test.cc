// Bad inputs inside a whole run: a BY group the procedure cannot read or
// adjust, or a model the series cannot carry, gives its message and the
// step goes on: the other groups keep their OUT= rows, their OUTSTAT= rows
// and their listing, the step ends with 108 (exit status 1) and a later
// step still runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/wholerun/airline_series.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::csvTable;
using zov::testing::groupRows;
using zov::testing::scratchRun;
using zov::testing::seasonalWalk;

// Per BY group of OUT=: its row count and how many rows have D11.
struct groupRowsSeen {
  std::size_t rows = 0, adjusted = 0;
};

std::map<std::string, groupRowsSeen> outRowsByGroup(const csvTable& out) {
  std::map<std::string, groupRowsSeen> seen;
  const int d11 = zov::testing::columnOf(out, "y_D11");
  for (std::size_t i = 1; i < out.size(); ++i) {
    groupRowsSeen& g = seen[out[i][0]];
    ++g.rows;
    if (d11 >= 0 && !out[i][static_cast<std::size_t>(d11)].empty())
      ++g.adjusted;
  }
  return seen;
}

// Group `name` has `rows` rows in OUT=, `adjusted` of them with D11.
void expectGroup(const std::map<std::string, groupRowsSeen>& seen,
                 const std::string& name, std::size_t rows,
                 std::size_t adjusted) {
  SCOPED_TRACE(name);
  ASSERT_EQ(seen.count(name), 1u);
  EXPECT_EQ(seen.at(name).rows, rows);
  EXPECT_EQ(seen.at(name).adjusted, adjusted);
}

const char* const kDefaultByGroups =
    "proc x13 data=d.groups date=date outstat=d.stat;\n by g;\n var y;\n"
    " transform function=auto; automdl; outlier; check; x11;\n"
    " output out=d.out a1 d10 d11;\nrun;\n";

// A later step, on the same data: it runs whatever the first one met.
const char* const kLaterStep =
    "proc x13 data=d.groups date=date; by g; var y; run;\n";

// Groups b to d cannot be read or are too short; a and e are adjusted as if
// alone.
TEST(BadInputs, UnreadableGroupsLeaveTheOthersWhole) {
  scratchRun run("groups");
  run.writeText("groups", "g,date,y\n" +
                              groupRows("a", 12, seasonalWalk(60, 12, 21)) +
                              groupRows("b", 12, std::vector<double>(48, NAN)) +
                              groupRows("c", 12, seasonalWalk(24, 12, 22)) +
                              groupRows("d", 12, seasonalWalk(60, 12, 23), 20) +
                              groupRows("e", 12, seasonalWalk(72, 12, 24)));
  std::string log;
  EXPECT_EQ(run.run(std::string(kDefaultByGroups) + kLaterStep, log), 1);
  EXPECT_FALSE(zov::testing::internalFault(log)) << log;
  for (const char* message :
       {"No observation read for these series has a value of an analysis variable",
        "The series y is shorter than three years: its span holds 24 "
        "observations, and at least 36 are needed.",
        "have gaps: no interval fits them without missing periods",
        "The PROC X13 step that begins at line 2 ended with return code 108.",
        "The PROC X13 step that begins at line 8 ended with return code 108."})
    EXPECT_NE(log.find(message), std::string::npos) << message << "\n" << log;

  const auto seen = outRowsByGroup(run.read("out"));
  expectGroup(seen, "a", 60, 60);
  expectGroup(seen, "e", 72, 72);
  // Unread groups have no rows; the short one has its rows, not adjusted.
  EXPECT_EQ(seen.count("b"), 0u);
  EXPECT_EQ(seen.count("d"), 0u);
  if (seen.count("c") != 0) {
    EXPECT_EQ(seen.at("c").adjusted, 0u);
  }

  const csvTable stat = run.read("stat");
  std::map<std::string, std::string> ends;
  for (std::size_t i = 1; i < stat.size(); ++i)
    if (stat[i][2] == "End") ends[stat[i][0]] = stat[i][5];
  EXPECT_EQ(ends["a"], "DEC1994");
  EXPECT_EQ(ends["e"], "DEC1995");
  // Both adjusted groups have their final tables in the listing, under
  // their BY lines.
  const std::string listing = run.listing();
  EXPECT_EQ(zov::testing::occurrences(
                listing, "D11  Final seasonally adjusted series\n"),
            2u);
  EXPECT_NE(listing.find("g=a"), std::string::npos);
  EXPECT_NE(listing.find("g=e"), std::string::npos);
}

// A model the series cannot carry: the estimation reports it, the series is
// not adjusted (its OUT= columns stay missing, without a note that the
// tables were not produced, which would be untrue when OUT= is then not
// written because no group is adjusted) and the next group and the next
// step run.
TEST(BadInputs, ImpossibleModelsFailTheirSeriesOnly) {
  struct Case {
    const char *name, *statements, *message;
    bool longAdjusted;
  } const cases[] = {
      // 36 months leave 23 observations after the differencing, fewer than
      // the parameters and the presample of the model need.
      {"too_many_parameters", "arima model=((3,1,3)(2,1,2));",
       "effective observations, at least", true},
      {"no_convergence", "arima model=((2,1,2)(1,1,1)); estimate maxiter=2;",
       "the nonlinear estimation did not converge", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratchRun run(c.name);
    run.writeText("groups",
                  "g,date,y\n" +
                      groupRows("a_short", 12, seasonalWalk(36, 12, 31)) +
                      groupRows("b_long", 12, seasonalWalk(144, 12, 32)));
    const std::string step = std::string(
                                 "proc x13 data=d.groups date=date "
                                 "outstat=d.stat;\n by g;\n var y;\n"
                                 " transform function=log; ") +
                             c.statements +
                             " x11;\n output out=d.out a1 d10 d11;\nrun;\n";
    std::string log;
    EXPECT_EQ(run.run(step + kLaterStep, log), 1) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_EQ(log.find("Table D11 of the series y was not produced"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("The PROC X13 step that begins at line 8 ended"),
              std::string::npos)
        << log;
    // When no group is adjusted the step gives no result: OUT= is not
    // written (an earlier one would be left as it was).
    if (!c.longAdjusted) {
      EXPECT_FALSE(run.exists("out"));
      EXPECT_NE(log.find("The step succeeded for no BY group, so the data "
                         "set D.OUT holds no result"),
                std::string::npos)
          << log;
      continue;
    }
    const auto seen = outRowsByGroup(run.read("out"));
    expectGroup(seen, "a_short", 36, 0);
    expectGroup(seen, "b_long", 144, 144);
  }
}

}  // namespace

namespace {

// The log names the BY group of a failed series before its first message,
// once per group; a later step without BY groups names none.
TEST(BadInputs, FailedGroupMessagesNameTheirGroup) {
  scratchRun run("byline");
  run.writeText("groups", "g,date,y\n" +
                              groupRows("a", 12, seasonalWalk(60, 12, 41)) +
                              groupRows("b", 12, seasonalWalk(24, 12, 42)) +
                              groupRows("c", 12, std::vector<double>(48, NAN)));
  run.writeSeries("short", 12, seasonalWalk(24, 12, 43));
  std::string log;
  run.run(
      "proc x13 data=d.groups date=date; by g; var y;\n"
      " transform function=log; arima model=((0,1,1)(0,1,1)); x11;\nrun;\n"
      "proc x13 data=d.short date=date; var y;\n"
      " transform function=log; arima model=((0,1,1)(0,1,1)); x11;\nrun;\n",
      log);
  EXPECT_FALSE(zov::testing::internalFault(log)) << log;
  const std::string noteB =
      "NOTE: The messages that follow are for the BY group g=b.\n"
      "ERROR: The series y is shorter than three years: its span holds 24 "
      "observations, and at least 36 are needed.\n";
  const std::string noteC =
      "NOTE: The messages that follow are for the BY group g=c.\n"
      "ERROR: No observation read for these series has a value";
  const std::size_t b = log.find(noteB), c = log.find(noteC);
  EXPECT_NE(b, std::string::npos) << log;
  EXPECT_NE(c, std::string::npos) << log;
  EXPECT_LT(b, c) << log;
  // Group b's second message is not announced again.
  EXPECT_EQ(zov::testing::occurrences(log, "for the BY group g=b."), 1u) << log;
  // The step without BY groups reports its short series with no BY note.
  const std::size_t second = log.find("begins at line 2 ended");
  ASSERT_NE(second, std::string::npos) << log;
  const std::string rest = log.substr(second);
  EXPECT_NE(rest.find("The series y is shorter than three years: its span "
                      "holds 24 observations"),
            std::string::npos)
      << log;
  EXPECT_EQ(rest.find("for the BY group"), std::string::npos) << log;
}

// A user-seasonal regressor is taken out of the series before X-11 and
// joined to the seasonal factors afterwards; the pseudo-additive factors
// have no such join, so its effect would stay in the adjusted series.  The
// pseudo-additive series is refused with the reason; the multiplicative one
// is adjusted, D10B holding the factors before the join.
TEST(BadInputs, UserSeasonalRegressorIsRefusedUnderThePseudoAdditiveMode) {
  const std::vector<double> y = zov::testing::airlineSeries(144, 0.4, 0.6, 0.03, 3);
  // The regressor goes on a year past the series, for the forecasts.
  std::string text = "date,y,useas\n";
  for (int k = 0; k < 156; ++k)
    text += zov::testing::observationDate(12, k, 1990) + "," +
            (k < 144 ? std::to_string(y[static_cast<std::size_t>(k)] *
                                      (k >= 72 && k % 12 == 6 ? 1.05 : 1.0))
                     : std::string()) +
            "," + (k < 72 ? "0" : k % 12 == 6 ? "1" : "-0.0909090909") + "\n";
  for (const char* mode : {"pseudoadd", "mult"}) {
    SCOPED_TRACE(mode);
    scratchRun run("userseaspseudo");
    run.writeText("s", text);
    std::string log;
    const int status = run.run(
        std::string("proc x12 data=d.s date=date; var y;\n"
                    " transform function=log;\n"
                    " regression uservar=(useas) / usertype=(seasonal);\n"
                    " arima model=((0,1,1)(0,1,1));\n x11 mode=") +
            mode + ";\n output out=d.o d10 d10b d11;\nrun;\n",
        log);
    const bool pseudo = std::string(mode) == "pseudoadd";
    EXPECT_EQ(status, pseudo ? 1 : 0) << log;
    EXPECT_EQ(zov::testing::occurrences(
                  log, "Regression effects cannot be removed before a "
                       "pseudo-additive decomposition."),
              pseudo ? 1u : 0u)
        << log;
    if (pseudo) continue;
    const csvTable o = run.read("o");
    ASSERT_GE(o.size(), 145u);
    EXPECT_FALSE(std::isnan(zov::testing::numberAt(o, 100, "y_D10B")));
  }
}

TEST(BadInputs, ValueAtOrBelowZeroUnderTheAutomaticTransformation) {
  // The series preparation meets the zero before the transformation test
  // runs: the automatic choice becomes no transformation and the additive
  // decomposition, said once, and the series is adjusted.
  std::vector<double> y = zov::testing::airlineSeries(144, 0.4, 0.6, 0.03, 3);
  y[30] = 0;
  scratchRun run("autozero");
  run.writeSeries("s", 12, y, 1990);
  std::string log;
  ASSERT_EQ(run.run("proc x13 data=d.s date=date outstat=d.stat; var y;\n"
                    " transform function=auto;"
                    " arima model=((0,1,1)(0,1,1)); x11;\n"
                    " output out=d.o d11;\nrun;\n",
                    log),
            0)
      << log;
  EXPECT_EQ(zov::testing::occurrences(
                log, "WARNING: Value 31 of the series y (0, at JUL1992) is "
                     "zero or negative, so the automatic transformation "
                     "(TRANSFORM FUNCTION=AUTO) is replaced by no "
                     "transformation and the additive decomposition."),
            1u)
      << log;
  EXPECT_EQ(log.find("log transformation cannot take"), std::string::npos);
  EXPECT_EQ(zov::testing::statistic(run.read("stat"), "Mode"), "ADD");
  EXPECT_FALSE(std::isnan(zov::testing::numberAt(run.read("o"), 31, "y_D11")));
}

TEST(BadInputs, LengthOfMonthPriorOfAnUntransformedSeriesWithoutX11) {
  // Length-of-month factors are ratios.  Under X11 MODE=MULT they divide
  // the untransformed series (January 1949: 112 / (31 / 30.4375)); without
  // X-11 the untransformed series takes its prior factors as differences,
  // so the adjustment is refused rather than 1.0185 subtracted.
  scratchRun run("lomnox11");
  std::filesystem::copy_file(
      std::filesystem::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
      run.folder() / "airline.csv");
  const auto program = [](const std::string& x11) {
    return "proc x13 data=d.airline date=date; var passengers;\n"
           " transform function=none; adjust predefined=lom;"
           " arima model=((0,1,1)(0,1,1)); " +
           x11 + "\n output out=d.o b1;\nrun;\n";
  };
  std::string log;
  EXPECT_EQ(run.run(program(""), log), 1) << log;
  EXPECT_NE(log.find("ERROR: The length-of-month prior adjustment divides the "
                     "series by its factors"),
            std::string::npos)
      << log;
  EXPECT_FALSE(run.exists("o"));
  ASSERT_EQ(run.run(program("x11 mode=mult;"), log), 0) << log;
  EXPECT_NEAR(zov::testing::numberAt(run.read("o"), 1, "passengers_B1"),
              112 / (31 / 30.4375), 1e-9);
}

}  // namespace

namespace {

// Datetime time IDs `step` seconds apart from midnight of 1 January 1990.
std::string datetimeRows(long long step, int count) {
  std::string text = "t,y\n";
  for (int k = 0; k < count; ++k) {
    const long long s = step * k;
    const long long day = s / 86400, rest = s % 86400;
    // The steps below keep the times within 1990.
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    long long d = day;
    while (d >= kDays[month]) d -= kDays[month++];
    char line[64];
    std::snprintf(line, sizeof line, "1990-%02d-%02lldT%02lld:%02lld:%02lld,%d\n",
                  month + 1, d + 1, rest / 3600, rest / 60 % 60, rest % 60,
                  100 + (k * 7) % 13);
    text += line;
  }
  return text;
}

// Time IDs at an interval other than INTERVAL=: the message names the
// interval the data hold, whole, however long its name.
TEST(BadInputs, TimeIdsAtAnotherIntervalAreNamed) {
  struct Case {
    long long step;
    const char* says;
  } const cases[] = {
      {3 * 3600, "recorded at interval HOUR3, which"},
      {12345, "recorded at interval SECOND12345.8461, which"},
      // 19 characters: past the 16 a shorter buffer held.
      {123457, "recorded at interval SECOND123457.102925, which"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    scratchRun run("otherinterval");
    run.writeText("s", datetimeRows(c.step, 60));
    std::string log;
    EXPECT_EQ(run.run("proc x12 data=d.s date=t interval=month; var y; x11;\n"
                      "run;\n",
                      log),
              1);
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
  }
}

}  // namespace

namespace {

// A series dated every two months has six seasons a year: MONTH2 is
// neither monthly nor quarterly, and the series is refused rather than
// adjusted with twelve seasons.  INTERVAL= names the kind of the series: its
// multiplier is set aside, so INTERVAL=MONTH2 over undated rows dates and
// adjusts them as INTERVAL=MONTH does.
TEST(BadInputs, MultiplesOfAMonthAreNotMonthly) {
  const std::vector<double> y = seasonalWalk(72, 6, 31);
  std::string dated = "date,y\n", undated = "y\n";
  for (int k = 0; k < 72; ++k) {
    const std::string v = zov::testing::cell(y[static_cast<std::size_t>(k)]);
    dated += zov::testing::observationDate(12, 2 * k) + "," + v + "\n";
    undated += v + "\n";
  }
  struct Case {
    const char* proc;
    const char* says;
  } const cases[] = {
      {"data=d.dated date=date interval=month",
       "recorded at interval MONTH2, which is not the interval of the step"},
      {"data=d.dated date=date", "INTERVAL=MONTH2 is not supported"},
      {"data=d.dated date=date seasons=12",
       "do not have the seasonal period 12 that the step gives"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proc);
    scratchRun run("monthmultiple");
    run.writeText("dated", dated);
    run.writeText("undated", undated);
    std::string log;
    EXPECT_EQ(run.run(std::string("proc x12 ") + c.proc +
                          "; var y; x11;\n output out=d.o d11;\nrun;\n",
                      log),
              1);
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_FALSE(run.exists("o")) << log;
  }
  scratchRun run("monthmultiple");
  run.writeText("undated", undated);
  std::string log;
  ASSERT_EQ(run.run("proc x12 data=d.undated interval=month2 start=jan1990;"
                    " var y; x11;\n output out=d.two d11;\nrun;\n"
                    "proc x12 data=d.undated interval=month start=jan1990;"
                    " var y; x11;\n output out=d.one d11;\nrun;\n",
                    log),
            0)
      << log;
  const csvTable two = run.read("two");
  ASSERT_EQ(two.size(), 73u);
  EXPECT_EQ(two[2][0], "1990-02");
  EXPECT_EQ(two, run.read("one"));
}

}  // namespace
