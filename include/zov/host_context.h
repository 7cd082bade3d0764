// The host context that the host hands to `vaz_main`, as the module sees it.
//
// The module never writes into the context except the group-used marks.  It
// reaches the current host task through it (the running step's record and
// the session that most services take first), the context's own allocator,
// the upper-case and character-class tables used by the text helpers, the
// optional national-language object, the allocator of the series-input and
// custom-interval services, the session's text converters and the kernel
// vector.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zov/bind/binding.h"

namespace zov {

struct kernelVector;  // kernel.h

// A host memory-operations object.  The first routine allocates (allocator,
// bytes, flags) and returns the block or null; the second releases
// (allocator, block, size in bytes or 0 or -1, mode 4 or 0).  Flag bits
// belong to the host.  A host memory pool is such an object too, so a pool
// can be handed wherever an allocator is expected.
struct allocatorOps {
  void* (*allocate)(allocatorOps* self, std::size_t bytes, std::uint32_t flags);
  void (*release)(allocatorOps* self, void* block, std::int64_t size, int mode);
};

// Allocation flags the module passes (meaning is the host's).
inline constexpr std::uint32_t kAllocState = 0x2006;     // procedure state
inline constexpr std::uint32_t kAllocInstance = 0x3006;  // procInstance, DEBUG
inline constexpr std::uint32_t kAllocGrammar = 0x2004;   // grammar descriptor
inline constexpr std::uint32_t kAllocWork = 0x2002;      // work arrays
// Blocks allocated with this bit are zero-filled.  (Our host zero-fills every
// block it hands out; callers that rely on zeros still pass the bit.)
inline constexpr std::uint32_t kAllocZeroFill = 0x0004;

// The session of a host task: the first argument of most services.  The host
// keeps more behind this record; the module reads only what is declared here.
struct hostSession {
  allocatorOps* allocator = nullptr;  // the session's allocator
};

// The record of the running procedure step.
struct hostStepRecord {
  void* procInstance = nullptr;  // the module's procInstance (entry/)
  // The procedure the step runs, as the PROC statement names it: upper
  // case, NUL-terminated ("X12", "X13", "EVENT", "DATEKEY").
  char procedureName[9] = {};
};

struct hostTask {
  hostStepRecord* step = nullptr;
  hostSession* session = nullptr;
};

// National-language settings: when `upperCase` is set, upper-casing goes
// through xstupper; when `collating` is set, comparisons go through xstcoll
// and xstcolleq.
struct nlsObject {
  bool upperCase = false;
  bool collating = false;
};

// The session's converters between the host character set (UTF-8 bytes) and
// UTF-16.
struct textConverters {
  // Each returns the number of units written, or -1 when the text does not
  // fit or cannot be converted.
  int (*textToUtf16)(const char* text, int length, char16_t* out, int capacity);
  int (*utf16ToText)(const char16_t* text, int length, char* out, int capacity);
};

struct hostContext : hostContextHead {
  hostTask* task = nullptr;  // null when no task runs
  allocatorOps* allocator = nullptr;
  const unsigned char* upperCase = nullptr;  // 256 entries
  const unsigned char* charClass =
      nullptr;               // 256 entries, kCharDigit | kCharAlpha
  nlsObject* nls = nullptr;  // optional
  allocatorOps* seriesInputAllocator = nullptr;
  void* customIntervalServices =
      nullptr;  // session objects for custom intervals
  textConverters* converters = nullptr;
  kernelVector* kernel = nullptr;
};

inline constexpr unsigned char kCharDigit = 0x01;
inline constexpr unsigned char kCharAlpha = 0x02;

// The context the module kept in `vaz_main`.
inline hostContext* keptContext() {
  return static_cast<hostContext*>(gModule.context);
}

// The current host task, or null when there is none.
inline hostTask* currentTask() {
  hostContext* ctx = keptContext();
  return ctx != nullptr ? ctx->task : nullptr;
}

// The session of the current host task, or null when there is none.
inline hostSession* currentSession() {
  hostTask* task = currentTask();
  return task != nullptr ? task->session : nullptr;
}

}  // namespace zov
