// The same series in another unit: multiplied by a power of ten from 1e-30
// to 1e9, it gets the same transformation, the same model orders and the
// same outliers, is never declared constant, and its D11 is the series' D11
// in the new unit.  (Beyond 1e13 a value is too large and becomes missing:
// 1e20 and 1e30 are refused by that rule, not by this one.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/regarima/series_data.h"
#include "tests/wholerun/whole_run.h"

namespace {

using zov::testing::csvTable;
using zov::testing::scratchRun;

// What a run decided: its exit status, the transformation (OUTSTAT= Mode),
// the model line and the outliers of the listing, whether the log says a
// series is constant, how many candidate models it gives up because their
// starting values are not usable, whether it warns that the likelihood
// decreased, the ERROR lines of the log, and the D11 column; when asked,
// the estimates (of MDLINFOOUT=: the AR and MA coefficients, and the
// t-values of the other rows, which have no unit) and the final weights
// of the extreme values (C17).
struct decisions {
  int exit = -1;
  std::string mode, model, outliers, errors;
  bool constant = false, decreased = false;
  int unusable = 0;
  std::vector<double> d11, estimates, c17;
};

// The extras of a run: two user regressors u1 and u2 of AUXDATA= (in their
// own unit, whatever the series'), and the estimates and C17 of decisions.
struct runExtras {
  bool regressors = false, estimates = false;
};

// The first line of the listing that starts with `key` (empty when none).
std::string lineOf(const std::string& listing, const std::string& key) {
  const std::size_t at = listing.find("\n" + key);
  if (at == std::string::npos) return "";
  return listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
}

// The names of the outliers in the model's regression table.
std::string outliersOf(const std::string& listing) {
  std::string names;
  std::size_t at = 0;
  while ((at = listing.find("\nIdentified Outliers", at)) != std::string::npos) {
    const std::size_t start = listing.find_first_not_of(' ', at + 20);
    names += listing.substr(start, listing.find(' ', start) - start) + ' ';
    ++at;
  }
  return names;
}

decisions runAt(scratchRun& run, const std::vector<double>& series, int period,
                int firstYear, double scale, const std::string& statements,
                runExtras extras = {}) {
  std::vector<double> scaled;
  for (double v : series) scaled.push_back(v * scale);
  run.writeSeries("s", period, scaled, firstYear);
  std::string proc = "proc x13 data=d.s date=date outstat=d.stat";
  if (extras.regressors) {
    // Over the series and three years of forecasts.
    std::string aux = "date,u1,u2\n";
    for (int k = 0; k < static_cast<int>(series.size()) + 3 * period; ++k)
      aux += zov::testing::observationDate(period, k, firstYear) + ',' +
             zov::testing::cell(std::sin(k / 5.0)) + ',' +
             zov::testing::cell((k * 7 % 11) / 11.0 + std::cos(k / 3.0)) +
             '\n';
    run.writeText("aux", aux);
    proc += " auxdata=d.aux";
  }
  if (extras.estimates) proc += " mdlinfoout=d.m";
  std::filesystem::remove(run.folder() / "out.csv");
  std::filesystem::remove(run.folder() / "stat.csv");
  std::filesystem::remove(run.folder() / "m.csv");
  std::string log;
  decisions d;
  d.exit = run.run(proc + "; var y;\n " + statements + "\n output out=d.out d11" +
                       (extras.estimates ? " c17" : "") + ";\nrun;\n",
                   log);
  d.constant = log.find("constant") != std::string::npos;
  d.decreased = log.find("likelihood decreased") != std::string::npos;
  for (std::size_t at = 0; (at = log.find("ERROR", at)) != std::string::npos;
       ++at)
    d.errors += log.substr(at, log.find('\n', at) - at) + '\n';
  for (std::size_t at = 0;
       (at = log.find("are not usable", at)) != std::string::npos; ++at)
    ++d.unusable;
  const std::string listing = run.listing();
  d.model = lineOf(listing, "Model: ARIMA Model");
  d.outliers = outliersOf(listing);
  if (run.exists("stat"))
    d.mode = zov::testing::statistic(run.read("stat"), "Mode");
  if (run.exists("out")) {
    const csvTable out = run.read("out");
    const int c = zov::testing::columnOf(out, "y_D11");
    for (std::size_t i = 1; c >= 0 && i < out.size(); ++i) {
      const std::string& cell = out[i][static_cast<std::size_t>(c)];
      d.d11.push_back(cell.empty() ? NAN : std::stod(cell) / scale);
    }
    const int w = zov::testing::columnOf(out, "y_C17");
    for (std::size_t i = 1; w >= 0 && i < out.size(); ++i)
      d.c17.push_back(zov::testing::numberAt(out, i, "y_C17"));
  }
  if (extras.estimates && run.exists("m")) {
    const csvTable m = run.read("m");
    const int type = zov::testing::columnOf(m, "_PARMTYPE_");
    for (std::size_t i = 1; type >= 0 && i < m.size(); ++i) {
      const std::string& kind = m[i][static_cast<std::size_t>(type)];
      const double v = zov::testing::numberAt(
          m, i, kind == "AR" || kind == "MA" ? "_EST_" : "_TVALUE_");
      if (!std::isnan(v)) d.estimates.push_back(v);
    }
  }
  return d;
}

// Each D11 value (or each value of another column with no unit, or put
// back in the series' own unit) agrees with the own unit's to `tolerance`.
void expectSameD11(const std::vector<double>& d11,
                   const std::vector<double>& unit, double tolerance) {
  ASSERT_EQ(d11.size(), unit.size());
  // A value missing at every unit agrees (the last month of a series whose
  // last month is missing).
  for (std::size_t i = 0; i < d11.size(); ++i)
    EXPECT_TRUE((std::isnan(d11[i]) && std::isnan(unit[i])) ||
                zov::testing::agree(d11[i], unit[i], tolerance))
        << "row " << i << ": " << d11[i] << " " << unit[i];
}

// The rows of the unit check, each a test of its own so that ctest runs them
// side by side.
struct unitScaleCase {
  const char* file;
  int period, firstYear;
  const char* statements;
  double smallest = 0;  // the smallest scale of the table that it runs
  double d11Tolerance = 1e-7;
  int gap = -1;  // an observation made missing (-1: none)
  double largest = 1e300;  // the largest scale of the table that it runs
  // When not 0, the estimates and C17 are compared too, within this.
  double estimateTolerance = 0;
  bool regressors = false;  // u1 and u2 of AUXDATA=
  // When not 0, C17 is compared within this in place of estimateTolerance.
  double weightTolerance = 0;
};
const unitScaleCase kUnitScaleCases[] = {
    // The default run: the transformation test chooses the log, the
    // automatic model the airline model.
    {"airline.csv", 12, 1949,
     "transform function=auto; automdl; outlier; check; x11;"},
    {"jj_earnings.csv", 4, 1960,
     "transform function=auto; automdl; outlier; check; x11;"},
    // No transformation: variances and sums of squares scale with the
    // square of the unit.  The trial fits with a constant filter the
    // series in the minimiser's units: in units of 1e-20 no objective
    // grows between passes.
    {"airline.csv", 12, 1949,
     "transform function=none; automdl; outlier; x11;"},
    // (Its (3 1 1)(0 1 1) stops at another point within the tolerance
    // there, and D11 moves by up to 3e-4 after the X-11 passes.)  In units
    // below about 1e-21 the test of the mean found the constant not
    // significant: the t-values were not formed where the deviation of the
    // residuals, in the series' unit, was below an absolute zero tolerance,
    // and the model was (2 1 1)(0 1 1) in place of (2 0 0)(0 1 0).
    {"airline.csv", 12, 1949, "transform function=none; automdl; x11;", 0,
     1e-3},
    {"ukgas.csv", 4, 1960,
     "transform function=log; arima model=((0,1,1)(0,1,1)); outlier; x11;"},
    // Starting values by Hannan-Rissanen for every candidate: none of them
    // is given up as unusable in a large unit.  (In units of 1e-30 the test
    // of the mean went the other way, as in the row above.)
    {"airline.csv", 12, 1949,
     "transform function=none; automdl hrinitial; x11;"},
    // The identified (1 0 1)(0 1 1) starts with its AR and MA
    // coefficients equal: its estimation must not stay on the line where
    // the two cancel in one unit and leave it in another.  (In units of
    // 1e-20 the refit of the final checks stops its MA coefficient short
    // of one and keeps a difference that the other units remove.)
    // (In units of 1e-30 the test of the mean went the other way, and the
    // model was (0 1 1)(0 1 1) with ten outliers in place of (0 0 0)(0 1 1)
    // with none.)
    {"ukgas.csv", 4, 1960, "transform function=none; automdl; outlier; x11;"},
    // A square root of values below 1 is below zero on the model's scale:
    // the forecasts still extend the multiplicative decomposition.  (In
    // units of 1e-30 the power, (y^0.5 - 1) / 0.5, is -2 plus some 1e-13:
    // rounding leaves three digits of the series, and D11 moves by 1e-6.)
    {"ukgas.csv", 4, 1960,
     "transform power=0.5; arima model=((2,1,1)(0,1,1)); x11;", 1e-20},
    // Under the log a unit is a constant added to the series: the
    // undifferenced test models of the automatic differencing see no
    // level.  (In units of 1e6 and more the first test model's AR
    // coefficients were 0.595, 0.368 where they are 0.457, 0.236 in the
    // series' own unit, and the search chose (0 1 1)(0 1 0) without a
    // constant.)
    {"ukgas.csv", 4, 1960, "transform function=log; automdl; outlier; x11;"},
    // The log of the log of US M1 money (log(M1) of the quarterly US
    // economic data, 1954-1987): (1 2 2)(0 1 1) at its unit, (1 1 0) in
    // units of 0.1.
    {"tests/corpus/series/useconomic_logm1.csv", 4, 1954,
     "transform function=log; automdl; outlier; x11;"},
    // A missing value estimated by its regressor, untransformed: the value
    // that stands in the series for it is in the series' unit.  (In units
    // of 1e-6 the estimation did not converge; in units of 1e-9 the
    // likelihood decreased during the iterations and D11 was off by more
    // than the series.)
    {"airline.csv", 12, 1949,
     "transform function=none; arima model=((0,1,1)(0,1,1)); x11 mode=add;",
     0, 1e-7, 60},
    // The quarterly approval ratings of US presidents, 1945-1974, with
    // missing values of their own: at x0.1 the likelihood decreased, at
    // x1e-9 the automatic model could not be estimated.
    // (In units of 1e-30 its additive D11 moves by 2e-7 relative.)
    {"tests/corpus/series/presidents.csv", 4, 1945,
     "transform function=none; arima model=((0,1,1)(0,1,1)); x11 mode=add;",
     1e-20},
    {"tests/corpus/series/presidents.csv", 4, 1945,
     "transform function=none; automdl; outlier; x11 mode=add;"},
    // The additive decomposition: the moving seasonality ratio that
    // chooses the seasonal filter, and the average duration of run of the
    // irregular, compare changes of the series' unit.
    {"airline.csv", 12, 1949,
     "transform function=none; arima model=((0,1,1)(0,1,1)); x11 mode=add;"},
    // A real series with outliers at the critical value: the seat-belt
    // data's petrol price, whose outlier search meets AO and LS columns
    // that leave the same residual (an LS at the next date in the model).
    // Under the log a unit is a constant added to the series: the
    // statistics of each pair differ in their last digits from one unit to
    // the next, and neither the kind nor the date chosen may follow them.
    // (From units of 1e-5 down and 1e6 up the unit-root tests choose a
    // second regular difference: not this row's subject.)
    {"tests/corpus/series/seatbelts_petrolprice.csv", 12, 1969,
     "transform function=log; automdl; outlier; x11;", 1e-3, 1e-7, -1, 1e3},
    // The same series with all three kinds searched: with a TC at t in
    // the model, an AO at t and a TC at t + 1 leave residuals that differ
    // by the TC's rate, and so the same |t|.  Their statistics differ in
    // the last digits from one unit to the next: at one unit the pass
    // added AOJAN1975, at the others TCFEB1975.
    {"tests/corpus/series/seatbelts_petrolprice.csv", 12, 1969,
     "transform function=log; arima model=((0,1,1)(0,1,1));"
     " outlier type=(ao ls tc) cv=3.5; x11;",
     1e-9, 1e-7, -1, 1e9},
    // A US consumption expenditure index under the log: the unit-root
    // tests fit (1 2 1)(1 0 1) by Hannan-Rissanen, whose correction
    // regression has a column that the others reproduce to rounding
    // (pivot 4e-16 of its sum of squares at its unit, none at x0.1), so
    // the estimates came from that regression at one unit and from the
    // likelihood at the other: (3 2 1)(0 1 1) against (0 2 2)(0 0 0).
    {"tests/wholerun/data/consumption_expenditure.csv", 12, 1959,
     "transform function=log; automdl; x11;"},
    // Expected UK inflation with missing values under the log: the
    // differencing tests choose none, and the order search fitted its
    // candidates about a mean of zero to a series whose level is the
    // unit: (1 0 0) at its unit, (1 0 2) at x1e6.
    {"tests/wholerun/data/expected_inflation.csv", 4, 1972,
     "transform function=log; automdl; x11;"},
    // US GDP with nine quarters missing, under the log: the order
    // search's (2 1 1) stops with AR 1.43, -0.43 (a root at one) against
    // an MA of 0.9993, where the smallest pivot of its covariance lies
    // between 7e-6 and 2.4e-5 of its largest by the unit, about the rank
    // tolerance: (2 1 1) at its unit, (1 1 0) at x1000.
    {"tests/wholerun/data/gdp_with_gaps.csv", 4, 1950,
     "transform function=log; automdl; outlier; x11;"},
    // US accidental deaths with every seventh month missing, untransformed,
    // (3 1 3)(0 1 1): the fit ran past 500 iterations along a flat ridge
    // and stopped elsewhere at each unit (log likelihood 0.49 apart between
    // units 1 and 1000, D11 0.33%).  Its third-degree MA factor ends with a
    // complex pair in the hold band, which the path met at another place at
    // each unit (modulus 0.99974 at unit 1, 0.99988 at 1e3, 1 at 1e-30):
    // held whole there, the estimates were 1e-3 apart.  A held root of a
    // factor of any degree is put at the one boundary modulus and the
    // factor's other roots (and a pair's angle) go on to their stationary
    // point beside it: the estimates agree to 5e-9, -407.8503 at unit 1,
    // and D11 to 1e-10.  Below units of 1e-20 the forecasts that extend
    // the series for X-11 moved by 3e-3 and with them the extreme-value
    // weights (B17, C17) and D11: the solve that gives the shocks all the
    // values took the series' shocks, below 3.834e-20, for zero.  (Above
    // 1e3 the values pass 1e13, which the series does not take.)  The
    // search now reaches a higher maximum, -405.0951, where the MA factor
    // is near (1 + B)^3, all three of its roots held at the boundary: there
    // the MA pre-sample's determinant rounds at some 5e-11 of the
    // objective, and the estimates agree to 1e-5, D11 to some 1.2e-6.
    {"tests/wholerun/data/accidental_deaths_gaps.csv", 12, 1973,
     "transform function=none; arima model=((3,1,3)(0,1,1)); x11 mode=add;",
     1e-30, 3e-6, -1, 1e3},
    // The airline passengers with every seventh month missing,
    // untransformed, (2 1 2)(1 1 1): the seasonal AR coefficient climbs
    // towards 1 beside a seasonal MA a little below it (the likelihood
    // rising along that ridge to the circle), and the passes and the
    // refinement crept along it for some 340 iterations and stopped where
    // the last bits left them (seasonal AR 0.99979 and MA 0.99355 at unit 1,
    // 0.99975 and 0.99294 at 1e3; D11 1.6e-4 apart).  The AR root is put at
    // the boundary place of a held MA root and the rest go on beside it.
    // There the estimates were still 4e-5 apart and D11 3e-6: the AR
    // pre-sample's autocovariances, computed in double precision, kept
    // some 1e-11 of themselves, and its determinant rounded at 3e-6, 2e-8
    // of the objective, which the refinement's differences followed.  In
    // extended precision the estimates agree to 2e-8 and D11 to 2e-9.
    {"tests/wholerun/data/airline_gaps.csv", 12, 1949,
     "transform function=none; arima model=((2,1,2)(1,1,1)); x11 mode=add;",
     1e-30, 1e-7, -1, 1e3, 1e-6, false, 1e-6},
    // Rows whose estimates (the ARMA coefficients and the regressors'
    // t-values) and final extreme-value weights are compared as well: an
    // AR model with a missing value of every seventh month; the exact AR
    // pre-sample of an undifferenced model with a constant and missing
    // values of its own; user regressors in their own unit beside an AR
    // model and the outlier search; a series of spikes whose extreme
    // values X-11 weighs down.  (Up to units of 1e3: in units of 1e9 the
    // largest values pass 1e13, which the series does not take.)
    {"tests/wholerun/data/accidental_deaths_gaps.csv", 12, 1973,
     "transform function=none; arima model=((2,1,0)(1,1,0)); x11 mode=add;",
     0, 1e-7, -1, 1e3, 1e-7},
    {"tests/corpus/series/presidents.csv", 4, 1945,
     "transform function=none; regression predefined=const;"
     " arima model=((2,0,0)(1,0,0)); x11 mode=add;",
     0, 1e-7, -1, 1e3, 1e-7},
    {"airline.csv", 12, 1949,
     "transform function=none; input u1 u2; arima model=((2,1,0)(1,1,0));"
     " outlier; x11 mode=add;",
     0, 1e-7, -1, 1e3, 1e-7, true},
    {"tests/wholerun/data/spikes_212.csv", 12, 1990,
     "transform function=none; arima model=((1,1,0)(0,1,1)); x11 mode=add;",
     0, 1e-7, -1, 1e3, 1e-7},
};

class UnitScaleRows : public ::testing::TestWithParam<int> {};

TEST_P(UnitScaleRows, SameDecisionsAtEveryScale) {
  const unitScaleCase& c = kUnitScaleCases[GetParam()];
  const double scales[] = {1e-30, 1e-20, 1e-9, 1e-3, 0.1, 1e3, 1e9};
  std::vector<double> series = zov::testing::sampleSeries(c.file);
  if (c.gap >= 0) series[static_cast<std::size_t>(c.gap)] = NAN;
  scratchRun run("unit-scale");
  const runExtras extras{c.regressors, c.estimateTolerance > 0};
  const decisions unit = runAt(run, series, c.period, c.firstYear, 1.0,
                               c.statements, extras);
  ASSERT_EQ(unit.exit, 0) << c.file << " " << c.statements;
  // Leading missing values are trimmed: OUT= starts at the first value.
  std::size_t leading = 0;
  while (leading < series.size() && std::isnan(series[leading])) ++leading;
  ASSERT_EQ(unit.d11.size(), series.size() - leading);
  ASSERT_FALSE(unit.model.empty());
  if (extras.estimates) {
    ASSERT_FALSE(unit.estimates.empty());
    ASSERT_EQ(unit.c17.size(), unit.d11.size());
  }
  for (double scale : scales) {
    if (scale < c.smallest || scale > c.largest) continue;
    SCOPED_TRACE(::testing::Message()
                 << c.file << " " << c.statements << " x " << scale);
    const decisions d = runAt(run, series, c.period, c.firstYear, scale,
                              c.statements, extras);
    EXPECT_EQ(d.exit, 0);
    EXPECT_EQ(d.constant, unit.constant);
    EXPECT_EQ(d.unusable, unit.unusable);
    EXPECT_EQ(d.decreased, unit.decreased);
    EXPECT_EQ(d.mode, unit.mode);
    EXPECT_EQ(d.model, unit.model);
    EXPECT_EQ(d.outliers, unit.outliers);
    expectSameD11(d.d11, unit.d11, c.d11Tolerance);
    if (!extras.estimates) continue;
    ASSERT_EQ(d.estimates.size(), unit.estimates.size());
    for (std::size_t i = 0; i < d.estimates.size(); ++i)
      EXPECT_TRUE(zov::testing::agree(d.estimates[i], unit.estimates[i],
                                      c.estimateTolerance))
          << "estimate " << i << ": " << d.estimates[i] << " "
          << unit.estimates[i];
    expectSameD11(d.c17, unit.c17,
                  c.weightTolerance > 0 ? c.weightTolerance
                                        : c.estimateTolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnitScaleRows,
    ::testing::Range(0, static_cast<int>(std::size(kUnitScaleCases))));

constexpr const char* kArmaTwoTwo =
    " transform function=none; arima model=((2,1,2)(0,1,1));";

// The ARMA estimates of MDLINFOOUT= and D11 (in the series' own unit) of
// the fit of `statements` (by default (2 1 2)(0 1 1), untransformed) of
// `series` times `scale`.
void armaAt(scratchRun& run, const std::vector<double>& series, int period,
            int firstYear, double scale, std::vector<double>& estimates,
            std::vector<double>& d11, const char* statements = kArmaTwoTwo) {
  std::vector<double> scaled;
  for (double v : series) scaled.push_back(v * scale);
  run.writeSeries("s", period, scaled, firstYear);
  std::string log;
  ASSERT_EQ(run.run(std::string("proc x13 data=d.s date=date mdlinfoout=d.m;"
                                " var y;\n") +
                        statements + "\n x11;\n output out=d.out d11;\nrun;\n",
                    log),
            0)
      << log;
  const csvTable m = run.read("m"), out = run.read("out");
  const int type = zov::testing::columnOf(m, "_PARMTYPE_");
  const int est = zov::testing::columnOf(m, "_EST_");
  const int col = zov::testing::columnOf(out, "y_D11");
  ASSERT_TRUE(type >= 0 && est >= 0 && col >= 0);
  estimates.clear();
  d11.clear();
  for (std::size_t i = 1; i < m.size(); ++i) {
    const std::string& kind = m[i][static_cast<std::size_t>(type)];
    if (kind == "AR" || kind == "MA")
      estimates.push_back(std::stod(m[i][static_cast<std::size_t>(est)]));
  }
  for (std::size_t i = 1; i < out.size(); ++i)
    d11.push_back(std::stod(out[i][static_cast<std::size_t>(col)]) / scale);
}

// The fit of armaAt at units 1e-9 .. 1e7 against unit 1: its `count` ARMA
// estimates within `tolerance` relative, and D11 within `d11Tolerance`
// (`tolerance` when not given).
void expectSameArmaAtEveryUnit(const char* file, int period, int firstYear,
                               double tolerance = 1e-6,
                               const char* statements = kArmaTwoTwo,
                               std::size_t count = 5,
                               double d11Tolerance = 0) {
  if (d11Tolerance == 0) d11Tolerance = tolerance;
  const std::vector<double> series = zov::testing::sampleSeries(file);
  ASSERT_GT(series.size(), 40u);
  scratchRun run("unit-212");
  std::vector<double> unitEstimates, unitD11;
  armaAt(run, series, period, firstYear, 1.0, unitEstimates, unitD11,
         statements);
  ASSERT_EQ(unitEstimates.size(), count);
  for (double scale :
       {1e-9, 1e-8, 1e-6, 1e-3, 0.1, 3.0, 10.0, 100.0, 1e3, 1e5, 1e7}) {
    SCOPED_TRACE(scale);
    std::vector<double> estimates, d11;
    armaAt(run, series, period, firstYear, scale, estimates, d11, statements);
    ASSERT_EQ(estimates.size(), unitEstimates.size());
    for (std::size_t i = 0; i < estimates.size(); ++i)
      EXPECT_TRUE(
          zov::testing::agree(estimates[i], unitEstimates[i], tolerance))
          << i << ": " << estimates[i] << " " << unitEstimates[i];
    expectSameD11(d11, unitD11, d11Tolerance);
  }
}

// The log petrol price under the airline model with trading day and Easter
// tested by AICC (both left out): the seasonal MA ends near the circle,
// where the likelihood is flat, and the minimiser stopped where its
// tolerance met the path: 0.99362 in some units, 0.99376 in others (a few
// 1e-16 apart in the differenced logs).  Taken on to the boundary, the
// estimates agree at every unit.
TEST(UnitScale, AirlineModelNearTheCircleIsTheSameAtEveryUnit) {
  expectSameArmaAtEveryUnit(
      "tests/corpus/series/seatbelts_petrolprice.csv", 12, 1969, 1e-6,
      " transform function=auto; regression predefined=(td easter(8))"
      " aictest=(td easter); arima model=((0,1,1)(0,1,1));",
      2);
}

// A synthetic monthly series with spikes, untransformed, under
// (2 1 2)(0 1 1): the fit runs along a flat ridge where its AR and MA pairs
// nearly cancel, and the minimiser stopped where the relative change of
// the likelihood fell below its tolerance, at a point the last bits of
// the values moved: the estimates were 1e-2 apart from one unit to the
// next and D11 3e-3.  Taken on to the stationary point, they agree to the
// precision of the differences that find it (a few 1e-7 with the MA pair
// at 0.98 of the circle).  From the default start, whose AR and MA factors
// cancel exactly, the path runs along that ridge by the rounding of its
// first steps, and in units of 1e3, 1e-8 and 3 it met the circle with one
// real MA root: the factor kept that root there, and the fit ended at
// (1 - B)(1 - 0.89B), a lower maximum (-2026.38 against -2026.20 at 1e3)
// that the starts moving the factor's every root inside did not leave.
// The search's starts reach the maximum from there.  The refinement
// ends within some 6e-7 of one point from the ends the search keeps at
// different units, and X-11 carries that into D11 up to ten times (6e-6 at
// one month in units of 1e3), so D11 is compared within 1e-5.
TEST(UnitScale, ArmaTwoTwoEstimatesAreTheSameAtEveryUnit) {
  expectSameArmaAtEveryUnit("tests/wholerun/data/spikes_212.csv", 12, 1990,
                            1e-6, kArmaTwoTwo, 5, 1e-5);
}

// Fits whose maximum lies on the boundary, an MA root at the unit circle:
// the fit holds the root where its path meets the circle (the root near 1
// of the second-degree MA of the deaths from lung diseases between 0.99986
// and 0.99987 of the circle, the root near -1 of the temperatures' between
// 0.9999997 and 0.99999998), and the estimates beside it followed that
// place, 2.4e-3 and 5e-5 apart from one unit to the next.  The root is
// put at one place on the boundary and the others taken to their
// stationary point beside it.
// The vans' drivers killed (179 differenced months): the maximum, -458.5826,
// has its MA factor at the circle, close to (1 - B)^2, beside an AR root
// at 0.988; the fit stopped at -459.654 in 16 of 19 units 10^k, a pair
// that nearly cancels (the model without it), and from the pair reflected
// it walked to the circle in the others.  The pair put beside 1 leads off
// the ridge at every unit, and the refinement, which finds its Hessian
// flat there, puts the MA factor on the boundary.  The objective rounds
// at some 1e-10 of itself beside the circle, and the refinement's steps
// end within a few 1e-6 of one another (the seasonal MA 0.9402889 to
// 0.9402928 over 10^k, k = -9..9).  R at that point:
//   w <- diff(diff(read.csv("tests/corpus/series/seatbelts_vankilled.csv")[[2]], 12))
//   arima(w, c(2,0,2), list(order = c(0,0,1), period = 12),
//     include.mean = FALSE, method = "ML", init = c(1.0646, -0.0761,
//     -1.9984, 0.9998, -0.9403), transform.pars = FALSE)$loglik
//   -458.5826 (best of 20 random starts -459.7512, own start -459.7519).
// Under (3 1 3)(0 1 1) the MA factor of the male lung deaths and of the
// first six years of the airline passengers ends with a real root and a
// pair in the band: held whole where the fit held it, the factor's
// estimates were up to 4e-6 (the deaths) and 8e-4 (the passengers) apart
// between units, and with each root at the boundary and the others free
// they are the same (the passengers' log likelihood -210.3656 against
// -210.3662 at unit 1).
constexpr const char* kArmaThreeThree =
    " transform function=none; arima model=((3,1,3)(0,1,1));";
struct heldRootCase {
  const char* file;
  int period, firstYear;
  double tolerance = 1e-6;
  const char* statements = kArmaTwoTwo;
  std::size_t count = 5;
};
constexpr heldRootCase kHeldRootCases[] = {
    {"tests/corpus/series/ldeaths.csv", 12, 1974},
    {"tests/corpus/series/nottem.csv", 12, 1920},
    {"tests/corpus/series/seatbelts_vankilled.csv", 12, 1969, 1e-5},
    {"tests/corpus/series/mdeaths.csv", 12, 1974, 1e-6, kArmaThreeThree, 7},
    {"tests/corpus/series/airpassengers_72.csv", 12, 1949, 1e-6,
     kArmaThreeThree, 7},
};

class HeldRootRows : public ::testing::TestWithParam<int> {};

TEST_P(HeldRootRows, EstimatesAreTheSameAtEveryUnit) {
  const heldRootCase& c = kHeldRootCases[GetParam()];
  SCOPED_TRACE(c.file);
  expectSameArmaAtEveryUnit(c.file, c.period, c.firstYear, c.tolerance,
                            c.statements, c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HeldRootRows,
    ::testing::Range(0, static_cast<int>(std::size(kHeldRootCases))));

// All outliers of a pass added at once: after a pass that added an AO at a
// date, the next pass finds TCs at that date and the next above the
// critical value, which with that AO leave the same residual.  Only the
// first of them is added (the second cannot be told apart in the pass
// after), in every unit.  The three together made a singular model: the
// producer price index stopped with "The regression matrix is singular at
// TCJUL1974" in its own unit and in units of 0.1 and 1e4 and was refitted
// with a pivot of rounding size in units of 100; the first six years of
// the seat-belt data's kilometres driven stopped in every unit, singular
// at TCNOV1973 or at LSJAN1974 by the last digits of its values.
struct addAllCase {
  const char* file;
  int firstYear;
  const char* outliers;
  const char* noted;  // a note of the listing
  // D11 is taken from ARMA estimates that stop where the estimation's
  // convergence test stops them, which the last bits of the values move.
  double d11Tolerance;
};

const addAllCase kAddAllCases[] = {
    {"tests/wholerun/data/frozenjuice_ppi.csv", 1950, "LSAUG1973 LSJUL1974 ",
     "The outlier TCJUL1974 cannot be told apart", 1e-9},
    {"tests/corpus/series/seatbelts_kms_72.csv", 1969,
     "AOFEB1969 TCDEC1969 AODEC1973 LSDEC1973 ",
     "The outlier TCFEB1974 cannot be told apart", 1e-7},
};

// Each series a test of its own, which ctest runs side by side.
class AddAllRows : public ::testing::TestWithParam<int> {};

TEST_P(AddAllRows, OutliersOfOnePassThatCannotBeToldApartAtEveryScale) {
  const std::string statements =
      "transform function=log; arima model=((0,1,1)(0,1,1));"
      " outlier type=(ao ls tc) method=addall tcrate=0.6; x11;";
  const addAllCase& c = kAddAllCases[GetParam()];
  SCOPED_TRACE(c.file);
  const std::vector<double> series = zov::testing::sampleSeries(c.file);
  scratchRun run("unit-addall");
  const decisions unit = runAt(run, series, 12, c.firstYear, 1.0, statements);
  ASSERT_EQ(unit.exit, 0) << unit.errors;
  EXPECT_EQ(unit.outliers, c.outliers);
  EXPECT_NE(run.listing().find(c.noted), std::string::npos);
  double largest = 0;
  for (double v : series) largest = std::max(largest, std::fabs(v));
  for (int k = -9; k <= 9; ++k) {
    const double scale = std::pow(10.0, k);
    // (A value of 1e13 or more is too large, and missing.)
    if (k == 0 || largest * scale >= 1e13) continue;
    SCOPED_TRACE(scale);
    const decisions d = runAt(run, series, 12, c.firstYear, scale, statements);
    EXPECT_EQ(d.exit, 0) << d.errors;
    EXPECT_EQ(d.outliers, unit.outliers);
    expectSameD11(d.d11, unit.d11, c.d11Tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AddAllRows,
    ::testing::Range(0, static_cast<int>(std::size(kAddAllCases))));

// The monthly deaths of males from lung diseases in the UK, 1974-1979,
// under the log, with the automatic model: the order search fits its
// (1 0 1)(0 1 1) candidate to a ridge, with the AR inverse root at one and
// the MA root 0.99, where the likelihood hardly changes along the MA
// coefficient.  Where the fit stopped there, 0.0104 or 0.0099 from the AR
// root, followed the last bits of the values, and so whether the pair was
// taken for a cancelled difference and the candidate passed over: the
// model was (1 0 1)(0 1 1) in some units and with some values changed in
// their last place, (0 0 1)(0 1 1) in others; with nine months missing,
// (0 0 0)(0 1 1) or (1 0 1)(0 1 1).
TEST(UnitScale, AutomaticModelOnACancellingRidgeAtEveryScale) {
  std::vector<double> complete =
      zov::testing::sampleSeries("tests/corpus/series/mdeaths.csv");
  ASSERT_EQ(complete.size(), 72u);
  std::vector<double> gaps = complete;
  for (int t : {14, 21, 32, 39, 40, 41, 42, 43, 50})
    gaps[static_cast<std::size_t>(t)] = NAN;
  const std::string statements =
      "transform function=log; automdl; outlier; x11;";
  scratchRun run("unit-ridge");
  for (const auto& [series, model] :
       {std::pair{complete, "(0 0 1)(0 1 1)"},
        std::pair{gaps, "(0 0 1)(0 1 1)"}}) {
    const decisions unit = runAt(run, series, 12, 1974, 1.0, statements);
    ASSERT_EQ(unit.exit, 0) << unit.errors;
    EXPECT_EQ(unit.model, std::string("Model: ARIMA Model ") + model);
    // Units, and the values changed in their last place or five.
    for (double scale : {1e-9, 1e-6, 1e-3, 10.0, 1e3, 1e5, 1e8,
                         1 + 0x1p-52, 1 + 5 * 0x1p-52}) {
      SCOPED_TRACE(::testing::Message() << model << " x " << scale);
      const decisions d = runAt(run, series, 12, 1974, scale, statements);
      EXPECT_EQ(d.exit, 0) << d.errors;
      EXPECT_EQ(d.model, unit.model);
      EXPECT_EQ(d.outliers, unit.outliers);
    }
  }
}

// The frozen orange juice price index of 1951-1960, a series of steps: the
// outliers the search adds one by one (50 of them) fit it exactly with an MA
// at the unit circle, and what is left of the residuals is rounding.  The
// search ends there in every unit with the same message; before, limits
// drawn from the rounding decided the next steps by the last digits of the
// values: in units of 1e-6 the series was adjusted with 48 outliers and no
// variance, in its own unit the ARMA filter failed, in units of 1e6 the
// starting values were refused.
TEST(UnitScale, OutliersThatFitTheSeriesExactlyEndTheSearchAtEveryScale) {
  const std::vector<double> all = zov::testing::sampleSeries(
      "tests/corpus/series/frozenjuice_price.csv");
  ASSERT_GE(all.size(), 132u);
  const std::vector<double> series(all.begin() + 12, all.begin() + 132);
  const std::string statements =
      "transform function=none; arima model=((0,1,1)(0,1,1)); outlier;"
      " x11 mode=add;";
  scratchRun run("unit-exact");
  const decisions unit = runAt(run, series, 12, 1951, 1.0, statements);
  EXPECT_EQ(unit.exit, 1);
  EXPECT_NE(unit.errors.find("robust standard deviation of zero"),
            std::string::npos)
      << unit.errors;
  for (double scale : {1e-6, 1e-3, 1e3, 1e6}) {
    SCOPED_TRACE(scale);
    const decisions d = runAt(run, series, 12, 1951, scale, statements);
    EXPECT_EQ(d.exit, unit.exit);
    EXPECT_EQ(d.errors, unit.errors);
    EXPECT_EQ(d.outliers, unit.outliers);
    EXPECT_EQ(d.d11.size(), unit.d11.size());
  }
}

// The calendar t-test of the automatic model keeps a trading-day effect
// whose contrasts have no |t| of 1.96 when the Sunday coefficient they imply
// has: the same decision in every unit.  The series: a seasonal walk plus
// 0.6 times the Sundays of the month, untransformed: in the final model
// no contrast has |t| above 1.6 and the implied Sunday coefficient has t
// 4.36.
TEST(UnitScale, TradingDayKeptByItsImpliedCoefficientAtEveryScale) {
  std::vector<double> series = zov::testing::seasonalWalk(240, 12, 5);
  for (int k = 0; k < 240; ++k) {
    using namespace std::chrono;
    const year_month ym = year{1990 + k / 12} / month{unsigned(k % 12 + 1)};
    const unsigned days = unsigned((ym / last).day());
    const unsigned first = weekday{sys_days{ym / 1}}.c_encoding();
    for (unsigned d = 0; d < days; ++d)
      if ((first + d) % 7 == 0) series[static_cast<std::size_t>(k)] += 0.6;
  }
  const std::string statements =
      "transform function=none; regression predefined=td aictest=(td);"
      " automdl; x11 mode=add;";
  scratchRun run("unit-td");
  auto kept = [&](double scale) {
    runAt(run, series, 12, 1990, scale, statements);
    return run.listing().find("\nTrading Day  Mon") != std::string::npos;
  };
  ASSERT_TRUE(kept(1.0)) << run.listing();
  // (In units of 1e-20 the AIC test of the trading day already goes the
  // other way: not this test's subject.)
  for (double scale : {1e-15, 1e-9, 1e3}) EXPECT_TRUE(kept(scale)) << scale;
}

// The monthly series times `scale` as the data set d.s, and `program` run
// on it after the data set `out` of the run before is removed: true when
// the program runs and writes `out`.
bool runScaled(scratchRun& run, const std::vector<double>& series, double scale,
               const char* program, const char* out) {
  std::vector<double> scaled;
  for (double v : series) scaled.push_back(v * scale);
  run.writeSeries("s", 12, scaled, 1949);
  std::filesystem::remove(run.folder() / (std::string(out) + ".csv"));
  std::string log;
  EXPECT_EQ(run.run(program, log), 0) << log;
  return run.exists(out);
}

// The additive X-11 of a series in units of 1e-25 and 1e-45: the SI values
// changed for extremes (D9) and the final adjustment ratios (E18, the
// series over its adjusted series) are those of its own unit, and the
// seasonal filter chosen from the moving seasonality ratio is the one of
// its own unit.
TEST(UnitScale, AdditiveRatiosAndFilterAtEveryScale) {
  const std::vector<double> series = zov::testing::sampleSeries("airline.csv");
  scratchRun run("unit-scale-additive");
  const auto at = [&](double scale) {
    std::vector<double> values;  // D9 in the series' unit, then E18
    if (!runScaled(run, series, scale,
                   "proc x13 data=d.s date=date; var y;\n"
                   " x11 mode=add;\n output out=d.out d9 e18;\nrun;\n",
                   "out"))
      return std::make_pair(values, std::string());
    const csvTable t = run.read("out");
    for (const char* column : {"y_D9", "y_E18"}) {
      const int c = zov::testing::columnOf(t, column);
      EXPECT_GE(c, 0) << column;
      const double unit = column[2] == 'D' ? scale : 1.0;
      for (std::size_t i = 1; c >= 0 && i < t.size(); ++i) {
        const std::string& cell = t[i][static_cast<std::size_t>(c)];
        values.push_back(cell.empty() ? NAN : std::stod(cell) / unit);
      }
    }
    return std::make_pair(values,
                          lineOf(run.listing(), "Seasonal filter chosen"));
  };
  const auto unit = at(1.0);
  ASSERT_EQ(unit.first.size(), 2 * series.size());
  ASSERT_FALSE(unit.second.empty());
  int changed = 0;  // the D9 rows with a value
  for (std::size_t i = 0; i < series.size(); ++i)
    changed += std::isnan(unit.first[i]) ? 0 : 1;
  ASSERT_GT(changed, 0);
  for (double scale : {1e-25, 1e-45}) {
    SCOPED_TRACE(::testing::Message() << "x " << scale);
    const auto d = at(scale);
    EXPECT_EQ(d.second, unit.second);
    ASSERT_EQ(d.first.size(), unit.first.size());
    for (std::size_t i = 0; i < d.first.size(); ++i)
      EXPECT_TRUE(std::isnan(d.first[i]) == std::isnan(unit.first[i]) &&
                  (std::isnan(d.first[i]) ||
                   zov::testing::agree(d.first[i], unit.first[i], 1e-9)))
          << "value " << i << ": " << d.first[i] << " " << unit.first[i];
  }
}

// The SEATS components of the series in units of `scale`, over the
// observations and `lead` forecasts, put back in its own unit (under the log
// the seasonal and irregular factors have none); empty when SEATS gave none.
std::vector<double> seatsComponentsAt(scratchRun& run,
                                      const std::vector<double>& series,
                                      double scale, const char* statements,
                                      bool logged) {
  std::vector<double> values;
  const std::string program =
      std::string("proc x13 data=d.s date=date; var y;\n") + statements +
      "\n seatsdecomp out=d.seats lead=12;\nrun;\n";
  if (!runScaled(run, series, scale, program.c_str(), "seats")) return values;
  const csvTable t = run.read("seats");
  for (const char* column : {"y_SC", "y_TC", "y_SA", "y_IC"}) {
    const int c = zov::testing::columnOf(t, column);
    EXPECT_GE(c, 0) << column;
    const std::string name = column;
    const bool factor = logged && (name == "y_SC" || name == "y_IC");
    for (std::size_t i = 1; c >= 0 && i < t.size(); ++i) {
      const std::string& cell = t[i][static_cast<std::size_t>(c)];
      values.push_back(cell.empty() ? NAN
                                    : std::stod(cell) / (factor ? 1 : scale));
    }
  }
  return values;
}

void expectSameComponents(const std::vector<double>& d,
                          const std::vector<double>& unit, double tolerance) {
  ASSERT_EQ(d.size(), unit.size());
  for (std::size_t i = 0; i < d.size(); ++i)
    EXPECT_TRUE(std::isnan(d[i]) == std::isnan(unit[i]) &&
                (std::isnan(d[i]) ||
                 zov::testing::agree(d[i], unit[i], tolerance)))
        << "value " << i << ": " << d[i] << " " << unit[i];
}

// The SEATS components of an untransformed series in another unit are its
// components in that unit: the end values of the filtered series, which
// the signal extraction solves for as right-hand sides of a linear system,
// are kept however small the unit.
TEST(UnitScale, SeatsComponentsAtEveryScale) {
  const std::vector<double> series = zov::testing::sampleSeries("airline.csv");
  scratchRun run("unit-scale-seats");
  const char* statements =
      " transform function=none; arima model=((0,1,1)(0,1,1));";
  const std::vector<double> unit =
      seatsComponentsAt(run, series, 1.0, statements, false);
  ASSERT_EQ(unit.size(), 4 * (series.size() + 12));  // and the forecasts
  for (double scale : {1e-20, 1e-16, 1e-9, 1e9}) {
    SCOPED_TRACE(::testing::Message() << "x " << scale);
    expectSameComponents(
        seatsComponentsAt(run, series, scale, statements, false), unit, 1e-5);
  }
}

// The automatic model of the last six years of the nino3 temperatures under
// the log holds its seasonal MA at the circle.  Put at 1 - 1e-4 in B^12
// (roots in B 8e-6 from the circle), SEATS's components missed the series
// by up to 5e-3 as the last bits of the estimates fell, and SEATS
// decomposed the series in some units and refused it in others, unit 1
// among them; put as far from the circle in B as its band allows, every
// unit gives the components (the same to 3e-5: beside the circle the
// filters keep about that many digits of them).
TEST(UnitScale, SeatsDecomposesAHeldSeasonalMaAtEveryUnit) {
  const std::vector<double> series =
      zov::testing::sampleSeries("tests/corpus/series/nino3_72.csv");
  ASSERT_EQ(series.size(), 72u);
  scratchRun run("unit-scale-seats-held");
  const char* statements = " transform function=log; automdl;";
  const std::vector<double> unit =
      seatsComponentsAt(run, series, 1.0, statements, true);
  ASSERT_EQ(unit.size(), 4 * (series.size() + 12));
  ASSERT_FALSE(std::isnan(unit[0])) << "SEATS gave no components";
  for (double scale : {1e-9, 1e-5, 1e-3, 0.1, 10.0, 1e3, 1e5, 1e6}) {
    SCOPED_TRACE(::testing::Message() << "x " << scale);
    expectSameComponents(
        seatsComponentsAt(run, series, scale, statements, true), unit, 1e-4);
  }
}

// The values `read` takes from the run of `program` on the airline series
// times each scale, against those of its own unit: `count` of them, each
// within 1e-7 (none where the run writes no data set `out`).
void expectSameValuesAtEveryScale(
    const char* name, const char* program, const char* out, std::size_t count,
    std::initializer_list<double> scales,
    const std::function<std::vector<double>(scratchRun&)>& read) {
  const std::vector<double> series = zov::testing::sampleSeries("airline.csv");
  scratchRun run(name);
  const auto at = [&](double scale) {
    return runScaled(run, series, scale, program, out) ? read(run)
                                                       : std::vector<double>();
  };
  const std::vector<double> unit = at(1.0);
  ASSERT_EQ(unit.size(), count);
  for (double scale : scales) {
    SCOPED_TRACE(::testing::Message() << "x " << scale);
    expectSameD11(at(scale), unit, 1e-7);
  }
}

// The regression of an untransformed series in another unit: its
// coefficients scale with the unit, and their t-values stay, however small
// the coefficients (below 3.834e-20 in units of 1e-20).
TEST(UnitScale, RegressionTValuesAtEveryScale) {
  // The constant, six days, leap year, Easter.
  expectSameValuesAtEveryScale(
      "unit-scale-regression",
      "proc x13 data=d.s date=date mdlinfoout=d.m; var y;\n"
      " transform function=none;"
      " regression predefined=(td easter(8) const);\n"
      " arima model=((0,1,0)(0,1,0)); x11 mode=add;\nrun;\n",
      "m", 9, {1e-22, 1e-20, 1e-9, 1e9}, [](scratchRun& run) {
        std::vector<double> t;
        const csvTable m = run.read("m");
        for (std::size_t i = 1; i < m.size(); ++i)
          if (zov::testing::numberAt(m, i, "_TVALUE_") ==
              zov::testing::numberAt(m, i, "_TVALUE_"))
            t.push_back(zov::testing::numberAt(m, i, "_TVALUE_"));
        return t;
      });
}

// The values after the end of SPAN= (within the forecasts) are compared
// with the forecasts in every unit: under the log the forecast errors of
// the transformed series have no unit, and in units of 1e-30 they are
// those of unit 1.  (Each value below 3.834e-20 was taken for zero, which
// has no logarithm, and no forecast was compared with the data.)
TEST(UnitScale, ValuesAfterTheSpanMeetTheForecastsAtEveryScale) {
  // The forecast errors of the rows of 1960 of the transformed table.
  expectSameValuesAtEveryScale(
      "unit-scale-after-span",
      "proc x13 data=d.s date=date span=(jan1949,dec1959);"
      " var y;\n transform function=log;"
      " arima model=((0,1,1)(0,1,1)); forecast lead=12;\n"
      " output out=d.out d11;\nrun;\n",
      "out", 12, {1e-30, 1e-20, 1e3}, [](scratchRun& run) {
        std::vector<double> errors;
        const std::string listing = run.listing();
        const std::size_t table =
            listing.find("Forecasts of the Transformed Series");
        for (std::size_t at = listing.find("\n", table);
             table != std::string::npos &&
             (at = listing.find("1960 ", at + 1)) != std::string::npos &&
             errors.size() < 12;) {
          std::istringstream row(
              listing.substr(at + 5, listing.find('\n', at) - at - 5));
          std::string data, forecast, error;
          row >> data >> forecast >> error;
          errors.push_back(error == "." ? NAN : std::stod(error));
        }
        return errors;
      });
}

// A straight line differenced once is constant whatever its unit: IDENTIFY
// says its autocorrelations cannot be computed at 100, 101, ... and at
// 0.1, 0.2, ... alike (whose differences carry rounding noise, which
// would otherwise print as an ACF with a "significant" Ljung-Box p), and a
// series with variation still gets its autocorrelations in the same unit.
TEST(UnitScale, StraightLineHasNoAutocorrelationsAtEveryScale) {
  const std::string none = "The autocorrelations cannot be computed";
  const std::string table = "ACF  Sample Autocorrelations";
  const std::string partial = "PACF  Partial Sample Autocorrelations";
  for (const double scale : {1.0, 0.1, 1e-7, 1e7}) {
    SCOPED_TRACE(scale);
    scratchRun run("straight-line");
    std::vector<double> line, wavy;
    for (int k = 0; k < 144; ++k) {
      line.push_back((100 + k) * scale);
      wavy.push_back((100 + k + (k % 3 == 0 ? 0.5 : 0)) * scale);
    }
    for (const auto& [values, constant] :
         {std::pair{line, true}, std::pair{wavy, false}}) {
      run.writeSeries("s", 12, values, 1949);
      std::string log;
      ASSERT_EQ(run.run("proc x12 data=d.s date=date; var y;\n"
                        " identify diff=(1) maxlag=12;\nrun;\n",
                        log),
                0)
          << log;
      const std::string listing = run.listing();
      EXPECT_EQ(listing.find(none) != std::string::npos, constant) << listing;
      EXPECT_EQ(listing.find(table) != std::string::npos, !constant) << listing;
      // No partial autocorrelations are formed from correlations not got.
      EXPECT_EQ(listing.find(partial) != std::string::npos, !constant);
    }
  }
}

}  // namespace

// An event of VALUE= v is the event of VALUE=1 times v: the same model with
// its coefficient and standard error divided by v.  Three programs: the
// log airline model with a level shift; after IDENTIFY on the same design,
// the automatic model with trading day, the outlier search and three
// events in one group (their chi-square test); and the AICC tests of
// trading day, Easter and two events as holiday regressors.  Each gets the
// ARMA and regression estimates, standard errors, t-values, chi-square
// tests and D10 and D11 of VALUE=1 (the events' coefficients and standard
// errors times v), to 1e-9.  (With each column fitted as given, 1e-30
// moved the shift's t-value by 4e-5 relative and 1e-150 by 2e-4; read from
// the inverse cross products as they are, a standard error near 1e-155 or
// 1e155 has a variance beyond the range of a double, and the series failed
// with a value of the listing that is not a finite number; IDENTIFY and
// the outlier search took an event of 1e-200 for a column of zeros.)
TEST(RegressorScale, EventValueIsTheSameModel) {
  const std::vector<double> series = zov::testing::sampleSeries("airline.csv");
  scratchRun run("regressor-scale-event");
  struct fit {
    std::vector<double> est, se, t, chi, d10, d11;
  };
  const char* const programs[] = {
      "proc event; eventdef e1 = '01mar1955'd / type=ls value=%.17g;\n"
      "  eventdata out=d.ev; run;\n"
      "proc x13 data=d.s date=date inevent=d.ev mdlinfoout=d.m; var y;\n"
      " transform function=log; event e1; arima model=((0,1,1)(0,1,1));\n"
      " x11; output out=d.out d10 d11;\nrun;\n",
      "proc event; eventdef e1 = '01mar1955'd / type=ls value=%1$.17g;\n"
      "  eventdef e2 = '01jul1957'd / type=point value=%1$.17g;\n"
      "  eventdef e3 = '01feb1960'd / type=tc value=%1$.17g;\n"
      "  eventdata out=d.ev; run;\n"
      "proc x13 data=d.s date=date inevent=d.ev; var y;\n"
      " transform function=log; event e1 e2 e3; regression predefined=td;\n"
      " identify diff=(1) sdiff=(1);\nrun;\n"
      "proc x13 data=d.s date=date inevent=d.ev mdlinfoout=d.m; var y;\n"
      " transform function=log; event e1 e2 e3; regression predefined=td;\n"
      " automdl; outlier; x11; output out=d.out d10 d11;\nrun;\n",
      "proc event; eventdef e1 = '01mar1955'd / type=ls value=%1$.17g;\n"
      "  eventdef e2 = '01jul1957'd / type=point value=%1$.17g;\n"
      "  eventdata out=d.ev; run;\n"
      "proc x13 data=d.s date=date inevent=d.ev mdlinfoout=d.m; var y;\n"
      " transform function=log; event e1 e2 / usertype=holiday;\n"
      " regression predefined=td; regression aictest=(td user easter);\n"
      " automdl; outlier; x11; output out=d.out d10 d11;\nrun;\n"};
  // The numbers of the chi-square table of the listing.
  const auto chiSquaresOf = [](const std::string& listing) {
    std::vector<double> numbers;
    const std::size_t at =
        listing.find("Chi-Squared Tests for Groups of Regressors");
    if (at == std::string::npos) return numbers;
    std::size_t line = listing.find("\n---", at);
    while ((line = listing.find('\n', line + 1)) != std::string::npos &&
           listing[line + 1] != '\n') {
      const std::string row =
          listing.substr(line + 1, listing.find('\n', line + 1) - line - 1);
      // the statistic and its probability: the row's last two fields
      const std::size_t p = row.find_last_of(' ');
      const std::size_t c = row.find_last_not_of(' ', p);
      numbers.push_back(std::stod(row.substr(row.find_last_of(' ', c) + 1)));
      numbers.push_back(std::stod(row.substr(p + 1)));
    }
    return numbers;
  };
  const auto fitAt = [&](const char* statements, double value) {
    fit f;
    char program[1200];
    std::snprintf(program, sizeof program, statements, value);
    std::filesystem::remove(run.folder() / "m.csv");
    if (!runScaled(run, series, 1.0, program, "out") || !run.exists("m"))
      return f;
    const csvTable m = run.read("m");
    const int type = zov::testing::columnOf(m, "_PARMTYPE_");
    for (std::size_t i = 1; type >= 0 && i < m.size(); ++i) {
      const std::string& kind = m[i][static_cast<std::size_t>(type)];
      if (std::isnan(zov::testing::numberAt(m, i, "_EST_"))) continue;
      // an event's coefficient in the units of VALUE=1
      const double unit = kind == "user" ? value : 1.0;
      f.est.push_back(zov::testing::numberAt(m, i, "_EST_") * unit);
      f.se.push_back(zov::testing::numberAt(m, i, "_STDERR_") * unit);
      f.t.push_back(zov::testing::numberAt(m, i, "_TVALUE_"));
    }
    f.chi = chiSquaresOf(run.listing());
    const csvTable out = run.read("out");
    for (std::size_t i = 1; i < out.size(); ++i) {
      f.d10.push_back(zov::testing::numberAt(out, i, "y_D10"));
      f.d11.push_back(zov::testing::numberAt(out, i, "y_D11"));
    }
    return f;
  };
  const auto expectSame = [](const std::vector<double>& a,
                             const std::vector<double>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
      EXPECT_TRUE(zov::testing::agree(a[i], b[i], 1e-9))
          << what << " " << i << ": " << a[i] << " " << b[i];
  };
  // the shift and the two MA coefficients; the six trading days, the three
  // events, the outlier and the ARMA coefficients of the model chosen;
  // after the AICC tests, the six trading days, the outlier and the ARMA
  // coefficients
  const std::size_t estimates[] = {3, 11, 9};
  // the numbers of the chi-square tests: none; trading day and the events;
  // trading day (the AICC tests leave the events out)
  const std::size_t chiSquares[] = {0, 4, 2};
  for (std::size_t p = 0; p < std::size(programs); ++p) {
    SCOPED_TRACE(::testing::Message() << "program " << p);
    const fit one = fitAt(programs[p], 1.0);
    ASSERT_GE(one.est.size(), estimates[p]);
    ASSERT_EQ(one.d11.size(), series.size());
    EXPECT_EQ(one.chi.size(), chiSquares[p]);
    // (Beyond about 1.7e302 the length of the event's column is refused:
    // Hostile.EveryFailedSeriesSaysWhy.)
    for (const double value :
         {1e-30, 1e-150, 1e-200, 1e-300, 1e30, 1e150, 1e200, 1e300}) {
      SCOPED_TRACE(::testing::Message() << "VALUE=" << value);
      const fit f = fitAt(programs[p], value);
      expectSame(f.est, one.est, "estimate");
      expectSame(f.se, one.se, "standard error");
      expectSame(f.t, one.t, "t-value");
      expectSame(f.chi, one.chi, "chi-square");
      expectSame(f.d10, one.d10, "D10");
      expectSame(f.d11, one.d11, "D11");
    }
  }
}

// A constant series has a trend that does not move, at every level: the
// trend filter and the I/C ratio are those of a trend without changes (the
// 23-term filter, 7 terms for a quarterly series, and no ratio), not those
// of a ratio of two roundings (at 100 the 23-term filter and I/C 5.47, at
// 100000 the 13-term one and 1.67, at 0.1 23 terms and 6.4).
TEST(UnitScale, ConstantSeriesTakesOneTrendFilterAtEveryLevel) {
  auto line = [](const std::string& listing, const std::string& label) {
    const std::size_t at = listing.find("\n" + label);
    if (at == std::string::npos) return std::string();
    std::string text =
        listing.substr(at + 1, listing.find('\n', at + 1) - at - 1);
    text.erase(0, label.size());
    text.erase(0, text.find_first_not_of(' '));
    return text;
  };
  for (const int period : {12, 4}) {
    for (const char* mode : {"", " mode=add"}) {
      SCOPED_TRACE(std::to_string(period) + mode);
      for (const double level : {0.1, 100.0, 1e5, 1e-8, 3e12}) {
        SCOPED_TRACE(level);
        scratchRun run("constant-level");
        run.writeSeries("c", period, std::vector<double>(120, level), 1990);
        std::string log;
        ASSERT_EQ(run.run(std::string("proc x12 data=d.c date=date;\n var y;\n"
                                      " x11") +
                              mode + ";\nrun;\n",
                          log),
                  0)
            << log;
        const std::string listing = run.listing();
        EXPECT_EQ(line(listing, "Henderson Trend Filter Length"),
                  period == 12 ? "23" : "7");
        EXPECT_EQ(line(listing, "I/C ratio of the final trend filter"), ".I");
      }
    }
  }
}
