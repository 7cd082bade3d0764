// Stages the X-11 driver and the table printer call that other parts of the
// system provide.  Until a stage is there its entry here is a named
// placeholder: it changes no series and makes up no result, and the first
// call of a step writes one log NOTE naming it.  Each is deleted when the
// stage lands.
#pragma once

#include <cstdint>

#include "zov/procstate.h"

namespace zov {

// The regARIMA stage of a series.  The placeholder leaves the model not
// accepted, so the passes run on the observed span.
int arima(x12MainStructure& state, std::int32_t& modelAccepted,
          std::int32_t& forecastsUsable, std::int32_t x11Requested);
// The automatic choice of the transformation; the placeholder fails the
// series, since the passes need a settled transformation.
int trnaic(x12MainStructure& state, std::int32_t x11Requested,
           std::int32_t modelRequested);

}  // namespace zov
