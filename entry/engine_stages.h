// The engine stages that the per-variable driver calls for each series and
// that later parts of the system provide.  Until a stage is there, its entry
// here is a named placeholder: it does nothing to the series (no result is
// made up), and the first call of a step writes one log NOTE naming it.
// Each placeholder is deleted when the stage's own version lands.
#pragma once

#include "entry/stmt_settings.h"
#include "regarima/arima_model.h"
#include "regarima/model_backup.h"
#include "zov/procstate.h"

namespace zov {

// Series preparation: spans, missing and extreme values; clears
// args.prepared when the series cannot be used.
void EDITOR(x12MainStructure& state, seriesArguments& args);
// Resets the X-11 work arrays before a series.
void x11ini(x12MainStructure& state);
// The X-11 driver with the whole regARIMA and X-11 engine.  It polls the
// host for an interrupt when it starts, as every long computation does.
void x11ari(x12MainStructure& state, seriesArguments& args);
// SEATS decomposition of the series; writes its component rows.
void seatsrun(x12MainStructure& state);
// Stored models of the model-information input data set.
void storedModels(x12MainStructure& state, bool perSeries);
// Writes the fitted model to the model-information output data set.
void ZTSMdlWrite(x12MainStructure& state);

}  // namespace zov
