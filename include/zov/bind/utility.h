// Bindings of the utility-file and variable-description services (group
// grpUtility).  Utility files are temporary files of raw bytes (rows of
// doubles, for the module) that live until they are closed; sizes and
// offsets are 64-bit.
//
// Statuses: 0 success; isEndOfData(status) at the end of the file (a
// positive status); a negative status on failure.  A binding whose slot is
// empty answers -1.
#pragma once

#include <cstdint>

#include "zov/bind/binding.h"
#include "zov/dataset.h"

namespace zov {

// xutopen(&file, request): a new, empty utility file (request: member type
// "UTILITY ", mode kOpenUtilityMode).
using xutopen_fn = int(ztFile* file, const openRequest* request);
inline int xutopen(ztFile* file, const openRequest* request) {
  return ZOV_BOUND(grpUtility, xutopen).orFail(-1, file, request);
}

// xutclose(file, 1): closes and removes the file.
using xutclose_fn = int(ztFile file, int mode);
inline int xutclose(ztFile file, int mode = 1) {
  return ZOV_BOUND(grpUtility, xutclose).orFail(-1, file, mode);
}

// xutread(file, buffer, bytes): reads bytes at the position and moves past
// them; the end-of-file status when fewer remain (the position then moves to
// the end).
using xutread_fn = int(ztFile file, void* buffer, std::int64_t bytes);
inline int xutread(ztFile file, void* buffer, std::int64_t bytes) {
  return ZOV_BOUND(grpUtility, xutread).orFail(-1, file, buffer, bytes);
}

// xutwrite(file, buffer, bytes): writes bytes at the position and moves past
// them.
using xutwrite_fn = int(ztFile file, const void* buffer, std::int64_t bytes);
inline int xutwrite(ztFile file, const void* buffer, std::int64_t bytes) {
  return ZOV_BOUND(grpUtility, xutwrite).orFail(-1, file, buffer, bytes);
}

// xutseek(file, offset): positions at a byte offset (0 the start; beyond the
// end is allowed, a later write leaves a hole of zeros); kSeekTruncate cuts
// the file at the current position.
using xutseek_fn = int(ztFile file, std::int64_t offset);
inline int xutseek(ztFile file, std::int64_t offset) {
  return ZOV_BOUND(grpUtility, xutseek).orFail(-1, file, offset);
}

// xuttell(file, &offset): the current position.
using xuttell_fn = int(ztFile file, std::int64_t* offset);
inline int xuttell(ztFile file, std::int64_t* offset) {
  return ZOV_BOUND(grpUtility, xuttell).orFail(-1, file, offset);
}

// xdsvinfo(data set, variable, &record): the variable's description.
using xdsvinfo_fn = int(dataSetHandle* dataSet, int number,
                        variableDescription* record);
inline int xdsvinfo(dataSetHandle* dataSet, int number,
                    variableDescription* record) {
  return ZOV_BOUND(grpUtility, xdsvinfo).orFail(-1, dataSet, number, record);
}

// xdsrqst(block, status, 1 after a read or 4 after a write): handles a failed
// or flagged request: the end of the data passes silently, a failure is
// reported once; the pending flag of the handle is cleared.  Returns the
// status.
using xdsrqst_fn = int(dataSetRequest* block, int status, int mode);
inline int xdsrqst(dataSetRequest* block, int status, int mode) {
  return ZOV_BOUND(grpUtility, xdsrqst).orFail(-1, block, status, mode);
}

}  // namespace zov
