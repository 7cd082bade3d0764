// QR with column pivoting, the damped least-squares solve and the
// Levenberg-Marquardt minimiser on test problems of Moré, Garbow and
// Hillstrom, "Testing unconstrained optimization software", ACM TOMS 7
// (1981): their published minima of the sum of squares.
#include "regarima/lmfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "estimation_fixture.h"
#include "regarima/qrpivot.h"

namespace zov {
namespace {

using Matrix = std::vector<double>;  // by columns

Matrix sample(int m, int n, unsigned seed) {
  Matrix a(static_cast<std::size_t>(m) * n);
  for (double& v : a) {
    seed = seed * 1103515245u + 12345u;
    v = ((seed >> 8) & 0xFFFF) / 65536.0 - 0.5;
  }
  return a;
}

// Q' b from the Householder vectors that qrpivot leaves below R.
std::vector<double> applyQt(const Matrix& qr, int m, int n,
                            std::vector<double> b) {
  for (int j = 0; j < std::min(m, n); ++j) {
    const double ujj = qr[j * m + j];
    if (ujj == 0) continue;
    double s = 0;
    for (int i = j; i < m; ++i) s += qr[j * m + i] * b[i];
    for (int i = j; i < m; ++i) b[i] -= s / ujj * qr[j * m + i];
  }
  return b;
}

TEST(QrPivot, ReproducesAPEqualsQR) {
  const int m = 7, n = 4;
  Matrix a = sample(m, n, 7);
  // Column 4 a multiple of column 2: rank 3, a zero at the end of rdiag.
  for (int i = 0; i < m; ++i) a[3 * m + i] = 2 * a[1 * m + i];
  Matrix qr = a;
  std::int32_t ipvt[n];
  double rdiag[n], acnorm[n], wa[n];
  qrpivot(m, n, qr.data(), m, 1, ipvt, n, rdiag, acnorm, wa);
  EXPECT_EQ(ipvt[0], 4);  // the column of largest norm first
  EXPECT_NEAR(std::fabs(rdiag[n - 1]), 0.0, 1e-14);
  // Q'(A P) must be R: upper triangle with rdiag on the diagonal.
  for (int j = 0; j < n; ++j) {
    std::vector<double> col(a.begin() + (ipvt[j] - 1) * m,
                            a.begin() + ipvt[j] * m);
    const std::vector<double> r = applyQt(qr, m, n, col);
    for (int i = 0; i < m; ++i) {
      const double expect = i < j ? qr[j * m + i] : (i == j ? rdiag[j] : 0.0);
      EXPECT_NEAR(r[i], expect, 1e-13) << i << "," << j;
    }
    double norm = 0;
    for (double v : col) norm += v * v;
    EXPECT_NEAR(acnorm[ipvt[j] - 1], std::sqrt(norm), 1e-14);
  }
  // Without pivoting ipvt is not touched; equal norms keep the lower index.
  Matrix e = {1, 0, 0, 1};  // two columns of norm 1
  std::int32_t keep[2] = {-7, -7};
  double rd[2], an[2], w2[2];
  qrpivot(2, 2, e.data(), 2, 0, keep, 2, rd, an, w2);
  EXPECT_EQ(keep[0], -7);
  Matrix e2 = {1, 0, 0, 1};
  qrpivot(2, 2, e2.data(), 2, 1, keep, 2, rd, an, w2);
  EXPECT_EQ(keep[0], 1);
  EXPECT_EQ(keep[1], 2);
}

// qrdsolve against the dense normal equations (A'A + D^2) x = A'b.
TEST(QrPivot, DampedSolveMatchesNormalEquations) {
  const int m = 6, n = 3;
  const Matrix a = sample(m, n, 11);
  const std::vector<double> b = {0.3, -1.2, 0.7, 2.0, -0.4, 0.9};
  for (const std::vector<double>& d :
       {std::vector<double>{0.5, 1.5, 0.2}, std::vector<double>{0, 0, 0}}) {
    Matrix qr = a;
    std::int32_t ipvt[n];
    double rdiag[n], acnorm[n], wa[n];
    qrpivot(m, n, qr.data(), m, 1, ipvt, n, rdiag, acnorm, wa);
    const std::vector<double> qtb = applyQt(qr, m, n, b);
    for (int j = 0; j < n; ++j) qr[j * m + j] = rdiag[j];
    Matrix before = qr;
    double x[n], sdiag[n];
    qrdsolve(n, qr.data(), m, ipvt, d.data(), qtb.data(), x, sdiag, wa);
    // Dense: G = A'A + D^2, h = A'b, solved by Gaussian elimination.
    double g[n][n + 1];
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        g[i][j] = (i == j) ? d[i] * d[i] : 0.0;
        for (int k = 0; k < m; ++k) g[i][j] += a[i * m + k] * a[j * m + k];
      }
      g[i][n] = 0;
      for (int k = 0; k < m; ++k) g[i][n] += a[i * m + k] * b[k];
    }
    for (int p = 0; p < n; ++p)
      for (int i = p + 1; i < n; ++i) {
        const double f = g[i][p] / g[p][p];
        for (int j = p; j <= n; ++j) g[i][j] -= f * g[p][j];
      }
    double y[n];
    for (int i = n - 1; i >= 0; --i) {
      y[i] = g[i][n];
      for (int j = i + 1; j < n; ++j) y[i] -= g[i][j] * y[j];
      y[i] /= g[i][i];
    }
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], y[i], 1e-12);
    // The upper triangle and diagonal of r are kept.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) EXPECT_EQ(qr[j * m + i], before[j * m + i]);
  }
}

