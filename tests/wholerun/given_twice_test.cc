// Options and statements given twice in whole runs of the airline series:
// what the log says of the repeat must be what the run did.  Each case runs
// the program with the repeat and the program that gives only what the
// warning says is used; the listing, the data sets written and the graphs
// of the HTML report must be the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/airline_regressors.h"
#include "tests/common/command.h"
#include "tests/common/files.h"

namespace {

namespace fs = std::filesystem;

using zov::testing::airlineWithRegressors;
using zov::testing::readFile;
using zov::testing::runCommand;

struct Outcome {
  int status = -1;
  std::string log, listing, dataSets;
  int graphs = 0;
};

// Runs `proc` (the options of the PROC statement) and `statements` in a
// fresh folder.
Outcome runStep(const std::string& tag, const std::string& proc,
                const std::string& statements) {
  const fs::path folder =
      fs::temp_directory_path() /
      ("zov-twice-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "out");
  std::ofstream(folder / "airx.csv") << airlineWithRegressors();
  std::ofstream(folder / "p.zov")
      << "libname d \"" << folder.string() << "\"; libname o \""
      << (folder / "out").string() << "\";\n"
      << "proc x12 data=d.airx" << proc << ";\n var passengers;\n "
      << statements << "\n output out=o.out d10 d11;\nrun;\n";
  Outcome o;
  o.status =
      runCommand(std::string(ZOV_COMMAND) + " " + (folder / "p.zov").string() +
                     " --listing " + (folder / "p.lst").string() + " --html " +
                     (folder / "p.html").string() + " 2>&1",
                 o.log);
  o.listing = readFile(folder / "p.lst");
  for (const auto& e : fs::directory_iterator(folder / "out"))
    o.dataSets += e.path().filename().string() + ":\n" + readFile(e.path());
  const std::string html = readFile(folder / "p.html");
  for (std::size_t at = html.find("<svg"); at != std::string::npos;
       at = html.find("<svg", at + 1))
    ++o.graphs;
  fs::remove_all(folder);
  return o;
}

constexpr const char* kLogModel =
    "transform function=log; arima model=((0,1,1)(0,1,1)); ";

struct twiceCase {
  const char* twiceProc;
  std::string twice;
  const char* onceProc;
  std::string once;
  // In the log of the repeat; nullptr: no option is said to be given
  // more than once (the statements add).
  const char* says;
};

std::vector<twiceCase> twiceCases() {
  const std::string m = kLogModel;
  return {
      // One statement, one option twice: the later value.
      {"", "x11 mode=add mode=mult;", "", "x11 mode=mult;",
       "MODE= of the X11 statement is given more than once: ADD (line 4), "
       "then MULT (line 4). The later value, MULT, is used"},
      {"", "x11 seasonalma=s3x3 seasonalma=s3x9;", "", "x11 seasonalma=s3x9;",
       "The later value, S3X9, is used"},
      {"", "x11 trendma=9 trendma=23;", "", "x11 trendma=23;",
       "The later value, 23, is used"},
      {"", "x11 sigmalim=(1.5 2.5) sigmalim=(1.8 2.8);", "",
       "x11 sigmalim=(1.8 2.8);", "The later value, (1.8 2.8), is used"},
      {"", "transform power=0.5 power=0; x11;", "", "transform power=0; x11;",
       "The later value, 0, is used"},
      {"", m + "forecast lead=12 lead=24; x11;", "",
       m + "forecast lead=24; x11;", "The later value, 24, is used"},
      {"",
       "transform function=log; arima model=((0,1,1)(0,1,1)) "
       "model=((1,1,0)(0,1,1)); x11;",
       "", "transform function=log; arima model=((1,1,0)(0,1,1)); x11;",
       "The later value, ((1,1,0)(0,1,1)), is used"},
      {"", m + "estimate exact=ma exact=none; x11;", "",
       m + "estimate exact=none; x11;", "The later value, NONE, is used"},
      {"", "transform function=log; automdl maxorder=(1,1) maxorder=(2,1);", "",
       "transform function=log; automdl maxorder=(2,1);",
       "The later value, (2,1), is used"},
      {"", m + "check print=acf print=norm;", "", m + "check print=norm;",
       "The later value, NORM, is used"},
      {"", m + "outlier type=ls type=ao cv=3 cv=4;", "",
       m + "outlier type=ao cv=4;", "The later value, 4, is used"},
      // ADDONE stands for METHOD=ADDONE.
      {"", m + "outlier method=addall addone;", "", m + "outlier addone;",
       "METHOD= of the OUTLIER statement is given more than once: ADDALL "
       "(line 4), then ADDONE (line 4). The later value, ADDONE, is used"},
      // FUNCTION= and POWER= set one setting: POWER= wins, in either order.
      {"",
       "transform power=0.5 function=log; "
       "arima model=((0,1,1)(0,1,1)); x11;",
       "", "transform power=0.5; arima model=((0,1,1)(0,1,1)); x11;",
       "gives both FUNCTION=LOG and POWER=0.5, which set one setting: POWER= "
       "is used"},
      {"", m + "outlier span=(jan1950,dec1955) span=(jan1955,dec1960);", "",
       m + "outlier span=(jan1955,dec1960);",
       "The later value, (JAN1955,DEC1960), is used"},
      {" span=(jan1950,dec1958) span=(jan1952,dec1960)", "x11;",
       " span=(jan1952,dec1960)", "x11;",
       "The later value, (JAN1952,DEC1960), is used"},
      {"", m + "seatsdecomp out=o.s1 out=o.s2;", "",
       m + "seatsdecomp out=o.s2;", "The later value, O.S2, is used"},
      // Lists: the later list, not both.
      {"", "transform function=log; identify diff=(1) diff=(0);", "",
       "transform function=log; identify diff=(0);",
       "DIFF= of the IDENTIFY statement is given more than once: (1) (line "
       "4), then (0) (line 4). The later value, (0), is used"},
      {"", "transform function=log; identify sdiff=(1) sdiff=(0,1);", "",
       "transform function=log; identify sdiff=(0,1);",
       "The later value, (0,1), is used"},
      {" date=passengers date=date", "x11;", "", "x11;",
       "DATE= of the X12 statement is given more than once: DATE (line 2), "
       "then PASSENGERS (line 2)"},
      {"",
       m + "regression predefined=td / b=(0.1 F 0.1 0.1 0.1 0.1 0.1) "
           "b=(0.02 F 0.2 0.2 0.2 0.2 0.2); estimate;",
       "",
       m + "regression predefined=td / b=(0.02 F 0.2 0.2 0.2 0.2 0.2); "
           "estimate;",
       "B= of the REGRESSION statement is given more than once"},
      {"",
       m + "input x2 / b=(0.3 F); input x1 / b=(0.1 F) b=(0.2 F); "
           "estimate;",
       "", m + "input x2 / b=(0.3 F); input x1 / b=(0.2 F); estimate;",
       "B= of the INPUT statement is given more than once: (0.1 F) (line 4), "
       "then (0.2 F) (line 4)"},
      // A later statement of a kind that replaces: its values win.
      {"", "x11 type=trend; x11 type=sa;", "", "x11 type=sa;",
       "TYPE= of the X11 statement is given more than once: TREND (line 4), "
       "then SA (line 4)"},
      {"", "transform function=log; identify diff=(1); identify diff=(0);", "",
       "transform function=log; identify diff=(0);",
       "The later value, (0), is used"},
      {"", m + "outlier cv=3; outlier cv=4;", "", m + "outlier cv=4;",
       "The later value, 4, is used"},
      {"",
       "transform function=log; transform power=0.5; "
       "arima model=((0,1,1)(0,1,1)); x11;",
       "", "transform power=0.5; arima model=((0,1,1)(0,1,1)); x11;",
       "A later TRANSFORM statement replaces an earlier one: FUNCTION=LOG of "
       "the earlier statement is not used."},
      // Requests that join: PLOTS=NONE PLOTS=ALL is one list, and NONE
      // outweighs ALL, so the report draws what PLOTS=NONE draws.
      {" plots=none plots=all", "x11;", " plots=(none all)", "x11;",
       "PLOTS= of the X12 statement is given more than once: NONE (line 2), "
       "then ALL (line 2). The requests of both are used, as if given in "
       "one list."},
      {" plots=all plots=none", "x11;", " plots=none", "x11;",
       "The requests of both are used"},
      // Statements that add: both are used, and nothing is said to be
      // given twice.
      {"",
       m + "regression predefined=td; regression predefined=easter(8); "
           "estimate;",
       "", m + "regression predefined=(td easter(8)); estimate;", nullptr},
      {"", m + "input x1 / b=(0.1 F); input x2 / b=(0.2 F); estimate;", "",
       m + "input x1 x2 / b=(0.1 F 0.2 F); estimate;", nullptr},
      // A holiday window or a SINCOS frequency named again is one
      // regressor, with the values of its last naming, as LOM is.
      {"",
       m + "regression predefined=(easter(8) easter(8)) / b=(0.1 F 0.2 F); "
           "estimate;",
       "", m + "regression predefined=easter(8) / b=(0.2 F); estimate;",
       "EASTER(8) is given more than once in one PREDEFINED= list"},
      {"",
       m + "regression predefined=easter(8) / b=(0.1 F); "
           "regression predefined=easter(8) / b=(0.2 F); estimate;",
       "", m + "regression predefined=easter(8) / b=(0.2 F); estimate;",
       "EASTER(8) is given in more than one REGRESSION statement"},
      {"",
       "transform function=log; arima model=((0,1,1)); "
       "regression predefined=(sincos(1) sincos(1)) / "
       "b=(0.1 F 0.1 F 0.2 F 0.3 F); estimate;",
       "",
       "transform function=log; arima model=((0,1,1)); "
       "regression predefined=sincos(1) / b=(0.2 F 0.3 F); estimate;",
       "SINCOS(1) is given more than once in one PREDEFINED= list"},
      // Two PREDEFINED= lists: the one B= list is the first list's, and a
      // regressor the second list names again has no starting value.
      {"",
       m + "regression predefined=lom predefined=lom / b=(0.1 F) b=(0.2 F); "
           "estimate;",
       "", m + "regression predefined=lom; estimate;",
       "LOM is named in more than one PREDEFINED= list"},
  };
}

// The cases in parts that ctest runs side by side (case i in part i mod
// kTwiceParts): each case is two whole runs.
constexpr int kTwiceParts = 4;

class GivenTwicePart : public ::testing::TestWithParam<int> {};

TEST_P(GivenTwicePart, TheLogSaysWhatTheRunUses) {
  const std::vector<twiceCase> cases = twiceCases();
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < cases.size();
       i += kTwiceParts) {
    const twiceCase& c = cases[i];
    SCOPED_TRACE(std::string(c.twiceProc) + " " + c.twice);
    const Outcome twice =
        runStep("a", std::string(" date=date") + c.twiceProc, c.twice);
    const Outcome once =
        runStep("b", std::string(" date=date") + c.onceProc, c.once);
    EXPECT_EQ(twice.status, 0) << twice.log;
    EXPECT_EQ(once.status, 0) << once.log;
    if (c.says != nullptr)
      EXPECT_NE(twice.log.find(c.says), std::string::npos) << twice.log;
    else
      EXPECT_EQ(twice.log.find("more than once"), std::string::npos)
          << twice.log;
    EXPECT_EQ(twice.listing, once.listing);
    EXPECT_EQ(twice.dataSets, once.dataSets);
    EXPECT_EQ(twice.graphs, once.graphs);
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, GivenTwicePart,
                         ::testing::Range(0, kTwiceParts));

// The report of PLOTS=NONE PLOTS=ALL draws as few graphs as PLOTS=NONE:
// fewer than PLOTS=ALL.
TEST(GivenTwice, PlotsNoneThenAllDrawsFewerGraphsThanPlotsAll) {
  EXPECT_LT(runStep("c", " date=date plots=none plots=all", "x11;").graphs,
            runStep("d", " date=date plots=all", "x11;").graphs);
}

// A value the statement cannot use as written is refused or named: a list
// of more seasonal filters than the series has periods is refused, not cut
// to twelve; a model period of 0 runs as the period left out, and says so.
TEST(GivenTwice, ValuesNotUsedAsWrittenAreNamed) {
  const std::string twelve =
      "s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 s3x3 s3x3";
  struct Case {
    std::string statements;
    int status;
    const char* says;
    // The program that runs as this one does (empty: none).
    std::string sameAs;
  } const cases[] = {
      {"x11 mode=mult seasonalma=(" + twelve + " s3x9);", 1,
       "SEASONALMA= with a list needs one filter per period: 12 filters", ""},
      {"transform function=log; arima model=((0,1,1)(0,1,1) 0); estimate; "
       "x11;",
       0,
       "MODEL= of the ARIMA statement gives the period 0: the model takes "
       "the seasonal period of the series",
       "transform function=log; arima model=((0,1,1)(0,1,1)); estimate; "
       "x11;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    const Outcome o = runStep("v", " date=date", c.statements);
    EXPECT_EQ(o.status, c.status) << o.log;
    EXPECT_NE(o.log.find(c.says), std::string::npos) << o.log;
    if (c.sameAs.empty()) continue;
    const Outcome same = runStep("w", " date=date", c.sameAs);
    EXPECT_EQ(o.listing, same.listing);
    EXPECT_EQ(o.dataSets, same.dataSets);
  }
}

// Values that say nothing, or that the message would lose, are refused
// with what was given.
TEST(GivenTwice, RefusedWithWhatWasGiven) {
  struct Case {
    const char* proc;
    const char* statements;
    int status;
    const char* says;
  } const cases[] = {
      {" date=date", "transform function=log; identify sdiff=();", 4,
       "found ) where at least one value in the SDIFF= list was expected"},
      {" date=date", "transform function=log; identify diff=();", 4,
       "found ) where at least one value in the DIFF= list was expected"},
      // An interval name longer than 16 characters is named whole.
      {" interval=dtsemimonth12345 start=jan1949", "x11;", 1,
       "INTERVAL=DTSEMIMONTH12345 is not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    const Outcome o = runStep("r", c.proc, c.statements);
    EXPECT_EQ(o.status, c.status) << o.log;
    EXPECT_NE(o.log.find(c.says), std::string::npos) << o.log;
  }
}

}  // namespace
