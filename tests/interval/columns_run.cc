// Every cell and column of a custom interval's data set (INTERVALDS) is
// used as written or named: a check generated from the description of the
// columns (interval/custom_columns.h).  A calendar of months with BEGIN,
// END and SEASON dates a monthly series and places an event keyed by a
// season; each cell of one row is given blank, below and above its range,
// fractional where whole, and as a word; each column is dropped, renamed to
// another case, repeated, and the columns reversed; each row is repeated.
// Either the step gives what the calendar as written gives, or the row and
// the column are named in the log: an ERROR, and no output, where the rows
// cannot be the periods; a WARNING, and the period without a season, where
// a SEASON cannot be used.  No output holds a date or a season nobody gave.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "interval/custom_columns.h"
#include "tests/common/files.h"
#include "tests/wholerun/whole_run.h"

namespace zov {
namespace {

using testing::csvTable;
using testing::scratchRun;
using Rows = std::vector<std::vector<std::string>>;

// Days from 1 January 1960 (the data set holds dates as numbers).
long long day(int y, unsigned m, unsigned d) {
  using namespace std::chrono;
  return (sys_days{year{y} / month{m} / d} -
          sys_days{year{1960} / January / 1})
      .count();
}

// The calendar: the months of 1999 to 2002, BEGIN, END, SEASON in the order
// of kCustomColumns.
Rows calendar() {
  Rows rows;
  for (int y = 1999; y <= 2002; ++y)
    for (unsigned m = 1; m <= 12; ++m)
      rows.push_back({std::to_string(day(y, m, 1)),
                      std::to_string(m == 12 ? day(y + 1, 1, 1) - 1
                                             : day(y, m + 1, 1) - 1),
                      std::to_string(m)});
  return rows;
}
std::vector<std::string> header() {
  std::vector<std::string> h;
  for (const columnRule& c : kCustomColumns) h.push_back(c.name);
  return h;
}

// The row changed in the cell cases: March 2000, inside the series' span.
constexpr std::size_t kRow = 14;

struct outcome {
  int exit = 0;
  std::string log;
  csvTable dummies;  // date, s3 (empty when the step wrote nothing)
};

// The EVENT step on 24 months from January 2000 dated by the calendar, with
// an event at the periods of season 3.
outcome runWith(const scratchRun& run, const std::string& calendarText) {
  run.writeText("cal", calendarText);
  std::string series = "date,y\n";
  for (int k = 0; k < 24; ++k)
    series += testing::observationDate(12, k, 2000) + ",1\n";
  run.writeText("m", series);
  run.writeText("ev", "_NAME_,_KEYNAME_\ns3,MYINT_3\n");
  std::filesystem::remove(run.folder() / "dum.csv");
  outcome out;
  out.exit = run.run(
      "options intervalds=(myint=d.cal);\n"
      "proc event data=d.m; id date interval=myint;\n"
      "  eventdata in=d.ev; eventdummy out=d.dum;\nrun;\n",
      out.log);
  if (run.exists("dum")) out.dummies = run.read("dum");
  return out;
}

// The dummies of the calendar as written: the periods' BEGIN dates, and 1
// at the periods of season 3 (`without`: the row whose period has none).
void expectCalendar(const outcome& o, std::size_t without = 0) {
  ASSERT_EQ(o.dummies.size(), 25u) << o.log;
  for (std::size_t i = 1; i <= 24; ++i) {
    const int month = static_cast<int>((i - 1) % 12) + 1;
    SCOPED_TRACE(o.dummies[i][0]);
    EXPECT_EQ(o.dummies[i][0], testing::observationDate(12, static_cast<int>(i - 1), 2000));
    const bool season3 = month == 3 && i + 12 != without;  // row 13: 2000-01
    EXPECT_EQ(testing::numberAt(o.dummies, i, "s3"), season3 ? 1 : 0) << o.log;
  }
}

// The step is not run: the ERROR names the data set and what `names` holds,
// and no data set is written.
void expectRefused(const outcome& o, const std::vector<std::string>& names) {
  EXPECT_NE(o.exit, 0) << o.log;
  EXPECT_TRUE(o.dummies.empty()) << o.log;
  const std::size_t error = o.log.find("ERROR: ");
  ASSERT_NE(error, std::string::npos) << o.log;
  const auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(c));
    return t;
  };
  const std::string line =
      lower(o.log.substr(error, o.log.find('\n', error) - error));
  for (const std::string& n : names)
    EXPECT_NE(line.find(lower(n)), std::string::npos) << n << "\n" << o.log;
}

