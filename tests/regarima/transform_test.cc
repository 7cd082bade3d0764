// Transformations and their inverse, prior factors, the calendar arrays of
// the X-11 stage, the regression factors and the model backup.
#include "regarima/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixture.h"
#include "numeric/missing.h"
#include "regarima/arima_model.h"
#include "regarima/model_backup.h"
#include "regarima/regression_list.h"

namespace zov {
namespace {

using testing::engineFixture;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1))
    ++n;
  return n;
}

TEST(Transformations, ForwardAndDomainErrors) {
  engineFixture f;
  struct Case {
    int code;
    double lambda, x, want;
  };
  const Case cases[] = {{3, kMissing, 0.5, 0.0},
                        {1, 0.0, std::exp(2.0), 2.0},
                        {5, 0.5, 4.0, 2.25},  // 0.25 + (2 - 1) / 0.5
                        {4, 1.0, -3.0, -3.0}};
  for (const Case& c : cases) {
    double out = 0;
    trnsfrm(f.s, f.s, &c.x, 1, c.code, c.lambda, &out);
    EXPECT_NEAR(out, c.want, 1e-15) << c.code;
  }
  EXPECT_EQ(f.rc(), 0);
  // Eleven non-positive values under a log: 691 for the first, then the
  // count of them once (9465), return code 1012; the values are left as
  // they were.
  std::vector<double> x(11, 0.0), out(11, 7.0);
  EXPECT_EQ(trnsfrm(f.s, f.s, x.data(), 11, 1, 0.0, out.data()), -2);
  const std::string log = f.host.logText();
  EXPECT_EQ(count(log, "has no logarithm"), 1);
  EXPECT_EQ(count(log, "outside the domain"), 1);
  EXPECT_TRUE(f.logged(691, {1, 0.0}));
  EXPECT_NE(log.find("11 values of the series"), std::string::npos) << log;
  EXPECT_EQ(f.rc(), 1012);
  EXPECT_EQ(out[0], 7.0);
  EXPECT_EQ(f.s.fatal, 0);
  double zero = 0, one = 1, o = 0;
  trnsfrm(f.s, f.s, &zero, 1, 3, kMissing, &o);
  trnsfrm(f.s, f.s, &one, 1, 3, kMissing, &o);
  EXPECT_EQ(count(f.host.logText(), "has no logit"), 2);
}

// The values a transformation has no value for become missing, silently;
// the others, and values already missing, stay as they are.
TEST(Transformations, MissingOutsideDomain) {
  engineFixture f;
  struct Case {
    int code;
    double lambda;
    int set;  // how many of x become missing
  };
  const std::vector<double> x = {-1.0, 0.0, 1e-300, 0.5, 1.0, 2.0, kMissing};
  const Case cases[] = {{1, 0.0, 2},       // log: -1 and 0
                        {5, 0.5, 2},       // power: the same
                        {3, kMissing, 4},  // logit: -1, 0, 1 and 2
                        {4, 1.0, 0}};      // none: every value is taken
  for (const Case& c : cases) {
    std::vector<double> y = x;
    EXPECT_EQ(missingOutsideDomain(y.data(), 7, c.code, c.lambda), c.set)
        << c.code;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const bool outside =
          !isMissing(x[i]) &&
          (c.code == 3 ? !(x[i] > 0 && x[i] < 1) : c.set > 0 && !(x[i] > 0));
      if (outside)
        EXPECT_TRUE(isMissing(y[i])) << c.code << " " << i;
      else
        EXPECT_EQ(doubleBits(y[i]), doubleBits(x[i])) << c.code << " " << i;
    }
  }
  EXPECT_EQ(f.host.logText(), "");
  EXPECT_EQ(f.rc(), 0);
}

