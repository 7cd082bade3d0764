// The regression-variable list of the model and the operations on it that
// the statement translation (gtreg) and the X-11 passes call.
#pragma once

#include "regarima/engine_helpers.h"
#include "regarima/labels.h"
#include "regarima/predefined.h"
#include "regarima/regression_list.h"

namespace zov {}  // namespace zov
