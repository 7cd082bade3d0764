/*
 * Inserts, finds and removes variable-length items packed into flat arrays through a shared
 * pointer array. Insertion takes two steps in a fixed order: insptr first widens the pointers,
 * then insdbl, insint or inslog shifts each parallel value array by reading the pointers already
 * updated. delint works the other way round, moving values while the old pointers still hold.
 * putstr does both steps for a character pool, and addfac chains them over the group, factor and
 * code lists of the ARIMA tables, stopping as soon as the fatal flag is set.
 */
#include "regarima/indexed_list.h"

#include <cstring>

#include "common/messages.h"
#include "regarima/engine_helpers.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// Reports and flags only; control comes back, so the calling routine must still return by itself.
void fail(stepControl& state, int number, msgArgs args = {}) {
  xmsput(currentSession(), kCatX12, number, args);
  setfatal(state);
}

// Opens the slots of item k in one value array (indexed from 1) and copies
// the item's values into them.
template <class T>
int insval(stepControl& state, const T* source, int k, const std::int32_t* P,
           int count, T* target) {
  std::int32_t L = 0;
  itmlen(state, k, P, count, L);
  if (state.fatal) return 0;
  // P already includes item k, so this counts the slots of the items after it. With P = 1, 3, 5, 8
  // and k = 2 the tail is 3: the values in slots 3 to 5 move to 5 to 7, which frees slots 3 and 4.
  const int tail = P[count] - P[k];
  // Move the later items up by L, last element first.
  for (int j = tail - 1; j >= 0; --j) target[P[k] + j] = target[P[k - 1] + j];
  for (int j = 0; j < L; ++j) target[P[k - 1] + j] = source[j];
  return 0;
}

}  // namespace

int lstinit(int, std::int32_t* P, std::int32_t& count) {
  count = 0;
  P[0] = 1;
  P[1] = 1;
  return 0;
}

int itmlen(stepControl& state, int i, const std::int32_t* P, int count,
           std::int32_t& length) {
  if (i < 1 || i > count) {
    xmsput(currentSession(), kCatX12, msgno::kItemOutsideList, {i, count});
    xmsput2(currentSession(), kCatX12, msgno::kItemOutsideList, {i, count});
    return setfatal(state);
  }
  length = P[i] - P[i - 1];
  return 0;
}

// Among duplicates the lowest item number wins, and an empty range (first > last) gives 0.
std::int32_t fndint(const std::int32_t* values, const std::int32_t* P,
                    int first, int last, std::int32_t key) {
  for (int i = first; i <= last; ++i)
    if (values[P[i - 1]] == key) return i;
  return 0;
}

int insptr(stepControl& state, int newItem, int length, int position,
           int maxItems, int maxSlots, std::int32_t* P, std::int32_t& count) {
  // a is the shift in item numbers: 1 for a new item, 0 when an existing one grows, so the loop
  // below serves both cases.
  const int a = newItem != 0 ? 1 : 0;
  const int n = count;
  P[0] = 1;
  if (n + a > maxItems) {
    fail(state, 750);
    return 1;
  }
  if (length + P[n] - 1 > maxSlots) {
    fail(state, 751);
    return 2;
  }
  if (position > n + a || position <= 0) {
    fail(state, 752, {position, n});
    return 3;
  }
  // Runs downwards so that each P[j - a] is read before it is overwritten. With P = 1, 3, 6, a new
  // item of length 2 at position 2 gives P[3] = 6 + 2 = 8, then P[2] = 3 + 2 = 5, hence 1, 3, 5,
  // 8.
  for (int j = n + a; j >= position; --j) P[j] = P[j - a] + length;
  if (a == 1) count = n + 1;
  return 0;
}

int insdbl(stepControl& state, const double* source, int position,
           const std::int32_t* P, int count, double* target) {
  return insval(state, source, position, P, count, target);
}
int insint(stepControl& state, const std::int32_t* source, int position,
           const std::int32_t* P, int count, std::int32_t* target) {
  return insval(state, source, position, P, count, target);
}
int inslog(stepControl& state, const std::int32_t* source, int position,
           const std::int32_t* P, int count, std::int32_t* target) {
  return insval(state, source, position, P, count, target);
}

int delint(stepControl& state, int i, std::int32_t* values, std::int32_t* P,
           std::int32_t& count) {
  const int n = count;
  if (i < 1 || i > n) {
    fail(state, msgno::kItemNumberOutsideList, {"delint"});
    return 0;
  }
  // The values close up before the pointers change, because both ends of the move come from the
  // old P. Deleting item 2 of P = 1, 3, 5, 8 moves slots 5 to 7 down to 3 to 5 and leaves P = 1,
  // 3, 6.
  const int tail = P[n] - P[i];
  for (int j = 0; j < tail; ++j) values[P[i - 1] + j] = values[P[i] + j];
  std::int32_t L = 0;
  itmlen(state, i, P, n, L);
  if (state.fatal) return 0;
  for (int j = i; j <= n - 1; ++j) P[j] = P[j + 1] - L;
  count = n - 1;
  return 0;
}

