#include "host/install.h"

// The component headers are included here and not in install.h: every test
// and the command include install.h, and these headers are costly to parse.
#include "host/data/data_service.h"
#include "host/intervals/component.h"
#include "host/parser/parser_service.h"
#include "host/report/report_service.h"

namespace zov::host {

void installAllServices(runtime& rt) {
  (void)rt;
  // One line per component, e.g. installDataServices(rt);
  installOutputServices(rt);
  installDataServices(rt);
  installIntervalServices(rt);
  installParserServices(rt);
}

}  // namespace zov::host
