// The program reader's tokens and statements.
#include "host/parser/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov::host::parser {
namespace {

// The tokens of every statement as "text" (quoted: 'text', literals with
// their suffix), statements separated by " ; ".
std::string render(const std::vector<statementText>& statements) {
  std::string out;
  for (const auto& s : statements) {
    // The separator is written only once something has been rendered. An empty statement between
    // two others would show as two separators in a row, so "a;;b" giving "a ; b" also checks that
    // the reader returns no statement for the extra semicolon.
    if (!out.empty()) out += " ; ";
    for (std::size_t i = 0; i < s.tokens.size(); ++i) {
      const token& t = s.tokens[i];
      if (i > 0) out += ' ';
      switch (t.kind) {
        case tokenKind::quoted:
          // The text goes out without escaping, so the doubled quote in 'it''s' must already have
          // become one for the case to match 'it's'.
          out += "'" + t.text + "'";
          break;
        case tokenKind::dateLiteral:
          out += "'" + t.text + "'d";
          break;
        case tokenKind::datetimeLiteral:
          out += "'" + t.text + "'dt";
          break;
        case tokenKind::word:
          out += "w:" + t.text;
          break;
        case tokenKind::compound:
          out += "c:" + t.text;
          break;
        case tokenKind::number:
          out += "n:" + t.text;
          break;
        default:
          out += t.text;
      }
    }
  }
  return out;
}

struct lexCase {
  const char* text;
  const char* tokens;
};
// Expected renderings written by hand from the rules in lexer.h.
const lexCase kCases[] = {
    {"proc x12 data=work.a;", "proc x12 data = c:work.a"},
    {"/* all */ a /* of */ b;", "a b"},
    {"* a comment statement; a;", "a"},
    {"* say ';' here; b;", "b"},
    {"x = 'it''s';", "x = 'it's'"},
    {"t='01jan1990'd u=\"1jan90:10:00\"DT;",
     "t = '01jan1990'd u = '1jan90:10:00'dt"},
    {"span=(1990Q1, 2000q4);", "span = ( w:1990Q1 , w:2000q4 )"},
    {"b=(.5 -1e-3 2. 7F);", "b = ( n:.5 - n:1e-3 n:2. w:7F )"},
    {"a;;b", "a ; b"},
    {"var a--b c-numeric-d p:;", "var a - - b c - numeric - d p :"},
};

TEST(lexer, TokensOfStatements) {
  for (const lexCase& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<lexError> errors;
    // Each case starts with its own empty error list, so the check after this one covers this text
    // alone.
    EXPECT_EQ(render(readStatements(c.text, errors)), c.tokens);
    EXPECT_TRUE(errors.empty());
  }
}

TEST(lexer, PositionsAndNumbers) {
  std::vector<lexError> errors;
  auto s = readStatements("proc x12\n  data = a ;\nrun", errors);
  // The checks below index both statements, so a wrong count has to end the test here.
  ASSERT_EQ(s.size(), 2u);
  // "data" is line 2, column 3; the last statement lacks its ";".
  EXPECT_EQ(s[0].tokens[2].line, 2);
  // Tokens are counted from 0 (proc, x12, data), lines and columns from 1; two blanks precede
  // "data" on its line.
  EXPECT_EQ(s[0].tokens[2].column, 3);
  EXPECT_TRUE(s[0].ended);
  EXPECT_FALSE(s[1].ended);
  auto n = readStatements("x=1.25e2;", errors);
  EXPECT_DOUBLE_EQ(n[0].tokens[2].number, 125.0);
}

TEST(lexer, UnclosedQuoteAndComment) {
  std::vector<lexError> errors;
  auto s = readStatements("a;\nb = 'open;\nc;", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 2);
  // The error points at the opening quote, not at the end of the text where the search for its
  // partner gave up.
  EXPECT_EQ(errors[0].column, 5);
  EXPECT_EQ(s.size(), 1u);  // a; "b = 'open..." is cut short and dropped
  // Emptied so that the count of one below belongs to the comment case alone.
  errors.clear();
  readStatements("a; /* never closed\n b;", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 1);
  EXPECT_EQ(errors[0].column, 4);
}

}  // namespace
}  // namespace zov::host::parser
