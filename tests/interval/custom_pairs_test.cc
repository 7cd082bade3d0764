// Reading INTERVALDS option texts into pairs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interval/custom.h"

namespace zov {
namespace {

struct Pair {
  std::string name, library, member;
};

std::vector<Pair> pairsOf(const char* text) {
  std::vector<Pair> out;
  const char* cursor = nullptr;
  intervalDsPair p;
  while (cintpair(text, &p, &cursor) == 0) {
    out.push_back({std::string(p.name, p.nameLength),
                   std::string(p.library, p.libraryLength),
                   std::string(p.member, p.memberLength)});
    // Fields are blank-padded to 32 characters.
    EXPECT_EQ(p.name[31], p.nameLength == 32 ? p.name[31] : ' ');
  }
  EXPECT_EQ(cursor, nullptr);  // null again after the last pair
  return out;
}

TEST(CustomPairs, OptionTexts) {
  struct Case {
    const char* text;
    std::vector<Pair> pairs;
  } const cases[] = {
      {"(MyInt=work.cal,Q2 = lib.qtrs)",
       {{"MyInt", "work", "cal"}, {"Q2", "lib", "qtrs"}}},
      {"MYINT=CAL", {{"MYINT", "", "CAL"}}},
      {"MYINT", {}},                     // a name without a value
      {"A=a.b.c", {{"A", "a", "b.c"}}},  // further dots in the member
      {"  (( A , B ) C=D", {{"A", "", "B"}, {"C", "", "D"}}},
      {"", {}},
      {"A=X B", {{"A", "", "X"}}},  // the last name has no value
      {"A=.M", {{"A", "", "M"}}},   // an empty library
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<Pair> got = pairsOf(c.text);
    ASSERT_EQ(got.size(), c.pairs.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.pairs[i].name);
      EXPECT_EQ(got[i].library, c.pairs[i].library);
      EXPECT_EQ(got[i].member, c.pairs[i].member);
    }
  }
  // A name of 40 characters keeps its first 32.
  const std::string longName(40, 'N');
  const std::string text = longName + "=LIB.MEM";
  const std::vector<Pair> got = pairsOf(text.c_str());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, std::string(32, 'N'));
  EXPECT_EQ(got[0].member, "MEM");
  // A null text has no pairs.
  const char* cursor = nullptr;
  intervalDsPair p;
  EXPECT_EQ(cintpair(nullptr, &p, &cursor), 1);
}

}  // namespace
}  // namespace zov
