// The procedure state of one step (x12MainStructure): allocated by the main
// routine, passed first to the stage drivers, which hand each routine the
// context or record it reads and writes.
//
// It is composed of records by lifetime and owner:
//   stepContext (common/step_context.h): the options and data sets of the
//     step, its control fields and output objects, written once per step;
//   groupContext (common/group_context.h): one BY group, renewed for every
//     group;
//   seriesContext (common/series_context.h): one analysis variable, its
//     settings (seriesSettings, restored before every series), spans and
//     layout;
//   outputContext (common/output_context.h): the output objects, their row
//     records and the labels the writers of output tables title with, the
//     one part of the state a writer takes;
//   one work record per engine: regarimaWork, automdlWork, x11Work and
//     seatsWork (common/<engine>_work.h).
// Each record is declared in common/ beside this composition, which the
// stage drivers hold whole; a folder adds its fields to its own record,
// under the names the design gives them.  Every other routine takes the
// records it reads and writes (a reference to the state converts to each).
#pragma once

#include "common/automdl_work.h"
#include "common/group_context.h"
#include "common/output_context.h"
#include "common/regarima_work.h"
#include "common/seats_work.h"
#include "common/series_context.h"
#include "common/step_context.h"
#include "common/x11_work.h"

namespace zov {

struct x12MainStructure : stepContext,
                          groupContext,
                          seriesContext,
                          outputContext,
                          regarimaWork,
                          automdlWork,
                          x11Work,
                          seatsWork {};

}  // namespace zov
