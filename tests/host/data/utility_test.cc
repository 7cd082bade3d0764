// Utility files through their services: rows written, positioned, cut and
// read back, the end-of-file status, and offsets beyond 2 GB.
#include "zov/bind/utility.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/host_utility_files.h"

namespace zov::host::data {
namespace {

openRequest utilityRequest() {
  openRequest r;
  std::memcpy(r.memberType, "UTILITY ", 8);
  r.mode = kOpenUtilityMode;
  return r;
}

TEST(HostDataUtility, WriteSeekTruncateRead) {
  zov::host::testing::liveHost host(&installDataServices);
  ztFile f = nullptr;
  const openRequest request = utilityRequest();
  ASSERT_EQ(xutopen(&f, &request), 0);
  const double rows[3][2] = {{1, 2}, {3, 4}, {5, 6}};
  ASSERT_EQ(xutwrite(f, rows, sizeof rows), 0);
  std::int64_t at = -1;
  ASSERT_EQ(xuttell(f, &at), 0);
  EXPECT_EQ(at, 48);
  double row[2] = {};
  ASSERT_EQ(xutseek(f, 16), 0);  // row 1
  ASSERT_EQ(xutread(f, row, 16), 0);
  EXPECT_EQ(row[0], 3);
  EXPECT_EQ(row[1], 4);
  // Cut after row 1: the third row is gone and reading it is the end.
  ASSERT_EQ(xutseek(f, kSeekTruncate), 0);
  EXPECT_TRUE(isEndOfData(xutread(f, row, 16)));
  EXPECT_EQ(current()->utilities().size(f), 32);
  // A short read is the end of the file too.
  ASSERT_EQ(xutseek(f, 24), 0);
  EXPECT_TRUE(isEndOfData(xutread(f, row, 16)));
  ASSERT_EQ(xutclose(f, 1), 0);
  EXPECT_LT(xutclose(f, 1), 0);  // a closed handle is refused
  // A data-set request is not a utility file.
  openRequest data;
  data.mode = kOpenInput;
  EXPECT_LT(xutopen(&f, &data), 0);
}

TEST(HostDataUtility, OffsetsBeyondTwoGigabytes) {
  zov::host::testing::liveHost host(&installDataServices);
  ztFile f = nullptr;
  const openRequest request = utilityRequest();
  ASSERT_EQ(xutopen(&f, &request), 0);
  // A sparse file: one row of 8 doubles at row 40,000,000 (byte
  // 2,560,000,000, past 2^31 = 2,147,483,648).
  const std::int64_t offset = std::int64_t{40000000} * 64;
  double out[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(xutseek(f, offset), 0);
  ASSERT_EQ(xutwrite(f, out, sizeof out), 0);
  EXPECT_EQ(current()->utilities().size(f), offset + 64);
  double in[8] = {};
  ASSERT_EQ(xutseek(f, offset), 0);
  ASSERT_EQ(xutread(f, in, sizeof in), 0);
  EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
  // The hole reads as zeros.
  ASSERT_EQ(xutseek(f, offset - 64), 0);
  ASSERT_EQ(xutread(f, in, sizeof in), 0);
  EXPECT_EQ(in[0], 0.0);
  ASSERT_EQ(xutclose(f, 1), 0);
}

// Small writes are gathered before they reach the file: rows written one
// after the other, a row overwritten behind the gathered ones, a jump ahead
// and a large write all read back as written, and the size counts them.
TEST(HostDataUtility, GatheredWritesReadBackInOrder) {
  zov::host::testing::liveHost host(&installDataServices);
  ztFile f = nullptr;
  const openRequest request = utilityRequest();
  ASSERT_EQ(xutopen(&f, &request), 0);
  constexpr int kRows = 50000;  // 400 KB: more than one buffer's worth
  for (int k = 0; k < kRows; ++k) {
    const double v = k;
    ASSERT_EQ(xutwrite(f, &v, sizeof v), 0);
  }
  const double changed = -7;
  ASSERT_EQ(xutseek(f, 8 * 100), 0);  // behind the gathered bytes
  ASSERT_EQ(xutwrite(f, &changed, sizeof changed), 0);
  ASSERT_EQ(xutseek(f, 8 * (kRows + 10)), 0);  // a hole, then one row
  ASSERT_EQ(xutwrite(f, &changed, sizeof changed), 0);
  std::vector<double> big(40000, 3.5);  // one write larger than the buffer
  ASSERT_EQ(xutwrite(f, big.data(), 8 * big.size()), 0);
  EXPECT_EQ(current()->utilities().size(f),
            8 * (kRows + 11 + static_cast<std::int64_t>(big.size())));
  std::vector<double> back(kRows + 11 + big.size());
  ASSERT_EQ(xutseek(f, 0), 0);
  ASSERT_EQ(xutread(f, back.data(), 8 * back.size()), 0);
  for (int k = 0; k < kRows; ++k) ASSERT_EQ(back[k], k == 100 ? -7.0 : k) << k;
  EXPECT_EQ(back[kRows], 0.0);
  EXPECT_EQ(back[kRows + 10], -7.0);
  EXPECT_EQ(back.back(), 3.5);
  // A cut writes what was gathered first, then cuts at the position.
  ASSERT_EQ(xutseek(f, 16), 0);
  ASSERT_EQ(xutwrite(f, &changed, sizeof changed), 0);
  ASSERT_EQ(xutseek(f, kSeekTruncate), 0);
  EXPECT_EQ(current()->utilities().size(f), 24);
  double row[3] = {};
  ASSERT_EQ(xutseek(f, 0), 0);
  ASSERT_EQ(xutread(f, row, sizeof row), 0);
  EXPECT_EQ(row[2], -7.0);
  ASSERT_EQ(xutclose(f, 1), 0);
}

}  // namespace
}  // namespace zov::host::data
