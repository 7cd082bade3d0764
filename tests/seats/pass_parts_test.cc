// The parts of a SEATS pass: factor coefficients from parameters, the
// bounded parameter vector, the exact-likelihood residuals, the ARIMA
// forecasts and the model polynomials.  Reference values:
// tests/seats/run_reference.py (command beside each value).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/missing.h"
#include "seats/seats_run.h"

namespace zov {
namespace {

// Takes the building blocks of a pass one at a time: parameters to factor coefficients and back,
// residuals from a workspace, then forecasts from those residuals. The workspace carries the state
// between the steps: exlik_ reads the orders, factors and series from it and leaves the products
// and detFactor there, which the airline forecast test hands on to arimafc_. That order matters,
// because the residuals come out scaled and must be divided by detFactor before forecasting. The
// airline series is read from a CSV file with one header line, taking logs of the text after the
// first comma.
std::vector<double> airlineLogs() {
  std::ifstream f(std::string(ZOV_SOURCE_DIR) + "/examples/data/airline.csv");
  std::string line;
  std::getline(f, line);
  std::vector<double> x;
  while (std::getline(f, line))
    x.push_back(std::log(std::stod(line.substr(line.find(',') + 1))));
  return x;
}

// Order 2 maps (p1, p2) to c1 = p1 (1 - p2), c2 = p2: 0.3 * 1.4 = 0.42. Order 3 follows another
// rule, where zero parameters give -0.5, -0.5, 0. In each row the last coefficient is the last
// parameter itself.
TEST(PassParts, FacrootTable) {
  struct row {
    std::vector<double> par;  // par(first+1..last)
    std::vector<double> coef;
    std::vector<double> roots;  // sorted; empty: none written
  };
  // Cubic roots: /usr/bin/python3 tests/seats/run_reference.py roots
  const row rows[] = {
      {{0.7}, {0.7}, {0.7}},
      {{0.3, -0.4}, {0.42, -0.4}, {}},  // 4 c2 + c1^2 < 0
      {{0.5, 0.2}, {0.4, 0.2}, {-0.2898979485566356, 0.6898979485566357}},
      {{0.2, 0.1, -0.3}, {-0.278, -0.502, -0.3}, {}},
      {{0.9, 0.9, 0.9}, {2.5195, -2.4395, 0.9}, {0.9470716516172499}},
      {{0, 0, 0}, {-0.5, -0.5, 0}, {0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.par.size());
    std::vector<double> par = {99};  // par(1) belongs to another block
    par.insert(par.end(), r.par.begin(), r.par.end());
    // first is the 1-based place just before the block and last is its end: for order 2 they are 1
    // and 3, so par(2) and par(3) are read and the 99 is not.
    const int first = 1, last = 1 + static_cast<int>(r.par.size());
    double coef[3] = {}, roots[3] = {-7, -7, -7};
    int nroots = -1;
    EXPECT_EQ(facroot_(par.data(), &first, &last, coef, &nroots, roots), 0);
    for (size_t i = 0; i < r.coef.size(); ++i)
      EXPECT_NEAR(coef[i], r.coef[i], 1e-12) << i;
    // Such a row checks the coefficients alone; for order 2 an empty list does mean that nroots
    // must be 0.
    if (r.par.size() == 3 && r.roots.empty()) continue;
    ASSERT_EQ(nroots, static_cast<int>(r.roots.size()));
    if (nroots == 0) {
      EXPECT_EQ(roots[0], -7);  // left as it was
    }
    std::vector<double> got(roots, roots + nroots);
    // The routine does not return the roots in ascending order, so they are sorted before the
    // comparison.
    std::sort(got.begin(), got.end());
    for (int i = 0; i < nroots; ++i) EXPECT_NEAR(got[i], r.roots[i], 1e-4);
  }
}

// statmap_ and facroot_ are inverse maps inside the bounds.
TEST(PassParts, StatmapTableAndRoundTrip) {
  double lo[10], hi[10];
  fillval(-0.99, lo, 10);
  fillval(0.99, hi, 10);
  struct row {
    std::vector<double> c, x, cAfter;
  };
  // Where a parameter out of range is pulled to: just under 0.9 times the bound 0.99, which is
  // 0.891.
  const double edge = 0.8909999874606728;
  // Inside the bounds x1 = c1 / (1 - c2), as in 0.5 / 0.8 = 0.625. With c2 = 1 that would divide
  // by zero; c2 is written back as 0.9999999, and both parameters end at the edge.
  const row rows[] = {
      {{0.95}, {edge}, {0.95}},
      {{0.5}, {0.5}, {0.5}},
      {{0.3, 1.0}, {edge, edge}, {0.3, 0.9999999}},
      {{0.5, 0.2}, {0.625, 0.2}, {0.5, 0.2}},
  };
  for (const row& r : rows) {
    // statmap_ can change the coefficients it is given, so it works on a copy and the copy is
    // checked too.
    std::vector<double> c = r.c;
    double x[3] = {};
    const int k = static_cast<int>(c.size()), first = 1, last = k;
    statmap_(c.data(), &k, x, lo, hi, &first, &last);
    for (int i = 0; i < k; ++i) {
      EXPECT_DOUBLE_EQ(x[i], r.x[i]) << i;
      EXPECT_DOUBLE_EQ(c[i], r.cAfter[i]) << i;
    }
  }
  // c3 = -1 is not pulled.
  double c[3] = {0.1, 0.1, -1.0}, x[3];
  const int k = 3, first = 1, last = 3;
  statmap_(c, &k, x, lo, hi, &first, &last);
  EXPECT_EQ(c[2], -1.0);
  // Round trip of stationary factors of orders 1 to 3.
  for (const std::vector<double>& factor :
       {std::vector<double>{0.4}, {0.3, -0.2}, {0.4, 0.11, -0.03}}) {
    std::vector<double> cf = factor;
    double xs[4] = {};
    // statmap_ counts first as part of the block, while facroot_ starts one place after it. Hence
    // f1 = 2 here and f0 = 1 below for the same places xs(2) to xs(1 + n).
    const int n = static_cast<int>(cf.size()), f1 = 2, l1 = 1 + n;
    statmap_(cf.data(), &n, xs, lo, hi, &f1, &l1);
    double coef[3];
    double roots[3];
    int nr = 0;
    const int f0 = 1;
    facroot_(xs, &f0, &l1, coef, &nr, roots);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(coef[i], factor[i], 1e-12) << n;
    if (n == 3) {
      // Inverse roots 0.5, -0.3, 0.2 (/usr/bin/python3
      // tests/seats/run_reference.py roots), the Newton root first.
      ASSERT_EQ(nr, 3);
      std::vector<double> got(roots, roots + 3);
      std::sort(got.begin(), got.end());
      EXPECT_NEAR(got[0], -0.30000000000000004, 1e-10);
      EXPECT_NEAR(got[1], 0.2, 1e-10);
      EXPECT_NEAR(got[2], 0.4999999999999996, 1e-10);
    }
  }
}

// Workspace for a pure MA model with q regular and bq seasonal terms of period s. The caller still
// has to set the factor values; fields not named here start at zero, so the AR orders are 0.
seatsLibraryStructure maWork(int q, int bq, int s, std::vector<double> z) {
  seatsLibraryStructure w{};
  w.maOrder = q;
  w.seasonalMaOrder = bq;
  w.seasonalPeriod = s;
  w.maProductDegree = q + bq * s;
  // The parameter blocks follow each other as AR, seasonal AR, MA, seasonal MA, and each field is
  // the last place of its block. Without AR terms the first two end at 0.
  w.sarParLast = 0;
  w.maParLast = q;
  w.smaParLast = q + bq;
  // In this mode exlik_ takes the factors from the workspace; in mode 0 it derives them from the
  // parameter vector.
  w.coefficientMode = 2;
  w.skipCancelTest = 1;
  w.diffSeriesLength = static_cast<int>(z.size());
  std::copy(z.begin(), z.end(), w.workSeries);
  return w;
}

// The airline model on the differenced logs (1 - B)(1 - B^12) log x.
seatsLibraryStructure airlineWork(const std::vector<double>& x) {
  std::vector<double> wv;
  // The lags reach back 13 months, so 144 logs leave 131 differenced values.
  for (size_t t = 13; t < x.size(); ++t)
    wv.push_back(x[t] - x[t - 1] - x[t - 12] + x[t - 13]);
  seatsLibraryStructure w = maWork(1, 1, 12, wv);
  w.maFactor[0] = 0.4018;
  w.seasonalMaFactor[0] = 0.5569;
  return w;
}

TEST(PassParts, ExlikFixtures) {
  // MA(1) theta 0.5, s = 4, z = (1, 2); ss by a dense Cholesky:
  // /usr/bin/python3 tests/seats/run_reference.py exlik  (ma1)
  seatsLibraryStructure w = maWork(1, 0, 4, {1, 2});
  w.maFactor[0] = 0.5;
  // Room for the residuals is the series length plus the MA degree, here 2 + 1.
  const int npar = 1, N = 3;
  const double par[1] = {0.5};
  double res[3], ss = 0;
  EXPECT_EQ(exlik_(&w, &npar, par, &ss, &N, res), 0);
  // det(S)^(1/(2m)): S has 1.25 on the diagonal and -0.5 beside it, so det(S) = 1.3125, and with m
  // = 2 the fourth root is 1.07035.
  EXPECT_DOUBLE_EQ(w.detFactor, 1.0703475714640363);
  EXPECT_NEAR(res[0], -0.9174407755406024, 1e-14);
  EXPECT_NEAR(res[1], 0.6116271836937349, 1e-14);
  EXPECT_NEAR(res[2], 2.4465087347749397, 1e-14);
  // The residuals already carry detFactor, so ss is simply their sum of squares. By hand: w' S^-1
  // w = 8.25 / 1.3125 = 6.2857, times the square root of 1.3125 gives 7.2012.
  EXPECT_NEAR(ss, 7.201190377787748, 1e-13);
  EXPECT_NEAR(ss, 7.201190377787747, 1e-13);  // the Cholesky value

  // Conditional residuals, z = (1, 2, 0.5).
  seatsLibraryStructure c = maWork(1, 0, 4, {1, 2, 0.5});
  c.maFactor[0] = 0.5;
  c.conditionalResiduals = 1;
  const int N4 = 4;
  double rc[4];
  exlik_(&c, &npar, par, &ss, &N4, rc);
  // The recursion a_t = z_t + 0.5 a_(t-1) starts from 0: a = 1, 2.5, 1.75 and 1 + 6.25 + 3.0625 =
  // 10.3125. No determinant enters, so detFactor is 1.
  EXPECT_DOUBLE_EQ(ss, 10.3125);
  EXPECT_EQ(rc[0], 0);
  EXPECT_DOUBLE_EQ(rc[3], 1.75);
  EXPECT_EQ(c.detFactor, 1.0);

  // AR(1) phi 0.5 without MA: the AR-filtered values.
  seatsLibraryStructure a{};
  a.arOrder = 1;
  a.seasonalPeriod = 4;
  a.arProductDegree = 1;
  a.sarParLast = a.maParLast = a.smaParLast = 1;
  a.coefficientMode = 2;
  a.diffSeriesLength = 4;
  const double z[4] = {1, 2, 0.5, -1};
  std::copy(z, z + 4, a.workSeries);
  a.arFactor[0] = 0.5;
  // The first value has no predecessor and gives no residual: 4 - 1 = 3, starting with 2 - 0.5 * 1
  // = 1.5.
  const int N3 = 3;
  double ra[3];
  exlik_(&a, &npar, par, &ss, &N3, ra);
  EXPECT_DOUBLE_EQ(ra[0], 1.5);
  EXPECT_DOUBLE_EQ(ra[1], -0.5);
  EXPECT_DOUBLE_EQ(ra[2], -1.25);
  EXPECT_DOUBLE_EQ(ss, 4.0625);
  EXPECT_EQ(a.detFactor, 1.0);
}

// The airline's differenced logs: ss = w' S^-1 w det(S)^(1/m) with S the
// MA covariance, by a dense Cholesky factor:
// /usr/bin/python3 tests/seats/run_reference.py exlik  (airline)
TEST(PassParts, ExlikAirlineAgainstDenseCholesky) {
  seatsLibraryStructure w = airlineWork(airlineLogs());
  const int npar = 2, N = 131 + 13;
  const double par[2] = {0.4018, 0.5569};
  std::vector<double> res(N);
  double ss = 0;
  exlik_(&w, &npar, par, &ss, &N, res.data());
  EXPECT_NEAR(ss, 0.18295702916812512, 1e-12);
  // Each one-step prediction variance is at least the innovation variance 1, so det(S) and its
  // root cannot fall below 1.
  EXPECT_GE(w.detFactor, 1.0);
}

// Parameter mode: the factor lists and products from a parameter vector;
// the cancellation test gated by the evaluation count.
TEST(PassParts, ExlikParameterMode) {
  seatsLibraryStructure w{};
  w.arOrder = 2;
  w.maOrder = 1;
  w.seasonalArOrder = 1;
  w.seasonalMaOrder = 1;
  w.seasonalPeriod = 4;
  w.arProductDegree = 6;
  w.maProductDegree = 5;
  // Places 1 and 2 hold the AR parameters, 3 the seasonal AR, 4 the MA and 5 the seasonal MA one.
  w.sarParLast = 3;
  w.maParLast = 4;
  w.smaParLast = 5;
  w.coefficientMode = 0;
  w.evaluationCount = 0;
  w.skipCancelTest = 1;
  w.diffSeriesLength = 20;
  for (int t = 0; t < 20; ++t) w.workSeries[t] = std::sin(t);
  // The AR filter uses up 6 values and the MA degree adds 5, so 19 residuals come back.
  const int npar = 5, N = 20 - 6 + 5;
  const double par[5] = {0.3, -0.4, 0.5, 0.6, 0.2};
  std::vector<double> res(N);
  double ss = 0;
  EXPECT_EQ(exlik_(&w, &npar, par, &ss, &N, res.data()), 0);
  EXPECT_NEAR(w.arFactor[0], 0.42, 1e-15);
  EXPECT_NEAR(w.arFactor[1], -0.4, 1e-15);
  EXPECT_EQ(w.seasonalArFactor[0], 0.5);
  EXPECT_EQ(w.maFactor[0], 0.6);
  EXPECT_EQ(w.seasonalMaFactor[0], 0.2);
  // (1 - 0.42B + 0.4B^2)(1 - 0.5B^4) in the negated form: the B^5 term is +0.21 and so is listed
  // as -0.21, and B^6 is -0.2 and listed as 0.2.
  const double ar[6] = {0.42, -0.4, 0, 0.5, -0.21, 0.2};
  const double ma[5] = {0.6, 0, 0, 0.2, -0.12};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(w.arProduct[i], ar[i], 1e-15) << i;
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(w.maProduct[i], ma[i], 1e-15) << i;

  // AR root 0.5, MA root 0.45: the test runs only above 2 npar + 3.
  for (int count : {7, 8}) {
    for (int policy : {0, 2}) {
      seatsLibraryStructure c = maWork(1, 0, 4, {1, 2, 0.5, -1, 0.3});
      c.arOrder = 1;
      c.arProductDegree = 1;
      c.sarParLast = 1;
      c.maParLast = c.smaParLast = 2;
      c.coefficientMode = 0;
      c.evaluationCount = 0;
      c.skipCancelTest = 0;
      c.cancelPolicy = policy;
      const int np = 2, nr = 5;
      const double pr[2] = {0.5, 0.45};
      double rr[5], s2 = 0;
      exlik_(&c, &np, pr, &s2, &nr, rr);  // seeds the kept roots
      c.evaluationCount = count;
      const double moved[2] = {0.5, 0.4500001};
      const int status = exlik_(&c, &np, moved, &s2, &nr, rr);
      // The trace number joins both loop values: 82 means count 8 with policy 2.
      SCOPED_TRACE(count * 10 + policy);
      if (count == 7) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(c.cancelFound, 0);
      } else {
        EXPECT_EQ(c.cancelFound, 1);
        // Policy 2 reports the near-cancellation through cancelTolerated and goes on with status
        // 0; policy 0 returns 1.
        EXPECT_EQ(status, policy == 2 ? 0 : 1);
        EXPECT_EQ(c.cancelTolerated, policy == 2 ? 1 : 0);
      }
    }
  }
}

TEST(PassParts, ArimafcExamples) {
  // AR(1) 0.5 with d = 1 and a mean, automatic count.
  seatsLibraryStructure w{};
  w.seasonalPeriod = 4;
  w.arProductDegree = 1;
  const double ar[1] = {0.5}, ma[1] = {0};
  double op[60] = {}, table[65] = {}, x[20] = {1, 2}, e[20] = {0.7};
  int degree = 0, count = 0, minCount = 8;
  const int n = 2, m = 1, mode = -1, noLog = 0, d = 1, bd = 0, meanFlag = 1,
            sw = 1;
  const double mean = 0.2;
  double constant = 0;
  arimafc_(&w, ar, ma, op, &degree, x, &n, &mean, e, &m, &count, &mode, &noLog,
           &d, &bd, &meanFlag, &constant, &minCount, &sw, table, 3);
  // (1 - 0.5B)(1 - B) = 1 - 1.5B + 0.5B^2, stored negated as 1.5, -0.5.
  EXPECT_EQ(degree, 2);
  EXPECT_EQ(op[0], 1.5);
  EXPECT_EQ(op[1], -0.5);
  EXPECT_EQ(count, 8);
  // The constant is the mean times phi(1): 0.2 * (1 - 0.5). The first forecast is then 1.5 * 2 -
  // 0.5 * 1 + 0.1 = 2.6.
  EXPECT_DOUBLE_EQ(constant, 0.1);
  const double f[8] = {2.6, 3.0, 3.3, 3.55, 3.775, 3.9875, 4.19375, 4.396875};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(x[2 + i], f[i], 1e-12) << i;
  // Innovations after the last observation are set to 0, so the residual array needs room beyond
  // its m values.
  for (int i = 1; i < 9; ++i) EXPECT_EQ(e[i], 0);
  EXPECT_NEAR(table[0], 2.6, 1e-12);
  EXPECT_NEAR(table[2], 3.3, 1e-12);
  // The table runs to lead 65 although count is 8. At lead h the forecast is 2 + 0.2h + 0.8 (1 -
  // 0.5^h), which is 2 + 13 + 0.8 at 65.
  EXPECT_NEAR(table[64], 15.8, 1e-9);

  // MA(1) 0.4 with a given count; no table without logs; count kept <= 45.
  seatsLibraryStructure v{};
  v.seasonalPeriod = 4;
  v.maProductDegree = 1;
  const double ma1[1] = {0.4};
  double y[80] = {1, 2, 3}, r[80] = {0.5, -1.0}, t2[65];
  std::fill(t2, t2 + 65, -9.0);
  int c5 = 5, dg = 0, mc = 8;
  const int n3 = 3, m2 = 2, given = 5, one = 1, zero = 0;
  arimafc_(&v, ar, ma1, op, &dg, y, &n3, &mean, r, &m2, &c5, &given, &one,
           &zero, &zero, &zero, &constant, &mc, &sw, t2, 0);
  // Only the last residual reaches lead 1: -0.4 * (-1.0) = 0.4. With no AR part, no differences
  // and the mean flag off, later leads are 0.
  EXPECT_DOUBLE_EQ(y[3], 0.4);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(y[i], 0);
  EXPECT_EQ(t2[0], -9.0);
  int c60 = 60;
  arimafc_(&v, ar, ma1, op, &dg, y, &n3, &mean, r, &m2, &c60, &given, &one,
           &zero, &zero, &zero, &constant, &mc, &sw, t2, 0);
  EXPECT_EQ(c60, 45);
}

// Forecasts of the airline logs from the exact residuals against the
// Kalman filter on the differenced series:
// /usr/bin/python3 tests/seats/run_reference.py forecast
TEST(PassParts, ArimafcAirlineAgainstKalman) {
  std::vector<double> x = airlineLogs();
  seatsLibraryStructure w = airlineWork(x);
  const int npar = 2, N = 144;
  const double par[2] = {0.4018, 0.5569};
  std::vector<double> res(N + 80);
  double ss = 0;
  exlik_(&w, &npar, par, &ss, &N, res.data());
  // exlik_ returns residuals multiplied by detFactor; the forecasts need them on the scale of the
  // series.
  for (int i = 0; i < N; ++i) res[i] /= w.detFactor;
  // arimafc_ writes its forecasts behind the 144 observations in the same array, so it must be
  // enlarged first.
  x.resize(144 + 80);
  double op[60], table[65], constant = 0, mean = 0;
  int degree = 0, count = -1, minCount = 8;
  const int n = 144, mode = -1, noLog = 0, d = 1, bd = 1, meanFlag = 0, sw = 1;
  arimafc_(&w, w.arProduct, w.maProduct, op, &degree, x.data(), &n, &mean,
           res.data(), &N, &count, &mode, &noLog, &d, &bd, &meanFlag, &constant,
           &minCount, &sw, table, 30);
  EXPECT_EQ(count, 26);  // max(24, 13 + 13)
  // The minimum is raised from 8 to two seasons, 2 * 12.
  EXPECT_EQ(minCount, 24);
  EXPECT_NEAR(x[144], 6.110185172190634, 1e-9);
  EXPECT_NEAR(x[155], 6.168022662686722, 1e-9);
  EXPECT_NEAR(x[167], 6.2642704926479125, 1e-9);
  // Lead 30, beyond the count of 26, is filled as well.
  EXPECT_NEAR(x[173], 6.561273265653504, 1e-9);
  // Table place 23 and x[144 + 23] are both lead 24.
  EXPECT_NEAR(table[23], x[167], 1e-12);
}

TEST(PassParts, ModpolAndFill) {
  seatsLibraryStructure w{};
  w.seasonalPeriod = 4;
  const double phi[10] = {1.0, -0.5}, bphi[61] = {0.4}, theta[10] = {0.2},
               btheta[20] = {0.3, 0.2};
  double im[64], re[64], mod[64], arg[64], ar[10], sar[61], ma[10], sma[61];
  // The lists are in the negated form and come back as full polynomials with a leading 1. phi
  // gives 1 - B + 0.5B^2, whose inverse roots are 0.5 +/- 0.5i: modulus sqrt(0.5) and angle 45
  // degrees.
  modpol_(&w, 0, 2, 1, 1, 2, phi, bphi, theta, btheta, im, re, mod, arg, ar,
          sar, ma, sma);
  EXPECT_EQ(ar[0], 1);
  EXPECT_EQ(ar[1], -1.0);
  EXPECT_EQ(ar[2], 0.5);
  EXPECT_EQ(ar[3], 0);
  EXPECT_NEAR(re[0], 0.5, 1e-12);
  // Either root of the conjugate pair may come first, so the sign is ignored here and for the
  // angle.
  EXPECT_NEAR(std::fabs(im[0]), 0.5, 1e-12);
  EXPECT_NEAR(mod[0], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(std::fabs(arg[0]), 45, 1e-9);
  // Seasonal coefficients stand at multiples of the period: lag 1 at place 4 and lag 2 at place 8.
  EXPECT_EQ(sar[4], -0.4);
  EXPECT_EQ(sma[4], -0.3);
  EXPECT_EQ(sma[8], -0.2);
  EXPECT_EQ(sma[1] + sma[5] + sma[12], 0);
  EXPECT_EQ(ma[1], -0.2);

  double a[4] = {1, 2, 3, 4};
  // A count of zero or less must write nothing, so a[0] is still 1 afterwards.
  fillval(9, a, 0);
  fillval(9, a, -5);
  EXPECT_EQ(a[0], 1);
  fillval(kMissing, a, 3);
  EXPECT_TRUE(isMissing(a[2]));
  EXPECT_EQ(a[3], 4);
}

}  // namespace
}  // namespace zov
