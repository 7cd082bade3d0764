// Shared by the files of the series-input object: its allocations, the
// meter, and the tests of dates that may be unset.
#pragma once

#include <cstdint>

#include "common/series_input.h"
#include "numeric/missing.h"
#include "tsdata/zts_helpers.h"
#include "zov/host_context.h"

namespace zov::ztsdetail {

// Request words of the object's allocations.
inline constexpr std::uint32_t kZeroed = 0x2006;  // zero-filled blocks
inline constexpr std::uint32_t kWhole = 0x2002;   // arrays written whole
inline constexpr std::uint32_t kTable = 0x3002;   // method tables, members

inline void* allocate(ZTSInObject* o, std::int64_t bytes, std::uint32_t flags) {
  if (o->allocator == nullptr || bytes <= 0) return nullptr;
  return o->allocator->allocate(o->allocator, static_cast<std::size_t>(bytes),
                                flags);
}

// Gives a block back to the object's allocator (null is skipped).
inline void release(ZTSInObject* o, void* block) {
  if (block != nullptr && o->allocator != nullptr)
    o->allocator->release(o->allocator, block, -1, 4);
}

// START, END and the extension date are unset when their exponent bits are
// all ones.
inline bool dateGiven(double date) { return !notFinite(date); }

// The meter around a utility-file pass, when it is on.
inline void meterStart(ZTSInObject* o) {
  if (o->meter.on == 1) ZTSInMeterStart(&o->meter);
}
inline void meterStop(ZTSInObject* o) {
  if (o->meter.on == 1) ZTSInMeterAdd(&o->meter);
}

// Makes a store's cache hold n doubles (a larger group replaces a smaller
// cache); false when the block cannot be had.
bool ensureCache(ZTSInObject* o, seriesStore& store, std::int64_t n);

// The alignment character of generated dates as a text ("B" when unset).
struct alignmentText {
  char text[2];
  explicit alignmentText(char c) : text{c != 0 ? c : 'B', 0} {}
};

}  // namespace zov::ztsdetail
