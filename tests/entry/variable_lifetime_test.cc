#include <gtest/gtest.h>
#include "run_fixture.h"
namespace zov {
namespace {
const char* k3 = "date,sales,cost\n2000-01-01,1,2\n2000-02-01,3,4\n2000-03-01,5,6\n";
const char* k5 = "region,date,sales,cost,note\neast,2000-01-01,10,1,a\neast,2000-02-01,11,2,b\neast,2000-03-01,12,3,c\n";
const char* prog = "proc x12 data=t.sales start=jan2000; var sales; run;";
TEST(EntryVariableLifetime, SameFixtureSequence) {
  testing::programFixture f;
  for (const char* c : {k5, k3, k3, k5, k3}) {
    f.csv("sales", c);
    auto out = f.run(prog);
    EXPECT_EQ(out.steps.at(0).returnCode, 0) << f.logText();
  }
}
TEST(EntryVariableLifetime, TwoStepsOneProgram) {
  testing::programFixture f;
  f.csv("sales", k3);
  f.csv("big", k5);
  auto out = f.run(std::string("proc x12 data=t.big start=jan2000; var sales; run;\n") + prog + "\n" + prog);
  for (auto& s : out.steps) EXPECT_EQ(s.returnCode, 0) << f.logText();
}
TEST(EntryVariableLifetime, AfterFixtures) {
  for (int i = 0; i < 3; ++i) {
    testing::programFixture f;
    f.csv("sales", i % 2 ? k5 : k3);
    auto out = f.run(prog);
    EXPECT_EQ(out.steps.at(0).returnCode, 0) << f.logText();
  }
}
TEST(EntryVariableLifetime, Variants) {
  for (const char* p : {"proc x12 data=t.sales start=jan2000; var sales; run;",
                        "proc x12 data=t.sales start=jan2000 date=date; var sales; run;",
                        "proc x12 data=t.sales start=jan2000; var sales cost; run;",
                        "proc x12 data=t.sales start=jan2000; var sales; x11; run;",
                        "proc x12 data=t.sales date=date; var sales; run;",
                        "proc x12 data=t.sales; var sales; run;",
                        "proc x12 data=t.sales start=jan2000; var _numeric_; run;",
                        "proc x12 data=t.sales start=jan2000; var sales--cost; run;",
                        "proc x12 data=t.sales start=jan2000; var s:; run;",
                        "PROC X12 DATA=T.SALES START=JAN2000; VAR SALES; RUN;",
                        "proc x13 data=t.sales start=jan2000; var sales; run;"}) {
    testing::programFixture f;
    f.csv("sales", k3);
    auto out = f.run(p);
    std::printf("%d  %s\n", out.steps.at(0).returnCode, p);
    if (out.steps.at(0).returnCode >= 2000) std::printf("%s", f.logText().c_str());
  }
}
}  // namespace
}  // namespace zov
