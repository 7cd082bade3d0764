// Expanding one element of a variable list against a data set's variables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/parser/step_parser.h"

namespace zov::host::parser {
namespace {

// Variables in data-set order (1-based numbers): A1 N, A2 N, C N, S char,
// A3 N, X9 char.
const std::vector<variableInfo> kVars = {{"A1", true}, {"a2", true},
                                         {"C", true},  {"S", false},
                                         {"A3", true}, {"X9", false}};

struct expandCase {
  int kind;
  const char* first;
  const char* second;
  int form;
  int status;
  std::vector<std::int32_t> numbers;
};
// Expected numbers and statuses from the rules stated in step_parser.h.
const expandCase kCases[] = {
    {varNumeric, "c", "", formSingle, 0, {3}},
    {varNumeric, "nothere", "", formSingle, 4, {}},
    {varNumeric, "S", "", formSingle, 9, {}},
    {varAny, "S", "", formSingle, 0, {4}},
    {varNumeric, "A1", "A3", formNumbered, 0, {1, 2, 5}},
    {varNumeric, "A1", "A4", formNumbered, 10, {}},
    {varNumeric, "Z1", "Z3", formNumbered, 4, {}},
    {varNumeric, "A1", "B3", formNumbered, 11, {}},
    {varNumeric, "A3", "A1", formNumbered, 11, {}},
    {varNumeric, "a2", "A3", formRange, 5, {2, 3, 5}},
    {varAny, "a2", "A3", formRange, 0, {2, 3, 4, 5}},
    {varNumeric, "A3", "a2", formRange, 8, {}},
    {varNumeric, "A3", "nothere", formRange, 7, {}},
    {varAny, "A1", "X9", formRangeCharacter, 0, {4, 6}},
    {varNumeric, "A1", "X9", formRangeCharacter, 9, {}},
    {varNumeric, "A1", "X9", formRangeNumeric, 0, {1, 2, 3, 5}},
    {varNumeric, "a", "", formPrefix, 0, {1, 2, 5}},
    {varNumeric, "q", "", formPrefix, 0, {}},
    {varNumeric, "", "", formNumeric, 0, {1, 2, 3, 5}},
    {varNumeric, "", "", formCharacter, 9, {}},
    {varNumeric, "", "", formAll, 5, {1, 2, 3, 5}},
};

TEST(variableLists, Expand) {
  for (const expandCase& c : kCases) {
    SCOPED_TRACE(elementText(c.first, c.second, c.form) + " kind " +
                 std::to_string(c.kind));
    std::vector<std::int32_t> numbers;
    EXPECT_EQ(
        expandVariables(kVars, c.kind, c.first, c.second, c.form, numbers),
        c.status);
    if (c.status == 0 || c.status == 5) {
      EXPECT_EQ(numbers, c.numbers);
    }
  }
}

}  // namespace
}  // namespace zov::host::parser
