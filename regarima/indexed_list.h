// Indexed lists: a count n and a pointer array P[0..maxItems] over one or
// more parallel value arrays.  Item i (1..n) occupies the slots P[i-1] ..
// P[i]-1 of every value array; P[0] = 1 and P is non-decreasing.  Value
// arrays of the state are indexed by slot from 1 (element 0 unused).  The
// capacities are not stored: each insertion is given them.
//
// Failures (messages 637/750-752, 802, 803, 115) set the series' fatal flag;
// the caller tests it after each call.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// count := 0, P[0] = P[1] = 1.  maxItems is not read.
int lstinit(int maxItems, std::int32_t* P, std::int32_t& count);

// length := P[i] - P[i-1]; outside 1..count: 637/802 (i, count) through both
// message outputs, fatal flag, length untouched.
int itmlen(stepControl& state, int i, const std::int32_t* P, int count,
           std::int32_t& length);

// The first item i of first..last whose first slot holds key; 0 if none.
std::int32_t fndint(const std::int32_t* values, const std::int32_t* P,
                    int first, int last, std::int32_t key);

// Opens item `position` (newItem nonzero: a new item of `length` slots;
// newItem 0: item `position` grows by `length` slots at its end).  Returns
// 0, or 1 (750 too many items), 2 (751 too many slots), 3 (752 position).
int insptr(stepControl& state, int newItem, int length, int position,
           int maxItems, int maxSlots, std::int32_t* P, std::int32_t& count);

// After insptr opened item `position`: open its slots in one value array and
// copy the item's values from source (source[0] first).
int insdbl(stepControl& state, const double* source, int position,
           const std::int32_t* P, int count, double* target);
int insint(stepControl& state, const std::int32_t* source, int position,
           const std::int32_t* P, int count, std::int32_t* target);
int inslog(stepControl& state, const std::int32_t* source, int position,
           const std::int32_t* P, int count, std::int32_t* target);

// Deletes item i from the pointer array and one int32 value array.
int delint(stepControl& state, int i, std::int32_t* values, std::int32_t* P,
           std::int32_t& count);

// Copies item i of a character list into buffer with a NUL after it
// (buffer holds length + 1 characters); pool[0] is slot 1.
int getstr(stepControl& state, const char* pool, const std::int32_t* P,
           int count, int i, char* buffer, std::int32_t& length);

// Inserts a NUL-terminated text (null: an empty item) as item `position` of
// a character list whose pool is a blank-filled, NUL-ended buffer (pool[0]
// is slot 1).
int putstr(stepControl& state, const char* text, int position, int maxItems,
           char* pool, std::int32_t* P, std::int32_t& count);

// Adds one factor (type 1 differencing, 2 AR, 3 MA) of lagCount lags to the
// ARIMA model tables.  fits := 0 when the lags do not fit the 133 slots (the
// tables are then unchanged); allFit := allFit and fits.
int addfac(arimaModelTables& arima, stepControl& control, int type,
           const double* coefficients, const std::int32_t* lags,
           const std::int32_t* fixedFlags, int lagCount, int period, int code,
           std::int32_t& fits, std::int32_t& allFit);

// 1 when any of flags[first..last] (indexed from 1) is nonzero.
std::int32_t anyflg(const std::int32_t* flags, int first, int last);

// Writes the decimal text of value into buffer (size characters, position
// from 1) and advances position past it; 637/115 (value, room) when it does
// not fit.
int putint(stepControl& state, std::int32_t value, char* buffer,
           std::int32_t& position, int size);

}  // namespace zov
