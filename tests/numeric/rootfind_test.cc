// The root finder (Jenkins and Traub, ACM TOMS Algorithm 493): the driver
// rpzeros and its stages.
#include "numeric/rootfind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "numeric/power.h"

namespace zov {
namespace {

using cplx = std::complex<double>;

// Zeros of op (highest power first, degree + 1 coefficients) by rpzeros;
// false when the search fails.
bool findZeros(std::vector<double> op, std::vector<cplx>& zeros) {
  rootFinderWork w;
  int degree = static_cast<int>(op.size()) - 1, fail = 0;
  std::vector<double> zr(op.size()), zi(op.size());
  rpzeros(w, op.data(), degree, zr.data(), zi.data(), fail);
  zeros.clear();
  for (int i = 0; i < degree; ++i) zeros.push_back({zr[i], zi[i]});
  return fail == 0;
}

// Coefficients, highest power first, of the monic polynomial with these
// zeros (complex zeros come in conjugate pairs).
std::vector<double> fromZeros(const std::vector<cplx>& zeros) {
  std::vector<cplx> c = {1.0};
  for (const cplx& z : zeros) {
    std::vector<cplx> next(c.size() + 1, 0.0);
    for (std::size_t i = 0; i < c.size(); ++i) {
      next[i] += c[i];
      next[i + 1] -= z * c[i];
    }
    c = next;
  }
  std::vector<double> out(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) out[i] = c[i].real();
  return out;
}

// Each expected zero is matched by a distinct zero found, within tol
// relative to its modulus (at least tol absolute).
void expectSameZeros(std::vector<cplx> found, const std::vector<cplx>& expected,
                     double tol) {
  ASSERT_EQ(found.size(), expected.size());
  for (const cplx& z : expected) {
    auto best = std::min_element(found.begin(), found.end(),
                                 [&](const cplx& a, const cplx& b) {
                                   return std::abs(a - z) < std::abs(b - z);
                                 });
    EXPECT_LE(std::abs(*best - z), tol * std::max(1.0, std::abs(z)))
        << "expected " << z << ", nearest found " << *best;
    found.erase(best);
  }
}

TEST(RootFinder, RecoversKnownZeros) {
  const cplx i(0, 1);
  struct Case {
    const char* name;
    std::vector<cplx> zeros;
    double tol;
  };
  const Case cases[] = {
      {"real, distinct", {1, 2, 3, 4, 5}, 1e-10},
      {"real, spread", {0.01, -0.5, 3, -40, 200}, 1e-10},
      {"complex pairs",
       {1.0 + 2.0 * i, 1.0 - 2.0 * i, -0.5 + 0.3 * i, -0.5 - 0.3 * i, 2},
       1e-10},
      {"unit circle",
       {i, -i, std::polar(1.0, 0.7), std::polar(1.0, -0.7),
        std::polar(1.0, 2.1), std::polar(1.0, -2.1)},
       1e-10},
      {"seasonal AR(12) roots",
       [] {
         std::vector<cplx> z;
         for (int k = 0; k < 12; ++k)
           z.push_back(std::polar(1.1, 2 * M_PI * k / 12));
         return z;
       }(),
       1e-9},
      {"double root", {2, 2, -1, 0.5 + 1.5 * i, 0.5 - 1.5 * i}, 1e-6},
      {"degree 20",
       [] {
         std::vector<cplx> z;
         for (int k = 1; k <= 10; ++k) {
           const cplx r = std::polar(0.9 + 0.02 * k, 0.3 * k);
           z.push_back(r);
           z.push_back(std::conj(r));
         }
         return z;
       }(),
       1e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<cplx> found;
    ASSERT_TRUE(findZeros(fromZeros(c.zeros), found));
    expectSameZeros(found, c.zeros, c.tol);
    // A complex pair comes with the positive imaginary part first.
    for (std::size_t k = 0; k + 1 < found.size(); ++k)
      if (found[k].imag() != 0) {
        EXPECT_GT(found[k].imag(), 0);
        EXPECT_EQ(found[k + 1], std::conj(found[k]));
        ++k;
      }
  }
  // Zeros at the origin come first; degree 1 and 2 need no shift.
  std::vector<cplx> found;
  ASSERT_TRUE(findZeros({1, -3, 2, 0, 0}, found));  // z^2 (z-1)(z-2)
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0], cplx(0));
  EXPECT_EQ(found[1], cplx(0));
  expectSameZeros({found[2], found[3]}, {1, 2}, 1e-14);
  ASSERT_TRUE(findZeros({2, -1}, found));
  EXPECT_EQ(found, std::vector<cplx>{0.5});
}

// Degree 36 from known zeros: complex pairs, a repeated real zero and two
// zeros at the origin, the coefficients spanning many powers of ten.
TEST(RootFinder, Degree36) {
  std::vector<cplx> zeros = {0.0, 0.0, 1.5, -2.5};
  unsigned seed = 12345;
  auto uniform = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFF) / 65536.0;
  };
  for (int k = 0; k < 16; ++k) {
    // Two draws in the order written: as the arguments of one call their
    // order would be the compiler's (g++ draws the angle first, clang the
    // modulus), and so would the polynomial.
    const double angle = M_PI * (0.02 + 0.96 * uniform());
    const double modulus = 1.05 + 1.5 * uniform();
    const cplx r = std::polar(modulus, angle);
    zeros.push_back(r);
    zeros.push_back(std::conj(r));
  }
  std::vector<cplx> found;
  ASSERT_TRUE(findZeros(fromZeros(zeros), found));
  expectSameZeros(found, zeros, 1e-8);
  EXPECT_EQ(found[0], cplx(0));
  EXPECT_EQ(found[1], cplx(0));

  // A leading coefficient that is zero by dbleq: failure, no zeros.
  EXPECT_FALSE(findZeros({1e-21, 1, 2}, found));
  EXPECT_TRUE(found.empty());
  // Coefficients of large modulus are scaled, not lost below the zero
  // tolerance: (z - 100)(z - 200)(z - 300).
  ASSERT_TRUE(findZeros(fromZeros({100, 200, 300}), found));
  expectSameZeros(found, {100, 200, 300}, 1e-12);
}

