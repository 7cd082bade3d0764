// The root-finder stages, run through a small driver that follows the
// published RPOLY driver (Jenkins and Traub, ACM TOMS Algorithm 493): bound
// on the zeros, five no-shift steps, shifts rotated by 94 degrees, deflation.
// The driver here is the test's own (its scaling departs from the published
// one, see below); the stages are the library's.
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

// Zeros of op (highest power first, degree + 1 coefficients); false when
// the search fails.
bool findZeros(std::vector<double> op, std::vector<cplx>& zeros) {
  rootFinderWork w;
  const int degree = static_cast<int>(op.size()) - 1;
  zeros.clear();
  w.eta = w.are = w.mre = kRootFinderEta;
  w.n = degree;
  w.nn = degree + 1;
  if (dbleq(op[0], 0.0)) return false;
  while (dbleq(op[w.nn - 1], 0.0)) {
    zeros.push_back(0.0);
    --w.nn;
    --w.n;
  }
  for (int i = 0; i < w.nn; ++i) w.p[i] = op[i];
  double xx = kShiftStart, yy = -kShiftStart;
  double pt[kRootFinderCapacity], temp[kRootFinderCapacity];
  while (w.n > 2) {
    const int n = w.n, nn = w.nn;
    // Scale by a power of 10 that brings the largest modulus into [1, 10)
    // when it lies outside [1e-10, 10).  (The published driver scales the
    // smallest nonzero modulus down to about 2e-24, which suits its exact
    // zero tests; with the absolute zero test dbleq of these stages such a
    // polynomial would look zero, so this driver keeps it near 1.)
    double mx = 0;
    for (int i = 0; i < nn; ++i) mx = std::max(mx, std::fabs(w.p[i]));
    if (mx >= 10 || mx < 1e-10) {
      const double factor = powovf(10.0, -std::floor(std::log10(mx)));
      for (int i = 0; i < nn; ++i) w.p[i] *= factor;
    }
    // A lower bound on the moduli of the zeros: Newton on the Cauchy
    // polynomial.
    for (int i = 0; i < nn; ++i) pt[i] = std::fabs(w.p[i]);
    pt[nn - 1] = -pt[nn - 1];
    double x = expovf((std::log(-pt[nn - 1]) - std::log(pt[0])) / n);
    if (!dbleq(pt[n - 1], 0.0)) x = std::min(x, -pt[nn - 1] / pt[n - 1]);
    for (;;) {
      const double xm = x * 0.10000000149011612;
      double ff = pt[0];
      for (int i = 1; i < nn; ++i) ff = ff * xm + pt[i];
      if (ff <= 0) break;
      x = xm;
    }
    double dx = x;
    while (std::fabs(dx / x) > 0.005) {
      double ff = pt[0], df = ff;
      for (int i = 1; i < n; ++i) {
        ff = ff * x + pt[i];
        df = df * x + ff;
      }
      ff = ff * x + pt[nn - 1];
      dx = ff / df;
      x -= dx;
    }
    const double bnd = x;
    // The derivative as the first shift polynomial, then five no-shift
    // steps.
    for (int i = 2; i <= n; ++i) w.k[i - 1] = (nn - i) * w.p[i - 1] / n;
    w.k[0] = w.p[0];
    const double aa = w.p[nn - 1], bb = w.p[n - 1];
    bool zerok = dbleq(w.k[n - 1], 0.0);
    for (int jj = 0; jj < 5; ++jj) {
      if (!zerok) {
        const double t = -aa / w.k[n - 1];
        for (int j = n; j >= 2; --j) w.k[j - 1] = t * w.k[j - 2] + w.p[j - 1];
        w.k[0] = w.p[0];
        zerok = std::fabs(w.k[n - 1]) <= std::fabs(bb) * 10.0 * w.eta;
      } else {
        for (int j = n; j >= 2; --j) w.k[j - 1] = w.k[j - 2];
        w.k[0] = 0.0;
        zerok = dbleq(w.k[n - 1], 0.0);
      }
    }
    for (int i = 0; i < n; ++i) temp[i] = w.k[i];
    int nz = 0;
    for (int cnt = 1; cnt <= 20 && nz == 0; ++cnt) {
      const double xxx = kShiftRotationCos * xx - kShiftRotationSin * yy;
      yy = kShiftRotationSin * xx + kShiftRotationCos * yy;
      xx = xxx;
      w.sr = bnd * xx;
      w.si = bnd * yy;
      w.u = -2 * w.sr;
      w.v = bnd;
      rpfixsh(w, 20 * cnt, nz);
      if (nz == 0)
        for (int i = 0; i < n; ++i) w.k[i] = temp[i];
    }
    if (nz == 0) return false;
    zeros.push_back({w.szr, w.szi});
    if (nz == 2) zeros.push_back({w.lzr, w.lzi});
    w.nn -= nz;
    w.n = w.nn - 1;
    for (int i = 0; i < w.nn; ++i) w.p[i] = w.qp[i];
  }
  if (w.n == 2) {
    double sr, si, lr, li;
    rpquad(w.p[0], w.p[1], w.p[2], sr, si, lr, li);
    zeros.push_back({sr, si});
    zeros.push_back({lr, li});
  } else if (w.n == 1) {
    zeros.push_back(-w.p[1] / w.p[0]);
  }
  return true;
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
