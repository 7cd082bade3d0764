// What one series leaves in the data sets of a run (OUT=, SEATSDECOMP OUT=,
// OUTSTAT=, MDLINFOOUT=), as cells keyed so that two runs can be compared:
// the same series run alone and beside other series or BY groups, or dated
// with and without INTERVAL=.  Used by the whole-run tests and the fuzzer.
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zov::testing {

using outputCells = std::map<std::string, std::string>;
using csvRowsTable = std::vector<std::vector<std::string>>;

inline int columnNamed(const csvRowsTable& t, const std::string& name) {
  if (t.empty()) return -1;
  for (std::size_t c = 0; c < t[0].size(); ++c)
    if (t[0][c] == name) return static_cast<int>(c);
  return -1;
}

// Adds the cells of series `name` in table `t` (read from data set `kind`)
// to `into`; with `byColumn` given, only the rows whose cell there is
// `group`.  A wide table (a "date" column, one column per series and table:
// "<name>_<table>") gives its cells by date and column; a long one (a NAME
// or _NAME_ column) the cells of the series' rows, counted in their order.
// The series is called `alias` in the keys and in the cells that name it,
// so that a series can be compared with itself under another name.
inline void addSeriesCells(const csvRowsTable& t, const std::string& kind,
                           const std::string& name, const std::string& alias,
                           const std::string& byColumn,
                           const std::string& group, outputCells& into) {
  if (t.empty()) return;
  const int by = byColumn.empty() ? -1 : columnNamed(t, byColumn);
  if (!byColumn.empty() && by < 0) return;
  const int date = columnNamed(t, "date");
  int named = columnNamed(t, "_NAME_");
  if (named < 0) named = columnNamed(t, "NAME");
  const std::string prefix = name + "_";
  int counted = 0;
  for (std::size_t r = 1; r < t.size(); ++r) {
    const auto& row = t[r];
    auto at = [&](int c) {
      return c >= 0 && static_cast<std::size_t>(c) < row.size()
                 ? row[static_cast<std::size_t>(c)]
                 : std::string();
    };
    if (by >= 0 && at(by) != group) continue;
    auto cell = [&](int c) {
      const std::string v = at(c);
      return v == name ? alias : v;
    };
    if (named >= 0) {
      if (at(named) != name) continue;
      const std::string key = kind + " row " + std::to_string(++counted);
      for (std::size_t c = 0; c < t[0].size(); ++c)
        if (static_cast<int>(c) != by)
          into[key + " " + t[0][c]] = cell(static_cast<int>(c));
    } else if (date >= 0) {
      for (std::size_t c = 0; c < t[0].size(); ++c)
        if (t[0][c].compare(0, prefix.size(), prefix) == 0)
          into[kind + " " + at(date) + " " + alias +
               t[0][c].substr(name.size())] = cell(static_cast<int>(c));
    }
  }
}

// The first cell in which a and b differ, described; "" when they agree.
// A cell one side lacks agrees with an empty cell on the other: a series
// that fails alone leaves no data set, among others empty columns.
inline std::string firstDifference(const outputCells& a, const outputCells& b,
                                   const std::string& aName,
                                   const std::string& bName) {
  auto show = [](const outputCells& c, const std::string& key) {
    const auto at = c.find(key);
    return at == c.end() ? std::string("no such cell")
                         : "\"" + at->second + "\"";
  };
  auto value = [](const outputCells& c, const std::string& key) {
    const auto at = c.find(key);
    return at == c.end() ? std::string() : at->second;
  };
  for (const outputCells* side : {&a, &b})
    for (const auto& [key, cell] : *side)
      if (value(a, key) != value(b, key))
        return key + ": " + aName + " has " + show(a, key) + ", " + bName +
               " has " + show(b, key);
  return "";
}

// The lines of a log that begin with ERROR or WARNING, sorted.
inline std::vector<std::string> problemLines(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.rfind("ERROR", 0) == 0 || line.rfind("WARNING", 0) == 0)
      lines.push_back(line);
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace zov::testing
