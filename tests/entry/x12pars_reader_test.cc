// The statement reader's framework: the PROC statement's data sets and
// lists, the walk and its stopping rules, and the failure flags.
#include <gtest/gtest.h>

#include <string>

#include "entry/reader.h"
#include "run_fixture.h"
#include "zov/codes.h"

namespace zov::testing {
namespace {

struct seen {
  int dateVariable = -1;
  std::vector<int> analysis;
};
seen gSeen;
void inspect(const x12MainStructure& s) {
  gSeen = {};
  gSeen.dateVariable = s.dateVariable != nullptr ? *s.dateVariable : -1;
  gSeen.analysis.assign(s.analysisNumbers, s.analysisNumbers + s.analysisCount);
}

class readerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.csv("sales", salesCsv({"east", "west"}));
    f.csv("text", "name\nx\n");
  }
  int runOne(std::string_view program) {
    host::programOutcome out = f.run(program);
    EXPECT_EQ(out.steps.size(), 1u);
    return out.steps.empty() ? -1 : out.steps[0].returnCode;
  }
  programFixture f;
};

TEST_F(readerTest, ProcListsAndDataSets) {
  stepInspector = &inspect;
  // The statements are accepted; what the later stages make of this tiny
  // data set is theirs.
  runOne(
      "proc x12 data=t.sales date=date outstat=t.stats "
      "mdlinfoout=t.models;\n"
      "by region; id date; input cost; run;");
  EXPECT_FALSE(f.logContains("Syntax error")) << f.logText();
  // Variables: region 1, date 2, sales 3, cost 4, note 5.  The analysis
  // variables are the numeric ones no other list names: sales only.
  EXPECT_EQ(gSeen.dateVariable, 2);
  EXPECT_EQ(gSeen.analysis, (std::vector<int>{3}));
  stepInspector = nullptr;
}

TEST_F(readerTest, CountsAndDescriptions) {
  runOne(
      "proc x12 data=t.sales start=jan2000 outstat=t.stats;\n"
      "var sales cost; by region; id date; input cost; run;");
  ASSERT_EQ(f.statesCaptured(), 1u) << f.logText();
  const x12MainStructure& s = f.state();
  EXPECT_EQ(s.statementError, 0);
  EXPECT_EQ(s.analysisCount, 2);
  EXPECT_EQ(s.observationCount, 72);
  EXPECT_EQ(s.byCount, 1);
  EXPECT_EQ(s.idCount, 1);
  EXPECT_EQ(s.userCount, 1);
  EXPECT_EQ(s.userInputCount, 1);
  EXPECT_NE(s.outStat.handle, nullptr);
  EXPECT_EQ(std::string(s.outStat.fullName.text,
                        static_cast<std::size_t>(s.outStat.fullName.length)),
            "T.STATS");
  EXPECT_EQ(s.mdlInfoIn.handle, nullptr);
  EXPECT_EQ(f.outFlags().size(), 2u * 377u);
}

TEST_F(readerTest, WalkOrder) {
  struct walkCase {
    const char* what;
    const char* statements;
    bool statementError;
    bool forecastRead;
  };
  const walkCase kCases[] = {
      // BY, ID, INPUT and USERDEFINED do not stop the walk.
      {"lists",
       "by region; id date; input cost; userdefined cost; forecast lead=5;",
       false, true},
      // Statements after the first erroneous one are not read.
      {"after an error", "x11 trendma=12; forecast lead=5;", true, false},
  };
  for (const walkCase& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string program =
        std::string("proc x12 data=t.sales start=jan2000; var sales;\n") +
        c.statements + " run;";
    runOne(program);
    ASSERT_EQ(f.statesCaptured(), 1u) << f.logText();
    EXPECT_EQ(f.state().statementError != 0, c.statementError);
    EXPECT_EQ(f.state().forecast.lead.given != 0, c.forecastRead);
  }
}

TEST_F(readerTest, NoAnalysisVariableStopsBeforeTheStatements) {
  EXPECT_EQ(runOne("proc x12 data=t.text start=jan2000; x11 trendma=12; run;"),
            kRcByGroupFailed);
  EXPECT_TRUE(f.logContains("PROC X12 has no series to adjust")) << f.logText();
  EXPECT_FALSE(f.logContains("TRENDMA")) << f.logText();
  EXPECT_EQ(f.state().accepted, 0);
  EXPECT_EQ(f.state().byGroupFailed, 1);
}

TEST_F(readerTest, ArimaWithPickmdlWarns) {
  // The return code is the selection's (it fails the series while the
  // selection from candidate models is not part of the engine).
  runOne(
      "proc x12 data=t.sales start=jan2000; var sales;\n"
      "arima model=((0 1 1)); pickmdl; run;");
  EXPECT_TRUE(f.logContains("The ARIMA statement is not used with PICKMDL"))
      << f.logText();
}

TEST_F(readerTest, MemoryFailureInTheReaderStopsTheStep) {
  // Fail each allocation of the step in turn.  Those that the reader meets
  // (the step's statements were rejected without a statement error) must
  // end the step with 1016 and a cleared accepted flag, so nothing later
  // reads a block that is not there.
  const char* program =
      "proc x12 data=t.sales start=jan2000; var sales cost; tables a19; run;";
  int readerFailures = 0;
  for (int n = 1; n < 60; ++n) {
    f.host().failAllocation(n);
    int rc = runOne(program);
    f.host().failAllocation(0);
    if (f.statesCaptured() == 0 || f.state().accepted != 0) continue;
    SCOPED_TRACE("allocation " + std::to_string(n));
    ++readerFailures;
    EXPECT_EQ(rc, kRcNoMemory);
    EXPECT_EQ(f.state().statementError, 0);
  }
  EXPECT_GE(readerFailures, 3);  // the analysis list, OUT= table, TABLES list
}

}  // namespace
}  // namespace zov::testing
