// Translation of the statements into the settings of a series, and the
// consistency checks.  Expected values: the translators' rules and hand
// calculations shown beside them.
#include <cmath>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "entry/stmt_settings.h"
#include "interval/interval.h"
#include "numeric/missing.h"
#include "regarima/regression_list.h"
#include "stmt_fixture.h"

namespace zov {
namespace {

class SeriesSettingsChecks : public testing::statementTest {
 protected:
  SeriesSettingsChecks() {
    seriesArguments args;
    x12dflt(state(), state(), state(), state(), args);
  }
  std::int32_t accepted = 1;
};

// ---------------------------------------------------------------------------
// X11 translation.

TEST_F(SeriesSettingsChecks, X11SigmaLimitsAndFilters) {
  x11Options& x = state().x11;
  x.sigmaLimGiven = 1;
  x.sigmaLower = kMissing;
  x.sigmaUpper = 2.0;
  x.seasonalMaGiven = 1;
  x.seasonalMaChoice = kSmaS3x9;
  x12x11op(state(), state(), 12, accepted);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(state().sigmaLower, 1.5);  // the missing lower limit's default
  EXPECT_EQ(state().sigmaUpper, 2.0);
  EXPECT_EQ(state().x11SeasFilter, 3);  // S3X9
  EXPECT_EQ(state().x11SeasFilterByPeriod[11], 3);

  struct Case {
    double lower, upper;
    int count;  // SEASONALMA list length (0: none)
    int message;
  };
  const Case kBad[] = {{2.0, 1.5, 0, 2601},   // upper below lower
                       {0.0, 2.5, 0, 2600},   // lower not above 0
                       {1.5, 2.5, 2, 2602}};  // two filters for 12 periods
  for (const Case& c : kBad) {
    SCOPED_TRACE(c.message);
    accepted = 1;
    x.sigmaLower = c.lower;
    x.sigmaUpper = c.upper;
    x.seasonalMaCount = c.count;
    x.seasonalMaChoice = kSmaS3x3;
    x12x11op(state(), state(), 12, accepted);
    EXPECT_TRUE(issued(c.message));
    EXPECT_EQ(accepted, 0);
  }
}

TEST_F(SeriesSettingsChecks, X11ModeAndFlags) {
  struct Case {
    int mode;  // MODE=: 1 MULT, 2 ADD, 3 LOGADD, 4 PSEUDOADD
    int decomposition;
    int pseudo;
  };
  const Case kCases[] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 0, 1}};
  for (const Case& c : kCases) {
    state().pseudoAdditive = 0;
    state().x11.mode = {1, c.mode};
    x12x11op(state(), state(), 12, accepted);
    EXPECT_EQ(state().decompositionMode,
              static_cast<DecompositionMode>(c.decomposition))
        << c.mode;
    EXPECT_EQ(state().pseudoAdditive, c.pseudo) << c.mode;
  }
  state().x11.keepHoliday = 1;
  state().x11.finalGiven = 1;
  state().x11.finalTc = 1;
  state().forecast.outBkcst = 1;
  x12x11op(state(), state(), 12, accepted);
  EXPECT_EQ(state().holidayRemoval, 0);
  EXPECT_EQ(state().x11FinalTC, 1);
  EXPECT_EQ(state().x11FinalAO, 0);
  EXPECT_EQ(state().backcastOutput, 1);
}

TEST_F(SeriesSettingsChecks, Forcing) {
  state().x11.forceRound = 1;  // FORCE=ROUND
  x12frcop(state(), state(), 12);
  EXPECT_EQ(state().forceType, 0);
  EXPECT_EQ(state().forceRound, 1);

  // Type 2 in a quarterly series with rho missing: 0.9^(12/4) = 0.729.
  state().forceType = kUnset;
  state().forceMode = state().forceStart = kUnset;
  state().forceLambda = 0.5;
  state().forceRho = kMissing;
  x12frcop(state(), state(), 4);
  EXPECT_EQ(state().forceType, 2);
  EXPECT_NEAR(state().forceRho, 0.729, 1e-15);
  EXPECT_EQ(state().forceStart, 1);
  EXPECT_EQ(state().forceMode, 0);
}

// ---------------------------------------------------------------------------
// IDENTIFY, AUTOMDL, OUTLIER, ESTIMATE translation.

