// The exact-likelihood fit of the airline model (0 1 1)(0 1 1)12 on the log
// airline series from the default start, covariance included, one
// evaluation of the residual function of the fit, and its Jacobian.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "regarima/arima_model.h"
#include "regarima/filter_lanes.h"
#include "regarima/forecast.h"
#include "regarima/lmfit.h"
#include "regarima/rgarma.h"
#include "tests/regarima/series_data.h"
#include "zov/bind/session.h"

namespace zov {
namespace {

std::vector<double> logAirline() {
  return testing::logOf(testing::sampleSeries("airline.csv"));
}

// Holds what a fit needs for as long as the model lives. Members are built in order, so the host's
// session exists before the constructor asks it for a pool, and the destructor body frees the pool
// while the host is still alive.
struct airlineModel {
  host::testing::liveHost host;
  std::unique_ptr<x12MainStructure> state =
      std::make_unique<x12MainStructure>();
  std::vector<double> y = logAirline();
  airlineModel() {
    x12MainStructure& s = *state;
    xmpnew(&s.scratchPool, 0, 1024, 2, host.session());
    // The resize must come before designMatrix takes y.data(), since growing the vector can move
    // its buffer. The 144 logs keep their places and 12 zeros follow them. With designRowLength 1
    // the series is the only column.
    y.resize(156, 0.0);
    s.seasonalPeriod = 12;
    s.designMatrix = y.data();
    s.designRowLength = 1;
    s.modelSpanLength = 144;
    s.workArrayLength = 384;
    s.convergenceTol = s.laterStepTol = 1e-5;
    s.firstStepTol = 1e-3;
    s.maxIterations = 1500;
    s.iglsArmaIterations = 40;
  }
  ~airlineModel() { xmpdel(state->scratchPool); }
  // Clears the model and declares (0 1 1)(0 1 1) again, so that a fit starts from the default
  // start and not from the estimates of the one before.
  void reset() {
    x12MainStructure& s = *state;
    armaclr(s, s);
    s.exactArOption = s.exactMaOption = 1;
    std::int32_t ok = 0;
    armaset(s, s, s, s, 0, 1, 1, 0, 1, 1, ok);
  }
};

void BM_AirlineFit(benchmark::State& st) {
  airlineModel model;
  std::vector<double> resid(200);
  for (auto _ : st) {
    // The reset is inside the timed loop, so its cost counts in the figure for a fit.
    model.reset();
    int m = 0, nEff = 0, soft = 0;
    rgarma(*model.state, *model.state, *model.state, *model.state, *model.state,
           estimationOptionsOf(*model.state, *model.state), 1, 0, resid.data(),
           m, nEff, soft);
    benchmark::DoNotOptimize(model.state->logLikelihood);
  }
}
BENCHMARK(BM_AirlineFit)->Unit(benchmark::kMicrosecond);

void BM_ResidualEvaluation(benchmark::State& st) {
  airlineModel model;
  model.reset();
  std::vector<double> resid(200);
  int m = 0, nEff = 0, soft = 0;
  // This fit is not timed. It supplies m, the residual count that lmresid takes below.
  rgarma(*model.state, *model.state, *model.state, *model.state, *model.state,
         estimationOptionsOf(*model.state, *model.state), 1, 0, resid.data(), m,
         nEff, soft);
  // A fixed point near the estimates, so each pass evaluates the same two parameters.
  double x[2] = {0.4, 0.55};
  for (auto _ : st) {
    // Set again on each pass, because the call takes a variable and may leave another value in it.
    int iflag = 1;
    lmresid(*model.state, *model.state, *model.state, *model.state,
            *model.state, m, 2, x, resid.data(), soft, iflag, 1);
    benchmark::DoNotOptimize(resid[0]);
  }
}
BENCHMARK(BM_ResidualEvaluation)->Unit(benchmark::kMicrosecond);

// The forward-difference Jacobian of the fitted airline model's residuals,
// batched (the columns side by side, as the estimation fits it) or not
// (fdjac evaluates the columns one after the other).
void BM_AirlineJacobian(benchmark::State& st, bool batched) {
  airlineModel model;
  model.reset();
  std::vector<double> fvec(400), wa(400);
  int m = 0, nEff = 0, soft = 0;
  rgarma(*model.state, *model.state, *model.state, *model.state, *model.state,
         estimationOptionsOf(*model.state, *model.state), 1, 0, fvec.data(), m,
         nEff, soft);
  double x[2] = {0.4, 0.55};
  int iflag = 1;
  // Replaces the fit's residuals in fvec by those at x: a forward difference subtracts the
  // residuals at the very point it steps from.
  lmresid(*model.state, *model.state, *model.state, *model.state, *model.state,
          m, 2, x, fvec.data(), soft, iflag, 0);
  // One row per residual and one column per parameter, with m as the row stride given to fdjac. It
  // can be sized only after the fit has set m.
  std::vector<double> fjac(static_cast<std::size_t>(m) * 2);
  x12MainStructure& s = *model.state;
  armaCostRecords records{s, s, s, s, s};
  const lmCost fcn = armaCost(records, batched);
  for (auto _ : st) {
    iflag = 2;
    fdjac(fcn, m, 2, x, fvec.data(), soft, fjac.data(), m, iflag, 0.0,
          wa.data(), 0);
    benchmark::DoNotOptimize(fjac[0]);
  }
}
BENCHMARK_CAPTURE(BM_AirlineJacobian, batched, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AirlineJacobian, scalar, false)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zov
