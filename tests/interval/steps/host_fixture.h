// A live host for the interval tests, and an independent civil calendar for
// expected values.
//
// The civil calendar is the proleptic Gregorian one of H. Hinnant,
// "chrono-Compatible Low-Level Date Algorithms" (days_from_civil,
// civil_from_days), shifted to count days from 1 January 1960.  It agrees
// with the host's calendar for the years the tests use (before 4000).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "host/core/testing.h"
#include "host/install.h"
#include "interval/interval.h"
#include "numeric/missing.h"

namespace zov::testcal {

struct ymd {
  int y, m, d;
};

constexpr std::int64_t kEpoch1960 = -3653;  // 1960-01-01 from 1970-01-01

constexpr std::int64_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 - kEpoch1960;
}

constexpr ymd civilFromDays(std::int64_t z) {
  z += 719468 + kEpoch1960;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe =
      (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(y + (m <= 2)), m, d};
}

static_assert(daysFromCivil(1960, 1, 1) == 0);
static_assert(daysFromCivil(1582, 1, 1) == -138061);

// 0 Sunday .. 6 Saturday.
constexpr int weekday(std::int64_t z) {
  return static_cast<int>(((z + 5) % 7 + 7) % 7);
}

// ISO 8601 week-numbering year and week of a day.
inline void isoWeek(std::int64_t z, int* year, int* week) {
  const int wd = (weekday(z) + 6) % 7;  // 0 Monday
  const std::int64_t thursday = z - wd + 3;
  const ymd t = civilFromDays(thursday);
  *year = t.y;
  *week = static_cast<int>((thursday - daysFromCivil(t.y, 1, 1)) / 7 + 1);
}

}  // namespace zov::testcal

namespace zov {

// A live host with every installed component (date services included).
class intervalHost {
 public:
  intervalHost() : host_(&host::installAllServices) {}
  host::testing::liveHost& live() { return host_; }

 private:
  host::testing::liveHost host_;
};

// A test fixture whose tests run against the live host.
class intervalHostTest : public ::testing::Test {
 protected:
  intervalHost host_;
};

// The descriptor of an interval name that must parse.
inline intervalDescriptor parse(const char* name) {
  intervalDescriptor d;
  EXPECT_EQ(zintprs(name, -1, &d), 0) << name;
  return d;
}

inline bool sameBits(double a, double b) {
  return doubleBits(a) == doubleBits(b);
}

}  // namespace zov
