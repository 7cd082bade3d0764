// The program reader's tokens: a program's text becomes statements of
// tokens, each token with its line and column.
//
// Comments: /* ... */ anywhere outside quotes, and a statement that begins
// with "*" runs to the next ";" and is dropped.  Names are case-insensitive
// (kept as written; compare with equalsIgnoreCase).  Quoted strings take
// '...' or "..." with a doubled quote standing for one; a quoted string
// followed at once by d, t or dt is a date, time or datetime literal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zov::host::parser {

enum class tokenKind {
  name,             // letters, digits, underscores; not beginning with a digit
  compound,         // name.name (a library and a member)
  number,           // 12, 1.5, .5, 1e-3 (never signed: "-" is punctuation)
  word,             // begins with a digit and goes on with letters: 1990Q1
  quoted,           // a quoted string (text without the quotes)
  dateLiteral,      // '01JAN1990'd (text without the quotes)
  timeLiteral,      // '12:00't
  datetimeLiteral,  // '01JAN1990:12:00'dt
  punctuation,      // ( ) , - / : = . * and any other single character
};

struct token {
  tokenKind kind = tokenKind::name;
  std::string text;          // as written (quoted: without the quotes)
  double number = 0;         // kind number
  int line = 1;              // 1-based
  int column = 1;            // 1-based
  bool spaceBefore = false;  // white space or a comment before the token
  bool is(char c) const {
    return kind == tokenKind::punctuation && text.size() == 1 && text[0] == c;
  }
  bool isName() const { return kind == tokenKind::name; }
};

// One statement: its tokens, without the ending ";".
struct statementText {
  std::vector<token> tokens;
  int line = 1;  // where it began
  int column = 1;
  bool ended = true;  // false when the text ended before its ";"
};

// A fault of the text itself (unterminated quote or comment).
struct lexError {
  std::string message;
  int line = 0;
  int column = 0;
};

// Splits a program into statements.  Faults are appended to `errors`; the
// text after an unterminated quote or comment is dropped, with the statement
// it cut short.
std::vector<statementText> readStatements(std::string_view text,
                                          std::vector<lexError>& errors);

bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string upperCase(std::string_view s);

}  // namespace zov::host::parser