TEST_F(SeriesSettingsChecks, Identify) {
  identifyOptions& id = state().identify;
  id.sdiffGiven = 1;
  id.sdiffCount = 1;
  id.sdiff[0] = 1;
  x12idnop(state(), state(), 1, false, accepted);
  EXPECT_TRUE(issued(970));
  EXPECT_EQ(accepted, 0);
  accepted = 1;
  x12idnop(state(), state(), 12, true, accepted);
  EXPECT_TRUE(issued(971));
  EXPECT_EQ(accepted, 0);
  accepted = 1;
  state().identifyMaxLag = kUnset;
  x12idnop(state(), state(), 12, false, accepted);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(state().identSeasDiff, 1);
  EXPECT_EQ(state().identifyMaxLag, 36);  // 3 x 12
}

TEST_F(SeriesSettingsChecks, AutomdlDefaultsAndTheNoteOncePerStep) {
  char file[127];
  state().automdlGiven = 1;
  x12amdop(state(), state(), file);
  EXPECT_EQ(state().maxOrder, 2);
  EXPECT_EQ(state().maxSeasonalOrder, 1);
  EXPECT_EQ(state().autoDiff, 2);
  EXPECT_EQ(state().autoSeasonalDiff, 1);
  EXPECT_EQ(state().autoModelOn, 1);
  EXPECT_EQ(state().diffIdentify, 1);
  EXPECT_EQ(state().autoIterLimit, 500);
  EXPECT_EQ(std::string(file, 12), "models.mdl  ");
  EXPECT_TRUE(issued(2085));
  testing::recorded().clear();
  x12amdop(state(), state(), file);  // the next series
  EXPECT_FALSE(issued(2085));

  // A later series: MAXORDER=(3,2) and DIFFORDER=(1,0).
  state().automdl.maxOrder = {1, 3, 2};
  state().automdl.diffOrder = {1, 1, 0};
  state().diffIdentify = 0;
  x12amdop(state(), state(), file);
  EXPECT_EQ(state().maxOrder, 3);
  EXPECT_EQ(state().autoDiff, 1);
  EXPECT_EQ(state().autoSeasonalDiff, 0);
  EXPECT_EQ(state().diffIdentify, 0);
}

TEST_F(SeriesSettingsChecks, OutlierKindsAndSpan) {
  // A monthly series dated by DATE= alone: the PROC statement names no
  // interval, and the SPAN= texts are read by the series' own.
  ASSERT_EQ(state().proc.interval.code, 0);
  ASSERT_EQ(zintprs("MONTH", -1, &state().stepInterval), kIntOk);
  const seriesDate start{1990, 1}, end{1999, 12};
  x12otlop(state(), state(), state(), start, 120, start, end, 12, accepted);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(state().aoSelected + state().lsSelected, 2);
  EXPECT_EQ(state().tcSelected, 0);
  EXPECT_EQ(state().outlierSpanLength, 120);

  outlierOptions& o = state().outlier;
  o.typeGiven = 1;
  o.typeNone = 1;
  o.typeTc = 1;
  o.cv = {1, 3.0};
  o.lsCv = {1, 4.0};
  x12otlop(state(), state(), state(), start, 120, start, end, 12, accepted);
  EXPECT_TRUE(issued(2000));
  EXPECT_EQ(state().aoSelected + state().lsSelected, 0);
  EXPECT_EQ(state().tcSelected, 1);
  EXPECT_EQ(state().aoCritical, 3.0);
  EXPECT_EQ(state().lsCritical, 4.0);

  // A span inside the series is read (no 637/9780, 637/9781).
  o.spanStart = {1, {'J', 'A', 'N', '1', '9', '9', '5', ' '}};
  o.spanEnd = {1, {'D', 'E', 'C', '1', '9', '9', '8', ' '}};
  accepted = 1;
  x12otlop(state(), state(), state(), start, 120, start, end, 12, accepted);
  EXPECT_FALSE(issued(msgno::kOutlierSpanStartUnreadable));
  EXPECT_FALSE(issued(msgno::kOutlierSpanEndUnreadable));
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(state().outlierSpanStart.year, 1995);
  EXPECT_EQ(state().outlierSpanLength, 48);

  // A span that starts before the model span is not accepted.
  o.spanEnd.given = 0;
  o.spanStart.given = 1;
  std::memcpy(o.spanStart.text, "JAN89   ", 8);
  x12otlop(state(), state(), state(), start, 120, start, end, 12, accepted);
  EXPECT_TRUE(issued(2130));
  EXPECT_EQ(accepted, 0);

  // A date that cannot be read as a month refuses the specification, at
  // either end: the search does not fall back on the whole series.
  struct unreadable {
    bool atStart;
    int message;
  };
  for (const unreadable& u :
       {unreadable{true, msgno::kOutlierSpanStartUnreadable},
        unreadable{false, msgno::kOutlierSpanEndUnreadable}}) {
    o.spanStart = {1, {'J', 'A', 'N', '1', '9', '9', '5', ' '}};
    o.spanEnd = {1, {'D', 'E', 'C', '1', '9', '9', '8', ' '}};
    std::memcpy(u.atStart ? o.spanStart.text : o.spanEnd.text, "1995Q1  ", 8);
    accepted = 1;
    x12otlop(state(), state(), state(), start, 120, start, end, 12, accepted);
    EXPECT_TRUE(issued(u.message)) << u.atStart;
    EXPECT_EQ(accepted, 0) << u.atStart;
  }
}

