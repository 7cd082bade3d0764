// The module's grammar as the host parser receives it: the stored keyword
// list, and tables whose every spelling is a keyword of that list and whose
// bits and slots fit a statement node.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "entry/parse.h"
#include "x11/table_dictionary.h"

namespace zov {
namespace {

using namespace grammar;

std::vector<std::string> storedEntries() {
  std::vector<std::string> out;
  const unsigned char* list = kX12Grammar.keywordList;
  for (int i = 0; i < kKeywordListEntries; ++i) {
    const unsigned char* e = list + kX12Grammar.keywordOffsets[i];
    out.emplace_back(reinterpret_cast<const char*>(e + 1), e[0]);
  }
  return out;
}

TEST(grammar, StoredKeywordList) {
  std::vector<std::string> entries = storedEntries();
  ASSERT_EQ(entries.size(), 332u);
  EXPECT_EQ(entries[0], "ENDJB");
  EXPECT_EQ(entries[18], "RESERVED5");
  EXPECT_EQ(entries[19], "(");
  EXPECT_EQ(entries[25], "=");
  EXPECT_EQ(entries[26], "A1");
  EXPECT_EQ(entries[330], "_NUMERIC_");
  EXPECT_EQ(entries[331], "$$$");
}

// Every spelling the tables use, with where it stands.
void collect(std::string_view names, const std::string& where,
             std::vector<std::pair<std::string, std::string>>& out) {
  std::size_t at = 0;
  while (at <= names.size()) {
    std::size_t bar = names.find('|', at);
    if (bar == std::string_view::npos) bar = names.size();
    std::string one(names.substr(at, bar - at));
    if (!one.empty() && one.back() == '$') one.pop_back();
    if (!one.empty()) out.emplace_back(one, where);
    at = bar + 1;
  }
}
void collect(std::span<const choice> choices, const std::string& where,
             std::vector<std::pair<std::string, std::string>>& out) {
  for (const choice& c : choices) {
    collect(c.names, where, out);
    collect(c.sub, where + "/" + std::string(c.names), out);
  }
}

TEST(grammar, TablesUseTheKeywordsAndFitANode) {
  std::set<std::string> keywords;
  std::vector<std::string> entries = storedEntries();
  for (std::size_t i = 26; i + 1 < entries.size(); ++i) {
    std::string k = entries[i];
    if (!k.empty() && k.back() == '$') k.pop_back();
    keywords.insert(k);
  }
  std::vector<std::pair<std::string, std::string>> used;
  auto checkOption = [&](const option& o, const std::string& where) {
    std::string here = where + " " + std::string(o.names);
    collect(o.names, here, used);
    collect(o.choices, here, used);
    collect(o.prefix, here, used);
    for (int v : {int{o.bit}, int{o.listBit}})
      EXPECT_LT(v, kOptionFlagBits) << here;
    for (int v : {int{o.slot}, int{o.slot2}, int{o.endSlot}, int{o.listSlot}})
      EXPECT_LT(v, kMaxOptionSlots) << here;
  };
  ASSERT_FALSE(kX12Grammar.statements.empty());
  for (const statement& s : kX12Grammar.statements) {
    std::string where(s.names);
    collect(s.names, where, used);
    for (const option& o : s.options) checkOption(o, where);
    for (const option& o : s.slashOptions) checkOption(o, where + " /");
    if (s.positional != nullptr) checkOption(*s.positional, where);
  }
  for (const auto& [word, where] : used)
    EXPECT_TRUE(keywords.count(word)) << word << " in " << where;
}

// OUTPUT sets the bit of each table keyword's selection number and TABLES
// lists the same numbers: both must agree with each other and with the
// OUT= slots of the table dictionary.
TEST(grammar, TableKeywordsAgreeWithTheDictionary) {
  const statement* output = nullptr;
  const statement* tables = nullptr;
  for (const statement& s : kX12Grammar.statements) {
    if (s.names == "OUTPUT") output = &s;
    if (s.names.starts_with("TABLES")) tables = &s;
  }
  ASSERT_NE(output, nullptr);
  ASSERT_NE(tables, nullptr);
  ASSERT_NE(tables->positional, nullptr);
  std::set<int> slots;
  for (int n = 1; n <= kTableCount; ++n) slots.insert(tableSlot(n));
  std::map<std::string_view, int> bitOf;
  for (const option& o : output->options) {
    if (o.bit < 0) continue;
    bitOf[o.names] = o.bit;
    EXPECT_TRUE(slots.count(o.bit)) << o.names << " bit " << o.bit;
  }
  for (const choice& c : tables->positional->choices) {
    ASSERT_TRUE(bitOf.count(c.names)) << c.names;
    EXPECT_EQ(bitOf[c.names], c.value) << c.names;
  }
}

}  // namespace
}  // namespace zov
