// An X-11 work area whose numbered tables print: the output manager of the
// writer tests' fixture and the settings the table printer reads (series y
// of a monthly step from January 2000, position 1 the first observation).
#pragma once

#include <cstring>

#include "output/year_by_period.h"
#include "tests/output/output_fixture.h"
#include "tests/x11/work_area.h"

namespace zov::testing {

template <int Length>
struct PrintingArea : OutputFixture {
  workArea a{Length};

  void SetUp() override {
    OutputFixture::SetUp();
    x12MainStructure& s = *a;
    s.outputRoot = state->outputRoot;
    s.outputManager = state->outputManager;
    std::memcpy(s.procName, "X12", 4);
    std::strcpy(s.seriesName, "y");
    s.printTolerance = 0.0001;
    s.stepPeriod = 12;
    s.x11StartYear = 2000;
    s.posFirstBackcast = s.posFirstObs = 1;
    defmts(s, s.stepPeriod != 0 ? s.stepPeriod : s.proc.period);
  }
};

}  // namespace zov::testing