TEST_F(SeriesSettingsChecks, EstimateTolerance) {
  std::int32_t used = 1;
  state().estimate.tol = {1, 1e-6};
  state().estimate.exactGiven = 1;
  state().estimate.exactMa = 1;
  x12estop(state(), state(), 100, used);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(state().convergenceTol, 1e-6);
  EXPECT_DOUBLE_EQ(state().firstStepTol, 1e-4);
  EXPECT_EQ(state().exactArOption, 0);
  EXPECT_EQ(state().exactMaOption, 1);
  // 1e-16 / 100 is below the precision 2.22e-16.
  state().estimate.tol = {1, 1e-16};
  x12estop(state(), state(), 100, used);
  EXPECT_TRUE(issued(135));
  EXPECT_EQ(used, 0);
  EXPECT_EQ(state().convergenceTol, 1e-6);
}

// ---------------------------------------------------------------------------
// Consistency checks.

TEST_F(SeriesSettingsChecks, ModeFromTheTransformation) {
  struct Case {
    const char* what;
    int code;
    double power;
    int mode;
    int codeAfter;
  };
  const Case kCases[] = {
      {"no TRANSFORM, no MODE=: multiplicative", kUnset, 1.0, 0, 4},
      {"FUNCTION=NONE: additive", 4, 1.0, 1, 4},
      {"AUTO: additive until decided", 0, kMissing, 1, 0},
      {"POWER=1: additive", 5, 1.0, 1, 5},
      {"POWER=0.5: multiplicative", 5, 0.5, 0, 5},
      {"LOG: multiplicative", 1, 0.0, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    state().decompositionMode = static_cast<DecompositionMode>(kUnset);
    state().transformCode = c.code;
    state().transformPower = c.power;
    modelFacts model;
    accepted = 1;
    x12chk(state(), state(), state(), state(), {}, accepted, model, nullptr);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(state().decompositionMode,
              static_cast<DecompositionMode>(c.mode));
    EXPECT_EQ(state().decompositionModeSpec,
              static_cast<DecompositionMode>(c.mode));
    EXPECT_EQ(state().transformCode, c.codeAfter);
  }
}

TEST_F(SeriesSettingsChecks, Rejections) {
  struct Case {
    const char* what;
    int mode, code, period, priorKind, tradingDay;
    double power;
    int message;
  };
  const Case kCases[] = {
      {"MODE= with the automatic choice", 1, 0, 12, 0, 0, kMissing, 872},
      {"X11 with period 6", kUnset, 4, 6, 0, 0, 1.0, 871},
      {"LOM prior with TD, no transformation", kUnset, 4, 12, 2, 1, 1.0, 873},
      {"LOM prior with TD and a log", kUnset, 1, 12, 2, 1, 0.0, 877},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    testing::recorded().clear();
    state().decompositionMode = static_cast<DecompositionMode>(c.mode);
    state().transformCode = c.code;
    state().transformPower = c.power;
    state().seasonalPeriod = c.period;
    state().priorAdjKind = c.priorKind;
    modelFacts model;
    model.tradingDay = c.tradingDay;
    checkSwitches sw;
    sw.x11 = 1;
    accepted = 1;
    x12chk(state(), state(), state(), state(), sw, accepted, model, nullptr);
    EXPECT_TRUE(issued(c.message));
    EXPECT_EQ(accepted, 0);
  }
}

TEST_F(SeriesSettingsChecks, DerivedCountsAndRates) {
  state().seasonalPeriod = 4;  // a quarterly series
  modelFacts model;
  model.tradingDay = 1;  // trading day with a log and no prior adjustment
  state().transformCode = 1;
  state().transformPower = 0.0;
  model.arDegree = 2;
  model.maDegree = 1;
  model.diffDegree = 5;
  checkSwitches sw;
  sw.x11 = 1;
  sw.regarima = 1;
  x12chk(state(), state(), state(), state(), sw, accepted, model, nullptr);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(model.dropLengthRegressors, 1);
  EXPECT_EQ(state().forecastCount, 4);  // one year of a quarterly series
  EXPECT_EQ(state().estimationSwitch, 1);
  EXPECT_EQ(state().backcastCount, 0);
  EXPECT_NEAR(state().tcRate, 0.343, 1e-15);  // 0.7^(12/4)
  EXPECT_EQ(state().conditionalLags, 5);  // the differencing degree
  EXPECT_EQ(state().exactLags, 3);        // AR + MA degrees
}

// The model facts read from the regression list the set-up built, and the
// two settings they derive: the fixed-coefficient summary of the regARIMA
// stage (2: the fixed regressors are held out of the fit) and the removal
// of holiday effects (cleared when the model has no holiday group).
TEST_F(SeriesSettingsChecks, ModelFactsFromTheRegressionList) {
  enum : int { kNone, kEasterFixed, kEasterFreeTdFixed, kTdFree, kTdNoValue };
  struct Case {
    const char* what;
    int model;
    int regarima;  // a model statement was read
    int holidaySetting;
    int firstFixed, holiday;  // the facts
    int summary, removal;     // the derived settings
  };
  const Case kCases[] = {
      {"no regressors", kNone, 1, 0, 0, 0, 0, 0},
      {"Easter fixed", kEasterFixed, 1, 0, 1, 1, 2, 1},
      {"Easter free, TD fixed", kEasterFreeTdFixed, 1, 0, 1, 1, 2, 1},
      {"TD with values, none fixed", kTdFree, 1, 0, 0, 0, 0, 0},
      {"TD without values", kTdNoValue, 1, 0, 0, 0, 0, 0},
      {"no model statement: no summary", kEasterFixed, 0, 0, 1, 1, 0, 1},
      {"holiday setting 1 keeps removal", kNone, 1, 1, 0, 0, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    seriesArguments args;
    x12dflt(state(), state(), state(), state(), args);
    x12MainStructure& s = state();
    // addreg(state, value, label, parameter, group, type, fixed)
    if (c.model == kEasterFixed || c.model == kEasterFreeTdFixed)
      addreg(s, s, s, s, 0.02, 347, 8, 309, 10,
             c.model == kEasterFixed ? 1 : 0);
    for (int day = 1; day <= 6; ++day) {
      if (c.model == kEasterFreeTdFixed || c.model == kTdFree)
        addreg(s, s, s, s, 0.01, 537 + day, 0, 303, 4,
               c.model == kEasterFreeTdFixed ? 1 : 0);
      if (c.model == kTdNoValue)
        addreg(s, s, s, s, kMissing, 537 + day, 0, 303, 4, 1);
    }
    ASSERT_EQ(s.fatal, 0);
    s.regressorFixedSummary = 7;  // left as the set-up had it
    modelFacts model = modelFactsOf(s);
    EXPECT_EQ(s.regressorFixedSummary, 7);
    EXPECT_EQ(model.firstGroupFixed, c.firstFixed);
    EXPECT_EQ(model.secondGroupFixed, 0);
    EXPECT_EQ(model.holidayGroup, c.holiday);
    s.holidaySetting = c.holidaySetting;
    checkSwitches sw;
    sw.regarima = c.regarima;
    accepted = 1;
    s.regressorFixedSummary = 0;  // the set-up found no values
    x12chk(s, s, s, s, sw, accepted, model, nullptr);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(s.regressorFixedSummary, c.summary);
    EXPECT_EQ(s.holidayRemoval, c.removal);
  }
}

}  // namespace
}  // namespace zov
