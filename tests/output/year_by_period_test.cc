// Year-by-period data objects and tables: the objects of a BY group, the
// rows, statistics, summary rows and footnotes of a table, and their
// listing and HTML.
#include "output/year_by_period.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/rvk_calls.h"
#include "host/core/testing.h"
#include "host/install.h"
#include "host/report/report_service.h"
#include "output/objects.h"
#include "output_fixture.h"
#include "zov/codes.h"

namespace zov {
namespace {

using host::report::cell;
using host::report::item;

bool missing(double v) {
  return (std::bit_cast<std::uint64_t>(v) >> 48) == 0xFFFF;
}
char missingCode(double v) {
  return static_cast<char>(~(std::bit_cast<std::uint64_t>(v) >> 40) & 0xFF);
}
const double kMissingA = std::bit_cast<double>(0xFFFFBE0000000000ULL);  // .A

// A step with its manager and the year-by-period objects of a group.
struct OutputYearByPeriod : testing::OutputFixture {
  void SetUp() override { begin("X12", 4); }

  void begin(const char* proc, int period) {
    OutputFixture::begin(proc, period);
    std::strcpy(state->seriesName, "gas");
    defmts(*state,
           state->stepPeriod != 0 ? state->stepPeriod : state->proc.period);
  }

  const item& lastTable() {
    const auto& children = writer.document().steps.back()->root.children;
    return *children.back();
  }
  const std::vector<std::vector<cell>>& rows() {
    return lastTable().data->rows;
  }
};

ybyTable quarterly(const std::vector<double>& v, int start = 0) {
  ybyTable t;
  t.title = 301;
  t.nameMessage = 1501;
  t.firstYear = 1960;
  t.start = start;
  t.count = static_cast<int>(v.size());
  t.values = v.data();
  return t;
}

TEST_F(OutputYearByPeriod, TheThreeObjectsOfAGroup) {
  // Their columns, as the object definitions record them.
  for (int period : {12, 4}) {
    writer.setRecording(true);
    begin("X12", period);
    writer.setRecording(false);
    std::vector<std::string> objects;
    std::string created;
    for (const std::string& l : writer.recorded()) {
      if (l.find("rvkCreate on manager") != std::string::npos) {
        objects.emplace_back();
        created += l.substr(l.find("138:66=\"") + 8, 3) + " ";
      }
      const auto p = l.find("rvkAddColumn");
      if (p == std::string::npos || objects.empty()) continue;
      const auto n = l.find("138:66=\"");
      objects.back() += l.substr(n + 8, l.find('"', n + 8) - n - 8) + " ";
    }
    ASSERT_EQ(objects.size(), 3u) << period;
    if (period == 12) {
      EXPECT_EQ(created, "MTs MTs MTs ");
      EXPECT_EQ(objects[0],
                "YEAR JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC "
                "control_var STAT ");
      EXPECT_EQ(
          objects[1],
          "YEAR JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC control_var ");
      EXPECT_EQ(objects[2].substr(0, 77),
                "Space1 Space2 YEAR JAN JanExtremes JanOutliers JanLevelShifts "
                "FEB FebExtremes");
    } else {
      EXPECT_EQ(created, "QTs QTs QTs ");
      EXPECT_EQ(objects[0], "YEAR Q1 Q2 Q3 Q4 control_var STAT ");
      EXPECT_EQ(
          objects[2],
          "Space1 Space2 YEAR Q1 Q1Extremes Q1Outliers Q1LevelShifts Q2 "
          "Q2Extremes "
          "Q2Outliers Q2LevelShifts Q3 Q3Extremes Q3Outliers Q3LevelShifts Q4 "
          "Q4Extremes Q4Outliers Q4LevelShifts ");
    }
    writer.clearRecorded();
  }
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(OutputYearByPeriod, RowsStartAtTheirPeriod) {
  // A quarterly series starting in the third quarter with 6 values: two
  // rows, the first with Q1 and Q2 missing.  A special missing value (.A)
  // shows as the ordinary one.
  host.rt().messages().add(637, 1501, zov::host::severity::text, "B1");
  const std::vector<double> v = {84.8, 120.1, 160.1, kMissingA, 124.9, 84.8};
  prtsrs(*state, quarterly(v, 2));
  ASSERT_EQ(rows().size(), 2u);
  const auto& r0 = rows()[0];
  const auto& r1 = rows()[1];
  EXPECT_EQ(r0[0].whole, 1960);
  EXPECT_TRUE(missing(r0[1].real) && missing(r0[2].real));
  EXPECT_EQ(r0[3].real, 84.8);
  EXPECT_EQ(r0[4].real, 120.1);
  EXPECT_EQ(r1[0].whole, 1961);
  EXPECT_EQ(missingCode(r1[2].real), '.');
  EXPECT_EQ(r1[4].real, 84.8);
  EXPECT_EQ(lastTable().path, "oqa.x12.qtr.series");
  EXPECT_EQ(lastTable().name, "B1");
  EXPECT_EQ(r0.size(), 6u) << "row statistic 0: the object without STAT";
}

TEST_F(OutputYearByPeriod, RowStatisticsAndSummaryRows) {
  numericTexts();
  // Two years of quarters 1..4 and 5..8.  Hand values: row 1 q = 30, s = 10;
  // row 2 q = 174, s = 26; period 1 has 1 and 5, period 2 has 2 and 6.
  const std::vector<double> v = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    int rowStat, summary;
    double stat1, stat2, q1, q2;  // STAT of the rows, summary of Q1 and Q2
    int year;                     // year code of the summary row
  };
  // Expected: python3 math.sqrt of the hand sums.
  const Case kCases[] = {
      {1, 1, 10, 26, 6, 8, -1},
      {2, 2, 2.5, 6.5, 3, 4, -2},
      {3, 3, 2.7386127875258306, 6.59545297913646, 3.605551275463989,
       4.47213595499958, -3},
      {6, 4, 1.118033988749895, 1.118033988749895, 1.7320508075688772, 2, -3},
      {7, 5, 1.8708286933869707, 5.612486080160912, 2.8284271247461903,
       3.605551275463989, -3},
  };
  for (const Case& c : kCases) {
    ybyTable t = quarterly(v);
    t.rowStat = c.rowStat;
    t.summary = c.summary;
    prtsrs(*state, t);
    ASSERT_EQ(rows().size(), 3u) << c.rowStat;
    EXPECT_NEAR(rows()[0][6].real, c.stat1, 1e-12) << c.rowStat;
    EXPECT_NEAR(rows()[1][6].real, c.stat2, 1e-12) << c.rowStat;
    const auto& sum = rows()[2];
    EXPECT_EQ(sum[0].whole, c.year);
    EXPECT_NEAR(sum[1].real, c.q1, 1e-12) << c.summary;
    EXPECT_NEAR(sum[2].real, c.q2, 1e-12) << c.summary;
    EXPECT_EQ(missingCode(sum[6].real), '-') << "STAT of a summary row is ._";
    EXPECT_EQ(sum[5].str, "-");
    EXPECT_EQ(
        lastTable().varText("stat_type"),
        c.rowStat <= 2 ? "[25" + std::to_string(c.rowStat) + "]" : "[253]");
    EXPECT_TRUE(lastTable().footnotes.empty());
  }
  // NOSUM leaves the summary row out.
  state->tables.noSum = 1;
  ybyTable t = quarterly(v);
  t.rowStat = 1;
  t.summary = 1;
  prtsrs(*state, t);
  EXPECT_EQ(rows().size(), 2u);
}

TEST_F(OutputYearByPeriod, FootnotesOfTheWholeTable) {
  numericTexts();
  const std::vector<double> v = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    int footnote, grandStat;
    const char* text;
  };
  // N = 8, S = 36, Q = 204: mean 4.5; sqrt(Q/N) = sqrt(25.5), about 1:
  // sqrt(25.5 + 1 - 9) = sqrt(17.5), deviation sqrt(25.5 - 20.25) = sqrt(5.25).
  const Case kCases[] = {
      {1, 0, "[262] 36 0 0 0 0"},
      {2, 0, "[261] 36 4.5 5.04975246918 1 8"},
      {2, 1, "[261] 36 4.5 4.18330013267 1 8"},
      {2, 2, "[261] 36 4.5 2.29128784748 1 8"},
  };
  for (const Case& c : kCases) {
    ybyTable t = quarterly(v);
    t.footnote = c.footnote;
    t.grandStat = c.grandStat;
    t.extra1 = 1;
    t.extra2 = 8;
    prtsrs(*state, t);
    ASSERT_EQ(lastTable().footnotes.size(), 1u);
    EXPECT_EQ(lastTable().footnotes[0], c.text);
  }
  // With percent the footnote values are times 100 (the total too).
  ybyTable t = quarterly(v);
  t.footnote = 2;
  t.percent = 1;
  prtsrs(*state, t);
  EXPECT_EQ(lastTable().footnotes[0], "[261] 3600 450 504.975246918 0 0");
  EXPECT_EQ(lastTable().path, "oqa.x12.qtr.series_percent");
  EXPECT_EQ(lastTable().varText("tab_title2"), "[263]");
  // No value at all: missing total, mean and statistic.
  const std::vector<double> none = {kMissingA, kMissingA};
  t = quarterly(none);
  t.footnote = 1;
  prtsrs(*state, t);
  EXPECT_EQ(lastTable().footnotes[0], "[262] . . . 0 0");
}

TEST_F(OutputYearByPeriod, MissingStatisticsAndTheirFootnote) {
  numericTexts();
  // A row whose values are all missing: STAT missing for statistics 1, 2,
  // 3, 6 and 7 and footnote 637/270; statistic 5 shows the caller's value.
  const std::vector<double> v = {kMissingA, kMissingA, kMissingA, kMissingA};
  const double yearValues[] = {42};
  for (int stat : {1, 2, 3, 6, 7, 5}) {
    ybyTable t = quarterly(v);
    t.rowStat = stat;
    t.yearValues = yearValues;
    prtsrs(*state, t);
    const double s = rows()[0][6].real;
    if (stat == 5) {
      EXPECT_EQ(s, 42);
      EXPECT_TRUE(lastTable().footnotes.empty());
    } else {
      EXPECT_TRUE(missing(s)) << stat;
      EXPECT_EQ(lastTable().footnotes, std::vector<std::string>{"[270]"})
          << stat;
    }
  }
  // 1e200 cannot be squared: the row's RMS and its period's RMS summary are
  // missing, and the footnote says so.
  const std::vector<double> big = {1e200, 1, 1, 1};
  ybyTable t = quarterly(big);
  t.rowStat = 3;
  t.summary = 3;
  prtsrs(*state, t);
  EXPECT_TRUE(missing(rows()[0][6].real));
  EXPECT_TRUE(missing(rows()[1][1].real));
  EXPECT_EQ(rows()[1][2].real, 1);
  EXPECT_EQ(lastTable().footnotes, std::vector<std::string>{"[270]"});
  // The same for a large negative value, whose square overflows too.
  const std::vector<double> negative = {-1e200, 1, 1, 1};
  t = quarterly(negative);
  t.rowStat = 3;
  prtsrs(*state, t);
  EXPECT_TRUE(missing(rows()[0][6].real));
}

TEST_F(OutputYearByPeriod, PercentTolerancesAndOutOfRangeCodes) {
  numericTexts();
  // With percent 0.0123 shows as 1.23 and the row mean is times 100; the
  // row total is not.
  const std::vector<double> v = {0.0123, 0.0277, 0.00002, 0.00003};
  ybyTable t = quarterly(v);
  t.percent = 1;
  t.rowStat = 2;
  prtsrs(*state, t);
  EXPECT_NEAR(rows()[0][1].real, 1.23, 1e-12);
  EXPECT_NEAR(rows()[0][6].real, 100 * 0.04005 / 4, 1e-12);
  t.rowStat = 1;
  prtsrs(*state, t);
  EXPECT_NEAR(rows()[0][6].real, 0.04005, 1e-15);
  // A row total of 0.00005 is shown as 0 (tolerance 0.0001).
  const std::vector<double> small = {0.00002, 0.00003};
  t = quarterly(small);
  t.rowStat = 1;
  prtsrs(*state, t);
  EXPECT_EQ(rows()[0][6].real, 0);
  // Codes out of range: a log message each, and the table is still written.
  t.rowStat = 9;
  t.summary = 6;
  prtsrs(*state, t);
  EXPECT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].size(), 6u) << "shown without a statistic";
  EXPECT_TRUE(host.logContains("row statistic 9")) << host.logText();
  EXPECT_TRUE(host.logContains("summary row 6")) << host.logText();
  // Row statistic 4 (a per-year array that nothing fills) is taken as no
  // statistic, without a message.
  t.rowStat = 4;
  t.summary = 0;
  prtsrs(*state, t);
  EXPECT_EQ(rows()[0].size(), 6u) << "shown without a statistic";
  EXPECT_FALSE(host.logContains("row statistic 4")) << host.logText();
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(OutputYearByPeriod, TitlesTakeTheTextsOfTheirArgumentMessages) {
  numericTexts();
  const double v[] = {1, 2};
  struct Case {
    int a1, a2, a3;
    const char* title;
  };
  // -1 ends the arguments, 0 is an empty text, n the catalogue text of
  // 637/n (513 "Year", 514 "Jan", 515 "Feb").
  const Case kCases[] = {{-1, -1, -1, "[301]"},
                         {0, -1, -1, "[301] "},
                         {513, 0, -1, "[301] Year "},
                         {513, 514, 515, "[301] Year Jan Feb"}};
  for (const Case& c : kCases) {
    prtsrs(*state, 301, 1501, 0, 0, 0, 0, 1990, 0, 2, v, 0, 0, 0, nullptr, c.a1,
           c.a2, c.a3);
    EXPECT_EQ(lastTable().label, c.title);
    EXPECT_EQ(lastTable().varText("tab_title"), c.title);
  }
}

