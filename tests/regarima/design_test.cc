// The predefined regressors and the design matrix.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixture.h"
#include "numeric/missing.h"
#include "regarima/arima_model.h"
#include "regarima/design_matrix.h"
#include "regarima/predefined.h"
#include "regarima/regression_list.h"

namespace zov {
namespace {

using testing::engineFixture;

// Exercises the two stages that turn a regression specification into numbers. First addpred checks
// a regressionSpec against the series and the model state, then enters labels, types and
// parameters in the regressor list of the x12MainStructure. REGVAR later reads such a list and
// fills the design matrix row by row, regressors first and the series in the last column; addreff
// combines that series with the regression effects. The matrix tests enter regressors directly
// with addreg, so they do not depend on addpred.
struct predefinedRun {
  std::int32_t td = 0, holiday = 0, lom = 0, leap = 0, ok = 0, result = 1;
  void run(x12MainStructure& s, const regressionSpec& spec, seriesDate start,
           int n, int hasData = 1) {
    addpred(s, s, s, s, spec, start, n, 0, hasData, 0, td, holiday, lom, leap,
            ok, result);
  }
};

// Slots in the regressor arrays count from 1, while regressorPointers is indexed from 0. Going
// through the pointers gives the labels in list order.
std::vector<int> labelsOf(const x12MainStructure& s) {
  std::vector<int> v;
  for (int i = 1; i <= s.regressorCount; ++i)
    v.push_back(s.regressorLabelCodes[s.regressorPointers[i - 1]]);
  return v;
}

// Appends one window with a missing value beside it. The count indexes both arrays, so it is
// raised last.
void window(windowedSetting& w, int window) {
  w.given = 1;
  w.window[w.windowCount] = window;
  w.value[w.windowCount] = kMissing;
  ++w.windowCount;
}

// A refusal gives its message and sets ok and result to 0, but it must not be fatal. As result
// starts at 1 in predefinedRun, its 0 has to come from addpred.
TEST(PredefinedRegressors, Refusals) {
  struct Case {
    const char* what;
    int period;
    seriesDate start;
    int n, hasData, message;
    std::function<void(regressionSpec&, x12MainStructure&)> set;
  };
  // The date rows lie just across a limit. 60 months from January 1775 run to December 1779, so
  // the start alone causes message 13; 60 months from January 2097 end in December 2101, one year
  // past the span that FamiliesAndCodes accepts.
  const Case cases[] = {
      {"td without data",
       12,
       {2000, 1},
       0,
       0,
       11,
       [](regressionSpec& r, x12MainStructure&) { r.td.given = 1; }},
      {"td of period 6",
       6,
       {2000, 1},
       60,
       1,
       12,
       [](regressionSpec& r, x12MainStructure&) { r.td.given = 1; }},
      {"td before 1776",
       12,
       {1775, 1},
       60,
       1,
       13,
       [](regressionSpec& r, x12MainStructure&) { r.td.given = 1; }},
      {"tdstock before 1776",
       12,
       {1775, 1},
       60,
       1,
       13,
       [](regressionSpec& r, x12MainStructure&) { r.tdStock.given = 1; }},
      {"seasonal without data",
       12,
       {2000, 1},
       0,
       0,
       43,
       [](regressionSpec& r, x12MainStructure&) { r.seasonal.given = 1; }},
      {"seasonal of period 1",
       1,
       {2000, 0},
       10,
       1,
       44,
       [](regressionSpec& r, x12MainStructure&) { r.seasonal.given = 1; }},
      {"seasonal, seasonal identification",
       12,
       {2000, 1},
       60,
       1,
       45,
       [](regressionSpec& r, x12MainStructure& s) {
         // The specification alone would be accepted; the refusal comes from combining it with a
         // flag in the model state, which is why the setters also receive the state.
         r.seasonal.given = 1;
         s.identSeasDiff = 1;
       }},
      {"seasonal, seasonal differencing",
       12,
       {2000, 1},
       60,
       1,
       46,
       [](regressionSpec& r, x12MainStructure& s) {
         r.seasonal.given = 1;
         s.seasonalDiffFlag = 1;
       }},
      {"lomstock after lpyear",
       12,
       {2000, 1},
       60,
       1,
       48,
       [](regressionSpec& r, x12MainStructure&) {
         r.lpyear.given = 1;
         r.lomStock.given = 1;
       }},
      {"lomstock quarterly",
       4,
       {2000, 1},
       60,
       1,
       50,
       [](regressionSpec& r, x12MainStructure&) { r.lomStock.given = 1; }},
      {"easter 1950-2105",
       12,
       {1950, 1},
       156 * 12,
       1,
       62,
       [](regressionSpec& r, x12MainStructure&) { window(r.easter, 8); }},
      {"labor quarterly",
       4,
       {2000, 1},
       60,
       1,
       67,
       [](regressionSpec& r, x12MainStructure&) { window(r.labor, 8); }},
      {"labor from 1900",
       12,
       {1900, 1},
       60,
       1,
       68,
       [](regressionSpec& r, x12MainStructure&) { window(r.labor, 8); }},
      {"thank quarterly",
       4,
       {2000, 1},
       60,
       1,
       69,
       [](regressionSpec& r, x12MainStructure&) { window(r.thank, 1); }},
      {"thank to 2101",
       12,
       {2097, 1},
       60,
       1,
       80,
       [](regressionSpec& r, x12MainStructure&) { window(r.thank, 1); }},
      {"sincos, seasonal identification",
       12,
       {2000, 1},
       60,
       1,
       81,
       [](regressionSpec& r, x12MainStructure& s) {
         r.sincos.given = 1;
         s.identSeasDiff = 1;
       }},
      {"tdstock quarterly",
       4,
       {2000, 1},
       60,
       1,
       83,
       [](regressionSpec& r, x12MainStructure&) { r.tdStock.given = 1; }},
      {"seasonal and sincos",
       12,
       {2000, 1},
       60,
       1,
       84,
       [](regressionSpec& r, x12MainStructure&) {
         r.seasonal.given = 1;
         r.sincos.given = 1;
       }},
      {"td and lom",
       12,
       {2000, 1},
       60,
       1,
       94,
       [](regressionSpec& r, x12MainStructure&) {
         r.td.given = 1;
         r.lom.given = 1;
       }},
  };
  for (const Case& c : cases) {
    // A new state for each row keeps regressors, flags and logged messages of one case out of the
    // next.
    engineFixture f(c.period);
    regressionSpec spec;
    c.set(spec, f.s);
    predefinedRun p;
    p.run(f.s, spec, c.start, c.n, c.hasData);
    EXPECT_TRUE(f.logged(c.message)) << c.what;
    EXPECT_EQ(p.ok, 0) << c.what;
    EXPECT_EQ(p.result, 0) << c.what;
    EXPECT_EQ(f.s.fatal, 0) << c.what;
  }
}

TEST(PredefinedRegressors, FamiliesAndCodes) {
  {
    engineFixture f;  // TDNOLPYEAR + LOM + LPYEAR: LPYEAR refused silently
    regressionSpec spec;
    spec.tdNoLpYear.given = spec.lom.given = spec.lpyear.given = 1;
    predefinedRun p;
    p.run(f.s, spec, {2000, 1}, 60);
    // The six trading-day contrasts and LOM (304) stay in the list although result is 0: a refusal
    // does not remove what was entered before it. The leap-year code 306 is absent.
    EXPECT_EQ(labelsOf(f.s),
              (std::vector<int>{538, 539, 540, 541, 542, 543, 304}));
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(f.host.log().size(), 0u);
  }
  {
    engineFixture f;  // TD with EASTER[8]: contrasts, leap year, Easter
    regressionSpec spec;
    spec.td.given = 1;
    window(spec.easter, 8);
    predefinedRun p;
    p.run(f.s, spec, {1949, 1}, 144);
    EXPECT_EQ(p.result, 1);
    // TD alone expands to six contrasts and a leap-year regressor, so Easter takes slot 8, with
    // its window length as the parameter.
    EXPECT_EQ(labelsOf(f.s),
              (std::vector<int>{538, 539, 540, 541, 542, 543, 306, 347}));
    EXPECT_EQ(f.s.regressorTypes[7], 7);
    EXPECT_EQ(f.s.regressorTypes[8], 10);
    EXPECT_EQ(f.s.regressorParameters[8], 8);
    EXPECT_EQ(p.td + p.holiday, 2);
  }
  {
    engineFixture f(4);  // quarterly seasonal contrasts
    regressionSpec spec;
    spec.seasonal.given = 1;
    predefinedRun p;
    p.run(f.s, spec, {2000, 1}, 40);
    // One contrast fewer than the period: 4 quarters give 3 regressors.
    EXPECT_EQ(labelsOf(f.s), (std::vector<int>{526, 527, 528}));
    EXPECT_EQ(f.s.seasonalRegFlag, 1);
  }
  {
    engineFixture f;  // SINCOS with all six frequencies: 6 cos, 5 sin
    regressionSpec spec;
    spec.sincos.given = 1;
    for (int k = 1; k <= 6; ++k) spec.sincos.frequency[k - 1] = k;
    spec.sincos.frequencyCount = 6;
    predefinedRun p;
    p.run(f.s, spec, {2000, 1}, 60);
    // At frequency 6 of period 12 the sine is sin(pi t), which is 0 at every whole t, so that
    // column is left out: 2 * 6 - 1 = 11.
    EXPECT_EQ(f.s.regressorCount, 11);
    EXPECT_EQ(f.s.regressorTypes[11], 3);
  }
  {
    engineFixture f;  // THANK w = 0 and an EASTER series of 1901-2100
    regressionSpec spec;
    window(spec.thank, 0);
    window(spec.easter, 1);
    predefinedRun p;
    // 2400 months from January 1901 end in December 2100, so both holidays accept this whole span.
    p.run(f.s, spec, {1901, 1}, 2400);
    EXPECT_EQ(p.result, 1);
    // The second regressor is THANK, although its window was set first: list order is that of
    // addpred. A window of 0 is a valid parameter, not a missing one.
    EXPECT_EQ(f.s.regressorParameters[f.s.regressorPointers[1]], 0);
  }
}

// Owns the storage that the state points into. X is filled with -7 so that a test can tell
// untouched cells from written ones, and y is 5 throughout. X must not be resized once
// designMatrix is set.
struct matrixFixture : engineFixture {
  std::vector<double> X;
  std::vector<double> y;
  std::int32_t rows = 0, dataIndex = 0;
  seriesDate start;
  explicit matrixFixture(int work, int span) {
    s.workArrayLength = work;
    s.modelSpanLength = span;
    s.seriesStart = {2000, 1};
    X.assign(static_cast<std::size_t>(81) * work, -7.0);
    y.assign(span, 5.0);
    s.designMatrix = X.data();
    // Leaves no ARIMA model, hence no differencing, unless a test calls armaset afterwards.
    armaclr(s, s);
  }
  // The matrix covers nb backcast rows, the observations and the forecast rows, in that order.
  void build(int nb = 0, int forecasts = 0, const double* user = nullptr,
             seriesDate userStart = {}, int userRows = 0) {
    REGVAR(s, s, s, s, s, y.data(), static_cast<int>(y.size()), 0, forecasts,
           nb, user, userStart, userRows, 0, 0, rows, start, dataIndex, 0, 1);
  }
  // Row and column count from 1. The row length is read from the state, so this is valid only
  // after build.
  double at(int r, int c) const {
    return X[static_cast<std::size_t>(r - 1) * s.designRowLength + c - 1];
  }
};

// The limit is on rows, not on the storage: 58320 rows pass, and one backcast row more fails
// although the work array holds 81 * 58400 values.
TEST(DesignMatrix, SizeLimit) {
  {
    matrixFixture f(58400, 58320);
    f.build();
    EXPECT_EQ(f.s.fatal, 0);
    EXPECT_EQ(f.rows, 58320);
    EXPECT_EQ(f.dataIndex, 1);
  }
  matrixFixture f(58400, 58320);
  f.build(1);
  EXPECT_TRUE(f.logged(770, {58321, 1, 81 * 58400}));
  EXPECT_EQ(f.s.fatal, 1);
  // The size is checked before anything is written.
  EXPECT_EQ(f.X[0], -7.0);  // not touched
}

TEST(DesignMatrix, ConstantSeriesAndLayout) {
  matrixFixture f(40, 6);
  std::int32_t ok = 0;
  // One regular difference. The constant must be 1 after differencing, so its column is the trend
  // 1, 2, 3 and so on, counted from the first backcast row.
  armaset(f.s, f.s, f.s, f.s, 0, 1, 0, 0, 0, 0, ok);
  addreg(f.s, f.s, f.s, f.s, 0, 300, 0, 300, 1, 0);
  f.build(2, 3);
  // 2 backcasts + 6 observations + 3 forecasts. Two months before January 2000 is November 1999.
  EXPECT_EQ(f.rows, 11);
  EXPECT_EQ(f.start.year, 1999);
  EXPECT_EQ(f.start.period, 11);
  // Counts matrix elements from 1: two backcast rows of two columns come before the first
  // observation.
  EXPECT_EQ(f.dataIndex, 2 * 2 + 1);
  for (int r = 1; r <= 11; ++r) EXPECT_EQ(f.at(r, 1), r);
  // The six observations fill rows 3 to 8 of the last column.
  EXPECT_EQ(f.at(3, 2), 5.0);
  EXPECT_EQ(f.at(8, 2), 5.0);
  EXPECT_EQ(f.at(2, 2), -7.0);  // backcast rows of the series stay
}

TEST(DesignMatrix, ConstantWithoutDifferencing) {
  matrixFixture g(40, 6);
  addreg(g.s, g.s, g.s, g.s, 0, 300, 0, 300, 1, 0);
  g.build();
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(g.at(r, 1), 1.0);
}

TEST(DesignMatrix, UserDataFailures) {
  const double M = kMissing;
  struct Case {
    std::vector<double> values;
    std::vector<int> messages;
  };
  // A gap inside the data is reported by 93 with its date, here the third month. A missing first
  // value instead counts as data that start too late. Both end with 56 and fail the series.
  const Case cases[] = {
      {{1, 2, M, 4, 5, 6}, {93, 56}},
      {{M, 2, 3, 4, 5, 6}, {2143, 56}},
      {{1, 2, 3, 4, 5, 6}, {}},
  };
  for (const Case& c : cases) {
    matrixFixture f(40, 6);
    addreg(f.s, f.s, f.s, f.s, 0.1, 1, 0, 317, 18, 0);
    // Two bytes, so that the terminating null is copied too.
    std::memcpy(f.s.seriesName, "y", 2);
    f.build(0, 0, c.values.data(), {2000, 1}, 6);
    for (int m : c.messages) {
      if (m == 2143)
        EXPECT_TRUE(f.host.logContains("span of the design matrix starts"));
      else if (m == 93)  // the variable, the series and the date named
        EXPECT_TRUE(f.host.logContains("of the series y has no value at "
                                       "MAR2000"));
      else
        EXPECT_TRUE(f.logged(m, m == 56 ? msgArgs{"y"} : msgArgs{}));
    }
    EXPECT_EQ(f.s.fatal, c.messages.empty() ? 0 : 1);
    EXPECT_EQ(f.s.seriesFailed, c.messages.empty() ? 0 : 1);
    if (c.messages.empty()) {
      // Data and matrix both start in January 2000, so row 3 takes the third value.
      EXPECT_EQ(f.at(3, 1), 3.0);
    }
  }
}

// Variables read from DATA= end with the observations read for the group:
// forecast rows beyond them are outside the user data, even where the
// work array holds values there.  Variables from AUXDATA= may reach
// further.
TEST(DesignMatrix, UserDataWindowOfTheInputDataSet) {
  struct Case {
    int auxVariables;
    bool fails;
  };
  const Case cases[] = {{0, true}, {1, false}};
  // 6 observations and 2 forecasts need 8 rows. Values 7 and 8 are present in the array, so only
  // the window rule can make the first case fail.
  const std::vector<double> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.auxVariables);
    matrixFixture f(40, 6);
    addreg(f.s, f.s, f.s, f.s, 0.1, 1, 0, 317, 18, 0);
    std::memcpy(f.s.seriesName, "y", 2);
    f.s.dataRegressorCount = 1;
    f.s.dataVarTotal = 1;
    f.s.userAuxCount = c.auxVariables;
    // Ends the window of the DATA= variables after row 6, although build passes 10 user rows.
    f.s.groupObservations32 = 6;
    f.build(0, 2, values.data(), {2000, 1}, 10);
    EXPECT_EQ(f.s.fatal, c.fails ? 1 : 0);
    EXPECT_EQ(f.host.logContains("span of the user regression data"), c.fails);
    if (!c.fails) {
      EXPECT_EQ(f.at(8, 1), 8.0);
    }
  }
}

