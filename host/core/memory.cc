/*
 * Hands out zero-filled blocks, each behind a blockHeader that links it into its allocator's list.
 * Calls through the allocatorOps pointers land in opsAllocate and opsRelease, which forward to the
 * hostAllocator. There allocate links a block in at the head, release checks the header and
 * unlinks it, reallocate is built from these two, and releaseAll, also run by the destructor,
 * frees what is left. A failed allocation leaves a pending status on the owner.
 */
#include "host/core/memory.h"

#include <cstdlib>
#include <cstring>

#include "host/core/runtime.h"

namespace zov::host {

inline constexpr std::uint32_t kAllocatorMagic = 0x5A4F5641u;  // "ZOVA"
inline constexpr std::uint64_t kLiveBlock = 0x5A4F56424C4B4C56ull;
inline constexpr std::uint64_t kDeadBlock = 0x5A4F564445414421ull;

// The header in front of every block; 48 bytes keep the block 16-aligned.
struct blockHeader {
  blockHeader* prev;
  blockHeader* next;
  std::size_t size;
  hostAllocator* owner;
  std::uint64_t state;
  // With 8-byte pointers the five fields above make 40 bytes; this one brings the header to 48.
  std::uint64_t pad;
};
static_assert(sizeof(blockHeader) % 16 == 0);

namespace {

blockHeader* headerOf(void* block) {
  return reinterpret_cast<blockHeader*>(static_cast<char*>(block) -
                                        sizeof(blockHeader));
}

void* opsAllocate(allocatorOps* self, std::size_t bytes, std::uint32_t) {
  return static_cast<hostAllocator*>(self)->allocate(bytes);
}

void opsRelease(allocatorOps* self, void* block, std::int64_t, int) {
  static_cast<hostAllocator*>(self)->release(block);
}

}  // namespace

hostAllocator::hostAllocator(runtime* owner, std::string name, bool pool)
    : allocatorOps{&opsAllocate, &opsRelease},
      magic_(kAllocatorMagic),
      owner_(owner),
      name_(std::move(name)),
      pool_(pool) {}

hostAllocator::~hostAllocator() {
  releaseAll();
  magic_ = 0;
}

hostAllocator* hostAllocator::from(allocatorOps* ops) {
  // The function pointer is compared before the downcast: only an object that carries the host's
  // own allocate function may be read as a hostAllocator.
  if (ops == nullptr || ops->allocate != &opsAllocate) return nullptr;
  auto* a = static_cast<hostAllocator*>(ops);
  return a->magic_ == kAllocatorMagic ? a : nullptr;
}

void* hostAllocator::allocate(std::size_t bytes) {
  owner_->clearPending();
  if (!owner_->allocationAllowed() || bytes > kLargestBlock) {
    owner_->setPending(kStatusNoMemory, static_cast<std::int64_t>(bytes));
    return nullptr;
  }
  // The size limit above also keeps this sum from overflowing. For 0 bytes the header alone is
  // allocated, so the result is still not null.
  void* raw = std::calloc(1, sizeof(blockHeader) + bytes);
  if (raw == nullptr) {
    owner_->setPending(kStatusNoMemory, static_cast<std::int64_t>(bytes));
    return nullptr;
  }
  auto* h = static_cast<blockHeader*>(raw);
  h->prev = nullptr;
  h->next = head_;
  if (head_ != nullptr) head_->prev = h;
  head_ = h;
  h->size = bytes;
  h->owner = this;
  h->state = kLiveBlock;
  ++count_;
  return h + 1;
}

bool hostAllocator::release(void* block) {
  if (block == nullptr) return true;
  blockHeader* h = headerOf(block);
  if (h->state != kLiveBlock || h->owner != this) {
    owner_->logLine(std::string("ERROR: A block was given back to the ") +
                    name_ +
                    " allocator that it does not hold (released twice, or "
                    "taken from another allocator); it is left alone.");
    return false;
  }
  if (h->prev != nullptr) h->prev->next = h->next;
  if (h->next != nullptr) h->next->prev = h->prev;
  if (head_ == h) head_ = h->next;
  h->state = kDeadBlock;
  --count_;
  std::free(h);
  return true;
}

void* hostAllocator::reallocate(void* block, std::size_t bytes) {
  if (block == nullptr) return allocate(bytes);
  blockHeader* h = headerOf(block);
  if (h->state != kLiveBlock || h->owner != this) {
    owner_->logLine(std::string("ERROR: A block to be resized does not belong "
                                "to the ") +
                    name_ + " allocator; nothing was changed.");
    owner_->setPending(kStatusBadArgument, 0);
    return nullptr;
  }
  void* fresh = allocate(bytes);
  if (fresh == nullptr) return nullptr;
  // Growing from 40 to 100 bytes copies 40 and leaves the other 60 zero; shrinking from 100 to 40
  // copies 40. The old block is released only after the copy.
  std::memcpy(fresh, block, h->size < bytes ? h->size : bytes);
  release(block);
  return fresh;
}

void hostAllocator::releaseAll() {
  while (head_ != nullptr) {
    blockHeader* h = head_;
    head_ = h->next;
    h->state = kDeadBlock;
    std::free(h);
  }
  count_ = 0;
}

}  // namespace zov::host
