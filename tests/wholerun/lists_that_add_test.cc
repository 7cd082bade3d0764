// Regressor lists and data sets given more than once, in whole runs of the
// airline series: the lists of REGRESSION PREDEFINED= and USERVAR= add, in
// one statement as across statements; a TDSTOCK day named later replaces
// the earlier one, which the warning names; EASTERMEANS= and AUXDATA= take
// their later value, and only the later AUXDATA= data set is opened.  Each
// case runs the program with the repeat and the program that gives what
// the log and the guide say is used; the listing and OUT= must be the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/wholerun/whole_run.h"

namespace {
namespace listsThatAdd {

using zov::testing::internalFault;
using zov::testing::readFile;
using zov::testing::scratchRun;

struct Outcome {
  int status = -1;
  std::string log, listing, out;
};

// The airline passengers (D.AIR) with two made-up regressors beside them in
// D.AUXUV (u, v) and one in D.AUXW (w); `proc` holds further options of the
// PROC statement.
Outcome runStep(const std::string& tag, const std::string& proc,
                const std::string& statements) {
  scratchRun run("lists-add-" + tag);
  const zov::testing::csvTable air = zov::testing::readCsv(
      std::filesystem::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv");
  std::string series = "date,passengers\n", uv = "date,u,v\n", w = "date,w\n";
  for (std::size_t r = 1; r < air.size(); ++r) {
    const double k = static_cast<double>(r);
    char cells[64];
    series += air[r][0] + "," + air[r][1] + "\n";
    std::snprintf(cells, sizeof cells, ",%.4f,%.4f\n", std::sin(0.9 * k),
                  std::cos(0.7 * k));
    uv += air[r][0] + cells;
    std::snprintf(cells, sizeof cells, ",%.4f\n", std::sin(1.3 * k));
    w += air[r][0] + cells;
  }
  run.writeText("air", series);
  run.writeText("auxuv", uv);
  run.writeText("auxw", w);
  Outcome o;
  o.status = run.run("proc x12 data=d.air date=date" + proc +
                         ";\n var passengers;\n transform function=log;\n " +
                         statements +
                         "\n output out=d.out d10 d11;\nrun;\n",
                     o.log);
  o.listing = run.listing();
  if (run.exists("out")) o.out = readFile(run.folder() / "out.csv");
  return o;
}

constexpr const char* kModel = " arima model=((0,1,1)(0,1,1)); estimate;";

TEST(ListsThatAdd, TheLogAndTheGuideSayWhatRuns) {
  struct Case {
    const char* twiceProc;
    std::string twice;
    const char* onceProc;
    std::string once;
    // In the log of the repeat; nullptr: nothing is said to be given more
    // than once or replaced (the lists add).
    const char* says;
  };
  const std::string m = kModel;
  const Case cases[] = {
      // PREDEFINED= and USERVAR= given twice in one statement add, as two
      // REGRESSION statements do.
      {"", "regression predefined=(td) predefined=(easter(8));" + m, "",
       "regression predefined=(td easter(8));" + m, nullptr},
      {" auxdata=d.auxuv", "regression uservar=(u) uservar=(v);" + m,
       " auxdata=d.auxuv", "regression uservar=(u v);" + m, nullptr},
      // With two PREDEFINED= lists the one B= list is the first list's.
      {"", "regression predefined=(easter(8)) predefined=(td) / b=(0.3 F);" + m,
       "",
       "regression predefined=(easter(8)) / b=(0.3 F); "
       "regression predefined=(td);" + m,
       nullptr},
      // One TDSTOCK day: the one named last, in one list or a later
      // statement, and the day dropped is named.
      {"",
       "regression predefined=(tdstock(31)); "
       "regression predefined=(tdstock(15));" + m,
       "", "regression predefined=(tdstock(15));" + m,
       "TDSTOCK(15), named later, replaces TDSTOCK(31) in the REGRESSION "
       "statements: the model holds one stock trading-day regressor, of the "
       "day named last, with its B= values, and the day 31 is not used."},
      {"", "regression predefined=(tdstock(31) tdstock(15));" + m, "",
       "regression predefined=(tdstock(15));" + m,
       "TDSTOCK(15), named later, replaces TDSTOCK(31)"},
      // EASTERMEANS= of a later REGRESSION statement replaces the earlier.
      {"",
       "regression predefined=(easter(8)) eastermeans=span; "
       "regression eastermeans=yr400;" + m,
       "", "regression predefined=(easter(8)) eastermeans=yr400;" + m,
       "EASTERMEANS= of the REGRESSION statement is given more than once: "
       "SPAN (line 5), then YR400 (line 5). The later value, YR400, is used"},
      // Only the later AUXDATA= is opened: an earlier one that does not
      // exist is not looked for.
      {" auxdata=d.nothere auxdata=d.auxw", "regression uservar=(w);" + m,
       " auxdata=d.auxw", "regression uservar=(w);" + m,
       "AUXDATA= of the X12 statement is given more than once: D.NOTHERE "
       "(line 2), then D.AUXW (line 2). The later value, D.AUXW, is used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.twiceProc) + " " + c.twice);
    const Outcome twice = runStep("a", c.twiceProc, c.twice);
    const Outcome once = runStep("b", c.onceProc, c.once);
    EXPECT_EQ(twice.status, 0) << twice.log;
    EXPECT_EQ(once.status, 0) << once.log;
    if (c.says != nullptr) {
      EXPECT_NE(twice.log.find(c.says), std::string::npos) << twice.log;
    } else {
      EXPECT_EQ(twice.log.find("more than once"), std::string::npos)
          << twice.log;
      EXPECT_EQ(twice.log.find("replaces"), std::string::npos) << twice.log;
    }
    EXPECT_FALSE(twice.out.empty());
    EXPECT_EQ(twice.listing, once.listing);
    EXPECT_EQ(twice.out, once.out);
  }
}

// What the repeat or the regressors ask for that cannot be done is refused
// with its reason; no message says what the run does not do.
TEST(ListsThatAdd, RefusedWithTheReason) {
  struct Case {
    const char* proc;
    const char* statements;
    int status;
    const char* says;
    const char* neverSays;
  } const cases[] = {
      // ADJUST lists add as ADJUST statements do: LOM and LPYEAR together.
      {"", "adjust predefined=lom predefined=lpyear; arima model=((0,1,1));", 4,
       "ADJUST cannot adjust for both the length of the period (LOM, LOQ) "
       "and the leap year (LPYEAR); the length of the period includes the "
       "leap year. The PREDEFINED= lists of ADJUST add, two in one statement "
       "as those of two statements: name one of them.",
       "more than once"},
      // The later AUXDATA= alone is read: u is in the earlier one only.
      {" auxdata=d.auxuv auxdata=d.auxw",
       "regression uservar=(u); arima model=((0,1,1));", 4,
       "Variable u named in the REGRESSION statement is not in any input "
       "data set of the step",
       nullptr},
      // SINCOS terms are seasonal regressors, as SEASONAL is.
      {"",
       "regression predefined=(sincos(1 2 3 4 5 6)); "
       "identify diff=(1) sdiff=(1);",
       1,
       "IDENTIFY SDIFF= cannot be used with seasonal regressors in the "
       "model; remove SEASONAL and SINCOS from PREDEFINED=, or the SDIFF= "
       "orders.",
       "singular"},
      {"", "regression predefined=(sincos(2)); identify sdiff=(1);", 1,
       "IDENTIFY SDIFF= cannot be used with seasonal regressors", nullptr},
      // Without an ARIMA part IDENTIFY estimates the regressors, and the
      // warning says so.
      {"",
       "regression predefined=(easter(8)); outlier; "
       "identify diff=(1) sdiff=(1);",
       0,
       "so the regressors of REGRESSION serve IDENTIFY only: they are "
       "estimated on the differenced series to identify a model, and none of "
       "them is removed before X-11.",
       "nothing comes of REGRESSION"},
      {"",
       "regression predefined=(easter(8)); outlier; "
       "identify diff=(1) sdiff=(1);",
       0,
       "so nothing comes of OUTLIER: no outlier is searched for or removed",
       "no regressor or outlier is estimated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.proc) + " " + c.statements);
    const Outcome o = runStep("r", c.proc, c.statements);
    EXPECT_EQ(o.status, c.status) << o.log;
    EXPECT_NE(o.log.find(c.says), std::string::npos) << o.log;
    if (c.neverSays != nullptr) {
      EXPECT_EQ(o.log.find(c.neverSays), std::string::npos) << o.log;
    }
    EXPECT_FALSE(internalFault(o.log)) << o.log;
  }
}

// Without an ARIMA part the warning names every statement that adds to the
// model, each once, in the order of the model's parts: INPUT beside
// REGRESSION too, and INPUT only where an INPUT statement was given
// (REGRESSION USERVAR= is REGRESSION).
TEST(ListsThatAdd, WithoutAModelEveryStatementThatAddsIsNamed) {
  const struct {
    const char* statements;
    const char* named;
  } cases[] = {
      {"regression predefined=(easter(8)); input u;", "REGRESSION and INPUT"},
      {"input u;", "INPUT"},
      {"regression uservar=(u);", "REGRESSION"},
      {"regression predefined=(easter(8)); input u; event easter; outlier;"
       " estimate; check; forecast lead=12;",
       "REGRESSION, EVENT, INPUT, OUTLIER, ESTIMATE, CHECK and FORECAST"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    const Outcome o = runStep("named", " auxdata=d.auxuv", c.statements);
    EXPECT_EQ(o.status, 0) << o.log;
    EXPECT_NE(o.log.find(std::string("so nothing comes of ") + c.named + ":"),
              std::string::npos)
        << o.log;
  }
}

}  // namespace listsThatAdd
}  // namespace
