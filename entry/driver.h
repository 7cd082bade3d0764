// x12vdrv: the per-variable driver.  Runs the seasonal adjustment of every
// analysis variable of the current BY group, one after the other.
#pragma once

#include "common/procstate.h"

namespace zov {

void x12vdrv(x12MainStructure& state);

}  // namespace zov
