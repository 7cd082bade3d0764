// The time axis of one series as the event library sees it.
#pragma once

#include <cstdint>

#include "interval/interval.h"

namespace zov {

// Built by the series reader for each BY group and only read by the event
// library.  The reader fills the first time value, the descriptor of the
// interval with its season count and cycle (zintsetc), the format and n.
struct eventTimeIndex {
  double first = 0;  // time value of the first observation; may be missing
  extendedInterval interval;  // the series' interval
  double format = 0;          // format handle of the time ID (not used here)
  const double* fallbackFirst = nullptr;  // first value when `first` is missing
  std::int64_t count = 0;                 // observations
};

}  // namespace zov
