// The X-11 numerical core on the log airline series (Box and Jenkins,
// series G, 144 months) extended by one year: the seasonal filter, the
// Henderson trend with its Musgrave ends, the extreme-value weights, and
// one B iteration's chain of them.  The kernels allocate nothing; the
// scratch of the seasonal filter is given to them once.
//
// Peer: R's stl(log(AirPassengers), s.window = 7), timed with bench::mark
// (figures in bench/README.md).
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/decomposition.h"
#include "tests/x11/work_area.h"
#include "x11/extremes.h"
#include "x11/henderson.h"
#include "x11/seasonal_filters.h"
#include "x11/seasonal_step.h"

namespace zov {
namespace {

constexpr int kLength = 156;  // 144 months and one more year

// The log airline series, its last year repeated one level (0.1) higher.
std::vector<double> logAirline() {
  std::ifstream in(std::string(ZOV_SOURCE_DIR) + "/examples/data/airline.csv");
  std::string line;
  std::getline(in, line);
  std::vector<double> x(1, 0.0);
  while (std::getline(in, line))
    x.push_back(std::log(std::stod(line.substr(line.find(',') + 1))));
  for (int k = 0; k < 12; ++k) x.push_back(x[133 + k] + 0.1);
  return x;
}

struct bIteration {
  testing::workArea area{kLength + 8};
  std::vector<double> series = logAirline();
  std::vector<double> work =
      std::vector<double>(seasonalScratchSize(kLength, 12) + 1);

  bIteration() {
    x12MainStructure& s = *area;
    s.decompositionMode =
        DecompositionMode::kAdditive;  // the logarithms are decomposed
                                       // additively
    s.x11SeasFilter = 0;
    s.posFirstBackcast = s.posFirstObs = 1;
    s.posLastObs = s.posLastForecast = kLength;
    s.trendIcRatio = 3.5;
  }

  // B1 .. B11: centred 12-term trend, SI, seasonal step 1, adjusted series,
  // Henderson trend, SI, seasonal step 2, adjusted series.
  void run() {
    x12MainStructure& s = *area;
    const double* x = series.data();
    cmpma(x, s.x11Trend, 1, kLength, 2, 12);
    for (int t = 1; t <= 6; ++t) s.x11Trend[t] = s.x11Trend[7];
    for (int t = kLength - 5; t <= kLength; ++t)
      s.x11Trend[t] = s.x11Trend[kLength - 6];
    divsub(s, s.x11SIRatios, x, s.x11Trend, 1, kLength);
    s.x11PassStep = 1;
    sfstepWith(s, s, s, 1, 1, kLength, 12, 0, 1, kLength, work.data());
    divsub(s, s.x11SeasAdj, x, s.x11SeasonalFactors, 1, kLength);
    double R = s.trendIcRatio;
    hender(s.x11Trend, s.x11SeasAdj, 1, kLength, 13, R, 1, 0);
    divsub(s, s.x11SIRatios, x, s.x11Trend, 1, kLength);
    s.x11PassStep = 2;
    sfstepWith(s, s, s, 2, 1, kLength, 12, 0, 1, kLength, work.data());
    divsub(s, s.x11SeasAdj, x, s.x11SeasonalFactors, 1, kLength);
  }
};

void BM_SeasonalFilter3x5(benchmark::State& state) {
  bIteration b;
  x12MainStructure& s = *b.area;
  for (int t = 1; t <= kLength; ++t)
    s.x11SIRatios[t] = b.series[t] - b.series[t > 6 ? t - 6 : t];
  s.x11SeasFilter = 2;
  for (auto _ : state) {
    sesfilWith(s, s, 1, kLength, 12, b.work.data());
    benchmark::DoNotOptimize(s.x11SeasonalFactors[1]);
  }
}
BENCHMARK(BM_SeasonalFilter3x5);

void BM_Henderson13WithEnds(benchmark::State& state) {
  bIteration b;
  std::vector<double> y(kLength + 2);
  for (auto _ : state) {
    double R = 3.5;
    hender(y.data(), b.series.data(), 1, kLength, 13, R, 1, 0);
    benchmark::DoNotOptimize(y[1]);
  }
}
BENCHMARK(BM_Henderson13WithEnds);

void BM_ExtremeWeights(benchmark::State& state) {
  bIteration b;
  std::vector<double> irregular(kLength + 2);
  for (int t = 1; t <= kLength; ++t)
    irregular[t] = 0.02 * std::sin(t * 1.7) + (t % 37 == 0 ? 0.2 : 0.0);
  for (auto _ : state) {
    xtrwgt(*b.area, *b.area, *b.area, irregular.data(), 1, kLength, 1, kLength,
           12);
    benchmark::DoNotOptimize(b.area->x11IrregWeights[1]);
  }
}
BENCHMARK(BM_ExtremeWeights);

void BM_OneBIteration(benchmark::State& state) {
  bIteration b;
  for (auto _ : state) {
    b.run();
    benchmark::DoNotOptimize(b.area->x11SeasAdj[1]);
  }
}
BENCHMARK(BM_OneBIteration);

}  // namespace
}  // namespace zov
