// The reference pages of the user's guide against the system itself:
// docs/guide/statements.md names every statement of the PROC X12/X13, EVENT
// and DATEKEY grammars with every option spelling and every keyword value,
// and nothing the grammars do not hold; docs/guide/tables.md names every
// table keyword of OUTPUT and TABLES and every table of the dictionary that
// has a short name, says of each whether OUTPUT saves it, TABLES prints it
// and it is printed by default as the dictionary and the grammar say, and
// names only tables and titles the system prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/docs/guide_text.h"
#include "entry/event_step.h"
#include "entry/parse.h"
#include "x11/table_dictionary.h"
#include "zov/grammar.h"

namespace zov {
namespace {

namespace fs = std::filesystem;
using zov::testing::backticked;
using grammar::valueKind;

std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const fs::path kGuide = fs::path(ZOV_SOURCE_DIR) / "docs" / "guide";

std::vector<std::string> spellings(std::string_view names) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from <= names.size()) {
    const std::size_t bar = names.find('|', from);
    out.emplace_back(names.substr(from, bar == names.npos ? names.npos
                                                          : bar - from));
    if (bar == names.npos) break;
    from = bar + 1;
  }
  return out;
}

std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::size_t from = row.find('|');
  while (from != std::string::npos) {
    const std::size_t to = row.find('|', from + 1);
    if (to == std::string::npos) break;
    out.push_back(row.substr(from + 1, to - from - 1));
    from = to;
  }
  return out;
}

bool hasWord(const std::string& text, const std::string& word) {
  static const std::string kWordChars =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
  for (std::size_t at = text.find(word); at != std::string::npos;
       at = text.find(word, at + 1)) {
    const bool before =
        at == 0 || kWordChars.find(text[at - 1]) == std::string::npos;
    const std::size_t end = at + word.size();
    const bool after =
        end == text.size() || kWordChars.find(text[end]) == std::string::npos;
    if (before && after) return true;
  }
  return false;
}

// A statement section of statements.md: its heading's spellings, its
// option rows (first cell: the option's spellings), its whole text.
struct section {
  std::string procedure;  // X12, EVENT or DATEKEY
  std::vector<std::string> names;
  std::map<std::string, std::string> rows;  // spelling -> the row
  std::string text;
};

std::vector<section> statementSections() {
  std::vector<section> out;
  std::istringstream in(readText(kGuide / "statements.md"));
  std::string line, procedure;
  while (std::getline(in, line)) {
    if (line.rfind("## PROC ", 0) == 0) {
      procedure = line.substr(8, line.find_first_of(" ", 8) - 8);
    } else if (line.rfind("### ", 0) == 0) {
      section s;
      s.procedure = procedure;
      std::string heading = line.substr(4);
      std::size_t at = 0;
      while (at != std::string::npos) {
        const std::size_t bar = heading.find(" | ", at);
        s.names.push_back(heading.substr(
            at, bar == std::string::npos ? bar : bar - at));
        at = bar == std::string::npos ? bar : bar + 3;
      }
      out.push_back(s);
    } else if (!out.empty()) {
      out.back().text += line + "\n";
      if (line.rfind("| `", 0) == 0) {
        const std::vector<std::string> c = cells(line);
        for (const std::string& name : backticked(c.at(0)))
          out.back().rows[name] = line;
      }
    }
  }
  return out;
}

// The spelling an option has in the guide's first column: NAME= for an
// option with a value, NAME for a flag, "/ " before an option after "/".
std::string written(std::string_view name, const grammar::option& o,
                    bool slash) {
  return (slash ? "/ " : "") + std::string(name) +
         (o.kind == valueKind::flag ? "" : "=");
}

// The keyword values of an option that its row must name: its choices and
// their sub-lists, and the names of its sub-options.
void keywordsOf(const grammar::option& o, std::vector<std::string>& out) {
  for (const auto& c : o.choices) {
    out.push_back(spellings(c.names).front());
    for (const auto& sub : c.sub) out.push_back(spellings(sub.names).front());
  }
  for (const auto& p : o.prefix) out.push_back(spellings(p.names).front());
  for (const auto& sub : o.subOptions) out.push_back(std::string(sub.names));
}

