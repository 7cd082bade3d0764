// Bindings of the module-hook group (xmodhook, xstcmp; xcbfree is in
// session.h) and of the collation group.
#pragma once

#include "zov/bind/binding.h"

namespace zov {

// xmodhook(): the host's module hook.  The module never calls it; its
// binding is the second hook of the module descriptor.
using xmodhook_fn = int();
inline int xmodhook() { return ZOV_BOUND(grpHooks, xmodhook).orFail(0); }

// xstcmp(a, b, length) -> 0 when the two texts are equal over that length;
// otherwise negative or positive as a sorts before or after b (bytes
// compared unsigned).
using xstcmp_fn = int(const char* a, const char* b, int length);
inline int xstcmp(const char* a, const char* b, int length) {
  return ZOV_BOUND(grpHooks, xstcmp).orFail(-1, a, b, length);
}

// xstcoll(a, length a, b, length b, argument) -> the sign of the comparison
// under the session's collating rules (blank-padded, case-insensitive);
// positive when a sorts after b.
using xstcoll_fn = int(const char* a, int lengthA, const char* b, int lengthB,
                       void* argument);
inline int xstcoll(const char* a, int lengthA, const char* b, int lengthB,
                   void* argument) {
  return ZOV_BOUND(grpCollation, xstcoll)
      .orFail(-1, a, lengthA, b, lengthB, argument);
}

// xstcolleq(a, length a, b, length b) -> nonzero when equal under the
// collating rules.
using xstcolleq_fn = int(const char* a, int lengthA, const char* b,
                         int lengthB);
inline int xstcolleq(const char* a, int lengthA, const char* b, int lengthB) {
  return ZOV_BOUND(grpCollation, xstcolleq).orFail(0, a, lengthA, b, lengthB);
}

}  // namespace zov
