/*
 * Computes exponentials, powers and quotients that meet overflow with a substitute value, a status
 * or a raised condition, and builds the log, square-root, logit and Box-Cox transforms of a vector
 * on them. trnfwd and trninv hand the finite elements of a known type to forwardOne or inverseOne,
 * which reach powchk, bnddiv and expovf. powchk settles the failing cases first, then multiplies
 * directly or calls powovf. How a failure shows differs from routine to routine, so one cannot
 * simply be swapped for another.
 */
#include "numeric/power.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/missing.h"
#include "zov/kernel.h"

namespace zov {

// Does nothing when the kernel, its system object or the raise entry is absent, so a caller must
// still return a usable value after it.
void raiseCondition(std::uint32_t code) {
  kernelVector* kernel = keptKernel();
  if (kernel == nullptr || kernel->kernelSystem == nullptr) return;
  kernelSystemObject* system = kernel->kernelSystem(kernel);
  if (system == nullptr || system->raise == nullptr) return;
  system->raise(code, 0, 0, nullptr, kRaiseMarker);
}

double machcon(int index) {
  switch (index) {
    case 1:
      // Given as bits so that the last digits are exact: two units in the last place above 2^-52.
      // chlfac takes this as the bound below zero within which a pivot is stored as 0.
      return std::bit_cast<double>(std::uint64_t{0x3CB0000000000002});
    case 2:
      return 2.2250738585072014e-308;
    case 3:
      return kLargestDouble;
    default:
      return kMissing;
  }
}

// The index is 1-based, and one outside 1 to 10 gives 0. dmachp builds its results from entries 4,
// 8, 9 and 10, so changing those changes it too.
int imachp(int index) {
  static constexpr int kParameters[10] = {2,    31,  2147483647, 2,     24,
                                          -126, 128, 53,         -1021, 1024};
  if (index < 1 || index > 10) return 0;
  return kParameters[index - 1];
}

double dmachp(int index) {
  const double base = imachp(4);
  const double digits = imachp(8);
  const double emin = imachp(9);
  const double emax = imachp(10);
  if (index <= 1) return powovf(base, 1 - digits);
  // With base 2 and emin -1021 this is 2^-1019 / 2^3 = 2^-1022, the smallest normal double.
  if (index == 2) return powovf(base, emin + 2) / powovf(base, 3);
  // B * ((B - 1) + (B^(t-1) - 1) B) / (B^(t-1) B) * B^(emax-2) * B: the
  // largest double, built without an intermediate overflow.
  const double bt1 = powovf(base, digits - 1);
  // With t = 53 the quotient is (2^53 - 1) / 2^53. The inner product stays below 2^1023, and only
  // the last doubling reaches the largest double.
  return base * (((base - 1) + (bt1 - 1) * base) / (bt1 * base) *
                 powovf(base, emax - 2) * base);
}

// Exponential by argument reduction and a rational form: x = N ln 2 + g with
// |g| <= ln 2 / 2,
// e^g / 2 = 0.5 + g P(g^2) / (Q(g^2) - g P(g^2)), then the binary exponent
// of the result is raised by N + 1.  The reduction uses one product with the
// rounded ln 2 (no split constant).
double expovf(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.78271289339) {
    raiseCondition(kFloatOverflow);
    return std::bit_cast<double>(kExponentBits);  // +infinity
  }
  // Underflow gives 0 quietly; only overflow raises a condition.
  if (x < kExpMin) return 0.0;
  if (std::fabs(x) < 2.710505e-20) return 1.0;
  // Rounds |x| / ln 2 to the nearest integer. The cast truncates toward zero, so the rounding is
  // done on the absolute value and the sign restored afterwards. For x = 1, n = 1 and g = 0.3069.
  int n = static_cast<int>(std::fabs(x) * 1.4426950408889634 + 0.5);
  if (x < 0) n = -n;
  const double g = x - n * 0.6931471805599453;
  const double z = g * g;
  const double p =
      g * ((1.6520330026827912e-05 * z + 0.006943600015117929) * z + 0.25);
  const double q = (0.0004958628849054413 * z + 0.05555386669690012) * z + 0.5;
  const double r = 0.5 + p / (q - p);
  // r * 2^(n+1) by the exponent field: past the largest exponent +infinity,
  // below the smallest normal one 0.
  const std::uint64_t bits = doubleBits(r);
  // For x = 1, r is about 0.6796 with exponent field 1022, so e = 1022 + 1 + 1 = 1024, which gives
  // 1.3591 * 2 = 2.718.
  const long e = static_cast<long>((bits >> 52) & 0x7FF) + n + 1;
  // Still needed after the argument test: just above 1024 ln 2, n is 1024 and r reaches 0.5, so e
  // = 1022 + 1025 = 2047. No condition is raised here.
  if (e > 2046) return std::bit_cast<double>(kExponentBits);
  if (e < 1) return 0.0;
  return std::bit_cast<double>((bits & ~kExponentBits) |
                               (static_cast<std::uint64_t>(e) << 52));
}

