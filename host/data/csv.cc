#include "host/data/csv.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "host/data/host_formats.h"
#include "host/data/host_missing.h"
#include "host/data/text.h"

namespace zov::host::data {
namespace {

constexpr std::size_t kMaxText = 32767;

struct cell {
  std::string text;
  bool quoted = false;
};

// The bytes of an input from an offset on, a chunk at a time.
class charSource {
 public:
  charSource(csvInput& in, std::uint64_t offset) : in_(in), base_(offset) {}

  bool atEnd() { return pos_ >= len_ && !fill(); }
  // Only when !atEnd().
  char peek() const { return buffer_[pos_]; }
  void skip() { ++pos_; }
  std::uint64_t offset() const { return base_ + pos_; }
  // The errno of a failed read, 0 when none.
  int failure() const { return failure_; }

 private:
  bool fill() {
    if (failure_ != 0) return false;
    base_ += len_;
    pos_ = len_ = 0;
    const std::int64_t n = in_.readAt(base_, buffer_, sizeof buffer_);
    if (n < 0) {
      failure_ = errno != 0 ? errno : EIO;
      return false;
    }
    len_ = static_cast<std::size_t>(n);
    return len_ > 0;
  }

  csvInput& in_;
  std::uint64_t base_;
  std::size_t pos_ = 0, len_ = 0;
  int failure_ = 0;
  char buffer_[1 << 16];
};

bool hasByteOrderMark(csvInput& in) {
  char bom[3];
  return in.readAt(0, bom, 3) == 3 && std::memcmp(bom, "\xEF\xBB\xBF", 3) == 0;
}

// Splits the content into records of fields (RFC 4180).  Records keep the
// line on which they start.
class reader {
 public:
  // A byte-order mark that opens the file is skipped.
  reader(csvInput& in, const csvCheckpoint& from)
      : s_(in, from.offset == 0 && hasByteOrderMark(in) ? 3 : from.offset),
        line_(from.line) {}

  bool done() { return s_.atEnd(); }
  std::int64_t line() const { return line_; }
  std::uint64_t offset() const { return s_.offset(); }
  int failure() const { return s_.failure(); }

  // The next record; false with the error on a malformed one.
  bool next(std::vector<cell>* fields, csvError* error) {
    fields->clear();
    cell current;
    while (true) {
      if (s_.atEnd()) {
        if (s_.failure() != 0) return readFailed(error);
        fields->push_back(std::move(current));
        return true;
      }
      const char c = s_.peek();
      if (c == '"' && current.text.empty() && !current.quoted) {
        const std::int64_t startLine = line_;
        const int startColumn = static_cast<int>(fields->size()) + 1;
        current.quoted = true;
        s_.skip();
        while (true) {
          if (s_.atEnd()) {
            if (s_.failure() != 0) return readFailed(error);
            *error = {
                csvProblem::unterminatedQuote, startLine, startColumn, {}};
            return false;
          }
          const char q = s_.peek();
          s_.skip();
          if (q == '"') {
            if (!s_.atEnd() && s_.peek() == '"') {
              current.text += '"';
              s_.skip();
              continue;
            }
            break;
          }
          if (q == '\n') ++line_;
          current.text += q;
        }
        // After the closing quote: a separator, a line end or the end.
        if (!s_.atEnd() && s_.peek() != ',' && s_.peek() != '\n' &&
            s_.peek() != '\r') {
          *error = {csvProblem::afterQuote, line_, startColumn, {}};
          return false;
        }
        continue;
      }
      if (c == ',') {
        fields->push_back(std::move(current));
        current = cell{};
        s_.skip();
        continue;
      }
      if (c == '\n' || c == '\r') {
        s_.skip();
        if (c == '\r' && !s_.atEnd() && s_.peek() == '\n') s_.skip();
        ++line_;
        fields->push_back(std::move(current));
        return true;
      }
      if (current.quoted) {  // text after a closing quote
        *error = {csvProblem::afterQuote,
                  line_,
                  static_cast<int>(fields->size()) + 1,
                  {}};
        return false;
      }
      current.text += c;
      s_.skip();
    }
  }

 private:
  bool readFailed(csvError* error) {
    *error = {csvProblem::none, line_, 0, {}, s_.failure()};
    return false;
  }

