// Year-by-period tables with notes, E4, the D8A F-tests, the X-11 summary
// objects and the filter factoids, through the host's recording mode.
#include "output/x11_summary.h"

#include "numeric/missing.h"
#include "output/year_by_period.h"
#include "output_fixture.h"
#include "tsdata/step_data.h"

namespace zov {
namespace {

using testing::OutputFixture;

// The dictionary's titles of tables 175 and 176 stand at 9175 and 9176.
int titleOfTable(int n) { return 9000 + n; }

struct OutputX11 : OutputFixture {
  stepServices hooks;
  void SetUp() override {
    OutputFixture::SetUp();
    hooks.tableTitle = &titleOfTable;
    state->stepHooks = &hooks;
    host.rt().messages().add(637, 9175, host::severity::text, "E4 table");
    host.rt().messages().add(637, 9176, host::severity::text,
                             "D8A tests of {1:text}");
    host.rt().messages().add(637, 9001, host::severity::text, "Marked series");
    host.rt().messages().add(637, 9002, host::severity::text, "C17");
  }
};

TEST_F(OutputX11, TableWithNotesCountsItsMarks) {
  for (const char* proc : {"X12", "X13"}) {
    releaseGroupObjects(*state);
    begin(proc, 12);
    defmts(*state,
           state->stepPeriod != 0 ? state->stepPeriod : state->proc.period);
    // A monthly series from March with 10 values; the value of May is
    // missing but marked, June's marks are 0 or negative.
    const double v[] = {1, 2, kMissing, 4, 5, 6, 7, 8, 9, 10};
    const std::int32_t ext[] = {1, 0, 1, 0, 0, 0, 0, 0, 0, 2};
    const std::int32_t out[] = {0, 0, 1, -1, 0, 0, 0, 0, 0, 0};
    const std::int32_t ls[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ybyNotesTable t;
    t.title = 9001;
    t.nameMessage = 9002;
    t.footnotes[0] = 3110;
    t.footnotes[1] = 3111;
    t.footnotes[2] = 3112;
    t.firstYear = 1990;
    t.start = 2;
    t.count = 10;
    t.values = v;
    t.marks[0] = ext;
    t.marks[1] = out;
    t.marks[2] = ls;
    const auto calls = record([&] { prtsrsn(*state, t); });
    const std::string p = proc[2] == '3' ? "x13" : "x12";
    const auto open = grep(calls, "rvkOpenTemplate");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(open[0].find("339:66=\"oqa." + p +
                           ".month.series_notes\", 138:66=\"C17\", "
                           "296:66=\"Marked series\", 311:66=\"tab_title\", "
                           "287:66=\"Marked series\", 311:66=\"tab_title2\", "
                           "287:66=empty, 311:66=\"variable_title\", "
                           "287:66=\"Series air\"]"),
              std::string::npos)
        << open[0];
    const auto& table = *items(host::report::item::table).back();
    ASSERT_EQ(table.data->rows.size(), 1u);
    const auto& row = table.data->rows[0];
    const auto& d = *table.data;
    EXPECT_TRUE(testing::missing(row[d.find("JAN")].real));
    EXPECT_EQ(row[d.find("MAR")].real, 1);
    EXPECT_EQ(row[d.find("DEC")].real, 10);
    EXPECT_EQ(row[d.find("DecExtremes")].real, 2);
    EXPECT_TRUE(testing::missing(row[d.find("MayExtremes")].real));
    EXPECT_EQ(row[d.find("JunOutliers")].real, -1);
    // Two extremes (May's is not counted), no outlier counted, no level
    // shift: empty footnotes stay out.
    EXPECT_EQ(table.footnotes,
              std::vector<std::string>{"Dates marked as extreme values: 2"});
    EXPECT_NE(grep(calls, "rvkCloseTemplate")[0].find(
                  "378:66=empty, 273:1='l', 378:66=empty, 273:1='l']"),
              std::string::npos);
  }
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(OutputX11, TableE4AndTheFTests) {
  numericTexts();
  const double unmodified[] = {1.5, 2.5, 3.5};
  const double modified[] = {1.25, 2.25, 3.25};
  for (int mode : {0, 1}) {
    releaseStepObjects(*state);
    state->decompositionMode = static_cast<DecompositionMode>(mode);
    const auto calls = record([&] {
      prte4(*state, state->stepHooks, state->decompositionMode, unmodified,
            modified, 1990, 2, 3);
    });
    const std::string title = mode != 0 ? "[1290]" : "[9175]";
    EXPECT_NE(calls[0].find("138:66=\"E4\", 296:66=\"" + title + "\"]"),
              std::string::npos)
        << calls[0];
    const auto& t = *items(host::report::item::table).back();
    EXPECT_EQ(t.path, "oqa.x12.e4");
    EXPECT_EQ(t.varText("tab_title"), title);
    ASSERT_EQ(t.data->rows.size(), 2u);
    EXPECT_EQ(t.data->rows[0][0].whole, 1990);
    EXPECT_EQ(t.data->rows[1][1].real, 3.5);
    EXPECT_EQ(t.data->rows[1][2].real, 3.25);
    EXPECT_NE(grep(calls, "rvkClose(data)")[0].find("300:3=1"),
              std::string::npos);
  }
  // Under X13 both tables take their x13 paths.
  begin("X13", 12);
  releaseStepObjects(*state);
  releaseGroupObjects(*state);
  prte4(*state, state->stepHooks, state->decompositionMode, unmodified,
        modified, 1990, 1, 1);
  EXPECT_EQ(items(host::report::item::table).back()->path, "oqa.x13.e4");
  prtanova(*state, state->stepHooks, 1, 5, 534, 1, 1, 1, 1, 0);
  EXPECT_EQ(items(host::report::item::table).back()->path, "oqa.x13.ft0");
  begin("X12", 12);
  releaseStepObjects(*state);
  releaseGroupObjects(*state);
  // Two variables: each first D8A table has the heading; a 620 table after
  // a 629 table of the same variable has none.
  for (const char* series : {"air", "gas"}) {
    std::strcpy(state->seriesName, series);
    // The driver clears it before each variable; what a run shows is
    // WholeRunIsolation.D8AHeadingOfEverySeriesInEveryOrder.
    state->d8aHeadingDone = 0;
    auto calls = record([&] {
      prtanova(*state, state->stepHooks, 629, 0, 534, 10, 11, 0.9, 3.2, 2);
      prtanova(*state, state->stepHooks, 0, 0, 532, 5, 20, 0.25, kMissing, 0);
      prtanova(*state, state->stepHooks, 0, 5, 251, 15, 31, kMissing, kMissing,
               7);
      prtanova(*state, state->stepHooks, 620, 0, 531, 4, 3, 1.3, 2.1, 1);
      prtanova(*state, state->stepHooks, 0, 1248, 533, 2, 24, 0.1, kMissing, 0);
    });
    const auto open = grep(calls, "rvkOpenTemplate");
    ASSERT_EQ(open.size(), 2u);
    EXPECT_NE(open[0].find("339:66=\"oqa.x12.ft0\", 138:66=\"D8A\", "
                           "296:66=\"[629]\", 273:1='l', "
                           "311:66=\"tab_title\", 287:66=\"[629]\", "
                           "377:66=\"[9176] " +
                           std::string(series) + "\"]"),
              std::string::npos)
        << open[0];
    EXPECT_EQ(open[1].find("377:"), std::string::npos);
    const auto tables = items(host::report::item::table);
    const auto& first = *tables[tables.size() - 2];
    ASSERT_EQ(first.data->rows.size(), 3u);
    const auto& d = *first.data;
    EXPECT_EQ(first.data->rows[0][d.find("FT_AST")].str, "**");
    EXPECT_EQ(first.data->rows[1][d.find("FT_AST")].str, "");
    // A count above 2 is shown as two marks (it overflowed the field).
    EXPECT_EQ(first.data->rows[2][d.find("FT_AST")].str, "**");
    EXPECT_EQ(first.data->rows[0][d.find("FT_DF")].whole, 11);
    EXPECT_EQ(first.footnotes, std::vector<std::string>{"[5]"});
    EXPECT_EQ(tables.back()->data->rows.size(), 2u);
  }
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(OutputX11, TableD9AShowsNearZeroAsZeroAndTheLastRowsMarkAsMissing) {
  numericTexts();
  struct {
    int period, columns;
    const char* path;
  } cases[] = {{12, 12, "oqa.x12.month.d9a"}, {4, 4, "oqa.x12.qtr.d9a"}};
  for (const auto& c : cases) {
    begin("X12", c.period);
    releaseGroupObjects(*state);
    // 999.99 is a value in every row; a ratio not formed is missing.
    for (double& v : state->msrValues) v = 999.99;
    state->msrValues[0] = 5e-9;
    state->msrValues[2 * c.columns] = kMissing;
    state->msrValues[2 * c.columns + 1] = 2.5;
    prtd9a(*state, state->stepHooks, state->x11PrintOff, state->msrValues,
           c.period);
    const auto& t = *items(host::report::item::table).back();
    EXPECT_EQ(t.path, c.path);
    ASSERT_EQ(t.data->rows.size(), 3u);
    ASSERT_EQ(t.data->rows[0].size(), std::size_t(c.columns + 1));
    EXPECT_EQ(t.data->rows[0][1].real, 0);
    EXPECT_EQ(t.data->rows[1][1].real, 999.99);
    EXPECT_TRUE(isMissing(t.data->rows[2][1].real));
    EXPECT_EQ(t.data->rows[2][2].real, 2.5);
    EXPECT_EQ(t.data->rows[2][3].real, 999.99);
  }
  // Nothing while the X-11 tables are not printed.
  releaseGroupObjects(*state);
  state->x11PrintOff = 1;
  EXPECT_TRUE(record([&] {
                prtd9a(*state, state->stepHooks, state->x11PrintOff,
                       state->msrValues, 12);
              }).empty());
}

TEST_F(OutputX11, SummaryObjectsByPeriodAndMode) {
  numericTexts();
  struct Case {
    int period;
    void (*define)(outputContext&);
    std::vector<std::string> names;
    const char* label;  // entries of the creation after 148
  };
  const Case kCases[] = {
      {4,
       &deff2e,
       {"F2E_C0", "F2E_C1", "F2E_C2", "F2E_C3", "F2E_C4"},
       "296:66=\"[2304]\", 138:66=\"F2E\""},
      {4,
       &deff2g,
       {"F2E_C0", "F2E_C1", "F2E_C2", "F2E_C3", "F2E_C4", "F2E_C5", "F2E_C6"},
       "296:66=\"[2306] 6\", 138:66=\"F2G\""},
      {4,
       &defd9a,
       {"D9A_C1", "D9A_C2", "D9A_C3", "D9A_C4", "D9A_C5"},
       "296:66=\"[1650]\", 138:66=\"D9A\""},
      {12,
       &deff4,
       {"Component", "MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"},
       "296:66=\"[1480]\", 138:66=\"F4\""},
      {12,
       &deff3,
       {"ITEM", "DESC", "NAME", "VALUE"},
       "296:66=\"[2317]\", 138:66=\"F3\""},
      {12,
       &defd8a,
       {"FT_SRC", "FT_SS", "FT_DF", "FT_MS", "FT_F", "FT_AST"},
       "148:3=-1, 138:66=\"D8A_ANOVA\"]"},
  };
  for (const Case& c : kCases) {
    state->seasonalPeriod = c.period;
    const auto calls = record([&] { c.define(*state); });
    EXPECT_EQ(columns(calls), c.names) << c.label;
    EXPECT_NE(calls[0].find(c.label), std::string::npos) << calls[0];
  }
  // D9A monthly labels are 514..525; the F4 "Component" label 1478.
  state->seasonalPeriod = 12;
  auto calls = record([&] { defd9a(*state); });
  EXPECT_NE(grep(calls, "D9A_C2")[0].find("[514]"), std::string::npos);
  EXPECT_NE(grep(calls, "D9A_C13")[0].find("[525]"), std::string::npos);
  // F2A: the label by the decomposition mode, F2A_C2's by the indicator.
  for (int mode : {0, 1}) {
    state->decompositionMode = static_cast<DecompositionMode>(mode);
    const std::int32_t indicator = 1;
    calls =
        record([&] { deff2a(*state, state->decompositionMode, indicator); });
    EXPECT_NE(calls[0].find(mode == 0 ? "[1399]" : "[1400]"),
              std::string::npos);
    EXPECT_NE(grep(calls, "F2A_C2")[0].find("[1419]"), std::string::npos);
    EXPECT_EQ(columns(calls).size(), 12u);
  }
  // F2G rows go to its own record: filling F2E's does not change them.
  deff2e(*state);
  deff2g(*state);
  state->f2eRec.c[0] = 7;
  state->f2gRec.c[0] = 9;
  rvkSend(state->f2g, rvk::kAddRow, {});
  EXPECT_EQ(state->f2gRec.c[0], 9);
  for (auto define : {&deff2b, &deff2c, &deff2d, &deff2f, &deff2i})
    define(*state);
  EXPECT_NE(state->f2i, nullptr);
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(OutputX11, SeasonalAndTrendFilters) {
  numericTexts();
  // Quarterly, common setting 1: one common row unless one of the periods
  // 2..4 has a nonzero setting other than 1; period 1 takes no part.
  state->seasonalPeriod = 4;
  struct Case {
    std::vector<int> periods;
    std::vector<std::string> names;
  };
  const Case kCases[] = {
      {{0, 0, 0, 0}, {"ISRatio", "SMA_ALL"}},
      {{1, 1, 1, 1}, {"ISRatio", "SMA_ALL"}},
      {{3, 0, 0, 0}, {"ISRatio", "SMA_ALL"}},
      {{3, 1, 1, 1}, {"ISRatio", "SMA_ALL"}},
      {{0, 1, 0, 1}, {"ISRatio", "SMA_ALL"}},
      {{1, 1, 1, 4}, {"ISRatio", "SMA_1", "SMA_2", "SMA_3", "SMA_4"}},
      {{0, 2, 5, 0}, {"ISRatio", "SMA_1", "SMA_2", "SMA_3", "SMA_4"}},
  };
  for (const Case& c : kCases) {
    seasonalFilterChoice f;
    f.isRatio = 3.5;
    f.settingAll = 1;
    f.used = 3;
    std::copy(c.periods.begin(), c.periods.end(), f.perPeriod);
    const auto rows = seasonalFilterRows(*state, f);
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.name);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(rows[0].kind, "NUM");
    EXPECT_EQ(rows[0].value, 3.5);
    EXPECT_EQ(rows[1].kind, "CHAR");
    EXPECT_TRUE(testing::missing(rows[1].value));
  }
  // The texts: the common row from the filter used (1279 + 3); per period,
  // each period's own filter (0 is the X-11 default, a filter of its own).
  seasonalFilterChoice f;
  f.settingAll = 1;
  f.used = 3;
  EXPECT_EQ(seasonalFilterRows(*state, f)[1].text, "3x5 moving average");
  f.perPeriod[2] = 7;
  auto rows = seasonalFilterRows(*state, f);
  EXPECT_EQ(rows[1].text, "X-11 default (3x3 then 3x5)");
  EXPECT_EQ(rows[3].text, "3x1 moving average");
  // The factoid holds the text and the suffix 1289; labels 526..529.
  for (const char* proc : {"X12", "X13"}) {
    begin(proc, 4);
    auto calls = record([&] { prtsfilt(*state, *state, f); });
    const std::string p = proc[2] == '3' ? "X13" : "X12";
    EXPECT_NE(calls[0].find("339:66=\"Oqa." + p +
                            ".SeasonalFilters\", 148:3=-1, "
                            "138:66=\"SeasonalFilter\", 267:66=\"[615]\"]"),
              std::string::npos)
        << calls[0];
    const auto& fa = *items(host::report::item::factoid).back();
    ASSERT_EQ(fa.rows.size(), 4u);
    EXPECT_EQ(fa.rows[0].label, "[526]");
    const std::string& shown = fa.rows[2].values[0].str;
    // The text and its suffix, without the blanks of the 80-character
    // buffer.
    EXPECT_EQ(shown, "3x1 moving average of the SI ratios");
    calls = record([&] { prttfilt(*state, 13, kMissingI); });
    EXPECT_NE(calls[0].find("339:66=\"Oqa." + p +
                            ".TrendFilter\", 148:3=-1, 138:66=\"TrendFilter\", "
                            "267:66=\"[3080]\"]"),
              std::string::npos);
    EXPECT_NE(calls[1].find("[138:66=\"TrendFilter\", 296:66=\"[3081]\", "
                            "287:4=13]"),
              std::string::npos)
        << calls[1];
    const auto& tf = *items(host::report::item::factoid).back();
    EXPECT_EQ(doubleBits(tf.rows[1].values[0].real), missingBits('I'));
  }
  // Printing off: no factoid (the OUTSTAT= rows are written all the same);
  // no manager and no OUTSTAT=: nothing at all.
  state->printOff = 1;
  EXPECT_TRUE(record([&] {
                prtsfilt(*state, *state, f);
                prttfilt(*state, 13, 1.0);
              }).empty());
  state->printOff = 0;
  state->outputManager = nullptr;
  EXPECT_EQ(prtsfilt(*state, *state, f), 0);
  EXPECT_EQ(host.returnCode(), 0);
}

}  // namespace
}  // namespace zov
