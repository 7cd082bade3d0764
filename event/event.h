// The event library as the statement reader reaches it: the step's event
// set, its input event data sets and the EVENT statement's selection.
//
// Only what the statement reader needs is here so far: a set holds no event
// definitions yet, so every name of an EVENT statement is reported as
// unknown (883/304) and reading an INEVENT= data set reports that event data
// sets are not read by this version (internal message 637/5, return code
// 9999).  The definitions, predefined events and regressors come with the
// event library itself.
#pragma once

#include <cstdint>

#include "zov/grammar.h"
#include "zov/host_context.h"

namespace zov {

struct dataSetHandle;

inline constexpr int kEventInputKind = 1;  // an INEVENT= data set
inline constexpr int kEventMaxInputs = 8;

// A name of the procedure's event selection list with the statement's
// values for it.
struct eventName {
  eventName* next = nullptr;
  std::int32_t nameLength = 0;
  char name[32] = {};  // blank padded
  std::int32_t required = 0;
  std::int32_t selOption = 0;
  double selValueA = 0;      // user type
  double selValueB = 0;      // starting value
  std::int32_t selCode = 0;  // fixed flag
};

struct eventSet {
  allocatorOps* pool = nullptr;  // every block of the set lives here
  std::int32_t inputGiven = 0;   // made for INEVENT=
  std::int32_t inputCount = 0;
  dataSetHandle* inputs[kEventMaxInputs] = {};
  std::int32_t definitionCount = 0;  // no definitions are loaded yet
};

// Creates an event set in `pool`, or in a new host pool when it is null.
// Null after message 883/301 and return code 1016 when memory runs out.
eventSet* evsetnew(allocatorOps* pool);

// Appends an input event data set of `kind` (1: INEVENT=).  0, or 1016 when
// the set's list is full.
int evdsadd(eventSet* set, dataSetHandle* dataSet, int kind);

// Binds the columns of every input event data set.
int evdsbind(eventSet* set);

// Loads the definitions of one input event data set.
int evdsload(eventSet* set, dataSetHandle* dataSet);

// Resolves the set after loading.
int evsetfix(eventSet* set, void* unused);

// The EVENT statement: adds each named event (every event that can stand
// alone for _ALL_) to the selection list.  883/304 for a name that is not an
// event of the set, 883/305 for a name already selected.  0, or a failure
// status.
int evselect(const statementNode& node, eventSet* set, eventName** list);

// Number of names in a selection list.
int evselcount(const eventName* list);

}  // namespace zov