  charSource s_;
  std::int64_t line_ = 1;
};

// A blank line (a trailing one is common) is no record, unless the file has
// one column, where it is a missing value.
bool blankLine(const std::vector<cell>& fields, std::size_t width) {
  return width > 1 && fields.size() == 1 && !fields[0].quoted &&
         fields[0].text.empty();
}

enum class cellKind {
  missing,
  nonFinite,
  outOfCalendar,
  badNumber,
  special,
  number,
  dayText,
  monthText,
  quarterText,
  datetimeText,
  text
};

// Whether a text is written as a number that no double holds: beyond the
// range of doubles (1e999, 1e-999) or in hexadecimal (0x10).  Such a cell
// is malformed data, not a text value.
bool unreadableNumber(std::string_view t) {
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    for (const char c : t.substr(2))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.')
        return false;
    return true;
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v,
                                         std::chars_format::general);
  return ec == std::errc::result_out_of_range && end == t.data() + t.size();
}

// What makes a value unreadable whatever its column: a text too long, or a
// NUL byte, which would end the value early wherever it is read as a text
// ("12<NUL>3" would read as 12, or as the text "12" that turns a numeric
// column to text).
csvProblem faultOf(const cell& c) {
  if (c.text.size() > kMaxText) return csvProblem::longText;
  if (c.text.find('\0') != std::string::npos) return csvProblem::nulByte;
  return csvProblem::none;
}

// Whether a text is shaped like an ISO date (YYYY-MM or YYYY-MM-DD, the year
// of any length) with a year the calendar does not hold.
bool yearOutsideCalendar(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i == 0 || i > 9 || i + 3 > t.size() || t[i] != '-') return false;
  const std::string_view rest = t.substr(i + 1);
  auto digits = [](std::string_view d) {
    return d.size() == 2 && d[0] >= '0' && d[0] <= '9' && d[1] >= '0' &&
           d[1] <= '9';
  };
  if (!(digits(rest) || (rest.size() == 5 && digits(rest.substr(0, 2)) &&
                         rest[2] == '-' && digits(rest.substr(3)))))
    return false;
  const long year = std::stol(std::string(t.substr(0, i)));
  return year < 1582 || year > 20000;
}

// The kind of a cell read by its content: a quoted cell reads as the same
// cell unquoted (the scan then decides whether its quotes mark a text).
cellKind classify(const cell& c, double* value) {
  const std::string_view t = trimBlanks(c.text);
  if (t.empty() || t == ".") {
    *value = ordinaryMissing();
    return cellKind::missing;
  }
  if (t.size() == 2 && t[0] == '.') {
    char k = t[1];
    if (k >= 'a' && k <= 'z') k = static_cast<char>(k - 'a' + 'A');
    if (k == '_' || (k >= 'A' && k <= 'Z')) {
      *value = missingOf(k);
      return cellKind::special;
    }
  }
  const formatSpec* best = formatOfHandle(findFormat("BEST", 'I'));
  if (best != nullptr && readValue(*best, t, value, 1926)) {
    if (std::isfinite(*value)) return cellKind::number;
    // Infinities and NaNs are no values the engine knows: missing, with
    // the text as written kept for the messages about the value.
    *value = missingWritten(t);
    return cellKind::nonFinite;
  }
  if (unreadableNumber(t)) return cellKind::badNumber;
  switch (parseDateText(t, value)) {
    case dateText::isoDay:
    case dateText::hostDay:
      return cellKind::dayText;
    case dateText::isoMonth:
    case dateText::hostMonth:
      return cellKind::monthText;
    case dateText::hostQuarter:
      return cellKind::quarterText;
    case dateText::isoDatetime:
    case dateText::hostDatetime:
      return cellKind::datetimeText;
    case dateText::none:
      break;
  }
  if (yearOutsideCalendar(t)) return cellKind::outOfCalendar;
  return cellKind::text;
}

// A quoted cell reads as its content when that is a value (a number, a
// date, a missing value); any other quoted content is a text, even one that
// would be malformed or not finite unquoted ("0x10", "inf").
cellKind classifyCell(const cell& c, double* value) {
  const cellKind kind = classify(c, value);
  if (!c.quoted) return kind;
  switch (kind) {
    case cellKind::badNumber:
    case cellKind::outOfCalendar:
    case cellKind::nonFinite:
      return cellKind::text;
    default:
      return kind;
  }
}