TEST(Transformations, InverseUndoesForward) {
  engineFixture f;
  struct Case {
    int code;
    double lambda;
  };
  const Case cases[] = {
      {1, 0.0}, {6, 0.5}, {5, 0.25}, {6, -1.0}, {3, kMissing}};
  const std::vector<double> x = {0.05, 0.3, 0.5, 0.9};
  for (const Case& c : cases) {
    std::vector<double> t(4), back(4);
    trnsfrm(f.s, f.s, x.data(), 4, c.code, c.lambda, t.data());
    EXPECT_EQ(invtrns(t.data(), 4, c.code, c.lambda, back.data()), 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], x[i], 1e-14) << c.code;
    invtrns(t.data(), 4, c.code, c.lambda, t.data());  // in place
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(t[i], x[i], 1e-14) << c.code;
  }
  // Failures: log overflow, logit overflow, a Box-Cox base <= 0 (637/125).
  double y = 709.8, out = 0;
  EXPECT_EQ(invtrns(&y, 1, 1, 0.0, &out), -1);
  EXPECT_TRUE(isMissing(out));
  y = -800;
  invtrns(&y, 1, 3, kMissing, &out);
  EXPECT_EQ(out, 0.0);
  y = 0.25 - 2.5;
  EXPECT_EQ(invtrns(&y, 1, 6, 0.5, &out), -1);
  EXPECT_TRUE(f.logged(125, {1, -2.25, 2.0}));
  // Three bases <= 0 among four values, taken back in place: one 637/9466
  // with the count and the first of them.
  std::vector<double> v = {1.0, -3.0, -4.0, -5.0};
  EXPECT_EQ(invtrns(v.data(), 4, 6, 0.5, v.data()), -1);
  EXPECT_TRUE(f.logged(9466, {3, 2, -3.0, 2.0}));
  EXPECT_TRUE(isMissing(v[3]));
  // With the date of the first value, the first refused is named by its
  // date: NOV1984 for one, and FEB1985 for the second of four monthly
  // values from JAN1985.
  const seriesDate nov1984{1984, 11}, jan1985{1985, 1};
  y = 0.25 - 2.5;
  EXPECT_EQ(invtrns(&y, 1, 6, 0.5, &out, &nov1984, 12), -1);
  EXPECT_TRUE(f.logged(9673, {"NOV1984", -2.25, 2.0}));
  v = {1.0, -3.0, -4.0, -5.0};
  EXPECT_EQ(invtrns(v.data(), 4, 6, 0.5, v.data(), &jan1985, 12), -1);
  EXPECT_TRUE(f.logged(9674, {3, "FEB1985", -3.0, 2.0}));
  y = kMissing;
  EXPECT_EQ(invtrns(&y, 1, 4, 1.0, &out), 0);  // a copy stays missing
}

TEST(PriorFactors, NeutralLengthAndLeapYear) {
  struct Case {
    int kind, mode;
    int month;
    double want;
  };
  const Case cases[] = {{0, 2, 1, 0.0},          {0, 1, 1, 1.0},
                        {2, 1, 1, 31 / 30.4375}, {2, 1, 2, 29 / 30.4375},
                        {4, 1, 2, 29 / 28.25},   {4, 1, 3, 1.0}};
  for (const Case& c : cases) {
    engineFixture f;
    std::vector<double> factors(64);
    f.s.workArrayLength = 60;
    f.s.priorFactors = factors.data();
    f.s.priorAdjKind = c.kind;
    f.s.adjustmentMode = static_cast<PriorFactorMode>(c.mode);
    adjsrs(f.s, f.s, f.s, f.s, 24, 12, {2000, 1}, 0, 0, 0, 0);
    EXPECT_EQ(f.s.priorFactorRows, 36);  // a year of factors after the span
    EXPECT_NEAR(factors[c.month - 1], c.want, 1e-15) << c.kind;
    EXPECT_EQ(f.s.priorSeriesIndex, 1);
  }
}

TEST(PriorFactors, NamesStayWithinTheirField) {
  engineFixture f;
  std::vector<double> factors(64);
  f.s.workArrayLength = 60;
  f.s.priorFactors = factors.data();
  f.s.priorAdjKind = 2;
  adjsrs(f.s, f.s, f.s, f.s, 24, 12, {2000, 1}, 0, 0, 0, 0);
  EXPECT_STREQ(f.s.priorNames, "LOM");
  f.s.priorUserLength = 24;
  f.s.priorAdjKind = 4;
  adjsrs(f.s, f.s, f.s, f.s, 24, 12, {2000, 1}, 0, 0, 0, 0);
  EXPECT_STREQ(f.s.priorNames, "LOM+LPY");
  f.s.priorNamesLength = 60;  // "+LPY" would end at 64 of 63 characters
  adjsrs(f.s, f.s, f.s, f.s, 24, 12, {2000, 1}, 0, 0, 0, 0);
  EXPECT_EQ(f.s.priorNamesLength, 60);
  f.s.priorNamesLength = 59;
  adjsrs(f.s, f.s, f.s, f.s, 24, 12, {2000, 1}, 0, 0, 0, 0);
  EXPECT_EQ(f.s.priorNamesLength, 63);
}

