// The guard that keeps non-finite numbers out of the data sets and the
// listing.
//
// A value that is an infinity, or a NaN that is not a missing value (missing
// values are NaN payloads, numeric/missing.h), is never a result: it comes
// from a computation that broke down.  A writer that meets one treats it as
// a fault of the series: an ERROR names what was being written (and the
// date of the first such value, where the values have dates), the series
// fails (its fatal-error flag, and its BY group counts as failed, so the
// step ends with 108/1008), and the values are written as missing.
#pragma once

#include "common/procstate.h"

namespace zov {

// True for an infinity or a NaN that is not a missing value.
bool nonFinite(double x);

// The position of the first value of values[first..last] that is not
// finite, or -1 when every one is.
int firstNonFinite(const double* values, int first, int last);

// A table of the X-11 layout (position 1 the first period of year
// x11StartYear) that holds a value that is not finite at position `at`:
// reports the table by its short name (`table`, `length` characters) with
// the date of that position, and fails the series.  The caller writes the
// table's values as missing.
void refuseNonFiniteTable(outputLabels& labels, seriesPrepResults& prep,
                          stepControl& control, const char* table, int length,
                          int at);

// A SEATS component (`component`, `length` characters) that holds a value
// that is not finite: reports it and fails the series.  The caller writes
// the component as missing.
void refuseNonFiniteComponent(outputLabels& labels, stepControl& control,
                              const char* component, int length);

// The fitted model of the series written to the model-information data set
// held values that were not finite (written missing): reports it and fails
// the series.
void refuseNonFiniteModel(outputLabels& labels, stepControl& control);

// A value of a listing table that was not finite (shown missing by the
// keyed output calls, common/rvk_calls.h): reports it and fails the series.
void refuseNonFiniteListing(outputLabels& labels, stepControl& control);

// One value about to be written (an OUTSTAT= statistic, a value of the
// model-information data set, a cell of a listing table): when it is not
// finite, reports `what` (`length` characters), fails the series, and makes
// the value missing.  Returns true when it did.  The series is named from
// the labels and failed through the step's flags.
bool refuseNonFiniteValue(stepControl& control, const outputLabels& labels,
                          const char* what, int length, double& value);

}  // namespace zov
