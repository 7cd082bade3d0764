// The data sets of one procedure step and the series of each BY group.
//
// x12ds sets up, once per step, the variable lists of DATA= and AUXDATA=
// with their transfer lists and buffers, the three utility-file pairs, and
// the variables of the OUT=, SEATS component, OUTSTAT= and model-information
// output data sets.  x12rdby reads each BY group once into the input pair
// (one row per observation, then one row per variable) with its time axis,
// user variables and events.  While the group's variables are analysed the
// first file of the input pair receives the OUT= table series (savout) and
// the first SEATS file the component rows; X12OUT and x12sdout turn them
// back into one row per period of the output data sets.  x12stat appends an
// OUTSTAT= row.
//
// The routines read and write the procedure state (common/procstate.h, the
// block "data sets of a step").  What they need of later stages (the table
// dictionary, the OUT= saver, the interval check of the statements, the
// event library) comes through `stepServices`, which the module fills
// before x12ds runs; a null entry means the stage is absent.
#pragma once

#include <cstdint>
#include <string>

#include "common/procstate.h"
#include "interval/interval.h"
#include "tsdata/event_time_index.h"
#include "zov/dataset.h"

namespace zov {

// One variable of the step's data sets.
struct stepVariable {
  std::int32_t number = 0;    // in its data set
  std::int32_t position = 0;  // in its utility-file row (analysis, user)
  char name[32] = {};         // blank padded
  std::int16_t nameLength = 0;
  std::int32_t length = 8;                     // bytes
  variableDescription* description = nullptr;  // host's, reused for copies
  // BY variable: the saved value of the current group (`length` bytes).
  // User variable or event: its series (work-array length doubles).
  unsigned char* value = nullptr;
  std::int32_t offset = 0;   // in the shared BY, ID or user buffer
  std::int32_t fromAux = 0;  // user variable of AUXDATA=
  std::int32_t kind = 0;     // event: 1 built, -1 its regressor not made
  dataSetHandle* dataSet = nullptr;
};

// One event of the EVENT statement's selection, with the values that become
// its user-variable attributes.
struct stepEvent {
  std::int16_t nameLength = 0;
  char name[32] = {};     // blank padded
  double valueA = 0;      // user type
  double valueB = 0;      // starting value
  std::int32_t code = 0;  // fixed flag
};

// Routines of the stages above this folder.  Each may be null.
struct stepServices {
  // The table whose OUT= slot is `slot` (1..107), 0 when none.
  int (*slotTable)(int slot) = nullptr;
  // The catalogue-637 title message of table n, 0 when none.
  int (*tableTitle)(int table) = nullptr;
  // Checks the pair (interval, seasonal period) with its messages; 0 when
  // accepted.
  int (*checkPeriod)(intervalDescriptor* interval, std::int32_t* period,
                     bool report) = nullptr;
  // The events of the selection: their number, and event i (from 0).
  int (*eventCount)(const statementOptions& options) = nullptr;
  bool (*eventAt)(const statementOptions& options, int i,
                  stepEvent* event) = nullptr;
  // Removes an event from the selection by name (NUL-terminated).
  void (*removeEvent)(statementOptions& options, const char* name) = nullptr;
  // The regressor of event i over the time index: `count` values from
  // `pool`, or null with a status (2 no set, 3 no such event, ...).
  const double* (*eventRegressor)(const statementOptions& options, int i,
                                  const eventTimeIndex& index,
                                  allocatorOps* pool, int* status) = nullptr;
  // The regression variables of the series rebuilt from the stored model
  // read last (its regressors, else the statements'); false when the series
  // cannot be modelled with them.
  bool (*candidateRegressors)(x12MainStructure& state) = nullptr;
};

// Room kept after the observations of every series array of a group: the
// backcast slots and the forecasts share it.
inline constexpr std::int32_t kSeriesSpare = 240;

// ---- x12ds ----
// Sets up the step's data sets.  The result is the status of ZTSMdlDefine.
int x12ds(groupLayout& groupLayout, outputLabels& labels,
          seriesSettings& settings, stepContext& step);

// Closes the step's utility-file pairs and gives back the lists' buffers
// (the end of the step).
void x12dsClose(stepContext& state);

// ---- x12rdby ----
// Reads the current BY group.  Failures: messages, the group's flags
// (accepted cleared, byGroupFailed set) and the step's return code.
void x12rdby(groupContext& groupRec, seriesPlacement& placement,
             stepContext& step);
// Row callback of the input copy: 0 keep the row, -1 drop it.
int x12rdrow(stepContext& step, groupContext& group, std::int64_t rowsWritten,
             int width, double* row);
// Makes the series work area for a group of work-array length n: 0, or a
// negative value when it cannot be made (after its report).
int x12wkar(groupContext& groupRec, stepContext& step, std::int32_t n);

// ---- X12OUT ----
// Writes the OUT= rows of the current BY group, once every table column of
// the group has its row (savout with table 0): 0, or 1 after a utility-file
// failure.
int X12OUT(groupContext& groupRec, seriesPlacement& placement,
           stepContext& step);
// Observation callback of the OUT= copy: 0 write, -1 skip.
int x12outob(stepContext& step, const groupContext& group,
             const seriesPlacement& placement, std::int64_t row, int width,
             double* values);

// ---- x12stat ----
// Appends one OUTSTAT= row for the current analysis variable (named by the
// labels).
void x12stat(stepContext& step, const outputLabels& labels, const char* stat,
             int statLength, const char* fmt, int fmtLength, double value,
             const char* cvalue, int cvalueLength);

// ---- x12sdout ----
// Completes the SEATS rows file up to the rows of analysis variable k
// (five per variable, in variable order) with all-missing rows, so that a
// variable that SEATS skipped keeps its own columns.
void x12sdpad(groupContext& group, stepDataRows& dataRows, int k);
// Writes the SEATS component rows of the current BY group.
int x12sdout(groupContext& group, seriesPlacement& placement,
             stepContext& step);
int x12sdob(stepContext& step, const groupContext& group,
            const seriesPlacement& placement, std::int64_t row, int width,
            double* values);

// The day of a date or datetime output value: floor(t / 86400) for
// datetimes (the date ID's format to use is DATETIME), else t.
double dayOfTimeValue(const stepDataRows& state, double t);

// Of the group's first n time values, those the calendar does not hold
// (missing: before 1582 or after 20000) go to `count`; the result names the
// one nearest the calendar (JAN20001, 1581Q4), or is empty when there is
// none.
std::string dateBeyondCalendar(const groupContext& group,
                               const stepDataRows& rows, std::int64_t n,
                               std::int64_t* count);

}  // namespace zov
