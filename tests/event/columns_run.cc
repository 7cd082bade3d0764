// Every cell and column of an event data set (INEVENT=) is used as written
// or named: a check generated from the description of the columns
// (event/event_columns.h).  Events timed by dates, datetimes and
// observation numbers, with every number attribute given, are read with
// each number cell changed (blank, below and above its range, fractional
// where whole), and with each column dropped, renamed to another case or
// repeated, and the columns reversed; each event is in the event data set
// written back with the cells it was given, or its row is named in a
// WARNING, and no cell holds a value it was not given.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "event/event_columns.h"
#include "tests/common/files.h"
#include "tests/wholerun/whole_run.h"

namespace zov {
namespace {

using testing::csvTable;
using testing::scratchRun;
using Table = std::vector<std::vector<std::string>>;

const std::vector<std::string> kHeader = {
    "_NAME_",     "_CLASS_",      "_STARTDATE_",  "_ENDDATE_",
    "_DATEINTRVL_", "_STARTDT_",  "_ENDDT_",      "_DTINTRVL_",
    "_STARTOBS_", "_ENDOBS_",     "_OBSINTRVL_",  "_TYPE_",
    "_VALUE_",    "_DUR_BEFORE_", "_DUR_AFTER_",  "_SHIFT_",
    "_TCPARM_"};

// Dates as days and datetimes as seconds from 1 January 1960.
// 1990-03-01 is day 11017 and 1991-03-01 day 11382:
//   python3 -c "import datetime as d; print((d.date(1990,3,1)-d.date(1960,1,1)).days)"
// An event of each timing kind, with every number attribute given.
const Table kBase = {
    {"d", "SIMPLE", "11017", "11382", "YEAR", "", "", ".", "", "", "", "TC",
     "2.5", "1", "2", "1", "0.3"},
    {"t", "SIMPLE", "", "", ".", "951868800", "957139200", "DTMONTH", "", "",
     "", "TC", "2.5", "1", "2", "1", "0.3"},
    {"o", "SIMPLE", "", "", ".", "", "", ".", "3", "9", "3", "TC", "2.5", "1",
     "2", "1", "0.3"}};

bool blank(const std::string& s) { return s.empty() || s == "."; }

// A cell of the event data set written: dates and datetimes as numbers.
double number(const std::string& s) {
  if (blank(s)) return NAN;
  if (s.size() >= 10 && s[4] == '-') {
    using namespace std::chrono;
    const year_month_day day{year{std::atoi(s.substr(0, 4).c_str())},
                             month{static_cast<unsigned>(
                                 std::atoi(s.substr(5, 2).c_str()))},
                             std::chrono::day{static_cast<unsigned>(
                                 std::atoi(s.substr(8, 2).c_str()))}};
    const double days =
        (sys_days{day} - sys_days{year{1960} / January / 1}).count();
    if (s.size() < 19) return days;
    return days * 86400 + std::atoi(s.substr(11, 2).c_str()) * 3600 +
           std::atoi(s.substr(14, 2).c_str()) * 60 +
           std::atoi(s.substr(17, 2).c_str());
  }
  return std::strtod(s.c_str(), nullptr);
}

int columnOf(const std::vector<std::string>& header, const std::string& name) {
  for (std::size_t c = 0; c < header.size(); ++c)
    if (header[c] == name) return static_cast<int>(c);
  return -1;
}

// A number as the shortest text that reads back as it.
std::string text(double v) {
  char buffer[32];
  return std::string(buffer,
                     std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

// Values outside a column's rule, and blank: each as a cell's text.
std::vector<std::string> changedCells(const eventColumnRule& c,
                                      const std::string& given) {
  // A number no value holds is read as missing and is outside every rule.
  std::vector<std::string> out = {"", "nan", "-Inf"};
  const double v = std::strtod(given.c_str(), nullptr);
  switch (c.holds) {
    case cellHolds::whole:
    case cellHolds::date:
      if (c.high < kEventAnyNumber) {
        out.push_back(text(c.low - 1));
        out.push_back(text(c.high + 1));
      }
      out.push_back(text(v + 0.5));
      out.push_back("1.000000000001");
      break;
    case cellHolds::rate:
      out.push_back(text(c.low));
      out.push_back(text(c.high));
      out.push_back("1e20");
      break;
    default:
      break;
  }
  return out;
}

struct variant {
  std::vector<std::string> row;
  int column = -1;  // the column changed, or -1
};

class EventColumns : public ::testing::Test {
 protected:
  scratchRun run{"event-columns"};
  void SetUp() override {
    std::vector<double> values;
    for (int k = 0; k < 48; ++k) values.push_back(100 + k);
    run.writeSeries("s", 12, values);
  }
  int read(const std::string& text, std::string& log) {
    run.writeText("ev", text);
    return run.run(
        "proc event data=d.s;\n  id date interval=month;\n"
        "  eventdata in=d.ev;\n  eventdata out=d.o;\nrun;\n",
        log);
  }
};

// Row r (from 1) of the data set given is used as written: its event is
// written back with each number cell it gave, except those the log names;
// or the log names its row or its event, and it is not written.
void expectUsedOrNamed(const std::vector<std::string>& header,
                       const Table& rows, const std::string& log,
                       const csvTable& out, const std::string& what) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string name = rows[r][columnOf(header, "_NAME_")];
    const std::string rowText = "Row " + std::to_string(r + 1) +
                                " of D.EV (the event " + name + ")";
    const bool rowNamed = log.find(rowText) != std::string::npos;
    std::size_t o = 0;
    for (std::size_t k = 1; k < out.size(); ++k)
      if (out[k][1] == name) o = k;
    if (o == 0) {
      EXPECT_TRUE(rowNamed || log.find("event " + name + " ") !=
                                  std::string::npos)
          << what << ": the event " << name << " is lost unnamed\n"
          << log;
      continue;
    }
    for (const eventColumnRule& c : kEventColumns) {
      if (!eventCellNumber(c)) continue;
      const int in = columnOf(header, c.name);
      if (in < 0 || blank(rows[r][in])) continue;
      // A cell that is no number (abc, 12,5) gives none.
      char* end = nullptr;
      double given = std::strtod(rows[r][in].c_str(), &end);
      if (*end != '\0') given = NAN;
      const int at = columnOf(out[0], c.name);
      ASSERT_GE(at, 0) << c.name;
      const double written = number(out[o][at]);
      const bool cellNamed =
          rowNamed && log.find(rowText + ": the " + std::string(c.name) +
                               " is ") != std::string::npos;
      if (cellNamed) {
        EXPECT_FALSE(written == given) << what << ": " << c.name;
      } else {
        EXPECT_EQ(written, given)
            << what << ": the event " << name << "'s " << c.name << " given "
            << rows[r][in] << " is written " << out[o][at] << "\n"
            << log;
      }
    }
  }
}

// Every number cell of every timing kind changed, one event a cell.
TEST_F(EventColumns, EveryCellUsedOrNamed) {
  Table rows = kBase;
  for (const auto& base : kBase)
    for (const eventColumnRule& c : kEventColumns) {
      const int at = columnOf(kHeader, c.name);
      if (!eventCellNumber(c) || at < 0 || blank(base[at])) continue;
      for (const std::string& cell : changedCells(c, base[at])) {
        std::vector<std::string> row = base;
        row[at] = cell;
        row[0] = base[0] + std::to_string(rows.size());
        rows.push_back(row);
      }
    }
  std::string log;
  ASSERT_EQ(read(testing::csvText(kHeader, rows), log), 0) << log;
  EXPECT_FALSE(testing::internalFault(log)) << log;
  expectUsedOrNamed(kHeader, rows, log, run.read("o"), "cells");
}

// A number column read as text (every cell quoted, where the file writes
// numbers bare) is bound as numbers: a cell that reads as a number no
// value holds, or as no number at all (abc, 1e999, 12,5), is judged by the
// column's rule as in a numeric column, named with its row, event, column
// and the text as written; the quoted numbers are used as written.
TEST_F(EventColumns, NonFiniteCellsOfATextColumnNamed) {
  for (const eventColumnRule& c : kEventColumns) {
    const int at = columnOf(kHeader, c.name);
    if (!eventCellNumber(c) || at < 0) continue;
    SCOPED_TRACE(c.name);
    Table rows = kBase;
    std::vector<std::string> planted;
    for (const auto& base : kBase) {
      if (blank(base[at])) continue;
      for (const char* cell :
           {"nan", "Inf", "-INFINITY", "abc", "1e999", "12,5"}) {
        std::vector<std::string> row = base;
        row[at] = cell;
        row[0] = base[0] + std::to_string(rows.size());
        planted.push_back("Row " + std::to_string(rows.size() + 1) +
                          " of D.EV (the event " + row[0] + "): the " +
                          c.name + " is " + cell + ", which is not ");
        rows.push_back(row);
      }
    }
    Table quoted = rows;
    for (auto& row : quoted)
      if (!blank(row[at])) row[at] = "\"" + row[at] + "\"";
    std::string log;
    ASSERT_EQ(read(testing::csvText(kHeader, quoted), log), 0) << log;
    EXPECT_FALSE(testing::internalFault(log)) << log;
    for (const std::string& said : planted)
      EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << log;
    expectUsedOrNamed(kHeader, rows, log, run.read("o"), "quoted");
  }
}

// Rows of an unknown _CLASS_ are each named with the row, the event, the
// value and the words the column takes, up to a bound; the rest are
// counted in one WARNING, and the rows of known classes are read.
TEST_F(EventColumns, UnknownClassesNamedUpToABound) {
  const eventColumnRule& cls = eventColumnOf(evinternal::cClass);
  const std::string words = columnRuleText(cls);
  const int more = 3;
  Table rows = kBase;
  for (int k = 0; k < kEventClassesNamed + more; ++k) {
    std::vector<std::string> row = kBase[0];
    row[0] = "u" + std::to_string(k);
    row[columnOf(kHeader, "_CLASS_")] = "NoSuch" + std::to_string(k);
    rows.push_back(row);
  }
  std::string log;
  ASSERT_EQ(read(testing::csvText(kHeader, rows), log), 0) << log;
  for (int k = 0; k < kEventClassesNamed + more; ++k) {
    const std::string said =
        "Row " + std::to_string(kBase.size() + k + 1) + " of D.EV (the event u" +
        std::to_string(k) + "): the _CLASS_ is NoSuch" + std::to_string(k) +
        ", which is not " + words + "; the row is skipped";
    EXPECT_EQ(log.find(said) != std::string::npos, k < kEventClassesNamed)
        << said << "\n" << log;
  }
  EXPECT_NE(log.find(std::to_string(more) +
                     " more rows of D.EV have a _CLASS_ that is not " + words +
                     ": like the " + std::to_string(kEventClassesNamed) +
                     " named above"),
            std::string::npos)
      << log;
  expectUsedOrNamed(kHeader, kBase, log, run.read("o"), "beside unknown");
}

// The words a word column is walked with: every word of its set (an
// interval column's common names), the first in lower case, and a word
// no column knows, in mixed case (named as written).  A _CLASS_ other than the row's changes how the row is
// read, so it is walked in lower case and unknown only.
std::vector<std::string> wordCells(const eventColumnRule& c,
                                   const std::string& given) {
  std::vector<std::string> out;
  std::size_t first = c.known != nullptr ? 1 : 0;
  if (c.flag != evinternal::cClass)
    for (std::size_t w = first; w < c.words.size(); ++w)
      out.emplace_back(c.words[w]);
  std::string lower = c.flag == evinternal::cClass
                          ? given
                          : std::string(c.words[first]);
  for (char& ch : lower)
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  out.push_back(lower);
  out.push_back("NoSuch");
  return out;
}

// Every word cell of every timing kind changed, one event a cell: a word
// of its column is used without a word of the log, in any case; any other
// is named with its row, column and value.
TEST_F(EventColumns, EveryWordCellUsedOrNamed) {
  std::vector<std::string> header = kHeader;
  Table base = kBase;
  for (const eventColumnRule& c : kEventColumns)
    if (c.holds == cellHolds::word && columnOf(header, c.name) < 0) {
      header.push_back(c.name);
      for (auto& row : base) row.push_back(".");
    }
  struct walked {
    std::string name, column, word;
    bool known;
  };
  std::vector<walked> cells;
  Table rows = base;
  for (const auto& b : base)
    for (const eventColumnRule& c : kEventColumns) {
      if (c.holds != cellHolds::word) continue;
      const int at = columnOf(header, c.name);
      for (const std::string& word : wordCells(c, b[at])) {
        std::vector<std::string> row = b;
        row[at] = word;
        row[0] = b[0] + std::to_string(rows.size());
        rows.push_back(row);
        cells.push_back({row[0], c.name, word,
                         judgeCell(c, std::string_view(word)) ==
                             cellVerdict::taken});
      }
    }
  std::string log;
  ASSERT_EQ(read(testing::csvText(header, rows), log), 0) << log;
  EXPECT_FALSE(testing::internalFault(log)) << log;
  const csvTable out = run.read("o");
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const walked& w = cells[k];
    const std::string said = "Row " + std::to_string(base.size() + k + 1) +
                             " of D.EV (the event " + w.name + "): the " +
                             w.column + " is " + w.word + ", ";
    const bool named = log.find(said) != std::string::npos;
    const bool refused = log.find(said + "which is not") != std::string::npos;
    bool written = false;
    for (std::size_t o = 1; o < out.size(); ++o) written |= out[o][1] == w.name;
    if (w.known) {
      // Used, or named by the rule of another cell (an interval without
      // its end), never refused.
      EXPECT_FALSE(refused) << said << "\n" << log;
      EXPECT_TRUE(written || named ||
                  log.find("event " + w.name + " ") != std::string::npos)
          << w.column << "=" << w.word << " loses the event " << w.name
          << " unnamed\n"
          << log;
    } else {
      EXPECT_TRUE(named) << said << "\n" << log;
    }
  }
}

// Every column dropped, in lower case, repeated; all columns reversed.
TEST_F(EventColumns, EveryColumnDroppedRenamedRepeatedOrMoved) {
  for (std::size_t c = 1; c < kHeader.size(); ++c) {
    for (int change = 0; change < 3; ++change) {
      std::vector<std::string> header = kHeader;
      Table rows = kBase;
      std::string what = kHeader[c];
      if (change == 0) {
        what += " dropped";
        header.erase(header.begin() + static_cast<long>(c));
        for (auto& row : rows) row.erase(row.begin() + static_cast<long>(c));
      } else if (change == 1) {
        what += " in lower case";
        for (char& ch : header[c])
          ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      } else {
        what += " repeated";
        header.push_back(kHeader[c]);
        for (auto& row : rows) row.push_back(row[c]);
      }
      std::string log;
      const int exit = read(testing::csvText(header, rows), log);
      if (change == 2) {
        // Which of two cells is meant no reader can tell: refused, named.
        EXPECT_NE(exit, 0) << what;
        EXPECT_NE(log.find(kHeader[c] + " appears twice"), std::string::npos)
            << what << "\n" << log;
        continue;
      }
      ASSERT_EQ(exit, 0) << what << "\n" << log;
      // A lower-case header reads as the canonical one.
      std::vector<std::string> canonical = header;
      if (change == 1) canonical[c] = kHeader[c];
      const csvTable out = run.read("o");
      for (const eventColumnRule& col : kEventColumns)
        EXPECT_EQ(columnOf(out[0], col.name) >= 0, true) << col.name;
      expectUsedOrNamed(canonical, rows, log, out, what);
    }
  }
  std::vector<std::string> header(kHeader.rbegin(), kHeader.rend());
  Table rows = kBase;
  for (auto& row : rows) row = {row.rbegin(), row.rend()};
  std::string log;
  ASSERT_EQ(read(testing::csvText(header, rows), log), 0) << log;
  const csvTable reversed = run.read("o");
  ASSERT_EQ(read(testing::csvText(kHeader, kBase), log), 0) << log;
  EXPECT_EQ(reversed, run.read("o"));
  expectUsedOrNamed(kHeader, kBase, log, reversed, "reversed");
}

// Every number cell given blank reads as its column left out, for every
// type of event: the event data set written back is the same.  A duration
// left out is 0 (one period, whatever the type), so a blank one is too; only
// the writers' mark .A runs to the end of the series, and it is written back
// as .A.
TEST_F(EventColumns, EveryBlankCellAsItsColumnLeftOut) {
  Table typed;
  for (const std::string_view type : kEventTypeWords)
    for (const auto& base : kBase) {
      std::vector<std::string> row = base;
      row[columnOf(kHeader, "_TYPE_")] = std::string(type);
      row[0] = base[0] + std::string(type);
      typed.push_back(row);
    }
  for (const eventColumnRule& c : kEventColumns) {
    const int at = columnOf(kHeader, c.name);
    if (!eventCellNumber(c) || at < 0) continue;
    SCOPED_TRACE(c.name);
    Table blanked = typed, dropped = typed;
    std::vector<std::string> header = kHeader;
    header.erase(header.begin() + at);
    for (auto& row : blanked) row[static_cast<std::size_t>(at)] = "";
    for (auto& row : dropped) row.erase(row.begin() + at);
    std::string log;
    ASSERT_EQ(read(testing::csvText(kHeader, blanked), log), 0) << log;
    const csvTable blank = run.read("o");
    ASSERT_EQ(read(testing::csvText(header, dropped), log), 0) << log;
    EXPECT_EQ(blank, run.read("o")) << log;
  }
  // .A in a duration: to the end of the series, written back as .A.
  for (const char* column : {"_DUR_BEFORE_", "_DUR_AFTER_"}) {
    SCOPED_TRACE(column);
    Table rows = typed;
    const int at = columnOf(kHeader, column);
    for (auto& row : rows) row[static_cast<std::size_t>(at)] = ".A";
    std::string log;
    ASSERT_EQ(read(testing::csvText(kHeader, rows), log), 0) << log;
    const csvTable out = run.read("o");
    const int written = columnOf(out[0], column);
    ASSERT_GE(written, 0);
    ASSERT_EQ(out.size(), rows.size() + 1) << log;
    for (std::size_t k = 1; k < out.size(); ++k)
      EXPECT_EQ(out[k][static_cast<std::size_t>(written)], ".A") << out[k][1];
  }
}

// Every row repeated: a SIMPLE event's timings add up, every other cell is
// the same, and the event is written once with every timing.
TEST_F(EventColumns, EveryRowRepeated) {
  Table rows;
  for (const auto& row : kBase) rows.insert(rows.end(), {row, row});
  std::string log;
  ASSERT_EQ(read(testing::csvText(kHeader, rows), log), 0) << log;
  const csvTable out = run.read("o");
  expectUsedOrNamed(kHeader, rows, log, out, "repeated");
}

}  // namespace
}  // namespace zov