TEST(GuideStatements, EveryOptionOfTheGrammarsAndNoOther) {
  const std::vector<section> sections = statementSections();
  const std::pair<const char*, const grammar::tables*> grammars[] = {
      {"X12", &kX12Grammar}, {"EVENT", &kEventGrammar},
      {"DATEKEY", &kDatekeyGrammar}};
  std::set<std::pair<std::string, std::string>> known;  // procedure, name
  for (const auto& [name, g] : grammars) {
    // A lambda captures a variable, not a structured binding (C++20 allows
    // both, clang 14 only the variable).
    const char* const procedure = name;
    for (const grammar::statement& st : g->statements) {
      const std::vector<std::string> names = spellings(st.names);
      known.insert({procedure, names.front()});
      SCOPED_TRACE(std::string(procedure) + " " + names.front());
      const auto s = std::find_if(
          sections.begin(), sections.end(), [&](const section& x) {
            return x.procedure == procedure && x.names.front() == names.front();
          });
      ASSERT_NE(s, sections.end()) << "no section for the statement";
      EXPECT_EQ(s->names, names) << "the heading names every spelling";
      std::set<std::string> expected;
      auto add = [&](std::span<const grammar::option> options, bool slash) {
        for (const grammar::option& o : options)
          for (const std::string& n : spellings(o.names)) {
            const std::string w = written(n, o, slash);
            expected.insert(w);
            const auto row = s->rows.find(w);
            if (row == s->rows.end()) continue;
            std::vector<std::string> keywords;
            keywordsOf(o, keywords);
            for (const std::string& k : keywords)
              EXPECT_TRUE(hasWord(row->second, k))
                  << w << " does not name its value " << k;
          }
      };
      // A statement of several forms (REGRESSION PREDEFINED= and
      // REGRESSION USERVAR=) stands in the grammar once per form: its
      // section documents the options of every form.
      for (const grammar::statement& form : g->statements)
        if (spellings(form.names) == names) {
          add(form.options, false);
          add(form.slashOptions, true);
        }
      std::set<std::string> documented;
      for (const auto& [name, row] : s->rows) documented.insert(name);
      EXPECT_EQ(documented, expected);
      if (st.positional != nullptr) {
        for (const auto& c : st.positional->choices) {
          EXPECT_TRUE(hasWord(s->text, spellings(c.names).front()))
              << "the list keyword " << c.names;
        }
      }
    }
  }
  for (const section& s : sections)
    EXPECT_TRUE(known.count({s.procedure, s.names.front()}))
        << s.procedure << " has no statement " << s.names.front();
}

// ---- tables ----------------------------------------------------------------

struct tableRow {
  std::string meaning, mode, output, tables, printed;
};

// The rows of the first two tables of tables.md (name -> row) and the
// titles of the third.
void tablePages(std::map<std::string, tableRow>& named,
                std::vector<std::string>& titles) {
  std::istringstream in(readText(kGuide / "tables.md"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> c = cells(line);
    const std::vector<std::string> name = backticked(c.at(0));
    ASSERT_EQ(name.size(), 1u) << line;
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
      return s;
    };
    if (c.size() == 6)
      named[name[0]] = {trim(c[1]), trim(c[2]), trim(c[3]), trim(c[4]),
                        trim(c[5])};
    else
      titles.push_back(name[0]);
  }
}

// The short names of the OUT= slots (catalogue 637, 1499 + slot).
std::map<int, std::string> shortNames() {
  std::map<int, std::string> out;
  for (const auto& e : fs::directory_iterator(fs::path(ZOV_SOURCE_DIR) /
                                              "host" / "catalogues")) {
    if (e.path().filename().string().rfind("637-", 0) != 0) continue;
    std::istringstream in(readText(e.path()));
    std::string line;
    static const std::regex entry(R"(^(\d+)\|TEXT\|(.*)$)");
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_match(line, m, entry)) continue;
      const int number = std::stoi(m[1]);
      if (number > kShortNameBase && number <= kShortNameBase + kSlotCount)
        out[number - kShortNameBase] = m[2];
    }
  }
  return out;
}

