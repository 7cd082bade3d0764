// The X-11 driver end to end: the work area reset of x11ini, the output
// groups of x11ari in their nesting and release order, the first pass's A1
// in OUT=, and a BY group that fails its preparation while the next one
// runs.  Expected values are the data themselves.
#include "stages/x11_stage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_testing.h"
#include "host/install.h"
#include "host/report/report_service.h"
#include "host/report/writer.h"
#include "numeric/missing.h"
#include "tests/common/files.h"
#include "tests/entry/run_fixture.h"
#include "tests/x11/work_area.h"
#include "x11/first_pass.h"

namespace zov {
namespace {

using table = std::vector<std::vector<std::string>>;

using testing::readCsv;

TEST(X11Driver, ResetFillsTheNeutralFactor) {
  // 100 positions, s = 12: factor arrays 1 (0 additive), value arrays 0,
  // 100 / 12 + 1 = 9 year sigmas 0; regFactorTC and the prior factors (no
  // prior adjustment here) are reset too.
  for (int mode : {0, 1}) {
    testing::workArea a(100);
    a->decompositionMode = static_cast<DecompositionMode>(mode);
    for (auto& v : a.arrays) std::fill(v.begin(), v.end(), -5.0);
    x11ini(*a);
    const double neutral = mode == 1 ? 0.0 : 1.0;
    for (int t = 1; t <= 100; ++t) {
      EXPECT_EQ(a->x11SeasonalFactors[t], neutral);
      EXPECT_EQ(a->regFactorTC[t], neutral);
      EXPECT_EQ(a->priorAdjFactors[t], neutral);
      EXPECT_EQ(a->x11Trend[t], 0.0);
    }
    for (int j = 1; j <= 9; ++j) EXPECT_EQ(a->x11YearSigma[j], 0.0);
    EXPECT_EQ(a->x11YearSigma[10], -5.0);
  }
}

// The prior factors are copied into the work area only when the prior
// adjustment applied them, and no more than the layout from their position
// holds: 120 factors of 2 from position 1 of a 100-position layout.
TEST(X11Driver, PriorFactorsCopiedOnlyWhenApplied) {
  for (int applied : {0, 1}) {
    testing::workArea a(100);
    std::vector<double> factors(120, 2.0);
    a->priorFactors = factors.data();
    a->priorFactorRows = 120;
    a->priorCopyPos = 1;
    a->priorAdjApplied = applied;
    x11ini(*a);
    EXPECT_EQ(a->priorAdjCount, applied ? 100 : 0);
    for (int t = 1; t <= 100; ++t)
      EXPECT_EQ(a->priorAdjFactors[t], applied ? 2.0 : 1.0) << t;
  }
}

TEST(X11Driver, FirstPassDividesThePriorFactorsOut) {
  // 36 observations from position 1, prior factors 2 (multiplicative; 2
  // subtracted in the additive mode), the fifth value a missing
  // observation and the seventh a value of 1e9: the extended series is the
  // prepared one without the factors, the missing observation stays
  // missing, 1e9 is divided like any value, and the B pass starts from it.
  for (int mode : {2, 1}) {
    testing::workArea a(60);
    x12MainStructure& s = *a;
    s.decompositionMode = static_cast<DecompositionMode>(mode);
    s.posFirstBackcast = s.posFirstObs = 1;
    s.posLastObs = s.posLastForecast = 36;
    s.seriesObsPlusBeyond = 36;
    s.dataObsFromSeriesStart = 36;
    s.priorAdjCount = 36;
    s.missingObsCount = 1;
    for (int t = 1; t <= 36; ++t) {
      s.originalSeries[t] = s.preparedSeries[t] = 10.0 + t;
      s.priorAdjFactors[t] = 2.0;
    }
    s.originalSeries[5] = s.preparedSeries[5] = kMissing;
    s.originalSeries[7] = s.preparedSeries[7] = 1e9;
    x11pt1(s, s, s, s, s, s, 1);
    EXPECT_EQ(s.decompositionMode, mode == 2
                                       ? DecompositionMode::kMultiplicative
                                       : DecompositionMode::kAdditive);
    EXPECT_EQ(s.x11Pass, 1);
    EXPECT_EQ(s.extendedSeries[3], mode == 1 ? 11.0 : 6.5);
    EXPECT_EQ(doubleBits(s.extendedSeries[5]), kMissingBits);
    EXPECT_EQ(doubleBits(s.x11SeriesCopy1[5]), kMissingBits);
    EXPECT_EQ(s.extendedSeries[7], mode == 1 ? 1e9 - 2 : 5e8);
    EXPECT_EQ(s.x11ModSeries[36], s.extendedSeries[36]);
    EXPECT_EQ(s.x11SeriesCopy3[3], 13.0);
    EXPECT_EQ(a.pool.live, 0);
  }
}

TEST(X11Driver, FirstPassOfAnotherPeriodSaysA1IsNotPrinted) {
  // A period other than 12 or 4 has no year-by-period table: a note, and
  // the step's return code stays 0.
  host::testing::liveHost host{&host::installAllServices};
  testing::workArea a(60, 6);
  x12MainStructure& s = *a;
  s.posFirstBackcast = s.posFirstObs = 1;
  s.posLastObs = s.posLastForecast = 36;
  s.seriesObsPlusBeyond = s.dataObsFromSeriesStart = 36;
  s.tablePrintFlags[2] = 1;
  x11pt1(s, s, s, s, s, s, 1);
  EXPECT_TRUE(host.logContains("Table A1 is not printed for a series of 6"))
      << host.logText();
  EXPECT_EQ(host.returnCode(), 0);
}

// "2000-01-01" and on, n months; value 100 + k + k % 12, or empty for the
// `gaps` months from the eleventh on (inside the span, which keeps them).
std::string rows(const std::string& group, int year, int n, int gaps = 0) {
  return testing::monthlyCsvRows(n, year, group + ",", [&](int k) {
    return k >= 10 && k < 10 + gaps ? std::string() : testing::seasonalValue(k);
  });
}

TEST(X11Driver, GroupsAndFirstPassOverTwoByGroups) {
  // Group a has 81 missing values among 120 months and is refused; group b
  // (48 months) runs: A1 in OUT= is its data and D11 is filled.  The
  // refused group makes the step's code 108, which keeps OUT=.
  testing::programFixture f;
  f.csv("g", "g,date,y\n" + rows("a", 2000, 120, 81) + rows("b", 2010, 48));
  host::report::reportWriter& writer = *host::report::current();
  writer.clearRecorded();
  writer.setRecording(true);
  auto out = f.run(
      "proc x12 data=t.g date=date; by g; var y; x11 mode=mult;"
      " output out=t.o a1 d11; run;");
  writer.setRecording(false);
  EXPECT_EQ(out.steps[0].returnCode, 108) << f.logText();
  const std::string log = f.logText();
  EXPECT_EQ(testing::countOf(
                log, "each of its 81 missing values takes a regressor"),
            1)
      << log;
  EXPECT_EQ(testing::countOf(log, "cannot prepare the series y"), 1);
  EXPECT_EQ(testing::countOf(log, "(x11pt2) is not built yet"), 0);
  EXPECT_EQ(testing::countOf(log, "(x11pt3) is not built yet"), 0);

  const table o = readCsv(f.folder() / "o.csv");
  ASSERT_EQ(o.size(), 1u + 120 + 48);
  for (std::size_t r = 1; r <= 120; ++r) EXPECT_EQ(o[r][2], "") << r;
  for (int k = 0; k < 48; ++k) {
    EXPECT_EQ(o[121 + k][2], std::to_string(100 + k + k % 12)) << k;
    EXPECT_GT(std::stod(o[121 + k][3]), 0.0) << k;
  }

  // The factoid of the refused group, then the groups of the one that ran:
  // X11Tables holds BandCTables and DTables, released in reverse order.
  std::map<std::string, std::string> names;  // handle -> object name
  std::vector<std::string> events;
  for (const std::string& l : writer.recorded()) {
    const bool opens = l.find("rvkOpenGroup") != std::string::npos ||
                       l.find("rvkCreate") != std::string::npos;
    for (const char* name :
         {"MissingExtreme", "X11Tables", "BandCTables", "DTables"}) {
      const auto at = l.find("144:12=");
      if (!opens || l.find(name) == std::string::npos ||
          at == std::string::npos)
        continue;
      const auto end = l.find_first_of(",]", at);
      names[l.substr(at + 7, end - at - 7)] = name;
      events.push_back(std::string("open ") + name);
    }
    const auto on = l.find("release(4) on ");
    if (on == std::string::npos) continue;
    const std::string handle =
        l.substr(on + 14, l.find(' ', on + 14) - on - 14);
    if (names.count(handle)) events.push_back("release " + names[handle]);
  }
  const std::vector<std::string> expected = {
      "open MissingExtreme", "release MissingExtreme", "open X11Tables",
      "open BandCTables",    "release BandCTables",    "open DTables",
      "release DTables",     "release X11Tables"};
  EXPECT_EQ(events, expected);
  // A monthly group read by its date variable (no SEASONS=) prints A1
  // through the monthly year-by-period object ("MTs").
  std::string object;
  for (const std::string& l : writer.recorded()) {
    const auto at = l.find("rvkOpenTemplate on manager");
    if (at == std::string::npos || l.find("\"A1\"") == std::string::npos)
      continue;
    const auto d = l.find("0:12=data#");
    object = l.substr(d + 5, l.find(',', d) - d - 5);
  }
  bool monthly = false;
  for (const std::string& l : writer.recorded())
    if (!object.empty() &&
        l.find("144:12=" + object + ",") != std::string::npos)
      monthly = l.find("\"MTs\"") != std::string::npos;
  EXPECT_TRUE(monthly) << object;
  // The factoid's rows: 81 missing, none too large, 81 in all.
  std::string factoid;
  for (const auto& [handle, name] : names)
    if (name == "MissingExtreme") factoid = handle;
  std::vector<std::string> counts;
  for (const std::string& l : writer.recorded()) {
    if (l.find("rvkAddItem on " + factoid + " ") == std::string::npos) continue;
    const auto at = l.find("287:3=");
    counts.push_back(l.substr(at + 6, l.find_first_of(",]", at) - at - 6));
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"81", "0", "81"}));
}

}  // namespace
}  // namespace zov
