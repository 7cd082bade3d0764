// Every column of a DATEKEY data set (DATEKEYDATA IN=) is used as written
// or named: a check generated from the columns of an event data set
// (event/event_columns.h) and those a DATEKEY event does not take
// (event/datekey_columns.h).  A DATEKEY row timed by dates, with each
// column that a DATEKEY event takes given, is written back by DATEKEYDATA
// OUT= with the cells it gave; each column it does not take, given, is
// named with its row and value, and changes neither the calendar nor the
// data set written.  Every column in another case, the columns reversed
// and every row repeated give the calendar of the data set as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "event/datekey_columns.h"
#include "event/event_columns.h"
#include "tests/common/files.h"
#include "tests/wholerun/whole_run.h"

namespace zov {
namespace {

using testing::csvTable;
using testing::scratchRun;

bool notTaken(std::string_view name) {
  return std::find(std::begin(kDatekeyColumnsNotTaken),
                   std::end(kDatekeyColumnsNotTaken),
                   name) != std::end(kDatekeyColumnsNotTaken);
}

// A cell a DATEKEY row may give in each column of an event data set, as
// DATEKEYDATA OUT= writes it back ("" where the row gives none: the other
// timing kinds, and a key beside the dates).
const std::map<std::string, std::string> kGiven = {
    {"_LOCALE_", "."},          {"_NAME_", "k"},
    {"_CLASS_", "DATEKEY"},     {"_KEYNAME_", ""},
    {"_STARTDATE_", "2000-01-01"}, {"_ENDDATE_", "2001-01-01"},
    {"_DATEINTRVL_", "YEAR"},   {"_STARTDT_", ""},
    {"_ENDDT_", ""},            {"_DTINTRVL_", ""},
    {"_STARTOBS_", ""},         {"_ENDOBS_", ""},
    {"_OBSINTRVL_", ""},        {"_TYPE_", "TC"},
    {"_VALUE_", "2.5"},         {"_PULSE_", "MONTH"},
    {"_DUR_BEFORE_", "1"},      {"_DUR_AFTER_", "2"},
    {"_SLOPE_BEF_", "DECAY"},   {"_SLOPE_AFT_", "DECAY"},
    {"_SHIFT_", "1"},           {"_TCPARM_", "0.3"},
    {"_RULE_", "OR"},           {"_PERIOD_", "."},
    {"_LABEL_", "lbl"}};

struct outcome {
  int exit = 0;
  std::string log;
  csvTable written, calendar;
};

outcome runWith(const scratchRun& run, const std::string& text) {
  run.writeText("dk", text);
  outcome o;
  o.exit = run.run(
      "proc datekey data=d.m; id date interval=month;\n"
      "  datekeydata in=d.dk; datekeydata out=d.back;\n"
      "  datekeycalendar out=d.cal;\nrun;\n",
      o.log);
  if (run.exists("back")) o.written = run.read("back");
  if (run.exists("cal")) o.calendar = run.read("cal");
  return o;
}

class DatekeyColumns : public ::testing::Test {
 protected:
  scratchRun run{"datekey-columns"};
  void SetUp() override {
    std::string series = "date,y\n";
    for (int k = 0; k < 24; ++k)
      series += testing::observationDate(12, k, 2000) + ",1\n";
    run.writeText("m", series);
  }
  // The row of every column a DATEKEY event takes.
  static void taken(std::vector<std::string>* header,
                    std::vector<std::string>* row) {
    for (const eventColumnRule& c : kEventColumns) {
      if (notTaken(c.name)) continue;
      header->push_back(c.name);
      row->push_back(kGiven.at(c.name));
    }
  }
};

// Every column of an event data set has a cell a DATEKEY row may give.
TEST_F(DatekeyColumns, EveryColumnHasACell) {
  for (const eventColumnRule& c : kEventColumns)
    EXPECT_EQ(kGiven.count(c.name), 1u) << c.name;
}

// Each column a DATEKEY event takes is written back as given.
TEST_F(DatekeyColumns, TakenColumnsAreWrittenBackAsGiven) {
  std::vector<std::string> header, row;
  taken(&header, &row);
  const outcome o = runWith(run, testing::csvText(header, {row}));
  ASSERT_EQ(o.exit, 0) << o.log;
  EXPECT_EQ(o.log.find("WARNING"), std::string::npos) << o.log;
  ASSERT_EQ(o.written.size(), 2u) << o.log;
  for (std::size_t c = 0; c < header.size(); ++c) {
    const int w = testing::columnOf(o.written, header[c]);
    if (row[c].empty() || row[c] == ".") continue;
    ASSERT_GE(w, 0) << header[c];
    EXPECT_EQ(o.written[1][static_cast<std::size_t>(w)], row[c]) << header[c];
  }
}

// Each column a DATEKEY event does not take, given (a word in lower case),
// is named with its row and value as written, and neither the calendar nor
// the data set written has it.
TEST_F(DatekeyColumns, ColumnsNotTakenAreNamed) {
  std::vector<std::string> header, row;
  taken(&header, &row);
  const outcome plain = runWith(run, testing::csvText(header, {row}));
  ASSERT_EQ(plain.exit, 0) << plain.log;
  for (std::string_view name : kDatekeyColumnsNotTaken) {
    SCOPED_TRACE(std::string(name));
    std::vector<std::string> h = header, r = row;
    h.emplace_back(name);
    std::string cell = kGiven.at(std::string(name));
    for (char& ch : cell)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    r.push_back(cell);
    const outcome o = runWith(run, testing::csvText(h, {r}));
    EXPECT_EQ(o.exit, 0) << o.log;
    EXPECT_NE(o.log.find("WARNING: Row 1 of D.DK gives the DATEKEY event k " +
                         std::string(name) + "=" + r.back()),
              std::string::npos)
        << o.log;
    EXPECT_EQ(o.calendar, plain.calendar);
    EXPECT_EQ(o.written, plain.written);
  }
}

// Each number column a DATEKEY event takes, given blank, reads as the
// column left out: the same calendar and data set written (a blank
// duration is 0, one period, and not the end of the series).
TEST_F(DatekeyColumns, BlankNumberCellsAsTheColumnLeftOut) {
  std::vector<std::string> header, row;
  taken(&header, &row);
  for (std::size_t c = 0; c < header.size(); ++c) {
    const eventColumnRule* rule = nullptr;
    for (const eventColumnRule& k : kEventColumns)
      if (header[c] == k.name) rule = &k;
    if (!eventCellNumber(*rule) || row[c].empty()) continue;
    SCOPED_TRACE(header[c]);
    std::vector<std::string> blank = row, h = header, dropped = row;
    blank[c] = "";
    h.erase(h.begin() + static_cast<std::ptrdiff_t>(c));
    dropped.erase(dropped.begin() + static_cast<std::ptrdiff_t>(c));
    const outcome b = runWith(run, testing::csvText(header, {blank}));
    const outcome d = runWith(run, testing::csvText(h, {dropped}));
    ASSERT_EQ(b.exit, 0) << b.log;
    EXPECT_EQ(b.calendar, d.calendar) << b.log;
    EXPECT_EQ(b.written, d.written) << b.log;
  }
}

// Rows of an unknown _CLASS_ are each named with the row, the event, the
// value and the words the column takes, up to a bound, the rest counted in
// one WARNING; not counted among the rows of a known class the step does
// not read.  The DATEKEY row is read.
TEST_F(DatekeyColumns, UnknownClassesNamedUpToABound) {
  std::vector<std::string> header, row;
  taken(&header, &row);
  const auto at = static_cast<std::size_t>(
      std::find(header.begin(), header.end(), "_CLASS_") - header.begin());
  const auto name = static_cast<std::size_t>(
      std::find(header.begin(), header.end(), "_NAME_") - header.begin());
  const outcome plain = runWith(run, testing::csvText(header, {row}));
  ASSERT_EQ(plain.exit, 0) << plain.log;
  const std::string words =
      columnRuleText(eventColumnOf(evinternal::cClass));
  const int more = 2;
  std::vector<std::vector<std::string>> rows;
  for (int k = 0; k < kEventClassesNamed + more; ++k) {
    std::vector<std::string> r = row;
    r[name] = "u" + std::to_string(k);
    r[at] = "NoSuch" + std::to_string(k);
    rows.push_back(r);
  }
  rows.push_back(row);
  const outcome o = runWith(run, testing::csvText(header, rows));
  EXPECT_EQ(o.exit, 0) << o.log;
  for (int k = 0; k < kEventClassesNamed + more; ++k) {
    const std::string said = "Row " + std::to_string(k + 1) +
                             " of D.DK (the event u" + std::to_string(k) +
                             "): the _CLASS_ is NoSuch" + std::to_string(k) +
                             ", which is not " + words;
    EXPECT_EQ(o.log.find(said) != std::string::npos, k < kEventClassesNamed)
        << said << "\n" << o.log;
  }
  EXPECT_NE(o.log.find(std::to_string(more) +
                       " more rows of D.DK have a _CLASS_ that is not " +
                       words),
            std::string::npos)
      << o.log;
  EXPECT_EQ(o.log.find("of a class other than DATEKEY"), std::string::npos)
      << o.log;
  EXPECT_EQ(o.calendar, plain.calendar);
}

// Every column in lower case, the columns reversed, and each row of two
// events repeated give the calendar of the data set as written.
TEST_F(DatekeyColumns, CaseOrderAndRepeatedRows) {
  std::vector<std::string> header, row;
  taken(&header, &row);
  std::vector<std::string> second = row;
  second[static_cast<std::size_t>(
      std::find(header.begin(), header.end(), "_NAME_") - header.begin())] =
      "k2";
  second[static_cast<std::size_t>(
      std::find(header.begin(), header.end(), "_STARTDATE_") -
      header.begin())] = "2000-08-01";
  const std::vector<std::vector<std::string>> rows = {row, second};
  const outcome plain = runWith(run, testing::csvText(header, rows));
  ASSERT_EQ(plain.exit, 0) << plain.log;
  ASSERT_EQ(plain.calendar.size(), 25u) << plain.log;
  for (std::size_t c = 0; c < header.size(); ++c) {
    std::vector<std::string> h = header;
    for (char& ch : h[c]) ch = static_cast<char>(std::tolower(ch));
    const outcome o = runWith(run, testing::csvText(h, rows));
    EXPECT_EQ(o.calendar, plain.calendar) << header[c] << "\n" << o.log;
    EXPECT_EQ(o.written, plain.written) << header[c];
  }
  std::vector<std::string> h(header.rbegin(), header.rend());
  std::vector<std::vector<std::string>> reversed;
  for (const auto& r : rows) reversed.emplace_back(r.rbegin(), r.rend());
  EXPECT_EQ(runWith(run, testing::csvText(h, reversed)).calendar, plain.calendar);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::vector<std::string>> twice = rows;
    twice.insert(twice.begin() + static_cast<std::ptrdiff_t>(i), rows[i]);
    const outcome o = runWith(run, testing::csvText(header, twice));
    EXPECT_EQ(o.exit, 0) << o.log;
    EXPECT_EQ(o.calendar, plain.calendar) << i << "\n" << o.log;
  }
}

}  // namespace
}  // namespace zov
