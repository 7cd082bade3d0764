// Memory that runs out in the middle of a whole run: the n-th host
// allocation of a step is made to fail, for every allocation the step
// makes.  Every such failure ends the step with 1016 (never a crash, an
// internal error or a silent success) unless the step recovers from it
// without a trace, and the step gives back everything it took: no pool and
// no block of the host's allocators is left.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

#include "host/core/runtime.h"
#include "run_fixture.h"
#include "zov/codes.h"

namespace zov {
namespace {

// Five years of a positive monthly series with a trend, a seasonal pattern
// and a little noise, so every stage of the default run has work to do.
std::string seriesCsv() {
  return "date,y\n" + testing::monthlyCsvRows(60, 2000, "", [](int k) {
           const double v = 100 + 0.8 * k + 12 * std::sin(0.5236 * k) +
                            3 * std::sin(2.1 * k * k);
           char text[32];
           std::snprintf(text, sizeof text, "%.4f", v);
           return std::string(text);
         });
}

struct injectionCase {
  const char* name;
  const char* program;
};

// The allocations of a step are tried in shards that ctest runs side by
// side (allocation n in shard n mod kShards): the default run makes
// thousands, and each is a whole run of the step.
constexpr int kShards = 4;

class AllocationFailure
    : public ::testing::TestWithParam<std::tuple<injectionCase, int>> {
 protected:
  testing::programFixture f;
};

TEST_P(AllocationFailure, EveryFailureEndsTheStepWith1016AndLeavesNothing) {
  f.csv("s", seriesCsv());
  const char* program = std::get<0>(GetParam()).program;
  const int shard = std::get<1>(GetParam());
  host::runtime& rt = f.host().rt();
  // Count the step's allocations: the switch counts down once per
  // allocation; what is left after the step is found by probing.
  constexpr int kFar = 1000000;
  rt.failAllocation(kFar);
  f.host().clearLog();
  ASSERT_EQ(f.run(program).steps.at(0).returnCode, 0) << f.logText();
  const std::string whole = f.logText();
  int left = 1;
  while (rt.allocationAllowed()) ++left;
  rt.failAllocation(0);
  const int made = kFar - left;
  ASSERT_GT(made, 50);
  const std::size_t held = rt.contextAllocator().outstandingBlocks();
  // Each allocation whose failure ends otherwise, with the step's return
  // code and its last log line.
  std::string wrong;
  for (int n = 1 + shard; n <= made; n += kShards) {
    f.host().clearLog();
    rt.failAllocation(n);
    const host::programOutcome out = f.run(program);
    rt.failAllocation(0);
    const int rc = out.steps.empty() ? -1 : out.steps[0].returnCode;
    const bool leaked = rt.poolCount() != 0 ||
                        rt.contextAllocator().outstandingBlocks() != held;
    // A failure the step recovers from (a large pool asked for first, a
    // smaller one after it) leaves no trace: the log of the whole run.
    const bool recovered = rc == 0 && f.logText() == whole;
    if ((rc != kRcNoMemory && !recovered) || leaked) {
      const auto& log = f.host().log();
      // The first ERROR line says where it went wrong.
      std::string first;
      for (const std::string& line : log)
        if (line.rfind("ERROR", 0) == 0) {
          first = line;
          break;
        }
      wrong += "allocation " + std::to_string(n) + ": return code " +
               std::to_string(rc) + (leaked ? ", memory left" : "") + ": " +
               first + "\n";
    }
  }
  EXPECT_EQ(wrong, "") << "of " << made << " allocations";
}

// Memory that runs out in one BY group (or one series of a VAR list) ends
// the step there: the step's data sets are not written, and the groups and
// series after it would only fail one after the other with no cause of
// their own (the ERROR is said once for the step).  So no series after the
// one that met the ERROR is worked on, and the step says it ends.
TEST(AllocationFailureEndsTheStep, NoSeriesAfterTheOneThatRanOut) {
  testing::programFixture f;
  const auto cells = [](int k) {
    const double v = 100 + 0.8 * k + 12 * std::sin(0.5236 * k) +
                     3 * std::sin(2.1 * k * k);
    char text[64];
    std::snprintf(text, sizeof text, "%.4f,%.4f", v, 1.5 * v);
    return std::string(text);
  };
  std::string groups = "g,date,y,z\n";
  for (const char* g : {"a", "b", "c", "d"})
    groups += testing::monthlyCsvRows(60, 2000, std::string(g) + ",", cells);
  f.csv("s", groups);
  const char* const program =
      "proc x13 data=t.s date=date outstat=t.stat; by g; var y z;"
      " transform function=auto; automdl; outlier; x11;"
      " output out=t.out d11; run;";
  host::runtime& rt = f.host().rt();
  constexpr int kFar = 10000000;
  rt.failAllocation(kFar);
  ASSERT_EQ(f.run(program).steps.at(0).returnCode, 0) << f.logText();
  int left = 1;
  while (rt.allocationAllowed()) ++left;
  rt.failAllocation(0);
  const int made = kFar - left;
  // Allocations spread over the run.
  std::string wrong;
  int endedEarly = 0;
  for (int k = 1; k < 40; ++k) {
    const int n = made * k / 40;
    f.host().clearLog();
    rt.failAllocation(n);
    const host::programOutcome out = f.run(program);
    rt.failAllocation(0);
    const int rc = out.steps.empty() ? -1 : out.steps[0].returnCode;
    if (rc != kRcNoMemory) continue;  // recovered without a trace
    const std::string log = f.logText();
    const std::size_t error = log.find("ERROR: Out of memory");
    if (error == std::string::npos) continue;  // the step's own end
    const std::string after = log.substr(error);
    const bool ends = after.find("ends here, as memory ran out") !=
                      std::string::npos;
    if (ends) ++endedEarly;
    // Each series of these groups notes its estimation once: after the
    // ERROR only the series that met it may still do so.
    const auto count = [&](const char* piece) {
      int c = 0;
      for (std::size_t at = after.find(piece); at != std::string::npos;
           at = after.find(piece, at + 1))
        ++c;
      return c;
    };
    if (count("the estimation met parameter values") > 1 ||
        count("is not adjusted") > 1)
      wrong += "allocation " + std::to_string(n) + ":\n" + after + "\n";
  }
  EXPECT_EQ(wrong, "") << "of " << made << " allocations";
  EXPECT_GT(endedEarly, 0);
}

INSTANTIATE_TEST_SUITE_P(
    WholeRuns, AllocationFailure,
    ::testing::Combine(
        ::testing::Values(
            injectionCase{
                "DefaultX13",
                "proc x13 data=t.s date=date outstat=t.stat mdlinfoout=t.model;"
                " var y; transform function=auto; automdl; outlier; check;"
                " forecast lead=12; x11;"
                " output out=t.out a1 b1 d10 d11 d12 d13; run;"},
            injectionCase{
                "Seats",
                "proc x13 data=t.s date=date; var y;"
                " transform function=log; arima model=((0,1,1)(0,1,1));"
                " seatsdecomp out=t.seats; run;"}),
        ::testing::Range(0, kShards)),
    [](const ::testing::TestParamInfo<std::tuple<injectionCase, int>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" +
             std::to_string(std::get<1>(info.param));
    });

}  // namespace
}  // namespace zov
