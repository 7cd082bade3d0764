// PICKMDL: the model of the series chosen among candidate models by the
// forecast error of their last three years, the Ljung-Box p-value of their
// residuals and the absence of nonseasonal overdifferencing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "automdl/automdl.h"
#include "automdl/fit_support.h"
#include "automdl/model_tables.h"
#include "automdl/outliers.h"
#include "automdl/snapshots.h"
#include "common/messages.h"
#include "common/table_numbers.h"
#include "diag/ljung_box.h"
#include "numeric/missing.h"
#include "numeric/scratch.h"
#include "output/acf.h"
#include "output/model_rows.h"
#include "output/objects.h"
#include "regarima/arima_model.h"
#include "regarima/engine_helpers.h"
#include "regarima/holiday_aic.h"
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

// The label switch of the forecast-error factoid: within-sample errors
// (637/890) unless the model is refitted on each shortened span.
int forecastErrorLabel(const x12MainStructure& s) {
  const int refit = s.pickmdl.outOfSample.given ? s.pickmdl.outOfSample.value
                                                : s.fcstErrRefitSetting;
  return refit == 1 ? 0 : 1;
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
void maSums(const arimaModelTables& s, double& regular, double& seasonal) {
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
  bool fitUnusable = false;  // the plain estimate itself could not be used
};

// The calendar prior adjustment of the model series: whether the leap year
// goes with the trading day, the adjustment kind and switch, the prior
// factors and the model series over them.  A trading-day test may move the
// leap year into or out of the prior factors and rebuild the series; the
// next candidate starts again from the series as the selection found it.
struct calendarState {
  std::int32_t leapYear = 0, kind = 0, on = 0;
  std::vector<double> priorFactors, series;
  void save(const x12MainStructure& s, const double* y, int count) {
    leapYear = s.tdWithLeapYear;
    kind = s.priorAdjKind;
    on = s.priorAdjusted;
    if (s.priorFactors != nullptr)
      priorFactors.assign(s.priorFactors,
                          s.priorFactors + std::max(s.priorFactorRows, 0));
    else
      priorFactors.clear();
    series.assign(y, y + count);
  }
  // Puts the state back when the leap-year treatment differs from it.
  void restore(x12MainStructure& s, double* y) const {
    if (s.tdWithLeapYear == leapYear) return;
    s.tdWithLeapYear = leapYear;
    s.priorAdjKind = kind;
    s.priorAdjusted = on;
    if (s.priorFactors != nullptr &&
        static_cast<int>(priorFactors.size()) == s.priorFactorRows)
      std::copy(priorFactors.begin(), priorFactors.end(), s.priorFactors);
    std::copy(series.begin(), series.end(), y);
    publishPriorFactors(s);
  }
};

// The ARMA estimates of the model in the tables, grouped as prtcand shows
// them.
std::vector<armaEstimateItem> armaItems(const x12MainStructure& s) {
  std::vector<armaEstimateItem> items;
  const std::int32_t* G = s.factorGroups;
  for (int kind = 0; kind < 2; ++kind)  // AR, then MA
    for (int f = G[kind + 1]; f < G[kind + 2]; ++f) {
      const bool seasonal = s.factorPeriods[f] > 1;
      const char* group = kind == 0
                              ? (seasonal ? "Seasonal AR" : "Nonseasonal AR")
                              : (seasonal ? "Seasonal MA" : "Nonseasonal MA");
      for (int k = s.factorPointers[f - 1]; k < s.factorPointers[f]; ++k)
        items.push_back({group, s.arimaLags[k], s.arimaCoefficients[k]});
    }
  return items;
}

// Shows one candidate (prtcand) under its model text: its forecast errors
// when computed, with the ARMA estimates table when armaTable is 1.
void showCandidate(x12MainStructure& s, const modelOrders& m,
                   const double* errors, std::int32_t armaTable,
                   std::int32_t errorsShown, candidateModel& shown) {
  shown.forecastErrorLabel = forecastErrorLabel(s);
  char text[132];
  const int k = modelTextOf(m, text);
  text[std::min(k, 131)] = '\0';
  prtcand(s, s.arimaTitle, s.fatal, text, errors, armaTable, errorsShown,
          shown);
}

}  // namespace

