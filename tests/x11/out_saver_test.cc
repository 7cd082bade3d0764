// The OUT= table saver: columns written in their plan order, missing
// columns filled with their notes, the trials of the transformation test
// writing nothing, and the end of a group completing every column.
#include "x11/out_saver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/install.h"
#include "numeric/missing.h"
#include "tsdata/step_data.h"
#include "tsdata/utility_files.h"
#include "x11/table_dictionary.h"

namespace zov {
namespace {

constexpr int kRows = 4;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1))
    ++n;
  return n;
}

// One analysis variable y that selected the tables of the given slots.
struct saverGroup {
  host::testing::liveHost host{&host::installDataServices};
  std::unique_ptr<x12MainStructure> s = std::make_unique<x12MainStructure>();
  stepVariable y;
  std::vector<std::int32_t> plan = std::vector<std::int32_t>(kSlotCount);
  std::vector<std::int32_t> owners = std::vector<std::int32_t>(kSlotCount);
  std::vector<double> scratch = std::vector<double>(kRows);

  explicit saverGroup(std::initializer_list<int> slots) {
    std::memcpy(y.name, "y", 1);
    y.nameLength = 1;
    int column = 0;
    for (int slot : slots) {
      owners[column] = slot - 1;
      plan[slot - 1] = ++column;
    }
    s->analysisCount = 1;
    s->analysisVars = &y;
    s->outSlotColumns = plan.data();
    s->outColumnSlots = owners.data();
    s->outColumnCount = column;
    s->outSeriesLength = kRows;
    s->outRowEnd = kRows;
    s->workArrayLength = kRows;
    s->rowScratch = scratch.data();
    s->backcastCount = 0;  // the columns start with the observations
    EXPECT_EQ(ztinit(&s->inputPair[0], &s->inputPair[1]), 0);
  }
  ~saverGroup() { ztclose(s->inputPair[0], s->inputPair[1]); }

  // The columns written so far, each kRows values.
  std::vector<std::vector<double>> columns() {
    const int m = static_cast<int>(s->outColumnsWritten);
    std::vector<std::vector<double>> out(m, std::vector<double>(kRows));
    if (m == 0) return out;
    EXPECT_EQ(zttrans(s->inputPair[0], s->inputPair[1], m, kRows), 0);
    std::vector<double> row(static_cast<std::size_t>(m));
    for (int r = 0; r < kRows; ++r) {
      EXPECT_EQ(ztget(s->inputPair[1], r, m, row.data()), 0);
      for (int c = 0; c < m; ++c) out[c][r] = row[c];
    }
    return out;
  }
};

TEST(OutSaver, SkippedColumnIsFilledWithItsNotes) {
  // Tables 2, 13 and 16 have the OUT= slots 1, 2 and 3.
  ASSERT_EQ(tableSlot(2), 1);
  ASSERT_EQ(tableSlot(13), 2);
  ASSERT_EQ(tableSlot(16), 3);
  saverGroup g({1, 2, 3});
  // 1e9 is a value like any other; a missing observation is missing.
  const double a1[kRows] = {1.5, 1e9, -2, kMissing};
  const double a3[kRows] = {10, 20, 30, 40};
  savout(*g.s, *g.s, *g.s, *g.s, a1, 0, kRows - 1, 2);
  savout(*g.s, *g.s, *g.s, *g.s, a3, 1, 2, 16);  // table 13 never produced
  EXPECT_EQ(g.s->outColumnsWritten, 3);
  const auto c = g.columns();
  EXPECT_EQ(c[0][0], 1.5);
  EXPECT_EQ(c[0][1], 1e9);
  EXPECT_EQ(c[0][2], -2);
  EXPECT_TRUE(isMissing(c[0][3]));
  for (double v : c[1]) EXPECT_TRUE(isMissing(v));
  EXPECT_TRUE(isMissing(c[2][0]));  // outside first..last
  EXPECT_EQ(c[2][1], 20);
  EXPECT_EQ(c[2][2], 30);
  EXPECT_TRUE(isMissing(c[2][3]));
  const std::string log = g.host.logText();
  EXPECT_EQ(count(log, "Table A2 of the series y was not produced"), 1) << log;
  EXPECT_EQ(count(log, "Table A2 (prior-adjustment factors)"), 1);
}

TEST(OutSaver, NonFiniteTableFailsTheSeriesAndIsWrittenMissing) {
  // An infinity or a NaN that is not a missing value never reaches OUT=:
  // the table is written missing, the series fails with the table and the
  // date of the first such value.
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    saverGroup g({1, 2});
    std::strcpy(g.s->seriesName, "y");
    g.s->x11Period = 12;
    g.s->x11StartYear = 2000;
    const double a1[kRows] = {1.5, 2, bad, 4};  // position 2: Feb 2000
    savout(*g.s, *g.s, *g.s, *g.s, a1, 0, kRows - 1, 2);
    EXPECT_EQ(g.s->outColumnsWritten, 1);
    const auto c = g.columns();
    for (double v : c[0]) EXPECT_TRUE(isMissing(v));
    EXPECT_TRUE(g.host.logContains(
        "ERROR: The table A1 of the series y holds a value that is not a "
        "finite number at FEB2000"))
        << g.host.logText();
    EXPECT_EQ(g.s->fatal, 1);
    EXPECT_EQ(g.s->seriesFailed, 1);
    EXPECT_EQ(g.s->byGroupFailed, 1);
  }
}

TEST(OutSaver, CategoryNoteOnceAndTrialsWriteNothing) {
  saverGroup g({1, 9, 19});  // A1, A8 (table 24, a regression effect), B1
  const double x[kRows] = {1, 2, 3, 4};
  g.s->x11PrintOff = 1;  // a trial of the transformation test
  savout(*g.s, *g.s, *g.s, *g.s, x, 0, 3, 2);
  EXPECT_EQ(g.s->outColumnsWritten, 0);
  g.s->x11PrintOff = 0;
  savout(*g.s, *g.s, *g.s, *g.s, x, 0, 3, 2);
  savout(*g.s, *g.s, *g.s, *g.s, nullptr, 0, 0, 0);  // the end of the group
  EXPECT_EQ(g.s->outColumnsWritten, 3);
  g.s->outColumnsWritten = 0;  // the next group
  ztreset(g.s->inputPair[0]);
  savout(*g.s, *g.s, *g.s, *g.s, nullptr, 0, 0, 0);
  EXPECT_EQ(g.s->outColumnsWritten, 3);
  const std::string log = g.host.logText();
  EXPECT_EQ(count(log, "Tables A6 to A10 are produced only"), 1) << log;
  EXPECT_EQ(count(log, "Table A8 of the series y was not produced"), 2);
  EXPECT_EQ(count(log, "Table A1 of the series y was not produced"), 1);
}

TEST(OutSaver, ColumnWithoutPlanIsAnInternalError) {
  saverGroup g({1});
  const double x[kRows] = {1, 2, 3, 4};
  savout(*g.s, *g.s, *g.s, *g.s, x, 0, 3, 16);  // table 16 has no column for y
  EXPECT_EQ(g.s->outColumnsWritten, 0);
  EXPECT_EQ(g.host.returnCode(), 9999);
}

}  // namespace
}  // namespace zov