// The factorisation, the damped solve and the Levenberg-Marquardt parameter
// of a Jacobian in another unit (times 2^-100, some 8e-31, or 2^100, with
// the residuals and the scaling of the coefficients): the same pivot order,
// R times the unit and the same step and parameter, to the rounding of the
// norms (which sum small components apart).  Its column norms are not
// taken for zero beside a bound of 3.834e-20: the columns, a multiple of
// one another included, are judged beside the largest.
TEST(QrPivot, SameFactorAndStepInEveryUnit) {
  const int m = 7, n = 4;
  Matrix a = sample(m, n, 7);
  for (int i = 0; i < m; ++i) a[3 * m + i] = 2 * a[1 * m + i];
  const std::vector<double> b = {0.3, -1.2, 0.7, 2.0, -0.4, 0.9, 0.1};
  const std::vector<double> d = {0.5, 1.5, 0.2, 0.7};
  struct fit {
    std::int32_t ipvt[n];
    double rdiag[n], x[n], step[n], par;
  };
  const auto at = [&](double unit) {
    fit f{};
    Matrix qr = a;
    for (double& v : qr) v *= unit;
    std::vector<double> bu = b, du = d;
    for (double& v : bu) v *= unit;
    for (double& v : du) v *= unit;
    double acnorm[n], wa[n], sdiag[n], wa2[n];
    qrpivot(m, n, qr.data(), m, 1, f.ipvt, n, f.rdiag, acnorm, wa);
    const std::vector<double> qtb = applyQt(qr, m, n, bu);
    for (int j = 0; j < n; ++j) qr[j * m + j] = f.rdiag[j];
    Matrix r = qr;
    qrdsolve(n, qr.data(), m, f.ipvt, du.data(), qtb.data(), f.x, sdiag, wa);
    f.par = 0;
    lmparm(n, r.data(), m, f.ipvt, du.data(), qtb.data(), 0.01 * unit, f.par,
           f.step, sdiag, wa, wa2);
    return f;
  };
  const fit one = at(1.0);
  for (const double unit : {0x1p-100, 0x1p100}) {
    SCOPED_TRACE(unit);
    const fit f = at(unit);
    const auto same = [](double a, double b) {
      return std::fabs(a - b) <= 1e-12 * std::fabs(b);
    };
    for (int j = 0; j < n; ++j) {
      EXPECT_EQ(f.ipvt[j], one.ipvt[j]);
      EXPECT_TRUE(same(f.rdiag[j] / unit, one.rdiag[j])) << j;
      EXPECT_TRUE(same(f.x[j], one.x[j])) << j;
      EXPECT_TRUE(same(f.step[j], one.step[j])) << j;
    }
    EXPECT_TRUE(same(f.par, one.par));
  }
}

