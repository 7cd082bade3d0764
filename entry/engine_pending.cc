// Placeholders of the engine stages that are not built yet (see
// entry/engine_stages.h).  None of them changes the series or invents a
// result: the per-variable driver runs around them, and the log names each
// once per step.
#include "entry/engine_stages.h"
#include "entry/stages.h"

namespace zov {}  // namespace zov
