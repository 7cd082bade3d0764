// x12vdrv: the per-variable driver.  Runs the seasonal adjustment of every
// analysis variable of the current BY group, one after the other.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// What the set-up of one series leaves for the driver.
struct seriesPlan {
  std::int32_t seriesMark = 1;  // cleared when this series is skipped
  std::int32_t x11 = 0;         // the series is seasonally adjusted
  std::int32_t regarima = 0;    // a regARIMA model is asked for
};

// The set-up of one series before it is prepared: the defaults restored,
// the statements translated into its settings and the settings checked
// (`setUpSeries`, entry/series_setup.h).  False ends the group.
using seriesSetUp = bool (*)(x12MainStructure& state, seriesPlan& plan);

void x12vdrv(x12MainStructure& state, seriesSetUp setUp);

// Memory that ran out outside the host's allocator (a container of the
// engine that could not grow): the host says so once for the step, and the
// step ends with 1016, as when a block of the host cannot be had.
void memoryRanOut();

}  // namespace zov
