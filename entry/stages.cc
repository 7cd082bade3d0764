#include "entry/stages.h"

#include <set>
#include <string>

#include "output/year_by_period.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"

namespace zov::stage {
namespace {

std::set<std::string>& written() {
  static std::set<std::string> names;
  return names;
}

// One line per step and stage: the stage is missing, the step goes on
// without it (no result is made up for it).
void notBuilt(const char* what) {
  if (!written().insert(what).second) return;
  xlogprt("NOTE: %s is not built yet; this step runs without it.", what);
}

}  // namespace

void beginStep() { written().clear(); }

int importSeries(x12MainStructure&, void*) {
  notBuilt("The series-input object (ZTSIOImport)");
  return 0;
}

void dataSets(x12MainStructure&) {
  notBuilt("The set-up of the step's data sets (x12ds)");
}

void readGroup(x12MainStructure&) {
  notBuilt("The BY-group series reader (x12rdby)");
}

void groupModels(x12MainStructure& state) {
  if (state.mdlInfoIn.handle == nullptr) return;
  notBuilt("Reading stored models (ZTSMdlReadList, x12mdlin)");
}

void yearByPeriod(x12MainStructure& state) { defmts(state); }

void variables(x12MainStructure&) {
  notBuilt("The per-variable driver (x12vdrv), which adjusts each series,");
}

void writeGroup(x12MainStructure& state) {
  if (state.outputGiven && state.outData.handle != nullptr)
    notBuilt("The OUT= writer (X12OUT)");
  if (state.seatsGiven && state.seatsData.handle != nullptr)
    notBuilt("The SEATS component writer (x12sdout)");
}

void closeUtilityFiles(x12MainStructure&) {}

}  // namespace zov::stage
