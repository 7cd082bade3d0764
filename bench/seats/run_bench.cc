// The SEATS run of the airline series with (0,1,1)(0,1,1), theta 0.4018,
// Theta 0.5569: both passes and the five component rows to the utility
// file (no data-set I/O); and the exact-likelihood residuals of its 131
// differenced logs (statsmodels' SARIMAX loglike of the same model takes
// about 6.4 ms a call: /usr/bin/python3 tests/seats/run_reference.py
// loglike).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/install.h"
#include "seats/seats_run.h"
#include "tsdata/utility_files.h"
#include "zov/bind/utility.h"

namespace zov {
namespace {

// Skips the heading line and reads the number after the first comma of each row. A line without a
// comma is parsed from its start, because npos + 1 wraps to 0; std::stod throws if no number is
// there. A file that can't be opened gives an empty vector.
std::vector<double> airline() {
  std::ifstream f(std::string(ZOV_SOURCE_DIR) + "/examples/data/airline.csv");
  std::string line;
  std::getline(f, line);
  std::vector<double> x;
  while (std::getline(f, line))
    x.push_back(std::stod(line.substr(line.find(',') + 1)));
  return x;
}

seatsArimaModel model() {
  seatsArimaModel m;
  m.d = m.bd = m.q = m.bq = 1;
  m.theta[0] = 0.4018;
  m.btheta[0] = 0.5569;
  return m;
}

// Stands in for the model source of the run: it is passed as armapoly and hands over the fixed
// coefficients, so no estimation enters the timing.
int readModel(seatsArimaModel& out) {
  out = model();
  return 0;
}

void BM_SeatsRunAirline(benchmark::State& state) {
  host::testing::liveHost host{&host::installAllServices};
  auto s = std::make_unique<x12MainStructure>();
  const std::vector<double> x = airline();
  std::vector<double> extended(180), scratch(384), rows[5];
  // The 180 values are 12 backcasts, 144 observations and 24 forecasts. The observations take
  // indices 12 to 155.
  for (int t = 0; t < 144; ++t) extended[12 + t] = x[t];
  // The backcasts repeat the first observed year: extended[0] takes extended[12], which is x[0].
  for (int j = 11; j >= 0; --j) extended[j] = extended[j + 12];
  // The loop must run upwards, as the second forecast year copies the first: extended[168] takes
  // extended[156], itself a copy of extended[144].
  for (int j = 156; j < 180; ++j) extended[j] = extended[j - 12];
  s->workArrayLength = 384;
  s->seasonalPeriod = 12;
  s->scratchPool = host.rt().makePool();
  s->seatsDecomp.lead = {1, 24};
  s->seatsDecomp.backcast = {1, 12};
  s->transformCode = 1;
  s->seatsSeriesLength = 180;
  s->rowScratch = scratch.data();
  for (int k = 0; k < 5; ++k) {
    // Each row gets its full size before its address is stored; resizing it later could leave the
    // pointer dangling.
    rows[k].assign(384, 0.0);
    s->seatsComponentRows[k] = rows[k].data();
  }
  ztinit(&s->seatsPair[0], &s->seatsPair[1]);
  seatsRunInput in;
  in.series = extended.data();
  // The bounds count from 1: backcasts begin at 1, observations run from 13 to 156, and forecasts
  // end at 180. They must agree with the layout of extended.
  in.b0 = 1;
  in.b1 = 13;
  in.b2 = 156;
  in.b3 = 180;
  in.armapoly = &readModel;
  in.backcastArma = model();
  in.bcstCount = in.bcstCountPlanned = 12;
  for (auto _ : state) {
    // The row count and the file position go back to the start together, so each pass writes over
    // the rows of the last one and the file doesn't grow with the iterations.
    s->seatsRowCount = 0;
    xutseek(s->seatsPair[0], 0);
    seatsRunSeries(*s, *s, *s, *s, *s, in);
    benchmark::DoNotOptimize(rows[2][100]);
  }
  ztclose(s->seatsPair[0], s->seatsPair[1]);
}
BENCHMARK(BM_SeatsRunAirline)->Unit(benchmark::kMillisecond);

void BM_ExlikAirline(benchmark::State& state) {
  std::vector<double> x = airline();
  seatsLibraryStructure w{};
  w.maOrder = w.seasonalMaOrder = 1;
  w.seasonalPeriod = 12;
  // The product of the two MA factors has degree 1 + 12 = 13.
  w.maProductDegree = 13;
  w.maParLast = 1;
  w.smaParLast = 2;
  w.coefficientMode = 2;
  w.skipCancelTest = 1;
  w.diffSeriesLength = 131;
  // Applies (1 - B)(1 - B^12) to the logs. The first value needs x[0], x[1], x[12] and x[13], so
  // 13 observations are lost and 144 - 13 = 131 remain.
  for (int t = 13; t < 144; ++t)
    w.workSeries[t - 13] = std::log(x[t]) - std::log(x[t - 1]) -
                           std::log(x[t - 12]) + std::log(x[t - 13]);
  // The same coefficients stand in par below; change both together.
  w.maFactor[0] = 0.4018;
  w.seasonalMaFactor[0] = 0.5569;
  const int npar = 2, n = 144;
  const double par[2] = {0.4018, 0.5569};
  std::vector<double> res(n);
  double ss = 0;
  for (auto _ : state) {
    exlik_(&w, &npar, par, &ss, &n, res.data());
    benchmark::DoNotOptimize(ss);
  }
}
BENCHMARK(BM_ExlikAirline)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zov
