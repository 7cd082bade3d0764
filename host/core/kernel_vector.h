// The kernel vector of the host context.
#pragma once

#include "host/core/runtime.h"

namespace zov::host {

// Fills the kernel vector (the runtime's constructor calls it).
void installKernel(runtime& rt);

}  // namespace zov::host
