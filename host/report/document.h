// The output tree that the delivery system builds from a run's keyed calls,
// and that the listing and HTML renderers lay out.
//
// A run holds its steps; a step holds its items in creation order: notes,
// tables, factoids and graphs, and groups (BY groups, per-variable groups,
// stage groups) that hold further items.  Table rows are copies of the
// bound fields taken when each row was added, so a table outlives the data
// object it was filled from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zov::host::report {

// One value of a table cell, a template variable or a factoid row.
struct cell {
  enum kind : int { empty, number, integer, text, character };
  kind type = empty;
  double real = 0;
  std::int64_t whole = 0;
  std::string str;  // text (trailing blanks removed) or the character

  static cell ofNumber(double v) {
    cell c;
    c.type = number;
    c.real = v;
    return c;
  }
  static cell ofInteger(std::int64_t v) {
    cell c;
    c.type = integer;
    c.whole = v;
    return c;
  }
  static cell ofText(std::string s) {
    cell c;
    c.type = text;
    c.str = std::move(s);
    return c;
  }
};

// A name/value pair: a template variable (311/287) or a column's dynamic
// variable.
struct variable {
  std::string name;
  cell value;
};

// A column as the data object defined it (without its bound field).
struct column {
  std::string name;
  std::string label;
  int type = 0;                // 1 control, 3 or 4 integer, 5 double, 6 text
  int width = -1;              // -1: not given
  int decimals = -1;           // -1: not given
  int textLength = 0;          // type 6: n characters, or -n bytes terminated
  std::string format;          // attribute 340, e.g. "MONYY." or "E8."
  std::string columnTemplate;  // attribute 339 on a column
  std::vector<variable> variables;
};

// The rows of one template table.
struct tableData {
  std::uint64_t id = 0;        // the data reference handed to graphs
  std::vector<variable> vars;  // the template variables of the table
  std::vector<column> columns;
  std::vector<std::vector<cell>> rows;

  // Index of the column of that name (case-insensitive), or -1.
  int find(std::string_view name) const;
};

// One row of a factoid: a label (or name) with one value, and further values
// for columns 2, 3, ... of a side-by-side factoid (attribute 376).
struct factoidRow {
  std::string name;
  std::string label;
  std::vector<cell> values;
  int width = -1;
  int decimals = -1;
  std::string format;
};

// The display of a further value of a side-by-side factoid's row.
struct valueDisplay {
  int width = -1;
  int decimals = -1;
  std::string format;
};

struct item {
  enum kind : int { group, table, factoid, note, graph };
  kind type = note;

  std::string path;                    // template path (339)
  std::string name;                    // 138
  std::string label;                   // 296
  std::string title;                   // factoid title (267)
  std::vector<variable> vars;          // template variables, in order
  std::vector<std::string> headings;   // 377 and 310 texts, in order
  std::vector<std::string> footnotes;  // 378 texts that are not empty

  // group
  bool byGroup = false;        // a BY group of the input data set
  bool variableGroup = false;  // a per-variable group (288 "_NAME_")
  std::vector<std::unique_ptr<item>> children;

  // table
  std::shared_ptr<tableData> data;
  bool graphOnly = false;  // 2640: the table only carries a graph's data
  bool marked = false;     // named by rvkMarkOutput
  bool closed = false;

  // factoid
  std::vector<factoidRow> rows;
  // The displays of values 2, 3, ... of each row of a side-by-side factoid
  // (index k of a row for its value k + 1; index 0 unused: the first value
  // uses the row's own display).
  std::vector<std::vector<valueDisplay>> rowDisplays;

  // note: the text is in `title`

  // graph
  std::vector<std::shared_ptr<const tableData>> graphData;

  // The value of a template variable (case-insensitive name), or null.
  const cell* var(std::string_view name) const;
  // Its text ("" when absent or empty).
  std::string varText(std::string_view name) const;
};

struct step {
  int number = 0;
  std::string title;  // the procedure title (rvkTitle)
  bool finished = false;
  item root;  // a group holding the step's items
  // Streamed listing: whether the step's heading was written, and how many
  // BY groups it has had (written ones included).
  bool headListed = false;
  int byGroups = 0;
};

struct run {
  std::vector<std::unique_ptr<step>> steps;
};

// Helpers shared by the renderers.
std::string lower(std::string s);
bool equalNoCase(std::string_view a, std::string_view b);
std::string trimRight(std::string s);

}  // namespace zov::host::report
