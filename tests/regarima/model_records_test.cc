// The ARIMA and differencing parts of the model-information records.
#include "regarima/model_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixture.h"
#include "numeric/missing.h"
#include "numeric/packed.h"
#include "numeric/power.h"
#include "regarima/arima_model.h"
#include "regarima/regression_list.h"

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
    armaclr(s, s);
  }
  void build() { mdoarma(s, s, s, s, s.scratchPool, arima, diff); }
};

TEST(ModelRecords, AirlineModel) {
  recordFixture f;
  std::int32_t ok = 0;
  f.s.transformPower = 0.0;
  f.s.transformCode = 1;
  armaset(f.s, f.s, f.s, f.s, 1, 1, 1, 0, 1, 1, ok);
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

// The regressor part: standard errors from the inverse of the cross-product
// matrix A = diag(4, 0.25) scaled by the innovation variance 0.01, so
// 0.1 sqrt(0.25) = 0.05 and 0.1 sqrt(4) = 0.2.  With a variance of 2 eps
// or less (an exact fit) no matrix is inverted and the statistics are
// missing: a standard error 0 with t 0 and p 1 would call an exactly fitted
// regressor insignificant.
TEST(ModelRecords, RegressorStatistics) {
  struct Case {
    double variance;
    bool statistics;
  } const cases[] = {{0.01, true},
                     {2 * machcon(1), false},
                     {0.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variance);
    recordFixture f;
    ASSERT_EQ(addreg(f.s, f.s, f.s, f.s, 0.3, 538, 0, 303, 4, 0), 0);
    ASSERT_EQ(addreg(f.s, f.s, f.s, f.s, -0.6, 539, 0, 303, 4, 0), 0);
    f.s.regressorFixedSummary = 1;
    f.s.lostObservations = 13;
    f.s.designRowLength = 3;
    std::vector<double> a(6, 0.0);
    a[packedIndex(1, 1)] = 4.0;
    a[packedIndex(2, 2)] = 0.25;
    a[packedIndex(3, 3)] = 1.0;
    int info = 0;
    chlfac(a.data(), 3, info);
    ASSERT_EQ(info, 0);
    std::copy(a.begin(), a.end(), f.s.crossProductFactor);
    f.s.innovationVariance = c.variance;
    modelParmList* part = nullptr;
    mdoreg(f.s, f.s, f.s, f.s, f.s.scratchPool, part);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->count, 2);
    int seen = 0;
    for (const modelParmEntry* e = part->first; e != nullptr; e = e->next) {
      const bool first = e->estimate == 0.3;
      ASSERT_TRUE(first || e->estimate == -0.6);
      ++seen;
      if (!c.statistics) {
        EXPECT_TRUE(isMissing(e->standardError));
        EXPECT_TRUE(isMissing(e->tValue));
        EXPECT_TRUE(isMissing(e->pValue));
        continue;
      }
      EXPECT_NEAR(e->standardError, first ? 0.05 : 0.2, 1e-15);
      EXPECT_NEAR(e->tValue, first ? 6.0 : -3.0, 1e-13);
      EXPECT_GT(e->pValue, 0.0);
      EXPECT_LT(e->pValue, first ? 1e-6 : 0.01);
    }
    EXPECT_EQ(seen, 2);
  }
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
