#include "host/report/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/report/format.h"

namespace zov::host::report {

std::string templateKey(const std::string& path) {
  std::string k = lower(path);
  if (k.rfind("oqa.x13", 0) == 0) k[6] = '2';
  return k;
}

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() &&
         s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

tableLayout layoutOfTable(const std::string& path) {
  const std::string k = templateKey(path);
  if (k == "oqa.x12.month.series_notes" || k == "oqa.x12.qtr.series_notes")
    return tableLayout::yearByPeriodNotes;
  if (k == "oqa.x12.month.series" || k == "oqa.x12.qtr.series" ||
      k == "oqa.x12.month.series_percent" || k == "oqa.x12.qtr.series_percent")
    return tableLayout::yearByPeriod;
  return tableLayout::generic;
}

graphLayout layoutOfGraph(const std::string& path) {
  const std::string k = templateKey(path);
  if (endsWith(k, ".acfplot") || endsWith(k, ".pacfplot"))
    return graphLayout::acf;
  if (endsWith(k, ".spectralplot")) return graphLayout::spectrum;
  if (endsWith(k, ".residualhistogram")) return graphLayout::histogram;
  if (endsWith(k, ".forecastsplot") || endsWith(k, ".forecastsonlyplot") ||
      endsWith(k, ".modelforecastsplot") || endsWith(k, ".modelplot"))
    return graphLayout::forecast;
  return graphLayout::generic;
}

namespace {

// Whether a title opens with the table code, written with spaces and dots
// ("F 2.H:" for F2H), before its colon.
bool opensWithCode(const std::string& title, const std::string& code) {
  const auto colon = title.find(':');
  if (colon == std::string::npos) return false;
  std::string packed;
  for (std::size_t i = 0; i < colon; ++i)
    if (title[i] != ' ' && title[i] != '.') packed += title[i];
  return equalNoCase(packed, code);
}

// Title lines shared by tables and factoids.
std::vector<std::string> titlesOf(const item& t, const std::string& main) {
  std::vector<std::string> out;
  std::string first = main;
  // Short table codes (B1, D8A, F2A, E4) stand before the title, unless the
  // title opens with the code already ("F 2.H: ...", "F 3: ...").
  if (!t.name.empty() && t.name.size() <= 4 && t.name != main &&
      !opensWithCode(main, t.name))
    first = main.empty() ? t.name : t.name + "  " + main;
  if (first.empty()) first = t.name;
  out.push_back(first);
  if (auto s = t.varText("tab_title2"); !s.empty()) out.push_back(s);
  for (const std::string& h : t.headings) out.push_back(h);
  if (auto s = t.varText("variable_title"); !s.empty()) out.push_back(s);
  return out;
}

bool isNumber(const cell& c) {
  return c.type == cell::number || c.type == cell::integer;
}

bool isControl(const column& c) {
  return c.type == 1 || equalNoCase(c.name, "control_var");
}

// The control columns of a table.
std::vector<std::size_t> controlColumns(const tableData& d) {
  std::vector<std::size_t> out;
  for (std::size_t j = 0; j < d.columns.size(); ++j)
    if (isControl(d.columns[j])) out.push_back(j);
  return out;
}

// A rule above the rows whose control character is '-' (`controls`: the
// table's control columns).
bool ruleRow(const std::vector<std::size_t>& controls,
             const std::vector<cell>& row) {
  for (std::size_t j : controls)
    if (j < row.size() && row[j].str == "-") return true;
  return false;
}

// Decimals that show every value of a year-by-period table to about six
// significant digits, with no more decimals than the values need (integer
// data shows as integers).
int uniformDecimals(const std::vector<double>& values) {
  double maxAbs = 0;
  for (double v : values) maxAbs = std::max(maxAbs, std::fabs(v));
  if (maxAbs == 0) return 0;
  const int k =
      maxAbs >= 1 ? static_cast<int>(std::floor(std::log10(maxAbs))) + 1 : 1;
  const int dmax = std::clamp(6 - k, 0, 4);
  // 10^dd for dd < dmax <= 4, as pow(10, dd) gives them (exactly).
  constexpr double kScale[] = {1, 10, 100, 1000};
  int d = 0;
  for (double v : values) {
    int need = dmax;
    for (int dd = 0; dd < dmax; ++dd) {
      const double s = kScale[dd];
      if (std::fabs(std::round(v * s) / s - v) <=
          1e-9 * std::max(1.0, std::fabs(v))) {
        need = dd;
        break;
      }
    }
    d = std::max(d, need);
  }
  return d;
}

// The columns of a year-by-period table: the year, the period values with
// their marks, STAT.
struct periodCol {
  int value;
  int marks[3];  // extremes, outliers, level shifts
};
struct yearColumns {
  int year = -1, stat = -1;
  std::vector<periodCol> periods;
};

yearColumns yearColumnsOf(const tableData& d) {
  yearColumns out;
  for (std::size_t j = 0; j < d.columns.size(); ++j) {
    const column& c = d.columns[j];
    const std::string n = lower(c.name);
    if (isControl(c) || c.type == 6) continue;
    if (n == "year") {
      out.year = static_cast<int>(j);
    } else if (n == "stat") {
      out.stat = static_cast<int>(j);
    } else if (endsWith(n, "extremes") || endsWith(n, "outliers") ||
               endsWith(n, "levelshifts")) {
      if (out.periods.empty()) continue;
      const int m = endsWith(n, "extremes")   ? 0
                    : endsWith(n, "outliers") ? 1
                                              : 2;
      out.periods.back().marks[m] = static_cast<int>(j);
    } else if (c.type == 5) {
      out.periods.push_back({static_cast<int>(j), {-1, -1, -1}});
    }
  }
  return out;
}

grid yearByPeriod(const item& t, bool notes) {
  const tableData& d = *t.data;
  grid g;
  std::string main = t.varText("tab_title");
  if (main.empty()) main = t.label;
  g.titles = titlesOf(t, main);

  const yearColumns cols = yearColumnsOf(d);
  const int yearCol = cols.year, statCol = cols.stat;
  const std::vector<periodCol>& periods = cols.periods;
  const std::string statTitle = t.varText("stat_type");
  bool showStat = statCol >= 0 && !statTitle.empty();
  std::vector<double> numbers;
  for (const auto& row : d.rows) {
    for (const periodCol& p : periods)
      if (p.value < static_cast<int>(row.size()) &&
          row[p.value].type == cell::number &&
          missingName(row[p.value].real) == 0 &&
          std::isfinite(row[p.value].real))
        numbers.push_back(row[p.value].real);
    if (statCol >= 0 && statCol < static_cast<int>(row.size()) &&
        row[statCol].type == cell::number) {
      const double s = row[statCol].real;
      if (missingName(s) == 0 && std::isfinite(s)) {
        numbers.push_back(s);
        showStat = showStat || statCol >= 0;
      }
    }
  }
  const int dec = uniformDecimals(numbers);

  g.headers.push_back(yearCol >= 0 && !d.columns[yearCol].label.empty()
                          ? d.columns[yearCol].label
                          : "Year");
  g.numeric.push_back(false);
  for (const periodCol& p : periods) {
    const column& c = d.columns[p.value];
    g.headers.push_back(c.label.empty() ? c.name : c.label);
    g.numeric.push_back(true);
  }
  if (showStat) {
    g.headers.push_back(statTitle.empty() ? "Stat" : statTitle);
    g.numeric.push_back(true);
  }

  bool anyMark = false;
  const std::vector<std::size_t> controls = controlColumns(d);
  g.rows.reserve(d.rows.size());
  g.ruleAbove.reserve(d.rows.size());
  for (const auto& row : d.rows) {
    std::vector<std::string> out;
    out.reserve(periods.size() + 2);
    std::string year;
    if (yearCol >= 0 && yearCol < static_cast<int>(row.size())) {
      const std::int64_t y = row[yearCol].whole;
      if (y >= 0)
        year = std::to_string(y);
      else if (y == -1)
        year = "Total";
      else if (y == -2)
        year = "Mean";
      else if (y == -3)
        year = "RMS";
    }
    out.push_back(std::move(year));
    for (const periodCol& p : periods) {
      std::string s;
      if (p.value < static_cast<int>(row.size()) &&
          row[p.value].type == cell::number)
        s = formatFixed(row[p.value].real, dec);
      if (notes && !s.empty() && s != ".") {
        static const char kSymbol[] = {'*', '#', '@'};
        for (int m = 0; m < 3; ++m) {
          const int j = p.marks[m];
          if (j < 0 || j >= static_cast<int>(row.size())) continue;
          const double v = row[j].real;
          if (row[j].type == cell::number && missingName(v) == 0 && v > 0) {
            s += kSymbol[m];
            anyMark = true;
          }
        }
      }
      out.push_back(std::move(s));
    }
    if (showStat) {
      std::string s;
      if (statCol < static_cast<int>(row.size()) &&
          row[statCol].type == cell::number)
        s = formatFixed(row[statCol].real, dec);
      out.push_back(std::move(s));
    }
    g.rows.push_back(std::move(out));
    g.ruleAbove.push_back(ruleRow(controls, row));
  }
  g.footnotes = t.footnotes;
  if (anyMark) g.footnotes.push_back(kMarkLegend);
  return g;
}

// Column headings that a template (its key, templateKey) gives to columns
// (their lower-case names) defined without a label (the D8A F-tests, F2I,
// F3 and D9A tables).
const std::string* templateHeading(const std::string& k, const std::string& c) {
  struct heading {
    const char* key;
    const char* column;
    std::string text;
  };
  static const heading kHeadings[] = {
      {"oqa.x12.ft0", "ft_src", "Source"}, {"oqa.x12.ft0", "ft_ast", ""},
      {"oqa.x12.f2i", "f2i_c0", "Test"},   {"oqa.x12.f3", "item", "Item"},
      {"oqa.x12.f3", "desc", "Statistic"}, {"oqa.x12.f3", "name", "Name"},
      {"oqa.x12.f3", "value", "Value"},    {"oqa.x12.month.d9a", "d9a_c1", ""},
      {"oqa.x12.qtr.d9a", "d9a_c1", ""},
  };
  for (const heading& h : kHeadings)
    if (k == h.key && c == h.column) return &h.text;
  return nullptr;
}

// A column of a template (key nullptr: of every template).
struct templateColumn {
  const char* key;
  const char* column;
};

// Whether the list names the column (lower case) of the template of that
// key (templateKey).
template <std::size_t N>
bool named(const templateColumn (&list)[N], const std::string& key,
           const std::string& column) {
  return std::any_of(
      std::begin(list), std::end(list), [&](const templateColumn& t) {
        return (t.key == nullptr || key == t.key) && column == t.column;
      });
}

// Numeric columns defined by a width of 20 without decimals, where the best
// display of that width would show every digit of a double: they get the
// best display of 10 characters, as the other numeric columns of the model
// tables (the ARMA estimates and their standard errors, the t values of the
// forecast errors and of the potential outliers).
constexpr templateColumn kShortBest[] = {
    {"oqa.x12.modelid.param", "estimate"},
    {"oqa.x12.modelid.param", "stderr"},
    {"oqa.x12.modelid.param2", "estimate"},
    {"oqa.x12.modelid.param3", "estimate"},
    {"oqa.x12.modelid.param3", "stderr"},
    {"oqa.x12.fcst", "tvalue"},
    {"oqa.x12.outlier.almost", "tvalueao"},
    {"oqa.x12.outlier.almost", "tvaluels"},
    {"oqa.x12.outlier.almost", "tvaluetc"},
};

// Columns that a template does not list: the spectrum table's per-kind
// copies of the spectrum and its scaled values, which the spectral plot
// draws (the listing shows the spectrum once with its text plot), and the
// automatic model choice's integer twin of its "orders altered" text.
constexpr templateColumn kHidden[] = {
    {"oqa.x12.spectrum", "indexid"},
    {"oqa.x12.spectrum", "spectrumseas"},
    {"oqa.x12.spectrum", "spectrumtd"},
    {"oqa.x12.spectrum", "spectrumnone"},
    {"oqa.x12.spectrum", "specpercentrange"},
    {"oqa.x12.spectrum", "specpercentrangeseas"},
    {"oqa.x12.spectrum", "specpercentrangetd"},
    {"oqa.x12.spectrum", "specpercentrangenone"},
    {nullptr, "ordersalteredflag"},
    // The spacer of the automatic-model tables: defined without a label and
    // always empty.
    {nullptr, "space"},
};

// The short name of a component: its code in parentheses ("Final
// Irregular (I)" is I), else its first word ("MCD Moving Average ..." is
// MCD).
std::string componentCode(std::string text) {
  text = trimRight(text);
  const auto open = text.rfind('(');
  if (!text.empty() && text.back() == ')' && open != std::string::npos &&
      text.size() - open - 2 <= 4)
    return text.substr(open + 1, text.size() - open - 2);
  return text.substr(0, text.find(' '));
}

// The F2C table pairs its columns, mean then standard deviation, under the
// six components its template variables "sub1_text" .. "sub6_text" name;
// each column's heading names its component by its short name.  `key` is
// the table's templateKey and `n` the column's name in lower case.
std::string pairedHeading(const item& t, const std::string& key,
                          const std::string& n, const std::string& heading) {
  if (key != "oqa.x12.f2c") return heading;
  if (n.rfind("f2c_c", 0) != 0) return heading;
  const int k = std::atoi(n.c_str() + 5);
  if (k < 2 || k > 13) return heading;
  const std::string sub = t.varText("sub" + std::to_string(k / 2) + "_text");
  return sub.empty() ? heading : componentCode(sub) + " " + heading;
}

// F2A and F2B head their many component columns by the components' short
// names, and say the names in full in a legend under the table.
bool shortComponentHeadings(const std::string& key) {
  return key == "oqa.x12.f2a" || key == "oqa.x12.f2b";
}

grid generic(const item& t) {
  const tableData& d = *t.data;
  grid g;
  std::string main = t.varText("tab_title");
  if (main.empty()) main = t.label;
  if (main.empty()) main = t.name;
  g.titles = titlesOf(t, main);
  if (const cell* c = t.var("confidence"); c != nullptr && isNumber(*c))
    g.titles.push_back("Confidence level: " +
                       formatBest(c->type == cell::number
                                      ? c->real
                                      : static_cast<double>(c->whole),
                                  8) +
                       "%");
  const std::string key = templateKey(t.path);
  const bool shortHeadings = shortComponentHeadings(key);
  std::vector<std::size_t> shown;
  // The display of each shown column: a short best display where the
  // template gives one.
  std::vector<columnDisplay> displays;
  std::vector<std::string> legend;
  for (std::size_t j = 0; j < d.columns.size(); ++j) {
    const column& c = d.columns[j];
    if (isControl(c)) continue;
    const std::string name = lower(c.name);
    if (named(kHidden, key, name)) continue;
    shown.push_back(j);
    const std::string* h =
        c.label.empty() ? templateHeading(key, name) : nullptr;
    std::string heading = pairedHeading(t, key, name,
                                        h != nullptr      ? *h
                                        : c.label.empty() ? c.name
                                                          : c.label);
    if (c.type == 5 && shortHeadings) {
      const std::string code = componentCode(heading);
      if (code != heading) {
        // "Final Irregular (I)" is said as "I: Final Irregular".
        const std::string tail = " (" + code + ")";
        std::string full = heading;
        if (endsWith(full, tail)) full.erase(full.size() - tail.size());
        legend.push_back(code + ": " + full);
      }
      heading = code;
    }
    g.headers.push_back(heading);
    g.numeric.push_back(c.type == 3 || c.type == 4 || c.type == 5);
    columnDisplay shownAs = displayOf(c);
    if (c.decimals < 0 && c.format.empty() && c.type == 5 &&
        named(kShortBest, key, name))
      shownAs.width = std::min(c.width, 10);
    displays.push_back(std::move(shownAs));
  }
  const std::vector<std::size_t> controls = controlColumns(d);
  g.rows.reserve(d.rows.size());
  g.ruleAbove.reserve(d.rows.size());
  for (const auto& row : d.rows) {
    std::vector<std::string>& out = g.rows.emplace_back();
    out.reserve(shown.size());
    for (std::size_t k = 0; k < shown.size(); ++k)
      out.push_back(shown[k] < row.size()
                        ? formatCell(row[shown[k]], displays[k])
                        : std::string());
    g.ruleAbove.push_back(ruleRow(controls, row));
  }
  g.footnotes = t.footnotes;
  // The legend in lines of at most about 100 characters.
  std::string line;
  for (std::size_t i = 0; i < legend.size(); ++i) {
    if (!line.empty() && line.size() + legend[i].size() > 98) {
      g.footnotes.push_back(line + ";");
      line.clear();
    }
    line += (line.empty() ? "" : "; ") + legend[i];
    if (i + 1 == legend.size()) g.footnotes.push_back(line + ".");
  }
  return g;
}

}  // namespace

grid layoutTable(const item& t) {
  if (t.data == nullptr) return {};
  switch (layoutOfTable(t.path)) {
    case tableLayout::yearByPeriod:
      return yearByPeriod(t, false);
    case tableLayout::yearByPeriodNotes:
      return yearByPeriod(t, true);
    case tableLayout::generic:
      break;
  }
  return generic(t);
}

bool displayed(const item& it) {
  switch (it.type) {
    case item::group:
      return std::any_of(it.children.begin(), it.children.end(),
                         [](const auto& c) { return displayed(*c); });
    case item::table:
      return !it.graphOnly && ((it.data != nullptr && !it.data->rows.empty()) ||
                               !it.footnotes.empty());
    case item::factoid:
    case item::note:
    case item::graph:
      return true;
  }
  return true;
}

grid withoutHeading(grid g, const std::string& groupHead) {
  if (!groupHead.empty() && g.titles.size() > 1)
    g.titles.erase(std::remove(g.titles.begin() + 1, g.titles.end(), groupHead),
                   g.titles.end());
  return g;
}

std::vector<std::pair<double, double>> datedValues(const item& t) {
  std::vector<std::pair<double, double>> out;
  if (t.data == nullptr) return out;
  const tableLayout layout = layoutOfTable(t.path);
  if (layout == tableLayout::generic) return out;
  const tableData& d = *t.data;
  const yearColumns cols = yearColumnsOf(d);
  const std::size_t period = cols.periods.size();
  if (cols.year < 0 || (period != 12 && period != 4)) return out;
  const int monthsPerPeriod = static_cast<int>(12 / period);
  for (const auto& row : d.rows) {
    if (cols.year >= static_cast<int>(row.size())) continue;
    const cell& y = row[static_cast<std::size_t>(cols.year)];
    // Summary rows (total, mean, RMS) carry negative years.
    if (y.type != cell::integer || y.whole < 0) continue;
    for (std::size_t p = 0; p < period; ++p) {
      const int j = cols.periods[p].value;
      double v = std::nan("");
      if (j < static_cast<int>(row.size())) {
        const cell& c = row[static_cast<std::size_t>(j)];
        if (c.type == cell::number && missingName(c.real) == 0 &&
            std::isfinite(c.real))
          v = c.real;
      }
      const auto day =
          daysFromCivil(static_cast<int>(y.whole),
                        1 + static_cast<int>(p) * monthsPerPeriod, 1);
      out.emplace_back(static_cast<double>(day), v);
    }
  }
  // The first and last years are filled only from the span's first and
  // last periods.
  while (!out.empty() && std::isnan(out.back().second)) out.pop_back();
  const auto first = std::find_if(out.begin(), out.end(), [](const auto& p) {
    return !std::isnan(p.second);
  });
  out.erase(out.begin(), first);
  return out;
}

grid layoutFactoid(const item& f) {
  grid g;
  std::string main = f.title;
  if (main.empty()) main = f.label;
  if (main.empty()) main = f.name;
  g.titles = titlesOf(f, main);
  std::size_t width = 1;
  for (const factoidRow& r : f.rows) width = std::max(width, r.values.size());
  // A side-by-side factoid labels its rows by their labels alone (its names
  // are keys, as "GlobalMSR"), and drops the label column when no row has
  // one.
  const bool sideBySide = width > 1;
  bool anyLabel = !sideBySide;
  for (const factoidRow& r : f.rows)
    anyLabel = anyLabel || !trimRight(r.label).empty();
  g.numeric.assign(width + 1, true);
  g.numeric[0] = false;
  for (std::size_t i = 0; i < f.rows.size(); ++i) {
    const factoidRow& r = f.rows[i];
    static const std::vector<valueDisplay> kNone;
    const auto& displays = i < f.rowDisplays.size() ? f.rowDisplays[i] : kNone;
    std::vector<std::string> out;
    out.push_back(r.label.empty() && !sideBySide ? r.name : r.label);
    for (std::size_t k = 0; k < width; ++k) {
      if (k < r.values.size()) {
        const cell& c = r.values[k];
        if (k > 0 && k < displays.size()) {
          const valueDisplay& d = displays[k];
          out.push_back(formatValue(c, d.width, d.decimals, d.format));
        } else {
          out.push_back(formatValue(c, r.width, r.decimals, r.format));
        }
        if (!isNumber(c) && c.type != cell::empty) g.numeric[k + 1] = false;
      } else {
        out.emplace_back();
      }
    }
    g.rows.push_back(std::move(out));
    g.ruleAbove.push_back(false);
  }
  if (!anyLabel) {
    for (auto& row : g.rows) row.erase(row.begin());
    g.numeric.erase(g.numeric.begin());
  }
  // The normality statistics are defined without column headings; their
  // second and third columns are critical values, which a reader cannot
  // tell from the numbers alone.
  const std::string key = templateKey(f.path);
  if ((key == "oqa.x12.normalitystatistics" ||
       key == "oqa.x13.normalitystatistics") &&
      g.numeric.size() == 5)
    g.headers = {"Statistic", "Value", "Lower critical value",
                 "Upper critical value", "Result"};
  g.footnotes = f.footnotes;
  return g;
}

std::vector<std::string> graphTitles(const item& gr) {
  std::vector<std::string> out;
  std::string t = gr.varText("Title");
  if (t.empty()) t = gr.label;
  if (t.empty()) t = gr.name;
  out.push_back(t);
  if (auto s = gr.varText("Title2"); !s.empty()) out.push_back(s);
  for (const std::string& h : gr.headings)
    if (h != t) out.push_back(h);
  if (auto s = gr.varText("byline"); !s.empty()) out.push_back(s);
  return out;
}

}  // namespace zov::host::report