namespace {

// base^n for n >= 0 by binary powering, from the lowest bit.
double binaryPower(double base, std::uint32_t n) {
  double result = 1.0;
  while (n != 0) {
    if (n & 1u) result *= base;
    n >>= 1;
    base *= base;
  }
  return result;
}

constexpr double kIntLimit = 2147483647.0;

}  // namespace

double powovf(double a, double b) {
  // A NaN exponent is missing whatever the base, 0 included.
  if (std::isnan(b)) return kMissing;
  // Zero to a negative power is 0 here, and 0^0 is 1; powchk reports both as status 3.
  if (a == 0.0) return b == 0.0 ? 1.0 : 0.0;
  // Exponents beyond the int range, infinities included, must leave before the cast below, which
  // would be undefined for them.
  if (b < -kIntLimit || b > kIntLimit) {
    if (a < 0) {
      raiseCondition(kNegativeBase);
      return kLargestDouble;
    }
    const double t = b * std::log(a);
    if (t > kExpMax) {
      raiseCondition(kFloatOverflow);
      return kLargestDouble;
    }
    if (t < kExpMin) return 0.0;
    return expovf(t);
  }
  const int n = static_cast<int>(b);
  if (b == n) {
    // The limit above keeps n at -2147483647 or more, so -n cannot overflow. The reciprocal is
    // taken before the powering.
    if (n < 0) return binaryPower(1.0 / a, static_cast<std::uint32_t>(-n));
    return binaryPower(a, static_cast<std::uint32_t>(n));
  }
  if (a < 0) {
    raiseCondition(kNegativeBase);
    return kLargestDouble;
  }
  if (std::isnan(a)) return a;
  if (b == 0.5) return std::sqrt(a);
  if (a == 1.0) return 1.0;
  if (std::isinf(a)) return b > 0 ? a : 0.0;
  const double t = b * std::log2(a);
  // A result of 2^1024 or more is returned as missing with no condition raised, unlike the
  // large-exponent branch; at 2^-1075 or less it would round to 0.
  if (t >= 1024) return kMissing;
  if (t <= -1075) return 0.0;
  return std::pow(a, b);
}

// Status 0 is success, 1 overflow, 2 a missing argument or a negative base with a fractional
// exponent, 3 zero to a power that is not positive. Each nonzero status comes with a missing
// result.
double powchk(double x, double y, int& status) {
  status = 0;
  if (std::isnan(x) || std::isnan(y)) {
    status = 2;
    return kMissing;
  }
  if (y > 0) {
    if (x == 0) return 0.0;
    if (y == 1) return x;
  } else {
    if (x == 0) {
      status = 3;
      return kMissing;
    }
    if (y == 0) return 1.0;
  }
  const double d = std::fabs(x);
  const double ay = std::fabs(y);
  // Whole exponents of 2147483647 or more count as fractional, so a negative base fails with them.
  const bool integer = ay < kIntLimit && ay == std::trunc(ay);
  const bool odd = integer && std::fmod(ay, 2.0) != 0;
  if (!integer) {
    if (x < 0) {
      status = 2;
      return kMissing;
    }
    if (d == 1) return 1.0;
  } else if (d == 1) {
    return (x < 0 && odd) ? -1.0 : 1.0;
  }
  if (ay >= 1.3407807929943e154) {
    // Magnitude 1 has already returned, so the direction alone decides: 0.5 to the power -1e200
    // overflows, 0.5 to the power 1e200 is 0.
    if ((d > 1) == (y > 0)) {
      status = 1;
      return kMissing;
    }
    return 0.0;
  }
  // The factor just above 1 moves the logarithm slightly outward, so a borderline power is settled
  // here and not left to powovf.
  const double l = 1.0000000000000007 * y * std::log(d);
  if (l >= kExpMax) {
    status = 1;
    return kMissing;
  }
  if (l <= kExpMin) return 0.0;
  double result;
  // The bound on l keeps the result far from both ends of the range, so the reciprocal is taken
  // last. For (-2)^-3 the product is 8, the reciprocal 0.125, and the odd exponent restores the
  // sign: -0.125.
  if (integer && std::fabs(l) < 72.0873067782343) {
    result = binaryPower(d, static_cast<std::uint32_t>(ay));
    if (y < 0) result = 1.0 / result;
  } else {
    result = powovf(d, y);
  }
  return (x < 0 && odd) ? -result : result;
}