// covinv: the inverse of A'A in A's column order, from the pivoted R.
TEST(QrPivot, CovarianceIsTheDenseInverse) {
  const int m = 8, n = 3;
  const Matrix a = sample(m, n, 23);
  Matrix qr = a;
  std::int32_t ipvt[n];
  double rdiag[n], acnorm[n], wa[n];
  qrpivot(m, n, qr.data(), m, 1, ipvt, n, rdiag, acnorm, wa);
  for (int j = 0; j < n; ++j) qr[j * m + j] = rdiag[j];
  int rank = -1;
  covinv(n, qr.data(), m, ipvt, 0.0, rank);
  EXPECT_EQ(rank, 0);
  // (A'A) C must be the identity.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < n; ++k) {
        double g = 0;
        for (int t = 0; t < m; ++t) g += a[i * m + t] * a[k * m + t];
        s += g * qr[j * m + k];
      }
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
    }
  // Two equal columns: the last pivot is refused, two are accepted.
  Matrix b = sample(m, n, 5);
  for (int t = 0; t < m; ++t) b[2 * m + t] = b[t];
  qrpivot(m, n, b.data(), m, 1, ipvt, n, rdiag, acnorm, wa);
  for (int j = 0; j < n; ++j) b[j * m + j] = rdiag[j];
  covinv(n, b.data(), m, ipvt, 1e-10, rank);
  EXPECT_EQ(rank, 2);
}

// One test problem: residuals F(x), start, the published minimum of the sum
// of squares.
struct Problem {
  const char* name;
  int m;
  std::vector<double> start;
  double fmin;
  std::function<void(const double*, double*)> f;
};

std::function<void(const double*, double*)> gFunction;
void residuals(void*, int, int, double* x, double* fvec, int&, int&, int) {
  gFunction(x, fvec);
}

std::vector<Problem> problems() {
  static const double bardY[15] = {0.14, 0.18, 0.22, 0.25, 0.29,
                                   0.32, 0.35, 0.39, 0.37, 0.58,
                                   0.73, 0.96, 1.34, 2.10, 4.39};
  static const double kowY[11] = {0.1957, 0.1947, 0.1735, 0.1600,
                                  0.0844, 0.0627, 0.0456, 0.0342,
                                  0.0323, 0.0235, 0.0246};
  static const double kowU[11] = {4,     2,   1,      0.5,    0.25,  0.167,
                                  0.125, 0.1, 0.0833, 0.0714, 0.0625};
  return {
      {"Rosenbrock",
       2,
       {-1.2, 1},
       0,
       [](const double* x, double* f) {
         f[0] = 10 * (x[1] - x[0] * x[0]);
         f[1] = 1 - x[0];
       }},
      {"Freudenstein-Roth (local minimum)",
       2,
       {0.5, -2},
       48.9842,
       [](const double* x, double* f) {
         f[0] = -13 + x[0] + ((5 - x[1]) * x[1] - 2) * x[1];
         f[1] = -29 + x[0] + ((x[1] + 1) * x[1] - 14) * x[1];
       }},
      {"Helical valley",
       3,
       {-1, 0, 0},
       0,
       [](const double* x, double* f) {
         double th = std::atan(x[1] / x[0]) / (2 * M_PI);
         if (x[0] < 0) th += 0.5;
         f[0] = 10 * (x[2] - 10 * th);
         f[1] = 10 * (std::hypot(x[0], x[1]) - 1);
         f[2] = x[2];
       }},
      {"Powell singular",
       4,
       {3, -1, 0, 1},
       0,
       [](const double* x, double* f) {
         f[0] = x[0] + 10 * x[1];
         f[1] = std::sqrt(5.0) * (x[2] - x[3]);
         f[2] = (x[1] - 2 * x[2]) * (x[1] - 2 * x[2]);
         f[3] = std::sqrt(10.0) * (x[0] - x[3]) * (x[0] - x[3]);
       }},
      {"Bard",
       15,
       {1, 1, 1},
       8.21487e-3,
       [](const double* x, double* f) {
         for (int i = 0; i < 15; ++i) {
           const double u = i + 1, v = 15 - i, w = std::min(u, v);
           f[i] = bardY[i] - (x[0] + u / (x[1] * v + x[2] * w));
         }
       }},
      {"Kowalik-Osborne",
       11,
       {0.25, 0.39, 0.415, 0.39},
       3.07505e-4,
       [](const double* x, double* f) {
         for (int i = 0; i < 11; ++i) {
           const double u = kowU[i];
           f[i] =
               kowY[i] - x[0] * (u * u + u * x[1]) / (u * u + u * x[2] + x[3]);
         }
       }},
      {"Box three-dimensional",
       10,
       {0, 10, 20},
       0,
       [](const double* x, double* f) {
         for (int i = 0; i < 10; ++i) {
           const double t = 0.1 * (i + 1);
           f[i] = std::exp(-t * x[0]) - std::exp(-t * x[1]) -
                  x[2] * (std::exp(-t) - std::exp(-10 * t));
         }
       }},
      {"Jennrich-Sampson",
       10,
       {0.3, 0.4},
       124.362,
       [](const double* x, double* f) {
         for (int i = 0; i < 10; ++i) {
           const double k = i + 1;
           f[i] = 2 + 2 * k - (std::exp(k * x[0]) + std::exp(k * x[1]));
         }
       }},
  };
}

