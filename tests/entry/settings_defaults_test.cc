// The defaults restored before every series: the print flags of the default
// print table (168 numbers printed) and of TABLES, the model texts, and the
// settings and per-series state an earlier series changed.
#include <cstring>
#include <string>
#include <utility>

#include "entry/stmt_settings.h"
#include "numeric/missing.h"
#include "stmt_fixture.h"

namespace zov {
namespace {

class SeriesDefaults : public testing::statementTest {
 protected:
  int printedCount() {
    int n = 0;
    for (int t = 1; t <= 377; ++t) n += state().tablePrintFlags[t];
    return n;
  }
  seriesArguments args;
};

TEST_F(SeriesDefaults, PrintFlagsFromTheDefaultTableAndTables) {
  std::int32_t list[] = {18, 79};  // TABLES A19 E1
  state().tables.list = list;
  state().tables.count = 2;
  x12dflt(state(), state(), state(), state(), args);
  EXPECT_EQ(printedCount(), 168 + 2);
  EXPECT_EQ(state().tablePrintFlags[8], 1);
  EXPECT_EQ(state().tablePrintFlags[103], 1);

  // Under NOPRINT only the tables that TABLES names.
  state().printOff = 1;
  state().tables.count = 1;
  x12dflt(state(), state(), state(), state(), args);
  EXPECT_EQ(printedCount(), 1);
  EXPECT_EQ(state().tablePrintFlags[8], 1);
}

TEST_F(SeriesDefaults, ModelTextsFollowTheSeasonalPeriod) {
  struct Case {
    int period;
    const char* text;
  };
  const Case kCases[] = {
      {12, "(0 0 0)(0 0 0)12"}, {4, "(0 0 0)(0 0 0)4"}, {6, "(0 0 0)(0 0 0)"}};
  for (const Case& c : kCases) {
    state().proc.period = c.period;
    x12dflt(state(), state(), state(), state(), args);
    EXPECT_EQ(
        std::string(state().arimaPeriodText,
                    static_cast<std::size_t>(state().arimaPeriodTextLength)),
        c.text);
  }
  EXPECT_STREQ(state().arimaTitle, "ARIMA Model");
  EXPECT_EQ(state().arimaTextLength, 14);
  EXPECT_EQ(state().userTitleLength, 12);
}

// An earlier series leaves its settings changed (the checks, the model
// search and the engine change them); the defaults step gives the next
// series the settings the first one started with.
TEST_F(SeriesDefaults, SettingsChangedByASeriesAreRestoredForTheNext) {
  x12dflt(state(), state(), state(), state(), args);
  const x12MainStructure first = state();
  const seriesArguments firstArgs = args;
  using intField = std::int32_t x12MainStructure::*;
  using realField = double x12MainStructure::*;
  const std::pair<const char*, intField> kInts[] = {
      {"transformCode", &x12MainStructure::transformCode},
      {"priorAdjKind", &x12MainStructure::priorAdjKind},
      {"forecastCount", &x12MainStructure::forecastCount},
      {"backcastCount", &x12MainStructure::backcastCount},
      {"residualLags", &x12MainStructure::residualLags},
      {"x11SeasFilter", &x12MainStructure::x11SeasFilter},
      {"trendLength", &x12MainStructure::trendLength},
      {"holidayRemoval", &x12MainStructure::holidayRemoval},
      {"forceType", &x12MainStructure::forceType},
      {"maxIterations", &x12MainStructure::maxIterations},
      {"outlierMethod", &x12MainStructure::outlierMethod},
      {"maxOrder", &x12MainStructure::maxOrder},
      {"maxSeasonalOrder", &x12MainStructure::maxSeasonalOrder},
      {"autoDiff", &x12MainStructure::autoDiff},
      {"lsPairLow", &x12MainStructure::lsPairLow},
      {"lsPairHigh", &x12MainStructure::lsPairHigh},
      // What the set-up and the preparation of a series set besides its
      // settings: the candidate choice and the automatic model, the prior
      // factors' mode, the residual lags, the span, the layout and what the
      // preparation found, and the OUT= rows the series fills.
      {"pickFromList", &x12MainStructure::pickFromList},
      {"modelChoiceFlag", &x12MainStructure::modelChoiceFlag},
      {"selectMethod", &x12MainStructure::selectMethod},
      {"regarimaNeeded", &x12MainStructure::regarimaNeeded},
      {"checkMaxLag", &x12MainStructure::checkMaxLag},
      {"allMissing", &x12MainStructure::allMissing},
      {"seatsForecasts", &x12MainStructure::seatsForecasts},
      {"seatsBackcasts", &x12MainStructure::seatsBackcasts},
      {"seatsSeasonalPeaks", &x12MainStructure::seatsSeasonalPeaks},
      {"extForecastCount", &x12MainStructure::extForecastCount},
      {"posLastForecast", &x12MainStructure::posLastForecast},
      {"missingObsCount", &x12MainStructure::missingObsCount},
      {"seriesConstant", &x12MainStructure::seriesConstant},
      {"x11TdMode", &x12MainStructure::x11TdMode},
      {"outRowBase", &x12MainStructure::outRowBase},
      {"outRowEnd", &x12MainStructure::outRowEnd},
  };
  const std::pair<const char*, realField> kReals[] = {
      {"transformPower", &x12MainStructure::transformPower},
      {"sigmaLower", &x12MainStructure::sigmaLower},
      {"sigmaUpper", &x12MainStructure::sigmaUpper},
      {"outlierAlpha", &x12MainStructure::outlierAlpha},
      {"tcRate", &x12MainStructure::tcRate},
      {"aoCritical", &x12MainStructure::aoCritical},
      {"forceRho", &x12MainStructure::forceRho},
      {"urLimit", &x12MainStructure::urLimit},
  };
  for (const auto& [name, field] : kInts) state().*field = 12345;
  state().decompositionMode = DecompositionMode::kLogAdditive;
  state().adjustmentMode = PriorFactorMode::kAdditive;
  for (const auto& [name, field] : kReals) state().*field = 0.123;
  state().autoModelText[0] = 'X';
  args = seriesArguments{};
  x12dflt(state(), state(), state(), state(), args);
  for (const auto& [name, field] : kInts)
    EXPECT_EQ(state().*field, first.*field) << name;
  EXPECT_EQ(state().decompositionMode, first.decompositionMode);
  EXPECT_EQ(state().adjustmentMode, first.adjustmentMode);
  for (const auto& [name, field] : kReals)
    EXPECT_EQ(doubleBits(state().*field), doubleBits(first.*field)) << name;
  EXPECT_EQ(state().autoModelText[0], first.autoModelText[0]);
  EXPECT_EQ(std::memcmp(args.values, firstArgs.values, sizeof args.values), 0);
  EXPECT_EQ(std::memcmp(args.candidateFileName, firstArgs.candidateFileName,
                        sizeof args.candidateFileName),
            0);
  EXPECT_EQ(args.last, firstArgs.last);
  // The checks that follow see settings not given as not given.
  EXPECT_EQ(first.transformCode, kUnset);
  EXPECT_TRUE(isMissing(first.tcRate));
}

// What belongs to the BY group or the step stays: the OUT= columns of the
// group written so far, the group's row placement and the messages said
// once in the step.
TEST_F(SeriesDefaults, GroupAndStepStateStays) {
  state().outColumnsWritten = 7;
  state().seriesBackcasts = 12;
  state().seriesStartOffset = 12;
  state().onceMessages[1] = 1;
  state().outNotes[2] = 1;
  x12dflt(state(), state(), state(), state(), args);
  EXPECT_EQ(state().outColumnsWritten, 7);
  EXPECT_EQ(state().seriesBackcasts, 12);
  EXPECT_EQ(state().seriesStartOffset, 12);
  EXPECT_EQ(state().onceMessages[1], 1);
  EXPECT_EQ(state().outNotes[2], 1);
}

TEST_F(SeriesDefaults, NothingChangesAfterAFailure) {
  state().fatal = 1;
  state().maxOrder = 3;
  x12dflt(state(), state(), state(), state(), args);
  EXPECT_EQ(state().maxOrder, 3);
  EXPECT_EQ(args.last, 0);
}

}  // namespace
}  // namespace zov
