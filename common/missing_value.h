// The ordinary missing value and the bit patterns of the missing values, in
// the lowest folder so that the records of the procedure state can start
// with them; the tests and the routines on missing values are in
// numeric/missing.h.
//
// A missing value is a quiet NaN whose top 16 bits are all ones, whose bits
// 47..40 hold the one's complement of the character that names it and whose
// low 40 bits are zero:
//   .   (ordinary)  0xFFFFD10000000000
//   ._              0xFFFFD20000000000
//   .A .. .Z        0xFFFFBE0000000000 .. 0xFFFFA50000000000
#pragma once

#include <bit>
#include <cstdint>

namespace zov {

inline constexpr std::uint64_t kMissingTop = 0xFFFF000000000000ULL;

// The bit pattern of the missing value named by character c (no check of c).
constexpr std::uint64_t missingBits(unsigned char c) {
  return kMissingTop |
         (static_cast<std::uint64_t>(static_cast<unsigned char>(~c)) << 40);
}

// The missing value named by character c, as a double.
constexpr double specialMissing(unsigned char c) {
  return std::bit_cast<double>(missingBits(c));
}

inline constexpr std::uint64_t kMissingBits = 0xFFFFD10000000000ULL;  // "."
inline constexpr double kMissing = specialMissing('.');               // .
static_assert(missingBits('.') == kMissingBits);

}  // namespace zov
