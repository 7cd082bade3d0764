// The holiday window choice by AICC on stubbed fits: the margin applies to
// the first window taken only, a later window needs only a lower AICC, the
// model is re-fitted when the choice is not the window fitted last, and a
// failed trial stops the test, a code that does not stop it is passed over
// and a failed re-fit of the window chosen is reported.
#include "regarima/holiday_aic.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../output/output_fixture.h"
#include "estimation_fixture.h"

namespace zov {
namespace {

struct stub {
  x12MainStructure& st;
  std::map<int, double> aicc;  // by window (0: no holiday regressor)
  std::map<int, int> code;     // error code by window (0 when absent)
  std::vector<int> fitted;     // windows in the order fitted
  std::vector<int> printOff;   // x11PrintOff during each fit
};

int stubFit(void* context, int window) {
  auto& s = *static_cast<stub*>(context);
  s.fitted.push_back(window);
  s.printOff.push_back(s.st.x11PrintOff);
  s.st.mleAicc = s.aicc[window];
  return s.code.count(window) ? s.code[window] : 0;
}

// The re-fit of the window chosen, failing with code 5 (no convergence).
int failingRefit(void* context, int window) {
  auto& s = *static_cast<stub*>(context);
  s.fitted.push_back(window);
  s.printOff.push_back(s.st.x11PrintOff);
  return 5;
}

TEST(HolidayAic, ChoiceRefitAndFailure) {
  struct Case {
    const char* name;
    std::map<int, double> aicc;
    std::map<int, int> code;
    int chosen, failed;
    std::vector<int> fitted;  // the last entry is the re-fit when there is one
    bool refitFails = false;
  };
  // Windows {none, 1, 8, 15}, margin 2.
  const Case cases[] = {
      {"8 wins by the margin, 15 without",
       {{0, 100}, {1, 99}, {8, 97}, {15, 96.5}},
       {},
       15,
       0,
       {0, 1, 8, 15}},
      {"8 stays: re-fit",
       {{0, 100}, {1, 99}, {8, 97}, {15, 97.5}},
       {},
       8,
       0,
       {0, 1, 8, 15, 8}},
      {"the margin binds the first window taken",
       {{0, 100}, {1, 98.5}, {8, 98.8}, {15, 99}},
       {},
       0,
       0,
       {0, 1, 8, 15, 0}},
      {"after the first, no margin",
       {{0, 100}, {1, 97}, {8, 96.9}, {15, 99}},
       {},
       8,
       0,
       {0, 1, 8, 15, 8}},
      {"a failed trial stops", {{0, 100}, {1, 90}}, {{1, 13}}, 0, 1, {0, 1}},
      {"a code that does not stop the test is passed over",
       {{0, 100}, {1, 99}, {8, 97}, {15, 96.5}},
       {{8, 18}},
       15,
       0,
       {0, 1, 8, 15}},
      {"a failed re-fit of the window chosen is reported",
       {{0, 100}, {1, 99}, {8, 97}, {15, 97.5}},
       {},
       8,
       1,
       {0, 1, 8, 15, 8},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::estimationFixture fx;
    x12MainStructure& st = fx.st();
    std::int32_t windows[] = {0, 1, 8, 15};
    st.easterWindows = windows;
    st.easterWindowCount = 4;
    st.holAicMargin = 2;
    st.x11FinalHol = 1;
    st.x11PrintOff = 0;
    stub s{st, c.aicc, c.code, {}, {}};
    holidayTrials trials;
    trials.fit = stubFit;
    if (c.refitFails) trials.refit = failingRefit;
    trials.context = &s;
    std::int32_t failed = 0;
    aicholWith(st, st, st, st, trials, failed, 23, 66);
    EXPECT_EQ(failed, c.failed);
    if (!c.failed || c.refitFails) {
      EXPECT_EQ(st.easterWindowChosen, c.chosen);
    }
    EXPECT_EQ(s.fitted, c.fitted);
    // No comparison printed: printing is off during the trials only.
    for (std::size_t i = 0; i < s.printOff.size(); ++i)
      EXPECT_EQ(s.printOff[i], i < 4 ? 1 : 0) << i;
    EXPECT_EQ(st.x11PrintOff, 0);
    EXPECT_EQ(st.x11FinalHol, c.chosen == 0 && !c.failed ? 0 : 1);
  }
}

// The comparison printed: the MLESummary row names the chosen model; the
// model without a holiday regressor is called "No holiday".
struct HolidaySummary : testing::OutputFixture {};

TEST_F(HolidaySummary, ChosenModelNamed) {
  struct Case {
    std::map<int, double> aicc;
    const char* name;
  } const cases[] = {{{{0, 100}, {1, 99}, {8, 99.5}, {15, 99.9}}, "No holiday"},
                     {{{0, 100}, {1, 97}, {8, 99.5}, {15, 99.9}}, "Easter[1]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x12MainStructure& st = *state;
    std::int32_t windows[] = {0, 1, 8, 15};
    st.easterWindows = windows;
    st.easterWindowCount = 4;
    st.holAicMargin = 2;
    st.holTypeOffset = 0;
    st.tablePrintFlags[23] = 1;
    stub s{st, c.aicc, {}, {}, {}};
    holidayTrials trials;
    trials.fit = stubFit;
    trials.context = &s;
    std::int32_t failed = 0;
    const auto calls =
        record([&] { aicholWith(st, st, st, st, trials, failed, 23, 66); });
    const auto rows = grep(grep(calls, "rvkAddItem"), "AICC difference limit");
    ASSERT_EQ(rows.size(), 1u) << joined(calls);
    EXPECT_NE(rows[0].find(std::string("\"") + c.name + "\""),
              std::string::npos)
        << rows[0];
  }
}

}  // namespace
}  // namespace zov
