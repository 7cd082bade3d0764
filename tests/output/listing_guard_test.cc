// The listing never shows a value that is not finite: the keyed output
// calls show it as missing, in a row's bound fields and in the double
// entries of any call, and report it once for each call that had one.
#include <cmath>

#include "common/rvk_calls.h"
#include "numeric/missing.h"
#include "output/objects.h"
#include "output_fixture.h"
#include "zov/bind/output.h"

namespace zov {
namespace {

using testing::OutputFixture;

int gReports = 0;
void countReport(void* context) {
  EXPECT_EQ(context, &gReports);
  ++gReports;
}

TEST_F(OutputFixture, NonFiniteListingValuesAreShownMissingAndReported) {
  gReports = 0;
  setNonFiniteReport(&countReport, &gReports);
  x12MainStructure& s = *state;
  void* object = createDataObject(s, xtvlit("T"));
  ASSERT_NE(object, nullptr);
  double value = 0, other = 0;
  addColumn(object, 10, "v", 0, &value, 5);
  addColumn(object, 10, "w", 0, &other, 5);
  rvkSend(object, rvk::kCommit, {});
  struct rowCase {
    double value, other;
    int reports;  // after the row
  };
  const rowCase kRows[] = {{1.5, 2.0, 0},
                           {HUGE_VAL, 2.0, 1},
                           {std::nan(""), -HUGE_VAL, 2},
                           {kMissing, specialMissing('A'), 2}};
  for (const rowCase& r : kRows) {
    value = r.value;
    other = r.other;
    const std::uint64_t missingBefore = doubleBits(other);
    rvkSend(object, rvk::kAddRow, {});
    EXPECT_EQ(gReports, r.reports);
    EXPECT_FALSE(std::isinf(value) || (std::isnan(value) && !isMissing(value)));
    EXPECT_FALSE(std::isinf(other) || (std::isnan(other) && !isMissing(other)));
    if (isMissing(r.other)) {
      EXPECT_EQ(doubleBits(other), missingBefore);
    }
  }
  // A double entry (a factoid row's value, a template variable).
  outputAttribute e[] = {attrDouble(rvk::kValue, -HUGE_VAL)};
  rvkCall(object, nullptr, rvk::kAddItem, 1, e);
  EXPECT_TRUE(isMissing(e[0].value.real));
  EXPECT_EQ(gReports, 3);
  // At the end of the step the columns are forgotten with the report.
  setNonFiniteReport(nullptr, nullptr);
  value = HUGE_VAL;
  rvkSend(object, rvk::kAddRow, {});
  EXPECT_EQ(gReports, 3);
  EXPECT_TRUE(std::isinf(value));
}

}  // namespace
}  // namespace zov