bool isNumberKind(cellKind k) {
  return k == cellKind::number || k == cellKind::special;
}
bool isDateKind(cellKind k) {
  return k == cellKind::dayText || k == cellKind::monthText ||
         k == cellKind::quarterText || k == cellKind::datetimeText;
}

// A header cell as the messages show it: a NUL byte, which would end the
// text where the message is formatted, is shown as <NUL>.
// A cell as a message quotes it: a NUL shown as <NUL>, and a cell longer
// than a log line can carry cut after its first characters, with a mark
// that gives its length.
std::string shownCell(const std::string& text) {
  constexpr std::size_t kShown = 64;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i)
    out += text[i] == '\0' ? std::string("<NUL>") : std::string(1, text[i]);
  if (text.size() > kShown)
    out += "... (" + std::to_string(text.size()) + " characters)";
  return out;
}

// The variables of the header row; false with the error when a name is not
// valid or given twice, or when the row is one field that another separator
// would split.
bool readHeader(const std::vector<cell>& fields, csvTable* t,
                csvError* error) {
  // A file written with another separator (semicolons where the decimal
  // mark is a comma, or tabs) reads as one field per line.
  if (fields.size() == 1 &&
      fields[0].text.find_first_of(";\t") != std::string::npos) {
    *error = {csvProblem::otherSeparator, 1, 1, shownCell(fields[0].text)};
    return false;
  }
  std::set<std::string> seen;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const std::string name(trimBlanks(fields[k].text));
    const int column = static_cast<int>(k) + 1;
    if (!isValidName(name)) {
      *error = {csvProblem::badName, 1, column, shownCell(name)};
      return false;
    }
    if (!seen.insert(upperCase(name)).second) {
      *error = {csvProblem::duplicateName, 1, column, name};
      return false;
    }
    csvColumn col;
    col.name = name;
    t->columns.push_back(col);
  }
  return true;
}

// What the scan saw in one column.
struct seenKinds {
  bool text = false, day = false, month = false, quarter = false,
       datetime = false;
  // Empty cells written as "" and cells with a value: a column of empty
  // quoted cells alone is text (a blank text column as written back).
  bool quotedEmpty = false, valued = false;
  // Numbers and dates written with and without quotes, and the count of
  // the quoted ones.
  bool bareNumber = false, bareDate = false;
  bool quotedNumber = false, quotedDate = false;
  std::int64_t quotedCount = 0;
  std::size_t longest = 0;
};
struct cellSeen {
  std::int64_t line;
  int column;
  std::string text;
};

// Quotes around a number or a date mark a text only where the writer
// quoted by type: when another column holds values of that kind written
// without quotes (this system's own writer quotes a text such as "01" or
// "JAN1960" so that it reads back as a text).  In a file that quotes every
// field, or every text field (dates included), a quoted value is a value.
// The columns so made text get their quoted values as text cells (in the
// order of lines) and lose them as numbers.
std::vector<bool> quotesMarkingText(
    const std::vector<seenKinds>& kinds,
    const std::vector<std::vector<cellSeen>>& quotedCells,
    std::vector<std::vector<cellSeen>>& textCells,
    std::vector<std::int64_t>& numberCells) {
  const std::size_t width = kinds.size();
  auto bareElsewhere = [&kinds, width](std::size_t k, bool date) {
    for (std::size_t j = 0; j < width; ++j)
      if (j != k && (date ? kinds[j].bareDate : kinds[j].bareNumber))
        return true;
    return false;
  };
  std::vector<bool> quotedAsText(width, false);
  for (std::size_t k = 0; k < width; ++k) {
    const seenKinds& s = kinds[k];
    quotedAsText[k] = (s.quotedNumber && bareElsewhere(k, false)) ||
                      (s.quotedDate && bareElsewhere(k, true));
    if (!quotedAsText[k]) continue;
    numberCells[k] -= s.quotedCount;
    std::vector<cellSeen>& cells = textCells[k];
    cells.insert(cells.end(), quotedCells[k].begin(), quotedCells[k].end());
    std::stable_sort(cells.begin(), cells.end(),
                     [](const cellSeen& a, const cellSeen& b) {
                       return a.line < b.line;
                     });
    if (cells.size() > 4) cells.resize(4);
  }
  return quotedAsText;
}

