// The design matrix of the airline model over its span with two years of
// forecasts (144 + 24 rows): constant, trading day (six contrasts and leap
// year), Easter[8] and three outliers.  The regARIMA stage rebuilds it some
// thirty times per series.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/install.h"
#include "numeric/missing.h"
#include "regarima/arima_model.h"
#include "regarima/design_matrix.h"
#include "regarima/regression_list.h"
#include "zov/bind/session.h"
#include "zov/host_context.h"

namespace {

void designMatrixAirline(benchmark::State& run) {
  zov::host::testing::liveHost host{&zov::host::installDataServices};
  auto owned = std::make_unique<zov::x12MainStructure>();
  zov::x12MainStructure& s = *owned;
  std::memcpy(s.procName, "X12", 4);
  s.seasonalPeriod = 12;
  zov::allocatorOps* pool = nullptr;
  zov::xmpnew(&pool, 0, 1024, 2, zov::currentSession());
  s.scratchPool = pool;
  s.workArrayLength = 144 + 240;
  s.seriesStart = {1949, 1};
  s.modelSpanLength = 144;
  s.tcRate = 0.7;
  std::vector<double> X(static_cast<std::size_t>(81) * s.workArrayLength);
  s.designMatrix = X.data();
  std::vector<double> y(144, 5.0);
  std::int32_t ok = 0;
  zov::armaclr(s, s);
  zov::armaset(s, s, s, s, 0, 1, 1, 0, 1, 1, ok);
  zov::addreg(s, s, s, s, 0.1, 300, 0, 300, 1, 0);
  for (int i = 1; i <= 6; ++i)
    zov::addreg(s, s, s, s, 0.1, 537 + i, 0, 303, 4, 0);
  zov::addreg(s, s, s, s, 0.1, 306, 0, 306, 7, 0);
  zov::addreg(s, s, s, s, 0.1, 347, 8, 309, 10, 0);
  zov::addreg(s, s, s, s, 0.1, 342, 30, 1001, 13, 0);
  zov::addreg(s, s, s, s, 0.1, 343, 60, 1002, 14, 0);
  zov::addreg(s, s, s, s, 0.1, 344, 90, 1003, 39, 0);
  std::int32_t rows = 0, dataIndex = 0;
  zov::seriesDate start;
  for (auto _ : run) {
    zov::REGVAR(s, s, s, s, s, y.data(), 144, 0, 24, 0, nullptr, {}, 0, 0, 0,
                rows, start, dataIndex, 1, 1);
    benchmark::DoNotOptimize(X.data());
  }
  if (s.fatal != 0 || rows != 168) run.SkipWithError("the matrix failed");
  zov::xmpdel(pool);
}
BENCHMARK(designMatrixAirline);

}  // namespace
