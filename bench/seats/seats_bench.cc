// SEATS numerics: one decomposition pass of the airline model (canonical
// decomposition, the four estimator filters with H = 550 and the component
// estimates on 144 observations), and the spectral factorisation of a
// degree-30 spectrum.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "seats/seats_numerics.h"

namespace zov {
namespace {

// Multiplies two polynomials given by their coefficients from lag 0 upwards. Neither may be empty,
// as the length is the sum of the sizes less one: 3 and 12 coefficients give 14.
std::vector<double> mul(const std::vector<double>& a,
                        const std::vector<double>& b) {
  std::vector<double> c(a.size() + b.size() - 1, 0.0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  return c;
}

// Turns a polynomial with leading 1 into the coefficient form compflt_ is given: the 1 is dropped
// and the signs turn, so {1, -2, 1} becomes {2, -1}. With n = 1 the result is empty.
std::vector<double> minus(const double* a, int n) {
  std::vector<double> m;
  for (int k = 1; k < n; ++k) m.push_back(-a[k]);
  return m;
}

void BM_AirlinePass(benchmark::State& state) {
  std::vector<double> theta(14, 0.0);
  // The product (1 - 0.4018B)(1 - 0.5569B^12), whose cross term at lag 13 is positive.
  theta[0] = 1, theta[1] = -0.4018, theta[12] = -0.5569;
  theta[13] = 0.4018 * 0.5569;
  // The differencing (1 - B)(1 - B^12) split by component: (1 - B)^2 for the trend and 1 + B + ...
  // + B^11 for the seasonal.
  const std::vector<double> phiT = {1, -2, 1}, phiS(12, 1.0);
  const std::vector<double> phi = mul(phiT, phiS);
  const int n = 144, nf = 65;
  std::vector<double> x(n + nf), y(n + nf), xf(65, 0.0);
  for (int t = 0; t < n + nf; ++t) {
    x[t] = 5 + 0.01 * t + 0.1 * std::sin(t * M_PI / 6) + 0.02 * std::cos(t);
    // The level and sine of x in reversed time: y[0] stands at time 143 and y[144] at time -1,
    // just before the first observation.
    y[t] = 5 + 0.01 * (n - 1 - t) + 0.1 * std::sin((n - 1 - t) * M_PI / 6);
  }
  std::vector<double> eT(n + nf), eS(n + nf), eC(n + nf), fT(65), fS(65);
  // Room for lags -550 to 550, which is 2 * 550 + 1 weights. The four filter calls share this
  // buffer.
  std::vector<double> w(1101);
  for (auto _ : state) {
    seatsLibraryStructure work;
    double phiC[32] = {1}, phiTC[64] = {1, -2, 1};
    // These are coefficient counts, one more than the degrees: theta has degree 13 and lt = 14.
    int lt = 14, lT = 3, lS = 12, lC = 1, lTC = 3, total = 14, s = 12;
    int zero = 0, flag = 0, nT, nS, nC, nA;
    SeatsModelStatus mode = SeatsModelStatus::kPlain;
    double sT[32], sS[32], sC[32], vu, tT[32], tS[32], tC[32], tA[32];
    double vT, vS, vC, vA;
    const CandecResult decomposed = candec_(
        &work, &mode, theta.data(), &lt, phiT.data(), &lT, phiC, &lC,
        phiS.data(), &lS, phiTC, &lTC, &total, &s, nullptr, nullptr, &zero,
        &zero, sT, sS, sC, &vu, nullptr, nullptr, nullptr, nullptr, &flag, tT,
        &nT, tS, &nS, tC, &nC, tA, &nA, &vT, &vS, &vC, &vA, nullptr, nullptr);
    int status = decomposed == CandecResult::kDone ? 0 : 1;
    const auto ma = minus(theta.data(), 14);
    const auto arT = minus(phiT.data(), 3), arS = minus(phiS.data(), 12);
    const auto ar = minus(phi.data(), 14);
    const auto maT = minus(tT, nT), maS = minus(tS, nS);
    // From here on the orders are degrees, matching the vectors that minus() has shortened by one.
    const int q = 13, h = 550, pT = 2, pS = 11, p = 13, none = 0;
    const int qT = nT - 1, qS = nS - 1;
    // A component's filter takes its own AR and MA and the AR of the other component. The trend
    // passes arT, maT and arS; the seasonal call below swaps the roles.
    status |= compflt_(arT.data(), ma.data(), &pT, &q, maT.data(), arS.data(),
                       &qT, &pS, &vT, w.data(), &h);
    status |= compflt_(arS.data(), ma.data(), &pS, &q, maS.data(), arT.data(),
                       &qS, &pT, &vS, w.data(), &h);
    status |= compflt_(nullptr, ma.data(), &none, &q, nullptr, nullptr, &none,
                       &none, &vC, w.data(), &h);
    // This component has no AR or MA of its own, so the whole ar of degree 13 stands in the other
    // component's place.
    status |= compflt_(nullptr, ma.data(), &none, &q, nullptr, ar.data(), &none,
                       &p, &vu, w.data(), &h);
    work.obsCount = n;
    work.trendArLength = 3;
    work.transitoryArLength = 1;
    double fullMa[32];
    std::copy(theta.begin(), theta.end(), fullMa);
    double cx = 0, cy = 0;
    const int r = 14, d = 1, bd = 1, ls = 12;
    status |=
        estobs_(&work, x.data(), y.data(), phi.data(), &total, fullMa, &r, sT,
                sS, sC, &cx, &cy, eT.data(), eS.data(), eC.data(), &ls, &d, &bd,
                &nf, xf.data(), fT.data(), fS.data(), &zero);
    // The statuses are gathered with |=, so one failed call is enough to mark the pass as failed.
    if (status != 0) state.SkipWithError("the airline pass failed");
    benchmark::DoNotOptimize(eT.data());
  }
}
BENCHMARK(BM_AirlinePass)->Unit(benchmark::kMicrosecond);

// The spectrum of an MA(30) with inverse roots of moduli 0.3 to 0.8.
void BM_SpectralFactor30(benchmark::State& state) {
  std::vector<double> ma = {1};
  for (int k = 0; k < 15; ++k) {
    const double r = 0.3 + 0.5 * k / 14.0, a = 0.2 + 0.19 * k;
    // Each factor adds a conjugate pair of inverse roots with modulus r and angle a. The angles
    // run from 0.2 to 2.86, below pi, so the pairs stay complex; 15 of them give degree 30.
    ma = mul(ma, {1, -2 * r * std::cos(a), r * r});
  }
  std::vector<double> g(31, 0.0);
  // Coefficients of cos(kw) in the spectrum: the lag products of the MA, doubled for k > 0 because
  // lags k and -k fall together. An MA of {1, 0.5} would give {1.25, 1}.
  for (int k = 0; k <= 30; ++k)
    for (int i = 0; i + k <= 30; ++i) g[k] += (k ? 2 : 1) * ma[i] * ma[i + k];
  for (auto _ : state) {
    seatsLibraryStructure work;
    double theta[64], s2 = 0;
    int m = 31, mt = 0, zero = 0;
    benchmark::DoNotOptimize(
        specfac_(&work, g.data(), &m, theta, &mt, &s2, &zero, &zero));
    benchmark::DoNotOptimize(theta);
  }
}
BENCHMARK(BM_SpectralFactor30)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zov
