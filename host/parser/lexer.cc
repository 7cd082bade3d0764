#include "host/parser/lexer.h"

#include <cctype>
#include <cstdlib>

namespace zov::host::parser {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

namespace {

bool nameStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool nameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool outsideAscii(char c) {
  return (static_cast<unsigned char>(c) & 0x80) != 0;
}

class scanner {
 public:
  scanner(std::string_view text, std::vector<lexError>& errors)
      : text_(text), errors_(errors), errorsBefore_(errors.size()) {}

  std::vector<statementText> run() {
    std::vector<statementText> out;
    statementText current;
    bool inStatement = false;
    bool commentStatement = false;
    bool space = true;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        advance();
        space = true;
        continue;
      }
      if (std::isspace(static_cast<unsigned char>(c))) {
        advance();
        space = true;
        continue;
      }
      if (c == '/' && peek(1) == '*') {
        int line = line_, column = column_;
        advance();
        advance();
        bool closed = false;
        while (pos_ < text_.size()) {
          if (text_[pos_] == '*' && peek(1) == '/') {
            advance();
            advance();
            closed = true;
            break;
          }
          advance();
        }
        if (!closed)
          errors_.push_back({"a comment that begins here is not closed with */",
                             line, column});
        commentLine_ = line;
        commentColumn_ = column;
        space = true;
        continue;
      }
      // A */ outside a comment closes nothing: a comment written inside
      // another one ends at the first */, and the rest of the outer one
      // would be read as statements (a * there starting a comment statement
      // that takes the next statement with it).  It is read as a token no
      // statement takes, which says why: the statement is refused with it.
      if (c == '*' && peek(1) == '/') {
        token t;
        t.line = line_;
        t.column = column_;
        t.spaceBefore = space;
        t.kind = tokenKind::punctuation;
        t.text = "*/ (which closes no comment here";
        if (commentLine_ > 0)
          t.text +=
              ": comments do not nest, and the comment that begins at "
              "line " +
              std::to_string(commentLine_) + ", column " +
              std::to_string(commentColumn_) +
              " ended at the first */ after it";
        t.text += ")";
        advance();
        advance();
        space = false;
        if (!inStatement) {
          current.line = t.line;
          current.column = t.column;
          inStatement = true;
        }
        current.tokens.push_back(std::move(t));
        continue;
      }
      if (commentStatement) {
        if (c == ';')
          commentStatement = false;
        else if (c == '\'' || c == '"') {
          if (!skipQuoted()) return finish(out, current, inStatement);
          continue;
        }
        advance();
        continue;
      }
      if (c == ';') {
        advance();
        if (inStatement) {
          out.push_back(std::move(current));
        }
        current = statementText{};
        inStatement = false;
        space = true;
        continue;
      }
      if (!inStatement && c == '*') {
        commentStatement = true;
        advance();
        continue;
      }
      token t;
      t.line = line_;
      t.column = column_;
      t.spaceBefore = space;
      space = false;
      if (!inStatement) {
        current.line = line_;
        current.column = column_;
        inStatement = true;
      }
      if (c == '\'' || c == '"') {
        if (!quoted(t)) return finish(out, current, inStatement);
      } else if (nameStart(c) || outsideAscii(c)) {
        std::size_t start = pos_;
        bool foreign = nameRun();
        t.kind = tokenKind::name;
        if (pos_ + 1 < text_.size() && text_[pos_] == '.' &&
            (nameStart(text_[pos_ + 1]) || outsideAscii(text_[pos_ + 1]))) {
          advance();
          foreign = nameRun() || foreign;
          t.kind = tokenKind::compound;
        }
        t.text = std::string(text_.substr(start, pos_ - start));
        // A letter outside ASCII (an accented letter in UTF-8) is no part
        // of a name: the word, as written, becomes a token no statement
        // takes, which says why, so the statement is refused with it
        // (reading on would take a part of the word as the name).
        if (foreign) {
          t.kind = tokenKind::punctuation;
          t.text += " (a name holds only the letters A to Z, the digits and _)";
        }
      } else if (digit(c) || (c == '.' && digit(peek(1)))) {
        number(t);
      } else {
        t.kind = tokenKind::punctuation;
        t.text = std::string(1, c);
        advance();
      }
      current.tokens.push_back(std::move(t));
    }
    return finish(out, current, inStatement);
  }

