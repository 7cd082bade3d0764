// A date of a series as (year, period): the period runs 1..s for s periods
// per year and is 0 when s = 1.  Shared by the span routines, the statement
// translation and the engine.
#pragma once

#include <cstdint>

namespace zov {

struct seriesDate {
  std::int32_t year = 0;
  std::int32_t period = 0;
};

// The room of a date's label with its NUL: "JAN1949" and "1960Q1 " take 7
// characters, a five-digit year one more ("JAN10000").
inline constexpr int kDateLabelRoom = 9;

}  // namespace zov
