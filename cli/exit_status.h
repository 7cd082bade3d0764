// The exit status of the zov command, from the worst step return code.
#pragma once

#include "zov/codes.h"

namespace zov::cli {

// Exit statuses (documented in `zov --help` and the guide, messages.md).
inline constexpr int kExitOk = 0;           // every step ended with 0
inline constexpr int kExitByGroup = 1;      // 108, 1008: some BY group failed
inline constexpr int kExitOutput = 2;       // 120: an output call failed
inline constexpr int kExitData = 3;         // 1012, 1020: data or specification
inline constexpr int kExitStatements = 4;   // 2000, 3000, other parse statuses
inline constexpr int kExitNoMemory = 5;     // 1016
inline constexpr int kExitInternal = 6;     // 9999, negative host statuses
inline constexpr int kExitInterrupted = 7;  // the user interrupted the run
inline constexpr int kExitUsage = 64;       // bad command line
inline constexpr int kExitNoInput = 66;     // program file cannot be read
inline constexpr int kExitNoModule = 69;    // the module cannot be loaded
// Log, listing, report or an output data set not written (also a full disk
// or a file over the size limit).
inline constexpr int kExitCannotWrite = 73;
// The run ended by SIGHUP or SIGTERM: the process ends by the signal, which
// a shell reports as 128 + the signal's number.
inline constexpr int kExitHangUp = 129;
inline constexpr int kExitTerminated = 143;

constexpr int exitStatusOf(int worstReturnCode) {
  switch (worstReturnCode) {
    case kRcOk:
      return kExitOk;
    case kRcByGroupFailedBy:
    case kRcByGroupFailed:
      return kExitByGroup;
    case kRcOutputCall:
      return kExitOutput;
    case kRcDataError:
    case kRcEventFiles:
      return kExitData;
    case kRcNoMemory:
      return kExitNoMemory;
    case kRcInternal:
      return kExitInternal;
    default:
      return worstReturnCode < 0 ? kExitInternal : kExitStatements;
  }
}

}  // namespace zov::cli
