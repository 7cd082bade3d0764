// Utility files of rows of doubles: pairs, rows by number, transposition in
// bounded chunks, and the copies between data sets and files.
#include "tsdata/utility_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "zov/bind/datasets.h"
#include "zov/bind/utility.h"

namespace zov {
namespace {

class TsdataUtility : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(ztinit(&first, &second), 0); }
  void TearDown() override { EXPECT_EQ(ztclose(first, second), 0); }
  host::testing::liveHost host{&host::installDataServices};
  ztFile first = nullptr;
  ztFile second = nullptr;
};

// The chunking of the transposition, in 64-bit arithmetic.  Expected rows
// per chunk: min(n, max(2 MB, 8m) / 8m); chunks: ceil(n / rows).  The
// fourth row is the case that wrapped in 32 bits (n x 8m = 2^31) and divided
// by zero; the fifth has a destination row of 2.4e9 bytes, past 2^31.
TEST(TsdataChunks, SixtyFourBitArithmetic) {
  struct chunkCase {
    std::int64_t m, n, rows, chunks;
  };
  const chunkCase kCases[] = {
      {3, 4, 4, 1},                   // 24-byte rows: all in one chunk
      {262144, 3, 1, 3},              // a 2 MB destination row per chunk
      {1, 1000000000, 262144, 3815},  // 1e9 / 262144 = 3814.7
      {262144, 1024, 1, 1024},
      {300000000, 5, 1, 5},
      {std::int64_t{1} << 40, 2, 1, 2},
  };
  for (const chunkCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.m << " x " << c.n);
    zttransPlan plan;
    ASSERT_TRUE(zttransChunks(c.m, c.n, &plan));
    EXPECT_EQ(plan.rowsPerChunk, c.rows);
    EXPECT_EQ(plan.chunks, c.chunks);
    EXPECT_EQ(plan.chunkBytes, c.rows * 8 * c.m);
  }
  zttransPlan plan;
  EXPECT_FALSE(zttransChunks(0, 5, &plan));
  EXPECT_FALSE(zttransChunks(5, 0, &plan));
}

TEST_F(TsdataUtility, PutTransposeGetInOrder) {
  // 3 source rows of 4 doubles: element (j, r) = 10 j + r.
  for (int j = 0; j < 3; ++j) {
    const double row[4] = {10.0 * j, 10.0 * j + 1, 10.0 * j + 2, 10.0 * j + 3};
    ASSERT_EQ(ztput(first, 4, row), 0);
  }
  ASSERT_EQ(zttrans(first, second, 3, 4), 0);
  double row[3];
  for (int r = 0; r < 4; ++r) {  // row -1: the next row, from the first
    ASSERT_EQ(ztget(second, -1, 3, row), 0);
    EXPECT_EQ(row[0], r);
    EXPECT_EQ(row[1], 10 + r);
    EXPECT_EQ(row[2], 20 + r);
  }
  EXPECT_EQ(ztget(second, -1, 3, row), 2);  // past the last row
  ASSERT_EQ(ztget(second, 2, 3, row), 0);   // by number
  EXPECT_EQ(row[1], 12);
  // The source is empty again, ready to be written.
  EXPECT_EQ(ztget(first, 0, 4, row), 2);
  // Source rows longer than the rows kept: the first 2 of each 4 are
  // transposed; a length below the rows kept is refused.
  for (int j = 0; j < 3; ++j) {
    const double longer[4] = {10.0 * j, 10.0 * j + 1, -1, -1};
    ASSERT_EQ(ztput(first, 4, longer), 0);
  }
  ASSERT_EQ(zttrans(first, second, 3, 2, 4), 0);
  for (int r = 0; r < 2; ++r) {
    ASSERT_EQ(ztget(second, -1, 3, row), 0);
    EXPECT_EQ(row[0], r);
    EXPECT_EQ(row[2], 20 + r);
  }
  EXPECT_EQ(ztget(second, -1, 3, row), 2);  // two rows only
  EXPECT_EQ(zttrans(first, second, 3, 4, 2), 5);
  // Bad arguments.
  EXPECT_EQ(ztget(second, -2, 3, row), 2);
  EXPECT_EQ(ztget(second, 0, 0, row), 2);
  EXPECT_EQ(ztput(first, 0, row), 1);
  EXPECT_EQ(zttrans(first, second, 0, 4), 5);
  EXPECT_EQ(ztreset(nullptr), 1);
  EXPECT_EQ(ztinit(nullptr, &second), 1);
}

// Counts the reads of the source while the transposition runs.
xutread_fn* gRead = nullptr;
int gReads = 0;
int countingRead(ztFile f, void* b, std::int64_t n) {
  ++gReads;
  return gRead(f, b, n);
}