double safediv(double a, double b) {
  if (notFinite(a) || notFinite(b)) return kMissing;
  // A divisor of at least 1 in size cannot make the quotient overflow; for a smaller one the test
  // bounds the quotient without forming it.
  if (std::fabs(b) >= 1 || std::fabs(a) < std::fabs(b) * kDivisionBound)
    return a / b;
  if (b == 0) {
    if (a > 0) return kMissingI;
    if (a < 0) return kMissingM;
    return kMissing;
  }
  return a * b > 0 ? kMissingI : kMissingM;
}

// Unlike safediv, a quotient that is too large becomes plus or minus kDivisionBound, and 0 / 0 is
// 0, so finite arguments give an ordinary number.
double bnddiv(double c, double d) {
  if (notFinite(c) || notFinite(d)) return kMissing;
  if (std::fabs(d) >= 1 || std::fabs(c) < std::fabs(d) * kDivisionBound)
    return c / d;
  if (c == 0) return 0.0;
  if (d == 0) return c > 0 ? kDivisionBound : -kDivisionBound;
  return c * d > 0 ? kDivisionBound : -kDivisionBound;
}

int invlgt(double y, double scale, double& out) {
  if (notFinite(y)) {
    out = y;
    return -1;
  }
  if (notFinite(scale)) scale = 1.0;
  double c;
  // The two limits settle extreme values without calling expovf, so no overflow condition is
  // raised. For y = 0 and scale 100, c = 0.5 and out = 0.005.
  if (-y < kExpMin) {
    c = 1.0;
  } else if (-y > kExpMax) {
    c = 0.0;
  } else {
    c = 1.0 / (expovf(-y) + 1.0);
  }
  out = bnddiv(c, scale);
  return 0;
}

namespace {

// The two steps the inverse Box-Cox transforms share: exp(y) at lambda 0,
// and a power.  Each gives status 1 with a missing result when the value
// would overflow, else 0.
int inverseExp(double y, double& out) {
  if (y > kExpMax) {
    out = kMissing;
    return 1;
  }
  out = expovf(y);
  return 0;
}

int inversePower(double base, double power, double& out) {
  int status = 0;
  const double r = powchk(base, power, status);
  out = status != 0 ? kMissing : r;
  return status != 0 ? 1 : 0;
}

}  // namespace

int invbxcx(double y, double lambda, double& out) {
  if (notFinite(y)) {
    out = kMissing;
    return -1;
  }
  if (notFinite(lambda)) {
    out = y;
    return 0;
  }
  // Near lambda 0 the power form would divide by almost nothing, so its limit exp(y) is used.
  // Otherwise lambda = 0.5 and y = 2 give 2^2 = 4.
  if (std::fabs(lambda) < 1e-8) return inverseExp(y, out);
  return inversePower(y * lambda + 1.0, 1.0 / lambda, out);
}