std::string catalogueTexts() {
  std::string out;
  for (const auto& e : fs::directory_iterator(fs::path(ZOV_SOURCE_DIR) /
                                              "host" / "catalogues"))
    out += readText(e.path());
  return out;
}

const grammar::statement& statementNamed(const std::string& name) {
  for (const grammar::statement& st : kX12Grammar.statements)
    if (spellings(st.names).front() == name) return st;
  ADD_FAILURE() << "no statement " << name;
  return kX12Grammar.statements.front();
}

TEST(GuideTables, EveryTableKeywordAndDictionaryTable) {
  std::map<std::string, tableRow> named;
  std::vector<std::string> titles;
  tablePages(named, titles);
  ASSERT_FALSE(named.empty());

  // OUTPUT keywords: the table of each (the slot of its first bit).
  std::map<std::string, int> outputTables;
  for (const grammar::option& o : statementNamed("OUTPUT").options) {
    int bit = o.bit;
    if (bit < 0 && o.does[0].kind == grammar::effectKind::setBit)
      bit = o.does[0].target;
    if (bit < 1 || bit > kSlotCount || slotTableList[bit - 1] == 0) continue;
    outputTables[std::string(o.names)] = slotTableList[bit - 1];
  }
  ASSERT_GT(outputTables.size(), 40u);
  std::set<std::string> tablesWords;
  for (const auto& c : statementNamed("TABLES").positional->choices)
    tablesWords.insert(std::string(c.names));

  for (const auto& [name, table] : outputTables) {
    SCOPED_TRACE(name);
    const auto row = named.find(name);
    ASSERT_NE(row, named.end()) << "no row for the OUTPUT keyword";
    EXPECT_EQ(row->second.output, "yes");
    EXPECT_EQ(row->second.tables, tablesWords.count(name) ? "yes" : "no");
    EXPECT_EQ(row->second.printed,
              defaultPrintTable[table - 1] != 0 ? "yes" : "no");
    EXPECT_FALSE(row->second.meaning.empty());
    EXPECT_FALSE(row->second.mode.empty());
  }
  for (const std::string& w : tablesWords)
    EXPECT_TRUE(outputTables.count(w)) << w << " is a TABLES keyword only";

  // Every table of the dictionary with a short name is in the guide.
  const std::map<int, std::string> shortName = shortNames();
  for (int n = 1; n <= kTableCount; ++n) {
    const int slot = tableSlot(n);
    const auto s = shortName.find(slot);
    if (slot == 0 || s == shortName.end()) continue;
    EXPECT_TRUE(named.count(s->second)) << "table " << n << " " << s->second;
  }

  // The other rows: tables the listing prints by their name, which no
  // statement saves or asks for.
  std::string sources;
  for (const char* folder : {"output", "x11", "diag", "regarima"})
    for (const auto& e : fs::recursive_directory_iterator(
             fs::path(ZOV_SOURCE_DIR) / folder))
      if (e.path().extension() == ".cc") sources += readText(e.path());
  for (const auto& [name, row] : named) {
    if (outputTables.count(name)) continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(row.output, "no");
    EXPECT_EQ(row.tables, "no");
    EXPECT_NE(sources.find("\"" + name + "\""), std::string::npos)
        << "no table of that name is written";
  }

  // The titles of the tables without a letter are titles of the system.
  const std::string texts = catalogueTexts();
  ASSERT_FALSE(titles.empty());
  for (const std::string& t : titles)
    EXPECT_NE(texts.find("|TEXT|" + t), std::string::npos) << t;
}

}  // namespace
}  // namespace zov
