/*
 * Passes each stage of a step on to the routine that does the work, adding only the choice of
 * allocator, the installing of the hooks and the tests for requested output.
 */
#include "entry/stages.h"

#include "entry/driver.h"
#include "entry/engine_stages.h"
#include "entry/step_hooks.h"
#include "entry/zts_import.h"
#include "output/year_by_period.h"
#include "tsdata/step_data.h"
#include "tsdata/zts_object.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/host_context.h"

namespace zov::stage {
int importSeries(stepDataRows& state, void* ztsProcHandle) {
  hostSession* session = currentSession();
  // With no current session the allocator handed over is null.
  ZTSInSetAllocator(&state.seriesInput,
                    session != nullptr ? session->allocator : nullptr);
  return ZTSIOImport(&state.seriesInput, static_cast<ztsProc*>(ztsProcHandle));
}

void dataSets(x12MainStructure& state) {
  state.stepHooks = moduleStepServices();
  // On false x12ds is skipped; the failure has already been reported. The hooks are set first, so
  // x12ds finds them in the state.
  if (!resolveByAndId(state)) return;
  x12ds(state);
}

void readGroup(x12MainStructure& state) { x12rdby(state); }

void groupModels(x12MainStructure& state) { storedModels(state, false); }

void yearByPeriod(x12MainStructure& state) { defmts(state); }

void variables(x12MainStructure& state) { x12vdrv(state); }

void writeGroup(x12MainStructure& state) {
  // The two outputs are independent, and a flag without its list writes nothing.
  if (state.outputGiven && state.outList != nullptr) X12OUT(state);
  if (state.seatsGiven && state.seatsList != nullptr) x12sdout(state);
}

void closeUtilityFiles(x12MainStructure& state) { x12dsClose(state); }

}  // namespace zov::stage
