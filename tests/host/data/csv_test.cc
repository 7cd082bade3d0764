// Reading CSV files into typed columns.
#include "host/data/csv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "host/data/host_missing.h"
#include "host/data/transfer_lists.h"

namespace zov::host::data {
namespace {

using namespace std::string_view_literals;

struct badCase {
  const char* name;
  std::string_view content;
  csvProblem problem;
  int line, column;
};
// Lines and fields counted by hand (both 1-based); a quoted value may span
// lines, so the record after it starts two lines later.
const badCase kBad[] = {
    {"open quote", "a,b\n1,\"x\n", csvProblem::unterminatedQuote, 2, 2},
    {"text after quote", "a,b\n1,\"x\"y\n", csvProblem::afterQuote, 2, 2},
    {"short record", "a,b\n1,2\n3\n", csvProblem::raggedRow, 3, 2},
    {"long record", "a,b\n1,2,3\n", csvProblem::raggedRow, 2, 3},
    {"short record after a quoted line end", "a,b\n\"multi\nline\",2\n3,\n4\n",
     csvProblem::raggedRow, 5, 2},
    {"bad name", "a,1b\n1,2\n", csvProblem::badName, 1, 2},
    {"duplicate name", "a,A\n", csvProblem::duplicateName, 1, 2},
    {"empty file", "", csvProblem::noHeader, 1, 0},
    // Numbers that no double holds are malformed data, not text.
    {"overflowing number", "a,b\n1,2\n3,1e999\n", csvProblem::badNumber, 3, 2},
    {"negative overflow", "a,b\n-1e400,2\n", csvProblem::badNumber, 2, 1},
    {"underflowing number", "a,b\n1,1e-999\n", csvProblem::badNumber, 2, 2},
    {"hexadecimal number", "a,b\n1,0x10\n", csvProblem::badNumber, 2, 2},
    // In a file that quotes every field the quotes mark no text: a quoted
    // value is read as it is unquoted.
    {"overflowing number, every field quoted",
     "\"a\",\"b\"\n\"1\",\"2\"\n\"3\",\"1e999\"\n", csvProblem::badNumber, 3,
     2},
    {"hexadecimal number, every field quoted",
     "\"a\",\"b\"\n\"1\",\"0x10\"\n", csvProblem::badNumber, 2, 2},
    // A NUL byte would cut the value short wherever it is read as a text.
    {"NUL byte inside a number", "a,b\n1,2\n3,1\0002\n"sv, csvProblem::nulByte,
     3, 2},
    {"NUL byte after a number", "a,b\n1,2\0\n"sv, csvProblem::nulByte, 2, 2},
    {"NUL byte in a quoted text", "a,b\n\"x\0y\",2\n"sv, csvProblem::nulByte,
     2, 1},
};

TEST(HostDataCsv, MalformedFilesNameLineAndField) {
  for (const badCase& c : kBad) {
    SCOPED_TRACE(c.name);
    csvTable table;
    table.count = 99;
    csvError error;
    EXPECT_FALSE(parseCsv(c.content, &table, &error));
    EXPECT_EQ(error.problem, c.problem);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.column, c.column);
    EXPECT_EQ(table.count, 99);  // nothing half-read
  }
}

double number(const csvTable& t, int row, int column) {
  double v;
  std::memcpy(&v,
              t.records.data() + row * t.observationLength + t.offsets[column],
              sizeof v);
  return v;
}
std::string text(const csvTable& t, int row, int column) {
  return std::string(reinterpret_cast<const char*>(t.records.data()) +
                         row * t.observationLength + t.offsets[column],
                     static_cast<std::size_t>(t.columns[column].length));
}

TEST(HostDataCsv, ColumnTypesFormatsAndMissingValues) {
  // Windows line ends and a byte-order mark are accepted.
  const char* content =
      "\xEF\xBB\xBFname,value,when,month,quarter,stamp,code,note,mixed\r\n"
      "\"a,b\",1.5,2000-02-29,2000-02,2000Q1,2021-07-04T23:59:59,\"01\",,2000-"
      "01-01\r\n"
      "x,.,01JAN1960,JAN1960,1960Q2,01JAN1960:12:30:15,02,\"say "
      "\"\"hi\"\"\",5\r\n"
      "y,.a,,,,,03,,1960-01-01T00:00:00\r\n";
  csvTable t;
  csvError e;
  ASSERT_TRUE(parseCsv(content, &t, &e))
      << static_cast<int>(e.problem) << " " << e.line;
  ASSERT_EQ(t.columns.size(), 9u);
  ASSERT_EQ(t.count, 3);
  struct expectColumn {
    bool numeric;
    int length;
    const char* format;
  };
  const expectColumn kColumns[] = {
      {false, 3, ""},    {true, 8, ""},
      {true, 8, "DATE"}, {true, 8, "MONYY"},
      {true, 8, "YYQC"}, {true, 8, "DATETIME"},
      {false, 2, ""},    {false, 8, ""},
      {false, 19, ""},  // a date and a datetime: text
  };
  for (int k = 0; k < 9; ++k) {
    SCOPED_TRACE(t.columns[k].name);
    EXPECT_EQ(t.columns[k].numeric, kColumns[k].numeric);
    EXPECT_EQ(t.columns[k].length, kColumns[k].length);
    EXPECT_EQ(t.columns[k].format, kColumns[k].format);
  }
  EXPECT_EQ(text(t, 0, 0), "a,b");
  EXPECT_EQ(number(t, 0, 1), 1.5);
  EXPECT_EQ(missingKind(number(t, 1, 1)), '.');
  EXPECT_EQ(missingKind(number(t, 2, 1)), 'A');
  // Days and seconds from Python: 14669 is 29 February 2000, 14641 is
  // 1 February 2000, 14610 is 1 January 2000, 91 is 1 April 1960,
  // 1941062399 is 2021-07-04T23:59:59, 45015 is 1960-01-01T12:30:15.
  EXPECT_EQ(number(t, 0, 2), 14669);
  EXPECT_EQ(number(t, 1, 2), 0);
  EXPECT_EQ(missingKind(number(t, 2, 2)), '.');
  EXPECT_EQ(number(t, 0, 3), 14641);
  EXPECT_EQ(number(t, 1, 3), 0);
  EXPECT_EQ(number(t, 0, 4), 14610);
  EXPECT_EQ(number(t, 1, 4), 91);
  EXPECT_EQ(number(t, 0, 5), 1941062399);
  EXPECT_EQ(number(t, 1, 5), 45015);
  EXPECT_EQ(text(t, 0, 6), "01");
  EXPECT_EQ(text(t, 1, 7), "say \"hi\"");
  EXPECT_EQ(text(t, 0, 7), std::string(8, ' '));
}

TEST(HostDataCsv, NumbersAmongDatesKeepTheDateFormat) {
  csvTable t;
  csvError e;
  ASSERT_TRUE(parseCsv("d\n2000-02-29\n0.5\n\n", &t, &e));
  EXPECT_TRUE(t.columns[0].numeric);
  EXPECT_EQ(t.columns[0].format, "DATE");
  EXPECT_EQ(number(t, 1, 0), 0.5);
  EXPECT_EQ(t.count, 3);  // the empty line is a missing value of the one column
}

// A text column whose cells are all blank is written as "" in every row
// (MDLINFOOUT='s _SCORE_ and _LABEL_): read back, it is text again, so a
// blank text never turns into a number.  Empty quoted cells among numbers,
// or unquoted empty cells alone, are missing numbers.
TEST(HostDataCsv, ColumnOfEmptyQuotedCellsIsText) {
  csvTable t;
  csvError e;
  ASSERT_TRUE(parseCsv("blank,amid,bare,mixed\n\"\",1,,\"\"\n\"\",\"\",,\n",
                       &t, &e));
  struct expectColumn {
    bool numeric;
    int length;
  };
  const expectColumn kColumns[] = {{false, 1}, {true, 8}, {true, 8},
                                   {false, 1}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(t.columns[k].name);
    EXPECT_EQ(t.columns[k].numeric, kColumns[k].numeric);
    EXPECT_EQ(t.columns[k].length, kColumns[k].length);
  }
  EXPECT_EQ(text(t, 0, 0), " ");
  EXPECT_EQ(missingKind(number(t, 1, 1)), '.');
}

// A quoted value that unquoted would be refused or missing: where the
// quotes mark texts (another column holds bare numbers) it is a text; in a
// file that quotes every field it reads as unquoted (inf: missing).
TEST(HostDataCsv, QuotedFaultyValuesReadAsUnquotedUnlessQuotesMarkText) {
  csvTable t;
  csvError error;
  ASSERT_TRUE(parseCsv("a,b\n1,\"1e999\"\n2,\"x\"\n", &t, &error));
  EXPECT_FALSE(t.columns[1].numeric);
  ASSERT_TRUE(
      parseCsv("\"a\",\"b\"\n\"1\",\"2\"\n\"3\",\"inf\"\n", &t, &error));
  ASSERT_TRUE(t.columns[1].numeric);
  EXPECT_EQ(number(t, 0, 1), 2);
  EXPECT_TRUE(isMissing(number(t, 1, 1)));
  ASSERT_EQ(t.notes.size(), 1u);
  EXPECT_EQ(t.notes[0].line, 3);
}

// A number no value holds is the ordinary missing value to every reader
// and keeps its text as written for the messages, in a numeric column and
// in a text column bound as numbers alike; a blank, "." and a number keep
// none.
TEST(HostDataCsv, NonFiniteCellsKeepTheirTextAsWritten) {
  struct cellCase {
    const char* cell;
    const char* written;
    char kind;  // missingKind: '.' for every missing value
  };
  const cellCase cases[] = {
      {"nan", "nan", '.'},           {"NaN", "NaN", '.'},
      {" -Inf ", "-Inf", '.'},       {"+inf", "+inf", '.'},
      {"INFINITY", "INFINITY", '.'}, {"-infinity", "-infinity", '.'},
      {"nan(7)", "nan", '.'},        {"", "", '.'},
      {".", "", '.'},                {"1.5", "", 0}};
  for (const cellCase& c : cases) {
    SCOPED_TRACE(c.cell);
    csvTable t;
    csvError error;
    ASSERT_TRUE(parseCsv(std::string("a,b\n1,") + c.cell + "\n", &t, &error));
    ASSERT_TRUE(t.columns[1].numeric);
    const double read = number(t, 0, 1);
    const double bound = textAsNumber(c.cell);
    for (const double v : {read, bound}) {
      EXPECT_EQ(missingWrittenText(v), c.written);
      EXPECT_EQ(missingKind(v), c.kind);
    }
  }
}

TEST(HostDataCsv, FieldsAreQuotedWhenNeeded) {
  EXPECT_EQ(csvField("plain", false), "plain");
  EXPECT_EQ(csvField("a,b", false), "\"a,b\"");
  EXPECT_EQ(csvField("say \"hi\"", false), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(csvField("01", true), "\"01\"");
  EXPECT_TRUE(needsQuotesAsText("01"));
  EXPECT_TRUE(needsQuotesAsText("."));
  EXPECT_TRUE(needsQuotesAsText("JAN1960"));
  EXPECT_FALSE(needsQuotesAsText("East"));
}

}  // namespace
}  // namespace zov::host::data