// lmfit of the residuals above, its summary in info, iter and nfev (the
// counts run on from theirs).
void fit(x12MainStructure& state, int m, int n, double* x, double* fvec,
         int& soft, const lmSettings& s, double* diag, int& info, int& iter,
         int& nfev, const lmWork& w) {
  const lmSummary r = lmfit(state, state, state, state, lmCost{&residuals}, m,
                            n, x, fvec, soft, s, diag, {0, iter, nfev}, w);
  info = r.info;
  iter = r.iter;
  nfev = r.nfev;
}

TEST(LevenbergMarquardt, ReachesPublishedMinima) {
  x12MainStructure state;
  for (const Problem& p : problems()) {
    SCOPED_TRACE(p.name);
    gFunction = p.f;
    const int m = p.m, n = static_cast<int>(p.start.size());
    std::vector<double> x = p.start, fvec(m), fjac(m * n), diag(n), qtf(n),
                        wa1(n), wa2(n), wa3(n), wa4(m);
    std::vector<std::int32_t> ipvt(n);
    lmWork w{fjac.data(), m,          ipvt.data(), qtf.data(),
             wa1.data(),  wa2.data(), wa3.data(),  wa4.data()};
    lmSettings s;
    s.ftol = s.xtol = 1.49012e-8;  // lmdif1's sqrt(machine precision)
    int soft = 0, info = -99, iter = 0, nfev = 0;
    fit(state, m, n, x.data(), fvec.data(), soft, s, diag.data(), info, iter,
        nfev, w);
    EXPECT_GE(info, 1);
    EXPECT_LE(info, 4);
    double ss = 0;
    for (double v : fvec) ss += v * v;
    EXPECT_NEAR(ss, p.fmin, 1e-5 * std::max(1.0, p.fmin));
    EXPECT_LE(nfev, 200 * (n + 1) + n + 1);
  }
}

// The vectors of one minimisation of m residuals in n parameters from x0,
// with the scaling diag.
struct lmVectors {
  std::vector<double> x, fvec, fjac, diag, qtf, wa1, wa2, wa3, wa4;
  std::vector<std::int32_t> ipvt;
  lmWork w;
  lmVectors(int m, int n, std::vector<double> x0, double scale)
      : x(std::move(x0)),
        fvec(m),
        fjac(static_cast<std::size_t>(m) * n),
        diag(n, scale),
        qtf(n),
        wa1(n),
        wa2(n),
        wa3(n),
        wa4(m),
        ipvt(n),
        w{fjac.data(), m,          ipvt.data(), qtf.data(),
          wa1.data(),  wa2.data(), wa3.data(),  wa4.data()} {}
};

TEST(LevenbergMarquardt, LimitsAndImproperInput) {
  x12MainStructure state;
  gFunction = problems()[0].f;
  const int m = 2, n = 2;
  lmVectors v(m, n, {-1.2, 1}, 1);
  auto& [x, fvec, fjac, diag, qtf, wa1, wa2, wa3, wa4, ipvt, w] = v;
  lmSettings s;
  s.ftol = s.xtol = 1e-10;
  int soft = 0, info = 0, iter = 5, nfev = 9;
  // maxfev = entry iterations + 1: one successful iteration, then info 5;
  // the counters run on from their entry values.
  s.maxfev = 6;
  fit(state, m, n, x.data(), fvec.data(), soft, s, diag.data(), info, iter,
      nfev, w);
  EXPECT_EQ(info, 5);
  EXPECT_EQ(iter, 6);
  EXPECT_GT(nfev, 9 + 1 + n);
  // Improper input: no evaluation.
  s.factor = 0;
  nfev = 0;
  info = 9;
  fit(state, m, n, x.data(), fvec.data(), soft, s, diag.data(), info, iter,
      nfev, w);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(nfev, 0);
  // A zero residual vector at the start: info 4.
  gFunction = [](const double*, double* f) { f[0] = f[1] = 0; };
  s.factor = 100;
  fit(state, m, n, x.data(), fvec.data(), soft, s, diag.data(), info, iter,
      nfev, w);
  EXPECT_EQ(info, 4);
}

