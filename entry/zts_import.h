// The series-input object built over the parse context: ZTSIOImport turns
// the step's ZTS_PROC context (the input data sets that the variable lists
// were resolved against) into the procedure's ZTSInObject, and the entries
// of a resolved variable list are read back as (data set, variable number).
#pragma once

#include "common/series_input.h"
#include "entry/parse.h"
#include "zov/grammar.h"

namespace zov {

// Builds the object over the context's data sets: an object over DATA=
// alone, or a composite when further data sets gave the lists at least one
// variable.  Without a context: a log line, return code 9999 and a nonzero
// status.  Otherwise 0, or 8 when memory ran out.  The object's allocator
// must be set first (ZTSInSetAllocator).
int ZTSIOImport(ZTSInObject* object, ztsProc* handle);

// Entry n (from 0) of a resolved variable list: its data set and variable
// number.  0, or 1 when n is not below the number of entries (the outputs
// are then untouched).
int ZTSVarListEntry(const optionSlot* list, int n, dataSetHandle** dataSet,
                    int* number);

}  // namespace zov
