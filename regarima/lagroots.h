// Roots of a lag polynomial c(0) + c(1) z + ... + c(d) z^d (d <= 36), with
// their moduli and frequencies and whether all lie on or outside the unit
// circle.
#pragma once

#include <cstdint>

namespace zov {

// degree in: d; out: the number of roots delivered (1-based arrays from
// position 1 as element 0).  allOutside = 1 when every root has modulus at
// least 1; 0 otherwise and after a failed search (637/100 to both message
// outputs).  Frequencies are in cycles per unit of z, in [-0.5, 0.5]; the
// second root of a complex pair gets the first one's modulus and the
// negated frequency.  Returns 0.
int lagroots(const double* coef, int& degree, std::int32_t& allOutside,
             double* rootReal, double* rootImag, double* rootModulus,
             double* rootFrequency);

}  // namespace zov
