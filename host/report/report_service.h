// The report writer as a component of the host runtime.
//
//   zov::host::installOutputServices(rt);   // by installAllServices
//   zov::host::report::configure(rt, {.listingPath = "", .listingToStdout = true,
//                                  .htmlPath = "report.html"});  // the command
//   ... run the steps ...
//   zov::host::report::finish();                // at the end of the run
//
// installOutputServices makes a fresh delivery system (with no listing and
// no report until configure says where they go), installs the text-value
// services (xtvlit, xtvmsg, xtvmsga, xtvbuf) and the output root (xoutroot),
// and takes catalogue texts from the runtime's message catalogues.
#pragma once

#include <string>
#include <vector>

#include "host/core/runtime.h"
#include "host/report/writer.h"

namespace zov::host {

void installOutputServices(runtime& rt);

}  // namespace zov::host

namespace zov::host::report {

// The delivery system installed last (null before installOutputServices).
reportWriter* current();

// Sets where the listing and the report go, and the graphics flag; installs
// the output services first when they are not installed yet.
reportWriter& configure(runtime& rt, const settings& s);

// Ends the run's output: steps left unfinished (a step that ended without
// closing its manager) are finished, and the listing and the report are
// written.  Returns false when a file could not be written.
bool finish();

// The listing and report files that could not be written, each as "the
// report file FILE: REASON", in the order they failed: the command repeats
// them on standard error when the log that said them could not be written.
const std::vector<std::string>& failedDeliveries();

// True when the listing or the report could not be written whole for want
// of memory.
bool memoryFailed();

}  // namespace zov::host::report