 private:
  std::vector<statementText> finish(std::vector<statementText>& out,
                                    statementText& current, bool inStatement) {
    // A statement cut short by an unclosed quote or comment is dropped: it
    // is not what the user wrote.
    if (inStatement && !current.tokens.empty() &&
        errors_.size() == errorsBefore_) {
      current.ended = false;
      out.push_back(std::move(current));
    }
    return std::move(out);
  }

  // Reads the letters, digits and _ of a name from the cursor, and any
  // byte outside ASCII among them; true when there was such a byte.
  bool nameRun() {
    bool foreign = false;
    while (pos_ < text_.size() &&
           (nameChar(text_[pos_]) || outsideAscii(text_[pos_]))) {
      foreign = foreign || outsideAscii(text_[pos_]);
      advance();
    }
    return foreign;
  }

  char peek(std::size_t k) const {
    return pos_ + k < text_.size() ? text_[pos_ + k] : '\0';
  }
  void advance() {
    if (text_[pos_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++pos_;
  }

  // Skips a quoted string inside a comment statement; false at an
  // unterminated quote.
  bool skipQuoted() {
    token t;
    return quoted(t);
  }

  bool quoted(token& t) {
    char q = text_[pos_];
    int line = line_, column = column_;
    advance();
    std::string s;
    for (;;) {
      if (pos_ >= text_.size()) {
        errors_.push_back(
            {"a quoted string that begins here is not closed", line, column});
        return false;
      }
      char c = text_[pos_];
      if (c == q) {
        if (peek(1) == q) {
          s.push_back(q);
          advance();
          advance();
          continue;
        }
        advance();
        break;
      }
      s.push_back(c);
      advance();
    }
    t.kind = tokenKind::quoted;
    t.text = std::move(s);
    // A suffix d, t or dt right after the quote makes a literal.
    std::size_t n = 0;
    while (pos_ + n < text_.size() && nameChar(text_[pos_ + n])) ++n;
    std::string suffix = upperCase(text_.substr(pos_, n));
    if (suffix == "D" || suffix == "T" || suffix == "DT") {
      t.kind = suffix == "D"   ? tokenKind::dateLiteral
               : suffix == "T" ? tokenKind::timeLiteral
                               : tokenKind::datetimeLiteral;
      for (std::size_t i = 0; i < n; ++i) advance();
    }
    return true;
  }

  void number(token& t) {
    std::size_t start = pos_;
    while (pos_ < text_.size() && digit(text_[pos_])) advance();
    if (pos_ < text_.size() && text_[pos_] == '.' && digit(peek(1))) {
      advance();
      while (pos_ < text_.size() && digit(text_[pos_])) advance();
    } else if (pos_ < text_.size() && text_[pos_] == '.' &&
               !nameStart(peek(1))) {
      advance();  // "1." is a number
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      std::size_t k = 1;
      if (peek(k) == '+' || peek(k) == '-') ++k;
      if (digit(peek(k))) {
        for (std::size_t i = 0; i < k; ++i) advance();
        while (pos_ < text_.size() && digit(text_[pos_])) advance();
      }
    }
    if (pos_ < text_.size() && nameChar(text_[pos_])) {
      // 1990Q1, 01JAN1990: a word that begins with digits.
      while (pos_ < text_.size() && nameChar(text_[pos_])) advance();
      t.kind = tokenKind::word;
      t.text = std::string(text_.substr(start, pos_ - start));
      return;
    }
    t.kind = tokenKind::number;
    t.text = std::string(text_.substr(start, pos_ - start));
    t.number = std::strtod(t.text.c_str(), nullptr);
  }

  std::string_view text_;
  // Where the last /* comment began (for a */ that closes nothing).
  int commentLine_ = 0, commentColumn_ = 0;
  std::vector<lexError>& errors_;
  std::size_t errorsBefore_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

}  // namespace

std::vector<statementText> readStatements(std::string_view text,
                                          std::vector<lexError>& errors) {
  return scanner(text, errors).run();
}

}  // namespace zov::host::parser