// Observation 9 is September 2000, beyond the six-month span. Deleting its group moves the
// constant into its place, so the walk over the groups must visit that position again or the
// constant would not be built.
TEST(DesignMatrix, DeletedOutlierGroupDoesNotSkipTheNext) {
  matrixFixture f(40, 6);
  addreg(f.s, f.s, f.s, f.s, 0, 342, 9, 1001, 13,
         0);  // outside the span: deleted
  addreg(f.s, f.s, f.s, f.s, 0, 300, 0, 300, 1, 0);  // the next group
  addreg(f.s, f.s, f.s, f.s, 0, 538, 0, 303, 60,
         0);  // a type that builds nothing
  f.build();
  EXPECT_TRUE(f.logged(800, {"AOSEP2000"}));
  // Three regressors were entered and only the outlier is removed; the one that builds nothing
  // still keeps its column.
  EXPECT_EQ(f.s.regressorCount, 2);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(f.at(r, 1), 1.0);
  EXPECT_EQ(f.at(1, 2), -7.0);  // kept its contents
}

TEST(DesignMatrix, RegressionEffects) {
  engineFixture f;
  // Two rows: regressors 1, 2 and the series.
  const double X[] = {1, 10, 100, 2, 20, 200};
  // Coefficients count from 1, so b[0] is not used.
  const double b[] = {0, 0.5, 0.1};
  double out[2] = {};
  addreff(f.s, X, 2, 2, 3, 1, 2, -1.0, b, out);
  // The result is the series plus the sign times the effects: 100 - 0.5 * 1 - 0.1 * 10 = 98.5.
  EXPECT_EQ(out[0], 100 - 0.5 - 1.0);
  EXPECT_EQ(out[1], 200 - 1.0 - 2.0);
  // From regressor 2 to 1 is an empty range: the series comes back unchanged, replacing the
  // earlier output instead of adding to it.
  addreff(f.s, X, 2, 2, 3, 2, 1, 1.0, b, out);
  EXPECT_EQ(out[0], 100);
  // Regressor numbers start at 1, so a range from 0 is refused with message 110.
  addreff(f.s, X, 2, 2, 3, 0, 2, 1.0, b, out);
  EXPECT_TRUE(f.logged(110, {0, 2, 2}));
}

}  // namespace
}  // namespace zov
