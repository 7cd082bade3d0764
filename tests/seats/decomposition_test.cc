// Canonical decomposition, root allocation and the sign-convention switches.
// Reference values: tests/seats/reference.py (the command is given beside
// each table); theta(B) = 1 - theta B (Box-Jenkins signs: R prints -0.4018
// for the airline's MA coefficient of log(AirPassengers)).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "seats/seats_numerics.h"
#include "tests/seats/decomposition_fixture.h"

namespace zov {
namespace {

// /usr/bin/python3 tests/seats/reference.py ima  (closed forms of the
// IMA(1,1) decomposition: V_u = (1+theta)^2/4, sigma2_T = (1-theta)^2/4)
TEST(DecompositionTest, ImaTable) {
  for (double th : {-0.5, 0.0, 0.5, 0.9}) {
    SCOPED_TRACE(th);
    decomposition d;
    d.theta = {1, -th};
    d.phiT = {1, -1};
    d.phiS = {1};
    d.phiC = {1};
    d.run();
    ASSERT_EQ(d.status, CandecResult::kDone);
    EXPECT_NEAR(d.vu, (1 + th) * (1 + th) / 4, 1e-10);
    EXPECT_NEAR(d.varT, (1 - th) * (1 - th) / 4, 1e-10);
    ASSERT_EQ(d.nT, 2);
    EXPECT_NEAR(d.thetaT[1], 1.0, 1e-10);
    ASSERT_EQ(d.nA, 2);
    EXPECT_EQ(d.thetaA[1], -th);
    EXPECT_EQ(d.varA, 1.0);
    EXPECT_EQ(d.flag, 0);
    if (th == 0.5) {  // the model numerator and quotient of the example
      EXPECT_DOUBLE_EQ(d.work.componentNum4[0], 1.25);
      EXPECT_DOUBLE_EQ(d.work.componentNum4[1], -1.0);
      // N*_T = R - m_T D_T with R = {0.25, 0}, D_T = {2, -2}, m_T = 0.0625;
      // V_u = Q_0 + m_T with Q_0 = 0.5.
      EXPECT_NEAR(d.work.componentNum2[0], 0.125, 1e-12);
      EXPECT_NEAR(d.work.componentNum2[1], 0.125, 1e-12);
      EXPECT_NEAR(d.vu, 0.5 + 0.0625, 1e-12);
    }
  }
}

// /usr/bin/python3 tests/seats/reference.py airline
// (R: arima(log(AirPassengers), order=c(0,1,1), seasonal=c(0,1,1)) gives
// ma1 = -0.4018, sma1 = -0.5569.)
TEST(DecompositionTest, AirlineMonthly) {
  decomposition d = airline(0.4018, 0.5569, 12);
  ASSERT_EQ(d.status, CandecResult::kDone);
  EXPECT_NEAR(d.vu, 0.2977438251, 1e-9);
  EXPECT_NEAR(d.varT, 0.0540083792, 1e-9);
  // theta_T and sigma2_S move by 1e-8 and 1e-9 with a change of 1e-11 in
  // the minimum (the search stops within 5e-6 of the minimising frequency).
  EXPECT_NEAR(d.varS, 0.0542559655, 3e-9);
  EXPECT_NEAR(d.varA, 0.6256334008, 1e-9);
  const vec thetaT = {1, 0.0475232618, -0.9524767155};
  const vec thetaA = {1, -1.3657585011, 0.3936843863};
  const vec thetaS = {1,
                      1.4129632828,
                      1.4850731255,
                      1.4126325239,
                      1.2169220704,
                      0.9707172888,
                      0.7045042557,
                      0.4409808050,
                      0.2182333528,
                      0.0095970408,
                      -0.1266146895,
                      -0.4154323175};
  ASSERT_EQ(d.nT, 3);
  ASSERT_EQ(d.nS, 12);
  ASSERT_EQ(d.nA, 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(d.thetaT[k], thetaT[k], 2e-8) << k;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(d.thetaA[k], thetaA[k], 1e-9) << k;
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(d.thetaS[k], thetaS[k], 1e-7) << k;
  // Canonical numerators N* = N - m D (N_T = 0.4117777409, -0.4112898375
  // and m_T = 0.0514417236 before the minimum is taken out).
  const vec starT = {0.1031273990, 0.0002439517, -0.1028834473};
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(d.work.componentNum2[k], starT[k], 1e-9) << k;
  EXPECT_NEAR(d.work.componentNum2[0] + 0.0514417236 * 6, 0.4117777409, 1e-9);
  EXPECT_NEAR(d.work.componentNum1[0] + 0.0225396815 * d.work.componentDen1[0],
              0.8427546978, 1e-9);
  EXPECT_NEAR(d.work.componentNum1[1] + 0.0225396815 * d.work.componentDen1[1],
              1.5434247984, 1e-9);
}

// /usr/bin/python3 tests/seats/reference.py quarterly
TEST(DecompositionTest, AirlineQuarterly) {
  decomposition d = airline(0.4018, 0.5569, 4);
  ASSERT_EQ(d.status, CandecResult::kDone);
  EXPECT_NEAR(d.vu, 0.2872911874, 1e-9);
  EXPECT_NEAR(d.varT, 0.0608748299, 1e-9);
  EXPECT_NEAR(d.varS, 0.0237069075, 1e-9);
  EXPECT_NEAR(d.varA, 0.6699743916, 1e-9);
  // m_S = 0.0108287363 at frequency 0: N*_S(0) = 0.
  double sum = 0;
  for (int k = 0; k < d.work.componentNumLength1; ++k)
    sum += d.work.componentNum1[k];
  EXPECT_NEAR(sum, 0.0, 1e-9);
}

// /usr/bin/python3 tests/seats/reference.py inadmissible: V_u = -0.5153.
TEST(DecompositionTest, InadmissibleModel) {
  decomposition d = airline(0.9, -0.9, 12);
  EXPECT_EQ(d.status, CandecResult::kInadmissible);
  EXPECT_NEAR(d.vu, -0.5153180990, 1e-8);
  EXPECT_EQ(d.mode, SeatsModelStatus::kPlain);
  decomposition e;
  e.theta = airlineMa(0.9, -0.9, 12);
  e.phiT = {1, -2, 1};
  e.phiS = vec(12, 1.0);
  e.phiC = {1};
  e.s = 12;
  e.mode = SeatsModelStatus::kLenientToo;
  e.run();
  EXPECT_EQ(e.status, CandecResult::kDone);
  EXPECT_EQ(e.mode, SeatsModelStatus::kAlternative);
}

// A model beyond the work area's places is refused, not written past.
TEST(DecompositionTest, CapacityChecked) {
  decomposition d;
  d.theta = {1, -0.5};
  d.phiT = vec(9, 0.0);  // 9 trend AR coefficients: above 8
  d.phiT[0] = 1;
  d.phiT[8] = -0.5;
  d.phiS = {1};
  d.phiC = {1};
  d.run();
  EXPECT_EQ(d.status, CandecResult::kFailed);
  decomposition e = airline(0.4, 0.5, 12);
  e.theta = vec(33, 0.0);  // MA numerator of 33 places
  e.theta[0] = 1;
  e.theta[32] = 0.3;
  e.run();
  EXPECT_EQ(e.status, CandecResult::kFailed);
}

// The decomposition adds back to the model's pseudo-spectrum, every
// component pseudo-spectrum is non-negative with a zero, each MA is
// invertible, and sigma2_X ACGF(theta_X) = N*_X.
void checkIdentities(const decomposition& d, const char* label) {
  SCOPED_TRACE(label);
  ASSERT_EQ(d.status, CandecResult::kDone);
  ASSERT_GE(d.vu, 0);
  struct part {
    bool present;
    double var;
    const double* ma;
    int nma;
    vec phi;
    const double* star;
  } parts[] = {
      {d.phiT.size() > 1, d.varT, d.thetaT, d.nT, d.phiT, d.work.componentNum2},
      {d.phiS.size() > 1 && d.s > 1, d.varS, d.thetaS, d.nS, d.phiS,
       d.work.componentNum1},
      {d.phiC.size() > 1 || d.flag == 1, d.varC, d.thetaC, d.nC, d.phiC,
       d.work.componentNum3},
  };
  const int lt = static_cast<int>(d.theta.size());
  const vec phi = mul(mul(d.phiT, d.phiS), d.phiC);
  // In numerator form (times |phi|^2), so that the unit-root frequencies
  // of the denominators do not magnify rounding.
  const int lp = static_cast<int>(phi.size());
  for (int i = 0; i <= 2000; ++i) {
    const double w = i * M_PI / 2000;
    const double full = gain(phi.data(), lp, w);
    const double model = gain(d.theta.data(), lt, w);
    double sum = d.vu * full;
    double size = std::fabs(sum) + model;
    for (const part& p : parts) {
      if (!p.present) continue;
      const double g = p.var * gain(p.ma, p.nma, w);
      ASSERT_GE(g, -1e-12) << w;
      vec other = {1};
      for (const part& q : parts)
        if (&q != &p && q.present) other = mul(other, q.phi);
      const double term =
          g * gain(other.data(), static_cast<int>(other.size()), w);
      sum += term;
      size += std::fabs(term);
    }
    // The factors of double canonical zeros carry about 1e-12 of rounding
    // to 1e-11 per coefficient (a double root found to half precision), and
    // the other denominators multiply that by up to 144: hence 1e-8.
    ASSERT_NEAR(sum, model, 1e-8 * size) << w;
  }
  for (const part& p : parts) {
    if (!p.present || p.var == 0) continue;
    // Grid minimum, refined on a finer grid around the coarse one.
    double low = 1e300, at = 0;
    for (int i = 0; i <= 20000; ++i) {
      const double g = p.var * gain(p.ma, p.nma, i * M_PI / 20000);
      if (g < low) low = g, at = i * M_PI / 20000;
    }
    for (int i = -1000; i <= 1000; ++i)
      low = std::min(low, p.var * gain(p.ma, p.nma, at + i * M_PI / 2e7));
    EXPECT_LT(low, 1e-9);
    // sigma2 ACGF(theta) equals the canonical numerator.
    for (int k = 0; k < p.nma; ++k) {
      double c = 0;
      for (int j = 0; j + k < p.nma; ++j) c += p.ma[j] * p.ma[j + k];
      EXPECT_NEAR(p.var * c * (k == 0 ? 1 : 2), p.star[k],
                  1e-10 * std::max(1.0, p.star[0]))
          << k;
    }
    // Inverse roots of theta_X in the closed unit disc: |theta_X| has no
    // zero strictly inside, checked by the argument principle on |z| = 1.
    double winding = 0;
    std::complex<double> prev = 0;
    for (int i = 0; i <= 4000; ++i) {
      const std::complex<double> z =
          std::polar(1.0 / 1.0000001, i * M_PI / 2000);
      std::complex<double> v = 0, pw = 1;
      for (int k = 0; k < p.nma; ++k, pw *= z) v += p.ma[k] * pw;
      if (i > 0) winding += std::arg(v / prev);
      prev = v;
    }
    EXPECT_NEAR(winding, 0.0, 1e-6);  // no zero inside |z| < 1
  }
}

// sigma2_A ACGF(theta_A) = V_u ACGF(phi_T phi_C) + sigma2_T ACGF(theta_T
// phi_C) + sigma2_C ACGF(theta_C phi_T) when the seasonal is present.
void checkAdjusted(const decomposition& d) {
  auto acgf = [](const vec& a) {
    vec c(a.size(), 0.0);
    for (size_t k = 0; k < a.size(); ++k)
      for (size_t i = 0; i + k < a.size(); ++i)
        c[k] += (k == 0 ? 1 : 2) * a[i] * a[i + k];
    return c;
  };
  vec want(64, 0.0);
  auto add = [&](double v, const vec& c) {
    for (size_t k = 0; k < c.size(); ++k) want[k] += v * c[k];
  };
  add(d.vu, acgf(mul(d.phiT, d.phiC)));
  if (d.phiT.size() > 1)
    add(d.varT, acgf(mul(vec(d.thetaT, d.thetaT + d.nT), d.phiC)));
  if (d.flag == 1 || d.phiC.size() > 1)
    add(d.varC, acgf(mul(vec(d.thetaC, d.thetaC + d.nC), d.phiT)));
  const vec got = acgf(vec(d.thetaA, d.thetaA + d.nA));
  for (size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(k < got.size() ? d.varA * got[k] : 0.0, want[k],
                1e-10 * std::max(1.0, want[0]))
        << k;
}

TEST(DecompositionTest, IdentitiesOverRandomModels) {
  std::mt19937 gen(19);
  std::uniform_real_distribution<double> u(-0.8, 0.8);
  int checked = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const int s = trial % 2 ? 12 : 4;
    decomposition d;
    const double th = u(gen);
    const double bigTh = std::fabs(u(gen));
    d.theta = airlineMa(th, bigTh, s);
    d.s = s;
    d.phiT = {1, -2, 1};
    d.phiS = vec(s, 1.0);
    d.phiC = {1};
    // Regular AR roots of every class, allocated by rootasg_.
    const double r = 0.3 + 0.6 * std::fabs(u(gen));
    const int kind = trial % 5;
    double re[3] = {}, im[3] = {}, arg[3] = {}, mod[3] = {};
    int p = 0;
    if (kind == 1) {  // real positive: trend stationary
      re[0] = r, mod[0] = r, p = 1;
    } else if (kind == 2) {  // complex at a seasonal frequency
      const double a = 360.0 / s;
      re[0] = re[1] = r * std::cos(a * M_PI / 180);
      im[0] = r * std::sin(a * M_PI / 180), im[1] = -im[0];
      arg[0] = a, arg[1] = -a, mod[0] = mod[1] = r, p = 2;
    } else if (kind == 3) {  // complex elsewhere, then a real root
      const double a = 360.0 / s * 0.5 + 1;
      re[0] = re[1] = r * std::cos(a * M_PI / 180);
      im[0] = r * std::sin(a * M_PI / 180), im[1] = -im[0];
      arg[0] = a, arg[1] = -a, mod[0] = mod[1] = r;
      re[2] = -0.3, mod[2] = 0.3, p = 3;
    } else if (kind == 4) {  // real negative: seasonal stationary
      re[0] = -r, mod[0] = r, p = 1;
    }
    double tu[8] = {1}, su[32] = {1}, ts[8] = {1}, trs[8] = {1}, ss[8] = {1};
    double trendUnit[12] = {1, -2, 1};
    int ntu = 1, nsu = 1, nts = 1, ntru = 3, ntrs = 1, nss = 1;
    const double tau = 2, rho = 0.5;
    rootasg_(&p, im, re, arg, &tau, &s, tu, &ntu, su, &nsu, ts, &nts, trendUnit,
             &ntru, trs, &ntrs, mod, ss, &nss, &rho);
    d.phiT = mul(vec(trendUnit, trendUnit + ntru), vec(trs, trs + ntrs));
    d.phiS = mul(vec(s, 1.0), vec(ss, ss + nss));
    d.phiC = mul(vec(tu, tu + ntu), vec(ts, ts + nts));
    d.run();
    if (d.status == CandecResult::kInadmissible) continue;  // an inadmissible draw
    checkIdentities(d, ("trial " + std::to_string(trial) + " theta " +
                        std::to_string(th) + " Theta " + std::to_string(bigTh))
                           .c_str());
    checkAdjusted(d);
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

TEST(DecompositionTest, QuotientGoesToTransitory) {
  // theta longer than the AR side: (0,1,2) with s = 1.
  decomposition d;
  d.theta = {1, -0.6, 0.2};
  d.phiT = {1, -1};
  d.phiS = {1};
  d.phiC = {1};
  d.run();
  EXPECT_EQ(d.flag, 1);
  checkIdentities(d, "ima(1,2)");
}

// Root allocation: each row of its rules, and the factors multiply back.
TEST(RootAllocationTest, BoundaryCases) {
  enum { kTU, kSU, kTS, kRU, kRS, kSS };
  struct Case {
    const char* what;
    int p, s;
    double re0, im0, arg0, mod0, re2;
    int target;
  } const cases[] = {
      {"real 0.5 = rho, positive", 1, 12, 0.5, 0, 0, 0.5, 0, kRS},
      {"real -0.5 = rho, negative", 1, 12, -0.5, 0, 0, 0.5, 0, kSS},
      {"real near -1, s 12", 1, 12, -0.9999995, 0, 0, 0.9999995, 0, kSU},
      {"real near -1, s 1", 1, 1, -0.9999995, 0, 0, 0.9999995, 0, kTU},
      {"real -0.7, s 1", 1, 1, -0.7, 0, 0, 0.7, 0, kTS},
      {"real 0", 1, 12, 0, 0, 0, 0, 0, kTS},
      {"real near 1", 1, 4, 0.9999995, 0, 0, 0.9999995, 0, kRU},
      {"real 0.3", 1, 4, 0.3, 0, 0, 0.3, 0, kTS},
      {"31 degrees s 12", 2, 12, 0.8 * std::cos(0.541), 0.4, 31, 0.8, 0, kSS},
      {"37 degrees s 12", 2, 12, 0.6, 0.4, 37, 0.8, 0, kTS},
      {"2 degrees s 12", 2, 12, 0.79, 0.03, 2, 0.8, 0, kRS},
      {"36 degrees s 12", 2, 12, 0.6, 0.4, 36, 0.8, 0, kTS},
      {"100 degrees s 3", 2, 3, -0.1, 0.7, 100, 0.8, 0, kTS},
      {"119 degrees s 3", 2, 3, -0.4, 0.7, 119, 0.8, 0, kSS},
      {"1 degree s 3", 2, 3, 0.8, 0.01, 1, 0.8, 0, kTS},
      {"unit pair s 1", 2, 1, 0.5, 0.8660254, 60, 1.0, 0, kTU},
      {"unit pair 0.9999992", 2, 12, 0, 0.9999992, 90, 0.9999992, 0, kSU},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double re[3] = {c.re0, c.re0, c.re2}, im[3] = {c.im0, -c.im0, 0};
    double arg[3] = {c.arg0, -c.arg0, 0}, mod[3] = {c.mod0, c.mod0, 0};
    double polys[6][8] = {{1}, {1}, {1}, {1}, {1}, {1}};
    int lens[6] = {1, 1, 1, 1, 1, 1};
    const double tau = 2, rho = 0.5;
    EXPECT_EQ(rootasg_(&c.p, im, re, arg, &tau, &c.s, polys[kTU], &lens[kTU],
                       polys[kSU], &lens[kSU], polys[kTS], &lens[kTS],
                       polys[kRU], &lens[kRU], polys[kRS], &lens[kRS], mod,
                       polys[kSS], &lens[kSS], &rho),
              0);
    for (int t = 0; t < 6; ++t)
      EXPECT_EQ(lens[t], t == c.target ? c.p + 1 : 1) << t;
    const double* f = polys[c.target];
    if (c.p == 1) {
      EXPECT_EQ(f[1], -c.re0);
    } else {
      EXPECT_DOUBLE_EQ(f[1], -2 * c.re0);
      EXPECT_DOUBLE_EQ(f[2], c.re0 * c.re0 + c.im0 * c.im0);
    }
  }
  // p = 3: a pair and a real root 0.98 (trend stationary); the six outputs
  // multiply back to the AR polynomial; p = 0 changes nothing.
  double re[3] = {0.6, 0.6, 0.98}, im[3] = {0.4, -0.4, 0};
  double arg[3] = {33.69, -33.69, 0}, mod[3] = {0.7211, 0.7211, 0.98};
  double polys[6][8] = {{1}, {1}, {1}, {1}, {1}, {1}};
  int lens[6] = {1, 1, 1, 1, 1, 1};
  const double tau = 2, rho = 0.5;
  for (int p : {0, 3}) {
    const int s = 12;
    rootasg_(&p, im, re, arg, &tau, &s, polys[0], &lens[0], polys[1], &lens[1],
             polys[2], &lens[2], polys[3], &lens[3], polys[4], &lens[4], mod,
             polys[5], &lens[5], &rho);
  }
  vec all = {1};
  for (int t = 0; t < 6; ++t) all = mul(all, vec(polys[t], polys[t] + lens[t]));
  const vec expected = mul({1, -1.2, 0.52}, {1, -0.98});
  ASSERT_EQ(all.size(), expected.size());
  for (size_t k = 0; k < all.size(); ++k)
    EXPECT_NEAR(all[k], expected[k], 1e-15);
  EXPECT_EQ(lens[4], 2);  // 0.98 to the trend stationary part
  EXPECT_EQ(lens[5], 3);  // 33.69 degrees lies within 30 +- 6: seasonal
}

}  // namespace
}  // namespace zov