TEST(IntervalColumns, TheCalendarAsWritten) {
  scratchRun run("interval-columns-base");
  const outcome o = runWith(run, testing::csvText(header(), calendar()));
  EXPECT_EQ(o.exit, 0) << o.log;
  EXPECT_EQ(o.log.find("WARNING"), std::string::npos) << o.log;
  expectCalendar(o);
}

// Every cell of the row given blank, outside its range, fractional where
// whole, as a word (the column is then read as text), and as nan or -inf.
TEST(IntervalColumns, EveryCellOutsideItsRule) {
  scratchRun run("interval-columns-cells");
  for (int c = 0; c < kCustomColumnCount; ++c) {
    const columnRule rule = customColumn(c, false);
    const double value = std::stod(calendar()[kRow][c]);
    struct variant {
      std::string cell;
      bool blank;
    };
    std::vector<variant> variants = {
        {"", true},
        {testing::cell(rule.low - 1), false},
        {testing::cell(rule.high + 1), false},
        {"abc", false},
        // Written as a number no value holds: named as written, not blank.
        {"nan", false},
        {"-inf", false}};
    if (rule.holds == cellHolds::date || rule.holds == cellHolds::whole)
      variants.push_back({testing::cell(value + 0.5), false});
    for (const variant& v : variants) {
      SCOPED_TRACE(std::string(rule.name) + "=" + v.cell);
      Rows rows = calendar();
      rows[kRow][c] = v.cell;
      const outcome o = runWith(run, testing::csvText(header(), rows));
      const bool word = v.cell == "abc";
      const std::vector<std::string> named =
          word ? std::vector<std::string>{"column", rule.name, "D.CAL"}
               : std::vector<std::string>{"Row 15 ", rule.name, "D.CAL",
                                          v.blank ? "" : v.cell};
      if (v.blank ? rule.blank == blankMeans::rowSkipped
                  : rule.bad == badCell::refused) {
        expectRefused(o, named);
        continue;
      }
      EXPECT_EQ(o.exit, 0) << o.log;
      if (!v.blank) {
        for (const std::string& n : named)
          EXPECT_NE(o.log.find(n), std::string::npos) << n << "\n" << o.log;
      }
      // The row's period keeps its dates; its season is the one the user
      // gave, or none.  A column of text gives no period a season.
      if (word) {
        ASSERT_EQ(o.dummies.size(), 25u) << o.log;
        for (std::size_t i = 1; i <= 24; ++i)
          EXPECT_EQ(testing::numberAt(o.dummies, i, "s3"), 0) << o.log;
      } else {
        expectCalendar(o, kRow + 1);
      }
    }
  }
}

// Every column dropped, renamed to another case and repeated; the columns
// in the reverse order.
TEST(IntervalColumns, EveryColumnDroppedRenamedRepeatedOrMoved) {
  scratchRun run("interval-columns-columns");
  const Rows rows = calendar();
  const std::vector<std::string> head = header();
  for (int c = 0; c < kCustomColumnCount; ++c) {
    const columnRule& rule = kCustomColumns[c];
    SCOPED_TRACE(rule.name);
    // Dropped: BEGIN is needed; END is the day before the next BEGIN, which
    // the months of the calendar meet; without SEASON no period has one.
    std::vector<std::string> h;
    Rows r(rows.size());
    for (int k = 0; k < kCustomColumnCount; ++k) {
      if (k == c) continue;
      h.push_back(head[k]);
      for (std::size_t i = 0; i < rows.size(); ++i) r[i].push_back(rows[i][k]);
    }
    outcome o = runWith(run, testing::csvText(h, r));
    if (c == kCustomBegin) {
      expectRefused(o, {"BEGIN"});
    } else if (c == kCustomSeason) {
      EXPECT_EQ(o.exit, 0) << o.log;
      ASSERT_EQ(o.dummies.size(), 25u) << o.log;
      for (std::size_t i = 1; i <= 24; ++i)
        EXPECT_EQ(testing::numberAt(o.dummies, i, "s3"), 0);
    } else {
      expectCalendar(o);
    }
    // In lower case.
    h = head;
    for (char& ch : h[c]) ch = static_cast<char>(std::tolower(ch));
    expectCalendar(runWith(run, testing::csvText(h, rows)));
    // Repeated: the data set is not read, the column named.
    h = head;
    h.push_back(head[c]);
    r = rows;
    for (auto& row : r) row.push_back(row[c]);
    expectRefused(runWith(run, testing::csvText(h, r)), {rule.name});
  }
  std::vector<std::string> h(head.rbegin(), head.rend());
  Rows r = rows;
  for (auto& row : r) row = std::vector<std::string>(row.rbegin(), row.rend());
  expectCalendar(runWith(run, testing::csvText(h, r)));
}

