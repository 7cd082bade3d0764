// Helpers shared by the SEATS numerics and not part of their interface.
#pragma once

namespace zov {

// The Gauss-Jordan elimination of gjsolve_ with a pivot of magnitude
// exactly 1e-30 admitted (the partial-fraction system).
int gjsolveInclusive(double* a, int n, int m);

// pi and pi/2 as the decomposition and the root report form frequencies.
inline constexpr double kSeatsPi = 3.14159265358793;
inline constexpr double kSeatsHalfPi = 1.570796326793965;

// Column-major element (row i, column j), both from 1, of a system array.
inline double& systemAt(double* a, int i, int j) {
  return a[(j - 1) * 60 + (i - 1)];
}

}  // namespace zov
