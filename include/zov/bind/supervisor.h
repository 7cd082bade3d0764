// Bindings of the supervisor and log-printing groups that every folder uses:
// return codes, numbered messages and printf-style log lines.  Further
// services of these groups are bound in the headers of the folders that own
// them.
#pragma once

#include <initializer_list>

#include "zov/bind/binding.h"
#include "zov/bind/msgarg.h"
#include "zov/host_context.h"

namespace zov {

using msgArgs = std::initializer_list<msgArg>;

// xrcset(code, 0 or 9): records a return code for the step; 9 goes with
// internal failures.  The host keeps the most severe code of the step.
using xrcset_fn = int(int code, int kind);
inline int xrcset(int code, int kind) {
  return ZOV_BOUND(grpSupervisor, xrcset).orFail(-1, code, kind);
}

// xmsput(session, catalogue, number, arguments): writes a numbered message of
// a host catalogue to the log.
using xmsput_fn = int(hostSession* session, int catalogue, int number,
                      msgArgs args);
inline int xmsput(hostSession* session, int catalogue, int number,
                  msgArgs args = {}) {
  return ZOV_BOUND(grpSupervisor, xmsput)
      .orFail(-1, session, catalogue, number, args);
}

// xmsput0(catalogue, number, arguments): the same without a session.
using xmsput0_fn = int(int catalogue, int number, msgArgs args);
inline int xmsput0(int catalogue, int number, msgArgs args = {}) {
  return ZOV_BOUND(grpSupervisor, xmsput0).orFail(-1, catalogue, number, args);
}

// xlogprt(format, ...): a printf-style line to the log.  The format is always
// a constant of the module; text from a user goes in as a %s argument.
using xlogprt_fn = int(const char* format, ...);
template <class... A>
inline int xlogprt(const char* format, A... args) {
  return ZOV_BOUND(grpLogPrint, xlogprt).orFail(-1, format, args...);
}

}  // namespace zov
