// Installs the services of every host component into a runtime.
#pragma once

#include "host/core/runtime.h"

namespace zov::host {

// The core's services are installed by the runtime itself; this adds those
// of every other component (data sets, report writer, parser, intervals).
void installAllServices(runtime& rt);

// Each component declares its install function in its own service header;
// install.cc includes those headers and calls each function.
}  // namespace zov::host
