// The defaults restored before every series.  Expected values are those of
// the defaults table; the print-flag counts come from the default print
// table (168 numbers printed).
#include <cstring>
#include <string>

#include "entry/stmt_settings.h"
#include "numeric/missing.h"
#include "stmt_fixture.h"

namespace zov {
namespace {

class SpecDefaults : public testing::statementTest {
 protected:
  int printedCount() {
    int n = 0;
    for (int t = 1; t <= 377; ++t) n += state().tablePrintFlags[t];
    return n;
  }
  seriesArguments args;
};

TEST_F(SpecDefaults, PrintFlagsFromTheDefaultTableAndTables) {
  std::int32_t list[] = {18, 79};  // TABLES A19 E1
  state().tables.list = list;
  state().tables.count = 2;
  x12dflt(state(), args);
  EXPECT_EQ(printedCount(), 168 + 2);
  EXPECT_EQ(state().tablePrintFlags[8], 1);
  EXPECT_EQ(state().tablePrintFlags[103], 1);

  // Under NOPRINT only the tables that TABLES names.
  state().printOff = 1;
  state().tables.count = 1;
  x12dflt(state(), args);
  EXPECT_EQ(printedCount(), 1);
  EXPECT_EQ(state().tablePrintFlags[8], 1);
}

TEST_F(SpecDefaults, ModelTextsFollowTheSeasonalPeriod) {
  struct Case {
    int period;
    const char* text;
  };
  const Case kCases[] = {
      {12, "(0 0 0)(0 0 0)12"}, {4, "(0 0 0)(0 0 0)4"}, {6, "(0 0 0)(0 0 0)"}};
  for (const Case& c : kCases) {
    state().proc.period = c.period;
    x12dflt(state(), args);
    EXPECT_EQ(
        std::string(state().arimaPeriodText,
                    static_cast<std::size_t>(state().arimaPeriodTextLength)),
        c.text);
  }
  EXPECT_STREQ(state().arimaTitle, "ARIMA Model");
  EXPECT_EQ(state().arimaTextLength, 14);
  EXPECT_EQ(state().userTitleLength, 12);
}

TEST_F(SpecDefaults, EverySettingIsRestored) {
  // What an earlier series may have left behind.
  state().maxOrder = 3;
  state().maxSeasonalOrder = 2;
  state().transformCode = 1;
  state().sigmaLower = 1.8;
  state().holidayRemoval = 0;
  state().outlierMethod = 0;
  state().tcRate = 0.3;
  x12dflt(state(), args);
  const x12MainStructure& s = state();
  struct IntCase {
    const char* name;
    std::int32_t got;
    std::int32_t expected;
  };
  const IntCase kInts[] = {
      {"transformCode", s.transformCode, kUnset},
      {"priorAdjKind", s.priorAdjKind, 0},
      {"forecastCount", s.forecastCount, kUnset},
      {"backcastCount", s.backcastCount, kUnset},
      {"residualLags", s.residualLags, 0},
      {"decompositionMode", s.decompositionMode, kUnset},
      {"x11SeasFilter", s.x11SeasFilter, kUnset},
      {"trendLength", s.trendLength, 0},
      {"holidayRemoval", s.holidayRemoval, 1},
      {"forceType", s.forceType, kUnset},
      {"maxIterations", s.maxIterations, 1500},
      {"iglsArmaIterations", s.iglsArmaIterations, 40},
      {"exactArOption", s.exactArOption, 1},
      {"exactMaOption", s.exactMaOption, 1},
      {"identifyMaxLag", s.identifyMaxLag, kUnset},
      {"outlierMethod", s.outlierMethod, 1},
      {"maxOrder", s.maxOrder, 0},
      {"maxSeasonalOrder", s.maxSeasonalOrder, 0},
      {"autoDiff", s.autoDiff, kUnset},
      {"exactDiff", s.exactDiff, 2},
      {"autoIterLimit", s.autoIterLimit, 500},
      {"constantTest", s.constantTest, 1},
      {"pickFirst", s.pickFirst, 1},
      {"spectrumSeries", s.spectrumSeries, 2},
      {"lsPairLow", s.lsPairLow, 15},
      {"lsPairHigh", s.lsPairHigh, 22},
  };
  for (const IntCase& c : kInts) EXPECT_EQ(c.got, c.expected) << c.name;
  struct RealCase {
    const char* name;
    double got;
    double expected;
  };
  const RealCase kReals[] = {
      {"transformPower", s.transformPower, 1.0},
      {"confidenceLevel", s.confidenceLevel, 0.95},
      {"sigmaLower", s.sigmaLower, 1.5},
      {"sigmaUpper", s.sigmaUpper, 2.5},
      {"convergenceTol", s.convergenceTol, 0.00001},
      {"firstStepTol", s.firstStepTol, 0.001},
      {"outlierAlpha", s.outlierAlpha, 0.05},
      {"outlierAlmost", s.outlierAlmost, 0.5},
      {"ljungBoxLimit", s.ljungBoxLimit, 0.95},
      {"constTLimit", s.constTLimit, 1.0},
      {"reduceCv", s.reduceCv, 0.14286},
      {"urLimit", s.urLimit, 1.0416666666666667},            // 25/24
      {"seRatioLimit", s.seRatioLimit, 1.0126582278481013},  // 80/79
      {"spectrumPeakLevel", s.spectrumPeakLevel, 6.0},
  };
  for (const RealCase& c : kReals)
    EXPECT_DOUBLE_EQ(c.got, c.expected) << c.name;
  EXPECT_TRUE(isMissing(s.tcRate));
  EXPECT_TRUE(isMissing(s.aoCritical));
  EXPECT_TRUE(isMissing(s.forceRho));
  EXPECT_EQ(s.autoModelText[0], '?');
  // What the caller gets back.
  EXPECT_EQ(args.values[0], 3.0);
  EXPECT_EQ(args.values[1], 2.0);
  EXPECT_EQ(args.last, 1);
  EXPECT_EQ(args.candidateFileName[0], ' ');
}

TEST_F(SpecDefaults, NothingChangesAfterAFailure) {
  state().fatal = 1;
  state().maxOrder = 3;
  x12dflt(state(), args);
  EXPECT_EQ(state().maxOrder, 3);
  EXPECT_EQ(args.last, 0);
}

}  // namespace
}  // namespace zov
