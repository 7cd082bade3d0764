// Small helpers shared by the statement readers: reading option slots,
// reporting statement errors, blank-padded copies.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/procstate.h"
#include "entry/stmt_options.h"
#include "interval/calendar.h"
#include "numeric/missing.h"
#include "zov/bind/dates.h"
#include "zov/bind/formats.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/grammar.h"

namespace zov {

// A number read as an integer: truncated toward zero.  Values that do not
// fit in 32 bits (and missing values) are clamped to the nearest bound, or
// kUnset for a NaN, so that the range checks after the read reject them.
inline std::int32_t truncInt(double v) {
  if (std::isnan(v)) return kUnset;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return static_cast<std::int32_t>(-2147483647 - 1);
  return static_cast<std::int32_t>(std::trunc(v));
}

// The value of a number slot (0 when the slot holds no number).
inline double numberOf(const statementNode& node, int k) {
  const optionSlot& s = node.slot(k);
  return s.type == slotNumber ? s.value.number : 0.0;
}
inline std::int32_t integerOf(const statementNode& node, int k) {
  return truncInt(numberOf(node, k));
}

// Element i of a number-list slot (the list may also be a single number).
inline int slotListCount(const optionSlot& s) {
  if (s.type == slotNumberList) return s.count();
  if (s.type == slotNumber) return 1;
  return 0;
}
inline double slotListValue(const optionSlot& s, int i) {
  if (s.type == slotNumber) return s.value.number;
  return s.numbers()[i];
}

// Sets an integer setting from a number slot when the slot was given.
inline void readInt(const statementNode& node, int k, intSetting& out) {
  if (!node.slot(k).given()) return;
  out.given = 1;
  out.value = integerOf(node, k);
}
inline void readReal(const statementNode& node, int k, realSetting& out) {
  if (!node.slot(k).given()) return;
  out.given = 1;
  out.value = numberOf(node, k);
}

// Issues a message of the procedure's catalogue.
inline void message637(int number, msgArgs args = {}) {
  xmsput(currentSession(), kCatX12, number, args);
}

// A statement error: the step ends with 3000 and no later statement is read.
inline void statementError(stepControl& state) {
  state.statementError = 1;
  state.accepted = 0;
}

// A value outside its option's range: 637/8304 names the statement, the
// option, the value as written and the rule, and the statement reading
// ends (never a silent clamp).
inline void badValue(stepControl& state, const char* statement,
                     const char* option, double value, const char* rule) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  message637(8304, {option, text, statement, rule});
  statementError(state);
}

// Reads a count option (LEAD=, BACKCAST=): a whole number from 0 to
// `most`.  False after badValue.
inline bool readCount(stepControl& state, const statementNode& node, int k,
                      const char* statement, const char* option, int most,
                      intSetting& out) {
  if (!node.slot(k).given()) return true;
  const double v = numberOf(node, k);
  if (!(v >= 0 && v <= most) || v != std::trunc(v)) {
    char rule[64];
    std::snprintf(rule, sizeof rule, "a whole number from 0 to %d", most);
    badValue(state, statement, option, v, rule);
    return false;
  }
  out.given = 1;
  out.value = static_cast<std::int32_t>(v);
  return true;
}

// A step-level data problem: the step ends with 1008 (108 with BY variables).
inline void groupFailure(stepControl& state) {
  state.byGroupFailed = 1;
  state.accepted = 0;
}

// Copies a text into a blank-padded field of `size` characters.
inline void padCopy(char* field, int size, const char* text, int length) {
  if (length < 0) length = 0;
  if (length > size) length = size;
  if (length > 0) std::memcpy(field, text, static_cast<std::size_t>(length));
  std::memset(field + length, ' ', static_cast<std::size_t>(size - length));
}

// Reads an 8-character date text with MONYY5. (monthly) or YYQ3.
// (quarterly) and gives the date with its year and month or quarter; false
// when the informat cannot be found or the text is not a date.
inline bool readPeriodDate(const char* text, bool monthly, double& date,
                           std::int32_t& year, std::int32_t& period) {
  const char* informat = monthly ? "MONYY5." : "YYQ3.";
  int handle = 0;
  if (xfmfind(currentSession(), informat,
              static_cast<int>(std::strlen(informat)), kInformatKind, nullptr,
              &handle) < 0)
    return false;
  double value = 0;
  if (xfmread(text, 8, 0, handle, &value) != 0 || isMissing(value))
    return false;
  date = value;
  year = static_cast<std::int32_t>(xdtyear(value));
  period =
      static_cast<std::int32_t>(monthly ? xdtmonth(value) : qtrofdt(value));
  return true;
}

// The length of a blank-padded text without its trailing blanks.
inline int paddedLength(const char* text, int size) {
  while (size > 0 && text[size - 1] == ' ') --size;
  return size;
}

}  // namespace zov
