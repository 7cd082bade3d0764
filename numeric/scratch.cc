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
    // Said while the pool's condition is pending (it names the size asked
    // for): a later request, granted, would clear it, and the want of
    // memory would end the step without a word.
    if (const int pending = xcdpend(); pending != 0) xcdmsg(pending);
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
