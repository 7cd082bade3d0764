// Bindings of the printf-style log services: xlogprt (log-printing group),
// xlogfmt and xlogtrc (supervisor group).
//
// The format is always a constant of the module; values, texts from a user
// included, go in as arguments.  The arguments travel to the host as a typed
// list (msgarg.h), so a conversion that does not match its value, or one
// without a value, prints visibly instead of reading garbage.  "%n" starts a
// new log line; "%*s" takes a count and a text.
//
// xlogprt with no arguments writes its text exactly as it stands: the
// callers hand it message texts already formatted with xmsfmt, which may hold
// a user's series name with a percent sign in it.
#pragma once

#include <initializer_list>

#include "zov/bind/binding.h"
#include "zov/bind/msgarg.h"

namespace zov {

using msgArgs = std::initializer_list<msgArg>;

// xlogprt(format, ...): one printf-style line to the log.
using xlogprt_fn = int(const char* format, msgArgs args);
template <class... A>
inline int xlogprt(const char* format, const A&... args) {
  return ZOV_BOUND(grpLogPrint, xlogprt)
      .orFail(-1, format, msgArgs{msgArg(args)...});
}

// xlogfmt(format, ...): printf-style text to the log, "%n" starting a line.
using xlogfmt_fn = int(const char* format, msgArgs args);
template <class... A>
inline int xlogfmt(const char* format, const A&... args) {
  return ZOV_BOUND(grpSupervisor, xlogfmt)
      .orFail(-1, format, msgArgs{msgArg(args)...});
}

// xlogtrc(format, ...): a trace line to the log.
using xlogtrc_fn = int(const char* format, msgArgs args);
template <class... A>
inline int xlogtrc(const char* format, const A&... args) {
  return ZOV_BOUND(grpSupervisor, xlogtrc)
      .orFail(-1, format, msgArgs{msgArg(args)...});
}

}  // namespace zov
