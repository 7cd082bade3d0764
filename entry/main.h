// The procedure main routine (x12main, declared with the module's entry
// points in entry/module.h) and its condition handler.
#pragma once

#include "common/procstate.h"
#include "zov/nonlocal.h"

namespace zov {

// Test hook: when set, called with the procedure state of every step that
// got as far as reading its statements, just before the state is released.
inline void (*stepInspector)(const x12MainStructure& state) = nullptr;

// The step's condition handler: while a series is inside the engine it
// returns to the per-variable driver's jump point by throwing engineJump;
// otherwise it answers 0x8000301F with the record's status 0x80003036.
int x12intr(hostConditionRecord* record);

}  // namespace zov