// A coefficient that is not a number, or infinite, fails the search at
// once (the bound iteration would never end on it).
TEST(RootFinder, NonFiniteCoefficientFails) {
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    rootFinderWork w;
    const double op[] = {1, bad, 0.5, 0.2};
    int degree = 3, fail = 0;
    double zr[36], zi[36];
    rpzeros(w, op, degree, zr, zi, fail);
    EXPECT_EQ(fail, 1);
    EXPECT_EQ(degree, 0);
  }
}

TEST(RootFinder, QuadraticZeros) {
  struct Case {
    double a, b, c;
    cplx first, second;
  };
  // z^2 + 1: +-i, positive imaginary part first; z^2 - 3z + 2: the smaller
  // modulus first; a = 0: -c/b; c = 0: 0 and -b/a.
  const Case cases[] = {
      {1, 0, 1, {0, 1}, {0, -1}},           {1, -3, 2, {1, 0}, {2, 0}},
      {2, 2, 5, {-0.5, 1.5}, {-0.5, -1.5}}, {0, 2, -4, {2, 0}, {0, 0}},
      {1, 4, 0, {0, 0}, {-4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " " << c.b << " " << c.c);
    double sr, si, lr, li;
    rpquad(c.a, c.b, c.c, sr, si, lr, li);
    EXPECT_NEAR(sr, c.first.real(), 1e-15);
    EXPECT_NEAR(si, c.first.imag(), 1e-15);
    EXPECT_NEAR(lr, c.second.real(), 1e-15);
    EXPECT_NEAR(li, c.second.imag(), 1e-15);
  }
}

TEST(RootFinder, ScalarStepAndDivision) {
  // rpqdiv of z^3 - 6z^2 + 11z - 6 = (z^2 - 3z + 2)(z - 3) by z^2 - 3z + 2:
  // quotient (1, -3) and remainder terms 0, 0.
  const double p[4] = {1, -6, 11, -6};
  double q[4], a, b;
  rpqdiv(4, -3, 2, p, q, a, b);
  EXPECT_EQ(q[0], 1.0);
  EXPECT_EQ(q[1], -3.0);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);

  // k = z^2 + 1 (n = 3): divided by z^2 + 1 the remainders are 0: type 3;
  // divided by z^2 + 2: d = 1, c = -1, |d| < |c| is false... c = 1 - 2 = -1
  // and d = 0, so |d| < |c| and the type is 1.
  rootFinderWork w;
  w.n = 3;
  w.nn = 4;
  w.k[0] = 1;
  w.k[1] = 0;
  w.k[2] = 1;
  w.u = 0;
  w.v = 1;
  int type = 0;
  rpscal(w, type);
  EXPECT_EQ(type, 3);
  w.v = 2;
  w.a = 1;
  w.b = 1;
  rpscal(w, type);
  EXPECT_EQ(w.c, -1.0);
  EXPECT_EQ(w.d, 0.0);
  EXPECT_EQ(type, 1);

  // L2 = 0: only the division and one scalar step, no zero.
  rootFinderWork z;
  const std::vector<double> poly = fromZeros({1, 2, 3});
  z.n = 3;
  z.nn = 4;
  for (int i = 0; i < 4; ++i) z.p[i] = poly[i];
  z.k[0] = 3;
  z.k[1] = -12;
  z.k[2] = 11;  // the derivative
  z.u = -1;
  z.v = 1;
  int nz = -1;
  rpfixsh(z, 0, nz);
  EXPECT_EQ(nz, 0);
  EXPECT_EQ(z.k[1], -12.0);  // k untouched
}

}  // namespace
}  // namespace zov
