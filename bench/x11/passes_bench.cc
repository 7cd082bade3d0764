// The B to F passes of X-11 on the airline series (144 months, log,
// multiplicative mode), printing off and no regARIMA model: x11pt2,
// x11pt3 and x11pt4 as the driver runs them, their work arrays given back
// after each series as the series scratch memory is.
//
// Peer: R's stl(log(AirPassengers), s.window = 7), timed with bench::mark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/x11/work_area.h"
#include "x11/bc_pass.h"
#include "x11/d_pass.h"
#include "x11/ef_pass.h"

namespace zov {
namespace {

constexpr int kLength = 144;

void BM_PassesBtoF(benchmark::State& state) {
  testing::workArea area(kLength + 30);
  x12MainStructure& s = *area;
  const std::vector<double> x = testing::airlineFromOne();
  s.posFirstBackcast = s.posFirstObs = s.posX11Start = 1;
  s.posLastObs = s.posLastForecast = kLength;
  s.trendIcRatio = 3.5;
  for (auto _ : state) {
    const std::set<void*> before = area.pool.blocks;
    for (double* a : {s.originalSeries, s.x11ModSeries, s.extendedSeries,
                      s.x11SeriesCopy2, s.x11SeriesCopy3})
      std::copy(x.begin(), x.end(), a);
    s.decompositionMode = s.decompositionModeSpec =
        DecompositionMode::kMultiplicative;
    s.x11Pass = 1;
    s.fatal = 0;
    x11pt2(s, s, s, s, s, s, s, 0, 1);
    x11pt3(s, s, s, s, s, s);
    x11pt4(s, s, s, s, s, s);
    benchmark::DoNotOptimize(s.qStat);
    // The series scratch memory is emptied after each series.
    std::vector<void*> added;
    for (void* b : area.pool.blocks)
      if (!before.count(b)) added.push_back(b);
    for (void* b : added) area.pool.release(&area.pool, b, 0, 0);
    s.x11WorkSeries = nullptr;
  }
}
BENCHMARK(BM_PassesBtoF);

}  // namespace
}  // namespace zov
