// A live host with its output manager and a series state whose scratch
// pool is ready, for the tests of the diagnostics.
#pragma once

#include <cstring>
#include <memory>

#include "entry/common/rvk.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "host/ods/service.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/procstate.h"

namespace zov::testing {

// Sets up in member order, then in the constructor body: host and services, series state, scratch
// pool, and finally the output root and its manager, both opened on the host's session.
struct diagState {
  host::testing::liveHost host{&host::installAllServices};
  // Must stay below `host`: members initialise in declaration order, and current() is dereferenced
  // here.
  host::ods::deliverySystem& ods = *host::ods::current();
  std::unique_ptr<x12MainStructure> owned =
      std::make_unique<x12MainStructure>();
  x12MainStructure& state = *owned;

  explicit diagState(int period = 12, bool manager = true) {
    std::memcpy(state.procName, "X12", 4);
    state.seasonalPeriod = period;
    std::strcpy(state.seriesName, "air");
    xmpnew(&state.scratchPool, 0, 1024, 2, host.session());
    // With `manager` false, only the pool and series fields are set.
    if (!manager) return;
    xoutroot(&state.outputRoot, host.session());
    outputAttribute e[] = {attrCounted(rvk::kSystem, "rvk", 3),
                           attrCounted(rvk::kClassWord, "manager", 7),
                           attrHandle(rvk::kHandleOut, nullptr),
                           attrInt(rvk::kCatalogue, 637)};
    rvkCall(state.outputRoot, nullptr, rvk::kCreate, 4, e);
    // Index 2 is the kHandleOut entry, so reordering `e` means changing this index.
    state.outputManager = e[2].value.handle;
  }
  ~diagState() {
    // Runs before the members are destroyed, so host and state still exist here.
    if (state.scratchPool != nullptr) xmpdel(state.scratchPool);
  }
  diagState(const diagState&) = delete;
  diagState& operator=(const diagState&) = delete;
};

}  // namespace zov::testing
