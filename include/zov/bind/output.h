// Bindings of the output text-value group and the output root.
//
// Text values: every text that goes into an output attribute entry of type 66
// (names, labels, titles, template variables, footnotes, notes) is made just
// before the call by one of these services.  The host keeps the text until
// the end of the step; a value of 0 is an empty entry.
#pragma once

#include "zov/bind/binding.h"
#include "zov/bind/supervisor.h"
#include "zov/host_context.h"
#include "zov/rvk.h"

namespace zov {

// xtvlit(text, length or -1): a text value of a literal; -1 takes the text up
// to its NUL.  A null text gives the empty value 0.
using xtvlit_fn = textValue(const char* text, int length);
inline textValue xtvlit(const char* text, int length = -1) {
  return ZOV_BOUND(grpTextValues, xtvlit).orFail(0, text, length);
}

// xtvmsg(catalogue, number): the text of a catalogue message without
// arguments.
using xtvmsg_fn = textValue(int catalogue, int number);
inline textValue xtvmsg(int catalogue, int number) {
  return ZOV_BOUND(grpTextValues, xtvmsg).orFail(0, catalogue, number);
}

// xtvmsga(catalogue, number, arguments): the text of a catalogue message with
// its typed arguments in the order the message expects.
using xtvmsga_fn = textValue(int catalogue, int number, msgArgs args);
inline textValue xtvmsga(int catalogue, int number, msgArgs args = {}) {
  return ZOV_BOUND(grpTextValues, xtvmsga).orFail(0, catalogue, number, args);
}

// xtvbuf(text, length): a text value of the first `length` characters of a
// buffer (no terminator needed; trailing blanks are kept).
using xtvbuf_fn = textValue(const char* text, int length);
inline textValue xtvbuf(const char* text, int length) {
  return ZOV_BOUND(grpTextValues, xtvbuf).orFail(0, text, length);
}

// xoutroot(address of the root handle, session) -> status: makes the step's
// root of the output tree; negative on failure (the root stays null).
using xoutroot_fn = int(void** root, hostSession* session);
inline constexpr int kXoutrootUnbuilt = static_cast<int>(0x80008000u);
inline int xoutroot(void** root, hostSession* session) {
  return ZOV_BOUND(grpOutputRoot, xoutroot)
      .orFail(kXoutrootUnbuilt, root, session);
}

}  // namespace zov
