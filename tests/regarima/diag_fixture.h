// The writers' test step (tests/output/output_fixture.h) with the engine's
// scratch pool, for the tests of the diagnostics.
#pragma once

#include "tests/output/output_fixture.h"
#include "zov/bind/session.h"

namespace zov::testing {

struct DiagFixture : OutputFixture {
  x12MainStructure& st() { return *state; }
  void SetUp() override {
    OutputFixture::SetUp();
    ASSERT_GE(xmpnew(&state->scratchPool, 0, 1024, 2, host.session()), 0);
  }
  void TearDown() override {
    if (state->scratchPool != nullptr) xmpdel(state->scratchPool);
    state->scratchPool = nullptr;
  }
  // The last item of the step of a kind with a name, or null.
  const host::ods::item* named(host::ods::item::kind k,
                               const std::string& name) {
    const host::ods::item* found = nullptr;
    for (const host::ods::item* i : items(k))
      if (i->name == name) found = i;
    return found;
  }
  // The fixture of R's airline residuals (tests/output/data/README.md).
  static std::vector<double> airlineResiduals() {
    return readColumn(std::string(ZOV_SOURCE_DIR) +
                      "/tests/output/data/airline_residuals.csv");
  }
};

}  // namespace zov::testing