TEST_F(OutputYearByPeriod, TheX13StatementUsesTheX13Paths) {
  begin("X13", 12);
  const std::vector<double> v(12, 1.0);
  prtsrs(*state, quarterly(v));
  EXPECT_EQ(lastTable().path, "oqa.x13.month.series");
  x12MainStructure& s = *state;
  EXPECT_STREQ(templatePath(s, "Oqa.X12.SeasonalFilters").text,
               "Oqa.X13.SeasonalFilters");
  EXPECT_STREQ(templatePath(s, "oqa.X12.Graphics.ResidualHistogram").text,
               "oqa.X13.Graphics.ResidualHistogram");
  EXPECT_STREQ(templatePath(s, "Oqa.Common.Forecasts").text,
               "Oqa.Common.Forecasts");
  std::memcpy(s.procName, "X12", 4);
  EXPECT_STREQ(templatePath(s, "oqa.x12.e4").text, "oqa.x12.e4");
}

TEST_F(OutputYearByPeriod, FailedCallsAreReportedAndTheWriterGoesOn) {
  // The third call of the table (the end of its rows) fails: the step gets
  // 120 and the table is still closed.
  writer.failCall(3, kRvkBadArgument);
  const std::vector<double> v = {1, 2, 3, 4};
  ybyTable t = quarterly(v);
  t.rowStat = 1;
  prtsrs(*state, t);
  EXPECT_EQ(host.returnCode(), kRcOutputCall);
  EXPECT_EQ(rows().size(), 1u);
  // Release at the end of the group clears the slots; a null slot is skipped.
  releaseGroupObjects(*state);
  EXPECT_EQ(state->yearByPeriod[0], nullptr);
  releaseGroupObjects(*state);
}

