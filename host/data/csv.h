// CSV data sets (RFC 4180): reading a file into typed columns, and the text
// of one value for writing.
//
// Reading: a header row of variable names, then one record per observation.
// A column is numeric when every cell that is not missing reads as a number
// or as a date or datetime text (ISO 8601 or the host's own date texts);
// date and datetime columns get the matching display format.  An empty cell
// or "." is the ordinary missing value, ".A" to ".Z" and "._" the special
// ones.  A quoted cell is text: it makes its column a character column, so a
// character value of digits ("01") keeps its type through a round trip.
// "inf", "nan" and the like are missing values (with a note).  A date text
// whose year the calendar does not hold (before 1582, after 20000) refuses
// the file.  Blank lines are skipped in a file of more than one column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zov::host::data {

// What went wrong in a file (catalogue numbers of the host data messages).
enum class csvProblem {
  none = 0,
  unterminatedQuote = 11,
  afterQuote = 12,
  raggedRow = 13,
  badName = 14,
  duplicateName = 15,
  noHeader = 16,
  longText = 17,
  outOfCalendar = 18,
};

// Something worth a message in a file that was read: a cell that kept a
// mostly numeric column from being numeric, or a non-finite number read as
// missing (catalogue numbers of the host data messages).
enum class csvRemark {
  textInNumbers = 40,
  nonFinite = 41,
};

struct csvNote {
  csvRemark remark;
  std::int64_t line = 0;
  int column = 0;
  std::string text;         // the cell as found
  std::string name;         // the column's variable
  std::int64_t others = 0;  // textInNumbers: the column's numeric cells
};

struct csvError {
  csvProblem problem = csvProblem::none;
  std::int64_t line = 0;  // 1-based line of the file
  int column = 0;         // 1-based field of the record
  std::string detail;     // the offending name, when there is one
};

struct csvColumn {
  std::string name;
  bool numeric = true;
  int length = 8;      // bytes
  std::string format;  // display format name, empty when none
  int formatWidth = 0;
};

// The observations of a data set: `count` records of `observationLength`
// bytes; numbers are doubles at their offsets, texts blank-padded.
struct csvTable {
  std::vector<csvColumn> columns;
  std::vector<int> offsets;
  int observationLength = 0;
  std::int64_t count = 0;
  std::vector<unsigned char> records;
  std::vector<csvNote> notes;
};

// Parses a whole file.  False (and the table untouched) on a malformed file.
bool parseCsv(std::string_view content, csvTable* table, csvError* error);

// One field of an output record: quoted when it holds a separator, a quote
// or a line end, or when `quote` asks for it.
std::string csvField(std::string_view text, bool quote);

// Whether a character value would read back as something else (a number, a
// date, a missing value) unless it is quoted.
bool needsQuotesAsText(std::string_view text);

}  // namespace zov::host::data
