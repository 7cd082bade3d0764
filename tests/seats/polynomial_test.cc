// Polynomial algebra, roots, the linear solver, spectral factorisation,
// pseudo-spectrum minima and partial fractions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "seats/seats_numerics.h"

namespace zov {
namespace {

using vec = std::vector<double>;
using cplx = std::complex<double>;

void expectList(const double* got, const vec& want, double tol) {
  for (size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], tol) << "place " << k;
}

TEST(PolynomialTest, ProductsAndDivision) {
  // Products in place and the cosine-form examples.
  double b[3] = {1, -0.5};
  int nb = 2;
  const double one[1] = {1};
  const int n1 = 1;
  polymul_(one, &n1, b, &nb, b, &nb);
  EXPECT_EQ(nb, 2);
  expectList(b, {1, -0.5}, 0);
  double c[4];
  int nc = 0;
  polyfold_(b, &nb, b, &nb, c, &nc);
  EXPECT_EQ(nc, 2);
  expectList(c, {1.25, -1}, 1e-15);
  const double cosw[2] = {0, 1};
  const int n2 = 2;
  polysym_(cosw, &n2, cosw, &n2, c, &nc);
  EXPECT_EQ(nc, 3);
  expectList(c, {0.5, 0, 0.5}, 0);
  double q[4] = {9, 9, 9, 9}, r[4] = {9, 9, 9, 9};
  int nq = 0, nr = 0;
  const int n3 = 3;
  polydiv_(c, &n3, cosw, &n2, q, &nq, r, &nr);
  EXPECT_EQ(nq, 2);
  EXPECT_EQ(nr, 1);
  expectList(q, {0, 1}, 0);
  EXPECT_EQ(r[0], 0);
  const double two[1] = {2};
  polydiv_(c, &n3, two, &n1, q, &nq, r, &nr);
  EXPECT_EQ(nr, 0);
  expectList(q, {0.25, 0, 0.25}, 0);
  // na = nb - 1: the dividend is the remainder; na < nb - 1: the upper
  // remainder places are 0, never left unset.
  const double d4[4] = {1, 2, 3, 4};
  const int n4 = 4;
  q[0] = 7;
  polydiv_(cosw, &n2, d4, &n4, q, &nq, r, &nr);
  EXPECT_EQ(nq, 0);
  EXPECT_EQ(nr, 3);
  expectList(r, {0, 1, 0}, 0);
  EXPECT_EQ(q[0], 7);
  // a = q b + r as cosine polynomials.
  const double a[6] = {3, -1, 0.5, 2, -0.7, 0.3};
  const int n6 = 6;
  polydiv_(a, &n6, d4, &n4, q, &nq, r, &nr);
  double back[8];
  int nback = 0;
  polysym_(q, &nq, d4, &n4, back, &nback);
  for (int k = 0; k < 6; ++k)
    EXPECT_NEAR(back[k] + (k < nr ? r[k] : 0), a[k], 1e-14) << k;
}

// /usr/bin/python3 -c "from numpy.polynomial import chebyshev as C;
//   t = C.cheb2poly([0]*6 + [1]); print([2*t[j]/2**j for j in range(7)])"
// gives C_6(x) = 2 T_6(x/2) = x^6 - 6x^4 + 9x^2 - 2 (likewise C_5).
TEST(PolynomialTest, CosinesToPowers) {
  double c[7] = {1, 0, 0, 0, 0, 0, 0};  // highest first: C_6
  double out[7];
  int q = 7, qout = 0;
  cos2pow_(c, &q, out, &qout);
  EXPECT_EQ(qout, 7);
  expectList(out, {1, 0, -6, 0, 9, 0, -2}, 0);
  double c5[6] = {1, 0, 0, 0, 0, 0};
  q = 6;
  cos2pow_(c5, &q, out, &qout);
  expectList(out, {1, 0, -5, 0, 5, 0}, 0);
  double c0[3] = {0, 0, 3};  // the constant passes unchanged
  q = 3;
  cos2pow_(c0, &q, out, &qout);
  expectList(out, {0, 0, 3}, 0);
}

// The solver's examples and thresholds.
TEST(LinearSolverTest, ExamplesAndThresholds) {
  auto solve = [](const vec& rows, int n, int m, int* status) {
    static double a[60 * 66];
    std::fill(a, a + 60 * 66, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n + m; ++j) a[j * 60 + i] = rows[i * (n + m) + j];
    *status = gjsolve_(a, &n, &m);
    vec x(n);
    for (int i = 0; i < n; ++i) x[i] = a[n * 60 + i];
    return x;
  };
  int status = 1;
  EXPECT_EQ(solve({2, 4}, 1, 1, &status)[0], 2);
  EXPECT_EQ(status, 0);
  vec x = solve({1, 2, 5, 3, 4, 6}, 2, 1, &status);
  EXPECT_DOUBLE_EQ(x[0], -4);
  EXPECT_DOUBLE_EQ(x[1], 4.5);
  // A multiplier below 1e-13 leaves its row alone: row 1 keeps its 1e-14.
  x = solve({1, 1e-14, 1, 0, 1, 2}, 2, 1, &status);
  EXPECT_DOUBLE_EQ(x[1], 2);
  EXPECT_DOUBLE_EQ(x[0], 1);  // 1 - 1e-14 * 2 would be 0.99999999999998
  // A pivot-row element within 1e-15 of 0 is set to 0 before it is used:
  // 1e-16 times the multiplier 5e15 would otherwise take 0.5 off row 1.
  x = solve({1e16, 1, 1, 2, 1e-16, 3}, 2, 1, &status);
  EXPECT_EQ(x[0], 1.5);
  EXPECT_EQ(x[1], -1.5e16);
  // A pivot of 1e15 or more has a reciprocal of 0: its component is 0.
  x = solve({1e15, 5}, 1, 1, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x[0], 0);
  // A row with no candidate above 1e-30: singular.
  solve({1, 1, 1, 0, 1e-31, 0}, 2, 1, &status);
  EXPECT_EQ(status, -3);
  solve({1, 1, 1, 1, 1, 2}, 2, 1, &status);  // dependent rows
  EXPECT_EQ(status, -3);
  const double four[4] = {1, 2, 3, 4};
  const int n4 = 4;
  EXPECT_EQ(amean_(&n4, four), 2.5);
}

// Roots: the finder's examples, numpy.roots on fixed polynomials, then
// polynomials built from known roots (random, clustered, far) compared as
// multisets.
bool sameRoots(std::vector<cplx> want, const double* re, const double* im,
               int count, double tol) {
  std::vector<cplx> got;
  for (int k = 0; k < count; ++k) got.emplace_back(re[k], im[k]);
  for (const cplx& w : want) {
    auto it = std::min_element(got.begin(), got.end(), [&](cplx a, cplx b) {
      return std::abs(a - w) < std::abs(b - w);
    });
    if (std::abs(*it - w) > tol * std::max(1.0, std::abs(w))) return false;
    got.erase(it);
  }
  return true;
}

vec fromRoots(const std::vector<cplx>& roots) {
  std::vector<cplx> p = {1};
  for (const cplx& r : roots) {
    p.push_back(0);
    for (size_t k = p.size() - 1; k > 0; --k) p[k] -= r * p[k - 1];
  }
  vec out;
  for (const cplx& c : p) out.push_back(c.real());
  return out;
}

TEST(RootFinderTest, Examples) {
  seatsLibraryStructure w;
  struct Case {
    vec a;
    std::vector<cplx> roots;
  } const cases[] = {
      {{1, -3, 2}, {2, 1}},
      {{1, 0, 1}, {cplx(0, -1), cplx(0, 1)}},
      {{1, -1}, {1}},
      {{1, 0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    vec a = c.a;
    int n = static_cast<int>(a.size());
    double re[4], im[4], tol = 2.225073858507201e-14;
    int status = 5;
    rootfind_(&w, a.data(), &n, re, im, &tol, &status);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(
        sameRoots(c.roots, re, im, static_cast<int>(c.a.size()) - 1, 1e-14));
  }
  // Slot order: 1, 0, 1 gives 0 - i in slot 0 and 0 + i in slot 1.
  double a[3] = {1, 0, 1}, re[2], im[2], tol = 0;
  int n = 3, status = 0;
  rootfind_(&w, a, &n, re, im, &tol, &status);
  EXPECT_EQ(im[0], -1);
  EXPECT_EQ(tol, 1.1102230246251565e-16);
  // Refused: leading coefficient 1e-16, 101 coefficients, NaN or Inf (which
  // would otherwise pass every stage of the unit-circle test and loop).
  std::vector<vec> refused = {{1e-16, 1, 1},
                              vec(101, 1.0),
                              {1, NAN, 0.5, 0.2},
                              {1, 0.5, INFINITY, 0.2, 1}};
  for (vec& r : refused) {
    int m = static_cast<int>(r.size());
    double rr[100], ri[100];
    rootfind_(&w, r.data(), &m, rr, ri, &tol, &status);
    EXPECT_EQ(m, static_cast<int>(r.size()));
  }
}

// /usr/bin/python3 -c "import numpy as np; print(np.roots(c))" for each c:
// a near-triple root, roots of modulus 100, a general sextic.
TEST(RootFinderTest, AgainstNumpyRoots) {
  seatsLibraryStructure w;
  struct Case {
    vec a;
    std::vector<cplx> roots;
    double tol;
  } const cases[] = {
      {{1, -2.1, 1.47, -0.342999999},
       {0.699000000029,
        {0.700499999986, -0.000866025378999},
        {0.700499999986, 0.000866025378999}},
       1e-8},
      {{1, 0, 0, 0, 0, -1e10},
       {{-80.9016994375, -58.7785252292},
        {-80.9016994375, 58.7785252292},
        {30.9016994375, -95.1056516295},
        {30.9016994375, 95.1056516295},
        100},
       1e-12},
      {{2, -3.5, 0.25, 4.1, -1.7, 0.3, 0.05},
       {-1.01930425776,
        -0.0986273247928,
        {0.25348739538, -0.257723964107},
        {0.25348739538, 0.257723964107},
        {1.1804783959, -0.713770075492},
        {1.1804783959, 0.713770075492}},
       1e-11},
  };
  for (const Case& c : cases) {
    vec a = c.a;
    int n = static_cast<int>(a.size());
    double re[8], im[8], tol = 2.225073858507201e-14;
    int status = 0;
    rootfind_(&w, a.data(), &n, re, im, &tol, &status);
    ASSERT_EQ(n, 1);
    EXPECT_TRUE(
        sameRoots(c.roots, re, im, static_cast<int>(c.a.size()) - 1, c.tol));
  }
}

TEST(RootFinderTest, KnownRootsAsMultisets) {
  seatsLibraryStructure w;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int degree : {2, 3, 4, 7, 12, 20, 31, 45, 60}) {
    for (int kind = 0; kind < 3; ++kind) {
      SCOPED_TRACE(testing::Message()
                   << "degree " << degree << " kind " << kind);
      std::vector<cplx> roots;
      while (static_cast<int>(roots.size()) < degree) {
        double scale = kind == 2 ? 1000 : 1;  // far roots
        // Each draw in a statement of its own: as two arguments of one call
        // their order would be the compiler's, and so would the roots (g++
        // draws the imaginary part first).
        const double y = u(gen), x = u(gen);
        cplx z(x * scale, y * scale);
        if (kind == 1) {
          const double b = u(gen), a = u(gen);
          z = cplx(0.5, 0.2) + 0.05 * cplx(a, b);
        }
        if (static_cast<int>(roots.size()) + 2 <= degree && u(gen) > 0) {
          roots.push_back(z);
          roots.push_back(std::conj(z));
        } else {
          roots.push_back(z.real());
        }
      }
      vec a = fromRoots(roots);
      int n = degree + 1;
      std::vector<double> re(n), im(n);
      double tol = 2.225073858507201e-14;
      int status = 0;
      rootfind_(&w, a.data(), &n, re.data(), im.data(), &tol, &status);
      ASSERT_EQ(n, 1);
      // A cluster of roots, or many roots at high degree, is ill-conditioned
      // by nature: check it by the polynomial rebuilt from the found roots.
      std::vector<cplx> found;
      for (int k = 0; k < degree; ++k) found.emplace_back(re[k], im[k]);
      if (kind == 1 || degree > 40) {
        const vec back = fromRoots(found);
        const vec want = fromRoots(roots);
        for (int k = 0; k <= degree; ++k)
          EXPECT_NEAR(back[k], want[k],
                      1e-8 * std::max(1.0, std::fabs(want[k])));
      } else {
        EXPECT_TRUE(sameRoots(roots, re.data(), im.data(), degree, 1e-8));
      }
    }
  }
}

// Roots far out: the variable is rescaled; the doubling stops (and fails as
// a failed search does) rather than run past the exponent range.
TEST(RootFinderTest, FarRootsTerminate) {
  seatsLibraryStructure w;
  double a[4] = {1, 0, 0, -1e9};  // roots of modulus 1000
  double re[3], im[3], tol = 2.225073858507201e-14;
  int n = 4, status = 0;
  rootfind_(&w, a, &n, re, im, &tol, &status);
  ASSERT_EQ(n, 1);
  EXPECT_TRUE(sameRoots({1000, std::polar(1000.0, 2 * M_PI / 3),
                         std::polar(1000.0, -2 * M_PI / 3)},
                        re, im, 3, 1e-12));
  double b[4] = {1, 0, 0, 1e300};
  n = 4;
  rootfind_(&w, b, &n, re, im, &tol, &status);
  EXPECT_TRUE(n == 1 || n == 4);
}

TEST(RootReportTest, Cases) {
  seatsLibraryStructure w;
  double re[4], im[4], mod[4], arg[4], period[4];
  const int flag = 1;
  const double c1[2] = {1, -0.5};
  // One coefficient: no coefficient of B is read, the first root is +0.
  const double c0[1] = {1};
  int n = 1;
  re[0] = im[0] = 7;
  mod[0] = 7;
  rootrpt_(&w, c0, &n, re, im, mod, arg, period, &flag);
  EXPECT_EQ(re[0], 0);
  EXPECT_FALSE(std::signbit(re[0]));
  EXPECT_EQ(im[0], 0);
  EXPECT_EQ(mod[0], 7);
  n = 2;
  rootrpt_(&w, c1, &n, re, im, mod, arg, period, &flag);
  EXPECT_EQ(re[0], 0.5);
  EXPECT_EQ(mod[0], 0.5);
  EXPECT_EQ(arg[0], 0);
  EXPECT_EQ(period[0], 999.989990234375);
  const double c2[3] = {1, 0, -0.25};
  n = 3;
  rootrpt_(&w, c2, &n, re, im, mod, arg, period, &flag);
  EXPECT_NEAR(std::fabs(re[0]), 0.5, 1e-15);
  EXPECT_NEAR(re[0] + re[1], 0, 1e-15);
  EXPECT_NEAR(std::fabs(arg[0] - arg[1]), 180, 1e-9);
  // A real root and a pair at +-30 degrees: the pair first, periods +-12.
  const vec c3 =
      fromRoots({0.3, std::polar(0.8, M_PI / 6), std::polar(0.8, -M_PI / 6)});
  n = 4;
  rootrpt_(&w, c3.data(), &n, re, im, mod, arg, period, &flag);
  EXPECT_NEAR(std::fabs(arg[0]), 30, 1e-9);
  EXPECT_NEAR(arg[0] + arg[1], 0, 1e-9);
  EXPECT_NEAR(period[0] * (arg[0] > 0 ? 1 : -1), 12, 1e-9);
  EXPECT_NEAR(period[1] * (arg[1] > 0 ? 1 : -1), 12, 1e-9);
  EXPECT_NEAR(re[2], 0.3, 1e-14);
  EXPECT_EQ(period[2], 999.989990234375);
  EXPECT_NEAR(mod[0], 0.8, 1e-14);
}

// Spectral factorisation: the examples, random invertible MA polynomials,
// the airline MA and unit-root factors kept once.
vec acgfCos(const vec& a) {
  vec c(a.size(), 0.0);
  for (size_t k = 0; k < a.size(); ++k)
    for (size_t i = 0; i + k < a.size(); ++i)
      c[k] += (k == 0 ? 1 : 2) * a[i] * a[i + k];
  return c;
}

void expectFactor(const vec& theta, double tol) {
  seatsLibraryStructure w;
  vec g = acgfCos(theta);
  for (double& x : g) x *= 2.5;
  double out[64], s2 = 0;
  int m = static_cast<int>(g.size()), mt = 0;
  const int zero = 0;
  ASSERT_EQ(specfac_(&w, g.data(), &m, out, &mt, &s2, &zero, &zero), 0);
  ASSERT_EQ(mt, static_cast<int>(theta.size()));
  EXPECT_NEAR(s2, 2.5, 2.5 * tol);
  expectList(out, theta, tol);
}

TEST(SpectralFactorTest, Examples) {
  seatsLibraryStructure w;
  const int zero = 0;
  struct Case {
    vec g, theta;
  } const cases[] = {
      {{1.25, -1}, {1, -0.5}},
      {{2, -2}, {1, -1}},
      {{1.0625, 0, -0.5}, {1, 0, -0.25}},
  };
  for (const Case& c : cases) {
    double out[8], s2 = 0;
    int m = static_cast<int>(c.g.size()), mt = 0;
    ASSERT_EQ(specfac_(&w, c.g.data(), &m, out, &mt, &s2, &zero, &zero), 0);
    EXPECT_EQ(mt, static_cast<int>(c.theta.size()));
    expectList(out, c.theta, 1e-14);
    EXPECT_NEAR(s2, 1, 1e-14);
  }
  double g[2] = {3, 0}, out[4] = {7}, s2 = 7;
  int m = 2, mt = 9;
  EXPECT_EQ(specfac_(&w, g, &m, out, &mt, &s2, &zero, &zero), -1);
  EXPECT_EQ(mt, 9);
  // A highest coefficient the root finder refuses is a failure, not a
  // factor built from stale places.
  double tiny[4] = {1, 0.2, 0.1, 1e-16};
  m = 4;
  EXPECT_EQ(specfac_(&w, tiny, &m, out, &mt, &s2, &zero, &zero), -1);
}

TEST(SpectralFactorTest, RebuildsMovingAverages) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int degree = 1; degree <= 31; degree += 3) {
    SCOPED_TRACE(degree);
    std::vector<cplx> roots;
    while (static_cast<int>(roots.size()) < degree) {
      // The draws in the order g++ gave the arguments (see above).
      const double angle = M_PI * u(gen);
      const cplx z = std::polar(0.2 + 0.6 * std::fabs(u(gen)), angle);
      if (static_cast<int>(roots.size()) + 2 <= degree) {
        roots.push_back(z);
        roots.push_back(std::conj(z));
      } else {
        roots.push_back(z.real());
      }
    }
    // The spectrum in powers of 2 cos w grows like 2^degree in its
    // coefficients: near degree 30 the factors keep about 1e-9.
    expectFactor(fromRoots(roots), degree < 28 ? 1e-9 : 1e-8);
  }
  // The airline MA (1 - 0.4018 B)(1 - 0.5569 B^12).
  vec airline(14, 0.0);
  airline[0] = 1, airline[1] = -0.4018, airline[12] = -0.5569;
  airline[13] = 0.4018 * 0.5569;
  expectFactor(airline, 1e-9);
  // Unit roots kept once: (1 + B)^2 and (1 - B)(1 + B^2).
  expectFactor({1, 2, 1}, 1e-9);
  expectFactor({1, -1, 1, -1}, 1e-9);
}

