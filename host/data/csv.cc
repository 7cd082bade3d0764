#include "host/data/csv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "host/data/formats.h"
#include "host/data/missing.h"
#include "host/data/text.h"

namespace zov::host::data {
namespace {

constexpr std::size_t kMaxText = 32767;

struct cell {
  std::string text;
  bool quoted = false;
};

// Splits the content into records of fields (RFC 4180).  Records keep the
// line on which they start.
class reader {
 public:
  explicit reader(std::string_view s) : s_(s) {
    if (s_.size() >= 3 && std::memcmp(s_.data(), "\xEF\xBB\xBF", 3) == 0)
      i_ = 3;
  }

  bool done() const { return i_ >= s_.size(); }
  std::int64_t line() const { return line_; }

  // The next record; false with the error on a malformed one.
  bool next(std::vector<cell>* fields, csvError* error) {
    fields->clear();
    cell current;
    while (true) {
      if (i_ >= s_.size()) {
        fields->push_back(std::move(current));
        return true;
      }
      const char c = s_[i_];
      if (c == '"' && current.text.empty() && !current.quoted) {
        const std::int64_t startLine = line_;
        const int startColumn = static_cast<int>(fields->size()) + 1;
        current.quoted = true;
        ++i_;
        while (true) {
          if (i_ >= s_.size()) {
            *error = {
                csvProblem::unterminatedQuote, startLine, startColumn, {}};
            return false;
          }
          const char q = s_[i_++];
          if (q == '"') {
            if (i_ < s_.size() && s_[i_] == '"') {
              current.text += '"';
              ++i_;
              continue;
            }
            break;
          }
          if (q == '\n') ++line_;
          current.text += q;
        }
        // After the closing quote: a separator, a line end or the end.
        if (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '\n' &&
            s_[i_] != '\r') {
          *error = {csvProblem::afterQuote, line_, startColumn, {}};
          return false;
        }
        continue;
      }
      if (c == ',') {
        fields->push_back(std::move(current));
        current = cell{};
        ++i_;
        continue;
      }
      if (c == '\n' || c == '\r') {
        ++i_;
        if (c == '\r' && i_ < s_.size() && s_[i_] == '\n') ++i_;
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
      ++i_;
    }
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  std::int64_t line_ = 1;
};

enum class cellKind {
  missing,
  nonFinite,
  outOfCalendar,
  special,
  number,
  dayText,
  monthText,
  quarterText,
  datetimeText,
  text
};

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

cellKind classify(const cell& c, double* value) {
  if (c.quoted) {
    if (c.text.empty()) {
      *value = ordinaryMissing();
      return cellKind::missing;
    }
    return cellKind::text;
  }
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
    // Infinities and NaNs are no values the engine knows: missing.
    *value = ordinaryMissing();
    return cellKind::nonFinite;
  }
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

}  // namespace

bool parseCsv(std::string_view content, csvTable* table, csvError* error) {
  reader r(content);
  std::vector<cell> fields;
  if (r.done()) {
    *error = {csvProblem::noHeader, 1, 0, {}};
    return false;
  }
  if (!r.next(&fields, error)) return false;
  csvTable t;
  std::set<std::string> seen;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const std::string name(trimBlanks(fields[k].text));
    const int column = static_cast<int>(k) + 1;
    if (!isValidName(name)) {
      *error = {csvProblem::badName, 1, column, name};
      return false;
    }
    if (!seen.insert(upperCase(name)).second) {
      *error = {csvProblem::duplicateName, 1, column, name};
      return false;
    }
    csvColumn col;
    col.name = name;
    t.columns.push_back(col);
  }
  const std::size_t width = t.columns.size();

  // First pass: the records and the type of every column.
  std::vector<std::vector<cell>> rows;
  std::vector<std::int64_t> rowLines;
  struct seenKinds {
    bool text = false, day = false, month = false, quarter = false,
         datetime = false;
    std::size_t longest = 0;
  };
  std::vector<seenKinds> kinds(width);
  struct cellSeen {
    std::int64_t line;
    int column;
    std::string text;
  };
  std::vector<std::vector<cellSeen>> textCells(width);
  std::vector<std::int64_t> numberCells(width, 0);
  while (!r.done()) {
    const std::int64_t line = r.line();
    if (!r.next(&fields, error)) return false;
    // A blank line (a trailing one is common) is no record, unless the file
    // has one column, where it is a missing value.
    if (width > 1 && fields.size() == 1 && !fields[0].quoted &&
        fields[0].text.empty())
      continue;
    if (fields.size() != width) {
      *error = {csvProblem::raggedRow,
                line,
                static_cast<int>(std::min(fields.size(), width) + 1),
                {}};
      return false;
    }
    for (std::size_t k = 0; k < width; ++k) {
      double v = 0;
      const cellKind kind = classify(fields[k], &v);
      seenKinds& s = kinds[k];
      if (fields[k].text.size() > kMaxText) {
        *error = {csvProblem::longText, line, static_cast<int>(k) + 1, {}};
        return false;
      }
      if (kind == cellKind::outOfCalendar) {
        *error = {csvProblem::outOfCalendar, line, static_cast<int>(k) + 1,
                  fields[k].text};
        return false;
      }
      if (kind == cellKind::nonFinite && t.notes.size() < 20)
        t.notes.push_back({csvRemark::nonFinite, line, static_cast<int>(k) + 1,
                           fields[k].text, t.columns[k].name, 0});
      if (kind == cellKind::text) {
        if (textCells[k].size() < 4)
          textCells[k].push_back(
              {line, static_cast<int>(k) + 1, fields[k].text});
      } else if (kind != cellKind::missing && kind != cellKind::nonFinite) {
        ++numberCells[k];
      }
      s.longest = std::max(s.longest, fields[k].text.size());
      s.text |= kind == cellKind::text;
      s.day |= kind == cellKind::dayText;
      s.month |= kind == cellKind::monthText;
      s.quarter |= kind == cellKind::quarterText;
      s.datetime |= kind == cellKind::datetimeText;
    }
    rows.push_back(std::move(fields));
    rowLines.push_back(line);
  }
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
    if (s.text || (anyDay && s.datetime)) {
      col.numeric = false;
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

  // Second pass: the observations.
  int offset = 0;
  for (const csvColumn& col : t.columns) {
    t.offsets.push_back(offset);
    offset += col.length;
  }
  t.observationLength = offset;
  t.count = static_cast<std::int64_t>(rows.size());
  t.records.assign(static_cast<std::size_t>(offset) * rows.size(), ' ');
  for (std::size_t row = 0; row < rows.size(); ++row) {
    unsigned char* record =
        t.records.data() + row * static_cast<std::size_t>(offset);
    for (std::size_t k = 0; k < width; ++k) {
      const csvColumn& col = t.columns[k];
      unsigned char* field = record + t.offsets[k];
      if (col.numeric) {
        double v = 0;
        classify(rows[row][k], &v);
        std::memcpy(field, &v, sizeof v);
      } else {
        const std::string& text = rows[row][k].text;
        std::memcpy(field, text.data(), text.size());
      }
    }
  }
  *table = std::move(t);
  return true;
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