int getstr(stepControl& state, const char* pool, const std::int32_t* P,
           int count, int i, char* buffer, std::int32_t& length) {
  if (i < 1 || i > count) {
    fail(state, msgno::kItemNumberOutsideList, {"getstr"});
    return 0;
  }
  length = P[i] - P[i - 1];
  std::memcpy(buffer, pool + P[i - 1] - 1, static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return 0;
}

int putstr(stepControl& state, const char* text, int position, int maxItems,
           char* pool, std::int32_t* P, std::int32_t& count) {
  const int L = text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
  // The capacity is the pool's string length, so unused slots must hold blanks; a NUL inside the
  // pool would shorten it.
  const int capacity =
      pool != nullptr ? static_cast<int>(std::strlen(pool)) : 0;
  if (insptr(state, 1, L, position, maxItems, capacity, P, count) != 0)
    return 0;
  const int k = position;
  // pool[c - 1] is character slot c.
  for (int c = P[count] - 1; c >= P[k]; --c) pool[c - 1] = pool[c - 1 - L];
  if (L > 0)
    std::memcpy(pool + P[k - 1] - 1, text, static_cast<std::size_t>(L));
  return 0;
}

int addfac(arimaModelTables& arima, stepControl& control, int type,
           const double* coefficients, const std::int32_t* lags,
           const std::int32_t* fixedFlags, int lagCount, int period, int code,
           std::int32_t& fits, std::int32_t& allFit) {
  fits = 1;
  // The slots are tested before anything grows: a factor that does not fit
  // leaves the group ranges and the lag tables as they were.
  if (arima.factorPointers[arima.factorCount] + lagCount > 134) {
    fits = 0;
    allFit = 0;
    return 0;
  }
  // There are always three groups, so the count is a local; growing a group leaves it unchanged.
  // With nine factors present the last group pointer is 10, and 1 + 10 - 1 exceeds 9, so a tenth
  // factor is refused here.
  std::int32_t groupCount = 3;
  insptr(control, 0, 1, type, 3, 9, arima.factorGroups, groupCount);
  if (control.fatal) return 0;
  // The grown group's last factor number, so the new factor follows those of its own type and
  // precedes later groups.
  const int k = arima.factorGroups[type] - 1;
  insptr(control, 1, lagCount, k, 9, 133, arima.factorPointers,
         arima.factorCount);
  if (control.fatal) return 0;
  // Periods hold one value per factor and need no pointers. factorCount already includes the new
  // factor, hence the start at factorCount - 1.
  for (int j = arima.factorCount - 1; j >= k; --j)
    arima.factorPeriods[j + 1] = arima.factorPeriods[j];
  arima.factorPeriods[k] = period;
  insdbl(control, coefficients, k, arima.factorPointers, arima.factorCount,
         arima.arimaCoefficients);
  if (control.fatal) return 0;
  insint(control, lags, k, arima.factorPointers, arima.factorCount,
         arima.arimaLags);
  if (control.fatal) return 0;
  inslog(control, fixedFlags, k, arima.factorPointers, arima.factorCount,
         arima.arimaFixed);
  if (control.fatal) return 0;
  // Codes have their own pointer list, one slot per factor, kept in step by using the same k.
  insptr(control, 1, 1, k, 9, 9, arima.factorCodePointers,
         arima.factorCodeCount);
  if (control.fatal) return 0;
  const std::int32_t codeValue = code;
  insint(control, &codeValue, k, arima.factorCodePointers,
         arima.factorCodeCount, arima.factorCodes);
  if (control.fatal) return 0;
  allFit = allFit != 0 ? 1 : 0;
  return 0;
}

std::int32_t anyflg(const std::int32_t* flags, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (flags[i] != 0) return 1;
  return 0;
}

int putint(stepControl& state, std::int32_t value, char* buffer,
           std::int32_t& position, int size) {
  const int p = position;
  if (value < 0) buffer[p - 1] = '-';
  // |INT32_MIN| does not fit an int32: count its digits in 64 bits.
  std::int64_t a = value < 0 ? -static_cast<std::int64_t>(value) : value;
  int digits = 1;
  for (std::int64_t t = a; t >= 10; t /= 10) ++digits;
  const int w = digits + (value < 0 ? 1 : 0);
  const int room = size - p + 1;
  if (w > room) {
    fail(state, 115, {value, room});
    return 0;
  }
  // Digits are written from the right, and no NUL follows them. For -42 at position 6 of a buffer
  // of 8, w and room are both 3: '2' goes to slot 8, '4' to slot 7, and position becomes 9.
  for (int c = p + w - 1; digits > 0; --c, --digits) {
    buffer[c - 1] = static_cast<char>('0' + a % 10);
    a /= 10;
  }
  position = p + w;
  return 0;
}

}  // namespace zov
