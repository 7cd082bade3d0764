// The data engine over a data set of many BY groups: each group of 144
// monthly rows read whole (xbynext, then XBYGET to its end), and the
// utility-file rows a group's series make.  The time per group must not grow
// with the number of groups: compare the per-group figures of the two
// arguments (bench/host/many_groups.py times the whole command).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "host/data/engine.h"
#include "zov/bind/datasets.h"
#include "zov/bind/utility.h"

namespace zov::host {
namespace {

std::string groupsCsv(int groups) {
  std::string text = "series,date,value\n";
  char line[64];
  for (int g = 0; g < groups; ++g)
    for (int k = 0; k < 144; ++k) {
      std::snprintf(line, sizeof line, "s%05d,%04d-%02d-01,%d\n", g,
                    1990 + k / 12, k % 12 + 1, 100 + g % 50 + k);
      text += line;
    }
  return text;
}

void BM_ReadByGroups(benchmark::State& state) {
  const int groups = static_cast<int>(state.range(0));
  testing::liveHost host{&installDataServices};
  data::testing::tempLibrary lib;
  lib.write("groups", groupsCsv(groups));
  for (auto _ : state) {
    dataSetHandle* ds = lib.open("groups");
    const std::vector<std::string> by = {"series"};
    const bool descending[] = {false};
    data::current()->setByNames(ds, by, descending, false);
    dataSetRequest block;
    block.dataSet = ds;
    std::int64_t rows = 0;
    while (xbynext(ds) != 0)
      while (XBYGET(&block) == 0) ++rows;
    benchmark::DoNotOptimize(rows);
    data::current()->close(ds);
  }
  state.SetItemsProcessed(state.iterations() * groups);
}
BENCHMARK(BM_ReadByGroups)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_UtilityRowsOfAGroup(benchmark::State& state) {
  testing::liveHost host{&installDataServices};
  openRequest request;
  std::memcpy(request.memberType, "UTILITY ", 8);
  request.mode = kOpenUtilityMode;
  ztFile f = nullptr;
  xutopen(&f, &request);
  const double row[3] = {1, 2, 3};
  for (auto _ : state) {
    xutseek(f, 0);
    for (int k = 0; k < 144 * 10; ++k) xutwrite(f, row, sizeof row);
    double back[3];
    xutseek(f, 0);
    for (int k = 0; k < 144 * 10; ++k) xutread(f, back, sizeof back);
    benchmark::DoNotOptimize(back);
  }
  xutclose(f, 1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UtilityRowsOfAGroup)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zov::host
