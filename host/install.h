// Installs the services of every host component into a runtime.
#pragma once

#include "host/core/runtime.h"

namespace zov::host {

// The core's services are installed by the runtime itself; this adds those
// of every other component (data sets, report writer, parser, intervals).
void installAllServices(runtime& rt);

// Each component's install function (defined in the component's folder).
// Declare yours here and call it from install.cc.
void installOutputServices(runtime& rt);    // host/report/service.h
void installDataServices(runtime& rt);      // host/data/service.h
void installIntervalServices(runtime& rt);  // host/intervals/component.h
void installParserServices(runtime& rt);    // host/parser/service.h

}  // namespace zov::host
