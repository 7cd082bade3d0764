// The automatic order search on the log airline series and the
// transformation test on the airline series, each from a prepared state.
// R for comparison: bench::mark(auto.arima(log(AirPassengers))) and two
// arima() fits (the series and its log).
#include <benchmark/benchmark.h>

#include <cmath>

#include "automdl/automdl.h"
#include "tests/automdl/model_fixture.h"

namespace zov {
namespace {

void BM_AutoordLogAirline(benchmark::State& bs) {
  const std::vector<double> y =
      testing::logOf(testing::sampleSeries("airline.csv"));
  for (auto _ : bs) {
    bs.PauseTiming();
    testing::modelFixture f(y, 12);
    testing::automaticSettings(f.s);
    f.s.cancelLimit = 0.1;
    std::vector<double> series = y, resid(f.s.workArrayLength + 72);
    std::int32_t size = 0, eff = 0, count = 0, spare = 0, outliers = 0,
                 unitRoot = 0, seRatio = 1, td = 0, arg = 1, off = 1;
    bs.ResumeTiming();
    autoord(f.s, f.s, f.s, f.s, f.s, f.s, f.s, series.data(), size, eff,
            resid.data(), count, spare, outliers, unitRoot, seRatio, td, arg,
            off);
    benchmark::DoNotOptimize(f.s.autoModelText[0]);
  }
}
BENCHMARK(BM_AutoordLogAirline)->Unit(benchmark::kMillisecond);

void BM_TrnaicAirline(benchmark::State& bs) {
  const std::vector<double> y = testing::sampleSeries("airline.csv");
  for (auto _ : bs) {
    bs.PauseTiming();
    testing::modelFixture f(y, 12);
    f.s.autoModelOn = 1;
    bs.ResumeTiming();
    trnaic(f.s, f.s, f.s, f.s, f.s, f.s, f.s, 0, 1, 0, 0, 0);
    benchmark::DoNotOptimize(f.s.transformCode);
  }
}
BENCHMARK(BM_TrnaicAirline)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zov
