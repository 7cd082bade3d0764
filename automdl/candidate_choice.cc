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
#include "common/modes.h"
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

void setCandidateTexts(automdlWork& s, int k, const modelOrders& m) {
  char text[64];
  int n = std::snprintf(text, sizeof text, "DEFAULT%d", k);
  setField(s.candidateNameLength, s.candidateName, text, n);
  n = std::snprintf(text, sizeof text, "(%d %d %d)(%d %d %d)s", m.p, m.d, m.q,
                    m.P, m.D, m.Q);
  setField(s.candidateTextLength, s.candidateText, text, n);
}

// The name and label of a stored candidate.
void setCandidateTexts(automdlWork& s, const candidateModelNode& node) {
  setField(s.candidateNameLength, s.candidateName, node.name, node.nameLength);
  int n = static_cast<int>(strnlen(node.label, sizeof node.label));
  while (n > 0 && node.label[n - 1] == ' ') --n;
  setField(s.candidateTextLength, s.candidateText, node.label, n);
}

// The power of a transformation, or NaN for the logistic one, which has
// none.
double powerOf(const transformSpec& t) {
  if (t.boxCox) return t.lambda;
  if (t.log) return 0;
  if (t.sqrt) return 0.5;
  if (t.inverse) return -1;
  if (t.logit) return std::nan("");
  return 1;
}

double powerOf(const seriesSelections& s) {
  switch (seriesTransform(s.transformCode)) {
    case SeriesTransform::kLog:
      return 0;
    case SeriesTransform::kLogistic:
      return std::nan("");
    case SeriesTransform::kNone:
    case SeriesTransform::kUnset:
      return 1;
    default:
      return s.transformPower;
  }
}

// The name of the transformation of the power p (NaN: the logistic).
std::string transformName(double p) {
  char text[160];
  if (std::isnan(p))
    messageText(637, 9034, text, sizeof text);
  else if (p == 0)
    messageText(637, 9032, text, sizeof text);
  else if (p == 1)
    messageText(637, 9033, text, sizeof text);
  else {
    char power[32];
    std::snprintf(power, sizeof power, "%g", p);
    messageText(637, 9035, text, sizeof text, {power});
  }
  return text;
}

// What the stored candidate just read brings that the selection does not
// use, said as a WARNING: every candidate is fitted to the series as the
// statements transform and prior-adjust it (`entryPriorKind`), whatever
// the candidate was stored with.
void sayUnusedStoredParts(const x12MainStructure& s,
                          const candidateModelNode& node, int entryPriorKind) {
  const int k = std::clamp(static_cast<int>(node.nameLength), 0, 32);
  const std::string name(node.name, static_cast<std::size_t>(k));
  if (s.storedTransform.given) {
    const double stored = powerOf(s.storedTransform), used = powerOf(s);
    if (std::isnan(stored) != std::isnan(used) ||
        (!std::isnan(stored) && stored != used))
      xmsput(currentSession(), 637, 9030,
             {name.c_str(), s.seriesName, transformName(used).c_str(),
              transformName(stored).c_str()});
  }
  const priorAdjustSpec& a = s.storedPrior;
  if (a.given && (a.priorUse || a.forecastUse) && a.kind >= 2 &&
      a.kind <= 4 && a.kind != entryPriorKind) {
    // Messages 701 to 703 name the length-of-month, length-of-quarter and
    // leap-year adjustments (kinds 2 to 4).
    char prior[160];
    messageText(637, 699 + a.kind, prior, sizeof prior);
    xmsput(currentSession(), 637, 9031, {name.c_str(), s.seriesName, prior});
  }
}

// Reads stored candidate `node` of the series into the series'
// specification and rebuilds the regressors for it: the stored model's,
// else the statements' (`entry`).  False when the stored model has no ARIMA
// part the series can use or its regressors cannot be built.
bool readStoredCandidate(x12MainStructure& s, const candidateModelNode& node,
                         const modelCopy& entry, int entryPriorKind) {
  const storedName model{node.nameLength, node.name};
  const storedName series{s.statNameLength, s.statName};
  const bool perSeries =
      ZTSMdlColumn(&s.mdlInfoInRow, kColName, nullptr)->present != 0;
  x12mdlin(s, s, s, s, perSeries ? &series : nullptr, &model, 1);
  if (s.fatal) return false;
  sayUnusedStoredParts(s, node, entryPriorKind);
  setCandidateTexts(s, node);
  if (s.storedRegs.given != 0 && s.stepHooks != nullptr &&
      s.stepHooks->candidateRegressors != nullptr) {
    if (!s.stepHooks->candidateRegressors(s)) return false;
  } else {
    restoreRegressors(s, entry);
  }
  return s.storedArima != nullptr && !s.fatal;
}

