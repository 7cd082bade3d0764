// The heading of table F2A says what it holds: average percent changes of
// the components in a multiplicative adjustment, average differences in an
// additive one (the same table titled as percent changes misnamed the
// differences of an additive run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::exampleSeries;
using zov::testing::scratchRun;

TEST(SummaryTitles, F2ATitleFollowsTheMode) {
  std::vector<double> airline;
  for (const std::string& s : exampleSeries("airline.csv").values)
    airline.push_back(std::stod(s));
  scratchRun run("summary-titles");
  run.writeSeries("series", 12, airline, 1949);
  const struct {
    const char* mode;
    const char* title;
  } cases[] = {
      {"mult",
       "F2A  Average Percent Change without Regard to Sign over the Indicated "
       "Span"},
      {"add",
       "F2A  Average Differences without Regard to Sign over the Indicated "
       "Span"},
  };
  for (const auto& c : cases) {
    std::string log;
    ASSERT_EQ(run.run(std::string("proc x12 data=d.series date=date;\n var y;\n"
                                  " x11 mode=") +
                          c.mode + ";\nrun;\n",
                      log),
              0)
        << log;
    const std::string listing = run.listing();
    EXPECT_NE(listing.find(c.title), std::string::npos) << c.mode;
    EXPECT_EQ(listing.find("F2A  Average", listing.find(c.title) + 1),
              std::string::npos)
        << c.mode;
  }
}

}  // namespace
