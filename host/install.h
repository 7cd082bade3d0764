// Installs the services of every host component into a runtime.
#pragma once

#include "host/core/runtime.h"
#include "host/data/service.h"
#include "host/intervals/component.h"
#include "host/parser/service.h"
#include "host/report/service.h"

namespace zov::host {

// The core's services are installed by the runtime itself; this adds those
// of every other component (data sets, report writer, parser, intervals).
void installAllServices(runtime& rt);

// Each component's install function (defined in the component's folder).
// Declare yours here and call it from install.cc.
}  // namespace zov::host
