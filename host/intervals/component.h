// The host's custom-interval component ("qzecintc").
//
// The kernel loads it by name into a context object (kernelLoadExtension);
// it makes one interval service per context object.  The service keeps
//   - the registered names (the INTERVALDS pairs): name -> library, member;
//   - the tables it filled, one per data set (library, member), shared by
//     every name registered for that data set.
// Names are matched without regard to the case of ASCII letters; an
// interval name may carry a multiplier and a shift after the registered
// name ("MYCAL2.2" resolves to MYCAL).  A resolved name's key is the
// registered name, upper-cased.  A table handed out by `find` is held for
// the caller until the caller calls its release routine; the service's own
// hold ends when the service is released.
#pragma once

#include <cstdint>

#include "host/core/runtime.h"
#include "zov/custom_intervals.h"

namespace zov::host {

// Adds the component to the kernel's loadable extensions.
void installIntervalServices(runtime& rt);

namespace intervals {

// The kernel's loader of the component: a new component, or null with a
// status.
void* loadComponent(kernelContextObject* context, std::int32_t* status);

}  // namespace intervals
}  // namespace zov::host
