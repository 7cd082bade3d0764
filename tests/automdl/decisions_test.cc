// The decision rules of the automatic model choice, case by case.
#include "automdl/decisions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/missing.h"

namespace zov {
namespace {

TEST(DiffDecisions, UnitRootCount) {
  // Limit 25/24.  A real root at 1.03 counts; a complex pair of modulus 1.03
  // with |Im| 0.3 counts with neither member (the member with the negative
  // imaginary part is judged by |Im| too); a near-real root beyond the limit
  // only gives its inverse modulus.
  const double limit = 25.0 / 24.0;
  struct Case {
    arRoot roots[2];
    int n;
    int units;
    double inverse;  // missing: unchanged
  };
  const Case cases[] = {
      {{{1.03, 0.0, 1.03}}, 1, 1, kMissing},
      {{{0.985, 0.3, 1.03}, {0.985, -0.3, 1.03}}, 2, 0, kMissing},
      {{{1.02, 0.04, 1.0208}, {1.02, -0.04, 1.0208}}, 2, 2, kMissing},
      {{{1.25, 0.0, 1.25}, {2.0, 0.01, 2.0}}, 2, 0, 0.8},
      {{{-1.01, 0.0, 1.01}}, 1, 0, kMissing},
  };
  for (const Case& c : cases) {
    double inv = kMissing;
    EXPECT_EQ(countUnitRoots(c.roots, c.n, limit, inv), c.units);
    if (isMissing(c.inverse))
      EXPECT_TRUE(isMissing(inv));
    else
      EXPECT_DOUBLE_EQ(inv, c.inverse);
  }
}

TEST(DiffDecisions, LaterCycles) {
  struct Case {
    const char* name;
    diffCycle w;
    diffCycleFit fit;
    int dc, Dc, e, X;
  };
  const double M = kMissing;
  const Case cases[] = {
      // V = 0.098 in cycle 2: phi 0.95 and theta 0.9 cancel, nothing from
      // the regular rules; m1 = 0.92 from cycle 1 adds a regular difference.
      {"cancel, m1 0.92",
       {2, 0, 0, 0, 0, 0, 0.92, M},
       {0.95, 0.9, 0.3, 0.3, true, 0},
       1,
       0,
       1,
       0},
      // phi 1.03 near one: explosive, no further difference.
      {"explosive",
       {3, 1, 0, 0, 0, 1, M, M},
       {1.03, 0.2, 0.3, 0.3, true, 0},
       1,
       0,
       1,
       1},
      // A regular and a seasonal difference, m1 > m2: the seasonal goes back.
      {"two, m1 > m2",
       {2, 0, 0, 0, 0, 0, 0.95, 0.9},
       {0.95, 0.5, 0.9, 0.2, true, 0},
       1,
       0,
       2,
       0},
      // The same with m1 < m2: the regular goes back.
      {"two, m1 < m2",
       {2, 0, 0, 0, 0, 0, 0.85, 0.9},
       {0.95, 0.5, 0.9, 0.2, true, 0},
       0,
       1,
       2,
       0},
      // With an estimation error |phi| vs |Phi| decides.
      {"two, estimation error",
       {2, 0, 0, 0, 0, 0, 0.95, 0.9},
       {0.95, 0.5, 0.97, 0.2, true, 1},
       0,
       1,
       2,
       0},
      // Far from one and no cancellation: nothing happens.
      {"nothing",
       {3, 1, 1, 0, 0, 13, M, M},
       {0.3, 0.1, 0.2, 0.8, true, 0},
       1,
       1,
       0,
       0},
      // Without a seasonal part step 8 takes a regular difference.
      {"nonseasonal near one",
       {3, 0, 0, 0, 0, 0, M, M},
       {0.9, 0.88, 0, 0, false, 0},
       1,
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    diffCycle w = c.w;
    double V = c.w.r == 2 ? 0.1 : 0.098;
    EXPECT_EQ(diffDecide(w, c.fit, 12, 0.88, V), 0);
    EXPECT_EQ(w.dc, c.dc);
    EXPECT_EQ(w.Dc, c.Dc);
    EXPECT_EQ(w.e, c.e);
    EXPECT_EQ(w.X, c.X);
  }
  // A missing phi asks the caller to fail the series; V is lowered anyway.
  diffCycle w;
  w.r = 2;
  double V = 0.1;
  EXPECT_EQ(diffDecide(w, {kMissing, 0, 0, 0, true, 0}, 12, 0.88, V), 1);
  EXPECT_DOUBLE_EQ(V, 0.098);
}

TEST(DiffDecisions, CycleEnds) {
  struct Case {
    int dc, Dc, e, r, dmax, Dmax;
    int more, dcOut, DcOut;
  };
  const Case cases[] = {
      {3, 0, 1, 1, 2, 1, 1, 2, 0},  // three regular unit roots: dc 2, next
      {0, 2, 1, 1, 2, 1, 1, 0, 1},  // two seasonal: Dc 1
      {2, 0, 2, 1, 1, 1, 0, 1, 0},  // dmax 1: ends after cycle 1 with d 1
      {0, 0, 0, 1, 2, 1, 1, 0, 0},  // no root in cycle 1: cycle 2 follows
      {0, 0, 0, 2, 2, 1, 0, 0, 0},  // nothing in cycle 2: the cycles end
      {1, 0, 1, 7, 2, 1, 0, 1, 0},  // an event in cycle 7: no eighth
      {1, 0, 1, 6, 2, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    diffCycle w;
    w.dc = c.dc;
    w.Dc = c.Dc;
    w.e = c.e;
    w.r = c.r;
    EXPECT_EQ(diffCycleEnd(w, 12, c.dmax, c.Dmax), c.more);
    EXPECT_EQ(w.dc, c.dcOut);
    EXPECT_EQ(w.Dc, c.DcOut);
    // c is computed before the counts are clipped to the maxima.
    EXPECT_EQ(w.c, c.dmax == 1 ? 2 : w.dc + 12 * w.Dc);
  }
}

TEST(DiffDecisions, MeanTestCriticalValues) {
  const struct {
    int n;
    bool differenced;
    double cv;
  } cases[] = {{80, false, 1.96},  {100, false, 2.0}, {200, false, 2.0},
               {201, false, 2.55}, {80, true, 1.96},  {100, true, 1.98},
               {155, true, 1.98},  {156, true, 2.1},  {230, true, 2.1},
               {231, true, 2.3},   {350, true, 2.3},  {351, true, 2.5}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(meanTestCritical(c.n, c.differenced), c.cv) << c.n;
}

TEST(DiffDecisions, FirstTestModel) {
  // (p 0 0)(P 0 0) of cycle 1 by the period and the first AR order.
  const struct {
    int period;
    bool seasonal;
    int firstAr;
    modelOrders m;
  } cases[] = {
      {12, true, 2, {2, 0, 0, 1, 0, 0}},  // monthly default
      {4, true, 4, {3, 0, 0, 1, 0, 0}},   // quarterly with order 4
      {4, true, 2, {2, 0, 0, 1, 0, 0}},
      {3, true, 4, {2, 0, 0, 1, 0, 0}},
      {3, true, 1, {1, 0, 0, 1, 0, 0}},
      {2, true, 3, {1, 0, 0, 1, 0, 0}},
      {6, true, 3, {3, 0, 0, 1, 0, 0}},
      {1, false, 2, {2, 0, 0, 0, 0, 0}},   // no seasonal part
      {12, false, 2, {2, 0, 0, 0, 0, 0}},  // fixed seasonal effects
  };
  for (const auto& c : cases)
    EXPECT_EQ(firstDiffTestModel(c.period, c.seasonal, c.firstAr), c.m)
        << c.period << " " << c.firstAr;
}

TEST(DiffDecisions, MaximumLikelihoodRule) {
  // Which test models go on from their Hannan-Rissanen fit to maximum
  // likelihood, and from which starting values.
  using S = diffStart;
  const struct {
    const char* what;
    int r, status;
    bool outside;
    int p, P;
    double phi, Phi;
    int X, dc, Dc;
    bool ml;
    diffStart start;
  } cases[] = {
      {"cycle 1, roots outside", 1, 0, true, 2, 1, 0.6, 0.9, 0, 0, 0, false,
       S::hannanRissanen},
      {"cycle 1, a root inside, p 2", 1, 0, false, 2, 1, 0.6, 0.9, 0, 0, 0,
       true, S::ar01},
      {"cycle 1, a root inside, p 1, phi small", 1, 0, false, 1, 1, 0.9, 0.9, 0,
       0, 0, false, S::hannanRissanen},
      {"cycle 1, a root inside, p 1, phi -1.03", 1, 0, false, 1, 0, -1.03, 0, 0,
       0, 0, true, S::ar01},
      {"cycle 1, a root inside, seasonal AR 1.05", 1, 0, false, 1, 1, 0.5, 1.05,
       0, 0, 0, true, S::ar01},
      {"cycle 1, no seasonal part, Phi unread", 1, 0, false, 1, 0, 0.5, 1.05, 0,
       0, 0, false, S::hannanRissanen},
      {"cycle 1, fit failed (error 2)", 1, 2, true, 2, 1, 0, 0, 0, 0, 0, true,
       S::ar01},
      {"cycle 1, fit failed (residual too large)", 1, -1, true, 2, 1, 0, 0, 0,
       0, 0, true, S::ar01},
      {"cycle 2, fitted, differenced", 2, 0, true, 1, 1, 0.5, 0.5, 0, 1, 0,
       false, S::hannanRissanen},
      {"cycle 2, fitted, nothing differenced", 2, 0, true, 1, 1, 0.5, 0.5, 0, 0,
       0, false, S::hannanRissanen},
      {"cycle 2, fit failed", 2, 2, true, 1, 1, 0, 0, 0, 1, 1, true,
       S::ar01ma02},
      {"cycle 3, explosive before", 3, 0, true, 1, 1, 0, 0, 1, 1, 0, true,
       S::all01},
      {"cycle 3, explosive before, fit failed", 3, -1, true, 1, 1, 0, 0, 1, 0,
       1, true, S::all01},
      {"cycle 3, nothing differenced", 3, 0, true, 1, 1, 0, 0, 0, 0, 0, true,
       S::hannanRissanen},
      {"cycle 3, seasonal difference", 3, 0, true, 1, 1, 0, 0, 0, 0, 1, false,
       S::hannanRissanen},
      {"cycle 4, nothing differenced, fit failed", 4, 2, true, 1, 1, 0, 0, 0, 0,
       0, true, S::ar01ma02},
  };
  for (const auto& c : cases) {
    const diffEstimation e = diffEstRule(c.r, c.status, c.outside, c.p, c.P,
                                         c.phi, c.Phi, c.X, c.dc, c.Dc);
    EXPECT_EQ(e.ml, c.ml) << c.what;
    EXPECT_EQ(e.start, c.start) << c.what;
  }
}

orderEntry entry(double v, int p, int q, int P, int Q) {
  return {v, p, 1, q, P, 1, Q};
}

TEST(OrderSearch, BestFiveList) {
  bestFive b;
  b.insert(entry(-3.0, 0, 1, 0, 1));
  b.insert(entry(-3.2, 1, 1, 0, 1));
  b.insert(entry(-3.0, 2, 1, 0, 1));  // equal: after the earlier one
  EXPECT_EQ(b.e[0].p, 1);
  EXPECT_EQ(b.e[1].p, 0);
  EXPECT_EQ(b.e[2].p, 2);
  EXPECT_FALSE(b.filled(3));
  EXPECT_TRUE(b.has(entry(0, 2, 1, 0, 1)));
  EXPECT_FALSE(b.has(entry(0, 2, 2, 0, 1)));
  for (int k = 0; k < 4; ++k) b.insert(entry(-4.0 - k, 0, 0, k, 0));
  EXPECT_DOUBLE_EQ(b.e[0].v, -7.0);
  EXPECT_DOUBLE_EQ(b.e[4].v, -3.2);   // the last two fell out
  b.insert(entry(-1.0, 2, 2, 1, 1));  // worse than all five: nothing
  EXPECT_DOUBLE_EQ(b.e[4].v, -3.2);
}

TEST(OrderSearch, FinalChoice) {
  struct Case {
    const char* name;
    bestFive list;
    bool balanced;
    int chosen;
  };
  auto make = [](std::initializer_list<orderEntry> es) {
    bestFive b;
    int k = 0;
    for (const orderEntry& x : es) b.e[k++] = x;
    return b;
  };
  const Case cases[] = {
      // f = 1 (spread 0.05): (1 1 1) replaces (2 1 1) at +0.005 (rule 1).
      {"rule 1",
       make({entry(-3.000, 2, 1, 0, 1), entry(-2.995, 1, 1, 0, 1),
             entry(-2.98, 0, 2, 1, 1), entry(-2.97, 2, 2, 1, 1),
             entry(-2.95, 2, 0, 1, 1)}),
       false, 1},
      {"rule 1 too far",
       make({entry(-3.000, 2, 1, 0, 1), entry(-2.992, 1, 1, 0, 1),
             entry(-2.98, 0, 2, 1, 1), entry(-2.97, 2, 2, 1, 1),
             entry(-2.95, 2, 0, 1, 1)}),
       false, 0},
      // (1 1 0) after (0 1 0) at +0.002 < t3 = 0.0025 (rule 2, third case).
      {"rule 2",
       make({entry(-3.000, 0, 0, 0, 1), entry(-2.998, 1, 0, 0, 1),
             entry(-2.98, 0, 2, 1, 1), entry(-2.97, 2, 2, 1, 1),
             entry(-2.95, 2, 0, 1, 1)}),
       false, 1},
      // f = 0.0625 (spread 0.002): t2 = 0.00046875; +0.0004 passes rule 1,
      // +0.0005 does not.
      {"small f",
       make({entry(-3.0000, 2, 1, 0, 1), entry(-2.9996, 1, 1, 0, 1),
             entry(-2.9990, 0, 2, 1, 1), entry(-2.9985, 2, 2, 1, 1),
             entry(-2.9980, 2, 0, 1, 1)}),
       false, 1},
      {"small f too far",
       make({entry(-3.0000, 2, 1, 0, 1), entry(-2.9995, 1, 1, 0, 1),
             entry(-2.9990, 0, 2, 1, 1), entry(-2.9985, 2, 2, 1, 1),
             entry(-2.9980, 2, 0, 1, 1)}),
       false, 0},
      // An all-zero choice passes to the next entry.
      {"all zero",
       make({entry(-3.0, 0, 0, 0, 0), entry(-2.9, 1, 0, 0, 1),
             entry(-2.8, 0, 2, 1, 1)}),
       false, 1},
      // An all-zero choice with nothing after it keeps the choice (no empty
      // entry is ever handed on).
      {"all zero alone", make({entry(-3.0, 0, 0, 0, 0)}), false, 0},
      // Empty entries are never chosen.
      {"empty", make({entry(-3.0, 1, 1, 0, 1)}), true, 0},
      // Balanced models: (0 1 1) (b = 0) replaces (2 1 0) (b = 3) within t1
      // with the same number of ARMA terms... here o differs, so the third
      // balanced case (b = 0 and sigma = 0 within t3) decides.
      {"balanced",
       make({entry(-3.000, 2, 0, 0, 1), entry(-2.999, 0, 1, 0, 1),
             entry(-2.98, 0, 2, 1, 1), entry(-2.97, 2, 2, 1, 1),
             entry(-2.95, 2, 0, 1, 1)}),
       true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bestFiveChoice(c.list, c.balanced), c.chosen);
  }
}

TEST(LjungBoxCheck, SwitchRules) {
  const modelOrders plain{2, 1, 1, 0, 1, 1};
  const double se = 80.0 / 79.0;
  struct Case {
    double c1, se1;
    int N1;
    double c0, se0;
    int N0, pass;
    double seFactor;
    modelOrders m;
    double coef;
    char rule;
  };
  const Case cases[] = {
      {0.97, 1.0, 0, 0.90, 1.0, 0, 1, 1.0, plain, 0, 'D'},
      {0.97, 1.0, 0, 0.90, 1.0, 0, 2, 1.0, plain, 0, 0},
      {0.97, 1.0, 0, 0.90, 1.0, 0, 2, se, plain, 0, 'C'},
      {0.60, 1.0, 0, 0.50, 1.01, 0, 1, 1.0, plain, 0, 'B'},
      {0.60, 1.0, 0, 0.50, 1.02, 0, 1, 1.0, plain, 0, 0},
      {0.60, 1.1, 0, 0.50, 1.0, 0, 1, 1.0, plain, 0, 'A'},
      {0.60, 1.1, 1, 0.50, 1.0, 2, 1, 1.0, plain, 0, 0},  // N0 > N1
      {0.50, 1.0, 0, 0.50, 1.0, 0, 1, 1.0, {1, 0, 1, 0, 1, 1}, 0.82, 'E'},
      {0.50, 1.0, 0, 0.50, 1.0, 0, 1, 1.0, {1, 0, 1, 0, 1, 1}, 0.81, 0},
      {0.50, 1.0, 0, 0.50, 1.0, 0, 1, 1.0, {0, 1, 1, 1, 0, 0}, 0.65, 'F'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ljungBoxSwitchRule(c.c1, c.se1, c.N1, c.c0, c.se0, c.N0, false,
                                 c.pass, se, c.seFactor, c.m, c.coef),
              c.rule)
        << c.c1 << " " << c.se0 << " pass " << c.pass;
  EXPECT_EQ(
      ljungBoxSwitchRule(0.6, 1.1, 0, 0.5, 1.0, 0, true, 1, se, 1.0, plain, 0),
      0);
  // Two checks on one series raise the limit 0.95 -> 0.975 -> 0.99.
  const double l1 = raisedLjungBoxLimit(0.95, 1);
  EXPECT_DOUBLE_EQ(l1, 0.975);
  EXPECT_NEAR(raisedLjungBoxLimit(l1, 2), 0.99, 1e-15);
}

TEST(LjungBoxCheck, LoweredCriticalValues) {
  EXPECT_NEAR(loweredCritical(4.0, 0.14286), 3.42856, 1e-12);
  EXPECT_NEAR(loweredCritical(3.5, 0.14286), 2.99999, 1e-12);
  EXPECT_DOUBLE_EQ(loweredCritical(3.0, 0.14286), 2.8);
  EXPECT_DOUBLE_EQ(loweredCritical(2.5, 0.14286), 2.8);
  EXPECT_DOUBLE_EQ(loweredCritical(2.8, 0.14286), 2.8);
}

TEST(DefaultComparison, Rules) {
  const modelOrders plain{2, 1, 1, 0, 1, 1};
  struct Case {
    double c, e, c0, e0;
    modelOrders m;
    double coef;
    int rule;
  };
  const Case cases[] = {
      {0.94, 1.02, 0.70, 1.00, plain, 0, 1},
      {0.80, 0.99, 0.70, 1.00, plain, 0, 2},
      {0.80, 0.97, 0.70, 1.00, plain, 0, 0},
      {0.97, 1.01, 0.90, 1.00, plain, 0, 3},
      {0.80, 0.97, 0.70, 1.00, {1, 0, 0, 0, 1, 1}, 0.85, 4},
      {0.80, 0.97, 0.70, 1.00, {0, 1, 1, 1, 0, 1}, 0.70, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(defaultSwitchRule(c.c, c.e, c.c0, c.e0, c.m, c.coef), c.rule);
  // The comparison runs only when a first coefficient of the default model
  // is significant (the second counts only with a seasonal part).
  const struct {
    double t1, t2;
    bool seasonal, runs;
  } significant[] = {{1.95, 1.90, true, false}, {-1.95, -1.90, true, false},
                     {1.96, 1.0, true, true},   {0.5, -1.96, true, true},
                     {0.5, 2.5, false, false},  {-1.96, 0.0, false, true}};
  for (const auto& c : significant)
    EXPECT_EQ(defaultCoefsSignificant(c.t1, c.t2, c.seasonal), c.runs)
        << c.t1 << " " << c.t2;
  // One insignificant highest-order coefficient (|t| < 1.8) is dropped;
  // two, in one factor or in two, are not.
  const struct {
    std::vector<double> ar, sar, ma, sma;
    int kind;
  } runs[] = {
      {{3.0, 1.2}, {}, {4.0}, {5.0}, 0},  {{3.0}, {}, {4.0}, {-1.79}, 3},
      {{3.0, 1.2}, {}, {4.0}, {1.0}, -1}, {{1.0, 1.2}, {}, {4.0}, {5.0}, -1},
      {{3.0}, {1.0}, {1.8}, {5.0}, 1},    {{}, {}, {}, {}, -1}};
  for (const auto& c : runs) {
    const double* const t[4] = {c.ar.data(), c.sar.data(), c.ma.data(),
                                c.sma.data()};
    const int order[4] = {
        static_cast<int>(c.ar.size()), static_cast<int>(c.sar.size()),
        static_cast<int>(c.ma.size()), static_cast<int>(c.sma.size())};
    EXPECT_EQ(insignificantKind(t, order), c.kind);
  }
  // The residual mean brings the constant in on either side.
  EXPECT_TRUE(meanNeedsConstant(2.5));
  EXPECT_TRUE(meanNeedsConstant(-2.5));
  EXPECT_FALSE(meanNeedsConstant(1.96));
  EXPECT_FALSE(meanNeedsConstant(-1.5));
  // The final checks: a residual mean with t of -3.0 brings the constant
  // in as +3.0 does; 2.5 itself does not.
  EXPECT_TRUE(finalMeanNeedsConstant(-3.0));
  EXPECT_TRUE(finalMeanNeedsConstant(3.0));
  EXPECT_FALSE(finalMeanNeedsConstant(2.5));
  EXPECT_FALSE(finalMeanNeedsConstant(-2.5));
}

TEST(ModelChecks, ConstantThresholds) {
  struct Case {
    double t;
    bool low, kept;
  };
  const Case cases[] = {
      {1.7, true, true},   {1.7, false, false}, {-1.7, true, true},
      {1.6, true, true},   {1.96, false, true}, {-1.96, false, true},
      {1.59, true, false}, {0.0, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(constantKept(c.t, c.low), c.kept) << c.t << " " << c.low;
}

TEST(ModelChecks, CoefficientTrimming) {
  // Kinds: nonseasonal AR, seasonal AR, nonseasonal MA, seasonal MA.
  struct Case {
    const char* name;
    trimKind k[4];
    int n;
    int dropped, kind;
  };
  const Case cases[] = {
      {"one small insignificant MA",
       {{1, 0, 5.0, 0.5}, {}, {2, 0, 0.5, 0.05}, {1, 0, 4, 0.6}},
       144,
       1,
       2},
      {"coefficient limit 0.15 at n = 150",
       {{1, 0, 0.5, 0.12}, {}, {1, 0, 5, 0.4}, {}},
       150,
       1,
       0},
      {"coefficient limit 0.1 at n = 151",
       {{1, 0, 0.5, 0.12}, {}, {1, 0, 5, 0.4}, {}},
       151,
       0,
       -1},
      {"a tie marks both, the first kind loses an order",
       {{1, 0, -0.5, 0.05}, {}, {1, 0, 0.5, 0.05}, {}},
       144,
       2,
       0},
      {"the smallest |t| wins",
       {{1, 0, 0.8, 0.05}, {1, 0, 0.3, 0.05}, {1, 0, 0.5, 0.05}, {}},
       144,
       1,
       1},
      {"a near-unit root leaves the model alone",
       {{1, 1, 5.0, 0.96}, {}, {1, 0, 0.5, 0.05}, {}},
       144,
       0,
       -1},
      {"one coefficient only", {{}, {}, {1, 0, 0.5, 0.05}, {}}, 144, 0, -1},
      {"significant t",
       {{1, 0, 1.0, 0.05}, {}, {1, 0, 2.0, 0.05}, {}},
       144,
       0,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int kind = 7;
    EXPECT_EQ(trimDecision(c.k, c.n, 1.0, kind), c.dropped);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST(LjungBoxCheck, FallbackModel) {
  struct Case {
    modelOrders in;
    bool mixed;
    int maxSeasonal, period;
    modelOrders out;
  };
  const Case cases[] = {
      {{0, 1, 1, 0, 1, 1}, false, 1, 12, {3, 1, 0, 0, 1, 1}},
      {{0, 1, 1, 0, 1, 1}, true, 1, 12, {3, 1, 1, 0, 1, 1}},
      {{2, 1, 0, 1, 0, 0}, false, 1, 12, {3, 1, 0, 1, 0, 0}},
      {{2, 1, 0, 1, 0, 0}, true, 1, 12, {3, 1, 1, 1, 0, 1}},
      {{0, 1, 1, 0, 0, 0}, true, 1, 1, {3, 1, 1, 0, 0, 0}},
      {{0, 1, 1, 0, 1, 0}, false, 0, 4, {3, 1, 0, 0, 1, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fallbackOrders(c.in, c.mixed, c.maxSeasonal, c.period), c.out);
}

TEST(TransformChoice, Rule) {
  EXPECT_EQ(chooseLog(100.0, 101.99, -2.0), 1);
  EXPECT_EQ(chooseLog(100.0, 102.0, -2.0), 0);
  EXPECT_EQ(chooseLog(1021.192, 987.385, -2.0), 1);
  EXPECT_EQ(chooseLog(NAN, 90.0, -2.0), 0);
  EXPECT_EQ(chooseLog(100.0, NAN, -2.0), 0);
}

}  // namespace
}  // namespace zov
