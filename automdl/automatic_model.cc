// AUTOMDL: the differencing orders by unit-root tests on short test models,
// the ARMA orders by an order search that keeps the five best models by the
// normalised BIC (BIC2), the comparison with the default airline model by
// the Ljung-Box test of the residuals, and the final checks of the chosen
// model (near-unit roots, overdifferencing).
#include <algorithm>
#include <cmath>
#include <vector>

#include "automdl/automdl.h"
#include "automdl/outliers.h"
#include "automdl/decisions.h"
#include "automdl/fit_support.h"
#include "automdl/ljung_box.h"
#include "automdl/model_tables.h"
#include "automdl/snapshots.h"
#include "numeric/missing.h"
#include "numeric/scratch.h"
#include "output/objects.h"
#include "regarima/arima_model.h"
#include "regarima/engine_helpers.h"
#include "regarima/lagroots.h"
#include "regarima/model_backup.h"
#include "regarima/model_reports.h"
#include "regarima/regression_list.h"
#include "regarima/rgarma.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"

namespace zov {
namespace {

constexpr int kCat = 637;

bool seasonalPart(const x12MainStructure& s) {
  return s.seasonalPeriod > 1 && !s.seasonalRegFlag;
}

// Sets (p d q)(P D Q) (the seasonal part dropped without one); false when
// the model cannot be set (the fatal flag may be set too).
bool setModel(x12MainStructure& s, const modelOrders& m) {
  std::int32_t ok = 1;
  armaclr(s);
  const bool seas = seasonalPart(s);
  armaset(s, m.p, m.d, m.q, seas ? m.P : 0, seas ? m.D : 0, seas ? m.Q : 0, ok);
  return ok != 0 && !s.fatal;
}

// Estimates the model set in the tables on the series of the model span.
// Returns true when the estimate is usable.
bool fitModel(x12MainStructure& s, const double* y, double* resid,
              std::int32_t& m, std::int32_t& nEff) {
  designFor(s, y, s.modelSpanLength, 0);
  if (s.fatal) return false;
  std::int32_t tolerant = 1;
  estimateModel(s, resid, m, nEff, tolerant);
  if (s.fatal) return false;
  return tolerant != 0 && s.estimationConverged &&
         !estimationFailed(s.estimationError);
}

// A test model of the differencing test; a model that cannot be set fails
// the series (637/1974).
bool setTestModel(x12MainStructure& s, const modelOrders& m) {
  if (setModel(s, m)) return true;
  if (!s.fatal) {
    xmsput(currentSession(), kCat, 1974, {s.seriesName});
    setfatal(s);
  }
  return false;
}

// An estimation of the search that failed: 637/2047 and the fatal flag
// (unless a callee has set it after its own message).
void estimationFailedNote(x12MainStructure& s) {
  if (s.fatal) return;
  xmsput(currentSession(), kCat, 2047, {s.seriesName});
  setfatal(s);
}

// Unit roots of the AR factors of the model in the tables: regular and
// seasonal counts and inverse moduli of the near-real roots.
void urcount(x12MainStructure& s, double limit, int& regular, int& seasonal,
             double& m1, double& m2) {
  regular = seasonal = 0;
  m1 = m2 = kMissing;
  const std::int32_t* G = s.factorGroups;
  for (int f = G[1]; f < G[2]; ++f) {
    const int period = std::max(1, static_cast<int>(s.factorPeriods[f]));
    const int first = s.factorPointers[f - 1], end = s.factorPointers[f];
    if (end <= first) continue;
    int degree = s.arimaLags[end - 1] / period;
    if (degree < 1 || degree > 36) continue;
    double c[37] = {};
    c[0] = -1.0;
    for (int k = first; k < end; ++k)
      c[s.arimaLags[k] / period] = s.arimaCoefficients[k];
    std::int32_t outside = 1;
    double re[37] = {}, im[37] = {}, mod[37] = {}, fr[37] = {};
    lagroots(s, c, degree, outside, re, im, mod, fr);
    if (s.fatal) return;
    std::vector<arRoot> roots;
    for (int k = 0; k < degree; ++k) roots.push_back({re[k], im[k], mod[k]});
    if (period == 1)
      regular += countUnitRoots(roots.data(), degree, limit, m1);
    else
      seasonal += countUnitRoots(roots.data(), degree, limit, m2);
  }
}

// The differencing orders: test models (2 0 0)(1 0 0), then (1 d 1)(1 D 1)
// with the orders found so far.  d and D: the largest orders in, the
// chosen ones out.
void diffid(x12MainStructure& s, const double* y, double* resid, int& d,
            int& D) {
  const int period = s.seasonalPeriod;
  const bool seas = seasonalPart(s);
  diffCycle w;
  w.m1 = w.m2 = kMissing;
  const int dmax = d, Dmax = D;
  std::int32_t m = 0, nEff = 0;
  // Cycle 1.
  if (!setTestModel(
          s, {std::max(1, static_cast<int>(s.urFirstArOrder)), 0, 0, 1, 0, 0}))
    return;
  fitModel(s, y, resid, m, nEff);
  if (s.fatal) return;
  int regular = 0, seasonal = 0;
  urcount(s, s.urLimit, regular, seasonal, w.m1, w.m2);
  if (s.fatal) return;
  w.dc += regular;
  w.Dc += seas ? seasonal : 0;
  w.c = w.dc + period * w.Dc;
  bool more = diffCycleEnd(w, period, dmax, Dmax) == 1;
  while (more) {
    if (!setTestModel(s, {1, w.dc, 1, 1, w.Dc, 1})) return;
    fitModel(s, y, resid, m, nEff);
    if (s.fatal) return;
    const int at = w.dc + (seas ? w.Dc : 0);  // differencing slots
    diffCycleFit fit;
    fit.seasonal = seas;
    fit.estimError = s.estimationError;
    fit.phi = s.arimaCoefficients[at + 1];
    if (seas) {
      fit.Phi = s.arimaCoefficients[at + 2];
      fit.theta = s.arimaCoefficients[at + 3];
      fit.Theta = s.arimaCoefficients[at + 4];
    } else {
      fit.theta = s.arimaCoefficients[at + 2];
    }
    if (diffDecide(w, fit, period, s.urCoefLimit, s.cancelLimit) != 0) {
      xmsput(currentSession(), kCat, 56, {s.seriesName});
      s.seriesFailed = 1;
      setfatal(s);
      return;
    }
    more = diffCycleEnd(w, period, dmax, Dmax) == 1;
  }
  d = w.dc;
  D = seas ? w.Dc : 0;
}

// The ARMA orders by the best five models of BIC2.
bool ordsrch(x12MainStructure& s, const double* y, double* resid, int d, int D,
             modelOrders& chosen, double& bic2) {
  const int period = s.seasonalPeriod;
  const bool seas = seasonalPart(s);
  const int maxP = std::max(0, static_cast<int>(s.maxOrder));
  const int maxS = seas ? std::max(0, static_cast<int>(s.maxSeasonalOrder)) : 0;
  bestFive list;
  std::int32_t m = 0, nEff = 0;
  auto candidate = [&](int p, int q, int P, int Q) -> int {
    const modelOrders o{p, d, q, P, D, Q};
    if (!setModel(s, o)) {
      if (!s.fatal) {
        xmsput(currentSession(), kCat, 2065, {s.seriesName});
        setfatal(s);
      }
      return -1;
    }
    if (!fitModel(s, y, resid, m, nEff)) return s.fatal ? -1 : 0;
    const fitCriteria c = criteriaOf(s, y, s.modelSpanLength, 4, 1.0);
    if (std::isnan(c.bic2)) return 0;
    list.insert({c.bic2, p, d, q, P, D, Q});
    return 1;
  };
  int P = 0, Q = 0;
  if (period > 1 && seas) {
    int successes = 0;
    for (int a = 0; a <= maxS; ++a)
      for (int b = 0; b <= maxS; ++b) {
        const int r = candidate(3, 0, a, b);
        if (r < 0) return false;
        successes += r;
      }
    if (successes == 0) return false;
    P = list.e[0].P;
    Q = list.e[0].Q;
    if (maxP < 3) list.clear();
  }
  int successes = 0;
  for (int p = 0; p <= maxP; ++p)
    for (int q = 0; q <= maxP; ++q) {
      if (list.has({0, p, d, q, P, D, Q})) continue;
      const int r = candidate(p, q, P, Q);
      if (r < 0) return false;
      successes += r;
    }
  if (successes == 0) return false;
  int p = list.e[0].p, q = list.e[0].q;
  if (p + q + P + Q == 0 && list.filled(1)) {
    p = list.e[1].p;
    q = list.e[1].q;
  }
  if (period > 1 && seas) {
    const int L = maxS < 2 && D == 1 ? 0 : maxS;
    for (int a = 0; a <= L; ++a)
      for (int b = 0; b <= maxS; ++b) {
        if (list.has({0, p, d, q, a, D, b})) continue;
        if (candidate(p, q, a, b) < 0) return false;
      }
  }
  const int k = bestFiveChoice(list, s.balancedModels != 0);
  chosen = {list.e[k].p, d, list.e[k].q, list.e[k].P, D, list.e[k].Q};
  bic2 = list.e[k].v;
  return true;
}

}  // namespace

int autoord(x12MainStructure& s, double* series, std::int32_t& designSize,
            std::int32_t& effectiveObs, double* residuals,
            std::int32_t& residualCount, std::int32_t&, std::int32_t& outlierId,
            std::int32_t&, std::int32_t& seRatioSwitch, std::int32_t&,
            std::int32_t&, std::int32_t&) {
  const int n = s.modelSpanLength;
  designSize = 0;
  // A default model accepted at once shows no counts of an earlier series.
  s.autoModelRec.iteration = 0;
  s.autoModelRec.ordersAlteredFlag = 0;
  scratchBlocks work(s.scratchPool);
  double* y = work.doubles(static_cast<std::size_t>(s.workArrayLength) + 1);
  if (work.reportPending()) return 0;
  std::copy(series, series + n, y);
  const double seFactor = seRatioSwitch ? s.seRatioLimit : 1.0;
  const bool seas = seasonalPart(s);
  const modelOrders defaults{0, 1, 1, 0, seas ? 1 : 0, seas ? 1 : 0};
  std::int32_t m = 0, nEff = 0;
  auto stop = [&] {
    residualCount = m;
    effectiveObs = nEff;
    return 0;
  };

  // The default model and its Ljung-Box statistics.
  if (!setModel(s, defaults)) {
    if (!s.fatal) setfatal(s);
    return stop();
  }
  if (!fitModel(s, y, residuals, m, nEff)) {
    estimationFailedNote(s);
    return stop();
  }
  mdlsave(s, 1, 0, 0);
  // The regression pre-tests on the default model.
  {
    std::int32_t failed = 0, size = 0, pos = 0, zero = 0, off = 1,
                 trend = s.x11Type == 2 ? 1 : 0;
    if (s.tdTestCode > 0)
      tdaic(s, y, residuals, nEff, m, size, failed, pos, trend, zero, zero,
            zero, zero, zero, off);
    if (!s.fatal && !failed && s.userRegTest && s.userRegressorCount > 0)
      useraic(s, y, residuals, nEff, m, size, failed, zero, zero, zero, zero,
              zero, off);
    if (s.fatal) return stop();
    if (failed) {
      prterr(s, nEff, 1);
      if (!s.fatal) setfatal(s);
      return stop();
    }
    mdlsave(s, 1, 0, 0);
  }
  modelCopy defaultModel;
  saveModel(s, defaultModel);
  double c0 = 0, q0 = 0, se0 = 0, t0 = 0;
  int lags = 0;
  ljbtest(s, fittedModelOf(s), residuals, m, nEff, c0, q0, lags, se0, t0);
  std::vector<double> defaultResid(residuals, residuals + m);
  const std::int32_t defaultM = m, defaultEff = nEff;
  const int outliersDefault = 0;
  (void)outlierId;

  modelOrders orders = defaults;
  bool accepted = s.acceptDefault && s.ljungBoxLimit > c0;
  if (!accepted) {
    s.autoModelRec.iteration = 1;
    // Differencing orders.
    int d = s.autoDiff, D = seas ? s.autoSeasonalDiff : 0;
    if (s.diffIdentify) {
      diffid(s, y, residuals, d, D);
      if (s.fatal) return stop();
    }
    // ARMA orders.
    double bic2 = 0;
    if (!ordsrch(s, y, residuals, d, D, orders, bic2)) {
      if (!s.fatal) {
        char text[61];
        messageText(kCat, 881, text, sizeof text);
        xmsput(currentSession(), kCat, 1982, {text, s.seriesName});
        setfatal(s);
      }
      return stop();
    }
    if (!setModel(s, orders) || !fitModel(s, y, residuals, m, nEff)) {
      estimationFailedNote(s);
      return stop();
    }
    // The Ljung-Box check against the default model.
    double c1 = 0, q1 = 0, se1 = 0, t1 = 0;
    ljbtest(s, fittedModelOf(s), residuals, m, nEff, c1, q1, lags, se1, t1);
    const int slot = orders.d + orders.D + 1;
    const char rule = ljungBoxSwitchRule(
        c1, se1, 0, c0, se0, outliersDefault, orders == defaults, 1,
        s.seRatioLimit, seFactor, orders, s.arimaCoefficients[slot]);
    if (rule != 0) {
      restoreModel(s, defaultModel, false);
      std::copy(defaultResid.begin(), defaultResid.end(), residuals);
      m = defaultM;
      nEff = defaultEff;
      orders = defaults;
      s.autoModelRec.plbox = c0;
      s.autoModelRec.rvr = se0;
    } else {
      s.autoModelRec.plbox = c1;
      s.autoModelRec.rvr = se1;
    }
    // Final checks: near-unit roots of the AR factors and an MA factor
    // that cancels a difference.
    int a = 0, b = 0;
    double u1 = 0, u2 = 0;
    urcount(s, s.urFinalLimit, a, b, u1, u2);
    if (s.fatal) return stop();
    modelOrders next = orders;
    if (a >= 1 && next.d < 3 && next.p >= 1) {
      --next.p;
      ++next.d;
    }
    if (b >= 1 && seas && next.D < 2 && next.P >= 1) {
      --next.P;
      ++next.D;
    }
    if (next.d >= 1 && next.q >= 1) {
      double sum = 0;
      const std::int32_t* G = s.factorGroups;
      for (int f = G[2]; f < G[3]; ++f)
        if (s.factorPeriods[f] <= 1)
          for (int k = s.factorPointers[f - 1]; k < s.factorPointers[f]; ++k)
            sum += s.arimaCoefficients[k];
      if (std::fabs(sum - 1) < 0.001) {
        --next.d;
        --next.q;
      }
    }
    if (!(next == orders)) {
      orders = next;
      s.autoModelRec.ordersAlteredFlag = 1;
      s.autoModelRec.plbox = s.autoModelRec.rvr = kMissing;
      if (!setModel(s, orders) || !fitModel(s, y, residuals, m, nEff)) {
        estimationFailedNote(s);
        return stop();
      }
    }
  }
  s.autoModelTextLength = modelTextOf(orders, s.autoModelText);
  setRowOrders(s, orders);
  s.autoModelBackup = defaultModel;
  s.autoModelOn = 1;
  // The FinalModelChoice table.
  if (s.tablePrintFlags[43] && !s.printOff) {
    openModelChoice(s, 1949, 1, "Oqa.X12.FinalModelChoice", "FinalModelChoice");
    char text[30];
    messageText(kCat, accepted ? 1948 : 1947, text, sizeof text);
    putText(s.autoModelRec.source, sizeof s.autoModelRec.source, text);
    messageText(kCat, s.autoModelRec.ordersAlteredFlag ? 1972 : 1973,
                s.autoModelRec.ordersAltered,
                sizeof s.autoModelRec.ordersAltered);
    if (s.autoModel != nullptr) rvkSend(s.autoModel, rvk::kAddRow, {});
    closeModelChoice(s);
  }
  return stop();
}

}  // namespace zov
