// PICKMDL: the model of the series chosen among candidate models by the
// forecast error of their last three years, the Ljung-Box p-value of their
// residuals and the absence of nonseasonal overdifferencing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "automdl/automdl.h"
#include "automdl/fit_support.h"
#include "automdl/ljung_box.h"
#include "automdl/model_tables.h"
#include "automdl/outliers.h"
#include "automdl/snapshots.h"
#include "numeric/missing.h"
#include "numeric/scratch.h"
#include "output/acf.h"
#include "regarima/arima_model.h"
#include "regarima/engine_helpers.h"
#include "regarima/model_backup.h"
#include "regarima/model_reports.h"
#include "regarima/stored_models.h"
#include "tsdata/model_info.h"
#include "tsdata/step_data.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"

namespace zov {
namespace {

// The default candidates when the series has no stored models.
constexpr modelOrders kDefaults[5] = {{0, 1, 1, 0, 1, 1},
                                      {0, 1, 2, 0, 1, 1},
                                      {2, 1, 0, 0, 1, 1},
                                      {0, 2, 2, 0, 1, 1},
                                      {2, 1, 2, 0, 1, 1}};

void setField(std::int16_t& length, char* field, const char* text, int n) {
  n = std::clamp(n, 0, 256);
  std::fill_n(field, 256, ' ');
  std::copy_n(text, n, field);
  length = static_cast<std::int16_t>(n);
}

void setCandidateTexts(x12MainStructure& s, int k, const modelOrders& m) {
  char text[64];
  int n = std::snprintf(text, sizeof text, "DEFAULT%d", k);
  setField(s.candidateNameLength, s.candidateName, text, n);
  n = std::snprintf(text, sizeof text, "(%d %d %d)(%d %d %d)s", m.p, m.d, m.q,
                    m.P, m.D, m.Q);
  setField(s.candidateTextLength, s.candidateText, text, n);
}

// The name and label of a stored candidate.
void setCandidateTexts(x12MainStructure& s, const candidateModelNode& node) {
  setField(s.candidateNameLength, s.candidateName, node.name, node.nameLength);
  int n = static_cast<int>(strnlen(node.label, sizeof node.label));
  while (n > 0 && node.label[n - 1] == ' ') --n;
  setField(s.candidateTextLength, s.candidateText, node.label, n);
}

// Reads stored candidate `node` of the series into the series'
// specification and rebuilds the regressors for it: the stored model's,
// else the statements' (`entry`).  False when the stored model has no ARIMA
// part the series can use or its regressors cannot be built.
bool readStoredCandidate(x12MainStructure& s, const candidateModelNode& node,
                         const modelCopy& entry) {
  const storedName model{node.nameLength, node.name};
  const storedName series{s.statNameLength, s.statName};
  const bool perSeries =
      ZTSMdlColumn(&s.mdlInfoInRow, kColName, nullptr)->present != 0;
  x12mdlin(s, perSeries ? &series : nullptr, &model, 1);
  if (s.fatal) return false;
  setCandidateTexts(s, node);
  if (s.storedRegs.given != 0 && s.stepHooks != nullptr &&
      s.stepHooks->candidateRegressors != nullptr) {
    if (!s.stepHooks->candidateRegressors(s)) return false;
  } else {
    restoreRegressors(s, entry);
  }
  return s.storedArima != nullptr && !s.fatal;
}

void setNone(x12MainStructure& s) {
  std::fill_n(s.autoModelText, 132, ' ');
  std::copy_n("none", 4, s.autoModelText);
  s.autoModelTextLength = 4;
}

// The Ljung-Box p-value in percent of the last nEff residuals at 24 lags
// (12 for quarterly series), less the free ARMA coefficients; missing when
// the residuals are too few.
double ljungBoxPercent(x12MainStructure& s, const double* resid, int m,
                       int nEff) {
  const int lags = s.seasonalPeriod == 4 ? 12 : 24;
  if (nEff <= lags) return kMissing;
  std::vector<double> r, se;
  int used = lags;
  s.ljungBoxP.clear();
  prtacf(s, std::span<const double>(resid + (m - nEff), nEff), nEff, r, se,
         used, fittedModelOf(s).estimatedArma, s.seasonalPeriod, 1, 0,
         kNoDifferencing, kNoDifferencing, kAcfResidual, 0);
  if (static_cast<int>(s.ljungBoxP.size()) <= lags) return kMissing;
  const double p = s.ljungBoxP[static_cast<std::size_t>(lags)];
  return notFinite(p) ? kMissing : 100 * p;
}

// Sums of the nonseasonal (code 882) and seasonal (885) MA coefficients.
void maSums(const x12MainStructure& s, double& regular, double& seasonal) {
  regular = seasonal = 0;
  const std::int32_t* G = s.factorGroups;
  for (int f = G[2]; f < G[3]; ++f)
    for (int k = s.factorPointers[f - 1]; k < s.factorPointers[f]; ++k) {
      if (s.factorCodes[f] == 882) regular += s.arimaCoefficients[k];
      if (s.factorCodes[f] == 885) seasonal += s.arimaCoefficients[k];
    }
}

struct candidateResult {
  bool usable = false, failed = false;
};

}  // namespace

int automd(x12MainStructure& s, double* series, std::int32_t& designSize,
           std::int32_t& effectiveObs, double* residuals,
           std::int32_t& residualCount, std::int32_t& chosen,
           std::int32_t& defaultState, std::int32_t&, std::int32_t& outlierId,
           std::int32_t&, std::int32_t& computed, std::int32_t&) {
  const int n = s.modelSpanLength;
  scratchBlocks work(s.scratchPool);
  double* seriesCopy =
      work.doubles(static_cast<std::size_t>(s.workArrayLength) + 1);
  if (work.reportPending()) return 0;
  std::copy(series, series + n, seriesCopy);
  designSize = 0;
  const int pickFirst =
      s.pickmdl.method.given ? s.pickmdl.method.value : s.pickFirst;
  const int identifyFirst =
      s.pickmdl.idReg.given ? (s.pickmdl.idReg.value == 0) : s.identifyFirst;
  const double fcstLimit =
      s.pickmdl.fcstLim.given ? s.pickmdl.fcstLim.value : s.fcstErrLimit;
  const double bcstLimit =
      s.pickmdl.bcstLim.given ? s.pickmdl.bcstLim.value : s.bcstErrLimit;
  const double qLimit =
      s.pickmdl.qLim.given ? s.pickmdl.qLim.value : s.pickQLimit;
  const double overdiff =
      s.pickmdl.overDiff.given ? s.pickmdl.overDiff.value : s.overdiffLimit;

  modelCopy regressors;
  saveModel(s, regressors);
  chosen = 0;
  int chosenIndex = 0, tried = 0;
  bool anyUsable = false;
  double best = fcstLimit;
  modelOrders chosenOrders{-1, -1, -1, -1, -1, -1};

  // Estimates the candidate set in the tables (the final flag: the restored
  // chosen model, without tests and outliers).
  auto estimate = [&](bool identifies, bool final) {
    candidateResult r;
    designFor(s, series, n, s.forecastCount);
    if (s.fatal) return r;
    std::int32_t tolerant = 1;
    std::int32_t m = 0, nEff = 0;
    estimateModel(s, residuals, m, nEff, tolerant);
    if (s.fatal) return r;
    residualCount = m;
    effectiveObs = nEff;
    r.usable = tolerant != 0;
    if (r.usable && !final && identifies && outlierId) {
      double critical[3] = {s.aoCritical, s.lsCritical, s.tcCritical};
      double errors[4] = {};
      int count = m, fcstCount = n, flag = 1;
      std::int32_t failedBefore = 0;
      idotlr(s, s.aoSelected, s.lsSelected, s.tcSelected, s.outlierMethod,
             critical, s.outlierSpanStart, s.outlierSpanEnd, count, 1,
             s.maxIterations, s.iglsArmaIterations, failedBefore, residuals,
             series, errors, fcstCount, flag, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
      if (s.fatal) return r;
      residualCount = count;
      if (!s.estimationConverged)
        r.usable = false;
      else
        designFor(s, series, n, s.forecastCount);
    }
    if (static_cast<unsigned>(s.estimationError) > 1u) {
      effectiveObs = n - s.lostObservations;
      prterr(s, effectiveObs, 1);
      if (estimationFailed(s.estimationError) || s.estimationError == 18 ||
          s.estimationError == 19) {
        r.failed = true;
        if (defaultState == 1) defaultState = 0;
      }
      s.estimationError = 0;
    }
    return r;
  };

  // Stored candidates when the series has them, else the five defaults.
  std::vector<const candidateModelNode*> nodes;
  for (auto* node = static_cast<const candidateModelNode*>(s.candidateList);
       node != nullptr &&
       static_cast<int>(nodes.size()) < std::max(s.candidateCount, 0);
       node = node->next)
    nodes.push_back(node);
  const bool stored = !nodes.empty();
  // The stored model read last goes on every way out: the series keeps the
  // model chosen, and the next series of the group reads its own.
  struct storedRelease {
    x12MainStructure& s;
    bool on;
    ~storedRelease() {
      if (on) x12mdend(s);
    }
  } release{s, stored};
  const int total = stored ? static_cast<int>(nodes.size()) : 5;
  const modelCopy entryRegressors = regressors;
  modelCopy chosenRegressors;  // a stored candidate's, before its outliers
  std::vector<modelOrders> orders(static_cast<std::size_t>(total));

  for (int i = 1; i <= total; ++i) {
    armaclr(s);
    if (i > 1 && (!identifyFirst || outlierId || s.tdTestCode > 0))
      restoreRegressors(s, regressors);
    modelOrders& m = orders[static_cast<std::size_t>(i - 1)];
    std::int32_t ok = 1;
    if (stored) {
      ok = readStoredCandidate(s, *nodes[static_cast<std::size_t>(i - 1)],
                               entryRegressors)
               ? 1
               : 0;
      if (s.fatal) return 0;
      saveModel(s, regressors);
      const modelOrderRecord& r = s.seriesOrders;
      m = {r.p, r.d, r.q, r.P, r.D, r.Q};
    } else {
      m = kDefaults[i - 1];
      setCandidateTexts(s, i, m);
    }
    ++tried;
    const bool identifies = !identifyFirst || i == 1;
    if (ok) {
      if (stored) {
        std::int32_t allOk = 1;
        armaspc(s, ok, allOk, s.seriesOrders);
        if (!s.fatal) armalike(s);
      } else {
        armaset(s, m.p, m.d, m.q, m.P, m.D, m.Q, ok);
      }
    }
    if (s.fatal) return 0;
    mdlsave(s, 1, 0, 0);
    if (!ok) continue;
    const candidateResult r = estimate(identifies, false);
    if (s.fatal) return 0;
    if (r.usable) anyUsable = true;
    if (!r.usable || r.failed) continue;

    // The three criteria.
    double errors[4] = {kMissing, kMissing, kMissing, kMissing};
    std::int32_t count = n, tolerant = 1;
    apefcst(s, series, errors, count, s.forecastCount, 0, computed, tolerant);
    if (s.fatal) return 0;
    const double q = ljungBoxPercent(s, residuals, residualCount, effectiveObs);
    double regularSum = 0, seasonalSum = 0;
    maSums(s, regularSum, seasonalSum);
    const bool overdiffed = s.diffOrder > 0 && regularSum >= overdiff;

    const bool accepted = computed != 0 && !notFinite(errors[3]) &&
                          errors[3] <= best && !notFinite(q) && q > qLimit &&
                          !overdiffed;
    if (accepted) {
      const bool first = chosen == 0;
      chosen = 1;
      chosenIndex = i;
      best = errors[3];
      saveModel(s, s.candidateSlot);
      chosenOrders = m;
      if (stored) chosenRegressors = regressors;
      if (defaultState == 2) defaultState = 3;
      if (first && pickFirst) break;
    } else if (chosen == 0 && defaultState == 1) {
      defaultState = 2;
      chosenIndex = i;
      saveModel(s, s.candidateSlot);
      chosenOrders = m;
      if (stored) chosenRegressors = regressors;
    }
  }

  if (tried == 0) {
    setfatal(s);
    return 0;
  }
  auto noModel = [&] {
    xmsput(currentSession(), 637, 2124, {s.seriesName});
    setNone(s);
    chosen = 0;
    prtfmc(s, {-1, -1, -1, -1, -1, -1}, 0);
  };
  if (chosen == 0 && defaultState == 0) {
    noModel();
    return 0;
  }
  if (!anyUsable) {
    setfatal(s);
    return 0;
  }
  if (chosenIndex != tried) {
    // The chosen model back in the tables, estimated again from no values;
    // when that estimate is not usable the selection ends without a model.
    restoreModel(s, s.candidateSlot, true);
    if (stored)
      setCandidateTexts(s, *nodes[static_cast<std::size_t>(chosenIndex - 1)]);
    else
      setCandidateTexts(s, chosenIndex, kDefaults[chosenIndex - 1]);
    const candidateResult r = estimate(false, true);
    if (s.fatal) return 0;
    if (!r.usable) {
      noModel();
      return 0;
    }
  }
  // Outliers identified with the first candidate only: once more for the
  // model chosen.
  if (identifyFirst && outlierId && chosenIndex > 1) {
    restoreRegressors(s, stored ? chosenRegressors : regressors);
    mdlsave(s, 1, 0, 0);
    const candidateResult r = estimate(true, false);
    if (s.fatal) return 0;
    if (!r.usable) {
      setNone(s);
      chosen = 0;
      return 0;
    }
  }
  s.autoModelTextLength = modelTextOf(chosenOrders, s.autoModelText);
  if (chosen == 0) return 0;
  if (s.tablePrintFlags[57] && !s.printOff) prtfmc(s, chosenOrders, 0);
  if (s.backcastCount > 0) {
    double errors[4] = {};
    std::int32_t count = n, tolerant = 1;
    apefcst(s, series, errors, count, s.forecastCount, 1, computed, tolerant);
    if (s.fatal) return 0;
    if (!notFinite(errors[3]) && errors[3] > bcstLimit) s.backcastCount = 0;
  }
  return 0;
}

}  // namespace zov
