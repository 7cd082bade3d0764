// Dispatch of the report writer's RVK calls: the identities of the methods
// that the class records carry, and the routines of the class records that
// hand a call to reportWriter::call (defined in dispatch.cc with the
// recording of calls and the forced statuses).
#pragma once

#include "zov/bind/output.h"

namespace zov::host::report {

// Method identities carried in the method records' integers.
enum methodId : int {
  mCreate = 1,
  mAddColumn,
  mCommit,
  mAddItem,
  mOpenTemplate,
  mAddRow,
  mCloseBase,  // 299 of the common object class: release
  mCloseData,  // 299 of a data object: end of a table's rows, or release
  mCloseFactoid,
  mCloseTemplate,
  mOpenGroup,
  mNote,
  mGraph,
  mMarkOutput,
  mTitle,
  mBegin,
  mQuery,
  mRelease,
};

// The name of a method in the recording of calls ("rvkCreate", ...).
const char* methodName(int m);

// The routines of the method records and of the class records' query and
// release words: each calls the report writer that owns the class.
int keyedTrampoline(void* object, void* data, int integer, int count,
                    outputAttribute* entries);
int queryTrampoline(void* object, void* classWord, int, int count,
                    outputAttribute* entries);
int releaseTrampoline(void* object, void* classWord, int, int count,
                      outputAttribute* entries);
// The routine of every method of a released handle: kRvkBadHandle.
int deadRoutine(void*, void*, int, int, outputAttribute*);

}  // namespace zov::host::report