// A guarded division whose quotient overflows makes lmparm fail (lmfit then
// ends the series with 637/56).
TEST(LevenbergMarquardt, GuardedDivisionFails) {
  const int n = 1;
  double r[1] = {1e-10};
  std::int32_t ipvt[1] = {1};
  double diag[1] = {1}, qtb[1] = {1e300}, x[1], sdiag[1], wa1[1], wa2[1];
  double par = 0;
  EXPECT_EQ(lmparm(n, r, 1, ipvt, diag, qtb, 1.0, par, x, sdiag, wa1, wa2), 1);
}

// A step that cannot be formed ends the series with an ERROR that names it
// and says why: f(x) = 1e200 (x - 1) with user scaling 1e6 from x = 0 makes
// the Newton bound of the damping parameter overflow.  The series name
// holds a "%s", which the log shows as it stands.  In a run from one start
// of a search the same step ends that run only: info -1, no ERROR, and the
// series goes on to its other starts.
TEST(LevenbergMarquardt, FailedStepEndsTheSeriesOrATrialRun) {
  for (const bool trial : {false, true}) {
    SCOPED_TRACE(trial ? "a start of a search" : "the fit's own run");
    testing::estimationFixture fx;
    x12MainStructure& state = fx.st();
    gFunction = [](const double* x, double* f) { f[0] = 1e200 * (x[0] - 1); };
    const int m = 1, n = 1;
    lmVectors v(m, n, {0}, 1e6);
    lmSettings s;
    s.ftol = s.xtol = 1e-10;
    s.maxfev = 100;
    s.mode = 2;
    s.trial = trial;
    int soft = 0, info = 0, iter = 0, nfev = 0;
    fit(state, m, n, v.x.data(), v.fvec.data(), soft, s, v.diag.data(), info,
        iter, nfev, v.w);
    EXPECT_EQ(state.fatal, trial ? 0 : 1);
    EXPECT_EQ(state.seriesFailed, trial ? 0 : 1);
    if (trial) {
      EXPECT_EQ(info, -1);
      EXPECT_FALSE(fx.host.logContains("ERROR")) << fx.host.logText();
    } else {
      EXPECT_TRUE(fx.host.logContains(fx.host.rt().messageText(
          637, 983,
          {"sales%s", fx.host.rt().messageText(637, 989, {}).c_str()})))
          << fx.host.logText();
    }
  }
}

// fdjac takes the batched Jacobian that the cost function offers, and its
// own column loop when there is none, when the batch declines, for the
// columns after those the batch made, or when the stationarity check is
// asked for.
TEST(LevenbergMarquardt, JacobianOfferedByTheCost) {
  gFunction = [](const double* x, double* f) {
    f[0] = x[0] * x[0];
    f[1] = 3 * x[1];
  };
  static int batches = 0;
  static int made = 2;
  const auto batch = [](void*, int m, int, double*, const double*,
                        double* fjac, int, int&, double, double*) {
    ++batches;
    for (int i = 0; i < m * made; ++i) fjac[i] = -7;
    return made;
  };
  struct Case {
    const char* name;
    bool offered;
    int made, check;
    bool first, second;  // the column made by the batch
  };
  const Case kCases[] = {
      {"none offered", false, 2, 0, false, false},
      {"offered and taken", true, 2, 0, true, true},
      {"offered, declined", true, 0, 0, false, false},
      {"the first column offered", true, 1, 0, true, false},
      {"the stationarity check", true, 2, 1, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    batches = 0;
    made = c.made;
    const lmCost cost{&residuals, c.offered ? +batch : nullptr};
    double x[2] = {2, 1}, fvec[2], fjac[4] = {}, wa[2];
    gFunction(x, fvec);
    int soft = 0, iflag = 2;
    fdjac(cost, 2, 2, x, fvec, soft, fjac, 2, iflag, 0.0, wa, c.check);
    EXPECT_EQ(batches, c.offered && c.check == 0 ? 1 : 0);
    if (c.first) {
      EXPECT_EQ(fjac[0], -7);
    } else {
      EXPECT_NEAR(fjac[0], 4, 1e-6);  // d(x0^2)/dx0 at 2
      EXPECT_EQ(fjac[1], 0);
    }
    if (c.second) {
      EXPECT_EQ(fjac[3], -7);
    } else {
      EXPECT_EQ(fjac[2], 0);
      EXPECT_NEAR(fjac[3], 3, 1e-6);
      EXPECT_NEAR(wa[1], 3 * (1 + 1.4901161193847656e-08), 1e-12);
    }
  }
}

}  // namespace
}  // namespace zov
