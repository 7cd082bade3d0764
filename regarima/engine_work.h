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

template <class T>
class engineWork {
 public:
  engineWork(x12MainStructure& state, std::size_t count)
      : pool_(state.scratchPool) {
    if (count == 0) count = 1;
    data_ = static_cast<T*>(xmpalloc(pool_, count * sizeof(T), 0x2002));
    if (data_ == nullptr) {
      const int pending = xcdpend();
      if (pending != 0) xcdmsg(pending);
      xrcset(kRcNoMemory, kRcKindInternal);
      state.fatal = 1;
    }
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

}  // namespace zov