// Pseudo-spectrum value and minimum search.
TEST(PseudoSpectrumTest, ValuesAndMinimum) {
  seatsLibraryStructure w;
  w.componentSelector = PseudoSpectrum::kTrend;
  w.componentNum2[0] = 1;
  w.componentDen2[0] = 2;
  w.componentNumLength2 = w.componentDenLength2 = 1;
  for (double x : {0.0, 1.0, 3.0}) EXPECT_EQ(psval_(&w, &x), 0.5);
  w.componentDen2[0] = w.componentDen2[1] = 1;
  w.componentDenLength2 = 2;
  double pi = M_PI;
  EXPECT_NEAR(psval_(&w, &pi), 1e13, 1e-2);
  w.componentDen2[0] = -1e-14;
  w.componentDenLength2 = 1;
  EXPECT_EQ(psval_(&w, &pi), -1e13);
  w.componentNumLength2 = 0;
  EXPECT_EQ(psval_(&w, &pi), 0);
  for (int selector : {0, 6, -1}) {  // any other selector reads block 2
    w.componentSelector = static_cast<PseudoSpectrum>(selector);
    EXPECT_EQ(psval_(&w, &pi), 0);
  }
  // 2 + cos w from pi on [pi/2, pi]: one parabolic step onto hi.
  w.componentSelector = PseudoSpectrum::kTrend;
  w.componentNum2[0] = 2, w.componentNum2[1] = 1;
  w.componentNumLength2 = 2;
  w.componentDen2[0] = 1;
  w.componentDenLength2 = 1;
  w.minSearchStart = 3.14159265358793;
  w.minSearchStep = 0.01;
  w.minSearchTolerance = 5e-6;
  double fmin = 0, xmin = 0, lo = 1.570796326793965, hi = 3.14159265358793;
  int flag = 9;
  psmin_(&w, &fmin, &xmin, &lo, &hi, &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(xmin, 3.14159265358793);
  EXPECT_EQ(fmin, 2 + std::cos(3.14159265358793));
  // An interior minimum: 1.3 - cos(w - 1) has no cosine form; use
  // 2 - cos w + 0.3 cos 2w, minimum where sin w (1 - 1.2 cos w) = 0.
  w.componentNum2[0] = 2, w.componentNum2[1] = -1, w.componentNum2[2] = 0.3;
  w.componentNumLength2 = 3;
  w.minSearchStart = 1.570796326793965;
  lo = 0, hi = 1.570796326793965;
  psmin_(&w, &fmin, &xmin, &lo, &hi, &flag);
  const double at = std::acos(1 / 1.2);
  EXPECT_NEAR(xmin, at, 1e-5);
  EXPECT_NEAR(fmin, 2 - std::cos(at) + 0.3 * std::cos(2 * at), 1e-10);
  // Values falling toward either bound: the expansions approach the bound.
  w.componentNum2[0] = 2, w.componentNum2[1] = -1;
  w.componentNumLength2 = 2;
  w.minSearchStep = 0.01;
  w.minSearchStart = 1.570796326793965;
  psmin_(&w, &fmin, &xmin, &lo, &hi, &flag);  // 2 - cos w, toward lo = 0
  EXPECT_NEAR(fmin, 1, 1e-6);
  w.componentNum2[1] = 1;
  w.minSearchStart = 0;
  psmin_(&w, &fmin, &xmin, &lo, &hi, &flag);  // 2 + cos w, toward hi
  EXPECT_NEAR(fmin, 2, 1e-6);
  EXPECT_LE(xmin, hi);
  // A step below 1e-12 stops at once: xmin = lo, fmin = 0, flag 1.
  w.minSearchStep = 1e-13;
  psmin_(&w, &fmin, &xmin, &lo, &hi, &flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(xmin, lo);
  EXPECT_EQ(fmin, 0);
}

TEST(PartialFractionTest, Cases) {
  double q1[4] = {}, q2[4] = {9};
  int m1 = 0, m2 = 0;
  const double d1[2] = {1, 1}, d2[2] = {1, -1}, v[2] = {2, 0};
  const int two = 2, one = 1;
  EXPECT_EQ(parfrac_(v, &two, d1, &two, d2, &two, q1, &m1, q2, &m2), 0);
  EXPECT_EQ(m1, 1);
  EXPECT_EQ(m2, 1);
  EXPECT_NEAR(q1[0], 1, 1e-15);
  EXPECT_NEAR(q2[0], 1, 1e-15);
  // A constant second denominator: Q1 = V / d, Q2 not written.
  const double d[1] = {4}, v3[3] = {1, 2, 3}, d3[4] = {1, 0.5, 0.2, 0.1};
  const int three = 3, four = 4;
  q2[0] = 9;
  EXPECT_EQ(parfrac_(v3, &three, d3, &four, d, &one, q1, &m1, q2, &m2), 0);
  expectList(q1, {0.25, 0.5, 0.75}, 1e-15);
  EXPECT_EQ(m2, 0);
  EXPECT_EQ(q2[0], 9);
  EXPECT_EQ(parfrac_(v, &one, d, &one, d, &one, q1, &m1, q2, &m2), 0);
  EXPECT_EQ(m1 + m2, 0);
  // D1 = 0: the Q2 column is 0, no admissible pivot: -3, nothing written.
  const double zero2[2] = {0, 0};
  m1 = m2 = 7;
  EXPECT_EQ(parfrac_(v, &two, zero2, &two, d2, &two, q1, &m1, q2, &m2), -3);
  EXPECT_EQ(m1, 7);
  // A pivot of exactly 1e-30 is admitted here.
  const double small[1] = {1e-30}, big[2] = {1e-30, 0};
  EXPECT_EQ(parfrac_(big, &one, big, &two, small, &one, q1, &m1, q2, &m2), 0);
  EXPECT_NEAR(q1[0], 1, 1e-12);
  // V = Q1 D2 + Q2 D1 on a general case.
  const double e1[3] = {2.5, -1.2, 0.3}, e2[4] = {3, 1, -0.4, 0.2};
  const double ve[5] = {1, -0.3, 0.7, 0.2, -0.1};
  const int five = 5;
  ASSERT_EQ(parfrac_(ve, &five, e1, &three, e2, &four, q1, &m1, q2, &m2), 0);
  double a[8], b[8];
  int na = 0, nb = 0;
  polysym_(q1, &m1, e2, &four, a, &na);
  polysym_(q2, &m2, e1, &three, b, &nb);
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(a[k] + b[k], ve[k], 1e-14) << k;
}

}  // namespace
}  // namespace zov
