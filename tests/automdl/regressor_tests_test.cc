// AICC tests of the trading-day and user-defined regressor groups.
#include <gtest/gtest.h>

#include <cmath>

#include "automdl/automdl.h"
#include "automdl/fit_support.h"
#include "automdl/model_checks.h"
#include "model_fixture.h"
#include "regarima/regression_list.h"
#include "regarima/rgarma.h"

namespace zov {
namespace {

using Vec = std::vector<double>;

// Monday-minus-Sunday day counts of the months from January 1949.
Vec mondayContrast(int months) {
  static const int lengths[12] = {31, 28, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  Vec out;
  int weekday = 6;  // 1 January 1949 was a Saturday (0 Sunday)
  for (int i = 0; i < months; ++i) {
    const int year = 1949 + i / 12, month = i % 12;
    int days = lengths[month];
    if (month == 1 && year % 4 == 0) days = 29;
    int count[7] = {};
    for (int d = 0; d < days; ++d) ++count[(weekday + d) % 7];
    weekday = (weekday + days) % 7;
    out.push_back(count[1] - count[0]);
  }
  return out;
}

struct testFixture : testing::modelFixture {
  Vec y, resid;
  explicit testFixture(Vec series, std::int32_t automatic = 1)
      : testing::modelFixture(series, 12), y(std::move(series)) {
    s.transformCode = 1;
    s.transformPower = 0;
    s.autoModelOn = automatic;
    std::int32_t ok = 1;
    armaset(s, s, s, s, 0, 1, 1, 0, 1, 1, ok);
    resid.assign(static_cast<std::size_t>(s.workArrayLength) + 72, 0.0);
    designFor(s, s, s, s, s, y.data(), static_cast<int>(y.size()), 0);
  }
  // printItem: the print item that shows the comparison of the two fits.
  std::int32_t tdaicOnce(int code, std::int32_t printItem = 0) {
    s.tdTestCode = code;
    std::int32_t eff = 0, count = 0, size = 0, fail = 0, pos = 0, trend = 0,
                 zero = 0, off = 0;
    if (printItem > 0) s.tablePrintFlags[printItem] = 1;
    tdaic(s, s, s, s, s, s, y.data(), resid.data(), eff, count, size, fail, pos,
          trend, zero, printItem, zero, zero, zero, off);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(off, 0);  // the print switch is back
    return pos;
  }
};

TEST(RegressorTests, AiccDecisionWithoutANumber) {
  // The group stays when the fit without it has the larger AICC; equal
  // values drop it.  An AICC that is not a number decides nothing: the
  // model stays as it came (a trading-day group present on entry stays, an
  // absent one is not added, the user-defined group, always present when
  // tested, stays), where the plain comparison would be false and drop or
  // leave out the group whatever the other fit gave.
  struct Case {
    double without, with;
    bool present, keep;
  };
  const double nan = NAN;
  const Case cases[] = {
      {-100.0, -100.001, true, true},  {-100.0, -100.0, true, false},
      {-100.0, -100.0, false, false},  {-100.001, -100.0, false, false},
      {nan, -100.0, true, true},       {-100.0, nan, true, true},
      {nan, nan, true, true},          {nan, -100.0, false, false},
      {-100.0, nan, false, false},     {nan, nan, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keepGroup(c.without, c.with, c.present), c.keep)
        << c.without << " " << c.with << " " << c.present;
}

TEST(RegressorTests, TradingDayBothWays) {
  // A strong Monday effect planted in the log series: the six trading-day
  // regressors are added (tdPos 2); a second test finds them present and
  // keeps them (tdPos 0, the model as it was).  The plain series keeps
  // the model without them when they do not lower the AICC.
  Vec y = testing::logOf(testing::sampleSeries("airline.csv"));
  const Vec monday = mondayContrast(144);
  for (int t = 0; t < 144; ++t) y[t] += 0.05 * monday[t];
  // Shown or not, the comparison decides alike.
  for (const std::int32_t item : {10, 0}) {
    testFixture f(y);
    EXPECT_EQ(f.tdaicOnce(2, item), 2) << item;
    EXPECT_EQ(f.s.fatal, 0) << item;
  }
  // Within the automatic choice (tolerant fits) and for a model the user
  // gave (strict fits, whose failures show in the error code alone).
  for (const std::int32_t automatic : {1, 0}) {
    SCOPED_TRACE(automatic);
    testFixture f(y, automatic);
    EXPECT_EQ(f.tdaicOnce(2), 2);
    EXPECT_EQ(f.s.regressorCount, 6);
    EXPECT_EQ(f.s.fatal, 0);
    EXPECT_EQ(f.tdaicOnce(2), 0);
    EXPECT_EQ(f.s.regressorCount, 6);
    EXPECT_EQ(f.s.fatal, 0);
    EXPECT_NEAR(f.s.regressorCoefficients[1], 0.05, 0.01);
  }
}

TEST(RegressorTests, CalendarTTests) {
  // The airline model with a constant on log airline passengers plus
  // a t^2 (t = 1 .. 144), whose doubly differenced mean is 24a.  The
  // constant's t, from
  //   y <- log(AirPassengers) + a * seq_along(AirPassengers)^2
  //   z <- diff(diff(y, 12)); f <- arima(z, c(0,0,1), list(order=c(0,0,1),
  //     period=12), include.mean=TRUE, method="ML")
  //   f$coef["intercept"] / sqrt(f$var.coef["intercept", "intercept"])
  // is -0.1678596 for a = 0 and 1.549205 for a = 7e-5: mode 1 (the limit
  // constTLimit 1.0) keeps the second, mode 0 (1.96) drops both.  The
  // t here takes its standard error from the regression's cross products
  // given the ARMA estimates, R's from the joint information matrix: they
  // agree to about 1 %.
  const Vec base = testing::logOf(testing::sampleSeries("airline.csv"));
  const struct {
    double a, t;
    int mode, removed;
  } cases[] = {
      {0.0, -0.1678596, 1, 1}, {7e-5, 1.549205, 1, 0}, {7e-5, 1.549205, 0, 1}};
  for (const auto& c : cases) {
    Vec y = base;
    for (int k = 0; k < 144; ++k) y[k] += c.a * (k + 1) * (k + 1);
    testFixture f(y);
    f.s.constantTest = 1;
    f.s.constTLimit = 1.0;
    // No constant, no calendar groups: nothing is touched.
    int removed = 5;
    rmlpyr(f.s, f.s, f.s, f.s, f.s, f.s, f.y.data(), removed, c.mode, false);
    EXPECT_EQ(removed, 5);
    addConstant(f.s, f.s, f.s, f.s);
    designFor(f.s, f.s, f.s, f.s, f.s, f.y.data(), 144, 0);
    std::int32_t m = 0, nEff = 0, tolerant = 1;
    estimateModel(f.s, f.s, f.s, f.s, f.s, f.resid.data(), m, nEff, tolerant);
    ASSERT_EQ(f.s.fatal, 0);
    Vec t(2, 0.0);
    regtval(f.s, f.s, t.data());
    EXPECT_NEAR(t[1], c.t, 0.015) << c.a;
    // One regressor: the implied coefficient's statistic is minus its t.
    EXPECT_NEAR(tdsumt(f.s, f.s, findGroup(f.s, kGroupConstant)), -t[1], 1e-12);
    removed = 0;
    rmlpyr(f.s, f.s, f.s, f.s, f.s, f.s, f.y.data(), removed, c.mode, false);
    EXPECT_EQ(removed, c.removed) << c.a << " mode " << c.mode;
    EXPECT_EQ(f.s.regressorCount, 1 - c.removed);
  }
}

TEST(RegressorTests, PreTestOfCalendarEffectsAndConstant) {
  // regpret on the airline model of log airline passengers plus a t^2,
  // with no regressor at entry: the constant always goes in, the trading
  // day when tdTestCode is above 0 (a Monday effect of 0.05 times the
  // Monday-minus-Sunday count planted or not).  The constant's t for
  // a = 0, 8e-5 and 1.2e-4 is -0.1678596, 1.7945 and 2.77568 (R, as in
  // CalendarTTests above), so 1.96 keeps the last only and 1.6 (lowLimit)
  // the last two.  With the trading-day contrasts (a = 1.2e-4) no |t| of
  // them reaches 1.96, the constant's stays above it:
  //   d <- seq(as.Date("1949-01-01"), as.Date("1960-12-31"), by = "day")
  //   m <- format(d, "%Y-%m"); w <- as.POSIXlt(d)$wday
  //   cnt <- sapply(0:6, function(k) tapply(w == k, m, sum))
  //   td <- cnt[, 2:7] - cnt[, 1]
  //   y <- log(AirPassengers) + 1.2e-4 * seq_along(AirPassengers)^2
  //   f <- arima(diff(diff(y, 12)), c(0,0,1), list(order=c(0,0,1),
  //     period=12), xreg=diff(diff(td, 12)), include.mean=TRUE, method="ML")
  //   f$coef / sqrt(diag(f$var.coef))
  // gives intercept 2.573 and contrasts -1.050 -0.965 -0.339 -0.808 0.837
  // 0.656.  The planted Monday effect makes one contrast significant: the
  // stricter rule, which looks at the next-to-last significant one, has
  // none to look at and keeps the group.  The Easter regressor (the share
  // of the eight days before Easter in each month) added beside the
  // constant has t 1.968, from
  //   easter <- function(y) { a <- y %% 19; b <- y %/% 100; c <- y %% 100
  //     d <- b %/% 4; e <- b %% 4; f <- (b + 8) %/% 25
  //     g <- (b - f + 1) %/% 3; h <- (19*a + b - d - g + 15) %% 30
  //     i <- c %/% 4; k <- c %% 4; l <- (32 + 2*e + 2*i - h - k) %% 7
  //     m <- (a + 11*h + 22*l) %/% 451; mo <- (h + l - 7*m + 114) %/% 31
  //     dy <- ((h + l - 7*m + 114) %% 31) + 1
  //     as.Date(sprintf("%d-%02d-%02d", y, mo, dy)) }
  //   x <- matrix(0, 12, 12)
  //   for (yr in 1949:1960) { days <- easter(yr) - 1:8
  //     for (k in as.integer(format(days, "%m")))
  //       x[yr - 1948, k] <- x[yr - 1948, k] + 1/8 }
  //   f <- arima(diff(diff(y, 12)), c(0,0,1), list(order=c(0,0,1),
  //     period=12), xreg=diff(diff(as.vector(t(x)), 12)),
  //     include.mean=TRUE, method="ML")
  // (y with a = 1.2e-4): kept under 1.6, too close to 1.96 to judge there.
  const Vec base = testing::logOf(testing::sampleSeries("airline.csv"));
  const Vec monday = mondayContrast(144);
  const struct {
    double a, mondayEffect;
    int tdCode, lowLimit, skipConstant, extraTdRule, easter;
    int regressors, constantKept;  // after the test; -1: left as it was
  } cases[] = {
      {0.0, 0.0, 0, 0, 0, 0, 0, 0, 0},      // constant added, then removed
      {8e-5, 0.0, 0, 0, 0, 0, 0, 0, 0},     // |t| 1.79 < 1.96
      {8e-5, 0.0, 0, 1, 0, 0, 0, 1, 1},     // |t| 1.79 >= 1.6
      {1.2e-4, 0.0, 0, 0, 0, 0, 0, 1, 1},   // |t| 2.78
      {0.0, 0.0, 0, 0, 1, 0, 0, 1, -1},     // constant not tested
      {1.2e-4, 0.0, 2, 0, 0, 0, 0, 1, 1},   // no calendar effect: td goes
      {1.2e-4, 0.05, 2, 0, 0, 0, 0, 7, 1},  // Monday effect: td stays
      {1.2e-4, 0.05, 2, 0, 0, 1, 0, 7, 1},  // ... under the stricter rule
      {1.2e-4, 0.0, 0, 1, 0, 0, 1, 2, 1},   // holiday |t| 1.97 >= 1.6
  };
  for (const auto& c : cases) {
    Vec y = base;
    for (int k = 0; k < 144; ++k)
      y[k] += c.a * (k + 1) * (k + 1) + c.mondayEffect * monday[k];
    testFixture f(y);
    f.s.tdTestCode = c.tdCode;
    f.s.easterTest = c.easter;
    int kept = -1;
    std::int32_t m = 0, nEff = 0, size = 0;
    regpret(f.s, f.s, f.s, f.s, f.s, f.s, f.y.data(), f.resid.data(), m, nEff,
            size, c.lowLimit, c.skipConstant, kept, 0, c.extraTdRule);
    const std::string where = "case a " + std::to_string(c.a) + " td " +
                              std::to_string(c.tdCode) + " low " +
                              std::to_string(c.lowLimit);
    ASSERT_EQ(f.s.fatal, 0) << where;
    EXPECT_EQ(f.s.regressorCount, c.regressors) << where;
    EXPECT_EQ(kept, c.constantKept) << where;
    EXPECT_EQ(hasConstant(f.s), c.constantKept != 0) << where;
    EXPECT_EQ(findGroup(f.s, 303) != 0, c.tdCode > 0 && c.regressors > 1)
        << where;
    EXPECT_EQ(findGroup(f.s, 309) != 0, c.easter > 0 && c.regressors > 1)
        << where;
    if (c.easter) {
      // The eight-day Easter regressor's t (R below gives 1.968).
      Vec t(static_cast<std::size_t>(f.s.regressorCount) + 1, 0.0);
      regtval(f.s, f.s, t.data());
      EXPECT_NEAR(t[static_cast<std::size_t>(
                      f.s.groupPointers[findGroup(f.s, 309) - 1])],
                  1.968, 0.015);
    }
  }
}

}  // namespace
}  // namespace zov

namespace zov {
namespace {

// A log series with the arrays of the prior adjustment: the data in the
// prepared series, the prior factors dated from the first observation, the
// X-11 prior factors and the prior-adjusted series of the passes, and the
// airline model.
struct leapFixture : testing::modelFixture {
  Vec y, resid, x11Prior, extended, modified;
  leapFixture(const Vec& data, int period, seriesDate start)
      : testing::modelFixture(data, period, start), y(testing::logOf(data)) {
    const int W = s.workArrayLength, n = static_cast<int>(data.size());
    s.transformCode = 1;
    s.transformPower = 0;
    s.priorFactorMode = PriorFactorMode::kMultiplicative;
    s.autoModelOn = 1;
    s.priorFactorStart = start;
    s.priorCopyPos = 1;
    s.posLastObs = n;
    s.dataObsFromSeriesStart = s.seriesObsPlusBeyond = n;
    x11Prior.assign(static_cast<std::size_t>(W) + 1, 1.0);
    extended.assign(static_cast<std::size_t>(W) + 1, 0.0);
    modified.assign(static_cast<std::size_t>(W) + 1, 0.0);
    // The passes' series as the first pass leaves it: no prior factors yet.
    std::copy(prepared.begin(), prepared.end() - 1, extended.begin());
    std::copy(prepared.begin(), prepared.end() - 1, modified.begin());
    s.priorAdjFactors = x11Prior.data();
    s.extendedSeries = extended.data();
    s.x11ModSeries = modified.data();
    std::int32_t ok = 1;
    armaset(s, s, s, s, 0, 1, 1, 0, 1, 1, ok);
    resid.assign(static_cast<std::size_t>(W) + 72, 0.0);
    designFor(s, s, s, s, s, y.data(), n, 0);
  }
  // The trading-day regressors of tdTestCode 1 with the leap-year effect
  // in the prior factors, as the set-up leaves a log model with TD.
  void tradingDayWithLeapPrior() {
    s.tdTestCode = 1;
    addcal(s, s, s, s, 0, s.seriesStart, 0, 0, s.seasonalPeriod, 1, 0, 0);
    s.tdWithLeapYear = 1;
    s.priorAdjKind = 4;
    const Vec b = calendarPriorFactors(s, s, s);
    std::copy_n(b.begin(), s.priorFactorRows, s.priorFactors);
    s.priorAdjusted = 1;
    publishPriorFactors(s, s, s, s, s);
    rebuildModelSeries(s, s, s, s, s, y.data());
    designFor(s, s, s, s, s, y.data(), s.modelSpanLength, 0);
  }
  std::int32_t tdaicOnce(int code, std::int32_t trend = 0) {
    s.tdTestCode = code;
    std::int32_t eff = 0, count = 0, size = 0, fail = 0, pos = 0, zero = 0,
                 off = 0;
    tdaic(s, s, s, s, s, s, y.data(), resid.data(), eff, count, size, fail, pos,
          trend, zero, zero, zero, zero, zero, off);
    EXPECT_EQ(fail, 0);
    return pos;
  }
  // Observation i (from 0) of the model series must be the log of the data
  // over the prior factor f, and the passes' series the data over f.
  void expectSeriesOver(int i, double f, const std::string& where) {
    const double data = prepared[static_cast<std::size_t>(i) + 1];
    EXPECT_NEAR(y[static_cast<std::size_t>(i)], std::log(data / f), 1e-12)
        << where;
    EXPECT_NEAR(extended[static_cast<std::size_t>(i) + 1], data / f, 1e-9)
        << where;
    EXPECT_NEAR(modified[static_cast<std::size_t>(i) + 1], data / f, 1e-9)
        << where;
    EXPECT_NEAR(x11Prior[static_cast<std::size_t>(i) + 1], f, 1e-15) << where;
    EXPECT_NEAR(s.priorFactors[i], f, 1e-15) << where;
  }
};

constexpr double kLeapFeb = 29.0 / 28.25;

TEST(RegressorTests, TradingDayAiccMovesTheLeapYearPrior) {
  // The AICC test on log series, from either side.  The AICCs of the
  // airline model with and without the six trading-day contrasts (Monday
  // .. Saturday less Sunday) and the leap-year prior factors, the Jacobian
  // -sum(log(y)) over observations s + 2 .. n:
  //   y <- as.numeric(AirPassengers); n <- 144
  //   d <- seq(as.Date("1949-01-01"), as.Date("1960-12-31"), by = "day")
  //   m <- format(d, "%Y-%m"); w <- as.POSIXlt(d)$wday
  //   cnt <- sapply(0:6, function(k) tapply(w == k, m, sum))
  //   td <- cnt[, 2:7] - cnt[, 1]
  //   yr <- 1949 + (0:143) %/% 12; mo <- (0:143) %% 12 + 1
  //   lpy <- ifelse(mo == 2, ifelse(yr %% 4 == 0, 29, 28) / 28.25, 1)
  //   f <- arima(diff(diff(log(y / lpy), 12)), c(0,0,1),
  //     list(order=c(0,0,1), period=12), xreg=diff(diff(td, 12)),
  //     include.mean=FALSE, method="ML")
  //   J <- -sum(log(y[14:n])); e <- 131; k <- 9
  //   -2 * (f$loglik + J) + 2 * e * k / (e - k - 1)
  // gives 976.527401 (the same from arima(log(y / lpy), c(0,1,1),
  // list(order=c(0,1,1), period=12), xreg=td, method="ML", kappa=1e10));
  // without td and lpy (k = 3) 987.384531: the trading day stays.  The
  // quarterly UK gas series (UKgas, the contrasts by quarter, lpy 91/90.25
  // or 90/90.25 in first quarters, period 4, J over observations 6 .. 108,
  // e = 103) gives 996.584252 with them and 992.803436 without: it goes.
  const Vec airline = testing::sampleSeries("airline.csv");
  const Vec gas = testing::sampleSeries("ukgas.csv");
  const struct {
    const char* name;
    bool present;  // trading day with the leap-year prior at entry
    std::int32_t pos, kind, leap;
    int regressors;
    double firstLeap, aicc;  // the prior factor of the first leap period
  } cases[] = {
      {"airline, added and kept", false, 2, 4, 1, 6, kLeapFeb, 976.527401},
      {"airline, present and kept", true, 0, 4, 1, 6, kLeapFeb, 987.384531},
      {"gas, added and dropped", false, 0, 0, 0, 0, 1.0, 996.584252},
      {"gas, present and removed", true, 1, 1, 0, 0, 1.0, 992.803436},
  };
  for (const auto& c : cases) {
    const bool monthly = c.name[0] == 'a';
    leapFixture f(monthly ? airline : gas, monthly ? 12 : 4,
                  monthly ? seriesDate{1949, 1} : seriesDate{1960, 1});
    if (c.present) f.tradingDayWithLeapPrior();
    const Vec before = f.y;
    EXPECT_EQ(f.tdaicOnce(1), c.pos) << c.name;
    ASSERT_EQ(f.s.fatal, 0) << c.name;
    // The AICC of the second fit, on the scale of the data.
    EXPECT_NEAR(f.s.mleAicc, c.aicc, 2e-4) << c.name;
    EXPECT_EQ(f.s.priorAdjKind, c.kind) << c.name;
    EXPECT_EQ(f.s.tdWithLeapYear, c.leap) << c.name;
    EXPECT_EQ(f.s.regressorCount, c.regressors) << c.name;
    EXPECT_EQ(findGroup(f.s, 306), 0) << c.name;  // never a regressor
    // February 1952 (37) and 1949 (1), or the first quarters of 1960 (0)
    // and 1961 (4).
    const int leapAt = monthly ? 37 : 0, plainAt = monthly ? 1 : 4;
    f.expectSeriesOver(leapAt, c.firstLeap, c.name);
    const double plain = c.leap ? (monthly ? 28.0 / 28.25 : 90.0 / 90.25) : 1.0;
    f.expectSeriesOver(plainAt, plain, c.name);
    EXPECT_EQ(f.s.priorAdjApplied, c.leap) << c.name;
    if (c.pos == 0) {  // the caller's model: its series as it was
      for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_NEAR(f.y[i], before[i], 1e-12) << c.name << " at " << i;
    }
    if (c.pos == 2) {
      EXPECT_EQ(std::string(f.s.priorNames, 3), "LPY");
      EXPECT_EQ(f.s.priorAdjusted, 1);
    }
  }
}

TEST(RegressorTests, CalendarTTestsMoveTheLeapYearPrior) {
  // The calendar t-tests (rmlpyr) and the combined pre-test (regpret) on
  // airline passengers, as they are or with a Monday effect planted
  // (exp(0.05) per Monday more than Sundays).  Without it no contrast
  // reaches |t| 1.96 (the derived Sunday coefficient has 1.82), so the
  // trading day goes, and with it the leap-year effect: out of the prior
  // factors of the log series (adjustment kind 0 after the t-tests, 1 after
  // the pre-test), never a regressor.  With it the trading day stays with
  // the leap-year prior factors; on the untransformed series the pre-test
  // adds the leap-year regressor instead.
  const Vec base = testing::sampleSeries("airline.csv");
  const Vec monday = mondayContrast(144);
  const struct {
    const char* name;
    bool preTest, planted, logScale;
    std::int32_t kind, leap;
    bool td, leapRegressor;
    double feb1952;  // prior factor of the first leap February in the data
  } cases[] = {
      {"t-tests, no effect", false, false, true, 0, 0, false, false, 1.0},
      {"t-tests, Monday effect", false, true, true, 4, 1, true, false,
       kLeapFeb},
      {"pre-test, no effect", true, false, true, 1, 0, false, false, 1.0},
      {"pre-test, Monday effect", true, true, true, 4, 1, true, false,
       kLeapFeb},
      {"pre-test, untransformed", true, true, false, 0, 1, true, true, 1.0},
  };
  for (const auto& c : cases) {
    Vec data = base;
    if (c.planted)
      for (int t = 0; t < 144; ++t) data[t] *= std::exp(0.05 * monday[t]);
    leapFixture f(data, 12, {1949, 1});
    if (!c.logScale) {
      f.s.transformCode = 4;
      f.s.transformPower = 1.0;
      f.y = data;
      designFor(f.s, f.s, f.s, f.s, f.s, f.y.data(), 144, 0);
    }
    if (c.preTest) {
      f.s.tdTestCode = 1;
      int kept = -1;
      std::int32_t m = 0, nEff = 0, size = 0;
      regpret(f.s, f.s, f.s, f.s, f.s, f.s, f.y.data(), f.resid.data(), m, nEff,
              size, 0, 1, kept, 0, 0);
    } else {
      f.tradingDayWithLeapPrior();
      std::int32_t m = 0, nEff = 0, tolerant = 1;
      estimateModel(f.s, f.s, f.s, f.s, f.s, f.resid.data(), m, nEff, tolerant);
      int removed = 0;
      rmlpyr(f.s, f.s, f.s, f.s, f.s, f.s, f.y.data(), removed, 0, false);
      EXPECT_EQ(removed, c.td ? 0 : 1) << c.name;
    }
    ASSERT_EQ(f.s.fatal, 0) << c.name;
    EXPECT_EQ(f.s.priorAdjKind, c.kind) << c.name;
    EXPECT_EQ(f.s.tdWithLeapYear, c.leap) << c.name;
    EXPECT_EQ(findGroup(f.s, 303) != 0, c.td) << c.name;
    EXPECT_EQ(findGroup(f.s, 306) != 0, c.leapRegressor) << c.name;
    // The pre-test also puts the constant in; untested here, it stays.
    EXPECT_EQ(f.s.regressorCount,
              (c.td ? 6 : 0) + (c.leapRegressor ? 1 : 0) + (c.preTest ? 1 : 0))
        << c.name;
    if (c.logScale) f.expectSeriesOver(37, c.feb1952, c.name);
    EXPECT_EQ(f.s.priorFactors[37], c.feb1952) << c.name;
  }
}

TEST(RegressorTests, TrendOnlyAiccFoldsLengthOfMonth) {
  // A trend-only adjustment tests the trading day with the length of month:
  // on the log series its factors (days / 30.4375) are the prior factors
  // folded in, computed for the kind the test sets, not the leap-year
  // factors of the kind before it.  Its AICC equals the leap-year one
  // (the month lengths differ from the leap-year factors by a fixed
  // seasonal pattern that the seasonal difference removes):
  //   lom <- rowSums(cnt) / 30.4375  (cnt, y, td, J, e as above)
  //   f <- arima(diff(diff(log(y / lom), 12)), c(0,0,1),
  //     list(order=c(0,0,1), period=12), xreg=diff(diff(td, 12)),
  //     include.mean=FALSE, method="ML")
  //   -2 * (f$loglik + J) + 2 * e * 9 / (e - 9 - 1)
  // gives 976.527401: the trading day stays.
  leapFixture f(testing::sampleSeries("airline.csv"), 12, {1949, 1});
  EXPECT_EQ(f.tdaicOnce(1, 1), 2);
  ASSERT_EQ(f.s.fatal, 0);
  EXPECT_NEAR(f.s.mleAicc, 976.527401, 2e-4);
  EXPECT_EQ(f.s.priorAdjKind, 2);
  EXPECT_EQ(findGroup(f.s, 304), 0);
  f.expectSeriesOver(37, 29 / 30.4375, "February 1952");
  f.expectSeriesOver(2, 31 / 30.4375, "March 1949");
  EXPECT_EQ(std::string(f.s.priorNames, 3), "LOM");
}
}  // namespace
}  // namespace zov
