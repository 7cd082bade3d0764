// The data engine as a component of the host runtime.
//
//   zov::host::installDataServices(rt);            // by installAllServices
//   zov::host::data::configure({.workFolder = "", .keepWork = true});  // the
//   command zov::host::data::current()->assignLibrary("MYLIB", "/data"); //
//   LIBNAME
//   ... run the steps; after a failed step: current()->abandonOutputs() ...
//   zov::host::data::finish();                      // at the end of the run
//
// installDataServices makes a fresh engine (replacing the one installed
// before), sends its messages to the runtime's log (catalogue 150) and its
// step failures to the step's return code, and installs the data-set,
// BY-group, utility-file, variable-description, date, format and text
// services into the runtime's table.
#pragma once

#include "host/core/runtime.h"
#include "host/data/engine.h"

namespace zov::host {

void installDataServices(runtime& rt);

}  // namespace zov::host

namespace zov::host::data {

// The engine installed last (null before installDataServices).
engine* current();

// Replaces the current engine by one with these options (a WORK folder to
// use or keep); the services stay installed.  Returns the new engine.
engine& configure(const engineOptions& options);

// Ends the run: closes every data set (outputs committed) and utility file,
// and removes WORK unless it is kept.
void finish();

}  // namespace zov::host::data
