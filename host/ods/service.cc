/*
 * Owns the one output delivery system, installs its routines in the runtime's tables, and later
 * applies settings to it, finishes it and reports whether delivery succeeded.
 */
#include "host/ods/service.h"

#include <memory>

namespace zov::host {

namespace {
std::unique_ptr<ods::deliverySystem> gOwned;
}

void installOutputServices(runtime& rt) {
  // Installing again destroys the earlier system, so pointers and references that current or
  // configure gave out before then no longer hold.
  gOwned = std::make_unique<ods::deliverySystem>();
  gOwned->setFormatter([](int catalogue, int number,
                          std::span<const msgArg> args) {
    // Looked up at each call instead of capturing rt, so the formatter does not depend on rt's
    // lifetime; without a current runtime the text is empty.
    runtime* live = runtime::current();
    return live != nullptr ? live->messages().render(catalogue, number, args)
                           : std::string();
  });
  ods::setActiveDeliverySystem(gOwned.get());
  rt.install<xtvlit_fn>(grpTextValues, slot::xtvlit, &ods::hostXtvlit);
  rt.install<xtvmsg_fn>(grpTextValues, slot::xtvmsg, &ods::hostXtvmsg);
  rt.install<xtvmsga_fn>(grpTextValues, slot::xtvmsga, &ods::hostXtvmsga);
  rt.install<xtvbuf_fn>(grpTextValues, slot::xtvbuf, &ods::hostXtvbuf);
  rt.install<xoutroot_fn>(grpOutputRoot, slot::xoutroot, &ods::hostXoutroot);
  // The start of a BY group begins a section of the listing and the report
  // (this replaces the core's routine, which does nothing).
  rt.install<xbystart_fn>(grpSupervisor, slot::xbystart, &ods::hostXbystart);
}

}  // namespace zov::host

namespace zov::host::ods {

deliverySystem* current() { return gOwned.get(); }

deliverySystem& configure(runtime& rt, const settings& s) {
  if (gOwned == nullptr) installOutputServices(rt);
  gOwned->configure(s);
  return *gOwned;
}

bool finish() {
  // True when nothing was installed: no delivery can have failed.
  if (gOwned == nullptr) return true;
  gOwned->finishAll();
  // Read after finishAll, so that a failure recorded while finishing counts too.
  return !gOwned->deliveryFailed();
}

}  // namespace zov::host::ods
