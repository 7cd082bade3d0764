#include "host/report/report_service.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/report/host_routines.h"

namespace zov::host {

namespace {
std::unique_ptr<report::reportWriter> gOwned;
std::vector<std::string> gFailedDeliveries;
}

void installOutputServices(runtime& rt) {
  gOwned = std::make_unique<report::reportWriter>();
  gOwned->setFormatter([](int catalogue, int number,
                          std::span<const msgArg> args) {
    runtime* live = runtime::current();
    return live != nullptr ? live->messages().render(catalogue, number, args)
                           : std::string();
  });
  // A listing or report that cannot be written is an ERROR of the log when
  // it happens, with the system's reason (a full disk, a file over the size
  // limit).  It is the run's, not the step's: the step's data sets are
  // written, and the run ends with exit status 73.
  gOwned->setDeliveryReport([](const char* what, const std::string& file,
                               int error) {
    const std::string where =
        file.empty() ? std::string("standard output") : file;
    // Standard output that fails is said by the command itself.
    if (!file.empty())
      gFailedDeliveries.push_back(std::string("the ") + what + " file " +
                                  file + ": " + std::strerror(error));
    runtime* live = runtime::current();
    if (live == nullptr) return;
    live->runMessage(kCatHost, 16,
                     {what, where.c_str(), std::strerror(error)});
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

const std::vector<std::string>& failedDeliveries() {
  return gFailedDeliveries;
}

bool memoryFailed() { return gOwned != nullptr && gOwned->memoryFailed(); }

bool finish() {
  if (gOwned == nullptr) return true;
  gOwned->finishAll();
  return !gOwned->deliveryFailed();
}

}  // namespace zov::host::report
