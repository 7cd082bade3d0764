// Power series, filtered products, splits, ARMA autocovariances, the
// cross-correlation and the component estimator filters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "seats/seats_numerics.h"
#include "tests/seats/decomposition_fixture.h"

namespace zov {
namespace {

// Checks each numeric routine against results worked by hand or taken from Python, so a failure
// points at one formula and not at a whole decomposition. Most tests reuse one output buffer for
// several calls, so the checks of a call must stand before the next call. expectList compares just
// as many leading places as the wanted list holds, and a tolerance of 0 asks for exact equality.
// The filter tests go through weights, which turns a filterCase into pointers and lengths for
// compflt_.
void expectList(const double* got, const vec& want, double tol) {
  for (size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], tol) << "place " << k;
}

TEST(PowerSeriesTest, Expansions) {
  double out[16];
  const double list[2] = {0.5, -0.2};
  int n = 2;
  // The list form leaves out the leading 1 and has the opposite sign: {0.5, -0.2} stands for 1 -
  // 0.5B + 0.2B^2.
  lagpoly_(list, &n, out);
  expectList(out, {1, -0.5, 0.2}, 0);
  const double a[2] = {1, -0.5};
  int p = 1, terms = 4;
  // terms is the highest power, not a count, so 4 fills five places; each is 0.5 times the one
  // before.
  polyinv_(a, &p, &terms, out);
  expectList(out, {1, 0.5, 0.25, 0.125, 0.0625}, 0);
  const double tiny[2] = {1, 1e-31};
  terms = 2;
  polyinv_(tiny, &p, &terms, out);
  expectList(out, {1, -1e-31, 0}, 0);  // the product with 1e-31 is skipped
  const double a3[4] = {1, 0.4, 9, 9};
  // The degree is above the number of terms: only the 0.4 may enter, and the two 9s must leave no
  // trace.
  p = 3, terms = 1;
  polyinv_(a3, &p, &terms, out);
  expectList(out, {1, -0.4}, 0);
  // /usr/bin/python3 tests/seats/reference.py small  (lfilter row:
  // 1.5 lfilter([1, 0.3, -0.2], [2, -0.6, 0.1], impulse))
  const double num[3] = {1, 0.3, -0.2}, den[3] = {2, -0.6, 0.1};
  int dn = 2, dd = 2, nout = 8;
  const double scale = 1.5;
  // Here the denominator does not start with 1, so everything is divided by 2: place 0 is 1.5 * 1
  // / 2 = 0.75 and place 1 is 1.5 * 0.3 / 2 + 0.3 * 0.75 = 0.45. Unlike terms above, nout is a
  // count.
  ratser_(num, &dn, den, &dd, &scale, &nout, out);
  expectList(out,
             {0.75, 0.45, -0.0525, -0.03825, -0.00885, -0.0007425, 0.00021975,
              0.00010305},
             1e-15);
  out[0] = 7;
  nout = 0;
  ratser_(num, &dn, den, &dd, &scale, &nout, out);
  EXPECT_EQ(out[0], 7);
  // psi weights: 2 / (1 - 0.5B); (1 - 0.5B) / (1 - 0.5B) and the cut tail.
  const double ar[1] = {0.5}, ma[1] = {0.5};
  int one = 1, zero = 0, three = 3, two = 2;
  const double v2 = 2, v1 = 1;
  psiwts_(ar, ma, &one, &zero, &three, out, &v2);
  expectList(out, {2, 1, 0.5, 0.25}, 0);
  // The MA factor multiplies the AR expansion already cut at power 2, (1, 0.5, 0.25), so place 3
  // keeps -0.5 * 0.25 = -0.125. The buffer therefore needs room for q places beyond the requested
  // powers.
  psiwts_(ar, ma, &one, &one, &two, out, &v1);
  expectList(out, {1, 0, 0, -0.125}, 0);
}

TEST(FilteredProductTest, Cases) {
  double out[8];
  const double x[2] = {1, 2}, y[2] = {3, -1};
  int one = 1;
  polyconv_(x, y, &one, &one, out);
  expectList(out, {3, 5, -2}, 0);
  // The second factor is read backwards: {1, 2} times {-1, 3} gives -1, 3 - 2 = 1 and 6.
  polycorr_(x, y, &one, &one, out);
  expectList(out, {-1, 1, 6}, 0);
  // With tolerance 0, the last place shows that the factor was skipped: multiplied out it would be
  // -1e-31 or NaN instead of 0.
  const double withTiny[2] = {1, 1e-31}, withNan[2] = {1, NAN};
  polyconv_(withTiny, y, &one, &one, out);
  expectList(out, {3, -1, 0}, 0);
  polyconv_(withNan, y, &one, &one, out);
  expectList(out, {3, -1, 0}, 0);
  const double half[1] = {0.5};
  int zero = 0;
  // Lists in and out are in the negated form: (1 - 0.5B)^2 = 1 - B + 0.25B^2 comes back as {1,
  // -0.25}.
  coefjoin_(half, half, &one, &one, out);
  expectList(out, {1, -0.25}, 0);
  const double small[3] = {0.5, 5e-29, 2e-30};
  int three = 3;
  coefjoin_(small, half, &three, &zero, out);
  expectList(out, {0.5, 0, 0}, 0);  // flushed after, dropped before
  // A value of exactly 1e-28 survives, while the 5e-29 above became 0.
  const double edge[1] = {1e-28};
  coefjoin_(edge, half, &one, &zero, out);
  EXPECT_EQ(out[0], 1e-28);
}

// /usr/bin/python3 tests/seats/reference.py small  (crosscorr row, from
// numpy.correlate(x, y, "full") / n over the last 9 values of x)
TEST(CrossCorrelationTest, AgainstNumpy) {
  const double x[10] = {1, 3, 2, 5, 4, 6, 5, 8, 7, 9};
  const double y[9] = {2, 1, 4, 6, 5, 3, 7, 6, 8};
  // Lag k is stored at place 1000 + k, and the -7 fill shows which places the call wrote.
  std::vector<double> out(2001, -7.0);
  int nx = 10, ny = 9, r = 12;
  crosscorr_(x, y, &nx, &ny, &r, out.data());
  const vec want = {0.1976365163, 0.3901172974, 0.8893643233, 0.3823836945,
                    0.2801282796};
  expectList(out.data() + 998, want, 1e-10);
  EXPECT_EQ(out[1000 + 9], 0);  // beyond the common length
  EXPECT_EQ(out[1000 - 12], 0);
  EXPECT_EQ(out[1000 + 13], -7);
  crosscorr_(x, x, &nx, &nx, &r, out.data());
  EXPECT_NEAR(out[1000], 1, 1e-15);
  // The variance of this series is practically zero, so no correlation can be formed; the marker
  // put at lag 0 must stay.
  const double flat[3] = {1e-9, -1e-9, 0};
  out[1000] = -7;
  int n3 = 3;
  crosscorr_(flat, x, &n3, &nx, &r, out.data());
  EXPECT_EQ(out[1000], -7);  // nothing written
}

TEST(SplitTest, Cases) {
  double x[4], y[4];
  int dx = 0, dy = 0, zero = 0;
  const double one[1] = {1};
  // With all degrees 0 the constant belongs to x, and y gets 0.
  ASSERT_EQ(
      ratsplit_(one, &zero, one, &zero, one, &zero, one, &zero, x, &dx, y, &dy),
      0);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(y[0], 0);
  const double a[2] = {1, 0.4}, b[3] = {1, -0.3, 0.1}, c[2] = {1, -0.5},
               d[2] = {1, 0.2};
  int da = 1, db = 2, dc = 1, dd = 1;
  // The split solves a(B) b(F) / (c(B) d(F)) = x(B) / c(B) + y(F) / d(F), with y[0] held at 0 so
  // that the constant has one place. Check at power 0: x0 + 0.2 x1 - 0.5 y1 = 0.6318 + 0.08 +
  // 0.1682 = 0.88, which equals 1 - 0.4 * 0.3.
  ASSERT_EQ(ratsplit_(a, &da, b, &db, c, &dc, d, &dd, x, &dx, y, &dy), 0);
  EXPECT_EQ(dx, 1);
  EXPECT_EQ(dy, 2);
  expectList(x, {139.0 / 220, 0.4}, 1e-14);
  expectList(y, {0, -37.0 / 110, 0.1}, 1e-14);
}

TEST(AutocovarianceTest, Cases) {
  double acov[8], acorr[8], var = 0, w[8];
  // ar and ma are lists in the negated form and s is the innovation variance. First row: 2 (1 - 2
  // * 0.6 * 0.3 + 0.3^2) / (1 - 0.6^2) = 2.28125, then 0.6 * 2.28125 - 0.3 * 2 = 0.76875.
  struct Case {
    vec ar, ma;
    double s;
    int nlag;
    vec want;
  } const cases[] = {
      {{0.6}, {0.3}, 2, 3, {2.28125, 0.76875, 0.46125, 0.27675}},
      {{0.5}, {}, 1, 2, {4.0 / 3, 2.0 / 3, 1.0 / 3}},
      {{}, {0.5, -0.25}, 2, 4, {2.625, -1.25, 0.5, 0, 0}},
      {{0.6}, {0.3}, 0, 2, {0, 0, 0}},
      // /usr/bin/python3 tests/seats/reference.py small  (acovf row:
      // statsmodels arma_acovf([1, -0.5, 0.3], [1, 0.4, -0.2, 0.1], 6, 1.7))
      {{0.5, -0.3},
       {-0.4, 0.2, -0.1},
       1.7,
       5,
       {3.1601785714, 1.4966071429, -0.38675, -0.4723571429, -0.1201535714,
        0.0816303571}},
  };
  for (const Case& c : cases) {
    const int p = static_cast<int>(c.ar.size());
    const int q = static_cast<int>(c.ma.size());
    ASSERT_EQ(armacov_(c.ar.data(), c.ma.data(), &p, &q, &c.nlag, acov, acorr,
                       &var, &c.s, w, &c.nlag),
              0);
    expectList(acov, c.want, 1e-9);
    EXPECT_EQ(var, acov[0]);
    // With s = 0 the variance is 0, and the correlations must be 0 and not the NaN of 0 / 0.
    for (int k = 0; k <= c.nlag; ++k)
      EXPECT_NEAR(acorr[k], c.s == 0 ? 0 : acov[k] / acov[0], 1e-15);
  }
  const double half[1] = {0.5};
  int one = 1, zero = 0, two = 2;
  const double s1 = 1;
  armacov_(half, half, &one, &zero, &two, acov, acorr, &var, &s1, w, &two);
  // w starts at lag 1: for phi = 0.5 the autocovariances are 4/3, 2/3, 1/3, and w holds the last
  // two.
  expectList(w, {2.0 / 3, 1.0 / 3}, 1e-15);
  const double unit[1] = {1.0};  // a unit AR root: singular
  EXPECT_EQ(
      armacov_(unit, half, &one, &zero, &two, acov, acorr, &var, &s1, w, &two),
      -3);
}

// Estimator filter weights: closed forms, an inverse FFT for a stationary
// component, and the airline.
struct filterCase {
  // Lists in the negated form, without the leading 1. The filter is v thetac(B) thetac(F) phin(F)
  // / (phic(B) theta(F)), so phic alone with thetac reaches the B side.
  vec phic, theta, thetac, phin;
  double v;
};

std::vector<double> weights(const filterCase& c, int h, int* status) {
  // Place h + k is the weight of B^k and place h - k that of F^k; the -9 fill exposes a place left
  // unwritten.
  std::vector<double> w(2 * h + 1, -9.0);
  const int pc = static_cast<int>(c.phic.size());
  const int q = static_cast<int>(c.theta.size());
  const int qc = static_cast<int>(c.thetac.size());
  const int pn = static_cast<int>(c.phin.size());
  *status = compflt_(c.phic.data(), c.theta.data(), &pc, &q, c.thetac.data(),
                     c.phin.data(), &qc, &pn, &c.v, w.data(), &h);
  return w;
}

TEST(ComponentFilterTest, ClosedForms) {
  const int h = 20;
  int status = 1;
  auto w = weights({{}, {}, {}, {}, 1}, h, &status);
  EXPECT_EQ(status, 0);
  for (int i = 0; i <= 2 * h; ++i) EXPECT_EQ(w[i], i == h ? 1 : 0) << i;
  w = weights({{}, {}, {}, {0.5}, 1}, h, &status);
  for (int i = 0; i <= 2 * h; ++i)
    EXPECT_NEAR(w[i], i == h ? 1 : i == h - 1 ? -0.5 : 0, 1e-15) << i;
  w = weights({{0.5}, {}, {}, {}, 1}, h, &status);
  for (int k = 0; k <= h; ++k) EXPECT_NEAR(w[h + k], std::pow(0.5, k), 1e-15);
  for (int k = 1; k <= h; ++k) EXPECT_EQ(w[h - k], 0);
  // 1 / ((1 - 0.5B)(1 - 0.5F)): the weight at lag 0 is the sum of 0.25^j, which is 4/3, and it
  // halves with each step to either side.
  w = weights({{0.5}, {0.5}, {}, {}, 1}, h, &status);
  for (int k = -h; k <= h; ++k)
    EXPECT_NEAR(w[h + k], 4.0 / 3 * std::pow(0.5, std::abs(k)), 1e-14) << k;
  w = weights({{}, {0.5}, {}, {0.5}, 1}, h, &status);
  for (int i = 0; i <= 2 * h; ++i) EXPECT_NEAR(w[i], i == h ? 1 : 0, 1e-15);
  w = weights({{}, {}, {}, {}, 0}, h, &status);
  for (int i = 0; i <= 2 * h; ++i) EXPECT_EQ(w[i], 0);
  w = weights({{}, {}, {}, {}, 2.5}, 0, &status);
  EXPECT_EQ(w[0], 2.5);
  // A unit root in the MA of the series: weights written, check singular.
  w = weights({{}, {1.0}, {}, {}, 1}, h, &status);
  EXPECT_EQ(status, -3);
  for (int k = 0; k <= h; ++k) EXPECT_NEAR(w[h - k], 1, 1e-15);
}

// /usr/bin/python3 tests/seats/reference.py small  (compflt rows: inverse
// FFT on 2^16 points of 0.7 (1-0.3B)(1-0.3F)(1-0.6F) /
// ((1-0.5B+0.2B^2)(1-0.4F-0.1F^2)))
TEST(ComponentFilterTest, StationaryAgainstFft) {
  int status = 1;
  const int h = 12;
  auto w = weights({{0.5, -0.2}, {0.4, 0.1}, {0.3}, {0.6}, 0.7}, h, &status);
  ASSERT_EQ(status, 0);
  const vec want = {-0.0123474278, 0.0535236082,  -0.3375687104, 0.6255109232,
                    0.1702692037,  -0.0399675828, -0.0540376321};
  expectList(w.data() + h - 3, want, 1e-10);
  EXPECT_NEAR(w[h - 10], -0.0000477035, 1e-10);
  EXPECT_NEAR(w[h + 10], -0.0001920705, 1e-10);
}

// The four airline filters: the irregular's weights (reference.py filters)
// and their sum, the psi weights of theta(B) / phi(B) (scipy lfilter of the
// impulse: 1, 0.5982 x 11, 1.0413, 0.86326242 x 11, 1.30636242).
TEST(ComponentFilterTest, AirlineFilters) {
  decomposition d = airline(0.4018, 0.5569, 12);
  ASSERT_EQ(d.status, CandecResult::kDone);
  // Turns n coefficients, the leading 1 included, into the negated list of n - 1 values that
  // compflt_ takes.
  auto minus = [](const double* a, int n) {
    vec m;
    for (int k = 1; k < n; ++k) m.push_back(-a[k]);
    return m;
  };
  const vec theta = minus(d.theta.data(), 14);
  const vec phiT = minus(d.phiT.data(), 3), phiS = minus(d.phiS.data(), 12);
  const vec phi = minus(mul(d.phiT, d.phiS).data(), 14);
  const int h = 550;
  int status = 1;
  std::vector<double> sum(2 * h + 1, 0.0);
  // Each component passes its own AR part as phic and the AR part of the others as phin. The
  // irregular has none of its own, so phin is the whole phi and its weights on the B side are
  // exactly 0.
  const filterCase cases[] = {
      {phiT, theta, minus(d.thetaT, d.nT), phiS, d.varT},
      {phiS, theta, minus(d.thetaS, d.nS), phiT, d.varS},
      {{}, theta, {}, phi, d.vu},
  };
  for (const filterCase& c : cases) {
    auto w = weights(c, h, &status);
    ASSERT_EQ(status, 0);
    for (int i = 0; i <= 2 * h; ++i) sum[i] += w[i];
    if (c.phic.empty()) {  // the irregular: F^0..F^3 and F^12
      expectList(std::vector<double>{w[h], w[h - 1], w[h - 2], w[h - 3]}.data(),
                 {0.2977438251, -0.1781103562, -0.0715647411, -0.0287547130},
                 1e-9);
      EXPECT_NEAR(w[h - 12], -0.1319381376, 1e-9);
      for (int k = 1; k <= h; ++k) EXPECT_EQ(w[h + k], 0);
    }
  }
  // No transitory: the three filters sum to theta(B) / phi(B).
  for (int k = 1; k <= h; ++k) EXPECT_NEAR(sum[h - k], 0, 1e-9) << k;
  // The component numerators add up to theta(B) theta(F), so theta(F) cancels and the F side sums
  // to 0.
  EXPECT_NEAR(sum[h], 1, 1e-9);
  // The regular part gives 1 - 0.4018 = 0.5982 at each lag, and the seasonal part adds 1 - 0.5569
  // = 0.4431 at multiples of 12: 0.5982 + 0.4431 = 1.0413 at lag 12, then 0.5982 * 1.4431 =
  // 0.86326242.
  for (int k = 1; k <= 11; ++k) EXPECT_NEAR(sum[h + k], 0.5982, 1e-9) << k;
  EXPECT_NEAR(sum[h + 12], 1.0413, 1e-9);
  for (int k = 13; k <= 23; ++k) EXPECT_NEAR(sum[h + k], 0.86326242, 1e-9);
  EXPECT_NEAR(sum[h + 24], 1.30636242, 1e-9);
}

}  // namespace
}  // namespace zov
