// The condition routine that the signal-extraction guard registers with the
// host's condition-handler object while signal extraction runs.
#pragma once

#include <cstdint>

#include "zov/kernel.h"

namespace zov {

// The guard's record: a trapped flag and the code of the condition that
// brought control back (the jump state is the unwinding exception itself).
struct sigexGuardRecord {
  std::int32_t trapped = 0;
  std::int32_t code = 0;
};

// Codes 0 and 12 are declined (3: the condition goes on to the host's other
// handlers).  Any other code is stored in the record and handed to the
// handler's pass-on operation with the same four arguments, which unwinds
// to the guard; 2 if that call returns.
int sigexcnd(kernelConditionObject* handler, void* record, std::uint32_t code,
             void* extra);

}  // namespace zov