// A quoted cell that would be refused or missing unquoted (1e999, inf, a
// year past the calendar), waiting for the scan to tell whether the quotes
// of its column mark texts.
struct quotedFault {
  cellKind kind;
  cellSeen at;
};

// True when a quoted cell of the text kind would be refused or missing
// unquoted: it is kept (the first refused one of its column, the first 20
// missing ones) to be read when the scan has seen the whole column.
bool waitsForQuotes(const cell& field, cellKind kind, std::int64_t line,
                    std::size_t k, std::optional<quotedFault>& refused,
                    std::vector<quotedFault>& missing) {
  if (!field.quoted || kind != cellKind::text) return false;
  double unused = 0;
  const cellKind bare = classify(field, &unused);
  if (bare != cellKind::badNumber && bare != cellKind::outOfCalendar &&
      bare != cellKind::nonFinite)
    return false;
  const quotedFault f{bare, {line, static_cast<int>(k) + 1, field.text}};
  if (bare == cellKind::nonFinite) {
    if (missing.size() < 20) missing.push_back(f);
  } else if (!refused) {
    refused = f;
  }
  return true;
}

// Where the quotes do not mark texts, the waiting cell reads as it would
// unquoted: refused with its line and field (false, the error set), or
// missing with a note; in a text column it is one of its texts.
bool readQuotedFaults(
    const std::vector<std::optional<quotedFault>>& quotedRefused,
    const std::vector<std::vector<quotedFault>>& quotedMissing,
    const std::vector<bool>& quotedAsText, std::vector<seenKinds>& kinds,
    std::vector<std::vector<cellSeen>>& textCells, csvTable& t,
    csvError* error) {
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    std::vector<quotedFault> waiting = quotedMissing[k];
    if (quotedRefused[k]) waiting.push_back(*quotedRefused[k]);
    if (waiting.empty()) continue;
    if (kinds[k].text || quotedAsText[k]) {
      kinds[k].text = true;
      for (const quotedFault& f : waiting)
        if (textCells[k].size() < 4)
          textCells[k].push_back(
              {f.at.line, f.at.column, shownCell(f.at.text)});
      continue;
    }
    if (const auto& f = quotedRefused[k]) {
      *error = {f->kind == cellKind::badNumber ? csvProblem::badNumber
                                               : csvProblem::outOfCalendar,
                f->at.line, f->at.column, shownCell(f->at.text)};
      return false;
    }
    for (const quotedFault& f : waiting)
      if (t.notes.size() < 20)
        t.notes.push_back({csvRemark::nonFinite, f.at.line, f.at.column,
                           f.at.text, t.columns[k].name, 0});
  }
  return true;
}

}  // namespace

