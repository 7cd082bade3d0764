// The session's current locale: the value of the host option LOCALE.
#pragma once

#include <cstring>

#include "zov/bind/supervisor.h"

namespace zov {

// xlcname(buffer, size) -> the length of the locale's name copied into the
// buffer (NUL-terminated, cut to size - 1), or -1 when the option LOCALE is
// not set or empty (the buffer is then the empty text).
inline int xlcname(char* buffer, int size) {
  if (buffer == nullptr || size < 1) return -1;
  buffer[0] = '\0';
  std::intptr_t aux = 0;
  const char* value = xopval("LOCALE", &aux);
  if (value == nullptr) return -1;
  while (*value == ' ') ++value;
  int n = static_cast<int>(std::strlen(value));
  while (n > 0 && value[n - 1] == ' ') --n;
  if (n == 0) return -1;
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, value, static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

}  // namespace zov
