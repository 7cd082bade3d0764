// A procedure state with the X-11 work arrays of an n-position layout and a
// scratch pool of plain heap blocks, for the tests of the X-11 numerics.
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/procstate.h"
#include "regarima/series_prep.h"
#include "tests/common/files.h"
#include "zov/host_context.h"

namespace zov::testing {

// The airline passengers of examples/data/ from position 1, as the X-11
// passes index a series (position 0 holds 0).
inline std::vector<double> airlineFromOne() {
  std::ifstream in(std::string(ZOV_SOURCE_DIR) + "/examples/data/airline.csv");
  std::string line;
  std::getline(in, line);
  std::vector<double> x(1, 0.0);
  while (std::getline(in, line))
    x.push_back(std::stod(line.substr(line.find(',') + 1)));
  return x;
}

// Heap blocks through the allocator interface, like the series scratch
// pool: it counts the live blocks and frees what is left when it goes
// (the pool is emptied after each series).
struct heapPool : allocatorOps {
  int live = 0;
  std::set<void*> blocks;
  heapPool() {
    allocate = [](allocatorOps* self, std::size_t bytes, std::uint32_t) {
      auto* pool = static_cast<heapPool*>(self);
      void* block = std::calloc(bytes, 1);
      pool->blocks.insert(block);
      ++pool->live;
      return block;
    };
    release = [](allocatorOps* self, void* block, std::int64_t, int) {
      auto* pool = static_cast<heapPool*>(self);
      pool->blocks.erase(block);
      --pool->live;
      std::free(block);
    };
  }
  ~heapPool() {
    for (void* block : blocks) std::free(block);
  }
  heapPool(const heapPool&) = delete;
  heapPool& operator=(const heapPool&) = delete;
};

// How many times `what` occurs in `text`, as an int for the tests' counts.
inline int countOf(const std::string& text, const std::string& what) {
  return static_cast<int>(occurrences(text, what));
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
    st.decompositionMode =
        DecompositionMode::kMultiplicative;  // multiplicative
    st.sigmaLower = 1.5;
    st.sigmaUpper = 2.5;
    for (double** p : seriesWorkArrays(st, st, st)) {
      arrays.emplace_back(n + 2, 0.0);
      *p = arrays.back().data();
    }
  }
  x12MainStructure& operator*() { return *state; }
  x12MainStructure* operator->() { return state.get(); }
};

}  // namespace zov::testing