bool scanCsv(csvInput& input, csvTable* table,
             std::vector<csvCheckpoint>* checkpoints, csvError* error) {
  reader r(input, csvCheckpoint{});
  std::vector<cell> fields;
  if (r.done()) {
    if (r.failure() != 0) {
      *error = {csvProblem::none, 1, 0, {}, r.failure()};
      return false;
    }
    *error = {csvProblem::noHeader, 1, 0, {}};
    return false;
  }
  if (!r.next(&fields, error)) return false;
  csvTable t;
  if (!readHeader(fields, &t, error)) return false;
  const std::size_t width = t.columns.size();

  // The type of every column, and where each block of records starts.
  std::vector<csvCheckpoint> marks;
  std::int64_t count = 0;
  std::vector<seenKinds> kinds(width);
  std::vector<std::vector<cellSeen>> textCells(width), quotedCells(width);
  std::vector<std::int64_t> numberCells(width, 0);
  std::vector<std::optional<quotedFault>> quotedRefused(width);
  std::vector<std::vector<quotedFault>> quotedMissing(width);
  while (!r.done()) {
    const std::int64_t line = r.line();
    const std::uint64_t at = r.offset();
    if (!r.next(&fields, error)) return false;
    if (blankLine(fields, width)) continue;
    if (fields.size() != width) {
      *error = {csvProblem::raggedRow,
                line,
                static_cast<int>(std::min(fields.size(), width) + 1),
                {}};
      return false;
    }
    for (std::size_t k = 0; k < width; ++k) {
      if (const csvProblem fault = faultOf(fields[k]);
          fault != csvProblem::none) {
        *error = {fault, line, static_cast<int>(k) + 1, {}};
        return false;
      }
      double v = 0;
      const cellKind kind = classifyCell(fields[k], &v);
      seenKinds& s = kinds[k];
      if (waitsForQuotes(fields[k], kind, line, k, quotedRefused[k],
                         quotedMissing[k])) {
        s.longest = std::max(s.longest, fields[k].text.size());
        continue;
      }
      if (kind == cellKind::outOfCalendar) {
        *error = {csvProblem::outOfCalendar, line, static_cast<int>(k) + 1,
                  shownCell(fields[k].text)};
        return false;
      }
      if (kind == cellKind::badNumber) {
        *error = {csvProblem::badNumber, line, static_cast<int>(k) + 1,
                  shownCell(fields[k].text)};
        return false;
      }
      if (kind == cellKind::nonFinite && t.notes.size() < 20)
        t.notes.push_back({csvRemark::nonFinite, line, static_cast<int>(k) + 1,
                           fields[k].text, t.columns[k].name, 0});
      if (kind == cellKind::text) {
        if (textCells[k].size() < 4)
          textCells[k].push_back(
              {line, static_cast<int>(k) + 1, shownCell(fields[k].text)});
      } else if (kind != cellKind::missing && kind != cellKind::nonFinite) {
        ++numberCells[k];
      }
      s.longest = std::max(s.longest, fields[k].text.size());
      s.quotedEmpty |= kind == cellKind::missing && fields[k].quoted;
      s.valued |= kind != cellKind::missing;
      s.text |= kind == cellKind::text;
      s.day |= kind == cellKind::dayText;
      s.month |= kind == cellKind::monthText;
      s.quarter |= kind == cellKind::quarterText;
      s.datetime |= kind == cellKind::datetimeText;
      const bool number = isNumberKind(kind), date = isDateKind(kind);
      if (fields[k].quoted && (number || date)) {
        ++s.quotedCount;
        if (quotedCells[k].size() < 4)
          quotedCells[k].push_back(
              {line, static_cast<int>(k) + 1, fields[k].text});
      }
      (fields[k].quoted ? s.quotedNumber : s.bareNumber) |= number;
      (fields[k].quoted ? s.quotedDate : s.bareDate) |= date;
    }
    if (count % kCsvBlockRows == 0) marks.push_back({at, line});
    ++count;
  }
  if (r.failure() != 0) {
    *error = {csvProblem::none, r.line(), 0, {}, r.failure()};
    return false;
  }
  const std::vector<bool> quotedAsText =
      quotesMarkingText(kinds, quotedCells, textCells, numberCells);
  if (!readQuotedFaults(quotedRefused, quotedMissing, quotedAsText, kinds,
                        textCells, t, error))
    return false;
  // A column of numbers but for a few cells: those cells are named, since
  // the column becomes text and a later error would blame the statement.
  for (std::size_t k = 0; k < width; ++k)
    if (!textCells[k].empty() && textCells[k].size() <= 3 &&
        numberCells[k] > static_cast<std::int64_t>(textCells[k].size()))
      for (const cellSeen& c : textCells[k])
        t.notes.push_back({csvRemark::textInNumbers, c.line, c.column, c.text,
                           t.columns[k].name, numberCells[k]});
  for (std::size_t k = 0; k < width; ++k) {
    csvColumn& col = t.columns[k];
    const seenKinds& s = kinds[k];
    const bool anyDay = s.day || s.month || s.quarter;
    if (s.text || quotedAsText[k] || (anyDay && s.datetime) ||
        (s.quotedEmpty && !s.valued)) {
      col.numeric = false;
      if (!textCells[k].empty()) {
        col.firstText = textCells[k].front().text;
        col.firstTextLine = textCells[k].front().line;
      }
      col.length = static_cast<int>(std::max<std::size_t>(s.longest, 1));
    } else if (s.datetime) {
      col.format = "DATETIME";
      col.formatWidth = 19;
    } else if (s.day || (s.month && s.quarter)) {
      col.format = "DATE";
      col.formatWidth = 9;
    } else if (s.month) {
      col.format = "MONYY";
      col.formatWidth = 7;
    } else if (s.quarter) {
      col.format = "YYQC";
      col.formatWidth = 6;
    }
  }

  int offset = 0;
  for (const csvColumn& col : t.columns) {
    t.offsets.push_back(offset);
    offset += col.length;
  }
  t.observationLength = offset;
  t.count = count;
  *table = std::move(t);
  *checkpoints = std::move(marks);
  return true;
}

