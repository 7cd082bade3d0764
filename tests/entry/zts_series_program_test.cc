// The series of a BY group as whole programs read them: leading missing
// values trimmed unless NOTRIMMISS, an interval or seasonal period that does
// not fit the data, and time IDs that repeat or go backwards.  Each case
// names the message the log must hold and the step's return code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/entry/run_fixture.h"
#include "zov/codes.h"

namespace zov {
namespace {

// 36 months from January 1990; y is missing in the first `leading` months.
std::string monthly(int leading) {
  std::string text = "date,y\n";
  for (int i = 0; i < 36; ++i) {
    const int year = 1990 + i / 12, month = 1 + i % 12;
    text += std::to_string(year) + "-" + (month < 10 ? "0" : "") +
            std::to_string(month) + "-01," +
            (i < leading ? std::string() : std::to_string(100 + i)) + "\n";
  }
  return text;
}

std::string rendered(testing::programFixture& f, int catalogue, int number,
                     std::vector<msgArg> args) {
  return f.host().rt().messages().render(catalogue, number, args);
}

TEST(ZtsSeriesProgram, LeadingMissingValuesAreTrimmedUnlessNotrimmiss) {
  testing::programFixture f;
  f.csv("s", monthly(2));
  auto out = f.run("proc x12 data=t.s date=date; var y; run;");
  ASSERT_EQ(out.steps.size(), 1u);
  ASSERT_EQ(f.statesCaptured(), 1u);
  EXPECT_EQ(f.state(0).groupObservations, 34);  // the two months dropped
  out = f.run("proc x12 data=t.s date=date notrimmiss; var y; run;");
  ASSERT_EQ(f.statesCaptured(), 1u);
  EXPECT_EQ(f.state(0).groupObservations, 36);
}

// Expected: the group is skipped with its message; with no BY variables the
// step ends with 1008.
TEST(ZtsSeriesProgram, DataThatDoNotFitTheStep) {
  struct row {
    const char* what;
    std::string data;
    const char* statements;
    int catalogue, number;
    std::vector<msgArg> args;
  };
  std::string duplicate = monthly(0), backwards = monthly(0);
  duplicate.replace(duplicate.find("1990-02-01"), 10, "1990-01-01");
  backwards.replace(backwards.find("1990-02-01"), 10, "1989-12-01");
  const row kRows[] = {
      {"quarterly interval, monthly data",
       monthly(0),
       "interval=qtr;",
       637,
       16,
       {"MONTH"}},
      {"seasonal period 4, monthly data",
       monthly(0),
       "seasons=4;",
       637,
       41,
       {4}},
      {"ARIMA period 4, monthly data",
       monthly(0),
       "; arima model=((0 1 1)(0 1 1)4);",
       637,
       39,
       {4, 12}},
      // No BY statement: the messages speak of the step's series, and the
      // repeated date is named with its line.
      {"repeated date",
       duplicate,
       ";",
       637,
       9278,
       {"date", "01JAN1990", 3, "T.S"}},
      {"date before the previous one", backwards, ";", 637, 9273, {"date"}},
  };
  for (const row& r : kRows) {
    SCOPED_TRACE(r.what);
    testing::programFixture f;
    f.csv("s", r.data);
    const std::string program = std::string("proc x12 data=t.s date=date ") +
                                r.statements + " var y; run;";
    const auto out = f.run(program);
    ASSERT_EQ(out.steps.size(), 1u);
    EXPECT_EQ(out.steps[0].returnCode, kRcByGroupFailed);
    const std::string message = rendered(f, r.catalogue, r.number, r.args);
    EXPECT_TRUE(f.host().logContains(message)) << "wanted: " << message << "\n"
                                               << f.host().logText();
  }
}

}  // namespace
}  // namespace zov
