// The numbered-table printer: values as the decomposition mode shows them,
// the continuation block of forecasts, the printing switch of the
// transformation test, the titles of the first pass's tables, the yearly
// sigma beside the extreme-value weights and the note after a trend table.
#include "x11/table_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "common/rvk_calls.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "host/report/report_service.h"
#include "host/report/writer.h"
#include "numeric/finite_guard.h"
#include "numeric/missing.h"
#include "output/year_by_period.h"
#include "tests/x11/printing_area.h"
#include "x11/extremes.h"
#include "x11/table_dictionary.h"

namespace zov {
namespace {

using host::report::cell;

struct Printer : testing::PrintingArea<60> {
  void SetUp() override {
    PrintingArea::SetUp();
    x12MainStructure& s = *a;
    s.posLastObs = s.posLastForecast = 24;
    s.x11Pass = 1;
  }

  std::size_t tables() {
    return writer.document().steps.back()->root.children.size();
  }
  const std::vector<std::vector<cell>>& rows(std::size_t fromEnd = 0) {
    const auto& c = writer.document().steps.back()->root.children;
    return c[c.size() - 1 - fromEnd]->data->rows;
  }
};

TEST_F(Printer, LogAdditiveValuesPrintExponentiatedAndReplacementsMissing) {
  x12MainStructure& s = *a;
  s.decompositionMode = DecompositionMode::kLogAdditive;
  std::vector<double> x(26);
  for (int t = 1; t <= 24; ++t) x[t] = 0.01 * t;
  x[5] = kMissing;  // a missing observation
  table(s, s, s, s, s, x.data(), 1, 24, 1, 1, 2, nullptr, 2);
  const auto& r = rows();
  ASSERT_GE(r.size(), 2u);
  // Row 1: year 2000, January .. December.
  EXPECT_DOUBLE_EQ(r[0][1].real, std::exp(0.01));
  EXPECT_DOUBLE_EQ(r[1][12].real, std::exp(0.24));
  EXPECT_TRUE(r[0][5].type != cell::number || isMissing(r[0][5].real));
}

TEST_F(Printer, NonFiniteTableFailsTheSeriesAndIsPrintedMissing) {
  // A value that is not finite is never printed: the table shows missing
  // values and the series fails, with the table and the first such date.
  x12MainStructure& s = *a;
  s.decompositionMode = DecompositionMode::kMultiplicative;
  std::vector<double> x(26, 100.0);
  x[14] = HUGE_VAL;  // February 2001
  x[20] = std::nan("");
  table(s, s, s, s, s, x.data(), 1, 24, 1, 1, 2, nullptr, 2);
  const auto& r = rows();
  ASSERT_GE(r.size(), 2u);
  for (const auto& row : r)
    for (std::size_t c = 1; c < row.size() && c <= 12; ++c)
      EXPECT_TRUE(row[c].type != cell::number || isMissing(row[c].real));
  EXPECT_TRUE(host.logContains("ERROR: The table A1 of the series y holds a value "
                          "that is not a finite number at FEB2001"))
      << host.logText();
  EXPECT_EQ(s.fatal, 1);
  EXPECT_EQ(s.byGroupFailed, 1);
}

TEST_F(Printer, NonFiniteQuarterNamedWithoutItsPadding) {
  // A quarter's label is padded to the width of a month's ("1962Q2 "):
  // the message names the date alone.
  x12MainStructure& s = *a;
  s.x11Period = 4;
  s.x11StartYear = 1961;
  refuseNonFiniteTable(s, s, s, "E6R", 3, 6);
  EXPECT_TRUE(host.logContains("holds a value that is not a finite number at "
                               "1962Q2; the series fails"))
      << host.logText();
}

TEST_F(Printer, ForecastContinuationLeavesTheSeriesCountsAlone) {
  // With 12 forecasts a table with a continuation heading shows them in a
  // second block; the printer keeps the forecast count to itself.  E18
  // (kind 18 of the E pass) is shown over the observations only: its
  // ratios are formed where the original series is observed.
  struct Case {
    const char* what;
    int pass, kind, iopt, number;
    std::size_t blocks;
  } const cases[] = {{"B1", 2, 1, 2, 9, 2}, {"E18", 5, 18, 1, 168, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x12MainStructure& s = *a;
    s.posLastForecast = 36;
    s.forecastCount = 5;
    s.x11Pass = c.pass;
    std::vector<double> x(38);
    for (int t = 1; t <= 36; ++t) x[t] = t;
    ASSERT_GT(tableDictionary[c.number - 1].heading, 0);
    const std::size_t before = tables();
    table(s, s, s, s, s, x.data(), 1, 24, c.kind, 1, c.iopt, nullptr, c.number);
    EXPECT_EQ(tables(), before + c.blocks);
    EXPECT_EQ(s.forecastCount, 5);
    if (c.blocks == 2) {
      EXPECT_DOUBLE_EQ(rows()[0][1].real, 25.0);  // January of year three
    }
    EXPECT_EQ(a.pool.live, 0);
  }
}

TEST_F(Printer, NothingDuringTheTrialsOfTheTransformationTest) {
  x12MainStructure& s = *a;
  s.x11PrintOff = 1;
  std::vector<double> x(26, 1.0);
  const std::size_t before = tables();
  table(s, s, s, s, s, x.data(), 1, 24, 1, 1, 2, nullptr, 2);
  EXPECT_EQ(tables(), before);
  EXPECT_EQ(a.pool.live, 0);
  // Nor under NOPRINT, where a TABLES request may still set a print flag.
  s.x11PrintOff = 0;
  s.printOff = 1;
  table(s, s, s, s, s, x.data(), 1, 24, 1, 1, 2, nullptr, 2);
  EXPECT_EQ(tables(), before);
}

TEST_F(Printer, PairPrintersChooseOneTable) {
  // Selector 1..3 prints table A, 4 table B, 5 nothing; only a table whose
  // print flag is set is printed (tables 2 and 13 have no continuation).
  x12MainStructure& s = *a;
  s.tablePrintFlags[2] = 1;
  std::vector<double> x(26, 1.0);
  struct Case {
    int selector, printed;
  } const cases[] = {{1, 1}, {3, 1}, {4, 0}, {5, 0}};
  for (const Case& c : cases) {
    const std::size_t before = tables();
    tabpair(s, s, s, s, s, x.data(), 1, 24, 1, 1, 2, c.selector, 2, 13,
            nullptr);
    EXPECT_EQ(tables(), before + c.printed) << c.selector;
  }
  s.tablePrintFlags[13] = 1;
  const std::size_t before = tables();
  tabpair2(s, s, s, s, s, x.data(), 1, 24, 1, 24, 1, 1, 2, 4, 2, 13, nullptr);
  EXPECT_EQ(tables(), before + 1);
}

struct WeightsPrinter : testing::PrintingArea<132> {
  const std::vector<std::vector<cell>>& rows() {
    return writer.document().steps.back()->root.children.back()->data->rows;
  }
};

// C17 shows beside each year the sigma that gave the weights of that year:
// a weight w strictly between 0 and 1 of an irregular I comes from
// |I - 1| / sigma = upper - w (upper - lower), so each such weight of a
// row gives back the row's sigma.  The sigmas run over the whole layout
// (backcasts included) while the table starts at the first observation.
TEST_F(WeightsPrinter, C17RowsShowTheSigmaOfTheirOwnWeights) {
  struct Case {
    const char* what;
    int firstBackcast, firstObs, lastObs, lastForecast;
  } const cases[] = {{"observations only", 1, 1, 120, 120},
                     {"a year of backcasts and forecasts", 1, 13, 120, 132},
                     {"from July", 7, 7, 126, 126}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x12MainStructure& s = *a;
    s.x11Pass = 3;
    s.decompositionMode = DecompositionMode::kMultiplicative;
    s.posFirstBackcast = c.firstBackcast;
    s.posFirstObs = c.firstObs;
    s.posLastObs = c.lastObs;
    s.posLastForecast = c.lastForecast;
    s.forecastCount = c.lastForecast - c.lastObs;
    s.backcastCount = c.firstObs - c.firstBackcast;
    // An irregular whose spread grows over the years, with two larger
    // values a year that the weights grade.
    std::vector<double> irregular(134, 1.0);
    for (int t = c.firstBackcast; t <= c.lastForecast; ++t) {
      const double spread = 0.004 * (1 + (t - 1) / 12 % 4);
      irregular[t] = 1 + spread * std::sin(1.7 * t);
      if (t % 12 == 3) irregular[t] = 1 + 2.2 * spread;
      if (t % 12 == 8) irregular[t] = 1 - 2.6 * spread;
    }
    xtrwgt(s, s, s, irregular.data(), c.firstBackcast, c.lastForecast,
           c.firstBackcast, c.lastForecast, 12);
    table(s, s, s, s, s, s.x11IrregWeights, c.firstObs, c.lastObs, 17, 1, 4,
          s.x11YearSigma, 159);
    const auto& r = rows();
    const int years = (c.lastObs - 1) / 12 - (c.firstObs - 1) / 12 + 1;
    ASSERT_EQ(static_cast<int>(r.size()), years);
    int graded = 0;
    for (int y = 0; y < years; ++y) {
      // Year, January .. December, the mark column, the row statistic.
      ASSERT_EQ(r[y].size(), 15u);
      EXPECT_EQ(r[y][0].whole, 2000 + (c.firstObs - 1) / 12 + y);
      const double shown = r[y][14].real;
      EXPECT_GT(shown, 0) << "row " << y;
      for (int m = 1; m <= 12; ++m) {
        const int t = ((c.firstObs - 1) / 12 + y) * 12 + m;
        if (t < c.firstObs || t > c.lastObs) continue;
        const double w = s.x11IrregWeights[t];
        if (w <= 0 || w >= 1) continue;
        const double sigma = std::fabs(irregular[t] - 1) /
                             (s.sigmaUpper - w * (s.sigmaUpper - s.sigmaLower));
        EXPECT_NEAR(shown, 100 * sigma, 1e-9) << "row " << y << " month " << m;
        ++graded;
      }
    }
    EXPECT_GE(graded, years);
  }
}

// A trend table whose values at or below zero were replaced inside the
// span is followed by note 821 with its name, when it is printed.
TEST_F(Printer, TrendReplacedNoteFollowsAPrintedTrendTable) {
  x12MainStructure& s = *a;
  const auto notes = [&] {
    return items(host::report::item::note).size();
  };
  const std::size_t before = notes();
  s.tablePrintFlags[125] = 0;
  trendReplacedNote(s, s, 125, "C7");
  EXPECT_EQ(notes(), before);
  s.tablePrintFlags[125] = 1;
  trendReplacedNote(s, s, 125, "C7");
  ASSERT_EQ(notes(), before + 1);
  const auto* note = items(host::report::item::note).back();
  EXPECT_EQ(note->name, "C7");
  EXPECT_NE(note->title.find("C7"), std::string::npos) << note->title;
}

TEST(PrinterTitles, FirstPassTablesHaveTheirTitles) {
  // Titles are numbered in table order from 4000; these three have texts.
  EXPECT_EQ(tableDictionary[2 - 1].title, 4000);
  EXPECT_EQ(tableDictionary[13 - 1].title, 4010);
  EXPECT_EQ(tableDictionary[16 - 1].title, 4013);
}

}  // namespace
}  // namespace zov
