// Stages the X-11 driver and the table printer call that other parts of the
// system provide.  Until a stage is there its entry here is a named
// placeholder: it changes no series and makes up no result, and the first
// call of a step writes one log NOTE naming it.  Each is deleted when the
// stage lands.
#pragma once

#include <cstdint>

#include "x11/regarima_stage.h"
#include "zov/procstate.h"

namespace zov {

// The spectra of the series, the adjusted series and the irregular.
int x11spc(x12MainStructure& state, int fullAdjustment);

// The F2 summary tables: a writer of the model reports.
int prtf2sum(x12MainStructure& state, const double* f2Record, int code);

}  // namespace zov
