// The procedure state of one step (x12MainStructure): allocated by the main
// routine, passed first to nearly every routine, which reads its inputs from
// it and writes its results into it.
//
// Fields are added by the folder that defines them, in that folder's section
// below, under the names the design gives them.
#pragma once

#include <cstdint>

namespace zov {

struct x12MainStructure {
  // ---- procedure entry and statements (entry/) ----
  int fatal = 0;  // the series' fatal-error flag: callers test it after every call

  // ---- output objects (output/, entry/common/) ----

  // ---- data sets and series input (tsdata/) ----

  // ---- engine stages (regarima/, x11/, automdl/, diag/, qzoqa2/, event/) ----
};

}  // namespace zov
