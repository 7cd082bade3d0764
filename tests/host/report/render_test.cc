// The listing and the HTML report of an output tree.
#include "host/report/render.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/report/format.h"
#include "host/report/html.h"
#include "host/report/layout.h"
#include "tests/host/report/svg_parts.h"

namespace zov::host::report {
namespace {

// Checks how an output tree is turned into a text listing, laid-out grids and an HTML report. The
// small builders make columns, cells, tables, groups and graphs by hand, so no host or manager is
// needed; a test hangs them under a step and compares the rendered text or searches it. Builders
// return owning pointers that are moved into the tree, while table data is shared, so that graphs
// can draw from the same rows. Layouts are picked by an item's path, which makes the paths part of
// the test input. The last test compares a report drawn piece by piece with one drawn from the
// whole run.
column col(const char* name, const char* label, int type) {
  column c;
  c.name = name;
  c.label = label;
  c.type = type;
  return c;
}

cell num(double v) { return cell::ofNumber(v); }
// Builds the one-character cell of a control column. The tables here use a blank on ordinary rows
// and '-' on the mean row.
cell ctl(char c) {
  cell x;
  x.type = cell::character;
  x.str.assign(1, c);
  return x;
}

// Both constants are NaNs that differ in their payload bits, so they are built from bits and
// cannot be told apart with ==. In the listing kMissing prints as "." and kBlank prints as
// nothing.
const double kMissing = std::bit_cast<double>(0xFFFFD10000000000ULL);
const double kBlank = std::bit_cast<double>(0xFFFFD20000000000ULL);  // ._

// A quarterly year-by-period table: two years, a mean row, a footnote.
std::unique_ptr<item> quarterlyTable() {
  auto t = std::make_unique<item>();
  t->type = item::table;
  t->path = "oqa.x13.qtr.series";
  t->name = "B1";
  // The variables supply headings that the data lacks: tab_title follows the code B1, and
  // stat_type heads the STAT column, whose own label is empty, as "Total".
  t->vars = {{"tab_title", cell::ofText("Original series")},
             {"variable_title", cell::ofText("Series gas")},
             {"stat_type", cell::ofText("Total")}};
  t->data = std::make_shared<tableData>();
  // control_var steers the layout and is not shown, so seven data columns give six in the listing.
  t->data->columns = {col("YEAR", "Year", 3), col("Q1", "Qtr1", 5),
                      col("Q2", "Qtr2", 5),   col("Q3", "Qtr3", 5),
                      col("Q4", "Qtr4", 5),   col("control_var", "", 1),
                      col("STAT", "", 5)};
  // The third row has -2 in place of a year and '-' as its control character. It must come out as
  // "Mean" below a rule, with its total left empty because that cell is kBlank and not kMissing.
  t->data->rows = {
      {cell::ofInteger(1960), num(kMissing), num(160.1), num(129.7), num(84.8),
       ctl(' '), num(374.6)},
      {cell::ofInteger(1961), num(120.1), num(160.1), num(124.9), num(84.8),
       ctl(' '), num(489.9)},
      {cell::ofInteger(-2), num(120.1), num(160.1), num(127.3), num(84.8),
       ctl('-'), num(kBlank)},
  };
  t->footnotes = {"Table total: 864.5"};
  return t;
}

// The heading of the step of every listing below.
const std::string kStepHead = std::string(72, '=') + "\nThe X13 Procedure\n" +
                              std::string(72, '=') + "\n\n";

TEST(OdsListing, YearByPeriodTable) {
  step s;
  s.number = 1;
  s.title = "The X13 Procedure";
  s.root.children.push_back(quarterlyTable());
  // Columns are as wide as their widest text and two blanks apart: 4 + 5 + 5 + 5 + 4 + 5
  // characters and five gaps make the 38 dashes. The mean row ends at 84.8, without trailing
  // blanks for its empty last cell.
  const std::string expected = kStepHead +
                               "B1  Original series\n"
                               "Series gas\n"
                               "\n"
                               "Year   Qtr1   Qtr2   Qtr3  Qtr4  Total\n"
                               "--------------------------------------\n"
                               "1960      .  160.1  129.7  84.8  374.6\n"
                               "1961  120.1  160.1  124.9  84.8  489.9\n"
                               "--------------------------------------\n"
                               "Mean  120.1  160.1  127.3  84.8\n"
                               "Table total: 864.5\n"
                               "\n";
  EXPECT_EQ(listingOfStep(s), expected);
}

// Makes a table with columns and no rows, titled by its label alone since it has no template
// variables. A caller that wants it shown in the listing has to add rows.
std::unique_ptr<item> tableOf(const char* path, const char* label,
                              std::vector<column> columns) {
  auto t = std::make_unique<item>();
  t->type = item::table;
  t->path = path;
  t->label = label;
  t->data = std::make_shared<tableData>();
  t->data->columns = std::move(columns);
  return t;
}

std::unique_ptr<item> group(const char* label) {
  auto g = std::make_unique<item>();
  g->type = item::group;
  g->label = label;
  return g;
}

// The listing of an X-11 run read as a whole: a group that holds only empty
// groups gets no heading, a table without rows shows nothing, the heading
// that the first table of a group carries is not printed twice, a title that
// opens with its code gets no second code, and a coefficient in a column of
// width 20 is shown in 10 characters.
TEST(OdsListing, GroupsTitlesAndTemplateDisplays) {
  step s;
  s.number = 1;
  s.title = "The X13 Procedure";
  // This group's one child is itself an empty group, so neither heading may appear; the emptiness
  // has to be found through the nesting.
  auto x11 = group("X11 Tables");
  x11->children.push_back(group("B and C Tables"));
  s.root.children.push_back(std::move(x11));

  auto model = group("Model Estimation");
  // A table without rows comes first on purpose: it is skipped, and the group heading must still
  // be printed for the table after it.
  model->children.push_back(tableOf("Oqa.X13.Modelid.Main",
                                    "Regression Model Parameter Estimates",
                                    {col("Estimate", "Estimate", 5)}));
  // The estimate has a column width of 20, yet 0.401823642720951 is shown as 0.40182364, ten
  // characters. The other two numeric columns have width 10 and fill it, as 5.80363429 and
  // 4.6358E-08.
  column estimate = col("Estimate", "Estimate", 5);
  estimate.width = 20;
  column t = col("tValue", "t Value", 5);
  t.width = 10;
  column p = col("Probt", "Pr > |t|", 5);
  p.width = 10;
  auto arma =
      tableOf("Oqa.X13.Modelid.Param", "Estimates of the ARMA Parameters",
              {col("Parameter", "Parameter", 6), estimate, t, p});
  arma->data->rows = {{cell::ofText("Nonseasonal MA"), num(0.401823642720951),
                       num(5.80363429), num(4.6358e-08)}};
  model->children.push_back(std::move(arma));
  s.root.children.push_back(std::move(model));

  auto f2 = group("F 2: Summary Measures");
  auto f2h = std::make_unique<item>();
  f2h->type = item::factoid;
  f2h->name = "F2H";
  // The name F2H would normally go before the title as a code, as B1 does above. This title
  // already opens with "F 2.H:", so no second code is added.
  f2h->title = "F 2.H: Final I/C and I/S Ratios";
  // Repeats the label of the enclosing group. The listing must show this heading once, from the
  // group, and not again above the factoid.
  f2h->headings = {"F 2: Summary Measures"};
  factoidRow r;
  r.label = "I/C ratio";
  r.values = {num(0.9477704746)};
  // Two decimals turn 0.9477704746 into 0.95.
  r.decimals = 2;
  f2h->rows = {r};
  f2->children.push_back(std::move(f2h));
  s.root.children.push_back(std::move(f2));

  const std::string expected =
      kStepHead +
      "Model Estimation\n"
      "================\n"
      "\n"
      "Estimates of the ARMA Parameters\n"
      "\n"
      "Parameter         Estimate     t Value    Pr > |t|\n"
      "--------------------------------------------------\n"
      "Nonseasonal MA  0.40182364  5.80363429  4.6358E-08\n"
      "\n"
      "F 2: Summary Measures\n"
      "=====================\n"
      "\n"
      "F 2.H: Final I/C and I/S Ratios\n"
      "\n"
      "I/C ratio  0.95\n"
      "\n";
  EXPECT_EQ(listingOfStep(s), expected);
}

TEST(OdsLayout, TemplatesByPath) {
  // Keys are lower case with x13 folded into x12, so the two procedures share one set of layouts
  // and the case of a path does not matter.
  EXPECT_EQ(templateKey("Oqa.X13.Graphics.ACFPlot"),
            "oqa.x12.graphics.acfplot");
  EXPECT_EQ(layoutOfTable("oqa.x13.month.series_percent"),
            tableLayout::yearByPeriod);
  EXPECT_EQ(layoutOfTable("oqa.x12.qtr.series_notes"),
            tableLayout::yearByPeriodNotes);
  // An unknown path is not an error: the table falls back to the generic layout.
  EXPECT_EQ(layoutOfTable("Oqa.X12.Unknown.Thing"), tableLayout::generic);
  EXPECT_EQ(layoutOfGraph("Oqa.Common.Graphics.ForecastsPlot"),
            graphLayout::forecast);
  EXPECT_EQ(layoutOfGraph("oqa.X13.Graphics.ResidualHistogram"),
            graphLayout::histogram);
  EXPECT_EQ(layoutOfGraph("Oqa.X12.Graphics.SpectralPlot"),
            graphLayout::spectrum);
}

// F2C pairs mean and standard deviation under components that only its
// template variables name, F2A and F2B have a column per component: the
// headings carry each component's short name.
TEST(OdsLayout, PairedColumnsNameTheirComponents) {
  // The variables number the components and the columns follow from that: component n has its mean
  // in column 2n and its deviation in 2n + 1. So sub1_text names C2 and C3, and sub6_text names
  // C12 and C13.
  auto t = tableOf("oqa.x13.f2c", "Average and Standard Deviation by Span",
                   {col("F2C_C1", "Span in Months", 3),
                    col("F2C_C2", "Mean", 5), col("F2C_C3", "S.D.", 5),
                    col("F2C_C12", "Mean", 5), col("F2C_C13", "S.D.", 5)});
  t->vars = {
      {"sub1_text", cell::ofText("Prior-Adjusted Original (O)")},
      {"sub6_text", cell::ofText("MCD Moving Average (Monthly Changes)")}};
  // The short name comes from the closing parentheses for "(O)", but "(Monthly Changes)" is a
  // remark and not a code, so the leading "MCD" is used there. The span column has no component
  // and keeps its label.
  EXPECT_EQ(layoutTable(*t).headers,
            (std::vector<std::string>{"Span in Months", "O Mean", "O S.D.",
                                      "MCD Mean", "MCD S.D."}));
  // F2A: the short names head the columns, the legend says them in full.
  auto a = tableOf("oqa.x12.f2a", "Average Percent Change",
                   {col("F2A_C1", "Span in Months", 3),
                    col("F2A_C2", "Original Series (O)", 5),
                    col("F2A_C9", "MCD Moving Average (Monthly Changes)", 5)});
  const grid g = layoutTable(*a);
  EXPECT_EQ(g.headers,
            (std::vector<std::string>{"Span in Months", "O", "MCD"}));
  // The legend drops "(O)" from the full name because the code now stands before it, while
  // "(Monthly Changes)" is kept as part of the name.
  EXPECT_EQ(g.footnotes, (std::vector<std::string>{
                             "O: Original Series; MCD: MCD Moving Average "
                             "(Monthly Changes)."}));
}

TEST(OdsLayout, MarksBecomeNoteSymbols) {
  item t;
  t.type = item::table;
  t.path = "oqa.x12.month.series_notes";
  t.data = std::make_shared<tableData>();
  t.data->columns = {col("YEAR", "Year", 3), col("JAN", "Jan", 5),
                     col("JanExtremes", "", 5), col("JanOutliers", "", 5),
                     col("JanLevelShifts", "", 5)};
  // The value 12 is followed by three marks, 1, 0 and 2. The non-zero ones are appended to the
  // value as "*" and "@" and the zero adds nothing, giving "12*@".
  t.data->rows = {{cell::ofInteger(1990), num(12), num(1), num(0), num(2)}};
  const grid g = layoutTable(t);
  ASSERT_EQ(g.rows.size(), 1u);
  EXPECT_EQ(g.rows[0][1], "12*@");
  // The legend is expected as the last footnote, so any further footnote of the layout has to go
  // before it.
  EXPECT_EQ(g.footnotes.back(), kMarkLegend);
}

// A graph over its own data table.
std::unique_ptr<item> graphOf(const char* path, std::shared_ptr<tableData> d) {
  // The title holds characters that are special in markup, so that a graph drawn from here also
  // tests the escaping. The data pointer is taken by value and may be shared between graphs.
  auto g = std::make_unique<item>();
  g->type = item::graph;
  g->path = path;
  g->vars = {{"Title", cell::ofText("A <title> & more")}};
  g->graphData.push_back(std::move(d));
  return g;
}

TEST(OdsHtml, OneWellFormedReportWithInlineGraphs) {
  // Puts a table, five graphs and a note in one BY group, then checks the number of drawings, the
  // points drawn in some of them, the escaping, and that an XML parser accepts the report.
  run r;
  auto s = std::make_unique<step>();
  s->number = 1;
  s->title = "The X12 Procedure";
  auto by = std::make_unique<item>();
  by->type = item::group;
  by->byGroup = true;
  by->label = "region=East";
  by->children.push_back(quarterlyTable());

  auto acf = std::make_shared<tableData>();
  acf->columns = {col("Lag", "Lag", 3), col("ACF", "Correlation", 5),
                  col("StdErr", "Std Error", 5)};
  // Twenty-four lags with correlations that alternate in sign, from -0.6 and 0.36 on, so bars go
  // both ways. The constant error gives each of the two limit lines a point per lag.
  for (int k = 1; k <= 24; ++k)
    acf->rows.push_back({cell::ofInteger(k), num(std::pow(-0.6, k)), num(0.1)});
  by->children.push_back(graphOf("Oqa.X12.Graphics.ACFPlot", acf));

  auto spectrum = std::make_shared<tableData>();
  spectrum->columns = {col("Frequency", "Frequency", 5),
                       col("Spectrum", "Spectrum", 5), col("IndexId", "", 3)};
  // Sixty-one frequencies from 0 to 6.0. IndexId is 1 at k = 10, 20 and so on to 60 and 3
  // elsewhere; the test on k > 0 keeps the first row out of the marked ones.
  for (int k = 0; k <= 60; ++k)
    spectrum->rows.push_back({num(k * 0.1), num(-30 + 10 * std::sin(k / 3.0)),
                              cell::ofInteger(k % 10 == 0 && k > 0 ? 1 : 3)});
  by->children.push_back(graphOf("Oqa.X13.Graphics.SpectralPlot", spectrum));

  auto hist = std::make_shared<tableData>();
  hist->columns = {col("Error", "Residual", 5)};
  for (int k = 0; k < 100; ++k)
    hist->rows.push_back({num(std::sin(k * 1.7) + 0.3 * std::cos(k))});
  by->children.push_back(graphOf("oqa.X12.Graphics.ResidualHistogram", hist));

  auto fc = std::make_shared<tableData>();
  fc->columns = {col("Obs", "Obs", 4),          col("Time", "date", 5),
                 col("Predict", "Forecast", 5), col("Lower", "Lower 95%", 5),
                 col("Upper", "Upper 95%", 5),  col("Actual", "sales", 5)};
  fc->columns[1].format = "MONYY.";
  for (int k = 0; k < 60; ++k) {
    const double t = 10958 + 30.4 * k, v = 100 + 10 * std::sin(k / 2.0);
    // The last 12 of the 60 rows, k = 48 to 59, are forecasts with limits and no actual value; the
    // first 48 have an actual value and no limits. The point counts checked below come from this
    // split.
    const bool future = k >= 48;
    fc->rows.push_back({cell::ofInteger(k + 1), num(t), num(v + 1),
                        num(future ? v - 8 : kMissing),
                        num(future ? v + 8 : kMissing),
                        num(future ? kMissing : v)});
  }
  // The horizon is the time of row k = 48, where the origin line is drawn. The label's trailing
  // blanks are there to be trimmed.
  fc->vars = {{"Horizon", num(10958 + 30.4 * 48)},
              {"ConfidenceLabel", cell::ofText("90% Confidence Limits  ")}};
  by->children.push_back(graphOf("Oqa.X12.Graphics.ForecastsPlot", fc));
  by->children.push_back(graphOf("Oqa.X12.Graphics.SomethingNew", acf));

  auto note = std::make_unique<item>();
  note->type = item::note;
  note->title = "Note with <markup> & quotes \"here\"";
  by->children.push_back(std::move(note));
  s->root.children.push_back(std::move(by));
  r.steps.push_back(std::move(s));

  const std::string html = htmlOfRun(r);
  // Five drawings are expected, one per graph: the path that no layout knows is still drawn, and
  // the quarterly table gets no chart of its own.
  std::size_t svgs = 0;
  for (std::size_t p = html.find("<svg"); p != std::string::npos;
       p = html.find("<svg", p + 1))
    ++svgs;
  EXPECT_EQ(svgs, 5u);
  // The forecasts: the band over the 12 rows with limits, the series, the
  // predictions and the forecast origin.
  const auto fcSvg = testing::svgsTitled(html, "A &lt;title&gt; &amp; more");
  // The graphs share one title, so they are told apart by position: index 0 is the autocorrelation
  // graph and index 3 the forecast.
  ASSERT_EQ(fcSvg.size(), 5u);
  const std::string& f = fcSvg[3];
  // The band is an outline that runs along one limit and back along the other, so 12 rows give 24
  // points.
  EXPECT_EQ(testing::pointsOfClass(f, "band"), std::vector<std::size_t>{24});
  EXPECT_EQ(testing::pointsOfClass(f, "actual"), std::vector<std::size_t>{48});
  EXPECT_EQ(testing::pointsOfClass(f, "predicted"),
            std::vector<std::size_t>{60});
  EXPECT_EQ(testing::pointsOfClass(f, "origin").size(), 1u);
  EXPECT_NE(f.find(">90% Confidence Limits</text>"), std::string::npos);
  // The autocorrelations: a bar a lag between the two limits.
  EXPECT_EQ(testing::pointsOfClass(fcSvg[0], "bar").size(), 24u);
  EXPECT_EQ(testing::pointsOfClass(fcSvg[0], "limit"),
            (std::vector<std::size_t>{24, 24}));
  // A plain search for "<title>" would also find the title elements of the drawings. With " &"
  // behind it, the text can come only from a title left unescaped.
  EXPECT_EQ(html.find("<title> &"), std::string::npos) << "text is escaped";
  EXPECT_EQ(html.find("<link"), std::string::npos) << "no external assets";
  EXPECT_EQ(html.find("src="), std::string::npos) << "no external assets";

  // Well-formed XML: python3's parser reads the whole file.
  const std::string file =
      std::string(ZOV_BINARY_DIR) + "/tests/host/report/report_test.html";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the parser opens it.
  std::ofstream(file) << html;
  // The file name is passed as an argument, not pasted into the script, and is quoted so that
  // blanks in the build path do not split it.
  const std::string cmd =
      "python3 -c \"import sys, xml.etree.ElementTree as E; "
      "E.parse(sys.argv[1])\" '" +
      file + "'";
  // The status is also non-zero when python3 cannot be run, so the test needs it on the path.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << file;
}

// A group of the output tree.
std::unique_ptr<item> groupOf(const char* label) {
  auto g = std::make_unique<item>();
  g->type = item::group;
  g->label = label;
  return g;
}

// The HTML report of a run of one step that holds `items`.
std::string htmlOfStep(std::vector<std::unique_ptr<item>> items) {
  // Takes the items over and moves them into a step without a title, for tests that look at the
  // items alone.
  run r;
  auto s = std::make_unique<step>();
  s->number = 1;
  s->root.children = std::move(items);
  r.steps.push_back(std::move(s));
  return htmlOfRun(r);
}

// A year-by-period table of `values` from period `first` (0-based) of
// `year` on, 4 or 12 periods a year, with a mean row after the years.
std::unique_ptr<item> yearTable(const char* name, int period, int year,
                                int first, const std::vector<double>& values) {
  auto t = std::make_unique<item>();
  t->type = item::table;
  // The path selects the layout, and with it whether the table counts as year by period; the
  // period has to agree with the number of columns made below.
  t->path = period == 12 ? "oqa.x13.month.series" : "oqa.x12.qtr.series";
  t->name = name;
  t->data = std::make_shared<tableData>();
  t->data->columns.push_back(col("YEAR", "Year", 3));
  for (int p = 1; p <= period; ++p)
    t->data->columns.push_back(col(("P" + std::to_string(p)).c_str(), "", 5));
  t->data->columns.push_back(col("control_var", "", 1));
  // Rounds up to whole years, counting the periods left empty before the first value. Four
  // quarterly values from period 1 give (1 + 4 + 3) / 4 = 2 rows.
  const int rows =
      (first + static_cast<int>(values.size()) + period - 1) / period;
  std::size_t next = 0;
  for (int r = 0; r < rows; ++r) {
    std::vector<cell> row = {cell::ofInteger(year + r)};
    // Periods before first in the first row, and those after the values run out, are filled with
    // kMissing. With first = 1 and four quarterly values the rows are ". v v v" and "v . . .".
    for (int p = 0; p < period; ++p)
      row.push_back(num((r > 0 || p >= first) && next < values.size()
                            ? values[next++]
                            : kMissing));
    row.push_back(ctl(' '));
    t->data->rows.push_back(std::move(row));
  }
  std::vector<cell> mean = {cell::ofInteger(-2)};
  // A million is far from the values the tests use, so a mean row taken for data would show up at
  // once.
  for (int p = 0; p < period; ++p) mean.push_back(num(1e6));
  mean.push_back(ctl('-'));
  t->data->rows.push_back(std::move(mean));
  return t;
}

TEST(OdsLayout, DatedValuesOfYearByPeriodTables) {
  // Quarterly from the second quarter of 1960, a value missing inside.
  auto q = yearTable("A1", 4, 1960, 1, {1, 2, kMissing, 4});
  const auto pq = datedValues(*q);
  // The table has eight period cells, of which one before and three after the values are padding.
  // Those are cut off, while the missing value between real ones is kept, which leaves four.
  ASSERT_EQ(pq.size(), 4u) << "no padding and no mean row";
  // Days are counted from 1 January 1960: 31 + 29 + 31 = 91 in that leap year. The next quarter
  // adds 30 + 31 + 30 and starts at 182.
  EXPECT_EQ(pq[0], (std::pair<double, double>{91, 1})) << "1 April 1960";
  EXPECT_EQ(pq[1].first, 182);
  // Tested with isnan because a NaN is not equal to itself, so comparing the pair as above would
  // fail.
  EXPECT_TRUE(std::isnan(pq[2].second)) << "a gap stays a gap";
  EXPECT_EQ(pq[3], (std::pair<double, double>{daysFromCivil(1961, 1, 1), 4}));
  // Monthly across a year end.
  auto m = yearTable("D11", 12, 1959, 10, {5, 6, 7});
  // Period 10 is November, so the three values cross into the second row. The first date lies
  // before day 0, at -61, which also covers negative day numbers.
  const auto pm = datedValues(*m);
  ASSERT_EQ(pm.size(), 3u);
  EXPECT_EQ(pm[0].first, daysFromCivil(1959, 11, 1));
  EXPECT_EQ(pm[2], (std::pair<double, double>{daysFromCivil(1960, 1, 1), 7}));
  // A table of another layout has no dated values.
  auto other = yearTable("X", 4, 1960, 0, {1, 2});
  // The data is left as it was and just the path changes, so the empty result comes from the
  // layout and not from the contents.
  other->path = "oqa.x12.fcst";
  EXPECT_TRUE(datedValues(*other).empty());
}

TEST(OdsHtml, ChartOfTheSeriesWithItsAdjustmentAndTrend) {
  const std::vector<double> seven = {10, 12, 11, 13, 14, 12, 15};
  // The missing value is the fourth of seven, so the line has to break into two pieces of three
  // points.
  const std::vector<double> gap = {10, 12, 11, kMissing, 14, 12, 15};
  // B1 runs a year past the others (the forecast extension).
  std::vector<double> extended = seven;
  // Eleven values instead of seven. The chart must cut the original to the span of the D table, so
  // seven points are expected and not eleven.
  extended.insert(extended.end(), {16, 17, 18, 19});
  struct tableSpec {
    const char* name;
    std::vector<double> values;
  };
  struct testCase {
    const char* what;
    std::vector<tableSpec> tables;
    std::vector<std::size_t> lines;  // points of each line; empty: no chart
  };
  // A chart needs an original, A1 or B1, and a table of the decomposition. D12 without D11 is
  // enough, as the third case shows with its two pieces of the original and seven points of the
  // trend.
  const testCase cases[] = {
      {"A1, D11 and D12",
       {{"A1", seven}, {"D11", seven}, {"D12", seven}},
       {7, 7, 7}},
      {"B1 kept to the span of D11",
       {{"B1", extended}, {"D11", seven}, {"D12", seven}},
       {7, 7, 7}},
      {"a missing value breaks the original",
       {{"A1", gap}, {"D12", seven}},
       {3, 3, 7}},
      {"no decomposition, no chart", {{"A1", seven}}, {}},
      {"no original, no chart", {{"D11", seven}, {"D12", seven}}, {}},
  };
  for (const testCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto var = groupOf("Variable gas");
    var->variableGroup = true;
    // The name, not the label, completes the chart's title, as "for gas".
    var->name = "gas";
    auto inner = groupOf("D Tables");
    // The D tables go into a nested group and the others directly under the variable, so the chart
    // has to gather its series from different depths.
    for (const tableSpec& t : c.tables)
      (t.name[0] == 'D' ? inner->children : var->children)
          .push_back(yearTable(t.name, 4, 1960, 1, t.values));
    var->children.push_back(std::move(inner));
    std::vector<std::unique_ptr<item>> items;
    items.push_back(std::move(var));
    const std::string html = htmlOfStep(std::move(items));
    const auto svgs = testing::svgsTitled(
        html, "Original, Seasonally Adjusted and Trend-Cycle Series for gas");
    if (c.lines.empty()) {
      EXPECT_TRUE(svgs.empty());
      continue;
    }
    ASSERT_EQ(svgs.size(), 1u);
    // Compares the lines in drawing order, with the original before the D tables.
    EXPECT_EQ(testing::pointsOfClass(svgs[0], "series"), c.lines);
    // At the top of the variable's section, listed in the contents.
    EXPECT_LT(html.find("<svg"), html.find("<table"));
    EXPECT_NE(html.find(">Original, Seasonally Adjusted and Trend-Cycle "
                        "Series for gas</a>"),
              std::string::npos);
  }
}

TEST(OdsHtml, ContentsTellRepeatedTitlesApart) {
  auto g = groupOf("Checks");
  auto note = std::make_unique<item>();
  note->type = item::note;
  note->title = "Checks";
  g->children.push_back(std::move(note));
  // Three factoids share the title "Fit". Two can be told apart by their second title, and the
  // third has none and must be listed as plain "Fit" without a dangling colon.
  for (const char* second : {"untransformed", "log-transformed", ""}) {
    auto f = std::make_unique<item>();
    f->type = item::factoid;
    f->title = "Fit";
    if (*second != '\0') f->vars = {{"tab_title2", cell::ofText(second)}};
    // The row is filled in the member order of factoidRow, so a member inserted there would shift
    // these values.
    f->rows = {{"n", "Observations", {cell::ofInteger(12)}, -1, -1, ""}};
    g->children.push_back(std::move(f));
  }
  auto other = std::make_unique<item>();
  other->type = item::factoid;
  other->title = "Other";
  // The title "Other" occurs once, so its second title must not be added to the contents entry.
  other->vars = {{"tab_title2", cell::ofText("alone")}};
  g->children.push_back(std::move(other));
  std::vector<std::unique_ptr<item>> items;
  items.push_back(std::move(g));
  const std::string html = htmlOfStep(std::move(items));
  for (const char* entry :
       {">Fit: untransformed</a>", ">Fit: log-transformed</a>", ">Fit</a>",
        ">Other</a>"})
    EXPECT_NE(html.find(entry), std::string::npos) << entry;
  EXPECT_EQ(html.find("<p class=\"note\""), std::string::npos)
      << "a note repeating its group's heading";
}

TEST(OdsHtml, ShowsWhatHasSomethingToShow) {
  // Makes a one-column table with or without a row and a footnote. The second title is the same as
  // the label of the first group, which tests that it is not repeated as a heading.
  auto table = [](const char* title, bool rows, const char* footnote) {
    auto t = std::make_unique<item>();
    t->type = item::table;
    t->path = "oqa.x12.modelid.param";
    t->vars = {{"tab_title", cell::ofText(title)},
               {"tab_title2", cell::ofText("Estimates")}};
    t->data = std::make_shared<tableData>();
    t->data->columns = {col("Estimate", "Estimate", 5)};
    if (rows) t->data->rows = {{num(0.5)}};
    if (*footnote != '\0') t->footnotes = {footnote};
    return t;
  };
  auto g = groupOf("Estimates");
  g->children.push_back(table("Empty", false, ""));
  // Having no rows is not enough to drop a table: its footnote is still worth showing, so title
  // and footnote appear without a grid.
  g->children.push_back(table("No regressors", false, "None in the model."));
  g->children.push_back(table("Filled", true, ""));
  auto hidden = groupOf("Only graph data");
  auto data = table("Graph data", true, "");
  // The table has a row, but it is marked as data for a graph. It must stay out of the report, and
  // its group, left with nothing to show, must go too.
  data->graphOnly = true;
  hidden->children.push_back(std::move(data));
  std::vector<std::unique_ptr<item>> items;
  items.push_back(std::move(g));
  items.push_back(std::move(hidden));
  const std::string html = htmlOfStep(std::move(items));
  struct expectation {
    const char* text;
    bool present;
  };
  const expectation cases[] = {
      {">Empty", false},
      {">No regressors", true},
      {"None in the model.", true},
      {">Filled", true},
      {"<span>Estimates</span>", false},  // the group's heading again
      {"Only graph data", false},
      {"Graph data", false},
  };
  for (const expectation& e : cases)
    EXPECT_EQ(html.find(e.text) != std::string::npos, e.present) << e.text;
  // Three tables are in the visible group, but the empty one is dropped and the one without rows
  // has no grid, so one element remains.
  std::size_t tables = 0;
  for (auto p = html.find("<table"); p != std::string::npos;
       p = html.find("<table", p + 1))
    ++tables;
  EXPECT_EQ(tables, 1u) << "an empty table shows its footnotes alone";
}

// The report drawn as the run goes (each BY group when the next starts, the
// body through a temporary file) is the report of the whole run drawn at
// the end: the same ids, contents entries and sections.
TEST(OdsHtml, AReportDrawnGroupByGroupIsTheWholeReport) {
  run r;
  // Two steps of three BY groups with the same labels and table names throughout, so that ids and
  // contents entries have to be kept apart by position and step.
  for (int number = 1; number <= 2; ++number) {
    auto s = std::make_unique<step>();
    s->number = number;
    s->title = "The X13 Procedure";
    for (int g = 0; g < 3; ++g) {
      auto by = groupOf(("region=R" + std::to_string(g)).c_str());
      by->byGroup = true;
      auto var = groupOf("Variable sales");
      var->variableGroup = true;
      var->name = "sales";
      var->children.push_back(yearTable("A1", 4, 1960, 0, {1, 2, 3, 4, 5}));
      var->children.push_back(yearTable("D11", 4, 1960, 0, {1, 2, 3, 4, 5}));
      // Two tables of one title, told apart in the contents.
      var->children.push_back(yearTable("D12", 4, 1960, 0, {1, 2, 3, 4, 5}));
      var->children.back()->vars = {{"tab_title", cell::ofText("Estimates")}};
      by->children.push_back(std::move(var));
      s->root.children.push_back(std::move(by));
    }
    r.steps.push_back(std::move(s));
  }
  // Drawn from the finished tree, before the streamed report goes over the same steps.
  const std::string whole = htmlOfRun(r);

  htmlReport streamed(true);
  for (const auto& s : r.steps) {
    // The two numbers are a half-open range of the root's children, so a call with k and k + 1
    // draws one BY group. Going through them in order, without gaps or overlap, gives the sections
    // of the whole report.
    for (std::size_t k = 0; k < s->root.children.size(); ++k)
      streamed.draw(*s, k, k + 1);
    // Comes after the step's last group, and before the next step is drawn.
    streamed.endStep(*s);
  }
  std::ostringstream out;
  ASSERT_TRUE(streamed.write(out));
  EXPECT_EQ(out.str(), whole);
  // Makes sure that the equality above was not reached by two reports that both lack the second
  // step.
  EXPECT_NE(whole.find("id=\"s2-"), std::string::npos) << "both steps drawn";

  // A streamed report with nothing drawn must still write a complete page, the same as that of an
  // empty run.
  htmlReport empty(true);
  std::ostringstream none;
  ASSERT_TRUE(empty.write(none));
  EXPECT_EQ(none.str(), htmlOfRun(run{}));
}

}  // namespace
}  // namespace zov::host::report
