// The outlier search (AO, LS and TC, critical value 4) on the airline-model
// series with three planted outliers (tests/automdl/data), from the model
// fitted without them: forward passes, refits and backward deletion.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "automdl/outliers.h"
#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/install.h"
#include "regarima/arima_model.h"
#include "regarima/design_matrix.h"
#include "regarima/regression_list.h"
#include "regarima/rgarma.h"
#include "zov/bind/session.h"

namespace zov {
namespace {

// Reads the logs of the series. The first line is skipped as a heading, and the value is the text
// after the first comma, so a line "1,100" gives log 100. A line without a comma is parsed whole,
// because npos + 1 wraps to 0. A file that cannot be opened gives an empty vector.
std::vector<double> outlierSeries() {
  std::ifstream in(std::string(ZOV_SOURCE_DIR) +
                   "/tests/automdl/data/outlier_airline.csv");
  std::string line;
  std::getline(in, line);
  std::vector<double> y;
  while (std::getline(in, line))
    y.push_back(std::log(std::stod(line.substr(line.find(',') + 1))));
  return y;
}

// The host is declared first because the scratch pool is made in its session; members are
// destroyed in reverse order, so it outlives the state and the pool.
struct searchModel {
  host::testing::liveHost host{&host::installDataServices};
  std::unique_ptr<x12MainStructure> state =
      std::make_unique<x12MainStructure>();
  std::vector<double> y = outlierSeries();
  std::vector<double> design = std::vector<double>(kMaxDesignCells, 0.0);
  std::vector<double> resid = std::vector<double>(300, 0.0);
  int m = 0;
  searchModel() { xmpnew(&state->scratchPool, 0, 1024, 2, host.session()); }
  ~searchModel() { xmpdel(state->scratchPool); }
  // The model without outliers, fitted.
  void reset() {
    x12MainStructure& s = *state;
    regclr(s, s);
    armaclr(s, s);
    s.seasonalPeriod = 12;
    s.exactArOption = s.exactMaOption = 1;
    std::int32_t ok = 0;
    armaset(s, s, s, s, 0, 1, 1, 0, 1, 1, ok);
    // With the regressors cleared, a design row is the series value alone, so the series fills the
    // first 144 cells. The search is handed this same array, so the values are written again on
    // each reset.
    std::copy(y.begin(), y.end(), design.begin());
    s.designMatrix = design.data();
    s.designRowLength = 1;
    s.designRows = s.modelSpanLength = 144;
    s.workArrayLength = 384;
    // Twelve years from January 1990 make the 144 rows, which is why the search range ends at
    // December 2001.
    s.modelSpanStart = s.seriesStart = {1990, 1};
    s.convergenceTol = s.laterStepTol = 1e-5;
    s.firstStepTol = 1e-3;
    s.maxIterations = 1500;
    s.iglsArmaIterations = 40;
    s.tcRate = 0.7;
    s.outlierAlmost = 0.5;
    s.printOff = 1;
    int nEff = 0, soft = 0;
    // The residuals and m pass from this fit to idotlr, so a reset has to come before each search.
    rgarma(s, s, s, s, s, estimationOptionsOf(s, s), 1, 0, resid.data(), m,
           nEff, soft);
  }
  void search() {
    x12MainStructure& s = *state;
    double crit[3] = {4, 4, 4}, errors[4] = {};
    const std::int32_t on = 1, method = 1;
    std::int32_t failed = 0;
    int count = 144, flag = 0;
    idotlr(s, s, s, s, s, s, on, on, on, method, crit, seriesDate{1990, 1},
           seriesDate{2001, 12}, m, 1, estimationOptionsOf(s, s), failed,
           resid.data(), design.data(), errors, count, flag, 0, 0, 0, 0, 0, 0,
           0, 0, 0, 0);
  }
};

void BM_OutlierSearch(benchmark::State& st) {
  searchModel model;
  for (auto _ : st) {
    st.PauseTiming();
    model.reset();
    st.ResumeTiming();
    model.search();
    benchmark::DoNotOptimize(model.state->regressorCount);
  }
  // Each reset clears the regressor list, so the count after the last pass is the number of
  // outliers kept.
  st.counters["outliers"] = model.state->regressorCount;
}
BENCHMARK(BM_OutlierSearch)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zov
