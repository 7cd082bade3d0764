// Whether a double may be cast to an int.
#pragma once

namespace zov {

// True when x, its fraction dropped, is a value of a 32-bit int: the test
// before every cast of a number from a program or a data set, since a cast
// of any other double (a missing value, NaN, an infinity, 1e20) is
// undefined.
constexpr bool fitsInt32(double x) {
  return x > -2147483649.0 && x < 2147483648.0;
}

}  // namespace zov
