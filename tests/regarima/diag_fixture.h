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
  // (groups searched too).
  const host::report::item* named(host::report::item::kind k,
                               const std::string& name) {
    return namedIn(writer.document().steps.back()->root, k, name);
  }
  static const host::report::item* namedIn(const host::report::item& g,
                                        host::report::item::kind k,
                                        const std::string& name) {
    const host::report::item* found = nullptr;
    for (const auto& c : g.children) {
      if (c->type == k && c->name == name) found = c.get();
      if (const host::report::item* in = namedIn(*c, k, name)) found = in;
    }
    return found;
  }
  // The fixture of R's airline residuals (tests/output/data/README.md).
  static std::vector<double> airlineResiduals() {
    return readColumn(std::string(ZOV_SOURCE_DIR) +
                      "/tests/output/data/airline_residuals.csv");
  }
};

}  // namespace zov::testing