// The listing and the report of a monthly and a quarterly table, with the
// host's catalogue texts.
TEST_F(OutputYearByPeriod, ListingAndReportOfMonthlyAndQuarterlyTables) {
  // airline.csv (Box and Jenkins series G), 1949-1950.
  const std::vector<double> air = {112, 118, 132, 129, 121, 135, 148, 148,
                                   136, 119, 104, 118, 115, 126, 141, 135,
                                   125, 149, 170, 170, 158, 133, 114, 140};
  // ukgas.csv, 1960Q1-1961Q2.
  const std::vector<double> gas = {160.1, 129.7, 84.8, 120.1, 160.1, 124.9};
  host.rt().messages().add(637, 301, zov::host::severity::text,
                           "Original series");
  host.rt().messages().add(637, 1501, zov::host::severity::text, "A1");
  begin("X12", 12);
  std::strcpy(state->seriesName, "passengers");
  ybyTable m;
  m.title = 301;
  m.firstYear = 1949;
  m.count = 24;
  m.values = air.data();
  m.rowStat = 1;
  m.summary = 2;
  m.footnote = 1;
  prtsrs(*state, m);
  releaseGroupObjects(*state);
  state->seasonalPeriod = state->proc.period = 4;
  defmts(*state,
         state->stepPeriod != 0 ? state->stepPeriod : state->proc.period);
  std::strcpy(state->seriesName, "gas");
  ybyTable q = quarterly(gas);
  q.rowStat = 2;
  q.summary = 2;
  prtsrs(*state, q);
  rvkClassRelease(state->outputManager);

  const std::string listing = writer.listingText();
  // Row totals of airline 1949 and 1950 (sums by hand: 1520, 1676), the
  // monthly mean row, and the footnote's table total (3196).
  // Every value of a table has the decimals its statistics need (one here).
  EXPECT_NE(listing.find("1949  112.0  118.0  132.0  129.0  121.0  135.0  "
                         "148.0  148.0  136.0  "
                         "119.0  104.0  118.0  1520.0"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("Mean  113.5  122.0  136.5"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("Table total: 3196.0000"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("Series passengers"), std::string::npos);
  // The quarterly table, named by its message: year means 494.7 / 4 and
  // 285 / 2, the mean of the periods over the years, no footnote.
  const std::string quarterlyTable =
      "A1  Original series\n"
      "Series gas\n"
      "\n"
      "Year     Qtr1     Qtr2    Qtr3     Qtr4     Mean\n"
      "------------------------------------------------\n"
      "1960  160.100  129.700  84.800  120.100  123.675\n"
      "1961  160.100  124.900       .        .  142.500\n"
      "------------------------------------------------\n"
      "Mean  160.100  127.300  84.800  120.100\n";
  EXPECT_NE(listing.find(quarterlyTable), std::string::npos) << listing;

  expectWellFormedHtml("year_by_period");
}

}  // namespace
}  // namespace zov