int invbxcxa(double y, double lambda, double& out) {
  if (isMissing(y)) {
    out = kMissing;
    return -1;
  }
  if (isMissing(lambda)) {
    out = y;
    return 0;
  }
  if (std::fabs(lambda) < 1e-8) {
    if (notFinite(y)) {
      out = kMissing;
      return -1;
    }
    return inverseExp(y, out);
  }
  double cube = 0;
  if (inversePower(lambda, 3.0, cube) != 0) {
    out = kMissing;
    return 1;
  }
  // The forward value is (x^lambda - 1) / lambda + lambda^2; multiplying by lambda turns the added
  // term into a cube. With lambda = 0.5, x = 4 became 2.25, and 1.125 + 1 - 0.125 = 2, squared,
  // gives 4.
  return inversePower(lambda * y + 1.0 - cube, 1.0 / lambda, out);
}

namespace {

// One forward transform; false when the value fails.
bool forwardOne(double v, int type, double p, double& out) {
  switch (type) {
    case kTransformLog: {
      const double s = v + (notFinite(p) ? 0.0 : p);
      // Written as a negation so that a NaN fails too.
      if (!(s > 0)) return false;
      out = std::log(s);
      return true;
    }
    case kTransformSqrt: {
      const double s = v + (notFinite(p) ? 0.0 : p);
      if (s < 0) return false;
      out = std::sqrt(s);
      return true;
    }
    case kTransformLogit: {
      const double w = v * (notFinite(p) ? 1.0 : p);
      // At w = 1 bnddiv returns its bound, so the logit is a large finite number; above 1 the odds
      // are negative and the value fails.
      const double q = bnddiv(w, 1.0 - w);
      if (!(q > 0)) return false;
      out = std::log(q);
      return true;
    }
    default: {  // Box-Cox, with or without the lambda-squared term
      if (notFinite(p)) {
        out = v;
        return true;
      }
      if (std::fabs(p) < 1e-8) {
        if (!(v > 0)) return false;
        out = std::log(v);
        return true;
      }
      int status = 0;
      const double power = powchk(v, p, status);
      if (status != 0) return false;
      double r = bnddiv(power - 1.0, p);
      if (!(std::fabs(r) < kDivisionBound)) return false;
      if (type == kTransformBoxCoxSquared) r += p * p;
      out = r;
      return true;
    }
  }
}

// One inverse transform; false when the value fails.
bool inverseOne(double v, int type, double p, double& out) {
  switch (type) {
    case kTransformLog:
      // The inverse of ln(v + p): e^v - p.
      if (v > kExpMax) return false;
      out = expovf(v) - (notFinite(p) ? 0.0 : p);
      return true;
    case kTransformSqrt:
      if (std::fabs(v) > kDivisionBound) return false;
      out = v * v - (notFinite(p) ? 0.0 : p);
      return true;
    case kTransformLogit:
      invlgt(v, p, out);
      return true;
    case kTransformBoxCox:
      return invbxcx(v, p, out) != 1;
    default:
      return invbxcxa(v, p, out) != 1;
  }
}

// Returns -1 for an empty vector, 1 when at least one element failed, else 0. A failure does not
// stop the loop. Each element is read before its own slot is written, so dst may be the same array
// as values.
template <class One>
int transformVector(const double* values, int n, int type, double p,
                    double* dst, One one) {
  if (n < 1) return -1;
  const bool known = type >= kTransformLog && type <= kTransformBoxCoxSquared;
  int failed = 0;
  for (int i = 0; i < n; ++i) {
    const double v = values[i];
    if (!known) {
      dst[i] = v;
      continue;
    }
    if (notFinite(v)) {
      // A value that is missing on input is not counted as a failure; the logit keeps it as it
      // came, the other types store the ordinary missing value.
      dst[i] = type == kTransformLogit ? v : kMissing;
      continue;
    }
    double out = kMissing;
    if (one(v, type, p, out)) {
      dst[i] = out;
    } else {
      dst[i] = kMissing;
      failed = 1;
    }
  }
  return failed;
}

}  // namespace

int trnfwd(const double* values, int n, int type, double p, double* dst) {
  return transformVector(values, n, type, p, dst, forwardOne);
}

int trninv(const double* values, int n, int type, double p, double* dst) {
  return transformVector(values, n, type, p, dst, inverseOne);
}

}  // namespace zov
