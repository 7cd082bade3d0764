// Helpers of the regressor builders (not for other folders).
#pragma once

#include <algorithm>
#include <cstdint>

#include "event/internal.h"

namespace zov::evinternal {

// The base time value of an index: its first value, else the fallback.
bool baseOf(const eventTimeIndex* index, double* base);
// The event's pulse counts for placing (a date pulse on an observation
// index does not).
bool hasPulse(const eventDefinition* d, const eventTimeIndex* index);
// The interval by which a pulse steps on the index: the pulse itself, or,
// for a pulse of k observations on a dated index, k periods of the index.
// False when that interval cannot be formed.
bool pulseStep(const intervalDescriptor& pulse, const eventTimeIndex* index,
               intervalDescriptor* step);
// A key event adds a window of its own: a pulse or durations not both 1.
bool keyAdds(const eventDefinition* key, const eventTimeIndex* index);
// -2 below 0, -3 at n or beyond, else raw.
std::int64_t codeOf(std::int64_t raw, std::int64_t n);
// The integer part of x, clamped far outside any series.
std::int64_t wholePart(double x);
bool obsIndex(const eventTimeIndex* index);
// values[lo..hi] merged with x by the rule; the last status.
int combine(double* values, std::int64_t lo, std::int64_t hi, double x,
            int rule);
// The observations covered around raw position g by durations db and da
// (0 unbounded); false when none.
bool indexWindow(std::int64_t g, std::int64_t db, std::int64_t da,
                 std::int64_t n, std::int64_t* lo, std::int64_t* hi);
// The raw position of a timing moved by `shift` observations; `code` is its
// position code, or -1 when the timing cannot be mapped.
std::int64_t shiftedRaw(double value, int kind, const eventTimeIndex* index,
                        std::int64_t shift, std::int64_t* code);

}  // namespace zov::evinternal
