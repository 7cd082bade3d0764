#include "fuzz/oracles_isolation.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

#include "entry/main.h"
#include "entry/module.h"
#include "host/core/testing.h"
#include "host/data/data_service.h"
#include "host/data/data_testing.h"
#include "host/install.h"
#include "host/parser/parser_service.h"
#include "host/report/report_service.h"
#include "tests/common/isolation.h"

namespace zov::fuzzing {
namespace {

namespace fs = std::filesystem;
using zov::testing::outputCells;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `program` in `folder` (its series/ and out/ folders; out/ emptied
// first); the log.
std::string runIn(const fs::path& folder, const std::string& program) {
  std::error_code ec;
  fs::remove_all(folder / "out", ec);
  fs::remove_all(folder / "work", ec);
  fs::create_directories(folder / "out");
  fs::create_directories(folder / "work");
  std::string log;
  zov::host::testing::liveHost host(&zov::host::installAllServices);
  zov::host::report::configure(
      host.rt(), {.listingPath = (folder / "prog.lst").string()});
  zov::host::data::configure({.workFolder = folder / "work"});
  zov::host::runProgramText(host.rt(), program, &zov::x12main,
                            folder.string());
  zov::host::report::finish();
  zov::host::data::finish();
  return host.logText();
}

// The cells that series `name` (of BY group `group` when `by` is given)
// leaves in the data sets of out/, the series called y.
outputCells cellsOf(const fs::path& folder, const std::string& name,
                    const std::string& by, const std::string& group) {
  outputCells cells;
  for (const auto& entry : fs::directory_iterator(folder / "out")) {
    if (entry.path().extension() != ".csv") continue;
    const auto table = zov::host::data::testing::csvRows(readAll(entry.path()));
    zov::testing::addSeriesCells(table, entry.path().stem().string(), name,
                                 "y", by, group, cells);
  }
  return cells;
}

// The member of d. that the first X12 step reads, or "".
std::string seriesOf(const std::string& program) {
  const std::size_t at = program.find(" data=d.");
  if (at == std::string::npos) return "";
  const std::size_t from = at + 8;
  std::size_t to = from;
  while (to < program.size() &&
         std::isalnum(static_cast<unsigned char>(program[to])))
    ++to;
  return program.substr(from, to - from);
}

std::string replaced(std::string text, const std::string& what,
                     const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// A series file (date,y,u) as columns.
struct seriesColumns {
  std::vector<std::string> date, y, u;
};

seriesColumns columnsOf(const std::string& text) {
  seriesColumns c;
  const auto rows = zov::host::data::testing::csvRows(text);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].size() < 3) continue;
    c.date.push_back(rows[r][0]);
    c.y.push_back(rows[r][1]);
    c.u.push_back(rows[r][2]);
  }
  return c;
}

// `c` on the dates of `c` and `other` together (ISO dates of one period
// sort as text): y empty where it has no value, u 0 before its dates and 1
// after them; `otherY` gets the values of `other` on those dates.
void widen(seriesColumns& c, const seriesColumns& other,
           std::vector<std::string>& otherY) {
  std::vector<std::string> dates = c.date;
  dates.insert(dates.end(), other.date.begin(), other.date.end());
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  seriesColumns wide;
  otherY.clear();
  std::size_t i = 0, j = 0;
  for (const std::string& d : dates) {
    wide.date.push_back(d);
    if (i < c.date.size() && c.date[i] == d) {
      wide.y.push_back(c.y[i]);
      wide.u.push_back(c.u[i]);
      ++i;
    } else {
      wide.y.emplace_back();
      wide.u.emplace_back(i == 0 ? "0" : "1");
    }
    if (j < other.date.size() && other.date[j] == d)
      otherY.push_back(other.y[j++]);
    else
      otherY.emplace_back();
  }
  c = std::move(wide);
}

// Copies the fuzzer's series into <work>/series/, `over.csv` in place of
// `series` when given.
void fillSeries(const fs::path& seriesFolder, const fs::path& work,
                const std::string& series, const oracleSeries& over) {
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work / "series");
  for (const auto& entry : fs::directory_iterator(seriesFolder))
    fs::copy_file(entry.path(), work / "series" / entry.path().filename(), ec);
  if (!over.csv.empty())
    std::ofstream(work / "series" / (series + ".csv"), std::ios::binary)
        << over.csv;
}

}  // namespace

