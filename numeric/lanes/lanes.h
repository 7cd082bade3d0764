// The lane layer of the fast kernels: the lane type, the masks and the
// width dispatch, shared by every kernel that runs several evaluations side
// by side as SIMD lanes (regarima/filter_lanes.h) and by the scalar kernels
// that test the same bounds (regarima/lag_poly.cc).
//
// A lane kernel does in every lane exactly the operations, in exactly the
// order, of its plain form, so that each lane's result equals the plain
// form's to the bit.  A term the plain form skips on a test adds -0.0 in
// its lane instead (x + -0.0 is x for every x, +0.0 and -0.0 included), the
// test made on the bits (keptOrNegativeZero), so that the lanes need no
// branch.
//
// The dispatch is in one place: ZOV_WIDE_KERNEL (dispatch.h) builds a
// kernel for AVX2 and for the baseline, chosen at load time, and
// kLanesBuilt says whether the lane type and the lane kernels are built.
// Clang refuses lane vectors as arguments in the baseline (non-AVX) copy of
// a kernel even where the call is inlined, so a clang build has no lanes:
// its callers take the plain kernels, which give the same bits.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "numeric/lanes/width_dispatch.h"

#if defined(__clang__)
#define ZOV_LANES_BUILT 0
#else
#define ZOV_LANES_BUILT 1
#endif

namespace zov::lanes {

// Whether the lane type and the lane kernels are built (see above).
inline constexpr bool kLanesBuilt = ZOV_LANES_BUILT != 0;

// The number of lanes: four doubles, one AVX2 register.
inline constexpr int kWidth = 4;

// The tiny bound of the lag recursions: products whose factors are at most
// this in magnitude are left out (their product would underflow).
inline constexpr double kTiny = 1.491668147e-154;

// |x| > kTiny is tested on the bits: with the sign cleared, the magnitudes
// of doubles order as their bits do (false for NaN, true for infinity).
inline constexpr std::int64_t kTinyBits = std::bit_cast<std::int64_t>(kTiny);
inline constexpr std::int64_t kInfinityBits = 0x7FF0000000000000;
inline constexpr std::int64_t kMagnitude = 0x7FFFFFFFFFFFFFFF;
inline constexpr std::int64_t kNegativeZero = std::bit_cast<std::int64_t>(-0.0);

// |x| > kTiny, false for NaN.
inline bool aboveTiny(double x) {
  const std::int64_t a = std::bit_cast<std::int64_t>(x) & kMagnitude;
  return (a > kTinyBits) & (a <= kInfinityBits);
}

// term where keep is all ones, -0.0 where it is zero.
inline double keptOrNegativeZero(double term, std::int64_t keep) {
  const std::int64_t t = std::bit_cast<std::int64_t>(term);
  return std::bit_cast<double>((t & keep) | (kNegativeZero & ~keep));
}

}  // namespace zov::lanes

#if ZOV_LANES_BUILT

// The lane values are GCC vectors of four doubles.  They are passed by value
// only to functions inlined into their callers (always_inline), never across
// a call between the AVX2 and the baseline code, whose conventions for them
// differ: the note on that does not apply.  (Ignored from here on in the
// files that include this header: the notes come where the helpers are
// inlined.)
#pragma GCC diagnostic ignored "-Wpsabi"

namespace zov::lanes {

// Four doubles, and four 64-bit masks (all ones or zero per lane).
using laneD = double __attribute__((vector_size(32)));
using laneI = std::int64_t __attribute__((vector_size(32)));
static_assert(sizeof(laneD) == kWidth * sizeof(double));

[[gnu::always_inline]] inline laneD load(const double* p) {
  laneD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline void store(double* p, laneD v) {
  std::memcpy(p, &v, sizeof v);
}
// The bits of a lane vector as integers and back (copies, which the
// compiler leaves out).
[[gnu::always_inline]] inline laneI bitsOf(laneD x) {
  laneI r;
  std::memcpy(&r, &x, sizeof r);
  return r;
}
[[gnu::always_inline]] inline laneD valueOf(laneI x) {
  laneD r;
  std::memcpy(&r, &x, sizeof r);
  return r;
}
[[gnu::always_inline]] inline laneI splat(std::int64_t x) {
  return laneI{x, x, x, x};
}

// Whether every lane / some lane of a mask is set.
[[gnu::always_inline]] inline bool allOf(laneI m) {
  return (m[0] & m[1] & m[2] & m[3]) != 0;
}
[[gnu::always_inline]] inline bool anyOf(laneI m) {
  return (m[0] | m[1] | m[2] | m[3]) != 0;
}

// aboveTiny in every lane.
[[gnu::always_inline]] inline laneI aboveTiny(laneD x) {
  const laneI a = bitsOf(x) & splat(kMagnitude);
  return (a > splat(kTinyBits)) & (a <= splat(kInfinityBits));
}

// keptOrNegativeZero in every lane.
[[gnu::always_inline]] inline laneD keptOrNegativeZero(laneD term, laneI keep) {
  return valueOf((bitsOf(term) & keep) | (splat(kNegativeZero) & ~keep));
}

}  // namespace zov::lanes

#endif  // ZOV_LANES_BUILT
