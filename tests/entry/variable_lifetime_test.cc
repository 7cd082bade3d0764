// Variable lists resolved against DATA= data sets of different widths: the
// element and the statement that named it must reach the parse context and
// its messages intact, whatever the data set's column count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_fixture.h"

namespace zov::testing {
namespace {

// VAR's numbers as resolved, read while the step still holds them.
std::vector<std::int32_t>& resolvedNumbers() {
  static std::vector<std::int32_t> numbers;
  return numbers;
}
void keepNumbers(const x12MainStructure& s) {
  resolvedNumbers().clear();
  if (s.analysisNumbers != nullptr)
    resolvedNumbers().assign(s.analysisNumbers,
                             s.analysisNumbers + s.analysisCount);
}

// Twelve months, so that a short series is never the reason a step fails.
std::string monthly(const std::string& header, const std::string& before,
                    const std::string& after) {
  return header + "\n" + monthlyCsvRows(12, 2000, before, [&](int k) {
           return std::to_string(101 + k) + "," + std::to_string(k + 1) + after;
         });
}

TEST(EntryVariableLifetime, VarResolvesInThreeAndFiveColumnData) {
  struct shape {
    std::string csv;
    std::int32_t salesNumber;  // position of "sales" in the header (1-based)
  };
  const shape shapes[] = {
      {monthly("date,sales,cost", "", ""), 2},
      {monthly("region,date,sales,cost,note", "east,", ",a"), 3},
  };
  for (const shape& s : shapes) {
    programFixture f;
    stepInspector = &keepNumbers;
    resolvedNumbers().clear();
    f.csv("sales", s.csv);
    auto out = f.run("proc x12 data=t.sales start=jan2000; var sales; run;");
    ASSERT_EQ(out.steps.size(), 1u);
    EXPECT_NE(out.steps[0].returnCode, 2000) << f.logText();
    EXPECT_TRUE(f.logContains("The X12 statements were read and accepted"))
        << f.logText();
    EXPECT_EQ(resolvedNumbers(), std::vector<std::int32_t>{s.salesNumber})
        << s.csv;
  }
}

TEST(EntryVariableLifetime, UnknownVariableIsNamedWithItsStatement) {
  programFixture f;
  f.csv("sales", monthly("date,sales,cost", "", ""));
  auto out = f.run("proc x12 data=t.sales start=jan2000; var salez; run;");
  ASSERT_EQ(out.steps.size(), 1u);
  EXPECT_EQ(out.steps[0].returnCode, 2000);
  EXPECT_TRUE(
      f.logContains("Variable salez named in the VAR statement is not "
                    "in any input data set of the step."))
      << f.logText();
}

}  // namespace
}  // namespace zov::testing
