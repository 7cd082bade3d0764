// The SMA_ rows of OUTSTAT= for a SEASONALMA= list: one row for all periods
// unless one of the periods 2..n has a filter of its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::scratchRun;
using zov::testing::seasonalWalk;
using zov::testing::statistic;

TEST(SeasonalFilterRows, PeriodOneTakesNoPartInTheChoice) {
  scratchRun run("filter-rows");
  run.writeSeries("q", 4, seasonalWalk(60, 4, 11));
  struct Case {
    const char* list;
    bool perPeriod;
    const char* third = nullptr;  // the text of SMA_3, when checked
  };
  const Case kCases[] = {
      // The moving seasonality ratio sets the filter for all periods and
      // for periods 2..4; period 1 keeps its own (3x15, a stable filter on
      // this 15-year series), which the ratio never picks.
      {"s3x15 msr msr msr", false},
      // A common setting the ratio does not replace (3x1): periods 2..4
      // differ from it.
      {"s3x1 msr msr msr", true},
      // Period 3 differs from the setting for all periods (period 1's).
      {"s3x9 s3x9 s3x1 s3x9", true, "3x1 moving average"},
      {"s3x9 s3x9 s3x9 s3x9", false},
  };
  for (const Case& c : kCases) {
    std::string log;
    const int status =
        run.run(std::string("proc x12 data=d.q date=date outstat=d.stat;\n"
                            " var y;\n x11 seasonalma=(") +
                    c.list + ");\nrun;\n",
                log);
    ASSERT_EQ(status, 0) << log;
    EXPECT_FALSE(zov::testing::internalFault(log)) << log;
    const auto stat = run.read("stat");
    EXPECT_EQ(statistic(stat, "SMA_ALL").empty(), c.perPeriod) << c.list;
    EXPECT_EQ(statistic(stat, "SMA_3").empty(), !c.perPeriod) << c.list;
    if (c.third != nullptr) {
      EXPECT_EQ(statistic(stat, "SMA_3"), c.third) << c.list;
    }
  }
}

// The title of D10 names the filter of each period when the periods have
// filters of their own, and the one filter otherwise; no title lacks the
// text of a message.
TEST(SeasonalFilterRows, D10TitleNamesTheFilters) {
  scratchRun run("filter-title");
  run.writeSeries("q", 4, seasonalWalk(60, 4, 11));
  run.writeSeries("m", 12, seasonalWalk(180, 12, 5));
  struct Case {
    const char* member;
    const char* list;
    const char* title;
  };
  const Case kCases[] = {
      {"q", "s3x3 s3x9 s3x3 s3x3",
       "Final seasonal factors (seasonal filters 3x3, 3x9, 3x3, 3x3 of the SI "
       "ratios, one for each quarter)"},
      // The stable filter and the 3x1 among moving averages; the 3x15 of a
      // series of fewer than 20 years is the stable filter (637/963), and a
      // period given MSR is named by the filter the ratio's default gives in
      // the final pass (3x5).
      {"m", "s3x3 stable s3x1 s3x5 s3x15 msr s3x3 s3x3 s3x3 s3x3 s3x3 s3x3",
       "Final seasonal factors (seasonal filters 3x3, stable, 3x1, 3x5, stable, "
       "3x5, 3x3, 3x3, 3x3, 3x3, 3x3, 3x3 of the SI ratios, one for each "
       "month)"},
      {"q", "s3x9 s3x9 s3x9 s3x9",
       "Final seasonal factors (3x9 moving average of the SI ratios)"},
  };
  for (const Case& c : kCases) {
    std::string log;
    const int status = run.run(std::string("proc x12 data=d.") + c.member +
                                   " date=date;\n var y;\n x11 seasonalma=(" +
                                   c.list + ");\nrun;\n",
                               log);
    ASSERT_EQ(status, 0) << log;
    const std::string listing = run.listing();
    EXPECT_NE(listing.find(c.title), std::string::npos) << c.list << "\n"
                                                        << listing;
    EXPECT_EQ(listing.find("has no text"), std::string::npos) << c.list;
  }
}

}  // namespace