std::int64_t csvRecordLine(csvInput& input, std::size_t width,
                           const csvCheckpoint& from, std::int64_t skip) {
  reader r(input, from);
  std::vector<cell> fields;
  csvError error;
  for (std::int64_t k = 0; !r.done();) {
    const std::int64_t line = r.line();
    if (!r.next(&fields, &error)) return 0;
    if (blankLine(fields, width)) continue;
    if (k++ == skip) return line;
  }
  return 0;
}

bool readCsvRecords(csvInput& input, const csvTable& layout,
                    const csvCheckpoint& from, std::int64_t rows,
                    unsigned char* out, csvError* error) {
  reader r(input, from);
  std::vector<cell> fields;
  const std::size_t width = layout.columns.size();
  const auto length = static_cast<std::size_t>(layout.observationLength);
  std::memset(out, ' ', length * static_cast<std::size_t>(rows));
  for (std::int64_t row = 0; row < rows;) {
    if (r.done()) {
      // Fewer records than the scan counted: the file has changed.
      *error = {csvProblem::none,
                r.line(),
                0,
                {},
                r.failure() != 0 ? r.failure() : EIO};
      return false;
    }
    if (!r.next(&fields, error)) return false;
    if (blankLine(fields, width)) continue;
    if (fields.size() != width) {
      *error = {csvProblem::raggedRow, r.line(), 0, {}};
      return false;
    }
    unsigned char* record = out + static_cast<std::size_t>(row) * length;
    for (std::size_t k = 0; k < width; ++k) {
      const csvColumn& col = layout.columns[k];
      unsigned char* field = record + layout.offsets[k];
      if (col.numeric) {
        double v = 0;
        classifyCell(fields[k], &v);
        std::memcpy(field, &v, sizeof v);
      } else {
        const std::string& text = fields[k].text;
        std::memcpy(
            field, text.data(),
            std::min(text.size(), static_cast<std::size_t>(col.length)));
      }
    }
    ++row;
  }
  return true;
}

bool parseCsv(std::string_view content, csvTable* table, csvError* error) {
  csvInput input(content);
  csvTable t;
  std::vector<csvCheckpoint> checkpoints;
  if (!scanCsv(input, &t, &checkpoints, error)) return false;
  t.records.resize(static_cast<std::size_t>(t.observationLength) *
                   static_cast<std::size_t>(t.count));
  if (t.count > 0 && !readCsvRecords(input, t, checkpoints.front(), t.count,
                                     t.records.data(), error))
    return false;
  *table = std::move(t);
  return true;
}

std::unique_ptr<csvInput> csvInput::open(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::unique_ptr<csvInput> in(new csvInput);
  in->fd_ = fd;
  return in;
}

csvInput::~csvInput() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t csvInput::readAt(std::uint64_t offset, char* buffer,
                              std::size_t bytes) {
  if (fd_ < 0) {
    if (offset >= text_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(
        bytes, text_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, text_.data() + offset, n);
    return static_cast<std::int64_t>(n);
  }
  while (true) {
    const ssize_t n = ::pread(fd_, buffer, bytes, static_cast<off_t>(offset));
    if (n >= 0) return n;
    if (errno != EINTR) return -1;
  }
}

bool needsQuotesAsText(std::string_view text) {
  cell c{std::string(text), false};
  double v = 0;
  return classify(c, &v) != cellKind::text;
}

std::string csvField(std::string_view text, bool quote) {
  if (!quote && text.find_first_of(",\"\r\n") == std::string_view::npos)
    return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace zov::host::data
