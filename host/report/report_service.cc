#include "host/report/report_service.h"

#include <memory>

#include "host/report/host_routines.h"

namespace zov::host {

namespace {
std::unique_ptr<report::reportWriter> gOwned;
}

void installOutputServices(runtime& rt) {
  gOwned = std::make_unique<report::reportWriter>();
  gOwned->setFormatter([](int catalogue, int number,
                          std::span<const msgArg> args) {
    runtime* live = runtime::current();
    return live != nullptr ? live->messages().render(catalogue, number, args)
                           : std::string();
  });
  report::setActiveReportWriter(gOwned.get());
  rt.install<xtvlit_fn>(grpTextValues, slot::xtvlit, &report::hostXtvlit);
  rt.install<xtvmsg_fn>(grpTextValues, slot::xtvmsg, &report::hostXtvmsg);
  rt.install<xtvmsga_fn>(grpTextValues, slot::xtvmsga, &report::hostXtvmsga);
  rt.install<xtvbuf_fn>(grpTextValues, slot::xtvbuf, &report::hostXtvbuf);
  rt.install<xoutroot_fn>(grpOutputRoot, slot::xoutroot, &report::hostXoutroot);
  // The start of a BY group begins a section of the listing and the report
  // (this replaces the core's routine, which does nothing).
  rt.install<xbystart_fn>(grpSupervisor, slot::xbystart, &report::hostXbystart);
}

}  // namespace zov::host

namespace zov::host::report {

reportWriter* current() { return gOwned.get(); }

reportWriter& configure(runtime& rt, const settings& s) {
  if (gOwned == nullptr) installOutputServices(rt);
  gOwned->configure(s);
  return *gOwned;
}

bool finish() {
  if (gOwned == nullptr) return true;
  gOwned->finishAll();
  return !gOwned->deliveryFailed();
}

}  // namespace zov::host::report
