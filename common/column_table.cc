/*
 * Judges single data-set cells against a columnRule and words both the rule and the cell for
 * messages. The two judgeCell overloads return a verdict only; acting on the rule's blank and bad
 * settings is left to the caller. Number cells are sorted into missing, out of range, fractional
 * or taken, while text cells are trimmed and, for word columns, matched. columnRuleText formats
 * its limits through columnCellText, which first asks columnWrittenText for a kept text. Nothing
 * is stored between calls.
 */
#include "common/column_table.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "common/missing_value.h"
#include "zov/bind/datasets.h"
#include "zov/dataset.h"

namespace zov {

namespace {

// A missing value: the top 16 bits all ones.
bool missingValue(double v) {
  return (std::bit_cast<std::uint64_t>(v) & kMissingTop) == kMissingTop;
}

// Strips NULs as well as blanks from both ends. The result is a view into the caller's characters,
// so it must not outlive them.
std::string_view trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\0'))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0'))
    t.remove_suffix(1);
  return t;
}

// Folds only a to z, so the match does not depend on the locale; any other byte must be identical.
bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto up = [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

}  // namespace

cellVerdict judgeCell(const columnRule& rule, double v) {
  // A cell written as something no number of the rule can be (nan, inf,
  // a text) is read as missing with its text kept: it is outside the rule,
  // not blank.
  if (missingValue(v))
    return missingWrittenText(v).empty() && !missingReadFromText(v)
               ? cellVerdict::blank
               : cellVerdict::outOfRange;
  // Both limits are inclusive. An infinity fails even against the widest range, because it lies
  // beyond kColumnAnyNumber.
  const bool inside = v >= rule.low && v <= rule.high;  // false for NaN
  switch (rule.holds) {
    case cellHolds::name:
    case cellHolds::word:
      return cellVerdict::taken;
    case cellHolds::flag:
      if (v == 0.0 || v == 1.0) return cellVerdict::taken;
      return v > 0.0 && v < 1.0 ? cellVerdict::fractional
                                : cellVerdict::outOfRange;
    case cellHolds::whole:
    case cellHolds::date:
      // The range is tested before the fraction: with limits 1 to 36, 36.5 is outOfRange while 2.5
      // is fractional.
      if (!inside) return cellVerdict::outOfRange;
      return v == std::trunc(v) ? cellVerdict::taken : cellVerdict::fractional;
    case cellHolds::rate:
      return v > rule.low && v < rule.high ? cellVerdict::taken
                                           : cellVerdict::outOfRange;
    case cellHolds::real:
    case cellHolds::datetime:
      return inside ? cellVerdict::taken : cellVerdict::outOfRange;
  }
  return cellVerdict::outOfRange;
}

cellVerdict judgeCell(const columnRule& rule, std::string_view text) {
  text = trimmed(text);
  if (text.empty() || text == ".") return cellVerdict::blank;
  if (rule.holds != cellHolds::word) return cellVerdict::taken;
  // When known is set it decides alone; the words then serve only columnRuleText.
  if (rule.known != nullptr)
    return rule.known(text) ? cellVerdict::taken : cellVerdict::unknownWord;
  for (std::string_view w : rule.words)
    if (sameWord(w, text)) return cellVerdict::taken;
  return cellVerdict::unknownWord;
}

std::string columnWrittenText(double v) {
  if (missingReadFromText(v)) {
    char text[256];
    const int n = xdsmtext(v, text, static_cast<int>(sizeof text));
    // The returned count becomes the string's length, so it is held to 0 through 256: a negative
    // count gives an empty text, and nothing past the buffer is read.
    return std::string(text, static_cast<std::size_t>(
                                 std::clamp(n, 0, static_cast<int>(sizeof text))));
  }
  return missingWrittenText(v);
}

std::string columnCellText(double v) {
  if (std::string written = columnWrittenText(v); !written.empty())
    return written;
  char text[32];
  // Without a precision, to_chars writes the shortest digits that read back as the same double,
  // which fits in 32 characters. No NUL is added, hence the end pointer.
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

std::string columnRuleText(const columnRule& rule) {
  const auto n = columnCellText;
  const bool bounded =
      rule.low > -kColumnAnyNumber || rule.high < kColumnAnyNumber;
  switch (rule.holds) {
    case cellHolds::name:
      return "a name";
    case cellHolds::word: {
      std::span<const std::string_view> w = rule.words;
      std::string t = "one of ";
      if (rule.known != nullptr && !w.empty()) {
        t = "the name of " + std::string(w.front()) + ", such as ";
        w = w.subspan(1);
      }
      for (std::size_t i = 0; i < w.size(); ++i) {
        // The last word is joined by "or", the earlier ones by commas: three words give "A, B or
        // C", two give "A or B".
        if (i > 0) t += i + 1 == w.size() ? " or " : ", ";
        t += w[i];
      }
      return t;
    }
    case cellHolds::flag:
      return "0 or 1";
    case cellHolds::whole:
      if (!bounded) return "a whole number";
      return "a whole number from " + n(rule.low) + " to " + n(rule.high);
    case cellHolds::date:
      return "a date (a whole number of days from " + n(rule.low) + " to " +
             n(rule.high) + ")";
    case cellHolds::rate:
      return "a number strictly between " + n(rule.low) + " and " +
             n(rule.high);
    case cellHolds::real:
    case cellHolds::datetime:
      if (!bounded) return "a finite number";
      return "a number from " + n(rule.low) + " to " + n(rule.high);
  }
  return "";
}

}  // namespace zov
