// The log NOTE of a stage that is not built yet: written once per step and
// stage, so a step still runs from end to end without the stage and says
// so.  Any folder's placeholders use it; the main routine forgets the notes
// written when a step begins.
#pragma once

namespace zov {

// Writes "NOTE: <what> is not built yet; this step runs without it." unless
// this step has written it already.
void notBuiltOnce(const char* what);

// Forgets the notes written (a new step begins).
void notBuiltReset();

}  // namespace zov
