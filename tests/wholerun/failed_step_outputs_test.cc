// A step whose every BY group fails leaves the user's earlier OUT=,
// OUTSTAT= and SEATS component data sets as they were: the rows the
// procedure writes for a series it could not adjust (missing values) are
// not a result.  A step where some groups fail and others are adjusted
// replaces them, failed groups' rows included.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::groupRows;
using zov::testing::scratchRun;
using zov::testing::seasonalWalk;

// The earlier contents of each output data set.
const char* const kEarlier = "earlier,result\n1,2\n";

std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// 144 months of a fixed seasonal pattern: every difference is 0.
std::vector<double> deterministicSeasonal() {
  std::vector<double> v;
  for (int k = 0; k < 144; ++k) v.push_back(100.0 + 10.0 * (k % 12));
  return v;
}

std::vector<double> scaled(std::vector<double> v, double factor) {
  for (double& x : v) x *= factor;
  return v;
}

struct failingSeries {
  const char* name;
  std::vector<double> values;
  const char* reason;  // a piece of the ERROR the failure gives
};

// The program of the F05 report: the log, the automatic model, outliers,
// X-11, OUT= and OUTSTAT=; also a SEATS component data set.
const char* const kFailedStepProgram =
    "proc x13 data=d.s date=date outstat=d.stat mdlinfoout=d.model;\n"
    " var y;\n transform function=log; automdl; outlier; check;"
    " forecast lead=12;\n x11;\n output out=d.out a1 b1 d10 d11 d12 d13;\n"
    " seatsdecomp out=d.seats;\nrun;\n";

TEST(FailedStepOutputs, EveryGroupFailedKeepsTheEarlierDataSets) {
  const failingSeries cases[] = {
      {"negative values under the log", scaled(seasonalWalk(144, 12, 5), -1.0),
       "has no logarithm"},
      {"all zeros", std::vector<double>(144, 0.0), "has no logarithm"},
      {"24 months", seasonalWalk(24, 12, 6), "shorter than three years"},
      {"deterministic seasonality", deterministicSeasonal(), "zero throughout"},
  };
  for (const failingSeries& c : cases) {
    SCOPED_TRACE(c.name);
    scratchRun run("failedstep");
    run.writeSeries("s", 12, c.values);
    for (const char* member : {"out", "stat", "seats", "model"})
      run.writeText(member, kEarlier);
    std::string log;
    EXPECT_EQ(run.run(kFailedStepProgram, log), 1) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    EXPECT_NE(log.find("ended with return code 1008"), std::string::npos)
        << log;
    for (const char* member : {"out", "stat", "seats", "model"}) {
      SCOPED_TRACE(member);
      EXPECT_EQ(readText(run.folder() / (std::string(member) + ".csv")),
                kEarlier);
      std::string name = std::string("D.") + member;
      for (char& ch : name) ch = static_cast<char>(std::toupper(ch));
      EXPECT_NE(log.find("data set " + name), std::string::npos) << log;
    }
  }
}

// Two groups, one of them negative under the log: the step replaces OUT=
// and OUTSTAT= as before, with the failed group's rows missing.
TEST(FailedStepOutputs, SomeGroupsAdjustedReplaceTheDataSets) {
  scratchRun run("somegroups");
  run.writeText("s",
                "g,date,y\n" + groupRows("a", 12, seasonalWalk(144, 12, 7)) +
                    groupRows("b", 12, scaled(seasonalWalk(144, 12, 8), -1.0)));
  for (const char* member : {"out", "stat"}) run.writeText(member, kEarlier);
  std::string log;
  EXPECT_EQ(run.run("proc x13 data=d.s date=date outstat=d.stat;\n by g;\n"
                    " var y;\n transform function=log; x11;\n"
                    " output out=d.out a1 d11;\nrun;\n",
                    log),
            1)
      << log;
  EXPECT_NE(log.find("ended with return code 108"), std::string::npos) << log;
  const auto out = run.read("out");
  ASSERT_EQ(out.size(), 1u + 144u + 144u);
  const int d11 = zov::testing::columnOf(out, "y_D11");
  ASSERT_GE(d11, 0);
  EXPECT_FALSE(out[1][static_cast<std::size_t>(d11)].empty());
  EXPECT_TRUE(out[145][static_cast<std::size_t>(d11)].empty());
  EXPECT_NE(readText(run.folder() / "stat.csv"), kEarlier);
}

// A specification the checks refuse (637/25) leaves every series of the
// group unadjusted: the group fails like any other, so the step ends with
// 1008 (108 with BY variables), not as a data error, and the earlier data
// sets stay as they were.
TEST(FailedStepOutputs, RefusedSpecificationFailsItsGroups) {
  struct Case {
    const char* name;
    const char* by;
    std::string data;  // empty: one series without BY variables
    const char* code;
  };
  const Case cases[] = {
      {"no BY variables", "", "", "1008"},
      {"two BY groups", " by g;\n",
       "g,date,y\n" + groupRows("a", 12, seasonalWalk(144, 12, 7)) +
           groupRows("b", 12, seasonalWalk(144, 12, 8)),
       "108"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratchRun run("refusedspec");
    if (c.data.empty())
      run.writeSeries("s", 12, seasonalWalk(144, 12, 7));
    else
      run.writeText("s", c.data);
    for (const char* member : {"out", "stat"}) run.writeText(member, kEarlier);
    std::string log;
    EXPECT_EQ(run.run(std::string("proc x13 data=d.s date=date "
                                  "outstat=d.stat;\n") +
                          c.by +
                          " var y;\n x11 sigmalim=(3,1);\n"
                          " output out=d.out d11;\nrun;\n",
                      log),
              1)
        << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    EXPECT_NE(log.find("cannot use its specification for the series y"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(std::string("ended with return code ") + c.code + "."),
              std::string::npos)
        << log;
    for (const char* member : {"out", "stat"})
      EXPECT_EQ(readText(run.folder() / (std::string(member) + ".csv")),
                kEarlier)
          << member;
  }
}

}  // namespace