TEST_F(TsdataUtility, ThreeChunksWriteWhatOneChunkWould) {
  // m = 262144 source rows of n = 3: each destination row is 2 MB, so the
  // transposition takes three chunks and reads the source three times.
  const std::int64_t m = 262144;
  const int n = 3;
  std::vector<double> rows(static_cast<std::size_t>(m * n));
  for (std::int64_t k = 0; k < m * n; ++k)
    rows[static_cast<std::size_t>(k)] = static_cast<double>(k);
  ASSERT_EQ(ztput(first, static_cast<int>(m * n), rows.data()),
            0);  // all rows at once
  gRead = reinterpret_cast<xutread_fn*>(
      host.rt().table().groups[grpUtility][slot::xutread]);
  gReads = 0;
  host.rt().install<xutread_fn>(grpUtility, slot::xutread, &countingRead);
  ASSERT_EQ(zttrans(first, second, m, n), 0);
  host.rt().install<xutread_fn>(grpUtility, slot::xutread, gRead);
  EXPECT_EQ(gReads, 3 * m);
  std::vector<double> column(static_cast<std::size_t>(m));
  for (int r = 0; r < n; ++r) {
    ASSERT_EQ(ztget(second, r, static_cast<int>(m), column.data()), 0);
    for (std::int64_t j = 0; j < m; j += 4097)
      ASSERT_EQ(column[j], j * n + r) << r << " " << j;
    EXPECT_EQ(column[m - 1], (m - 1) * n + r);
  }
}

TEST_F(TsdataUtility, ShortSourceAndExhaustedMemory) {
  const double row[2] = {1, 2};
  ASSERT_EQ(ztput(first, 2, row), 0);
  EXPECT_EQ(zttrans(first, second, 3, 2), 2);  // 3 rows announced, 1 there
  ASSERT_EQ(ztreset(first), 0);
  ASSERT_EQ(ztput(first, 2, row), 0);
  host.failAllocation(1);
  EXPECT_EQ(zttrans(first, second, 1, 2), 3);
  EXPECT_EQ(zttrans(first, second, 1, 2), 0);  // the switch was one-shot
}

TEST_F(TsdataUtility, RowsBeyondTwoGigabytes) {
  // Row 40,000,000 of 8 doubles starts at byte 2,560,000,000 > 2^31 (a
  // sparse file).
  const std::int64_t rowNumber = 40000000;
  const double out[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(xutseek(first, rowNumber * 64), 0);
  ASSERT_EQ(ztput(first, 8, out), 0);
  double in[8] = {};
  ASSERT_EQ(ztget(first, rowNumber, 8, in), 0);
  EXPECT_EQ(in[7], 8.0);
  ASSERT_EQ(ztget(first, rowNumber - 1, 8, in), 0);
  EXPECT_EQ(in[7], 0.0);
  ASSERT_EQ(ztreset(first), 0);
}

// ztin and ztout over the host's CSV engine, with their callbacks.
int keepOdd(void*, std::int64_t, int, double* row) {
  return static_cast<int>(row[0]) % 2 == 1 ? 0 : 1;
}
int skipAll(void*, std::int64_t, int, double*) { return -1; }
int stopFirst(void*, std::int64_t, int, double*) { return 2; }
int stopAfterTwo(void*, std::int64_t index, int, double*) {
  return index >= 2 ? 2 : 0;
}

TEST_F(TsdataUtility, CopiesBetweenDataSetsAndFiles) {
  host::data::testing::tempLibrary lib;
  lib.write("obs", "x,y\n1,10\n2,20\n3,30\n4,40\n5,50\n");
  dataSetHandle* in = lib.open("obs");
  ASSERT_NE(in, nullptr);
  double row[2];
  transferList* list = nullptr;
  ASSERT_EQ(xdsilst(in, 2, &list), 0);
  xdsbind(list, 1, 0, &row[0], 8);
  xdsbind(list, 2, 0, &row[1], 8);
  xdsidone(list);
  dataSetRequest block;
  block.dataSet = in;
  struct inCase {
    ztRowCallback callback;
    std::int64_t rows;
  };
  const inCase kIn[] = {
      {skipAll, 0}, {stopFirst, 0}, {keepOdd, 3}, {nullptr, 5}};
  for (const inCase& c : kIn) {
    xbyrwnd(in, kRewindGroup);
    EXPECT_EQ(ztin(&block, list, first, nullptr, 2, row, c.callback), c.rows);
  }
  // The last copy kept all five rows; write them out, the callback stopping
  // after two.
  dataSetHandle* out = lib.open("out", kOpenOutput);
  ASSERT_NE(out, nullptr);
  transferList* outList = nullptr;
  ASSERT_EQ(xdsolst(out, 2, 32, &outList), 0);
  for (int k = 1; k <= 2; ++k) {
    variableDescription d;
    xdsvinfo(in, k, &d);
    xdsdefv(outList, &d, 0, &row[k - 1], 8);
  }
  ASSERT_EQ(xdsodone(outList), 0);
  EXPECT_EQ(ztout(out, outList, first, nullptr, 2, row, stopAfterTwo), 0);
  ASSERT_EQ(xdsclose(out, 0), 0);
  EXPECT_EQ(lib.read("out"), "x,y\n1,10\n2,20\n");

  // An empty file writes nothing.
  ASSERT_EQ(ztreset(second), 0);
  dataSetHandle* empty = lib.open("empty", kOpenOutput);
  ASSERT_EQ(xdsolst(empty, 2, 32, &outList), 0);
  ASSERT_EQ(ztcopyv(outList, in, nullptr, 2, 0), 0);  // x and y, as copies
  ASSERT_EQ(xdsodone(outList), 0);
  EXPECT_EQ(ztout(empty, outList, second, nullptr, 2, row, nullptr), 0);
  std::int64_t written = -1;
  xdsattr(empty, kAttrObservations, &written);
  EXPECT_EQ(written, 0);
  ASSERT_EQ(xdsclose(empty, 0), 0);
  EXPECT_EQ(lib.read("empty"), "x,y\n");
  xdsclose(in, 0);
}

}  // namespace
}  // namespace zov
