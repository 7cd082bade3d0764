// The OutlierDetection factoid with its span rule, and the regression rows
// of the ModelDescription factoid.
#include <gtest/gtest.h>

#include "../output/output_fixture.h"
#include "automdl/outliers.h"
#include "regarima/regression_list.h"

namespace zov {
namespace {

struct OutlierInfo : testing::OutputFixture {
  void SetUp() override {
    OutputFixture::SetUp();
    numericTexts();
    state->modelSpanStart = state->seriesStart = {1990, 1};
    state->modelSpanLength = 120;
  }
  // The factoid's items as recorded.
  std::vector<std::string> factoid(seriesDate start, seriesDate end,
                                   std::int32_t (&on)[3]) {
    const double crit[3] = {3.5, 4, 4.5};
    const std::int32_t method = 1;
    return grep(record([&] {
                  prtoinf(*state, start, end, on[0], on[1], on[2], method,
                          crit);
                }),
                "rvk");
  }
};

TEST_F(OutlierInfo, SpanCountAndKinds) {
  struct Case {
    const char* name;
    seriesDate start, end;
    std::int32_t on[3];
    const char* from;
    const char* to;
    int count;
    std::int32_t after[3];  // the switches afterwards
  };
  const Case cases[] = {
      // A span from before the series is shown from its start.
      {"before the start",
       {1989, 6},
       {1990, 12},
       {1, 1, 1},
       "JAN1990",
       "DEC1990",
       12,
       {1, 1, 1}},
      // Without AO the count is one less than the periods of the span.
      {"AO not searched",
       {1990, 3},
       {1990, 12},
       {0, 1, 1},
       "MAR1990",
       "NOV1990",
       9,
       {0, 1, 1}},
      // One observation with AO searched: count 1, LS switched off.
      {"one observation",
       {1990, 5},
       {1990, 5},
       {1, 1, 0},
       "MAY1990",
       "MAY1990",
       1,
       {1, 0, 0}},
      // Nothing left: every kind off.
      {"empty",
       {1990, 5},
       {1990, 4},
       {0, 1, 1},
       "MAY1990",
       "MAR1990",
       -1,
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state->outlierInfoDone = 0;
    std::int32_t on[3] = {c.on[0], c.on[1], c.on[2]};
    const std::string all = joined(factoid(c.start, c.end, on));
    EXPECT_NE(all.find(std::string("267:66=\"[2010] ") + c.from + " " + c.to),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("\"[2014]\", 287:4=" + std::to_string(c.count)),
              std::string::npos)
        << all;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(on[k], c.after[k]) << k;
    // Critical values of the kinds still searched only.
    EXPECT_EQ(all.find("[2016]") != std::string::npos, c.after[1] == 1);
    // The rule alone, as the search applies it, gives the same switches.
    std::int32_t rule[3] = {c.on[0], c.on[1], c.on[2]};
    outlierSpanRule(*state, c.start, c.end, rule[0], rule[1], rule[2]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rule[k], c.after[k]) << k;
  }
  // Once per series: a second call writes nothing and changes nothing.
  std::int32_t on[3] = {1, 1, 1};
  EXPECT_TRUE(factoid({1990, 5}, {1990, 5}, on).empty());
  EXPECT_EQ(on[1], 1);
}

TEST_F(OutlierInfo, ModelDescriptionRows) {
  x12MainStructure& s = *state;
  addreg(s, 0, 300, 0, 300, 1, 0);   // constant
  addreg(s, 0, 342, 5, 341, 16, 0);  // an identified AO
  addreg(s, 0, 343, 9, 341, 17, 0);  // and LS, in the same group
  addreg(s, 0, 342, 7, 1001, 13, 0);
  ASSERT_EQ(s.groupCount, 3);
  // Two regressors held out of the fit, labelled by codes 312 and 313
  // (their catalogue texts "AO" and "LS").
  s.heldCount = 2;
  s.heldPointers[0] = 1;
  s.heldPointers[1] = 2;
  s.heldPointers[2] = 3;
  s.heldLabelCodes[1] = 312;
  s.heldLabelCodes[2] = 313;
  s.heldTypes[1] = 13;
  s.heldTypes[2] = 14;
  void* factoid =
      createFactoid(s, "oqa.x12.ModelDescription", "ModelDescription", {});
  const auto rows = grep(record([&] { prtmdsc(s, factoid); }), "rvkAddItem");
  ASSERT_EQ(rows.size(), 5u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(rows[i].find("296:66=\"[759]\""), std::string::npos) << rows[i];
  EXPECT_NE(rows[3].find("296:66=\"[732]\", 287:20=\"AO\", 272:3=30"),
            std::string::npos)
      << rows[3];
  EXPECT_NE(rows[4].find("287:20=\"LS\""), std::string::npos) << rows[4];
  // A null factoid: no row, the labels still fetched.
  EXPECT_TRUE(grep(record([&] { prtmdsc(s, nullptr); }), "rvkAddItem").empty());
  EXPECT_EQ(s.fatal, 0);
  // A label that cannot be fetched ends the routine with the fatal flag.
  s.heldPointers[2] = 9;
  s.heldCount = 3;
  s.heldPointers[3] = 4;
  s.heldTypes[3] = 13;
  prtmdsc(s, nullptr);
  EXPECT_EQ(s.fatal, 1);
}

}  // namespace
}  // namespace zov
