// Filtering by runs of factors of the model tables and sums of squares.
#pragma once

#include <cstdint>

namespace zov {

// Applies the factors first .. last (each 1 - sum c B^lag, slots 1-based)
// to x(1 .. lengthIn) in place; each factor shortens the series by its
// largest lag and its result starts at x(1).  lengthOut (may be lengthIn)
// is written after every factor, also when it falls to 0 or below.
void polyfilt(int lengthIn, const double* coefs, const std::int32_t* lags,
              const std::int32_t* pointers, int first, int last, double* x,
              int& lengthOut);

// The plain form of polyfilt, value by value, factor after factor:
// x(k) = x(k + L) - sum c x(k + L - lag), L the factor's last lag, the
// terms in slot order.  polyfilt (values in blocks) and the lane form give
// the same bits.
void polyfiltReference(int lengthIn, const double* coefs,
                       const std::int32_t* lags, const std::int32_t* pointers,
                       int first, int last, double* x, int& lengthOut);

// Sum of x(i)^2, i = 1 .. n; 0 when n <= 0.
double sumsq(const double* x, int n);

}  // namespace zov
