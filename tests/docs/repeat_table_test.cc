// The guide's table of what an option given more than once does is made
// from the repeat rule of each option in the grammars, the same field the
// statement parser reads: the committed table must be the one the grammars
// give.  tools/repeat_table.sh writes it (ZOV_WRITE_REPEAT_TABLE=1).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "entry/event_step.h"
#include "entry/parse.h"
#include "zov/grammar.h"

namespace {

namespace fs = std::filesystem;
using namespace zov::grammar;

const fs::path kStatementsPage =
    fs::path(ZOV_SOURCE_DIR) / "docs/guide/statements.md";
constexpr const char* kBegin =
    "<!-- The table below is made from the grammars by "
    "tools/repeat_table.sh. -->";
constexpr const char* kEnd = "<!-- End of the table of repeats. -->";

std::string canonicalName(std::string_view names) {
  return std::string(names.substr(0, names.find('|')));
}

std::string spelled(const option& o, bool slash) {
  return std::string("`") + (slash ? "/ " : "") + canonicalName(o.names) +
         (o.kind == valueKind::flag ? "" : "=") + "`";
}

void append(std::string& list, const std::string& item) {
  list += (list.empty() ? "" : ", ") + item;
}

// One row per statement with options: the options whose later value
// replaces the earlier whole, those that join or add, and what a later
// statement of the kind does.  Flags are left out (the paragraph above
// the table says what they do).
std::string repeatTable() {
  struct grammarEntry {
    const char* procedure;
    const tables* grammar;
  } const grammars[] = {{"X12, X13", &zov::kX12Grammar},
                        {"EVENT", &zov::kEventGrammar},
                        {"DATEKEY", &zov::kDatekeyGrammar}};
  std::string out =
      "| PROC | Statement | The later value replaces the earlier whole | "
      "Joins or adds | A later statement of the kind |\n"
      "|---|---|---|---|---|\n";
  for (const auto& g : grammars)
    for (const statement& st : g.grammar->statements) {
      std::string replaced, joined, later;
      bool any = false;
      for (int part = 0; part < 2; ++part)
        for (const option& o : part == 0 ? st.options : st.slashOptions) {
          if (o.kind == valueKind::flag) continue;
          any = true;
          const std::string name = spelled(o, part == 1);
          switch (o.repeat) {
            case repeatRule::replace:
              append(replaced, name);
              if (st.adds && o.once) append(later, name + " replaced");
              break;
            case repeatRule::join:
              append(joined, name + " joins");
              break;
            case repeatRule::add:
              append(joined, name + " adds");
              break;
          }
        }
      if (!any) continue;
      if (st.procedure)
        later = "(one PROC statement)";
      else if (st.adds)
        later = "adds: what each statement gives is used" +
                (later.empty() ? std::string() : "; " + later);
      else
        later =
            "each option it gives replaces the earlier statement's, as "
            "in one statement";
      out += std::string("| ") + g.procedure + " | " + canonicalName(st.names) +
             " | " + (replaced.empty() ? "none" : replaced) + " | " +
             (joined.empty() ? "none" : joined) + " | " + later + " |\n";
    }
  return out;
}

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RepeatTable, TheGuideHasTheTableTheGrammarsGive) {
  std::string page = readText(kStatementsPage);
  const std::size_t begin = page.find(kBegin);
  const std::size_t end = page.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << "no table of repeats in the guide";
  ASSERT_NE(end, std::string::npos);
  const std::size_t from = begin + std::string(kBegin).size() + 1;
  const std::string table = repeatTable();
  const char* write = std::getenv("ZOV_WRITE_REPEAT_TABLE");
  if (write != nullptr && std::string(write) == "1") {
    page.replace(from, end - from, table);
    std::ofstream(kStatementsPage, std::ios::binary) << page;
    return;
  }
  EXPECT_EQ(page.substr(from, end - from), table)
      << "run tools/repeat_table.sh to write the table the grammars give";
}

}  // namespace
