// One model's residual diagnostics on the 131 airline residuals (ACF to 36
// lags with Ljung-Box statistics, PACF, the Ljung-Box test, the squared
// residuals' ACF and the normality statistics), and three AR(30) spectra
// with their peak counts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "diag/acf_pacf.h"
#include "diag/ljung_box.h"
#include "diag/normality.h"
#include "diag/spectrum.h"
#include "host/core/testing.h"
#include "output/acf.h"
#include "zov/bind/session.h"

namespace zov {
namespace {

// Takes the number at the start of each line after the heading. std::stod stops at the first
// character that cannot belong to the number and throws on a line without one.
std::vector<double> column(const char* file) {
  std::ifstream in(std::string(ZOV_SOURCE_DIR) + "/tests/output/data/" + file);
  std::string line;
  std::getline(in, line);
  std::vector<double> v;
  while (std::getline(in, line)) v.push_back(std::stod(line));
  return v;
}

// The pool is made in the session of the host, so the host is declared first and outlives it.
struct benchState {
  host::testing::liveHost host;
  std::unique_ptr<x12MainStructure> state =
      std::make_unique<x12MainStructure>();
  benchState() {
    state->seasonalPeriod = 12;
    xmpnew(&state->scratchPool, 0, 1024, 2, host.session());
  }
  ~benchState() { xmpdel(state->scratchPool); }
};

void BM_ResidualDiagnostics(benchmark::State& bs) {
  benchState b;
  x12MainStructure& s = *b.state;
  const std::vector<double> e = column("airline_residuals.csv");
  const fittedModel model{2, 0.0013};
  for (auto _ : bs) {
    std::vector<double> r, se;
    int lags = 36;
    // The 131 residuals are the last of 144 entries, and 144 - 131 = 13, so the span starts at
    // e[13]. ljbtest and acfsqr take the whole array with both counts instead.
    prtacf(s, s, std::span<const double>(e.data() + 13, 131), 131, r, se, lags,
           2, 12, 1, 0, kNoDifferencing, kNoDifferencing, kAcfResidual, 0);
    // Works on the autocorrelations that prtacf has just put in r, so it cannot move above that
    // call.
    std::vector<double> pacf = pacfFromAcf(r, 36);
    double confidence, q, rse, t;
    int l;
    ljbtest(s, s, model, e.data(), 144, 131, confidence, q, l, rse, t);
    acfsqr(s, s, s, model, 131, e.data(), 144, 0, 1);
    const normalityMoments m = normalityStatistics(e.data() + 13, 131);
    benchmark::DoNotOptimize(pacf.data());
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(q);
  }
}
BENCHMARK(BM_ResidualDiagnostics);

void BM_ThreeArSpectra(benchmark::State& bs) {
  benchState b;
  x12MainStructure& s = *b.state;
  const std::vector<double> y = column("airline_passengers.csv");
  std::vector<double> x;
  // Changes of the logs from one month to the next: 144 values give 143, the length the bounds
  // below rely on.
  for (std::size_t i = 1; i < y.size(); ++i)
    x.push_back(std::log(y[i]) - std::log(y[i - 1]));
  double f[kSpectrumPoints], spec[kSpectrumPoints];
  // The frequencies are the same for the three spectra, so the grid is made once, outside the
  // timing.
  spectrumGrid(12, f);
  for (auto _ : bs) {
    int peaks = 0;
    for (int k = 0; k < 3; ++k) {
      int ok = 1;
      // The bounds move back one month at a time, 48 to 143, 47 to 142 and 46 to 141, each 96
      // months when both ends count.
      arspec(s, x.data(), spec, f, 0, 143 - 95 - k, 143 - k, 12, kUnsetArOrder,
             ok);
      double threshold, median;
      // Both counts below use this threshold and median, which depend on the spectrum and are
      // found anew for each one.
      peakThreshold(spec, 6, threshold, median);
      peaks += peakcnt(spec, 1, threshold, median) +
               peakcnt(spec, 3, threshold, median);
    }
    benchmark::DoNotOptimize(peaks);
  }
}
BENCHMARK(BM_ThreeArSpectra);

}  // namespace
}  // namespace zov
