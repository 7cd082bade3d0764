#include "numeric/scratch.h"

#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

scratchBlocks::~scratchBlocks() {
  for (void* b : blocks_) xmpfree(pool_, b, 0, 4);
}

void* scratchBlocks::take(std::size_t bytes) {
  void* b = pool_ != nullptr ? xmpalloc(pool_, bytes > 0 ? bytes : 8, flags_)
                             : nullptr;
  if (b == nullptr) {
    failed_ = true;
    return nullptr;
  }
  blocks_.push_back(b);
  return b;
}

bool scratchBlocks::reportPending() {
  const int pending = xcdpend();
  if (pending == 0 && !failed_) return false;
  if (pending != 0) xcdmsg(pending);
  xrcset(kRcNoMemory, kRcKindInternal);
  return true;
}

}  // namespace zov
