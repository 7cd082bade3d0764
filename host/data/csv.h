// CSV data sets (RFC 4180): reading a file into typed columns, and the text
// of one value for writing.
//
// Reading: a header row of variable names, then one record per observation.
// A column is numeric when every cell that is not missing reads as a number
// or as a date or datetime text (ISO 8601 or the host's own date texts);
// date and datetime columns get the matching display format.  An empty cell
// or "." is the ordinary missing value, ".A" to ".Z" and "._" the special
// ones.  A quoted cell reads as its content: quoted dates are dates, and a
// file with every field quoted reads as the same file unquoted.  Quotes
// around a number or a date mark a text only where the file writes values of
// that kind without quotes in another column (a writer that quotes by type,
// this system's own included), so a character value of digits ("01") keeps
// its type through a round trip.  Other quoted content is text.
// "inf", "nan" and the like are missing values (with a note).  A date text
// whose year the calendar does not hold (before 1582, after 20000) refuses
// the file.  Blank lines are skipped in a file of more than one column.
//
// A file is read in two passes, neither of which holds the whole file: the
// scan checks every record and settles the columns, the record count and
// where every block of kCsvBlockRows records starts; the records of a block
// are then read when they are needed (readCsvRecords).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov::host::data {

// What went wrong in a file (catalogue numbers of the host data messages).
enum class csvProblem {
  none = 0,
  otherSeparator = 55,  // a one-field header that holds semicolons or tabs
  unterminatedQuote = 11,
  afterQuote = 12,
  raggedRow = 13,
  badName = 14,
  duplicateName = 15,
  noHeader = 16,
  longText = 17,
  outOfCalendar = 18,
  badNumber = 19,
  // A NUL byte in a value: a message of the program reader's catalogue
  // (129/55), since a text of the host never holds one.
  nulByte = 129055,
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
  // With problem none: the file could not be read (errno).
  int systemError = 0;
};

struct csvColumn {
  std::string name;
  bool numeric = true;
  int length = 8;      // bytes
  std::string format;  // display format name, empty when none
  int formatWidth = 0;
  // A text column: its first cell that is no number and no date, and the
  // line of that cell (0 when there is none).
  std::string firstText;
  std::int64_t firstTextLine = 0;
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

// The text of a CSV file: an open file read in chunks, or text in memory
// (which must outlive the input).
class csvInput {
 public:
  explicit csvInput(std::string_view text) : text_(text) {}
  // Opens a file; null with errno set when it cannot be opened.
  static std::unique_ptr<csvInput> open(const std::filesystem::path& path);
  ~csvInput();
  csvInput(const csvInput&) = delete;
  csvInput& operator=(const csvInput&) = delete;

  // Copies up to `bytes` from `offset`: the count (0 at the end), or -1 with
  // errno set.
  std::int64_t readAt(std::uint64_t offset, char* buffer, std::size_t bytes);

 private:
  csvInput() = default;
  int fd_ = -1;
  std::string_view text_;
};

// Records per block: the scan notes where each block starts.
inline constexpr std::int64_t kCsvBlockRows = 1024;

struct csvCheckpoint {
  std::uint64_t offset = 0;  // byte where the block's first record starts
  std::int64_t line = 1;     // its line
};

// The first pass: every record is checked and classified; the table gets
// its columns, offsets, observation length, count and notes (its records
// stay empty), and `checkpoints` one entry per block.  False on a malformed
// or unreadable file.
bool scanCsv(csvInput& input, csvTable* table,
             std::vector<csvCheckpoint>* checkpoints, csvError* error);

// The line on which record `skip` after a checkpoint of the scan starts
// (blank lines are no records); 0 when the file no longer holds it.
std::int64_t csvRecordLine(csvInput& input, std::size_t width,
                           const csvCheckpoint& from, std::int64_t skip);

// Reads `rows` records from a checkpoint of the scan into `out` (rows x
// observationLength bytes), typed as the scan settled.  False when the file
// cannot be read or no longer holds what the scan found.
bool readCsvRecords(csvInput& input, const csvTable& layout,
                    const csvCheckpoint& from, std::int64_t rows,
                    unsigned char* out, csvError* error);

// One field of an output record: quoted when it holds a separator, a quote
// or a line end, or when `quote` asks for it.
std::string csvField(std::string_view text, bool quote);

// Whether a character value would read back as something else (a number, a
// date, a missing value) unless it is quoted.
bool needsQuotesAsText(std::string_view text);

}  // namespace zov::host::data
