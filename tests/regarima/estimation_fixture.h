// A live host with a procedure state whose scratch pool is ready, for the
// tests of the estimation routines.
#pragma once

#include <memory>

#include "common/procstate.h"
#include "host/core/testing.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"

namespace zov::testing {

struct estimationFixture {
  host::testing::liveHost host;
  std::unique_ptr<x12MainStructure> state =
      std::make_unique<x12MainStructure>();
  estimationFixture() {
    xmpnew(&state->scratchPool, 0, 1024, 2, host.session());
    state->seasonalPeriod = 12;
    std::snprintf(state->seriesName, sizeof state->seriesName, "%s", "sales%s");
  }
  ~estimationFixture() { xmpdel(state->scratchPool); }
  x12MainStructure& st() { return *state; }
};

}  // namespace zov::testing
