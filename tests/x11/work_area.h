// A procedure state with the X-11 work arrays of an n-position layout and a
// scratch pool of plain heap blocks, for the tests of the X-11 numerics.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "regarima/series_prep.h"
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

// How many times `what` occurs in `text`.
inline int countOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1))
    ++n;
  return n;
}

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
    for (double** p : seriesWorkArrays(st)) {
      arrays.emplace_back(n + 2, 0.0);
      *p = arrays.back().data();
    }
  }
  x12MainStructure& operator*() { return *state; }
  x12MainStructure* operator->() { return state.get(); }
};

}  // namespace zov::testing
