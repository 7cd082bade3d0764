// Stages of the Jenkins-Traub three-stage shifted-polynomial root finder
// for real polynomials, in double precision throughout, except that the
// rounding-error bounds of the variable-shift iterations take some
// magnitudes rounded to single precision, as the published method does.
//
// All stages share one work record, which lives in the procedure state;
// polynomials are held highest power first and indexed from 1 in the
// published sense (p(1) is p[0]).  Zero tests use dbleq (|x| < 3.834e-20).
//
// The driver rpzeros (bound on the zeros, the no-shift steps, the shifts and
// the deflation) rotates the shift point by 94 degrees each time:
// cos 94 = kShiftRotationCos and sin 94 = kShiftRotationSin, the
// single-precision values of the published method, starting from the direction
// (kShiftStart, -kShiftStart).
//
// Scaling: the published method scales a polynomial whose largest coefficient
// modulus reaches 10 so that its smallest nonzero modulus becomes about 2e-24.
// With the absolute zero test dbleq of these stages such a polynomial would
// look zero and no zero would be found, so rpzeros scales it instead so that
// the largest modulus lies in [1, 10); the published scaling up of polynomials
// with very small coefficients is kept.
#pragma once

#include <cstdint>

namespace zov {

inline constexpr int kRootFinderCapacity = 37;  // coefficients (degree 36)
inline constexpr double kShiftRotationCos = -0.06975647062063217;
inline constexpr double kShiftRotationSin = 0.9975640773773193;
inline constexpr double kShiftStart = 0.7071067690849304;
// The three precision constants the driver stores before each search.
inline constexpr double kRootFinderEta = 5.000000000000007e-15;

struct rootFinderWork {
  double p[kRootFinderCapacity] = {};    // current polynomial, nn coefficients
  double qp[kRootFinderCapacity] = {};   // p divided by the quadratic
  double k[kRootFinderCapacity] = {};    // shift polynomial, n coefficients
  double qk[kRootFinderCapacity] = {};   // k divided by the quadratic
  double svk[kRootFinderCapacity] = {};  // copy of k kept by rpfixsh
  double sr = 0, si = 0;                 // current shift point
  double u = 0, v = 0;                   // the quadratic z^2 + u z + v
  double a = 0, b = 0;  // p = qp (z^2 + u z + v) + b (z + u) + a
  double c = 0, d = 0;  // the same for k
  double a1 = 0, a3 = 0, a7 = 0, e = 0, f = 0, g = 0, h = 0;  // scalars
  double szr = 0, szi = 0;  // the zero found (first of a pair)
  double lzr = 0, lzi = 0;  // the second zero of a quadratic factor
  double eta = kRootFinderEta, are = kRootFinderEta, mre = kRootFinderEta;
  std::int32_t n = 0;   // degree of p
  std::int32_t nn = 0;  // n + 1
};

// Divides p(1 .. count) by z^2 + u z + v: quotient and partial values into
// q(1 .. count); r1 gets the term called a (or c), r2 the one called b (or
// d).
void rpqdiv(int count, double u, double v, const double* p, double* q,
            double& r1, double& r2);

// The zeros of a z^2 + b z + c: (sr, si) and (lr, li).  A complex pair comes
// with si > 0 first; a real pair gives the zero of smaller modulus first.
void rpquad(double a, double b, double c, double& sr, double& si, double& lr,
            double& li);

// Divides k by the quadratic and sets e, f, g, h, a1, a3, a7 and the case
// type 1, 2 or 3 (3: the quadratic is almost a factor of k).
void rpscal(rootFinderWork& w, int& type);

// Replaces k by the next shift polynomial, in the form type selects.
void rpkpoly(rootFinderWork& w, int type);

// New estimate (uu, vv) of the quadratic's coefficients; both 0 for type 3
// or a denominator that is zero by dbleq.
void rpqfnew(rootFinderWork& w, int type, double& uu, double& vv);

// Variable-shift iteration on a quadratic factor from z^2 + uu z + vv: at
// most 20 steps; nz = 2 with the zeros in (szr, szi), (lzr, lzi), else 0.
void rpquadit(rootFinderWork& w, double uu, double vv, int& nz);

// Variable-shift iteration for a real zero from sss: at most 10 steps;
// nz = 1 with the zero in szr; iflag = 1 (and sss updated) at a cluster of
// zeros near the real axis.
void rprealit(rootFinderWork& w, double& sss, int& nz, int& iflag);

// The fixed-shift stage: at most l2 steps with the shift (sr, si) and the
// quadratic (u, v) the driver set, handing over to rpquadit or rprealit when
// the estimates settle.  nz = the number of zeros found (0, 1 or 2); for
// nz > 0, qp(1 .. nn - nz) holds the deflated polynomial.
void rpfixsh(rootFinderWork& w, int l2, int& nz);

// All zeros of the polynomial op(1 .. degree + 1), highest power first,
// degree at most 36.  On return degree is the number of zeros delivered in
// zeror(1 ..), zeroi(1 ..); fail = 1 when the leading coefficient is zero by
// dbleq or a coefficient is not finite (degree 0), or when 20 shifts found
// no zero for the current one (the zeros found so far are kept).  Zeros at
// the origin come first; a complex pair comes with the positive imaginary
// part first.
void rpzeros(rootFinderWork& w, const double* op, int& degree, double* zeror,
             double* zeroi, int& fail);

}  // namespace zov
