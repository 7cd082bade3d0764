// The regARIMA stage on the log airline series: the exact-likelihood fit of
// the airline model with 24 forecasts and their back-transformation
// (printing off), and the whole airline program with forecasts through the
// program runner (engine, reading and writing; listing to memory).
//
// Peer: R's arima on the same model, timed with bench::mark:
//   Rscript -e 'library(bench); y <- log(AirPassengers); print(mark(arima(y,
//     order = c(0,1,1), seasonal = list(order = c(0,1,1), period = 12),
//     method = "ML"), iterations = 50)$median)'
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "entry/main.h"
#include "entry/module.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "host/parser/parser_service.h"
#include "numeric/missing.h"
#include "regarima/arima_model.h"
#include "regarima/design_matrix.h"
#include "regarima/forecast_tables.h"
#include "regarima/rgarma.h"
#include "tests/regarima/series_data.h"
#include "zov/bind/session.h"

namespace zov {
namespace {

std::vector<double> logAirline() {
  return testing::logOf(testing::sampleSeries("airline.csv"));
}

void BM_StageFitAndForecasts(benchmark::State& st) {
  host::testing::liveHost host;
  auto state = std::make_unique<x12MainStructure>();
  x12MainStructure& s = *state;
  xmpnew(&s.scratchPool, 0, 1024, 2, host.session());
  const std::vector<double> y = logAirline();
  std::vector<double> design(kMaxDesignCells, 0.0);
  std::vector<std::int32_t> outFlags(377, 0);
  outFlags[87 - 1] = 1;
  s.seasonalPeriod = 12;
  s.designRowLength = 1;
  s.modelSpanLength = s.seriesObsCount = s.modelSeriesLength = 144;
  s.designRows = 168;
  s.workArrayLength = 384;
  s.seriesStart = {1949, 1};
  s.transformCode = 1;
  s.transformPower = 0.0;
  s.confidenceLevel = 0.95;
  s.convergenceTol = s.laterStepTol = 1e-5;
  s.firstStepTol = 1e-3;
  s.maxIterations = 1500;
  s.iglsArmaIterations = 40;
  s.currentOutFlags = outFlags.data();
  std::vector<double> resid(500), fc(24), fd(24);
  for (auto _ : st) {
    std::copy(y.begin(), y.end(), design.begin());
    s.designMatrix = design.data();
    armaclr(s, s);
    s.exactArOption = s.exactMaOption = 1;
    std::int32_t ok = 0;
    armaset(s, s, s, s, 0, 1, 1, 0, 1, 1, ok);
    int m = 0, nEff = 0, soft = 0;
    rgarma(s, s, s, s, s, estimationOptionsOf(s, s), 1, 0, resid.data(), m,
           nEff, soft);
    fcstab(s, s, s, s, s, 144, 1, 0.0, 0, 24, 0.95, fc.data(), fd.data());
    benchmark::DoNotOptimize(fd.data());
  }
  xmpdel(s.scratchPool);
}
BENCHMARK(BM_StageFitAndForecasts)->Unit(benchmark::kMillisecond);

void BM_AirlineProgram(benchmark::State& st) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / "zov-stage-bench";
  fs::create_directories(folder / "out");
  fs::copy_file(fs::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv",
                folder / "airline.csv", fs::copy_options::overwrite_existing);
  const std::string program =
      "libname ex \"" + folder.string() + "\";\nlibname res \"" +
      (folder / "out").string() +
      "\";\nproc x12 data=ex.airline date=date noprint;\n var passengers;\n"
      " transform function=log;\n arima model=((0,1,1)(0,1,1));\n"
      " forecast lead=24 outfcst;\n output out=res.o a1 b1;\nrun;\n";
  host::testing::liveHost host{&host::installAllServices};
  for (auto _ : st) {
    const auto outcome = host::runProgramText(host.rt(), program, &x12main);
    benchmark::DoNotOptimize(outcome.worstReturnCode);
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_AirlineProgram)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zov
