// The stages of a procedure step that the main routine calls and that other
// subsystems provide: the series-input object, the data-set set-up, the
// reading and writing of BY groups, the year-by-period objects and the
// per-variable driver.  Each call is made here, in one place; a stage that
// is not built yet writes one log line per step saying so and does nothing,
// so a step still runs from end to end.
#pragma once

#include "common/procstate.h"

namespace zov::stage {

// Builds the series-input object over the parse context; 0 on success.
int importSeries(stepDataRows& state, void* ztsProcHandle);
// Sets up the step's data sets once the statements are read.
void dataSets(x12MainStructure& state);
// Reads the current BY group's series.
void readGroup(x12MainStructure& state);
// Lists the group's stored models (model-information data set without a
// _NAME_ column) and converts a single one into the series specification.
void groupModels(x12MainStructure& state);
// The per-group year-by-period objects.
void yearByPeriod(x12MainStructure& state);
// Runs every analysis variable of the group.
void variables(x12MainStructure& state);
// Writes the group's OUT= and SEATS component rows (when bound).
void writeGroup(x12MainStructure& state);
// Closes the three utility-file pairs.
void closeUtilityFiles(x12MainStructure& state);

}  // namespace zov::stage