void setNone(automdlWork& automdl, modelTextSettings& modelText) {
  std::fill_n(modelText.autoModelText, 132, ' ');
  std::copy_n("none", 4, modelText.autoModelText);
  automdl.autoModelTextLength = 4;
}

// The Ljung-Box p-value in percent of the last nEff residuals at 24 lags
// (12 for quarterly series), less the free ARMA coefficients; missing when
// the residuals are too few.
double ljungBoxPercent(outputContext& out, regarimaWork& regarima,
                       seriesSelections& selections, stepContext& step,
                       const double* resid, int m, int nEff) {
  const int lags = out.seasonalPeriod == 4 ? 12 : 24;
  if (nEff <= lags) return kMissing;
  std::vector<double> r, se;
  int used = lags;
  out.ljungBoxP.clear();
  prtacf(out, step, std::span<const double>(resid + (m - nEff), nEff), nEff, r,
         se, used, fittedModelOf(regarima, selections).estimatedArma,
         out.seasonalPeriod, 1, 0, kNoDifferencing, kNoDifferencing,
         kAcfResidual, 0);
  if (static_cast<int>(out.ljungBoxP.size()) <= lags) return kMissing;
  const double p = out.ljungBoxP[static_cast<std::size_t>(lags)];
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

// The ARMA estimates of the model in the tables, grouped as prtcand shows
// them.
std::vector<armaEstimateItem> armaItems(const arimaModelTables& s) {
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
void showCandidate(automdlWork& automdl, outputContext& out,
                   modelTextSettings& modelText, stepContext& step,
                   const modelOrders& m, const double* errors,
                   std::int32_t armaTable, std::int32_t errorsShown,
                   candidateModel& shown) {
  shown.forecastErrorLabel = forecastErrorLabel(automdl, step);
  char text[132];
  const int k = modelTextOf(m, text);
  text[std::min(k, 131)] = '\0';
  prtcand(out, modelText.arimaTitle, step.fatal, text, errors, armaTable,
          errorsShown, shown);
}

// The settings of the selection: the pickmdl arguments where given, else
// the series' own.
struct pickSettings {
  int pickFirst = 0;
  int identifyFirst = 0;
  double fcstLimit = 0, bcstLimit = 0, qLimit = 0, overdiff = 0;
};

pickSettings pickSettingsOf(const seriesSettings& settings,
                            const statementOptions& options) {
  pickSettings p;
  p.pickFirst = options.pickmdl.method.given ? options.pickmdl.method.value
                                             : settings.pickFirst;
  p.identifyFirst = options.pickmdl.idReg.given
                        ? (options.pickmdl.idReg.value == 0)
                        : settings.identifyFirst;
  p.fcstLimit = options.pickmdl.fcstLim.given ? options.pickmdl.fcstLim.value
                                              : settings.fcstErrLimit;
  p.bcstLimit = options.pickmdl.bcstLim.given ? options.pickmdl.bcstLim.value
                                              : settings.bcstErrLimit;
  p.qLimit = options.pickmdl.qLim.given ? options.pickmdl.qLim.value
                                        : settings.pickQLimit;
  p.overdiff = options.pickmdl.overDiff.given ? options.pickmdl.overDiff.value
                                              : settings.overdiffLimit;
  return p;
}

// The description of the model the candidates share (when `description`),
// and the outlier search they are identified with (when `outliers`).  False
// when showing either failed.
bool showModelHeader(automdlWork& automdl, outputContext& out,
                     seriesContext& series, stepControl& control,
                     bool description, bool outliers) {
  if (description) {
    void* factoid =
        createFactoid(out, "oqa.x12.ModelDescription", "ModelDescription",
                      {attrMsg(rvk::kFactoidTitle, msgno::kTextRegarimaModel),
                       attrMsg(rvk::kLabel, msgno::kTextModelDescription),
                       attrMsg(rvk::kDescription, msgno::kTextModelSummary)});
    const std::int32_t zero = 0;
    prtadmod(out, factoid, zero, zero, series.priorAdjKind, zero);
    prttrans(out, factoid, series.transformCode, series.transformPower);
    prtmspan(out, factoid, series.modelSpanStart, series.modelSpanEnd,
             out.seasonalPeriod, zero);
    closeFactoid(factoid, {attrLit(rvk::kVarName, "variable_title"),
                           attrText(rvk::kValue, variableTitle(out))});
    if (control.fatal) return false;
  }
  if (outliers) {
    std::int32_t ao = series.aoSelected, ls = series.lsSelected,
                 tc = series.tcSelected;
    const double critical[3] = {series.aoCritical, series.lsCritical,
                                series.tcCritical};
    outlierSpanRule(out, series, series.outlierSpanStart, series.outlierSpanEnd,
                    ao, ls, tc);
    prtoinf(automdl, out, series, series.outlierSpanStart,
            series.outlierSpanEnd, ao, ls, tc, series.outlierMethod, critical);
    if (control.fatal) return false;
  }
  return true;
}

// What one candidate's turn in the selection ends with.
enum class candidateStep { next, stop, fatal };

// One run of the candidate selection: the arguments of automd and the
// locals its steps share.  Each step takes the state.
struct candidateSearch {
  double* series;
  std::int32_t& designSize;
  std::int32_t& effectiveObs;
  double* residuals;
  std::int32_t& residualCount;
  std::int32_t& chosen;
  std::int32_t& defaultState;
  std::int32_t& outlierId;
  std::int32_t& trendOnly;
  std::int32_t& computed;
  std::int32_t& quietFlag;

  int n = 0;
  int seriesCount = 0;
  pickSettings pick{};
  bool printing = false;
  // The calendar prior adjustment and the series as found.
  calendarState entryCalendar{};
  modelCopy regressors{};
  int chosenIndex = 0, tried = 0;
  bool anyUsable = false;
  double best = 0;
  modelOrders chosenOrders{-1, -1, -1, -1, -1, -1};
  calendarState chosenCalendar{};
  bool tdTest = false, easterTest = false, userTest = false, anyTest = false;
  // Stored candidates when the series has them, else the five defaults.
  std::vector<const candidateModelNode*> nodes{};
  bool stored = false;
  int total = 0;
  modelCopy entryRegressors{};
  modelCopy chosenRegressors{};  // a stored candidate's, before its outliers
  std::vector<modelOrders> orders{};
  std::vector<candidateSummary> shown{};  // the table of candidates
  bool zeroSaid = false;  // the differenced series said to be zero
  bool seasonalSaid = false;  // seasonal differencing said to be passed over

  bool printed(const seriesSelections& s, int item) const {
    return printing && s.tablePrintFlags[item] != 0;
  }

  // The selection's settings, and the calendar state as found.
  void start(groupLayout& groupLayout, outputLabels& labels,
             regarimaWork& regarima, seriesContext& seriesRec,
             statementOptions& options) {
    n = seriesRec.modelSpanLength;
    seriesCount = modelSeriesCount(groupLayout, seriesRec);
    designSize = 0;
    pick = pickSettingsOf(seriesRec, options);
    printing = !labels.printOff;
    entryCalendar.save(regarima, seriesRec, series, seriesCount);
  }

  // The regressors as found, and the tests the candidates are identified
  // with.
  void startSearch(regarimaWork& regarima, seriesSettings& settings) {
    saveModel(regarima, settings, regressors);
    chosen = 0;
    best = pick.fcstLimit;
    tdTest = settings.tdTestCode > 0;
    easterTest = settings.easterTest != 0;
    userTest = settings.userRegTest != 0 && regarima.userRegressorCount > 0;
    anyTest = tdTest || easterTest || userTest;
  }

  void collectCandidates(groupPools& s) {
    for (auto* node = static_cast<const candidateModelNode*>(s.candidateList);
         node != nullptr &&
         static_cast<int>(nodes.size()) < std::max(s.candidateCount, 0);
         node = node->next)
      nodes.push_back(node);
    stored = !nodes.empty();
  }

  void startCandidates() {
    total = stored ? static_cast<int>(nodes.size()) : 5;
    entryRegressors = regressors;
    orders.resize(static_cast<std::size_t>(total));
  }

  std::string name(int i) const {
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
  }

  // The AICC tests of the regressors, in the order trading day, holiday
  // window, user-defined; each estimates the model itself.  True when no
  // fit of theirs failed (the failure is reported: a candidate's as a note
  // of the selection, which goes on without it, as for its own fit).
  bool regressorTests(groupContext& group, outputContext& out,
                      regarimaWork& regarima, seriesContext& seriesRec,
                      stepContext& step, x11Work& x11, const char* trial) {
    std::int32_t failed = 0, zero = 0, m = residualCount, nEff = effectiveObs;
    std::int32_t off = quietFlag;
    if (tdTest) {
      std::int32_t pos = 0;
      tdaic(group, out, regarima, seriesRec, step, x11, series, residuals, nEff,
            m, designSize, failed, pos, trendOnly, zero, zero, zero, zero, zero,
            off);
      if (step.fatal) return false;
    }
    if (!failed && easterTest) {
      int mm = m, ne = nEff;
      // The comparison of the windows is shown as in the order search's
      // run, unless the caller's print switch is off.
      aichol(group, out, regarima, seriesRec, step, series, n, residuals, mm,
             ne, failed, 0, quietFlag ? 0 : kTableAicTests,
             quietFlag ? 0 : kTableLikelihoodNotes);
      if (step.fatal) return false;
      m = mm;
      nEff = ne;
    }
    if (!failed && userTest) {
      useraic(group, out, regarima, seriesRec, step, series, residuals, nEff, m,
              designSize, failed, zero, zero, zero, zero, zero, off);
      if (step.fatal) return false;
    }
    residualCount = m;
    effectiveObs = nEff;
    if (failed) {
      if (trial == nullptr ||
          !prttrial(out, regarima, seriesRec, step, trial, zeroSaid))
        prterr(out, regarima, seriesRec, step, effectiveObs,
               trial != nullptr ? kTrialDropped : 1);
      regarima.estimationError = 0;
    }
    return failed == 0;
  }

  // The outlier search of the candidate estimated; the candidate is not
  // usable when its estimate then does not converge.
  void identifyOutliers(automdlWork& automdl, groupContext& group,
                        outputContext& out, regarimaWork& regarima,
                        seriesContext& seriesRec, stepContext& step,
                        candidateResult& r) {
    double critical[3] = {seriesRec.aoCritical, seriesRec.lsCritical,
                          seriesRec.tcCritical};
    double errors[4] = {};
    int count = residualCount, fcstCount = n, flag = 1;
    std::int32_t failedBefore = 0;
    idotlr(automdl, group, out, regarima, seriesRec, step, seriesRec.aoSelected,
           seriesRec.lsSelected, seriesRec.tcSelected, seriesRec.outlierMethod,
           critical, seriesRec.outlierSpanStart, seriesRec.outlierSpanEnd,
           count, 1, estimationOptionsOf(regarima, seriesRec), failedBefore,
           residuals, series, errors, fcstCount, flag, 0, 0, 0, 0, 0, 0, 0, 0,
           0, 0);
    if (step.fatal) return;
    residualCount = count;
    if (!regarima.estimationConverged)
      r.usable = false;
    else
      designFor(group, out, regarima, seriesRec, step, series, n,
                seriesRec.forecastCount);
  }

  // Estimates the candidate set in the tables: with the regressor tests and
  // the outlier search when it identifies (tests: the tests run), else
  // plainly.  failed: the estimate ended with a code that rules the
  // candidate out.  trial: the candidate's name and model when this is its
  // turn in the selection, null for the model chosen.
  candidateResult estimate(automdlWork& automdl, groupContext& group,
                           outputContext& out, regarimaWork& regarima,
                           seriesContext& seriesRec, stepContext& step,
                           x11Work& x11, bool identifies, bool tests,
                           const char* trial = nullptr) {
    candidateResult r;
    designFor(group, out, regarima, seriesRec, step, series, n,
              seriesRec.forecastCount);
    if (step.fatal) return r;
    bool testFailed = false;
    if (tests) {
      r.usable =
          regressorTests(group, out, regarima, seriesRec, step, x11, trial);
      testFailed = !r.usable;
      if (step.fatal) return r;
    } else {
      std::int32_t tolerant = 1;
      std::int32_t m = 0, nEff = 0;
      estimateModel(group, out, regarima, seriesRec, step, residuals, m, nEff,
                    tolerant);
      if (step.fatal) return r;
      residualCount = m;
      effectiveObs = nEff;
      r.usable = tolerant != 0;
      r.fitUnusable = !r.usable;
    }
    if (r.usable && identifies && !testFailed && outlierId) {
      identifyOutliers(automdl, group, out, regarima, seriesRec, step, r);
      if (step.fatal) return r;
    }
    if (static_cast<unsigned>(regarima.estimationError) > 1u) {
      effectiveObs = n - regarima.lostObservations;
      // A candidate's failure is a note of the selection, which goes on
      // without it; the model chosen, estimated again, reports as any fit.
      if (trial == nullptr ||
          !prttrial(out, regarima, seriesRec, step, trial, zeroSaid))
        prterr(out, regarima, seriesRec, step, effectiveObs,
               trial != nullptr ? kTrialDropped : 1);
      if (step.fatal) return r;
      if (estimationFailed(regarima.estimationError) ||
          regarima.estimationError == 18 || regarima.estimationError == 19) {
        r.failed = true;
        if (defaultState == 1) defaultState = 0;
      }
      regarima.estimationError = 0;
    }
    return r;
  }

  // Candidate i set in the tables (ok: its ARIMA part could be set).
  // False when that failed fatally.
  bool setCandidate(x12MainStructure& s, int i, modelOrders& m,
                    std::int32_t& ok) {
    armaclr(s, s);
    if (i > 1 && (!pick.identifyFirst || outlierId || s.tdTestCode > 0)) {
      restoreRegressors(s, regressors);
      entryCalendar.restore(s, s, s, s, s, series);
    }
    if (stored) {
      ok = readStoredCandidate(s, *nodes[static_cast<std::size_t>(i - 1)],
                               entryRegressors, entryCalendar.kind)
               ? 1
               : 0;
      if (s.fatal) return false;
      saveModel(s, s, regressors);
      const modelOrderRecord& r = s.seriesOrders;
      m = {r.p, r.d, r.q, r.P, r.D, r.Q};
    } else {
      m = kDefaults[i - 1];
      setCandidateTexts(s, i, m);
    }
    ++tried;
    // Seasonal differencing cannot stand beside the model's seasonal
    // regressors: the candidate is passed over, as the checks of the model
    // would refuse it, and this is said once for the series, naming the
    // first such candidate.  The series goes on to the next candidate (and
    // to X-11 without a model when none is left).
    if (ok && m.D > 0 && s.seasonalRegFlag != 0 && s.seasonalPeriod > 1) {
      if (!seasonalSaid) {
        const std::string trial = name(i) + ' ' + summaryRow(i, m).model;
        xmsput(currentSession(), 637, 9722,
               {s.seriesName, trial.c_str()});
      }
      seasonalSaid = true;
      ok = 0;
    }
    if (ok) {
      if (stored) {
        std::int32_t allOk = 1;
        armaspc(s, s, s, s, ok, allOk, s.seriesOrders);
        if (!s.fatal) armalike(s, s);
      } else {
        armaset(s, s, s, s, m.p, m.d, m.q, m.P, m.D, m.Q, ok);
      }
    }
    if (s.fatal) return false;
    mdlsave(s, s, 1, 0, 0);
    return true;
  }

  candidateSummary summaryRow(int i, const modelOrders& m) const {
    candidateSummary row;
    putText(row.name, sizeof row.name, name(i).c_str());
    char text[132];
    const int k = std::min(modelTextOf(m, text), 32);
    std::copy_n(text, k, row.model);
    row.model[k] = '\0';
    return row;
  }

  // The three criteria of the candidate estimated: its forecast errors,
  // the Ljung-Box percentage of its residuals and whether it is
  // overdifferenced (nonseasonally, which rejects it; seasonally, which is
  // only shown); its row goes into the table and is shown.  False when
  // that failed fatally.
  bool score(automdlWork& automdl, groupContext& group, outputContext& out,
             regarimaWork& regarima, seriesContext& seriesRec,
             stepContext& step, const modelOrders& m, candidateSummary& row,
             double* errors, double& q, bool& overdiffed) {
    std::int32_t count = n, tolerant = 1;
    apefcst(automdl, group, out, regarima, seriesRec, step, series, errors,
            count, seriesRec.forecastCount, 0, computed, tolerant);
    if (step.fatal) return false;
    q = ljungBoxPercent(out, regarima, seriesRec, step, residuals,
                        residualCount, effectiveObs);
    double regularSum = 0, seasonalSum = 0;
    maSums(regarima, regularSum, seasonalSum);
    overdiffed = regarima.diffOrder > 0 && regularSum >= pick.overdiff;
    row.estimated = true;
    std::copy_n(errors, 4, row.errors);
    row.ljungBoxP = q;
    row.overdifferenced = overdiffed;
    // Seasonal overdifferencing is shown; it does not reject the candidate.
    row.seasonallyOverdifferenced =
        regarima.seasDiffOrder > 0 && seasonalSum >= pick.overdiff;
    shown.push_back(row);
    if (printed(seriesRec, 56)) {
      const std::vector<armaEstimateItem> arma = armaItems(regarima);
      candidateModel shownModel;
      if (regarima.groupCount > 0 || regarima.heldCount > 0)
        shownModel.describeRegression = [&](void* f) {
          prtmdsc(out, regarima, seriesRec, step, f);
        };
      shownModel.arma = arma;
      showCandidate(automdl, out, seriesRec, step, m, errors, 1, computed,
                    shownModel);
      if (step.fatal) return false;
    }
    return true;
  }

  // Candidate i kept as the one chosen so far.
  void keep(automdlWork& automdl, regarimaWork& regarima,
            seriesSettings& settings, int i, const modelOrders& m) {
    chosenIndex = i;
    saveModel(regarima, settings, automdl.candidateSlot);
    chosenCalendar.save(regarima, settings, series, seriesCount);
    chosenOrders = m;
    if (stored) chosenRegressors = regressors;
  }

  // Accepts or passes over candidate i by its criteria.  True when the
  // selection stops at it.
  bool weigh(automdlWork& automdl, regarimaWork& regarima,
             seriesSettings& settings, int i, const modelOrders& m,
             const double* errors, double q, bool overdiffed) {
    const bool accepted = computed != 0 && !notFinite(errors[3]) &&
                          errors[3] <= best && !notFinite(q) &&
                          q > pick.qLimit && !overdiffed;
    if (accepted) {
      const bool first = chosen == 0;
      chosen = 1;
      best = errors[3];
      keep(automdl, regarima, settings, i, m);
      if (defaultState == 2) defaultState = 3;
      if (first && pick.pickFirst) return true;
    } else if (chosen == 0 && defaultState == 1) {
      defaultState = 2;
      keep(automdl, regarima, settings, i, m);
    }
    return false;
  }

  // Candidate i's turn: set, estimated, scored and weighed.
  candidateStep tryCandidate(x12MainStructure& s, int i) {
    modelOrders& m = orders[static_cast<std::size_t>(i - 1)];
    std::int32_t ok = 1;
    if (!setCandidate(s, i, m, ok)) return candidateStep::fatal;
    const bool identifies = !pick.identifyFirst || i == 1;
    candidateSummary row = summaryRow(i, m);
    if (!ok) {
      shown.push_back(row);
      return candidateStep::next;
    }
    const std::string trial = name(i) + ' ' + row.model;
    const candidateResult r = estimate(s, s, s, s, s, s, s, identifies,
                                       identifies && anyTest, trial.c_str());
    if (s.fatal) return candidateStep::fatal;
    if (r.usable) anyUsable = true;
    if (!r.usable || r.failed) {
      shown.push_back(row);
      return candidateStep::next;
    }
    double errors[4] = {kMissing, kMissing, kMissing, kMissing};
    double q = 0;
    bool overdiffed = false;
    if (!score(s, s, s, s, s, s, m, row, errors, q, overdiffed))
      return candidateStep::fatal;
    return weigh(s, s, s, i, m, errors, q, overdiffed) ? candidateStep::stop
                                                       : candidateStep::next;
  }

  // The stored candidate chosen gives the model written to MDLINFOOUT= its
  // name and label, as the one model stored for a series does.
  void nameChosen(groupContext& group) const {
    const candidateModelNode& node =
        *nodes[static_cast<std::size_t>(chosenIndex - 1)];
    group.storedModelNameLength = node.nameLength;
    std::memcpy(group.storedModelName, node.name, sizeof group.storedModelName);
    int n = static_cast<int>(strnlen(node.label, sizeof node.label));
    while (n > 0 && node.label[n - 1] == ' ') --n;
    group.storedModelLabelLength = static_cast<std::int16_t>(n);
    std::memcpy(group.storedModelLabel, node.label,
                sizeof group.storedModelLabel);
  }

  void candidateTable(outputContext& out, seriesSelections& selections,
                      stepControl& control) {
    if (printed(selections, 56))
      prtcandtab(out, control.fatal, shown, chosen != 0 ? chosenIndex : 0);
  }

  void noModel(automdlWork& automdl, outputContext& out,
               regressionLists& regression, modelTextSettings& modelText) {
    xmsput(currentSession(), 637, 2124, {out.seriesName});
    setNone(automdl, modelText);
    chosen = 0;
    prtfmc(out, regression, {-1, -1, -1, -1, -1, -1}, 0);
  }

  // The chosen model back in the tables, with the series and prior
  // factors of its leap-year treatment, estimated again from no values;
  // when that estimate is not usable the selection ends without a model.
  // False when the selection ends.
  bool reestimateChosen(automdlWork& automdl, groupContext& group,
                        outputContext& out, regarimaWork& regarima,
                        seriesContext& seriesRec, stepContext& step,
                        x11Work& x11) {
    restoreModel(group, regarima, seriesRec, automdl.candidateSlot, true);
    chosenCalendar.restore(group, regarima, seriesRec, step, x11, series);
    if (stored)
      setCandidateTexts(automdl,
                        *nodes[static_cast<std::size_t>(chosenIndex - 1)]);
    else
      setCandidateTexts(automdl, chosenIndex, kDefaults[chosenIndex - 1]);
    const candidateResult r = estimate(automdl, group, out, regarima, seriesRec,
                                       step, x11, false, false);
    if (step.fatal) return false;
    if (!r.usable) {
      noModel(automdl, out, regarima, seriesRec);
      return false;
    }
    return true;
  }

  // Outliers and regressor tests identified with the first candidate only:
  // once more for the model chosen, from the regressors as they were
  // before the first candidate.  False when the selection ends.
  bool reidentifyChosen(automdlWork& automdl, groupContext& group,
                        outputContext& out, regarimaWork& regarima,
                        seriesContext& seriesRec, stepContext& step,
                        x11Work& x11) {
    restoreRegressors(regarima, stored ? chosenRegressors : regressors);
    entryCalendar.restore(group, regarima, seriesRec, step, x11, series);
    likelihoodSettings(regarima, seriesRec);
    mdlsave(regarima, seriesRec, 1, 0, 0);
    const candidateResult r = estimate(automdl, group, out, regarima, seriesRec,
                                       step, x11, true, anyTest);
    if (step.fatal) return false;
    // A failed regressor test or outlier search gives the chosen model up;
    // an estimate of it that cannot be used ends the series.
    if (r.fitUnusable) {
      setfatal(step);
      return false;
    }
    if (!r.usable) {
      setNone(automdl, seriesRec);
      chosen = 0;
      return false;
    }
    return true;
  }

  // The Ljung-Box confidence and residual standard error of the model as
  // it now stands estimated.
  void showChosen(outputContext& out, regarimaWork& regarima,
                  seriesSelections& selections, stepContext& step) {
    const double q = ljungBoxPercent(out, regarima, selections, step, residuals,
                                     residualCount, effectiveObs);
    const double confidence = notFinite(q) ? kMissing : 1 - q / 100;
    const double se = regarima.innovationVariance > 0
                          ? std::sqrt(regarima.innovationVariance)
                          : kMissing;
    prtfmc(out, regarima, chosenOrders, 0, name(chosenIndex).c_str(),
           confidence, se);
  }

  // The backcast errors of the model chosen; over the limit the series
  // gets no backcasts.
  void checkBackcasts(automdlWork& automdl, groupContext& group,
                      outputContext& out, regarimaWork& regarima,
                      seriesContext& seriesRec, stepContext& step) {
    double errors[4] = {};
    std::int32_t count = n, tolerant = 1;
    apefcst(automdl, group, out, regarima, seriesRec, step, series, errors,
            count, seriesRec.forecastCount, 1, computed, tolerant);
    if (step.fatal) return;
    if (printed(seriesRec, 56)) {
      // The model described as with its forecast errors: its regression
      // rows too.
      candidateModel shownModel;
      if (regarima.groupCount > 0 || regarima.heldCount > 0)
        shownModel.describeRegression = [&](void* f) {
          prtmdsc(out, regarima, seriesRec, step, f);
        };
      shownModel.backcastErrors = true;
      showCandidate(automdl, out, seriesRec, step, chosenOrders, errors, 0,
                    computed, shownModel);
      if (step.fatal) return;
    }
    if (!notFinite(errors[3]) && errors[3] > pick.bcstLimit) {
      // The series gets no backcasts: the extended series starts at the
      // first observation again.
      const std::int32_t dropped = seriesRec.backcastCount;
      seriesRec.backcastCount = 0;
      seriesRec.posFirstBackcast += dropped;
      seriesRec.posX11Start += dropped;
    }
  }
};

}  // namespace

int automd(x12MainStructure& s, double* series, std::int32_t& designSize,
           std::int32_t& effectiveObs, double* residuals,
           std::int32_t& residualCount, std::int32_t& chosen,
           std::int32_t& defaultState, std::int32_t&, std::int32_t& outlierId,
           std::int32_t& trendOnly, std::int32_t& computed,
           std::int32_t& quietFlag) {
  candidateSearch c{series,        designSize, effectiveObs, residuals,
                    residualCount, chosen,     defaultState, outlierId,
                    trendOnly,     computed,   quietFlag};
  c.start(s, s, s, s, s);
  if (!showModelHeader(s, s, s, s, c.printed(s, 54),
                       outlierId && c.printed(s, 72)))
    return 0;
  c.startSearch(s, s);
  c.collectCandidates(s);
  // The stored model read last goes once the selection ends, however it
  // ends: the series keeps the model chosen, and the next series of the
  // group reads its own.
  const bool storedRead = c.stored;
  [&] {
    c.startCandidates();
    for (int i = 1; i <= c.total; ++i) {
      const candidateStep step = c.tryCandidate(s, i);
      if (step == candidateStep::fatal) return;
      if (step == candidateStep::stop) break;
    }

    if (c.tried == 0) {
      setfatal(s);
      return;
    }
    // Nothing accepted ends without a model whatever the state of the
    // default mark: the selection keeps no rejected candidate to fall back
    // on.
    if (chosen == 0) {
      c.candidateTable(s, s, s);
      c.noModel(s, s, s, s);
      return;
    }
    if (!c.anyUsable) {
      setfatal(s);
      return;
    }
    c.candidateTable(s, s, s);
    if (c.chosenIndex != c.tried && !c.reestimateChosen(s, s, s, s, s, s, s))
      return;
    if (c.pick.identifyFirst && (outlierId || c.easterTest || c.tdTest) &&
        c.chosenIndex > 1 && !c.reidentifyChosen(s, s, s, s, s, s, s))
      return;
    s.autoModelTextLength = modelTextOf(c.chosenOrders, s.autoModelText);
    if (chosen == 0) return;
    if (c.stored) c.nameChosen(s);
    if (c.printed(s, 57)) c.showChosen(s, s, s, s);
    if (s.backcastCount > 0) c.checkBackcasts(s, s, s, s, s, s);
  }();
  // The candidates read are given up whole: the prior adjustments of the
  // last one read were not this series' and must not reach the next.
  if (storedRead) x12mdclr(s, s);
  return 0;
}

}  // namespace zov
