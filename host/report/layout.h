// The template store: how each table, factoid and graph is laid out, chosen
// by its template path.  A path of the X13 statement ("oqa.x13.…",
// "Oqa.X13.…") uses the template of its X12 form; "Oqa.Common." paths are
// their own.  A path without a template of its own gets the generic layout,
// so no output is ever lost.
//
// A layout is a grid of display texts that both renderers draw: title
// lines, column headers, rows and footnotes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/report/document.h"

namespace zov::host::report {

struct grid {
  std::vector<std::string> titles;   // heading lines, first is the main one
  std::vector<std::string> headers;  // one per shown column (may be empty)
  std::vector<bool> numeric;         // right-aligned columns
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> ruleAbove;  // a rule above the row (summary rows)
  std::vector<std::string> footnotes;
};

// The template path with "x13"/"X13" in place of "x12"/"X12", lower case:
// the key of the template store.
std::string templateKey(const std::string& path);

enum class tableLayout { generic, yearByPeriod, yearByPeriodNotes };
tableLayout layoutOfTable(const std::string& path);

enum class graphLayout { generic, acf, spectrum, histogram, forecast };
graphLayout layoutOfGraph(const std::string& path);

grid layoutTable(const item& table);

// Whether an item shows anything in a report: a table with rows or
// footnotes (and not one that only carries a graph's data), a factoid, a
// note, a graph, or a group holding any of these.
bool displayed(const item& it);

// The grid without the title lines after its first that repeat the heading
// of the group it stands in (the first table of a group carries the group's
// label as a heading).
grid withoutHeading(grid g, const std::string& groupHead);

// The values of a year-by-period table (monthly or quarterly) in time
// order, each at the day number (from 1 January 1960) of its period's first
// day; a missing value inside the span is NaN.  Empty for any other table.
std::vector<std::pair<double, double>> datedValues(const item& table);
grid layoutFactoid(const item& factoid);

// The title lines of a graph (its "Title", "Title2" and "byline" variables,
// else its label and name).
std::vector<std::string> graphTitles(const item& graph);

// Host texts of the templates.
inline constexpr const char* kMarkLegend =
    "* extreme value   # outlier   @ level shift";

}  // namespace zov::host::report
