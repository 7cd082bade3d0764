// Missing values inside doubles (the encoding, and the ordinary missing
// value kMissing, are in common/missing_value.h).
//
// Arithmetic never makes a missing value (an invalid operation gives the
// default NaN 0xFFF8000000000000, which is not finite but not missing); a
// routine whose result is missing stores one of the missing patterns.
//
// Two tests are used, and every routine says which one it applies:
//   isMissing(x): the top 16 bits are all ones (only the missing patterns);
//   notFinite(x): the 11 exponent bits are all ones (missing values, every
//                 NaN and both infinities).
// Never compare a missing value with ==: NaNs are unordered.  Compare the bit
// patterns (missingBits) or the order misskind gives.
#pragma once

#include <bit>
#include <cstdint>

#include "common/missing_value.h"

namespace zov {

inline constexpr std::uint64_t kExponentBits = 0x7FF0000000000000ULL;

inline constexpr double kMissingUnderscore = specialMissing('-');  // ._
inline constexpr double kMissingI =
    specialMissing('I');  // overflow toward +infinity
inline constexpr double kMissingM =
    specialMissing('M');  // overflow toward -infinity

// Bit pattern of a double.
constexpr std::uint64_t doubleBits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// True for the missing values only (top 16 bits all ones).
constexpr bool isMissing(double x) {
  return (doubleBits(x) & kMissingTop) == kMissingTop;
}

// True for missing values, every other NaN and both infinities.
constexpr bool notFinite(double x) {
  return (doubleBits(x) & kExponentBits) == kExponentBits;
}

// The missing value of a character code: "." the ordinary one; "_" or "-" the
// value ._; "A" to "Z" or "a" to "z" that letter (lower case counts as upper
// case); any other character the ordinary missing value.
constexpr double missval(std::uint16_t ch) {
  if (ch == '_' || ch == '-') return kMissingUnderscore;
  if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint16_t>(ch - 'a' + 'A');
  if (ch >= 'A' && ch <= 'Z')
    return specialMissing(static_cast<unsigned char>(ch));
  return kMissing;
}

// Order of a value among the missing values: 0 for a finite number, 1 for ._,
// 2 for ., 3 to 28 for .A to .Z.  Other NaNs and infinities give numbers
// outside 0 to 28 (k - 62 with k the complement of bits 47..40); callers pass
// only numbers and missing values.
constexpr int misskind(double x) {
  if (!notFinite(x)) return 0;
  const int k = static_cast<int>(~(doubleBits(x) >> 40) & 0xFF);
  if (k == '-') return 1;
  if (k == '.') return 2;
  return k - 62;
}

// The name of a missing value for printing: '.', '_' or the letter; 0 for a
// value that is not missing.
constexpr char missingName(double x) {
  if (!isMissing(x)) return 0;
  const int k = static_cast<int>(~(doubleBits(x) >> 40) & 0xFF);
  return k == '-' ? '_' : static_cast<char>(k);
}

}  // namespace zov
