// Every cell, column and row of an AUXDATA= data set used as written or
// named, run through the zov command: a check generated from the
// description of its columns (tsdata/aux_columns.h).  The airline
// passengers with two dummies read from AUXDATA= (u in November 1954, w
// in March 1957): each cell of each column at one date is given blank, as
// text, as nan and inf; each column dropped, repeated, in lower case and
// the columns reversed; every row repeated, and one row repeated with
// another value.  Each run fits the dummies of the data as written, or the
// log names the column with the row or the date, and no model is written
// with a value nobody gave.
#include "tsdata/aux_columns.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/wholerun/whole_run.h"

namespace zov::auxcolumns {
namespace {

using zov::testing::csvTable;
using zov::testing::scratchRun;
using Table = std::vector<std::vector<std::string>>;

// The rows of the airline series, date and passengers.
Table airline() {
  const csvTable t = zov::testing::readCsv(
      std::filesystem::path(ZOV_SOURCE_DIR) / "examples/data/airline.csv");
  return Table(t.begin() + 1, t.end());
}

// AUXDATA=: date, u, w for every month of the series.
Table baseAux() {
  Table aux = {{"date", "u", "w"}};
  for (const auto& row : airline())
    aux.push_back({row[0], row[0] == "1954-11-01" ? "1" : "0",
                   row[0] == "1957-03-01" ? "1" : "0"});
  return aux;
}

struct fit {
  int status = 0;
  std::string log;
  std::map<std::string, double> estimates;  // u and w in MDLINFOOUT=
};

// The month of an ISO date as the messages write it: 1955-06-01 is JUN1955.
std::string monthText(const std::string& iso) {
  static const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  return kMonths[std::stoi(iso.substr(5, 2)) - 1] + iso.substr(0, 4);
}

class AuxColumns : public ::testing::Test {
 protected:
  scratchRun run{"aux-columns"};
  void SetUp() override {
    std::string data = "date,y\n";
    for (const auto& row : airline()) data += row[0] + "," + row[1] + "\n";
    run.writeText("s", data);
  }
  fit read(const Table& aux) {
    fit f;
    run.writeText("aux", testing::csvText(aux));
    std::filesystem::remove(run.folder() / "m.csv");
    f.status = run.run(
        "proc x12 data=d.s auxdata=d.aux date=date mdlinfoout=d.m;\n"
        "  var y;\n  transform function=log;\n  input u w;\n"
        "  arima model=((0,1,1)(0,1,1));\n  estimate;\nrun;\n",
        f.log);
    if (run.exists("m")) {
      const csvTable m = run.read("m");
      const int name = zov::testing::columnOf(m, "_DSVAR_");
      for (std::size_t r = 1; r < m.size() && name >= 0; ++r) {
        std::string v = m[r][static_cast<std::size_t>(name)];
        for (char& ch : v)
          ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (v == "u" || v == "w")
          f.estimates[v] = zov::testing::numberAt(m, r, "_EST_");
      }
    }
    return f;
  }
  // A line of the log that names `column` with one of `where`.
  static bool named(const fit& f, const std::string& column,
                    const std::vector<std::string>& where) {
    std::size_t at = 0;
    while (at < f.log.size()) {
      std::size_t end = f.log.find('\n', at);
      if (end == std::string::npos) end = f.log.size();
      const std::string line = f.log.substr(at, end - at);
      at = end + 1;
      if (line.rfind("WARNING", 0) != 0 && line.rfind("ERROR", 0) != 0 &&
          line.rfind("NOTE", 0) != 0)
        continue;
      if (line.find(" " + column) == std::string::npos) continue;
      for (const std::string& w : where)
        if (line.find(w) != std::string::npos) return true;
    }
    return false;
  }
  // The run fits the model of the data as written, or it names `column`
  // with one of `where`; a model written holds the base fit unless named.
  void expectUsedOrNamed(const fit& base, const fit& f,
                         const std::string& column,
                         const std::vector<std::string>& where,
                         const std::string& what) {
    SCOPED_TRACE(what + "\n" + f.log);
    EXPECT_FALSE(zov::testing::internalFault(f.log));
    const bool same = f.status == 0 && f.estimates == base.estimates;
    EXPECT_TRUE(same || named(f, column, where))
        << "neither used as written nor named";
  }
  fit base_;
};

// Every cell of every column of the description at one date: blank, text
// where a number goes, nan and inf.
TEST_F(AuxColumns, EveryCellUsedOrNamed) {
  const fit base = read(baseAux());
  ASSERT_EQ(base.status, 0) << base.log;
  ASSERT_EQ(base.estimates.size(), 2u) << base.log;
  const Table aux = baseAux();
  const std::size_t row = 78;  // June 1955, inside the model span
  const std::string date = aux[row][0];
  const std::vector<std::string> where = {
      monthText(date), "Row " + std::to_string(row) + " ",
      "line " + std::to_string(row + 1) + ","};
  for (const columnRule& rule : kAuxDataColumns) {
    const bool isDate = &rule == &kAuxDateColumn;
    for (std::size_t c = isDate ? 0 : 1; c < (isDate ? 1 : aux[0].size());
         ++c) {
      std::vector<std::string> cells = {"", "abc"};
      if (rule.holds == cellHolds::real)
        cells.insert(cells.end(),
                     {"nan", "inf", "-inf", "NaN", "-Inf", "Infinity"});
      for (const std::string& cell : cells) {
        Table t = aux;
        t[row][c] = cell;
        const fit f = read(t);
        const std::string what = aux[0][c] + "=\"" + cell + "\" at " + date;
        expectUsedOrNamed(base, f, aux[0][c], where, what);
        // A missing value refused where the model needs one is named with
        // the date and the cell as it was written, not the missing value
        // it is read as.
        if (rule.blank == blankMeans::missing && rule.bad == badCell::refused &&
            cell != "abc") {
          const std::string said =
              cell.empty() ? "its cell there is blank"
                           : "its cell there holds " + cell + ", ";
          EXPECT_TRUE(named(f, aux[0][c], {monthText(date) + " "}) &&
                      f.log.find(said) != std::string::npos)
              << what << ": not named as written\n"
              << f.log;
        }
      }
    }
  }
}

// The date column read as text (every date quoted): its dates are read as
// written, and a cell that is no date (a text, a number no value holds, a
// decimal comma) skips its row, named with the text as written.
TEST_F(AuxColumns, DateCellsOfATextColumnUsedOrNamed) {
  const fit base = read(baseAux());
  ASSERT_EQ(base.status, 0) << base.log;
  const std::size_t row = 78;  // June 1955, inside the model span
  for (const char* text : {"", "abc", "1e999", "12,5", "NaN"}) {
    Table t = baseAux();
    if (*text != '\0') t[row][0] = text;
    for (std::size_t r = 1; r < t.size(); ++r) t[r][0] = "\"" + t[r][0] + "\"";
    const fit f = read(t);
    SCOPED_TRACE(std::string("date \"") + text + "\"\n" + f.log);
    EXPECT_FALSE(zov::testing::internalFault(f.log));
    if (*text == '\0') {
      EXPECT_EQ(f.status, 0);
      EXPECT_EQ(f.estimates, base.estimates);
      EXPECT_EQ(f.log.find("WARNING: Row"), std::string::npos);
      continue;
    }
    // A column of quoted numbers but for 1e999 reads its quotes as no
    // mark of text: the reading refuses the data set, naming the field.
    const bool reading = f.log.find("line " + std::to_string(row + 1) +
                                    ", field 1: " + text +
                                    " is written as a number") !=
                         std::string::npos;
    EXPECT_TRUE(reading ||
                f.log.find("Row " + std::to_string(row) +
                           " of the AUXDATA= data set D.AUX has date=" + text +
                           ", where the column holds a date") !=
                    std::string::npos);
    EXPECT_EQ(f.log.find("has date=" + std::string("5.")), std::string::npos);
  }
}

// Every column dropped, repeated, in lower case; the columns reversed.
TEST_F(AuxColumns, EveryColumnDroppedRepeatedRenamedOrMoved) {
  const fit base = read(baseAux());
  ASSERT_EQ(base.status, 0) << base.log;
  const Table aux = baseAux();
  for (std::size_t c = 0; c < aux[0].size(); ++c) {
    const std::string column = aux[0][c];
    Table dropped = aux, repeated = aux, upper = aux;
    for (auto& r : dropped) r.erase(r.begin() + static_cast<long>(c));
    for (auto& r : repeated) r.push_back(r[c]);
    for (char& ch : upper[0][c])
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    expectUsedOrNamed(
        base, read(dropped), column,
        {"no column " + column, column + " ", "variable " + column},
        column + " dropped");
    expectUsedOrNamed(base, read(repeated), column, {"appears twice"},
                      column + " repeated");
    const fit u = read(upper);
    EXPECT_EQ(u.status, 0) << u.log;
    EXPECT_EQ(u.estimates, base.estimates) << column << " in upper case";
  }
  Table reversed = aux;
  for (auto& r : reversed) r = {r.rbegin(), r.rend()};
  const fit f = read(reversed);
  EXPECT_EQ(f.status, 0) << f.log;
  EXPECT_EQ(f.estimates, base.estimates) << "the columns reversed";
}

// The rows in any order of their dates give the fit of the rows in
// ascending order, with no word; a row left out inside the model span is
// named with its date as a date without a row.
TEST_F(AuxColumns, EveryRowInAnyOrderOrLeftOut) {
  const fit base = read(baseAux());
  ASSERT_EQ(base.status, 0) << base.log;
  const Table aux = baseAux();
  Table descending = {aux[0]}, shuffled = {aux[0]};
  descending.insert(descending.end(), aux.rbegin(), aux.rend() - 1);
  // Odd places first, then even: every date out of its place.
  for (const std::size_t start : {std::size_t{2}, std::size_t{1}})
    for (std::size_t r = start; r < aux.size(); r += 2)
      shuffled.push_back(aux[r]);
  for (const auto& [what, t] :
       {std::pair{"descending", descending}, std::pair{"shuffled", shuffled}}) {
    const fit f = read(t);
    EXPECT_EQ(f.status, 0) << what << "\n" << f.log;
    EXPECT_EQ(f.estimates, base.estimates) << what << "\n" << f.log;
    EXPECT_EQ(f.log.find("WARNING: The dates of the AUXDATA="),
              std::string::npos)
        << what << "\n" << f.log;
    EXPECT_EQ(f.log.find("AUXDATA= time ID"), std::string::npos)
        << what << "\n" << f.log;
  }
  const std::size_t r = 78;  // June 1955
  Table t = aux;
  t.erase(t.begin() + static_cast<long>(r));
  const fit f = read(t);
  EXPECT_NE(f.status, 0) << f.log;
  EXPECT_TRUE(named(f, "u", {monthText(aux[r][0]) + " "}) &&
              f.log.find("the data set has no row of that date") !=
                  std::string::npos)
      << aux[r][0] << " left out\n"
      << f.log;
}

// Every row repeated gives the fit of the rows once; a row repeated with
// another value of a regressor names the date, and neither value is fitted.
TEST_F(AuxColumns, EveryRowRepeated) {
  const fit base = read(baseAux());
  ASSERT_EQ(base.status, 0) << base.log;
  const Table aux = baseAux();
  Table twice = {aux[0]};
  for (std::size_t r = 1; r < aux.size(); ++r)
    twice.insert(twice.end(), {aux[r], aux[r]});
  const fit f = read(twice);
  EXPECT_EQ(f.status, 0) << f.log;
  EXPECT_EQ(f.estimates, base.estimates) << "every row twice\n" << f.log;
  for (std::size_t c = 1; c < aux[0].size(); ++c) {
    for (const std::size_t r :
         {std::size_t{1}, std::size_t{71}, aux.size() - 1}) {
      Table other = aux;
      std::vector<std::string> again = aux[r];
      again[c] = "0.5";
      other.insert(other.begin() + static_cast<long>(r) + 1, again);
      const fit g = read(other);
      expectUsedOrNamed(
          base, g, aux[0][c], {"01" + monthText(aux[r][0])},
          aux[0][c] + " of " + aux[r][0] + " repeated with another value");
      EXPECT_NE(g.status, 0) << g.log;
      // Inside the values (the first and last dates end their span), the
      // refusal says why the regressor has no value there.
      if (r > 1 && r + 1 < aux.size()) {
        EXPECT_NE(
            g.log.find(monthText(aux[r][0]) + " in the AUXDATA= data set "
                       "D.AUX: two rows of the data set have that date"),
            std::string::npos)
            << g.log;
      }
    }
  }
}

}  // namespace
}  // namespace zov::auxcolumns
