// Typed arguments of numbered messages and printf-style host services.
//
// A numbered message's text lives in a host catalogue with typed argument
// slots; the module passes the values in the order the message expects.  A
// value is never used as a format, so a series or data set name that holds
// a percent sign prints as it stands.
//
// The printf-style services (xlogprt, xlogfmt, xlogtrc) receive their
// arguments the same way, as a typed list: the host's formatter checks each
// conversion against the value it gets and never reads past the list.
#pragma once

#include <cstdint>

namespace zov {

struct msgArg {
  enum kind : int { integer, real, text, counted };
  kind type;
  std::int64_t i = 0;
  double d = 0;
  const char* s = nullptr;
  int length = 0;  // for counted texts

  msgArg(int v) : type(integer), i(v) {}
  msgArg(long v) : type(integer), i(v) {}
  msgArg(long long v) : type(integer), i(v) {}
  msgArg(unsigned v) : type(integer), i(v) {}
  msgArg(unsigned long v) : type(integer), i(static_cast<std::int64_t>(v)) {}
  msgArg(unsigned long long v)
      : type(integer), i(static_cast<std::int64_t>(v)) {}
  msgArg(double v) : type(real), d(v) {}
  // A NUL-terminated text (null prints as an empty text).
  msgArg(const char* v) : type(text), s(v) {}
  // A (length, text) pair: exactly `n` characters, no terminator needed.
  static msgArg chars(int n, const char* v) {
    msgArg a(v);
    a.type = counted;
    a.length = n;
    return a;
  }
};

}  // namespace zov
