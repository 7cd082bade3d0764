// The host's allocators and memory pools.
//
// Every allocator the host hands to the module (the context's, the
// session's, the series-input allocator, each pool) is a `hostAllocator`:
// an allocatorOps whose blocks carry a small header (size, owner, links), so
// that any block can be resized without the caller knowing its size, a pool
// can release all its blocks at once, and a block given back to the wrong
// allocator, or twice, is refused with a log line instead of corrupting
// memory.  Every block is zero-filled.
//
// A test switch makes the n-th allocation from now fail (null, with the
// out-of-memory condition left pending), so every out-of-memory path of the
// module can be driven.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zov/host_context.h"

namespace zov::host {

class runtime;
struct blockHeader;

class hostAllocator : public allocatorOps {
 public:
  hostAllocator(runtime* owner, std::string name, bool pool);
  ~hostAllocator();
  hostAllocator(const hostAllocator&) = delete;
  hostAllocator& operator=(const hostAllocator&) = delete;

  // The host allocator behind an allocatorOps, or null when it is not one of
  // the host's.
  static hostAllocator* from(allocatorOps* ops);

  void* allocate(std::size_t bytes);
  // Gives back one block; false (with a log line) when it is not a live
  // block of this allocator.
  bool release(void* block);
  // Resizes a block (null: a new one); null when the allocation fails, the
  // old block then stays valid.
  void* reallocate(void* block, std::size_t bytes);
  // Gives back every block.
  void releaseAll();

  std::size_t outstandingBlocks() const { return count_; }
  const std::string& name() const { return name_; }
  bool isPool() const { return pool_; }

 private:
  std::uint32_t magic_;
  runtime* owner_;
  std::string name_;
  bool pool_;
  blockHeader* head_ = nullptr;
  std::size_t count_ = 0;
};

// Requests above this many bytes fail as out of memory without asking the
// system (a corrupt size must not take the machine down).
inline constexpr std::size_t kLargestBlock = std::size_t{1} << 36;

}  // namespace zov::host
