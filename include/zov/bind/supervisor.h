// Bindings of the supervisor group that the foundation serves: return codes,
// numbered messages, the log, conditions, options, the procedure instance and
// the step's condition handler.  Pools, callbacks and named objects of this
// group are bound in session.h beside the rest of their family; formats and
// data-set helpers of this group are bound in formats.h.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "zov/bind/binding.h"
#include "zov/bind/logprint.h"
#include "zov/bind/msgarg.h"
#include "zov/host_context.h"

namespace zov {

struct hostCallback;  // a host callback handle (session.h)

// ---- return code ----------------------------------------------------------

// xrcset(code, 0 or 9): records a return code for the step; 9 goes with
// internal failures.  The host keeps the most severe code of the step, so a
// final 0 never hides an earlier failure.
using xrcset_fn = int(int code, int kind);
inline int xrcset(int code, int kind) {
  return ZOV_BOUND(grpSupervisor, xrcset).orFail(-1, code, kind);
}

// xrcmem() -> 1 when memory has run out in the step (an allocation failure
// the host reported, or return code 1016 recorded), else 0: the step's
// results are then not written, so the procedure does not go on with more
// series.
using xrcmem_fn = int();
inline int xrcmem() { return ZOV_BOUND(grpSupervisor, xrcmem).orFail(0); }

// ---- numbered messages ----------------------------------------------------
// Arguments follow the message's own list: integers, doubles, NUL-terminated
// texts, or counted texts made with msgArg::chars(length, text).

// xmsput(session, catalogue, number, {arguments}): a numbered message to the
// log.
using xmsput_fn = int(hostSession* session, int catalogue, int number,
                      msgArgs args);
inline int xmsput(hostSession* session, int catalogue, int number,
                  msgArgs args = {}) {
  return ZOV_BOUND(grpSupervisor, xmsput)
      .orFail(-1, session, catalogue, number, args);
}

// xmsput0(catalogue, number, {arguments}): the same without a session.
using xmsput0_fn = int(int catalogue, int number, msgArgs args);
inline int xmsput0(int catalogue, int number, msgArgs args = {}) {
  return ZOV_BOUND(grpSupervisor, xmsput0).orFail(-1, catalogue, number, args);
}

// xmsput2(session, catalogue, number, {arguments}): the message through the
// second message output (the listing when one is written, else the log).
using xmsput2_fn = int(hostSession* session, int catalogue, int number,
                       msgArgs args);
inline int xmsput2(hostSession* session, int catalogue, int number,
                   msgArgs args = {}) {
  return ZOV_BOUND(grpSupervisor, xmsput2)
      .orFail(-1, session, catalogue, number, args);
}

// xmsfmt(session, buffer, size, catalogue, number, {arguments}) -> length:
// the message's text with its arguments in the buffer, cut to `size`
// characters and not terminated.  A message without a text gives a visible
// stand-in text; the length is never negative.
using xmsfmt_fn = int(hostSession* session, char* buffer, int size,
                      int catalogue, int number, msgArgs args);
inline int xmsfmt(hostSession* session, char* buffer, int size, int catalogue,
                  int number, msgArgs args = {}) {
  return ZOV_BOUND(grpSupervisor, xmsfmt)
      .orFail(0, session, buffer, size, catalogue, number, args);
}

// xmsfmt0(buffer, size, catalogue, number, {arguments}): the same without a
// session.
using xmsfmt0_fn = int(char* buffer, int size, int catalogue, int number,
                       msgArgs args);
inline int xmsfmt0(char* buffer, int size, int catalogue, int number,
                   msgArgs args = {}) {
  return ZOV_BOUND(grpSupervisor, xmsfmt0)
      .orFail(0, buffer, size, catalogue, number, args);
}

// ---- the current log line -------------------------------------------------

// xlogtext(session, text): puts a NUL-terminated text on the current log
// line; "%n" in it starts a new line.
using xlogtext_fn = int(hostSession* session, const char* text);
inline int xlogtext(hostSession* session, const char* text) {
  return ZOV_BOUND(grpSupervisor, xlogtext).orFail(-1, session, text);
}

// xlognum(session, value, width, decimals, 0): puts a number on the current
// log line, right-aligned in `width` characters with up to `decimals`
// decimals (trailing zeros dropped).
using xlognum_fn = int(hostSession* session, double value, int width,
                       int decimals, int flags);
inline int xlognum(hostSession* session, double value, int width, int decimals,
                   int flags) {
  return ZOV_BOUND(grpSupervisor, xlognum)
      .orFail(-1, session, value, width, decimals, flags);
}

// xlogend(session): ends the current log line.
using xlogend_fn = int(hostSession* session);
inline int xlogend(hostSession* session) {
  return ZOV_BOUND(grpSupervisor, xlogend).orFail(-1, session);
}

// ---- conditions -----------------------------------------------------------

// Status words of the host (negative as 32-bit integers).
inline constexpr int kStatusNoSuchName = static_cast<int>(0x80008026u);
inline constexpr int kStatusNoMemory = static_cast<int>(0x80008016u);
inline constexpr int kStatusBadArgument = static_cast<int>(0x80008002u);

// xcdpend() -> the code of the host condition left pending by the last
// failed host request (an allocation among them), 0 when none.  A later
// successful allocation clears it.
using xcdpend_fn = int();
inline int xcdpend() { return ZOV_BOUND(grpSupervisor, xcdpend).orFail(0); }

// xcdmsg(code): writes the message of a host condition to the log and clears
// the pending condition.
using xcdmsg_fn = int(int code);
inline int xcdmsg(int code) {
  return ZOV_BOUND(grpSupervisor, xcdmsg).orFail(-1, code);
}

// xcdstat(null, status): writes a failed status word to the log.
using xcdstat_fn = int(void* reserved, int status);
inline int xcdstat(void* reserved, int status) {
  return ZOV_BOUND(grpSupervisor, xcdstat).orFail(-1, reserved, status);
}

// xcbcond(handle): installs a callback made by xcbmake from a
// stepConditionHandler (nonlocal.h) as the step's condition handler.  The
// host calls it on a user interrupt (at its next poll) and on a raised
// condition that no kernel condition routine accepted.
using xcbcond_fn = int(hostCallback* handle);
inline int xcbcond(hostCallback* handle) {
  return ZOV_BOUND(grpSupervisor, xcbcond).orFail(-1, handle);
}

// ---- options --------------------------------------------------------------

// xopval(name, &aux) -> the option's value as a NUL-terminated text, or null
// when the option is not set.  The text stays valid until the option
// changes.
using xopval_fn = const char*(const char* name, std::intptr_t* aux);
inline const char* xopval(const char* name, std::intptr_t* aux) {
  return ZOV_BOUND(grpSupervisor, xopval).orFail(nullptr, name, aux);
}

// Option numbers of xopnum.
inline constexpr int kOptionYearCutoff = 4443;

// xopnum(number, &value) -> 0 and the option's integer value, or nonzero
// (value untouched) when the option is not set or not numeric.
using xopnum_fn = int(int number, std::int64_t* value);
inline int xopnum(int number, std::int64_t* value) {
  return ZOV_BOUND(grpSupervisor, xopnum).orFail(-1, number, value);
}

// xopfetch(name, name length, 0, 0, 0x100, &text, &length, 0, session) ->
// status, negative when the option cannot be read.  The text (NUL-terminated
// as well, null for an unset option with length 0) belongs to the caller
// until xoprel (session, text) releases it.
using xopfetch_fn = int(const char* name, int nameLength, int, int, int flags,
                        char** text, int* length, int, hostSession* session);
inline int xopfetch(const char* name, int nameLength, int a, int b, int flags,
                    char** text, int* length, int c, hostSession* session) {
  return ZOV_BOUND(grpSupervisor, xopfetch)
      .orFail(kStatusBadArgument, name, nameLength, a, b, flags, text, length,
              c, session);
}

// xoprel(session, text): releases an option text that xopfetch returned.
using xoprel_fn = int(hostSession* session, char* text);
inline int xoprel(hostSession* session, char* text) {
  return ZOV_BOUND(grpSupervisor, xoprel).orFail(-1, session, text);
}

// ---- procedure instance -----------------------------------------------------
// The host's instance set-up services: the module calls them in this order
// when a step starts and keeps what they return.

// xinbind(session, step): binds the new instance to the step record.
using xinbind_fn = int(hostSession* session, hostStepRecord* step);
inline int xinbind(hostSession* session, hostStepRecord* step) {
  return ZOV_BOUND(grpSupervisor, xinbind).orFail(-1, session, step);
}
// xinfill(session, &value): a host value kept in the instance (hostValue3).
using xinfill_fn = int(hostSession* session, std::int64_t* value);
inline int xinfill(hostSession* session, std::int64_t* value) {
  return ZOV_BOUND(grpSupervisor, xinfill).orFail(-1, session, value);
}
// xinget1(0), xinget2(0), xinget3(0): host values kept in the instance
// (hostValue1, hostValue2, hostValue4).
using xinget1_fn = std::int64_t(int which);
inline std::int64_t xinget1(int which) {
  return ZOV_BOUND(grpSupervisor, xinget1).orFail(0, which);
}
using xinget2_fn = std::int64_t(int which);
inline std::int64_t xinget2(int which) {
  return ZOV_BOUND(grpSupervisor, xinget2).orFail(0, which);
}
using xinget3_fn = std::int64_t(int which);
inline std::int64_t xinget3(int which) {
  return ZOV_BOUND(grpSupervisor, xinget3).orFail(0, which);
}
// xinlast(0, -2): the last call of the set-up; the result is not used.
using xinlast_fn = int(int a, int b);
inline int xinlast(int a, int b) {
  return ZOV_BOUND(grpSupervisor, xinlast).orFail(-1, a, b);
}

// xbystart(0): called at the start of each BY group when BY variables are
// given; the result is not used.
using xbystart_fn = int(int zero);
inline int xbystart(int zero) {
  return ZOV_BOUND(grpSupervisor, xbystart).orFail(-1, zero);
}

}  // namespace zov
