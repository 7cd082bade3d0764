// The program runner: global statements, the ends of a step, and steps that
// cannot run, each followed by the next step.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "zov/codes.h"

namespace zov::testing {
namespace {

constexpr const char* kStep = "proc x12 data=t.s start=jan2000; var y;";

// Three years of a monthly series: the least a step adjusts.
std::string seriesCsv() {
  return "date,y\n" + monthlyCsvRows(36, 2000, "", seasonalValue);
}

struct programCase {
  const char* what;
  std::string program;
  std::vector<int> codes;  // return code of each step that ran (-1: skipped)
  const char* logged;      // a line the log must hold
  bool textFaults;
};

std::vector<programCase> cases() {
  return {
      {"RUN, QUIT, the next PROC and the end of the text end a step",
       std::string(kStep) + " run; " + kStep + " quit; " + kStep + " " + kStep,
       {0, 0, 0, 0},
       "The program ends inside the PROC X12 step",
       false},
      {"an unknown procedure is skipped",
       std::string("proc print data=t.s; run; ") + kStep + " run;",
       {-1, 0},
       "PROC PRINT at line 2 is not a procedure of zov; the step is skipped. "
       "The procedures are X12, X13, EVENT and DATEKEY.",
       true},
      {"a DATA step is skipped",
       std::string("data a; x=1; run; ") + kStep + " run;",
       {0},
       "DATA steps are not supported",
       true},
      {"a statement outside a step",
       std::string("var y; ") + kStep + " run;",
       {0},
       "The VAR statement at line 2 is not valid outside a procedure step",
       true},
      {"OPTIONS sets a host option for the following steps",
       std::string("options debug='syn'; ") + kStep + " run;",
       {0},
       "SYN: X12",
       false},
      {"a bad OPTIONS statement",
       std::string("options debug; ") + kStep + " run;",
       {0},
       "The OPTIONS statement at line 2 is not valid",
       true},
      {"an unclosed quote",
       std::string(kStep) + " run; proc x12 data='t.s; run;",
       {0},
       "The program text has a fault at line 2",
       true},
  };
}

TEST(programRunner, StepsAndGlobalStatements) {
  for (const programCase& c : cases()) {
    SCOPED_TRACE(c.what);
    programFixture f;
    f.csv("s", seriesCsv());
    host::programOutcome out = f.run(c.program);
    std::vector<int> codes;
    for (const auto& s : out.steps) codes.push_back(s.ran ? s.returnCode : -1);
    EXPECT_EQ(codes, c.codes) << f.logText();
    EXPECT_TRUE(f.logContains(c.logged)) << f.logText();
    EXPECT_EQ(out.textFaults, c.textFaults);
  }
}

TEST(programRunner, WorstCodeAndLibraryBesideTheProgram) {
  programFixture f;
  // A program file in a folder with its data in a subfolder: LIBNAME's
  // relative folder is taken from the program's folder.
  std::filesystem::create_directories(f.folder() / "data");
  std::ofstream(f.folder() / "data" / "s.csv") << seriesCsv();
  std::ofstream(f.folder() / "p.zov")
      << "libname d 'data';\n"
         "proc x12 data=d.s start=jan2000; var y; x11 trendma=2; run;\n"
         "proc x12 data=d.s start=jan2000; var y; run;\n";
  host::programOutcome out = host::runProgram(
      f.host().rt(), (f.folder() / "p.zov").string(), &x12main);
  ASSERT_EQ(out.steps.size(), 2u) << f.logText();
  EXPECT_EQ(out.steps[0].returnCode, kRcStatements);
  EXPECT_EQ(out.steps[1].returnCode, 0);
  EXPECT_EQ(out.worstReturnCode, kRcStatements);
  host::programOutcome missing = host::runProgram(
      f.host().rt(), (f.folder() / "nothere.zov").string(), &x12main);
  EXPECT_TRUE(missing.readFailed);
}

}  // namespace
}  // namespace zov::testing