std::string isolationOracle(const std::string& program,
                            const fs::path& seriesFolder, const fs::path& work,
                            const oracleSeries& over) {
  const std::string series = seriesOf(program);
  if (series.empty() || !fs::exists(seriesFolder / (series + ".csv")) ||
      program.find(" var y;\n") == std::string::npos)
    return "";
  seriesColumns c = columnsOf(over.csv.empty()
                                  ? readAll(seriesFolder / (series + ".csv"))
                                  : over.csv);
  // The series' own values: `count` of them, from row `start` on once the
  // dates of another series are added.
  const std::size_t count = c.y.size();
  const std::string firstDate = count > 0 ? c.date.front() : "";
  std::vector<std::string> otherY;
  if (!over.neighbour.empty()) widen(c, columnsOf(over.neighbour), otherY);
  const auto start = static_cast<std::size_t>(
      std::find(c.date.begin(), c.date.end(), firstDate) - c.date.begin());
  const std::size_t n = c.y.size();
  // Neighbours on the same dates: a good series (the values reversed), one
  // too short to model (eight values, the rest missing), one with a zero;
  // beside a real series, another real series on other dates.
  std::vector<std::vector<std::string>> values(4, c.y);
  values[0].assign(c.y.rbegin(), c.y.rend());
  for (std::size_t k = start + 8; k < n; ++k) values[1][k].clear();
  if (count > 0) values[3][start + count / 3] = "0";
  std::vector<std::string> names = {"o", "s", "y", "z"};
  std::vector<std::string> groups = {"1", "2", "3", "4"};
  if (!otherY.empty()) {
    values.push_back(otherY);
    names.emplace_back("w");
    groups.emplace_back("5");
  }


  // The light form: the series of place `only` after the one of place
  // `before`, in a VAR list or in BY groups.
  const bool light = over.only >= 0;
  if (light) {
    const std::size_t i = static_cast<std::size_t>(over.only) % values.size();
    std::size_t b = static_cast<std::size_t>(std::max(over.before, 0)) %
                    values.size();
    if (b == i) b = (i + 1) % values.size();
    values = {values[b], values[i]};
    names = {names[b], names[i]};
    groups = {"1", "2"};  // BY groups in sorted order
  }
  const bool inList = !light || !over.byGroups,
             inGroups = !light || over.byGroups;

  fillSeries(seriesFolder, work, series, over);
  std::string wide = "date", grouped = "g,date,y,u\n";
  for (const std::string& name : names) wide += "," + name;
  wide += ",u\n";
  for (std::size_t k = 0; k < n; ++k) {
    wide += c.date[k];
    for (const auto& v : values) wide += "," + v[k];
    wide += "," + c.u[k] + "\n";
  }
  for (std::size_t g = 0; g < values.size(); ++g)
    for (std::size_t k = 0; k < n; ++k)
      grouped +=
          groups[g] + "," + c.date[k] + "," + values[g][k] + "," + c.u[k] + "\n";
  std::ofstream(work / "series" / "isowide.csv") << wide;
  std::ofstream(work / "series" / "isoby.csv") << grouped;

  const std::string data = " data=d." + series + " ";
  std::vector<outputCells> together, byGroups;
  if (inList) {
    std::string list = " var";
    for (const std::string& name : names) list += " " + name;
    runIn(work, replaced(replaced(program, data, " data=d.isowide "),
                         " var y;\n", list + ";\n"));
    for (const std::string& name : names)
      together.push_back(cellsOf(work, name, "", ""));
  }
  if (inGroups) {
    runIn(work, replaced(replaced(program, data, " data=d.isoby "),
                         " var y;\n", " var y;\n by g;\n"));
    for (const std::string& group : groups)
      byGroups.push_back(cellsOf(work, "y", "g", group));
  }

  for (std::size_t i = 0; i < values.size(); ++i) {
    if (light && i == 0) continue;
    // The series first in its step; the fuzzer's own series after it, so
    // that the step writes its data sets also when this one fails.
    std::string alone = "date,y,k,u\n";
    for (std::size_t k = 0; k < n; ++k)
      alone += c.date[k] + "," + values[i][k] + "," + c.y[k] + "," + c.u[k] +
               "\n";
    std::ofstream(work / "series" / "isoalone.csv") << alone;
    runIn(work, replaced(replaced(program, data, " data=d.isoalone "),
                         " var y;\n", " var y k;\n"));
    const outputCells single = cellsOf(work, "y", "", "");
    std::string d;
    if (inList)
      d = zov::testing::firstDifference(single, together[i], "alone",
                                        "among others");
    if (!d.empty()) return "isolation, series " + names[i] + ": " + d;
    if (inGroups)
      d = zov::testing::firstDifference(single, byGroups[i], "alone",
                                        "among BY groups");
    if (!d.empty()) return "isolation, BY group " + groups[i] + ": " + d;
  }
  return "";
}

