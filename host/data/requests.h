// Observation requests of the data engine.  The request routines of every
// data set (readRoutine, writeRoutine) and the services xdsqry, xdsreq,
// xdsvget and xdsrqst are defined in requests.cc; this header holds the
// registry that a request routine checks its block's handle against.
#pragma once

#include <set>

#include "host/data/engine_internal.h"

namespace zov::host::data {

// Every data set alive in any engine (the engine adds each data set it opens
// and removes each it releases).
std::set<dataSet*>& liveSets();

// The data set of a handle when it is alive in some engine, else null.
dataSet* liveSet(dataSetHandle* handle);

}  // namespace zov::host::data