int automd(x12MainStructure& s, double* series, std::int32_t& designSize,
           std::int32_t& effectiveObs, double* residuals,
           std::int32_t& residualCount, std::int32_t& chosen,
           std::int32_t& defaultState, std::int32_t&, std::int32_t& outlierId,
           std::int32_t& trendOnly, std::int32_t& computed,
           std::int32_t& quietFlag) {
  const int n = s.modelSpanLength;
  const int seriesCount = modelSeriesCount(s);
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
  const bool printing = !s.printOff;
  auto printed = [&](int item) {
    return printing && s.tablePrintFlags[item] != 0;
  };
  // The calendar prior adjustment and the series as found.
  calendarState entryCalendar;
  entryCalendar.save(s, series, seriesCount);

  // The description of the model the candidates share, and the outlier
  // search they are identified with.
  if (printed(54)) {
    void* factoid =
        createFactoid(s, "oqa.x12.ModelDescription", "ModelDescription",
                      {attrMsg(rvk::kFactoidTitle, msgno::kTextRegarimaModel),
                       attrMsg(rvk::kLabel, msgno::kTextModelDescription),
                       attrMsg(rvk::kDescription, msgno::kTextModelSummary)});
    const std::int32_t zero = 0;
    prtadmod(s, factoid, zero, zero, s.decompositionMode, zero);
    prttrans(s, factoid, s.transformCode, s.transformPower);
    prtmspan(s, factoid, s.modelSpanStart, s.modelSpanEnd, s.seasonalPeriod,
             zero);
    closeFactoid(factoid, {attrLit(rvk::kVarName, "variable_title"),
                           attrText(rvk::kValue, variableTitle(s))});
    if (s.fatal) return 0;
  }
  if (outlierId && printed(72)) {
    std::int32_t ao = s.aoSelected, ls = s.lsSelected, tc = s.tcSelected;
    const double critical[3] = {s.aoCritical, s.lsCritical, s.tcCritical};
    outlierSpanRule(s, s.outlierSpanStart, s.outlierSpanEnd, ao, ls, tc);
    prtoinf(s, s.outlierSpanStart, s.outlierSpanEnd, ao, ls, tc,
            s.outlierMethod, critical);
    if (s.fatal) return 0;
  }

  modelCopy regressors;
  saveModel(s, regressors);
  chosen = 0;
  int chosenIndex = 0, tried = 0;
  bool anyUsable = false;
  double best = fcstLimit;
  modelOrders chosenOrders{-1, -1, -1, -1, -1, -1};
  calendarState chosenCalendar;
  const bool tdTest = s.tdTestCode > 0;
  const bool easterTest = s.easterTest != 0;
  const bool userTest = s.userRegTest != 0 && s.userRegressorCount > 0;
  const bool anyTest = tdTest || easterTest || userTest;

  // The AICC tests of the regressors, in the order trading day, holiday
  // window, user-defined; each estimates the model itself.  True when no
  // fit of theirs failed (the failure is reported).
  auto regressorTests = [&]() -> bool {
    std::int32_t failed = 0, zero = 0, m = residualCount, nEff = effectiveObs;
    std::int32_t off = quietFlag;
    if (tdTest) {
      std::int32_t pos = 0;
      tdaic(s, series, residuals, nEff, m, designSize, failed, pos, trendOnly,
            zero, zero, zero, zero, zero, off);
      if (s.fatal) return false;
    }
    if (!failed && easterTest) {
      int mm = m, ne = nEff;
      // The comparison of the windows is shown as in the order search's
      // run, unless the caller's print switch is off.
      aichol(s, series, n, residuals, mm, ne, failed, 0,
             quietFlag ? 0 : kTableAicTests,
             quietFlag ? 0 : kTableLikelihoodNotes);
      if (s.fatal) return false;
      m = mm;
      nEff = ne;
    }
    if (!failed && userTest) {
      useraic(s, series, residuals, nEff, m, designSize, failed, zero, zero,
              zero, zero, zero, off);
      if (s.fatal) return false;
    }
    residualCount = m;
    effectiveObs = nEff;
    if (failed) {
      prterr(s, effectiveObs, 1);
      s.estimationError = 0;
    }
    return failed == 0;
  };

  // Estimates the candidate set in the tables: with the regressor tests and
  // the outlier search when it identifies (tests: the tests run), else
  // plainly.  failed: the estimate ended with a code that rules the
  // candidate out.
  auto estimate = [&](bool identifies, bool tests) {
    candidateResult r;
    designFor(s, series, n, s.forecastCount);
    if (s.fatal) return r;
    bool testFailed = false;
    if (tests) {
      r.usable = regressorTests();
      testFailed = !r.usable;
      if (s.fatal) return r;
    } else {
      std::int32_t tolerant = 1;
      std::int32_t m = 0, nEff = 0;
      estimateModel(s, residuals, m, nEff, tolerant);
      if (s.fatal) return r;
      residualCount = m;
      effectiveObs = nEff;
      r.usable = tolerant != 0;
      r.fitUnusable = !r.usable;
    }
    if (r.usable && identifies && !testFailed && outlierId) {
      double critical[3] = {s.aoCritical, s.lsCritical, s.tcCritical};
      double errors[4] = {};
      int count = residualCount, fcstCount = n, flag = 1;
      std::int32_t failedBefore = 0;
      idotlr(s, s.aoSelected, s.lsSelected, s.tcSelected, s.outlierMethod,
             critical, s.outlierSpanStart, s.outlierSpanEnd, count, 1,
             estimationOptionsOf(s), failedBefore, residuals, series, errors,
             fcstCount, flag, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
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
  std::vector<candidateSummary> shown;  // the table of candidates
  auto name = [&](int i) {
    char text[40];
    if (stored) {
      const candidateModelNode& node = *nodes[static_cast<std::size_t>(i - 1)];
      const int k = std::clamp(static_cast<int>(node.nameLength), 0, 32);
      std::copy_n(node.name, k, text);
      text[k] = '\0';
    } else {
      std::snprintf(text, sizeof text, "DEFAULT%d", i);
    }
    return std::string(text);
  };

  for (int i = 1; i <= total; ++i) {
    armaclr(s);
    if (i > 1 && (!identifyFirst || outlierId || s.tdTestCode > 0)) {
      restoreRegressors(s, regressors);
      entryCalendar.restore(s, series);
    }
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
    candidateSummary row;
    putText(row.name, sizeof row.name, name(i).c_str());
    {
      char text[132];
      const int k = std::min(modelTextOf(m, text), 32);
      std::copy_n(text, k, row.model);
      row.model[k] = '\0';
    }
    if (!ok) {
      shown.push_back(row);
      continue;
    }
    const candidateResult r = estimate(identifies, identifies && anyTest);
    if (s.fatal) return 0;
    if (r.usable) anyUsable = true;
    if (!r.usable || r.failed) {
      shown.push_back(row);
      continue;
    }

    // The three criteria.
    double errors[4] = {kMissing, kMissing, kMissing, kMissing};
    std::int32_t count = n, tolerant = 1;
    apefcst(s, series, errors, count, s.forecastCount, 0, computed, tolerant);
    if (s.fatal) return 0;
    const double q = ljungBoxPercent(s, residuals, residualCount, effectiveObs);
    double regularSum = 0, seasonalSum = 0;
    maSums(s, regularSum, seasonalSum);
    const bool overdiffed = s.diffOrder > 0 && regularSum >= overdiff;
    row.estimated = true;
    std::copy_n(errors, 4, row.errors);
    row.ljungBoxP = q;
    row.overdifferenced = overdiffed;
    shown.push_back(row);
    if (printed(56)) {
      const std::vector<armaEstimateItem> arma = armaItems(s);
      candidateModel shownModel;
      if (s.groupCount > 0 || s.heldCount > 0)
        shownModel.describeRegression = [&](void* f) { prtmdsc(s, f); };
      shownModel.arma = arma;
      showCandidate(s, m, errors, 1, computed, shownModel);
      if (s.fatal) return 0;
    }

    const bool accepted = computed != 0 && !notFinite(errors[3]) &&
                          errors[3] <= best && !notFinite(q) && q > qLimit &&
                          !overdiffed;
    auto keep = [&] {
      chosenIndex = i;
      saveModel(s, s.candidateSlot);
      chosenCalendar.save(s, series, seriesCount);
      chosenOrders = m;
      if (stored) chosenRegressors = regressors;
    };
    if (accepted) {
      const bool first = chosen == 0;
      chosen = 1;
      best = errors[3];
      keep();
      if (defaultState == 2) defaultState = 3;
      if (first && pickFirst) break;
    } else if (chosen == 0 && defaultState == 1) {
      defaultState = 2;
      keep();
    }
  }

  if (tried == 0) {
    setfatal(s);
    return 0;
  }
  auto candidateTable = [&] {
    if (printed(56))
      prtcandtab(s, s.fatal, shown, chosen != 0 ? chosenIndex : 0);
  };
  auto noModel = [&] {
    xmsput(currentSession(), 637, 2124, {s.seriesName});
    setNone(s);
    chosen = 0;
    prtfmc(s, {-1, -1, -1, -1, -1, -1}, 0);
  };
  if (chosen == 0 && defaultState == 0) {
    candidateTable();
    noModel();
    return 0;
  }
  if (!anyUsable) {
    setfatal(s);
    return 0;
  }
  candidateTable();
  if (chosenIndex != tried) {
    // The chosen model back in the tables, with the series and prior
    // factors of its leap-year treatment, estimated again from no values;
    // when that estimate is not usable the selection ends without a model.
    restoreModel(s, s.candidateSlot, true);
    chosenCalendar.restore(s, series);
    if (stored)
      setCandidateTexts(s, *nodes[static_cast<std::size_t>(chosenIndex - 1)]);
    else
      setCandidateTexts(s, chosenIndex, kDefaults[chosenIndex - 1]);
    const candidateResult r = estimate(false, false);
    if (s.fatal) return 0;
    if (!r.usable) {
      noModel();
      return 0;
    }
  }
  // Outliers and regressor tests identified with the first candidate only:
  // once more for the model chosen, from the regressors as they were
  // before the first candidate.
  if (identifyFirst && (outlierId || easterTest || tdTest) && chosenIndex > 1) {
    restoreRegressors(s, stored ? chosenRegressors : regressors);
    entryCalendar.restore(s, series);
    likelihoodSettings(s);
    mdlsave(s, 1, 0, 0);
    const candidateResult r = estimate(true, anyTest);
    if (s.fatal) return 0;
    // A failed regressor test or outlier search gives the chosen model up;
    // an estimate of it that cannot be used ends the series.
    if (r.fitUnusable) {
      setfatal(s);
      return 0;
    }
    if (!r.usable) {
      setNone(s);
      chosen = 0;
      return 0;
    }
  }
  s.autoModelTextLength = modelTextOf(chosenOrders, s.autoModelText);
  if (chosen == 0) return 0;
  if (printed(57)) {
    // The Ljung-Box confidence and residual standard error of the model
    // as it now stands estimated.
    const double q = ljungBoxPercent(s, residuals, residualCount, effectiveObs);
    const double confidence = notFinite(q) ? kMissing : 1 - q / 100;
    const double se =
        s.innovationVariance > 0 ? std::sqrt(s.innovationVariance) : kMissing;
    prtfmc(s, chosenOrders, 0, name(chosenIndex).c_str(), confidence, se);
  }
  if (s.backcastCount > 0) {
    double errors[4] = {};
    std::int32_t count = n, tolerant = 1;
    apefcst(s, series, errors, count, s.forecastCount, 1, computed, tolerant);
    if (s.fatal) return 0;
    if (printed(56)) {
      candidateModel shownModel;
      showCandidate(s, chosenOrders, errors, 0, computed, shownModel);
      if (s.fatal) return 0;
    }
    if (!notFinite(errors[3]) && errors[3] > bcstLimit) {
      // The series gets no backcasts: the extended series starts at the
      // first observation again.
      const std::int32_t dropped = s.backcastCount;
      s.backcastCount = 0;
      s.posFirstBackcast += dropped;
      s.posX11Start += dropped;
    }
  }
  return 0;
}

}  // namespace zov
