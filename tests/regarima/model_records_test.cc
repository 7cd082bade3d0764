// The ARIMA and differencing parts of the model-information records.
#include "regarima/model_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixture.h"
#include "numeric/missing.h"
#include "regarima/arima_model.h"

namespace zov {
namespace {

using testing::engineFixture;

struct recordFixture : engineFixture {
  std::vector<double> work;
  mdoArimaPart* arima = nullptr;
  mdoDiffPart* diff = nullptr;
  recordFixture() {
    s.workArrayLength = 10;
    s.modelSpanLength = 144;
    work.assign(25 * 10 + 1908, 0.0);
    s.arimaWork = work.data();
    armaclr(s);
  }
  void build() { mdoarma(s, s.scratchPool, arima, diff); }
};

TEST(ModelRecords, AirlineModel) {
  recordFixture f;
  std::int32_t ok = 0;
  f.s.transformPower = 0.0;
  f.s.transformCode = 1;
  armaset(f.s, 1, 1, 1, 0, 1, 1, ok);
  f.s.arimaFixed[3] = 1;  // the AR coefficient is fixed
  f.s.arimaCoefficients[3] = 0.2;
  f.s.arimaCoefficients[4] = 0.4;
  f.s.arimaCoefficients[5] = 0.6;
  f.s.innovationVariance = 4.0;
  f.s.armaCovarianceValid = 1;
  const int ld = 10 + 72;  // covariance of the two free parameters
  f.work[0] = 0.01;
  f.work[ld + 1] = 0.04;
  f.build();
  ASSERT_EQ(f.s.fatal, 0);
  EXPECT_EQ(f.arima->kind, 1);
  EXPECT_EQ(f.arima->differencing->count, 2);
  EXPECT_EQ(f.arima->differencing->lags[1], 12);
  EXPECT_EQ(f.diff->periods[0], 1.0);
  EXPECT_TRUE(isMissing(f.diff->periods[1]));
  ASSERT_EQ(f.arima->arCount, 1);
  EXPECT_EQ(f.arima->ar[0].fixed[0], 1);
  EXPECT_TRUE(isMissing(f.arima->ar[0].standardErrors[0]));
  ASSERT_EQ(f.arima->maCount, 2);
  // The fixed AR slot does not advance the numbering: MA lag 1 is parameter
  // 1 (sqrt(4 x 0.01) = 0.2), MA lag 12 parameter 2 (0.4).
  EXPECT_NEAR(f.arima->ma[0].standardErrors[0], 0.2, 1e-15);
  EXPECT_NEAR(f.arima->ma[0].tValues[0], 2.0, 1e-14);
  EXPECT_NEAR(f.arima->ma[1].standardErrors[0], 0.4, 1e-15);
  EXPECT_GT(f.arima->ma[0].pValues[0], 0.0);

  // After a failed fit the covariance is stale: no statistics.
  f.s.armaCovarianceValid = 0;
  f.build();
  EXPECT_TRUE(isMissing(f.arima->ma[0].standardErrors[0]));
  EXPECT_TRUE(isMissing(f.arima->ma[0].tValues[0]));
  EXPECT_TRUE(isMissing(f.arima->ma[0].pValues[0]));
}

TEST(ModelRecords, TransformationKindsAndEmptyModel) {
  struct Case {
    int code;
    double lambda;
    int kind;
  };
  const Case cases[] = {{6, 0.5, 2},
                        {5, 0.25, 4},
                        {4, 1.0, 0},
                        {3, kMissing, 3},
                        {0, kMissing, 0}};
  for (const Case& c : cases) {
    recordFixture f;
    f.s.transformCode = c.code;
    f.s.transformPower = c.lambda;
    f.build();
    EXPECT_EQ(f.arima->kind, c.kind) << c.lambda;
    if (c.kind == 4) {
      EXPECT_EQ(f.arima->lambda, 0.25);
    }
    EXPECT_EQ(f.arima->arCount + f.arima->maCount, 0);
    EXPECT_EQ(f.arima->ar, nullptr);
    EXPECT_EQ(f.arima->differencing->count, 0);
  }
}

TEST(ModelRecords, IdentifiedOutlierNames) {
  // Both additive-outlier labels are named as AO; only 344 is a TC.
  EXPECT_EQ(mdoOutlierName(340), 312);
  EXPECT_EQ(mdoOutlierName(342), 312);
  EXPECT_EQ(mdoOutlierName(343), 313);
  EXPECT_EQ(mdoOutlierName(344), 338);
}

TEST(ModelRecords, GuardedStatistics) {
  EXPECT_TRUE(isMissing(mdoTValue(kMissing, 1.0)));
  EXPECT_EQ(misskind(mdoTValue(2.0, 0.0)), 11);   // .I
  EXPECT_EQ(misskind(mdoTValue(-2.0, 0.0)), 15);  // .M
  EXPECT_TRUE(isMissing(mdoTValue(0.0, 0.0)));
  EXPECT_EQ(misskind(mdoTValue(1e300, 1e-10)), 11);
  EXPECT_EQ(mdoPValue(mdoTValue(1e300, 1e-10), 10), 0.0);
  EXPECT_TRUE(isMissing(mdoPValue(kMissing, 10)));
}

}  // namespace
}  // namespace zov
