// The spectra of the X-11 stage and of the residuals.
#include "diag/spectra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/table_numbers.h"
#include "tests/regarima/diag_fixture.h"

namespace zov {
namespace {

struct DiagSpectra : testing::DiagFixture {
  // Ten years of a positive seasonal series from January 1990, with the
  // X-11 factors of a multiplicative adjustment.
  std::vector<double> y, ones, sa, irr;
  x11SpectrumInput in;
  std::vector<double> work;
  void SetUp() override {
    DiagFixture::SetUp();
    for (int t = 0; t < 120; ++t) {
      y.push_back(100 + t + 10 * std::sin(6.283185307179586 * t / 12) +
                  std::sin(1.3 * t * t));
      ones.push_back(1.0);
      sa.push_back(100 + t + std::sin(1.3 * t * t));
      irr.push_back(1 + 0.01 * std::sin(1.3 * t * t));
    }
    work.assign(120, 0.0);
    state->spectrumStart = {1992, 1};  // the last 96 months
    state->spectrumSeries = 2;
    state->spectrumPeakLevel = 6;
    in.saFlag = 1;
    in.extendedStartDate = {1990, 1};
    in.extendedStart = 1;
    in.extendedSpanStart = 1;
    in.extendedSpanEnd = 120;
    in.extendedForeEnd = 120;
    in.fitSpanEnd = {1999, 12};
    in.inputSeries = y.data();
    in.priorAdjusted = y.data();
    in.extremeFactor = ones.data();
    in.seasonalFactors = ones.data();
    in.irregular = irr.data();
    in.trend = sa.data();
    in.modSa = sa.data();
    in.modIrregular = irr.data();
    in.workSeries = work.data();
  }
};

TEST_F(DiagSpectra, ZeroInAMultiplicativeSpanSkipsOnlyThatSpectrum) {
  y[60] = 0;
  x11spc(*state, *state, *state, *state, in, 12);
  EXPECT_TRUE(
      host.logContains("spectrum of the original series is not "
                       "computed for air"));
  const host::report::item* note = named(host::report::item::note, "G");
  ASSERT_NE(note, nullptr);
  EXPECT_NE(note->title.find("original series"), std::string::npos);
  EXPECT_NE(named(host::report::item::group, "Spectra"), nullptr);
  EXPECT_EQ(host.returnCode(), 0);
}

TEST_F(DiagSpectra, WorkSeriesHoldsTheLogDifferences) {
  x11spc(*state, *state, *state, *state, in, 12);
  EXPECT_FALSE(host.logContains("not computed"));
  // Positions 26..120 (the span from 1992-01, differenced).
  EXPECT_NEAR(work[119], std::log(y[119]) - std::log(y[118]), 1e-15);
  EXPECT_NEAR(work[25], std::log(y[25]) - std::log(y[24]), 1e-15);
  EXPECT_EQ(work[24], y[24]);  // the first of the span is not differenced
  // A span starting before the arrays, or too short for a spectrum: no
  // reads outside them.
  state->spectrumStart = {1980, 1};
  x11spc(*state, *state, *state, *state, in, 12);
  in.extendedSpanEnd = 2;
  state->spectrumStart = {1990, 1};
  x11spc(*state, *state, *state, *state, in, 12);
  EXPECT_EQ(state->fatal, 0);
}

// Without an X-11 adjustment the seasonal peaks found are those of the
// unadjusted series: the message says that the series is seasonal and
// that X-11 adjusted nothing, a warning when nothing adjusts the series
// and a note when SEATS was asked for; never the warning of peaks left in
// the adjusted series.
// A spectrum table somewhere below g.
bool spectrumShown(const host::report::item& g) {
  for (const auto& c : g.children)
    if ((c->type == host::report::item::table &&
         c->path.find("Spectrum") != std::string::npos) ||
        spectrumShown(*c))
      return true;
  return false;
}

TEST_F(DiagSpectra, SeasonalPeaksOfAnUnadjustedSeries) {
  in.saFlag = 0;
  in.transformPower = 0;  // the model's log
  // Without SEATS the WARNING says so; with SEATS to adjust the series the
  // peaks are left to the SEATS stage, which knows what its model removes.
  for (int seats : {0, 1}) {
    SCOPED_TRACE(seats);
    state->seatsGiven = seats;
    state->seatsSeasonalPeaks = 0;
    host.clearLog();
    x11spc(*state, *state, *state, *state, in, 12);
    EXPECT_EQ(host.logContains(
                  "WARNING: The spectrum of the original series air has "
                  "visually significant seasonal peaks: the unadjusted series "
                  "is seasonal"),
              seats == 0);
    EXPECT_EQ(state->seatsSeasonalPeaks, seats);
    EXPECT_FALSE(host.logContains("Visually significant seasonal"));
    // The spectrum is shown for its peaks though no print request names
    // it: the driver's choice is the table's.
    EXPECT_EQ(state->tablePrintFlags[kTableSpectrumOriginal], 0);
    EXPECT_TRUE(spectrumShown(writer.document().steps.back()->root));
  }
}

TEST_F(DiagSpectra, ResidualSpectrumSpanAndPeaks) {
  // 131 residuals from 1949-02 with the spectrum span from 1950-01: the span
  // starts at residual 12 and holds 120 values, so trading-day peaks count.
  std::vector<double> e(131);
  for (int t = 1; t <= 131; ++t)
    e[static_cast<std::size_t>(t - 1)] =
        std::sin(6.283185307179586 * t / 12) +
        0.5 * std::sin(6.283185307179586 * 0.3482 * t) +
        0.05 * std::sin(1.7 * t * t);
  state->spectrumStart = {1950, 1};
  residualSpectrum r = residualSpectrumOf(*state, *state, *state, e.data(), 131,
                                          {1949, 2}, 12, {1959, 12});
  ASSERT_TRUE(r.computed);
  EXPECT_EQ(r.first, 12);
  EXPECT_EQ(r.seasonal, 1);
  EXPECT_EQ(r.tradingDay, 1);
  // Shorter than the span: it starts at the first residual.
  state->spectrumStart = {1940, 1};
  r = residualSpectrumOf(*state, *state, *state, e.data(), 131, {1949, 2}, 12,
                         {1959, 12});
  EXPECT_EQ(r.first, 1);
  // Only monthly and quarterly series have one.
  EXPECT_FALSE(residualSpectrumOf(*state, *state, *state, e.data(), 131,
                                  {1949, 2}, 1, {1959, 12})
                   .computed);
}

TEST_F(DiagSpectra, DriverReadsTheStageArraysByPosition) {
  // The X-11 arrays are indexed from 1, with a year of backcasts before the
  // series: position 13 is January 1990, and position 1 January 1989.
  const int back = 12, n = 120 + back;
  std::vector<double> o(n + 1, 0.0), ones1(n + 1, 1.0), w(n + 1, -1.0);
  for (int t = 0; t < 120; ++t)
    o[static_cast<std::size_t>(t + back + 1)] = y[t];
  for (int t = 1; t <= back; ++t) o[static_cast<std::size_t>(t)] = y[0];
  x12MainStructure& s = *state;
  s.seriesStart = {1990, 1};
  s.seriesEnd = {1999, 12};
  s.posFirstBackcast = 1;
  s.posFirstObs = back + 1;
  s.posLastObs = n;
  s.posLastForecast = n;
  s.originalSeries = o.data();
  s.x11ModSeries = o.data();
  s.x11ExtremeFactors = ones1.data();
  s.x11SeasonalFactors = ones1.data();
  s.x11WorkSeries = w.data();
  s.transformCode = 1;
  s.transformPower = 0;
  s.tablePrintFlags[90] = 1;
  // No seasonal adjustment: the series in logarithms, differenced over the
  // last 96 months (from January 1992, position 37).
  x11spc(s, s, s, s, s, DecompositionMode::kMultiplicative, 0, 0, 12, 0);
  EXPECT_NEAR(w[n], std::log(o[n]) - std::log(o[n - 1]), 1e-15);
  EXPECT_NEAR(w[38], std::log(o[38]) - std::log(o[37]), 1e-15);
  EXPECT_DOUBLE_EQ(w[37], std::log(o[37]));
  EXPECT_EQ(w[36], -1.0);  // before the span: untouched
  const host::report::item* t = named(host::report::item::table, "G");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->varText("tab_title2"), "Spectrum span: JAN1992 to DEC1999");
  EXPECT_EQ(t->label, "Original Series");
  EXPECT_EQ(host.returnCode(), 0);
  // A zero in the span of a multiplicative decomposition: the note "G"
  // and no spectrum of the series.
  o[100] = 0;
  const std::size_t tables = items(host::report::item::table).size();
  x11spc(s, s, s, s, s, DecompositionMode::kMultiplicative, 0, 0, 12, 0);
  EXPECT_NE(named(host::report::item::note, "G"), nullptr);
  EXPECT_EQ(items(host::report::item::table).size(), tables);
}

}  // namespace
}  // namespace zov
