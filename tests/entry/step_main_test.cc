// The procedure main routine end to end: every return code a step can end
// with, the procedure name, the trace flags of DEBUG, a syntax error that
// leaves the next step running, and out-of-memory at every allocation of a
// step.
#include <gtest/gtest.h>

#include <string>

#include "entry/main.h"
#include "run_fixture.h"
#include "zov/bind/parser.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"
#include "zov/kernel.h"
#include "zov/nonlocal.h"

namespace zov::testing {
namespace {

constexpr std::string_view kTextOnly = "name,place\nx,y\n";

class mainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.csv("sales", salesCsv({"east", "west"}));
    f.csv("text", kTextOnly);
    f.csv("short", "date,y\n" + monthlyCsvRows(35, 2000, "", seasonalValue));
  }
  int runOne(std::string_view program) {
    host::programOutcome out = f.run(program);
    EXPECT_EQ(out.steps.size(), 1u) << f.logText();
    return out.steps.empty() ? -1 : out.steps[0].returnCode;
  }
  programFixture f;
};

// Each row: a program and the return code its step ends with.  The codes are
// those of the main routine's design: 0 success, 108/1008 a BY group,
// series or step-level data problem (108 when BY variables are given), 2000
// the parse status of a syntax error, 3000 a statement error.
struct codeCase {
  const char* what;
  const char* program;
  int code;
};
const codeCase kCodes[] = {
    {"accepted step", "proc x12 data=t.sales start=jan2000; var sales; run;",
     0},
    {"X13 and the default VAR list",
     "proc x13 data=t.sales start=jan2000; by region; run;", 0},
    {"a series shorter than three years is not adjusted: its group failed",
     "proc x12 data=t.short start=jan2000; var y; run;", kRcByGroupFailed},
    {"no numeric variable: 637/40", "proc x12 data=t.text start=jan2000; run;",
     kRcByGroupFailed},
    // Refused before the BY list is read, as after it: the code of a step
    // with BY variables.
    {"no numeric variable with BY variables: 637/40",
     "proc x12 data=t.text start=jan2000; by name; run;", kRcByGroupFailedBy},
    {"interval check with BY variables: 637/19",
     "proc x12 data=t.sales interval=week start=jan2000; by region; run;",
     kRcByGroupFailedBy},
    {"syntax error",
     "proc x12 data=t.sales start=jan2000; x11 mode=sideways; run;", kRcParse},
    {"unknown variable",
     "proc x12 data=t.sales start=jan2000; var nothere; run;", kRcParse},
    {"statement error: even TRENDMA=",
     "proc x12 data=t.sales start=jan2000; x11 trendma=12; run;",
     kRcStatements},
    {"a specification that cannot be used (637/2601, then 637/25): the "
     "driver closes the series' output group and leaves the group, which "
     "failed",
     "proc x12 data=t.sales start=jan2000; var sales; "
     "x11 sigmalim=(3,1); run;",
     kRcByGroupFailed},
    {"statements that contradict each other (637/872): a statement error "
     "before any series is read",
     "proc x12 data=t.sales start=jan2000; var sales; "
     "transform function=auto; x11 mode=add; run;",
     kRcStatements},
    {"statement error: an IDENTIFY list of more than 3 orders (637/14); the "
     "statements are read to the end",
     "proc x12 data=t.sales start=jan2000; identify diff=(0 1 2 3); "
     "forecast lead=3; run;",
     kRcStatements},
};

TEST_F(mainTest, ReturnCodes) {
  for (const codeCase& c : kCodes) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(runOne(c.program), c.code) << f.logText();
  }
}

TEST_F(mainTest, ProcedureNameAndAcceptedNote) {
  for (const char* name : {"X12", "X13"}) {
    std::string program = std::string("proc ") + name +
                          " data=t.sales start=jan2000; var sales; run;";
    ASSERT_EQ(runOne(program), 0) << f.logText();
    EXPECT_STREQ(f.state().procName, name);
    EXPECT_EQ(f.state().accepted, 1);
    // 637/8 goes to the log of an accepted step.
    EXPECT_TRUE(f.logContains(std::string("The ") + name +
                              " statements were read and accepted"))
        << f.logText();
  }
}

TEST_F(mainTest, SyntaxErrorNamesPlaceAndNextStepRuns) {
  host::programOutcome out = f.run(
      "proc x12 data=t.sales start=jan2000;\n"
      "  x11 mode=sideways;\n"
      "run;\n"
      "proc x13 data=t.sales start=jan2000; var sales; run;\n");
  ASSERT_EQ(out.steps.size(), 2u);
  EXPECT_EQ(out.steps[0].returnCode, kRcParse);
  EXPECT_EQ(out.steps[1].returnCode, 0);
  // "sideways" stands at line 2 (after the LIBNAME line the fixture adds:
  // line 3), column 12.
  EXPECT_TRUE(
      f.logContains("X11 statement at line 3, column 12: found sideways"))
      << f.logText();
  EXPECT_EQ(f.statesCaptured(), 1u);  // only the second step read statements
  EXPECT_STREQ(f.state().procName, "X13");
}

