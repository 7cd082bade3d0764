// Variable lists resolved against the data set named by DATA=.
#include <gtest/gtest.h>

#include "run_fixture.h"

namespace zov {
namespace {

TEST(EntryVariableLifetime, Repro) {
  testing::programFixture f;
  f.csv("sales",
        "date,sales,cost\n2000-01-01,1,2\n2000-02-01,3,4\n2000-03-01,5,6\n");
  auto out = f.run("proc x12 data=t.sales start=jan2000; var sales; run;");
  ASSERT_EQ(out.steps.size(), 1u);
  EXPECT_EQ(out.steps[0].returnCode, 0) << f.logText();
}

}  // namespace
}  // namespace zov
