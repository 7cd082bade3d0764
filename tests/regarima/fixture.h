// A procedure state over a live host whose log the regARIMA tests read.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "common/procstate.h"
#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/install.h"
#include "zov/bind/session.h"
#include "zov/host_context.h"

namespace zov::testing {

struct engineFixture {
  // Data services: the date labels use the host's formats.
  host::testing::liveHost host{&host::installDataServices};
  std::unique_ptr<x12MainStructure> owned =
      std::make_unique<x12MainStructure>();
  x12MainStructure& s = *owned;

  explicit engineFixture(int period = 12) {
    std::memcpy(s.procName, "X12", 4);
    s.seasonalPeriod = period;
    allocatorOps* pool = nullptr;
    xmpnew(&pool, 0, 1024, 2, currentSession());
    s.scratchPool = pool;
  }
  ~engineFixture() { xmpdel(s.scratchPool); }
  engineFixture(const engineFixture&) = delete;
  engineFixture& operator=(const engineFixture&) = delete;
  // True when the log holds message 637/number with these arguments.
  bool logged(int number, std::initializer_list<msgArg> args = {}) {
    return host.logContains(host.rt().messageText(637, number, args));
  }
  int rc() const { return host.returnCode(); }
};

}  // namespace zov::testing
