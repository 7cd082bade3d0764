// The spectrum table and plot, the F2 summary tables and table F4 with its
// leap-year factoid, through the host's recording mode.
#include <cmath>

#include "numeric/missing.h"
#include "output/f2_f4_tables.h"
#include "output/spectrum_table.h"
#include "output_fixture.h"

namespace zov {
namespace {

using testing::OutputFixture;

// Adds a spectrum of 61 ordinates whose value equals its index. A table cell therefore tells which
// ordinate it came from, and the smallest and largest values are known to be at 0 and 60.
struct OutputSpectrum : OutputFixture {
  double x[61];
  // The base SetUp has to be called by hand, because this override replaces it and prtspec needs
  // the step and manager it makes.
  void SetUp() override {
    OutputFixture::SetUp();
    for (int k = 0; k <= 60; ++k) x[k] = k;
  }
  // The newest table of the step. There must be at least one, since the end of an empty list is
  // not checked for.
  const host::report::item& lastTable() {
    return *items(host::report::item::table).back();
  }
};

TEST_F(OutputSpectrum, RowsKindsAndBarsByPeriod) {
  struct Case {
    int period;
    std::vector<int> seasonal, tradingDay;
    double lastFrequency;
  };
  // Frequencies are in cycles per year, k * 6 / 60 for monthly and k * 2 / 60 for quarterly data.
  // The seasonal rows fall on whole cycles: k = 10 gives 1 for period 12, and k = 30 gives 1 for
  // period 4. The monthly trading-day rows are at 3.6, 4.2 and 5.2.
  const Case kCases[] = {{12, {10, 20, 30, 40, 50, 60}, {36, 42, 52}, 6.0},
                         {4, {30, 60}, {5, 11}, 2.0}};
  for (const Case& c : kCases) {
    prtspec(*state, *state, *state, 1713, 1711, "AR Spectrum", "Series",
            "JAN92", "DEC99", x, 120, c.period, 0, 0);
    const auto& t = lastTable();
    EXPECT_EQ(t.path, "Oqa.X12.Spectrum");
    EXPECT_FALSE(t.graphOnly);
    const auto& d = *t.data;
    ASSERT_EQ(d.rows.size(), 61u);
    for (int k = 0; k <= 60; ++k) {
      const auto& row = d.rows[static_cast<std::size_t>(k)];
      const bool seas = std::count(c.seasonal.begin(), c.seasonal.end(), k);
      const bool td = std::count(c.tradingDay.begin(), c.tradingDay.end(), k);
      // Each ordinate has one kind: seasonal is tested first, then trading day, and the rest are
      // 3. The value goes into the column of that kind and the other two columns are missing, so
      // that each kind can be drawn apart.
      const int index = seas ? 1 : td ? 2 : 3;
      EXPECT_EQ(row[d.find("IndexId")].whole, index) << k;
      const char* own = seas ? "SpectrumSeas"
                        : td ? "SpectrumTD"
                             : "SpectrumNONE";
      EXPECT_EQ(row[d.find(own)].real, k);
      for (const char* other : {"SpectrumSeas", "SpectrumTD", "SpectrumNONE"}) {
        if (std::string(other) != own) {
          EXPECT_TRUE(testing::missing(row[d.find(other)].real));
        }
      }
      EXPECT_DOUBLE_EQ(row[d.find("Frequency")].real, k * c.lastFrequency / 60);
      // The place in the range is (x - min) / (max - min), here k / 60 because the values run from
      // 0 to 60.
      EXPECT_DOUBLE_EQ(row[d.find("SpecPercentRange")].real, k / 60.0);
    }
    // The largest value gets 40 stars, the smallest one.
    EXPECT_EQ(d.rows[60][d.find("SpecGraph")].str, std::string(40, '*'));
    // The scale starts at one star, so the minimum still shows a bar. A blank bar is left for a
    // missing value.
    EXPECT_EQ(d.rows[0][d.find("SpecGraph")].str, "*");
    EXPECT_EQ(d.rows[0][d.find("FrequencyId")].str, "other");
    EXPECT_EQ(
        d.rows[static_cast<std::size_t>(c.tradingDay[0])][d.find("FrequencyId")]
            .str,
        "trading day");
  }
}

TEST_F(OutputSpectrum, EqualValuesGiveBarsOfOneStar) {
  // 61 equal values have no range: every place is 0, not undefined.
  std::fill_n(x, 61, -3.5);
  // This item's print flag is still off in this call. The checks below look at the table of the
  // second call, made after the flag is set.
  prtspec(*state, *state, *state, 1736, 1737, "AR Spectrum", "", "FEB49",
          "DEC60", x, 120, 12, 0, 0);
  // The residual spectrum prints by its own item; print it.
  state->tablePrintFlags[91] = 1;
  prtspec(*state, *state, *state, 1736, 1737, "AR Spectrum", "", "FEB49",
          "DEC60", x, 120, 12, 0, 0);
  const auto& d = *lastTable().data;
  for (const auto& row : d.rows) {
    EXPECT_EQ(row[d.find("SpecGraph")].str, "*");
    EXPECT_EQ(row[d.find("SpecPercentRange")].real, 0);
  }
  // The bar is 40 characters without a terminator, so the string compared is built with an
  // explicit length.
  char bar[40];
  spectrumBar(std::nan(""), bar);
  EXPECT_EQ(std::string(bar, 40), std::string(40, ' '));
}

TEST_F(OutputSpectrum, PeakNoteAndPrintOrPlot) {
  numericTexts();
  // Counts give the note: trading-day and seasonal peaks together, the
  // seasonal count first.
  auto calls = record([&] {
    // The last two arguments are the trading-day count and then the seasonal count, 1 and 2. The
    // note prints them the other way round.
    prtspec(*state, *state, *state, 1713, 1711, "AR", "Series", "JAN92",
            "DEC99", x, 120, 12, 1, 2);
  });
  const auto open = grep(calls, "rvkOpenTemplate");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_NE(
      open[0].find("377:66=\"[1728] Original: Series JAN92 2 seasonal and 1 "
                   "trading-day peak(s)\""),
      std::string::npos)
      << open[0];
  EXPECT_NE(open[0].find("\"[1713] AR Series\""), std::string::npos);
  // Attribute 2640 tells whether the table is opened for the graph alone. It is false for a
  // printed table and true for the residual spectrum below.
  EXPECT_NE(open[0].find("2640:13=false"), std::string::npos);
  EXPECT_NE(joined(calls).find("300:3=1"), std::string::npos);
  // Outliers removed from the series name the adjusted series; no peaks
  // give an empty note.
  state->effLs = 1;
  // With a trading-day count of 0 the note drops that part of the sentence and names the seasonal
  // peaks only. The effLs setting stays on for the rest of the test.
  calls = record([&] {
    prtspec(*state, *state, *state, 1713, 1711, "AR", "Series", "JAN92",
            "DEC99", x, 120, 12, 0, 3);
  });
  EXPECT_NE(joined(calls).find(
                "[1728] Series, outliers removed JAN92 3 seasonal peak(s)"),
            std::string::npos);
  calls = record([&] {
    prtspec(*state, *state, *state, 1713, 1711, "AR", "Series", "JAN92",
            "DEC99", x, 120, 12, 0, 0);
  });
  EXPECT_NE(grep(calls, "rvkOpenTemplate")[0].find("377:66=empty"),
            std::string::npos);
  // The residual spectrum with its print item off: graphics on and the plot
  // asked for give the table for the graph (2640 = 1) and then the graph;
  // graphics off give nothing at all.
  state->proc.plots.residualSpectrum = 1;
  calls = record([&] {
    prtspec(*state, *state, *state, 1736, 1737, "AR", "", "FEB49", "DEC60", x,
            120, 12, 0, 0);
  });
  EXPECT_NE(grep(calls, "rvkOpenTemplate")[0].find("2640:13=true"),
            std::string::npos);
  // The table comes before its graph and is marked graphOnly, so it supplies the plot's data
  // without being printed.
  const auto graph = grep(calls, "rvkGraph");
  ASSERT_EQ(graph.size(), 1u);
  EXPECT_NE(graph[0].find("\"SpectralPlot\""), std::string::npos);
  EXPECT_NE(graph[0].find("\"[1750] Model Residuals air\""), std::string::npos);
  EXPECT_TRUE(lastTable().graphOnly);
  writer.setGraphics(false);
  EXPECT_TRUE(grep(record([&] {
                     prtspec(*state, *state, *state, 1736, 1737, "AR", "",
                             "FEB49", "DEC60", x, 120, 12, 0, 0);
                   }),
                   "rvkOpenTemplate")
                  .empty());
  // The X-11 spectra do not print while all printing is off.
  state->printOff = 1;
  // Graphics are still off from the case above, so neither a printed table nor one for a graph is
  // expected.
  EXPECT_TRUE(grep(record([&] {
                     prtspec(*state, *state, *state, 1716, 1718, "AR", "S",
                             "JAN92", "DEC99", x, 120, 12, 0, 0);
                   }),
                   "rvkOpenTemplate")
                  .empty());
}

TEST_F(OutputSpectrum, FailedCallIsReportedAndTheWriterGoesOn) {
  // Calls are numbered from 1, so this makes the first call of the writer fail.
  writer.failCall(1, kRvkBadArgument);  // the open of the table
  const auto calls = record([&] {
    prtspec(*state, *state, *state, 1713, 1711, "AR", "S", "JAN92", "DEC99", x,
            120, 12, 0, 0);
  });
  // The writer does not stop at the failed open: all 61 rows are still sent, and the failure shows
  // up in the return code only.
  EXPECT_EQ(grep(calls, "rvkAddRow").size(), 61u);
  EXPECT_EQ(host.returnCode(), kRcOutputCall);
}

// ---- F2
// ----------------------------------------------------------------------

struct OutputF2 : OutputFixture {
  // Thirty blocks of twelve. SetUp gives each element a value that names its position, so a wrong
  // offset in a table shows up as a wrong number.
  std::vector<double> f2 = std::vector<double>(360, 0.0);
  void SetUp() override {
    OutputFixture::SetUp();
    // Element 12 b + j - 1: 1000 b + j, so each cell names its source.
    for (int b = 0; b < 28; ++b)
      for (int j = 1; j <= 12; ++j) f2[12 * b + j - 1] = 1000 * b + j;
    // The last 24 elements hold their own index. A cell of 357 therefore comes from f2[357].
    for (int i = 336; i < 360; ++i) f2[i] = i;
    // Negative values mark the prior changes apart from the positive f2 values. The prior shares
    // are fractions, 0.01 for the first span, which F2B shows as percentages.
    for (int i = 0; i < 12; ++i) {
      state->f2PriorAvgChange[i] = -1 - i;
      state->f2PriorShare[i] = 0.01 * (i + 1);
    }
    for (int i = 0; i < 14; ++i) state->irregularAcf[i] = 0.1 * (i + 1);
    state->mcdSpan = 3;
    state->x11ICRatio = 2.5;
    state->globalMsr = 4.25;
    // Every statistic and probability has a different value, so two that are swapped in F2I cannot
    // pass unnoticed.
    state->stableF = 11, state->movingF = 12, state->siStableF = 13;
    state->kwStatistic = 14;
    state->stableP = 1, state->movingP = 2, state->siStableP = 3,
    state->kwP = 4;
  }
  // Returns the newest table of that name, since later matches overwrite earlier ones, or null if
  // there is none. The loop over periods relies on this to read its own output.
  const host::report::item* table(const std::string& name) {
    const host::report::item* found = nullptr;
    for (const auto* t : items(host::report::item::table))
      if (t->name == name) found = t;
    return found;
  }
};

TEST_F(OutputF2, NineOutputsByPeriod) {
  for (int period : {12, 4}) {
    // The objects of the earlier pass are released before begin() makes a new manager. Group
    // objects go first, then step objects.
    releaseGroupObjects(*state);
    releaseStepObjects(*state);
    begin("X12", period);
    const int n = period;
    const auto calls = record([&] {
      prtf2sum(*state, *state, state->decompositionMode, f2.data(), 1);
    });
    std::vector<std::string> names;
    for (const auto& l : grep(calls, "rvkOpenTemplate")) {
      const auto p = l.find("138:66=\"");
      // The attribute prefix is eight characters long, and the three after it are the table's
      // name.
      names.push_back(l.substr(p + 8, 3));
    }
    // F2H is not in this list because it is a factoid, which opens no template.
    // RatiosFactoidAndMarks checks it.
    EXPECT_EQ(names, (std::vector<std::string>{"F2A", "F2B", "F2C", "F2D",
                                               "F2E", "F2F", "F2G", "F2I"}));
    const auto& a = *table("F2A")->data;
    ASSERT_EQ(a.rows.size(), std::size_t(n));
    EXPECT_EQ(a.rows[1][a.find("F2A_C1")].whole, 2);
    // 15002 is block 15, row 2, that is f2[12 * 15 + 1]. In the same row column 7 is the second
    // prior change, -2, and column 12 comes from block 10.
    EXPECT_EQ(a.rows[1][a.find("F2A_C2")].real, 15002);
    EXPECT_EQ(a.rows[1][a.find("F2A_C7")].real, -2);
    EXPECT_EQ(a.rows[1][a.find("F2A_C12")].real, 10002);
    // F2B: the other columns times 100, the seventh 100 on every row.
    const auto& b = *table("F2B")->data;
    ASSERT_EQ(b.rows.size(), std::size_t(n));
    for (const auto& row : b.rows) EXPECT_EQ(row[b.find("F2B_C7")].real, 100);
    // Block 8, row 1 holds 8001, and times 100 it is 800100. Column 5 in the third row is the
    // prior share 0.03 shown as 3, compared with a tolerance because 0.03 * 100 may round.
    EXPECT_EQ(b.rows[0][b.find("F2B_C2")].real, 800100);
    EXPECT_DOUBLE_EQ(b.rows[2][b.find("F2B_C5")].real, 3);
    const auto& c = *table("F2C")->data;
    ASSERT_EQ(c.rows.size(), std::size_t(n));
    EXPECT_EQ(c.rows[0][c.find("F2C_C13")].real, 22001);
    EXPECT_EQ(table("F2C")->varText("sub6_text"),
              n == 12 ? "MCD Moving Average (Monthly Changes)"
                      : "QCD Moving Average (Quarterly Changes)");
    const auto& d = *table("F2D")->data;
    EXPECT_EQ(d.rows[0][d.find("F2D_C4")].real, 357);
    // F2E: n spans; F2G: 14 or 6 lags through the F2E template.
    const auto& e = *table("F2E")->data;
    // The spans start at f2[336], so column n shows element 335 + n: 347 for monthly and 339 for
    // quarterly data.
    EXPECT_EQ(e.rows[0][e.find("F2E_C" + std::to_string(n))].real, 335 + n);
    // find() gives -1 for a column that is not there. This makes sure that a quarterly table does
    // not carry the monthly columns along.
    EXPECT_EQ(e.find("F2E_C" + std::to_string(n + 1)), -1);
    EXPECT_EQ(e.rows[0][e.find("F2E_C0")].str, "I/C");
    ASSERT_EQ(table("F2E")->footnotes.size(), 1u);
    EXPECT_NE(table("F2E")->footnotes[0].find(": 3"), std::string::npos);
    // F2G has its own name but shares the F2E template, so its columns are called F2E_C1 and so
    // on. The last lag holds 0.1 times its number, 1.4 for lag 14 and 0.6 for lag 6.
    const auto* g = table("F2G");
    EXPECT_EQ(g->path, "oqa.x12.f2e");
    const int lags = n == 12 ? 14 : 6;
    EXPECT_DOUBLE_EQ(
        g->data->rows[0][g->data->find("F2E_C" + std::to_string(lags))].real,
        0.1 * lags);
    EXPECT_EQ(g->data->find("F2E_C" + std::to_string(lags + 1)), -1);
    const auto& f = *table("F2F")->data;
    EXPECT_EQ(f.rows[0][f.find("F2F_C6")].real, 353);
    // F2I: B1 stable F, D8 stable F, Kruskal-Wallis, moving F.
    const auto& i = *table("F2I")->data;
    ASSERT_EQ(i.rows.size(), 4u);
    // The rows follow the order 13, 11, 14, 12 and not the order of the fields in the state. The
    // probabilities are kept as percentages and shown divided by 100, so siStableP = 3 becomes
    // 0.03.
    const double stat[] = {13, 11, 14, 12}, prob[] = {0.03, 0.01, 0.04, 0.02};
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(i.rows[static_cast<std::size_t>(r)][i.find("F2I_C1")].real,
                stat[r]);
      EXPECT_DOUBLE_EQ(
          i.rows[static_cast<std::size_t>(r)][i.find("F2I_C2")].real, prob[r]);
    }
  }
}

TEST_F(OutputF2, F2ATitleFollowsTheMode) {
  // The title says what the rows hold, as the data object's label does:
  // percent changes in the multiplicative mode (0), differences otherwise.
  struct Case {
    int mode;
    const char* title;
  } const cases[] = {
      {0, "Average Percent Change without Regard to Sign over the "
          "Indicated Span"},
      {1, "Average Differences without Regard to Sign over the Indicated "
          "Span"},
      {2, "Average Differences without Regard to Sign over the Indicated "
          "Span"}};
  for (const Case& c : cases) {
    releaseGroupObjects(*state);
    releaseStepObjects(*state);
    begin("X12", 12);
    // Set after begin(), which leaves this field alone, and also passed to prtf2sum as an
    // argument. Both have to agree for the title to follow the case.
    state->decompositionMode = static_cast<DecompositionMode>(c.mode);
    prtf2sum(*state, *state, state->decompositionMode, f2.data(), 1);
    EXPECT_EQ(table("F2A")->varText("tab_title"), c.title) << c.mode;
  }
}

TEST_F(OutputF2, RatiosFactoidAndMarks) {
  numericTexts();
  // The last argument is 2 here and 1 in the tests of the tables. The factoid F2H with its two
  // ratios is the newest one after this call.
  record([&] {
    prtf2sum(*state, *state, state->decompositionMode, f2.data(), 2);
  });
  const auto* h = items(host::report::item::factoid).back();
  EXPECT_EQ(h->name, "F2H");
  ASSERT_EQ(h->rows.size(), 2u);
  EXPECT_EQ(h->rows[0].values[0].real, 2.5);
  EXPECT_EQ(h->rows[1].values[0].real, 4.25);
  EXPECT_TRUE(h->footnotes.empty());
  // An I/S ratio of 100000 shows .I with its footnote, whichever seasonal
  // filter was used.
  for (int setting : {0, 2}) {
    state->globalMsr = 100000;
    state->x11SeasFilter = setting;
    record([&] {
      prtf2sum(*state, *state, state->decompositionMode, f2.data(), 2);
    });
    const auto* f = items(host::report::item::factoid).back();
    ASSERT_EQ(f->rows.size(), 2u);
    // Missing values are NaNs, which do not compare equal even to themselves. Comparing the bits
    // also tells .I from an ordinary missing value.
    EXPECT_EQ(doubleBits(f->rows[1].values[0].real), doubleBits(kMissingI));
    EXPECT_EQ(f->footnotes, std::vector<std::string>{"[2321]"});
  }
}

TEST_F(OutputF2, MarkAnsweredStopsTheHeading) {
  // A mark that fails is not an answer: F2B asks again.  The manager marks
  // F2B and answers, and every later output has an empty heading.
  const auto dry = record([&] {
    // A dry run that finds the number of the first mark call, so the test does not depend on how
    // many calls come before it.
    prtf2sum(*state, *state, state->decompositionMode, f2.data(), 1);
  });
  // The position in the list counts from 0 and failCall from 1, hence the added 1.
  const long firstMark =
      std::find_if(dry.begin(), dry.end(),
                   [](const std::string& l) {
                     return l.find("rvkMarkOutput") != std::string::npos;
                   }) -
      dry.begin() + 1;
  // Both groups of objects are released so that the second run starts as the dry run did, and the
  // call number found there still points to the first mark.
  releaseGroupObjects(*state);
  releaseStepObjects(*state);
  writer.failCall(firstMark, kRvkBadArgument);
  const auto calls = record([&] {
    prtf2sum(*state, *state, state->decompositionMode, f2.data(), 1);
  });
  // There are exactly two marks: the one that was made to fail and the one for F2B. After an
  // answer no later output asks again.
  const auto marks = grep(calls, "rvkMarkOutput");
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_NE(marks[0].find("2386:13"), std::string::npos);
  EXPECT_NE(marks[1].find("2532:13"), std::string::npos);
  EXPECT_EQ(host.returnCode(), kRcOutputCall);
  // Only the first two tables, F2A and F2B, keep a heading. From the third on the heading
  // attribute is empty.
  const auto open = grep(calls, "rvkOpenTemplate");
  for (std::size_t i = 0; i < open.size(); ++i)
    EXPECT_EQ(open[i].find("377:66=empty") == std::string::npos, i < 2)
        << open[i];
}

// ---- F3
// ----------------------------------------------------------------------

struct OutputF3 : OutputFixture {};

// Rows M1..M7 (or M1..M11) with the period's descriptions, and the three
// footnotes: the verdict on Q (limits 0.8, 1 and 1.2 belong to the worse
// verdict), the count above 1 (only when there is one) and the verdict on
// Q2.
TEST_F(OutputF3, RowsAndVerdicts) {
  struct Case {
    int period, count;
    double q, q2;
    int above;
    std::vector<std::string> footnotes;
    const char* unit;  // in the descriptions of M1, M3 and M5
  };
  // The values sit on or just beside the limits. Q = 0.8 gives 1446, 1.1999 still gives 1447 and
  // 1.2 gives 1448. For Q2, 0.79 gives 1450, 1.0 gives 1452 and 3 gives 1453. The second case has
  // no value above 1, so footnote 1449 is left out.
  const Case kCases[] = {
      {12,
       11,
       0.8,
       0.79,
       2,
       {"[1446] 0.8", "[1449] 2", "[1450] 0.79"},
       "month"},
      {4, 7, 1.2, 1.0, 0, {"[1448] 1.2", "[1452] 1"}, "quarter"},
      {12, 7, 1.1999, 3, 7, {"[1447] 1.1999", "[1449] 7", "[1453] 3"}, "month"},
  };
  for (const Case& c : kCases) {
    // Names the case in a failure message by one number: 1211, 407 or 1207.
    SCOPED_TRACE(c.period * 100 + c.count);
    releaseStepObjects(*state);
    begin("X13", c.period);
    // begin() sets the procedure's period but not this one, and prtf3 is given a pointer to this
    // field.
    state->x11Period = c.period;
    numericTexts();
    // All eleven statistics are filled in every case, but mStatCount decides how many are shown.
    // With a count of 7, M8 to M11 hold values that must not appear.
    for (int k = 0; k < 11; ++k) state->mStat[k] = 0.25 * (k + 1);
    state->mStatCount = c.count;
    state->qStat = c.q;
    state->qStat2 = c.q2;
    state->mStatAboveOne = c.above;
    const auto calls =
        record([&] { prtf3(*state, *state, &state->x11Period); });
    const auto open = grep(calls, "rvkOpenTemplate");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(open[0].find("oqa.x13.f3"), std::string::npos) << open[0];
    const host::report::item* t = items(host::report::item::table).back();
    EXPECT_EQ(t->name, "F3");
    const auto& d = *t->data;
    ASSERT_EQ(d.rows.size(), static_cast<std::size_t>(c.count));
    for (int k = 1; k <= c.count; ++k) {
      const auto& row = d.rows[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(row[d.find("ITEM")].whole, k);
      EXPECT_EQ(row[d.find("NAME")].str, "M" + std::to_string(k));
      EXPECT_EQ(row[d.find("VALUE")].real, 0.25 * k);
    }
    auto text = [&](int k) {
      return d.rows[static_cast<std::size_t>(k - 1)][d.find("DESC")].str;
    };
    for (int k : {1, 3, 5}) EXPECT_NE(text(k).find(c.unit), std::string::npos);
    // The description of M7 names neither unit, so it has to read the same for both periods.
    EXPECT_EQ(text(7).find("month"), std::string::npos);
    EXPECT_EQ(text(7).find("quarter"), std::string::npos);
    EXPECT_EQ(t->footnotes, c.footnotes);
  }
}

// ---- F4
// ----------------------------------------------------------------------

struct OutputF4 : OutputFixture {
  void SetUp() override {
    OutputFixture::SetUp();
    // The weights are used from index 1, and they form four groups of seven days starting at 1, 8,
    // 15 and 22. The second set is 100 higher, so a cell shows both its set and its group.
    for (int i = 1; i <= 28; ++i) {
      state->f4Weights[i] = i;
      state->f4WeightsAlt[i] = 100 + i;
    }
  }
};

TEST_F(OutputF4, TablesByModeAndTheLeapYearFactoid) {
  struct Case {
    int period, mode, decomposition;
    std::vector<double> firstDays;  // MON of each row of the last table
    std::size_t tables;
    std::vector<double> factoid;  // empty: none
  };
  // The rows do not follow storage order: they start at elements 8, 1 and 22, and the quarterly
  // table adds 15. Mode 3 gives two tables, the last from the second set. The factoid holds
  // lengths relative to the average: 29 / 28.25 = 102.65 percent and 28 / 28.25 = 99.12 for
  // February, 91 / 90.25 = 100.83 and 90 / 90.25 = 99.72 for the first quarter.
  const Case kCases[] = {
      {12, 3, 0, {108, 101, 122}, 2, {100, 100, 102.65, 99.12}},
      {4, 0, 0, {8, 1, 22, 15}, 1, {100, 100, 100.83, 99.72}},
      {12, 1, 1, {108, 101, 122}, 1, {}},
      // Mode 2 without leap-year regressor nor leap-year prior: no factoid.
      {12, 2, 0, {8, 1, 22}, 1, {}},
  };
  for (const Case& c : kCases) {
    releaseStepObjects(*state);
    begin("X12", c.period);
    const auto calls = record([&] {
      prtf4(*state, state->f4Weights, state->f4WeightsAlt,
            state->tdWithLeapYear, state->priorAdjKind, c.mode,
            static_cast<DecompositionMode>(c.decomposition), c.period);
    });
    const auto open = grep(calls, "rvkOpenTemplate");
    ASSERT_EQ(open.size(), c.tables);
    const std::string title =
        c.decomposition == 1 ? "F 4: Differences of the Trading-Day Component"
                             : "F 4: Differences of the Trading-Day Factors";
    // Only the last table's title is checked, and it changes with the decomposition: "Component"
    // for 1 and "Factors" for 0.
    EXPECT_NE(open.back().find(title), std::string::npos);
    const auto& d = *items(host::report::item::table).back()->data;
    ASSERT_EQ(d.rows.size(), c.firstDays.size());
    for (std::size_t r = 0; r < d.rows.size(); ++r)
      EXPECT_EQ(d.rows[r][d.find("MON")].real, c.firstDays[r]);
    if (c.factoid.empty()) {
      EXPECT_EQ(joined(calls).find("Common.Factoid"), std::string::npos);
      continue;
    }
    const auto* f = items(host::report::item::factoid).back();
    EXPECT_EQ(f->path, "Common.Factoid");
    ASSERT_EQ(f->rows.size(), 4u);
    // The expected percentages are rounded to two decimals, so half a unit of the last one, 0.005,
    // is allowed.
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(f->rows[i].values[0].real, c.factoid[i], 0.005);
  }
}

}  // namespace
}  // namespace zov
