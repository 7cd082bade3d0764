// Work arrays of the engine from the scratch pool of the step, given back
// when the holder goes out of scope.  When the pool cannot give one, the
// pending host condition is reported, the return code becomes 1016 and the
// series' fatal-error flag is set; the caller then computes nothing.
#pragma once

#include <cstddef>

#include "common/procstate.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

// A refused work block: the pending host condition is reported, the return
// code becomes 1016 and the series' fatal-error flag is set.
inline void reportNoWork(stepControl& state) {
  const int pending = xcdpend();
  if (pending != 0) xcdmsg(pending);
  xrcset(kRcNoMemory, kRcKindInternal);
  state.fatal = 1;
}

template <class T>
class engineWork {
 public:
  engineWork(groupPools& pools, stepControl& control, std::size_t count)
      : pool_(pools.scratchPool) {
    if (count == 0) count = 1;
    data_ = static_cast<T*>(xmpalloc(pool_, count * sizeof(T), 0x2002));
    if (data_ == nullptr) reportNoWork(control);
  }
  ~engineWork() {
    if (data_ != nullptr) xmpfree(pool_, data_, 0, 4);
  }
  engineWork(const engineWork&) = delete;
  engineWork& operator=(const engineWork&) = delete;

  bool failed() const { return data_ == nullptr; }
  T* get() const { return data_; }
  T& operator[](std::size_t i) const { return data_[i]; }

 private:
  allocatorOps* pool_;
  T* data_ = nullptr;
};

// The kept work arrays of the ARMA filter (x12MainStructure::filterWork).
enum filterWorkSlot : int {
  kPresampleWeights = 0,   // maicov: the psi weights
  kPresampleProducts = 1,  // maicov: their backward filtering
  kMaFilterValues = 2,     // mafilt: the pre-sample zeros and the values
};

// Work array `slot` of at least count doubles, kept in the state for the
// next evaluation: it holds what the last user left there, not zeros.  It
// grows through the scratch pool; a refused block is reported as engineWork
// reports it and gives null.
inline double* filterWorkArray(groupPools& pools, armaFilterWork& filterWorkRec,
                               stepControl& control, filterWorkSlot slot,
                               std::size_t count) {
  auto& w = filterWorkRec.filterWork;
  if (w.pool != pools.scratchPool) {
    // Blocks of another pool are that pool's to give back.
    for (int k = 0; k < 3; ++k) {
      w.block[k] = nullptr;
      w.length[k] = 0;
    }
    w.pool = pools.scratchPool;
  }
  if (count == 0) count = 1;
  if (w.block[slot] != nullptr && w.length[slot] >= count) return w.block[slot];
  if (w.block[slot] != nullptr) xmpfree(w.pool, w.block[slot], 0, 4);
  w.block[slot] =
      static_cast<double*>(xmpalloc(w.pool, count * sizeof(double), 0x2002));
  w.length[slot] = w.block[slot] != nullptr ? count : 0;
  if (w.block[slot] == nullptr) reportNoWork(control);
  return w.block[slot];
}

// Gives the filter's kept work arrays back to the scratch pool; called
// before the pool is emptied or deleted.
inline void filterWorkRelease(groupPools& pools,
                              armaFilterWork& filterWorkRec) {
  auto& w = filterWorkRec.filterWork;
  for (int k = 0; k < 3; ++k) {
    if (w.block[k] != nullptr && w.pool == pools.scratchPool)
      xmpfree(w.pool, w.block[k], 0, 4);
    w.block[k] = nullptr;
    w.length[k] = 0;
  }
}

}  // namespace zov
