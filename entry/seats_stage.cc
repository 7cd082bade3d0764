// The SEATS stage of the per-variable driver.
//
// SEATS decomposes a series from the ARIMA model that the regARIMA stage
// fitted (with the positions of its backcasts and forecasts and the model
// copy of its backcasting step) and, by default, from the series that the
// X-11 B pass keeps for it.  The run itself is seatsRunSeries
// (qzoqa2/src/seats_run.h); it is started only on a series for which both
// exist, so that no unfitted model and no unset series is ever decomposed.
// Until those stages are part of the engine, no series has them: the stage
// says so once per step and writes no rows (the driver pads the variable's
// five rows with missing values).
#include "entry/engine_stages.h"
#include "entry/stages.h"

namespace zov {

void seatsrun(x12MainStructure&) {
  stage::notBuiltYet(
      "The SEATS decomposition (seatsrun: it needs the ARIMA model fitted by "
      "the regARIMA stage, with its backcasts and forecasts, and the series "
      "the X-11 B pass keeps for SEATS)");
}

}  // namespace zov
