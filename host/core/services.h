// The services of the host core.
#pragma once

#include "host/core/runtime.h"

namespace zov::host {

// Installs the services of the host core into the runtime's table (the
// runtime's constructor calls it).
void installCoreServices(runtime& rt);

}  // namespace zov::host
