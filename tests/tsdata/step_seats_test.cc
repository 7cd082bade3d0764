// The SEATS component data set of a BY group: every analysis variable keeps
// its five columns even when SEATS wrote nothing for one of them, and the
// backcast and forecast rows are kept or skipped as the SEATSDECOMP counts
// say.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "numeric/missing.h"
#include "tsdata/step_data.h"
#include "tsdata/utility_files.h"
#include "zov/bind/datasets.h"
#include "zov/bind/utility.h"

namespace zov {
namespace {

constexpr int kVariables = 3;
constexpr int kLength = 6;  // SEATS series length of the group

struct seatsGroup {
  host::testing::liveHost host{&host::installDataServices};
  host::data::testing::tempLibrary lib;
  std::unique_ptr<x12MainStructure> s = std::make_unique<x12MainStructure>();
  std::vector<double> scratch = std::vector<double>(kLength);
  std::vector<double> block = std::vector<double>(5 * kVariables);
  std::vector<double> times = std::vector<double>(kLength);

  seatsGroup() {
    s->analysisCount = kVariables;
    s->workArrayLength = kLength;
    s->seatsSeriesLength = kLength;
    s->groupObservations = kLength;
    s->rowScratch = scratch.data();
    s->seatsBlock = block.data();
    for (int i = 0; i < kLength; ++i) times[i] = 14610 + 31 * i;
    s->timeValues = times.data();
    s->timeCapacity = kLength;
    EXPECT_EQ(ztinit(&s->seatsPair[0], &s->seatsPair[1]), 0);
    s->seatsData.handle = lib.open("comp", kOpenOutput);
    transferList* list = nullptr;
    EXPECT_GE(xdsolst(s->seatsData.handle, 5 * kVariables, 32, &list), 0);
    for (int c = 0; c < 5 * kVariables; ++c) {
      variableDescription d;
      xdsvinit(&d);
      const std::string name = "c" + std::to_string(c);
      std::memset(d.name, ' ', sizeof d.name);
      std::memcpy(d.name, name.data(), name.size());
      d.nameLength = static_cast<std::int16_t>(name.size());
      xdsdefv(list, &d, 0, &block[c], 8, 0, 0);
    }
    EXPECT_GE(xdsodone(list), 0);
    s->seatsList = list;
  }
  ~seatsGroup() { ztclose(s->seatsPair[0], s->seatsPair[1]); }

  // SEATS writes the five rows of variable v: value 100 v + 10 c + t.
  void decompose(int v) {
    std::vector<double> row(kLength);
    for (int c = 0; c < 5; ++c) {
      for (int t = 0; t < kLength; ++t) row[t] = 100 * v + 10 * c + t;
      xutwrite(s->seatsPair[0], row.data(), 8 * kLength);
      ++s->seatsRowCount;
    }
  }

  std::vector<std::vector<std::string>> rows() {
    xdsclose(s->seatsData.handle, 0);
    return host::data::testing::csvRows(lib.read("comp"));
  }
};

TEST(StepSeats, SkippedVariableKeepsItsOwnColumns) {
  seatsGroup g;
  g.decompose(0);
  x12sdpad(*g.s, *g.s, 0);  // the driver after variable 0: nothing to add
  x12sdpad(*g.s, *g.s, 1);  // variable 1: SEATS wrote nothing
  g.decompose(2);
  x12sdpad(*g.s, *g.s, 2);
  EXPECT_EQ(x12sdout(*g.s, *g.s, *g.s), 0);
  const auto rows = g.rows();
  ASSERT_EQ(rows.size(), 1u + kLength);
  for (int t = 0; t < kLength; ++t) {
    const auto& r = rows[1 + t];
    ASSERT_EQ(r.size(), 15u);
    for (int c = 0; c < 5; ++c) {
      EXPECT_EQ(r[c], std::to_string(10 * c + t));             // variable 0
      EXPECT_EQ(r[5 + c], "");                                 // variable 1
      EXPECT_EQ(r[10 + c], std::to_string(200 + 10 * c + t));  // variable 2
    }
  }
}

// A transposition that cannot be made leaves no rows to copy: the writer
// says so in its result and in the step's return code (1016 for memory)
// instead of copying whatever the file held.
TEST(StepSeats, FailedTranspositionIsReported) {
  seatsGroup g;
  for (int v = 0; v < kVariables; ++v) g.decompose(v);
  g.host.failAllocation(1);
  EXPECT_EQ(x12sdout(*g.s, *g.s, *g.s), 1);
  EXPECT_EQ(g.host.returnCode(), 1016);
  EXPECT_EQ(g.rows().size(), 1u) << "the header alone";
}

// The OUT= writer likewise: the rows of the group's tables cannot be
// transposed, so nothing is copied and the return code says why.
TEST(StepSeats, FailedTranspositionOfOutIsReported) {
  seatsGroup g;
  x12MainStructure& s = *g.s;
  ASSERT_EQ(ztinit(&s.inputPair[0], &s.inputPair[1]), 0);
  s.outColumnCount = 2;
  s.outSeriesLength = kLength;
  const std::vector<double> row(kLength, 1.0);
  for (int c = 0; c < 2; ++c) xutwrite(s.inputPair[0], row.data(), 8 * kLength);
  g.host.failAllocation(1);
  EXPECT_EQ(X12OUT(s, s, s), 1);
  EXPECT_EQ(g.host.returnCode(), 1016);
  ztclose(s.inputPair[0], s.inputPair[1]);
}

TEST(StepSeats, BackcastAndForecastRowsFollowTheSeatsCounts) {
  // L = 6 rows: c backcast periods in front, f forecast periods at the end.
  struct Case {
    int c, f, nb, nf;
    std::vector<int> written;  // rows a that reach the data set
  } const cases[] = {
      {2, 0, 0, 0, {2, 3, 4, 5}},     // backcasts not asked for: skipped
      {2, 0, 1, 0, {1, 2, 3, 4, 5}},  // the last backcast is kept
      {0, 2, 0, 0, {0, 1, 2, 3}},     // forecasts not asked for: skipped
      {0, 2, 0, 1, {0, 1, 2, 3, 4}},  // the first forecast is kept
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.c << k.f << k.nb << k.nf);
    seatsGroup g;
    g.s->seriesBackcasts = k.c;
    g.s->seriesForecasts = k.f;
    g.s->seatsDecomp.backcast = {k.nb > 0 ? 1 : 0, k.nb};
    g.s->seatsDecomp.lead = {k.nf > 0 ? 1 : 0, k.nf};
    std::vector<int> written;
    for (int a = 0; a < kLength; ++a)
      if (x12sdob(*g.s, *g.s, *g.s, a, 15, g.block.data()) == 0)
        written.push_back(a);
    EXPECT_EQ(written, k.written);
  }
}

}  // namespace
}  // namespace zov
