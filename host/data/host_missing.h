// Missing values as the host stores them: doubles whose top 16 bits are all
// ones; the byte below holds the complement of the kind's character ('.'
// for the ordinary missing value, 'A'..'Z' and '_' for the special ones).
#pragma once

#include <bit>
#include <cstdint>

#include "zov/dataset.h"

namespace zov::host::data {

inline bool isMissing(double x) {
  return (std::bit_cast<std::uint64_t>(x) >> 48) == 0xFFFF;
}

// The missing value of a kind character ('.', 'A'..'Z', '_').
inline double missingOf(char kind) {
  const std::uint64_t complement =
      static_cast<std::uint8_t>(~static_cast<unsigned char>(kind));
  return std::bit_cast<double>(0xFFFF000000000000ULL | (complement << 40));
}

inline double ordinaryMissing() { return missingOf('.'); }

// The kind character of a missing value: '.', 'A'..'Z' or '_'; 0 when the
// value is not missing or its kind is none of those.
inline char missingKind(double x) {
  if (!isMissing(x)) return 0;
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const char c = static_cast<char>(~static_cast<std::uint8_t>(bits >> 40));
  if (c == '.' || c == '_' || (c >= 'A' && c <= 'Z')) return c;
  return 0;
}

}  // namespace zov::host::data
