// The cost of one step's output objects as a run grows: each step makes its
// root, its manager and a few data objects, closes the data objects by the
// close key (the release that finds the object's own handle) and closes the
// manager (the listing of the step is delivered; the report is written once
// at the end).  The time per step must not grow with the number of steps
// before it: compare the per-step figures of the two arguments.
#include <benchmark/benchmark.h>

#include "common/rvk_calls.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "host/report/report_service.h"
#include "zov/bind/output.h"

namespace zov::host {
namespace {

void oneStep(testing::liveHost& host) {
  void* root = nullptr;
  xoutroot(&root, host.session());
  outputAttribute m[] = {attrCounted(rvk::kSystem, "rvk", 3),
                         attrCounted(rvk::kClassWord, "manager", 7),
                         attrHandle(rvk::kHandleOut, nullptr),
                         attrInt(rvk::kCatalogue, 637)};
  rvkCall(root, nullptr, rvk::kCreate, 4, m);
  void* manager = m[2].value.handle;
  for (int k = 0; k < 4; ++k) {
    outputAttribute e[] = {attrCounted(rvk::kSystem, "rvk", 3),
                           attrCounted(rvk::kClassWord, "data", 4),
                           attrHandle(rvk::kHandleOut, nullptr),
                           attrInt(rvk::kMinusOne, -1),
                           attrText(rvk::kName, xtvlit("T"))};
    rvkCall(manager, nullptr, rvk::kCreate, 5, e);
    rvkCall(e[2].value.handle, nullptr, rvk::kClose, 0, nullptr);
  }
  rvkClassRelease(manager);
  rvkClassRelease(root);
}

void BM_StepsOfARun(benchmark::State& state) {
  const auto steps = state.range(0);
  for (auto _ : state) {
    testing::liveHost host{&installAllServices};
    for (std::int64_t s = 0; s < steps; ++s) oneStep(host);
    report::finish();
  }
  state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_StepsOfARun)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zov::host
