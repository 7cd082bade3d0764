// The 240 places after each series: counts of backcasts and forecasts as
// large as a 32-bit integer are added without overflow and refused.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "tsdata/step_data.h"
#include "zov/codes.h"

namespace zov {
namespace {

TEST(StepCounts, LargestCountsAreRefusedWithoutOverflow) {
  struct Case {
    int lead, backcast, seatsLead;
    const char* says;
  };
  const Case cases[] = {
      {INT_MAX, 1, 0, "1 backcasts and 2147483647 forecasts"},
      {0, INT_MAX, 0, "2147483647 backcasts and 0 forecasts"},
      {INT_MAX, INT_MAX, INT_MAX, "2147483647 backcasts and 2147483647"},
      {0, 0, INT_MAX, "0 backcasts and 2147483647 forecasts"},
  };
  for (const Case& c : cases) {
    host::testing::liveHost host{&host::installDataServices};
    auto s = std::make_unique<x12MainStructure>();
    s->accepted = 1;
    s->forecast.lead = {1, c.lead};
    s->forecast.backcast = {1, c.backcast};
    if (c.seatsLead != 0) s->seatsDecomp.lead = {1, c.seatsLead};
    EXPECT_EQ(x12ds(*s, *s, *s, *s), 0);
    EXPECT_EQ(s->accepted, 0) << c.says;
    EXPECT_EQ(host.rt().stepReturnCode(), kRcDataError);
    EXPECT_TRUE(host.logContains(c.says)) << host.logText();
    x12dsClose(*s);
  }
}

}  // namespace
}  // namespace zov