bool datingApplies(const std::string& program) {
  // Only a step that gives neither INTERVAL= nor SEASONS= can be given the
  // interval its dates have.
  for (std::size_t at = program.find("proc x1"); at != std::string::npos;
       at = program.find("proc x1", at + 1)) {
    std::string statement = program.substr(at, program.find(';', at) - at);
    for (char& ch : statement)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (statement.find("interval") != std::string::npos ||
        statement.find("seasons") != std::string::npos)
      return false;
  }
  return true;
}

std::string datingOracle(const std::string& program,
                         const fs::path& seriesFolder, const fs::path& work,
                         const oracleSeries& over) {
  const std::string series = seriesOf(program);
  if (series.empty() || !fs::exists(seriesFolder / (series + ".csv")))
    return "";
  if (!datingApplies(program)) return "";
  std::string given = program;
  for (std::size_t at = given.find("proc x1"); at != std::string::npos;
       at = given.find("proc x1", at + 1)) {
    const std::size_t end = given.find(';', at);
    const std::size_t date = given.find(" date=date", at);
    if (date == std::string::npos || date > end) return "";
    const bool quarterly =
        over.csv.empty() ? series == "quarterly" : over.period == 4;
    given.insert(date + 10, quarterly ? " interval=qtr" : " interval=month");
  }
  fillSeries(seriesFolder, work, series, over);
  const std::string inferredLog = runIn(work, program);
  const outputCells inferred = cellsOf(work, "y", "", "");
  const std::string givenLog = runIn(work, given);
  const outputCells withInterval = cellsOf(work, "y", "", "");
  const std::string d = zov::testing::firstDifference(
      inferred, withInterval, "dated by DATE=", "with INTERVAL=");
  if (!d.empty()) return "dating: " + d;
  // When neither run has a result (the step refused), the ERROR lines must
  // agree; the warnings then only say which data sets were not written,
  // which depends on whether the statements or the group's data refused
  // (a seasonal period the interval does not have is found as the
  // statements are read when INTERVAL= is given, as the dates are read when
  // not).
  auto kept = [&](std::vector<std::string> lines) {
    if (inferred.empty() && withInterval.empty())
      std::erase_if(lines,
                    [](const std::string& l) { return l.rfind("ERROR", 0) != 0; });
    return lines;
  };
  const auto a = kept(zov::testing::problemLines(inferredLog));
  const auto b = kept(zov::testing::problemLines(givenLog));
  if (a != b) {
    std::string lines;
    for (const auto& l : a) lines += "  dated by DATE=: " + l + "\n";
    for (const auto& l : b) lines += "  with INTERVAL=: " + l + "\n";
    return "dating: the ERROR and WARNING lines differ\n" + lines;
  }
  return "";
}

}  // namespace zov::fuzzing
