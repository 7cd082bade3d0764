// Work arrays of one routine, taken from a pool and all given back when the
// routine leaves by whatever way.
//
//   scratchBlocks work(state.scratchPool);
//   double* r = work.doubles(n);
//   double* se = work.doubles(n);
//   if (work.reportPending()) return 0;   // 1016 already set
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zov/host_context.h"

namespace zov {

class scratchBlocks {
 public:
  explicit scratchBlocks(allocatorOps* pool, std::uint32_t flags = 0x2002)
      : pool_(pool), flags_(flags) {}
  ~scratchBlocks();
  scratchBlocks(const scratchBlocks&) = delete;
  scratchBlocks& operator=(const scratchBlocks&) = delete;

  // A zero-filled block of n elements (at least one), or null when the pool
  // refused it; the block goes back to the pool with the others.
  double* doubles(std::size_t n) {
    return static_cast<double*>(take(n * sizeof(double)));
  }
  std::int64_t* int64s(std::size_t n) {
    return static_cast<std::int64_t*>(take(n * sizeof(std::int64_t)));
  }
  std::int32_t* int32s(std::size_t n) {
    return static_cast<std::int32_t*>(take(n * sizeof(std::int32_t)));
  }

  // True when some request failed.
  bool failed() const { return failed_; }

  // Asks the host once for a pending condition.  When one is pending (or a
  // request failed) the condition's message is issued, the step's return
  // code becomes 1016 with severity 9, and the result is true.
  bool reportPending();

 private:
  void* take(std::size_t bytes);
  allocatorOps* pool_;
  std::uint32_t flags_;
  bool failed_ = false;
  std::vector<void*> blocks_;
};

}  // namespace zov