// A calendar of datetimes (BEGIN with a datetime format): BEGIN and END
// hold seconds of the calendar, and a cell blank or outside them refuses
// the data set, named; a datetime in range dates the series.
TEST(IntervalColumns, DatetimeCellsOutsideTheirRule) {
  scratchRun run("interval-columns-datetimes");
  std::string series = "t,y\n";
  char text[64];
  for (int h = 0; h < 24; ++h) {
    std::snprintf(text, sizeof text, "2000-01-01T%02d:00:00,1\n", h);
    series += text;
  }
  run.writeText("h", series);
  // Hours of 1 January 2000, their ends the last second of each.
  const auto calendarText = [&](int row, int column, const std::string& cell) {
    std::string t = "BEGIN,END,SEASON\n";
    for (int h = 0; h < 24; ++h) {
      std::string cells[3];
      std::snprintf(text, sizeof text, "2000-01-01T%02d:00:00", h);
      cells[0] = text;
      std::snprintf(text, sizeof text, "2000-01-01T%02d:59:59", h);
      cells[1] = text;
      cells[2] = std::to_string(h + 1);
      if (h == row) cells[column] = cell;
      t += cells[0] + "," + cells[1] + "," + cells[2] + "\n";
    }
    return t;
  };
  const auto runWithText = [&](const std::string& t, std::string& log) {
    run.writeText("cal", t);
    std::filesystem::remove(run.folder() / "dum.csv");
    return run.run(
        "options intervalds=(myhour=d.cal);\n"
        "proc event data=d.h; id t interval=myhour;\n"
        "  eventdef a = '01jan2000:05:00:00'dt; eventdummy out=d.dum;\nrun;\n",
        log);
  };
  std::string log;
  ASSERT_EQ(runWithText(calendarText(-1, 0, ""), log), 0) << log;
  const csvTable dum = run.read("dum");
  ASSERT_EQ(dum.size(), 25u) << log;
  EXPECT_EQ(testing::numberAt(dum, 6, "a"), 1) << log;
  for (int c : {kCustomBegin, kCustomEnd}) {
    const columnRule rule = customColumn(c, true);
    ASSERT_EQ(rule.holds, cellHolds::datetime);
    for (const std::string& cell :
         {std::string(), testing::cell(rule.low - 1), testing::cell(rule.high + 1)}) {
      SCOPED_TRACE(std::string(rule.name) + "=" + cell);
      outcome o;
      o.exit = runWithText(calendarText(5, c, cell), o.log);
      if (run.exists("dum")) o.dummies = run.read("dum");
      expectRefused(o, {"Row 6 ", rule.name, "D.CAL", cell});
    }
  }
}

// Every row repeated: the rows list the periods each once, so the second
// is named with the row before it.
TEST(IntervalColumns, EveryRowRepeated) {
  scratchRun run("interval-columns-rows");
  const Rows rows = calendar();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i + 1);
    Rows r = rows;
    r.insert(r.begin() + static_cast<std::ptrdiff_t>(i), rows[i]);
    expectRefused(runWith(run, testing::csvText(header(), r)),
                  {"Row " + std::to_string(i + 2) + " ", "D.CAL",
                   "row " + std::to_string(i + 1) + ","});
  }
}

}  // namespace
}  // namespace zov