TEST(CalendarArrays, TypesOfMonth) {
  engineFixture f;
  f.s.workArrayLength = 12;
  std::vector<std::int32_t> codes(13);
  std::vector<double> lengths(13), adjusted(13), deviations(13);
  f.s.monthTypeCodes = codes.data();
  f.s.periodLengths = lengths.data();
  f.s.adjustedLengths = adjusted.data();
  f.s.leapDeviations = deviations.data();
  lomfact(f.s, f.s, 12, 1, {2000, 1}, 1, 12, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(f.s.f4Mode, 1);
  EXPECT_EQ(codes[1], 13);  // Saturday, 31 days
  EXPECT_EQ(codes[2], 23);  // Tuesday, 29 days
  EXPECT_EQ(codes[4], 6);   // April 2000: Saturday, 30 days
  EXPECT_EQ(deviations[2], 0.75);
  EXPECT_EQ(adjusted[2], 28.25);
  EXPECT_EQ(f.s.meanLength, 30.4375);
  lomfact(f.s, f.s, 12, 0, {2007, 4}, 1, 1, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(codes[1], 7);  // April 2007 begins on a Sunday: 30 days
}

TEST(RegressionFactors, BackToTheDataScale) {
  engineFixture f;
  const int n = 4;
  f.s.workArrayLength = 8;
  f.s.seasonalPeriod = 4;
  f.s.extBackStart = 1;
  f.s.extSeriesEnd = f.s.extForecastEnd = 4;
  f.s.effTd = 1;
  f.s.extSpanOffset = 0;
  std::vector<double> y = {0, 1, 2, 3, 4}, noMissing(9), noOutliers(9);
  std::vector<double> calendar(9, 0.1), zero(9, 0.0), holiday(9, 0.0);
  std::vector<double> ao(9), ls(9), tc(9), us(9), user(9), regAdj(9), cal(9);
  std::vector<double> saved(9);
  f.s.regAdjusted = regAdj.data();
  f.s.calAdjusted = cal.data();
  f.s.savedEffects[0] = saved.data();
  std::int32_t extent = 0;
  regfact(f.s, f.s, f.s, f.s, f.s, y.data(), noMissing.data(),
          noOutliers.data(), calendar.data(), ao.data(), ls.data(), tc.data(),
          us.data(), user.data(), zero.data(), holiday.data(), 1, 0.0, n,
          extent);
  EXPECT_EQ(extent, n + 4);  // no forecasts: n + s effect values
  for (int t = 1; t <= n; ++t) {
    EXPECT_NEAR(y[t], std::exp(t), 1e-12);
    EXPECT_NEAR(regAdj[t], std::exp(t - 0.1), 1e-12);
    EXPECT_NEAR(saved[t], std::exp(0.1), 1e-15);
  }
  // Before the model span, a log's effect factors are 1.
  f.s.extBackStart = 3;
  f.s.extSpanOffset = 2;
  y = {0, 1, 2, 1, 2};
  calendar.assign(9, 0.1);
  regfact(f.s, f.s, f.s, f.s, f.s, y.data(), noMissing.data(),
          noOutliers.data(), calendar.data(), ao.data(), ls.data(), tc.data(),
          us.data(), user.data(), zero.data(), holiday.data(), 5, 0.0, 2,
          extent);
  EXPECT_EQ(saved[1], 1.0);
  EXPECT_EQ(saved[2], 1.0);
}

TEST(ModelBackup, SaveAndRestore) {
  engineFixture f;
  std::int32_t ok = 0;
  armaset(f.s, f.s, f.s, f.s, 0, 1, 1, 0, 1, 1, ok);
  f.s.arimaCoefficients[3] = 0.4;
  f.s.innovationVariance = 2.0;
  f.s.crossProductFactor[10] = 5.0;
  addreg(f.s, f.s, f.s, f.s, 0.5, 300, 0, 300, 1, 1);
  f.s.priorAdjusted = 1;  // without user factor series: saved as 0
  mdlsave(f.s, f.s, 1, 0, 0);
  f.s.arimaCoefficients[3] = 0.9;
  f.s.innovationVariance = 3.0;
  f.s.crossProductFactor[10] = 6.0;
  regclr(f.s, f.s);
  mdlrest(f.s, f.s, 1, 0, 0);
  EXPECT_EQ(f.s.arimaCoefficients[3], 0.4);
  EXPECT_EQ(f.s.innovationVariance, 2.0);
  EXPECT_EQ(f.s.crossProductFactor[10], 5.0);
  EXPECT_EQ(f.s.regressorCount, 1);
  EXPECT_EQ(f.s.regressorFixed[1], 1);
  EXPECT_EQ(f.s.priorAdjusted, 0);
  EXPECT_EQ(f.s.arimaLags[4], 12);  // the structure is not touched

  f.s.priorAdjusted = 2;
  f.s.priorFactorCount = 1;
  mdlsave(f.s, f.s, 0, 0, 0);
  f.s.priorAdjusted = 0;
  mdlrest(f.s, f.s, 0, 0, 0);
  EXPECT_EQ(f.s.priorAdjusted, 2);

  f.s.priorAdjKind = 2;  // saved
  mdlsave(f.s, f.s, 1, 0, 0);
  f.s.priorAdjKind = 0;
  f.s.tdWithLeapYear = 1;
  f.s.transformCode = 1;
  mdlsave(f.s, f.s, 1, 0, 0);  // log with TD: the saved kind comes back
  EXPECT_EQ(f.s.priorAdjKind, 2);
}

}  // namespace
}  // namespace zov
