#include "host/install.h"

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