TEST_F(mainTest, FailedParseCallEndsTheStep) {
  // A parser that fails without a pending host condition: 1012, and the step
  // ends before any statement is read.
  using fn = xpsrun_fn;
  static fn* failing = [](grammarDescriptor*, procInstance*, int, void*, int,
                          int) { return 1; };
  f.host().rt().install<fn>(grpParser, slot::xpsrun, failing);
  EXPECT_EQ(runOne("proc x12 data=t.sales start=jan2000; run;"), kRcDataError);
  EXPECT_EQ(f.statesCaptured(), 0u);
}

TEST_F(mainTest, UnreadableDescriptionDuringParseIs9999) {
  // ZTSsem cannot read the description of a variable it found: parse status
  // 9999, the internal-error code.
  using fn = xdsvinfo_fn;
  static fn* failing = [](dataSetHandle*, int, variableDescription*) {
    return static_cast<int>(0x80001234u);
  };
  f.host().rt().install<fn>(grpUtility, slot::xdsvinfo, failing);
  EXPECT_EQ(runOne("proc x12 data=t.sales start=jan2000; var sales; run;"),
            kRcInternal);
}

TEST_F(mainTest, NoMemoryForTheState) {
  // The first two allocations of a step are the procedure instance and the
  // procedure state.
  f.host().failAllocation(2);
  EXPECT_EQ(runOne("proc x12 data=t.sales start=jan2000; run;"), kRcNoMemory);
  EXPECT_TRUE(f.logContains("No memory obtained for main structure."));
}

TEST_F(mainTest, EveryAllocationFailureEndsCleanly) {
  // Fail the n-th host allocation of the step, for every allocation the step
  // makes up to the end of its statements (the last statement is rejected,
  // so no data set is set up): no crash, and the failure is never hidden.
  // Memory ends the step with 1016 (or the host's negative status for the
  // output root); a failed output call is logged (120, below 3000).
  const char* program =
      "proc x12 data=t.sales start=jan2000 outstat=t.stats;\n"
      "var sales cost; by region; output out=t.out d11; tables a19;\n"
      "x11 trendma=12; run;";
  // Count the step's allocations: the switch counts down once per
  // allocation; what is left after the step is found by probing.
  constexpr int kFar = 1000000;
  f.host().failAllocation(kFar);
  ASSERT_EQ(runOne(program), kRcStatements) << f.logText();
  int left = 1;
  while (f.host().rt().allocationAllowed()) ++left;
  const int made = kFar - left;
  ASSERT_GT(made, 3);
  // The allocation of the procedure instance is named in the log, and ends
  // the step with 1016.
  int instanceFailures = 0;
  for (int n = 1; n <= made; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " of " +
                 std::to_string(made));
    f.host().clearLog();
    f.host().failAllocation(n);
    int rc = runOne(program);
    f.host().failAllocation(0);
    int errors = 0;
    for (const std::string& line : f.host().log()) {
      if (line.rfind("ERROR", 0) == 0) ++errors;
      if (line.find("No memory obtained for the procedure instance.") !=
          std::string::npos) {
        ++instanceFailures;
        EXPECT_EQ(rc, kRcNoMemory);
      }
    }
    EXPECT_TRUE(rc == kRcNoMemory || rc < 0 ||
                (rc == kRcStatements && errors >= 2))
        << rc << "\n"
        << f.logText();
  }
  EXPECT_EQ(instanceFailures, 1);
}

TEST_F(mainTest, DebugOptionSetsTraceFlags) {
  struct debugCase {
    std::string value;
    bool syntax;
    bool semantic;
  };
  // Both words anywhere and in any case; blanks alone set nothing; a value
  // longer than 200 characters is searched whole.
  const debugCase kCases[] = {{"x sem y Syn", true, true},
                              {"   ", false, false},
                              {"SYNTAX", true, false},
                              {std::string(250, 'x') + "sem", false, true}};
  for (const debugCase& c : kCases) {
    SCOPED_TRACE(c.value.substr(0, 20));
    f.host().clearLog();
    ASSERT_TRUE(f.host().setOption("DEBUG", c.value));
    ASSERT_EQ(runOne("proc x12 data=t.sales start=jan2000; var sales; run;"),
              0);
    EXPECT_EQ(f.logContains("SYN: X12"), c.syntax) << f.logText();
    EXPECT_EQ(f.logContains("SEM: code"), c.semantic) << f.logText();
  }
}

TEST_F(mainTest, InterruptJumpsOnlyWhileTheEngineRuns) {
  // The handler finds the state through the task's step record.
  auto state = std::make_unique<x12MainStructure>();
  procInstance instance;
  instance.state = state.get();
  f.host().rt().task()->step->procInstance = &instance;
  hostConditionRecord record{kConditionInterrupt, 0};
  EXPECT_EQ(static_cast<std::uint32_t>(x12intr(&record)), 0x8000301Fu);
  EXPECT_EQ(record.status, 0x80003036u);
  state->engineRunning = 1;
  EXPECT_THROW(x12intr(&record), engineJump);
  // The jump carries the condition, so that the driver reports an overflow
  // as an overflow and not as an interrupt.
  for (std::uint32_t code :
       {kConditionInterrupt, kFloatOverflow, kFloatInvalid}) {
    hostConditionRecord raised{code, 0};
    try {
      x12intr(&raised);
      ADD_FAILURE() << "no jump for " << code;
    } catch (const engineJump& jump) {
      EXPECT_EQ(jump.code, code);
    }
  }
  f.host().rt().task()->step->procInstance = nullptr;
}

}  // namespace
}  // namespace zov::testing
