// The X-11 driver: resets the X-11 work area before a series (x11ini) and
// takes the series through the engine in its fixed order (x11ari): the
// automatic transformation test, the first pass, the regARIMA stage, the
// B and C, D, and E and F passes in their output groups, and the spectra.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// Factor arrays to the neutral factor (1, or 0 in the additive mode), the
// value arrays and workArrayLength / s + 1 year sigmas to 0, and the prior
// factors of the series into the extended layout.
int x11ini(x12MainStructure& state);

// Runs the engine for the series prepared by EDITOR.  modelAccepted is set
// before the regARIMA stage (which may clear it); modelRequested is cleared
// when no model is accepted.  Answers a pending interrupt at entry.  Every
// call is followed by a test of the fatal-error flag; the output groups it
// opened are released in reverse order on every return.
int x11ari(x12MainStructure& state, std::int32_t& modelAccepted,
           std::int32_t& modelRequested, std::int32_t x11Requested);

}  // namespace zov
