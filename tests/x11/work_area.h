// A procedure state with the X-11 work arrays of an n-position layout and a
// scratch pool of plain heap blocks, for the tests of the X-11 numerics.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "zov/host_context.h"
#include "zov/procstate.h"

namespace zov::testing {

// Heap blocks through the allocator interface; counts the live blocks.
struct heapPool : allocatorOps {
  int live = 0;
  heapPool() {
    allocate = [](allocatorOps* self, std::size_t bytes, std::uint32_t) {
      ++static_cast<heapPool*>(self)->live;
      return std::calloc(bytes, 1);
    };
    release = [](allocatorOps* self, void* block, std::int64_t, int) {
      --static_cast<heapPool*>(self)->live;
      std::free(block);
    };
  }
};

struct workArea {
  std::unique_ptr<x12MainStructure> state =
      std::make_unique<x12MainStructure>();
  heapPool pool;
  std::vector<std::vector<double>> arrays;

  explicit workArea(int n, int s = 12) {
    x12MainStructure& st = *state;
    st.workArrayLength = n;
    st.x11Period = st.seasonalPeriod = s;
    st.scratchPool = &pool;
    st.sigmaLower = 1.5;
    st.sigmaUpper = 2.5;
    st.missingReplacement = 1e9;
    for (double** p :
         {&st.originalSeries,     &st.preparedSeries,    &st.preparedSeries2,
          &st.priorFactors,       &st.extendedSeries,    &st.x11ModSeries,
          &st.x11Trend,           &st.x11SIRatios,       &st.x11SeasonalFactors,
          &st.x11SeasAdj,         &st.x11Irregular,      &st.x11IrregWeights,
          &st.x11ExtremeFactors,  &st.x11YearSigma,      &st.x11TdFactors,
          &st.x11OutlierAdjusted, &st.x11AuxFactorsA,    &st.x11AuxFactorsB,
          &st.priorAdjFactors,    &st.regFactorTd,       &st.regFactorHol,
          &st.regFactorAO,        &st.regFactorLS,       &st.regFactorTC,
          &st.regFactorUser,      &st.regFactorUserSeas, &st.regFactorCombined,
          &st.x11SeriesCopy1,     &st.x11SeriesCopy2,    &st.x11SeriesCopy3}) {
      arrays.emplace_back(n + 2, 0.0);
      *p = arrays.back().data();
    }
  }
  x12MainStructure& operator*() { return *state; }
  x12MainStructure* operator->() { return state.get(); }
};

}  // namespace zov::testing
