// The interval descriptor: the fixed record of a parsed interval name.  It
// sits in the lowest folder because the statement settings and the
// series-input records embed it; the interval routines are in
// interval/interval.h.
#pragma once

#include <cstdint>

namespace zov {

// Interval codes (one unsigned byte).
using intervalCode = std::uint8_t;

// Longest interval name.
inline constexpr int kIntervalNameMax = 21;

// The fixed record of an interval.  Valid only after zintprs (directly or
// through zintcod / zintmak) returned 0.  Copied by value.
struct intervalDescriptor {
  char kind = 0;  // kKindDate, kKindDatetime, kKindObs, kKindNone
  intervalCode code = 0;
  std::int32_t multiplier = 0;   // at least 1
  std::int32_t shift = 0;        // counted from 0 (name's ".s" stored as s-1)
  std::uint8_t workingDays = 0;  // WEEKDAY only: days that are not weekend
  std::uint8_t weekend[7] = {};  // WEEKDAY only: Sunday..Saturday, 1 = weekend
  char name[kIntervalNameMax + 1] = {};  // the name as passed to zintprs
  std::int16_t nameLength = 0;           // 1..21
  std::uint64_t slot = 0;                // 0 after parsing; copied along
};

}  // namespace zov
