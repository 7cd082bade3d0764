#include "x11/regarima_stage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "automdl/automdl.h"
#include "automdl/ljung_box.h"
#include "automdl/outliers.h"
#include "common/messages.h"
#include "common/rvk.h"
#include "diag/acf_pacf.h"
#include "diag/identify.h"
#include "diag/normality.h"
#include "diag/spectra.h"
#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/outlier_cv.h"
#include "numeric/power.h"
#include "numeric/scratch.h"
#include "numeric/series.h"
#include "output/forecast.h"
#include "output/likelihood_summary.h"
#include "output/model_rows.h"
#include "output/objects.h"
#include "output/residuals.h"
#include "regarima/arima_model.h"
#include "regarima/design_matrix.h"
#include "regarima/forecast_tables.h"
#include "regarima/holiday_aic.h"
#include "regarima/model_backup.h"
#include "regarima/model_records.h"
#include "regarima/model_reports.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"
#include "regarima/rgarma.h"
#include "regarima/stage_support.h"
#include "regarima/transform.h"
#include "tsdata/step_data.h"
#include "tsdata/stored_model.h"
#include "x11/first_pass.h"
#include "x11/out_saver.h"
#include "x11/table_printer.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {
namespace {

// No outlier critical value for the ALPHA= and span (alpha, span).
constexpr int kNoOutlierCritical = 726;

// Whether the model in the tables has an ARMA coefficient to estimate.
bool hasFreeArma(const arimaModelTables& st) {
  const std::int32_t* G = st.factorGroups;
  for (int f = G[1]; f < G[3]; ++f)
    for (int k = st.factorPointers[f - 1]; k < st.factorPointers[f]; ++k)
      if (st.arimaFixed[k] == 0) return true;
  return false;
}

// The tables of the stage that this version does not produce: a request is
// said once per step in the log and otherwise ignored.
void tableNotProduced(outputObjects& st, int table) {
  static thread_local std::vector<std::pair<const void*, int>> said;
  const void* step = st.outputManager;
  for (const auto& [s, t] : said)
    if (s == step && t == table) return;
  if (said.size() > 64) said.clear();
  said.emplace_back(step, table);
  xmsput(currentSession(), kCatX12, 2157, {table});
}

bool printed(const seriesSelections& st, int n) {
  return st.tablePrintFlags[n] != 0;
}

// An output group of the stage, released when it goes out of scope.
class stageGroup {
 public:
  stageGroup() = default;
  stageGroup(const stageGroup&) = delete;
  stageGroup& operator=(const stageGroup&) = delete;
  ~stageGroup() { close(); }
  void open(x12MainStructure& st, const char* name, int label, bool typed) {
    if (st.outputManager == nullptr) return;
    std::vector<outputAttribute> e = {attrHandle(rvk::kHandleOut, nullptr),
                                      attrText(rvk::kName, xtvlit(name, -1))};
    if (typed) {
      e.push_back(attrText(rvk::kGroupName288, xtvlit("_TYPE_", -1)));
      e.push_back(attrFlag(rvk::kGroupFlag286, true));
    }
    e.push_back(attrFlag(rvk::kGroupFlag435, false));
    e.push_back(attrText(rvk::kLabel, xtvmsg(kCatX12, label)));
    if (rvkSend(st.outputManager, rvk::kOpenGroup, e) >= 0)
      handle_ = e[0].value.handle;
  }
  void close() {
    if (handle_ != nullptr) rvkRelease(handle_);
    handle_ = nullptr;
  }

 private:
  void* handle_ = nullptr;
};

// A note of the stage on the manager: name, the optional 371 flag, text.
void stageNote(outputObjects& st, const char* name, bool flagged,
               textValue text) {
  if (st.outputManager == nullptr) return;
  std::vector<outputAttribute> e;
  if (name != nullptr) e.push_back(attrText(rvk::kName, xtvlit(name, -1)));
  if (flagged) e.push_back(attrInt(371, 1));
  e.push_back(attrText(rvk::kNoteText, text));
  rvkSend(st.outputManager, rvk::kNote, e);
}

// Message to the log and, unless printing is off, as a note.
void logAndNote(x12MainStructure& st, int number, msgArgs args = {}) {
  xmsput(currentSession(), kCatX12, number, args);
  if (!st.printOff)
    stageNote(st, nullptr, false, xtvmsga(kCatX12, number, args));
}

// The design matrix and the ARMA work area live in the scratch pool for the
// stage; their slots are cleared when it ends, since the pool is emptied
// after the series.
struct stageStorage {
  x12MainStructure& st;
  explicit stageStorage(x12MainStructure& s) : st(s) {}
  ~stageStorage() {
    st.designMatrix = nullptr;
    st.arimaWork = nullptr;
    st.extPriorFactors = nullptr;
    st.heldFixedEffect = nullptr;
    st.heldAllEffect = nullptr;
  }
};

// The Check group: residual ACF and PACF, the Ljung-Box OUTSTAT row at lag
// 24, squared residuals, histogram, normality and the residual spectrum.
// The exact filter returns m rows: the estimated pre-sample innovations
// first, then the nEff residuals of the observations.  The checks read the
// residuals only, residBase[m - nEff + 1 .. m] (acfpacf and acfsqr take the
// array from its first value and the position of the last), so that Q,
// the normality statistics and the spectrum count nEff values, dated from
// the first observation that has one.
void residualChecks(x12MainStructure& st, const double* residBase, int m,
                    int nEff) {
  if (nEff <= 0 || nEff > m) nEff = m;
  const double* e = residBase + 1 + (m - nEff);  // e[0] the first residual
  stageGroup check;
  check.open(st, "Check", 725, false);
  const bool printing = st.x11PrintOff == 0 && !st.printOff;
  const plotRequests& plots = st.proc.plots;
  bool anyTable =
      plots.residualAcf || plots.residualPacf || plots.residualSpectrum;
  for (int t = 77; t <= 84; ++t) anyTable = anyTable || printed(st, t);
  if (printing && anyTable)
    stageNote(st, "IdentifyNote", true, xtvmsg(kCatX12, 725));
  const fittedModel model = fittedModelOf(st);
  int lags = st.residualLags;
  acfpacf(st, model, kResidualBase, nEff, residBase + 1, m, lags, 0, 0,
          st.diffOrder, st.seasDiffOrder);
  if (st.fatal) return;
  const int s = st.seasonalPeriod;
  const int L = std::min(2 * s, st.residualLags);
  if (s == 12 && L >= 24 && st.ljungBoxP.size() > 24)
    x12stat(st, "pLBQ_24", 7, "NUM", 3, st.ljungBoxP[24], " ", 0);
  acfsqr(st, model, nEff, residBase + 1, m, 0, 0);
  if (st.fatal) return;
  const int skipped = st.seriesObsCount - nEff;  // observations before e[0]
  const seriesDate first = dtadd(st.seriesStart, s, skipped);
  // The residual statistics and outliers of a PRINT= list show also when
  // neither the histogram table nor its plot is asked for.
  const bool histogram = printed(st, 83) || plots.residualHistogram ||
                         st.residualStatsPrint || st.residualOutlierPrint;
  if (printing && histogram && st.innovationVariance > 0)
    prtrhist(st, std::span<const double>(e, nEff), first, s, skipped);
  if (st.fatal) return;
  if (printing && (printed(st, 84) || tableSaved(st, 84)) &&
      st.innovationVariance > 0)
    nrmstat(st, e, nEff, printed(st, 84) ? 1 : 0);
  if (st.fatal) return;
  if ((printed(st, 91) || tableSaved(st, 91) || plots.residualSpectrum) &&
      st.innovationVariance > 0 && (s == 4 || s == 12))
    resspc(st, e, nEff, first, s,
           dtadd(st.seriesStart, s, st.seriesObsCount - 1), 91);
}

}  // namespace

// Drops the model-information records of an earlier series, so that a
// series without a fitted model leaves none for MDLINFOOUT=.
void dropModelRecords(x12MainStructure& st) {
  allocatorOps* pool = st.storedModelPool;
  if (pool == nullptr) return;
  if (fittedArima(st) != nullptr) ZTSMdlFreeArima(pool, fittedArima(st));
  if (fittedParms(st) != nullptr) ZTSMdlFreeRegs(pool, fittedParms(st));
  if (fittedAdjust(st) != nullptr) ZTSMdlFreeAdjust(pool, fittedAdjust(st));
  fittedArima(st) = nullptr;
  fittedParms(st) = nullptr;
  fittedAdjust(st) = nullptr;
  fittedPeriods(st) = nullptr;
}

// The records of the fitted model: the ARIMA part always, the regressors
// when the model has regression groups, the prior adjustments when there
// are any.
void fittedModelRecords(x12MainStructure& st) {
  if (st.storedModelPool == nullptr) {
    const int status =
        xmpnew(&st.storedModelPool, 0, 1024, 2, currentSession());
    if (status < 0 || st.storedModelPool == nullptr) {
      st.storedModelPool = nullptr;
      xcdstat(nullptr, status);
      // Memory that ran out is 1016, like every other allocation failure.
      xrcset(status == kStatusNoMemory ? kRcNoMemory : kRcInternal,
             kRcKindInternal);
      return;
    }
  }
  dropModelRecords(st);
  mdoarma(st, st.storedModelPool, fittedArima(st), fittedPeriods(st));
  if (st.groupCount > 0) mdoreg(st, st.storedModelPool, fittedParms(st));
  if (st.priorAdjKind > 1) mdoadj(st, st.storedModelPool, fittedAdjust(st));
}

int arima(x12MainStructure& st, std::int32_t& modelAccepted,
          std::int32_t& extendOk, std::int32_t x11Requested) {
  const int W = st.workArrayLength;
  const int L = std::max(st.forecastCount, 0);
  const int B = std::max(st.backcastCount, 0);
  const int s = st.seasonalPeriod;
  // Saving beyond the observations follows OUTFCST and OUTBKCST, of the X11
  // or the FORECAST statement.
  st.outExtendForward = st.forecastOutput || st.forecast.outFcst ? 1 : 0;
  st.outExtendBackward = st.backcastOutput || st.forecast.outBkcst ? 1 : 0;

  dropModelRecords(st);
  // 1. Work arrays, the lead and backcast arrays sized from their counts.
  stageStorage storage(st);
  scratchBlocks work(st.scratchPool);
  const auto w1 = static_cast<std::size_t>(W) + 2;
  double* Y = work.doubles(w1);               // the model series, Y[0] obs 1
  double* residBase = work.doubles(w1 + 72);  // residBase[1] the first
  double* adjusted = work.doubles(w1);        // filled by regfact
  double* noOutliers = work.doubles(w1);
  double* E = work.doubles(w1);
  double* extPrior = work.doubles(w1);
  double* effects[8];
  for (double*& e : effects) e = work.doubles(w1);
  double* fcModel = work.doubles(std::max(L, 1));
  double* fcData = work.doubles(std::max(L, 1));
  double* bcModel = work.doubles(std::max(B, 1));
  double* bcData = work.doubles(std::max(B, 1));
  st.designMatrix = work.doubles(kMaxDesignCells);
  st.arimaWork = work.doubles(25 * static_cast<std::size_t>(W) + 1908);
  // The summed effects of the regressors a fit holds out (fixed ones, or
  // all of them while the automatic model search tests the differencing):
  // without them the held-out effects would stay in the series, and a
  // missing observation's stand-in value would reach the trial fits.
  st.heldFixedEffect = work.doubles(w1);
  st.heldAllEffect = work.doubles(w1);
  if (work.reportPending()) {
    modelAccepted = 0;
    return 0;
  }
  double* resid = residBase + 1;
  std::fill_n(fcData, std::max(L, 1), kMissing);
  std::fill_n(bcData, std::max(B, 1), kMissing);

  // 2. Local switches.
  const bool regArimaOn =
      st.arimaSetCount > 0 || st.autoModelOn || st.pickFromList;
  const bool outlierSearch = st.aoSelected || st.lsSelected || st.tcSelected;
  const bool automatic = st.autoModelOn || st.pickFromList;
  // Without a model to fit (a FORECAST statement but no ARIMA, AUTOMDL or
  // PICKMDL) no model is accepted, so the passes run on the observed span
  // rather than on an extension nobody filled.
  if (!regArimaOn) modelAccepted = 0;
  std::fill(std::begin(st.crossProductFactor), std::end(st.crossProductFactor),
            0.0);

  // 3-4. The model is fitted on the span of the series (there is no model
  // span of its own), so nothing is trimmed here.
  st.seriesObsCount = dtdiff(st.seriesEnd, st.seriesStart, s) + 1;
  const int n = st.seriesObsCount;
  const int msl = st.modelSeriesLength;

  // 5. The model series.
  std::copy(st.extendedSeries + st.posFirstObs,
            st.extendedSeries + st.posFirstObs + msl, Y);

  // 6. Default critical values of the kinds searched.
  double critical[3] = {st.aoCritical, st.lsCritical, st.tcCritical};
  const std::int32_t searched[3] = {st.aoSelected, st.lsSelected,
                                    st.tcSelected};
  bool needDefault = false;
  for (int k = 0; k < 3; ++k)
    needDefault = needDefault || (searched[k] && isMissing(critical[k]));
  if (regArimaOn && needDefault) {
    const int span = dtdiff(st.outlierSpanEnd, st.outlierSpanStart, s) + 1;
    double alpha = st.outlierAlpha;
    const double cv =
        st.outlierCvAsym ? otlasym(span, alpha) : otlcrit(span, alpha);
    if (isMissing(cv)) {
      // No critical value for this ALPHA= and span: the search cannot run.
      xmsput(currentSession(), kCatX12, kNoOutlierCritical, {alpha, span});
      st.fatal = 1;
      return 0;
    }
    for (int k = 0; k < 3; ++k)
      if (searched[k] && isMissing(critical[k])) critical[k] = cv;
    st.aoCritical = critical[0];
    st.lsCritical = critical[1];
    st.tcCritical = critical[2];
  }

  // The likelihood settings follow the options the series ends with.
  if (regArimaOn) armalike(st);

  // 7. Transformation.
  trnsfrm(st, Y, msl, st.transformCode, st.transformPower, Y);
  if (st.fatal) return 0;
  // 8. Table 20 is not produced here: say so if it was asked for.
  if (printed(st, 20) || tableSaved(st, 20)) tableNotProduced(st, 20);

  // 9. Regression matrix.
  std::int32_t rows = 0, dataIndex = 0;
  seriesDate designStart;
  auto buildDesign = [&](const double* y, int count, int nb) {
    REGVAR(st, y, count, st.fcstTestHoldout, st.forecastCount, nb, st.userData,
           st.userDataStart, st.userDataRows, 0, 0, rows, designStart,
           dataIndex, 1, st.useStoredEasterMeans);
    st.designRows = rows;
  };
  buildDesign(Y, msl, 0);
  if (st.fatal) return 0;
  if (st.fixedRegSummary >= 2) {
    fixout(st, Y, 0, msl, 1);
    if (st.fatal) return 0;
    buildDesign(Y, msl, 0);
    if (st.fatal) return 0;
  }

  // 10. Identification.
  if (st.identDiffCount > 0 || st.identSdiffCount > 0) {
    stageGroup identification;
    identification.open(st, "ModelIdentification", 721, true);
    void* factoid = nullptr;
    if (!st.x11PrintOff && !st.printOff) {
      if (st.regressorCount > 0)
        stageNote(st, "IdentifyNote", false, xtvmsg(kCatX12, 720));
      else
        stageNote(st, "IdentifyNote", true, xtvmsg(kCatX12, 721));
      factoid = createFactoid(
          st, "oqa.x12.ModelDescription", "ModelDescription",
          {attrMsg(rvk::kFactoidTitle, 738), attrMsg(rvk::kLabel, 737),
           attrMsg(rvk::kHeading310, 733)});
      const std::int32_t zero = 0;
      prtadmod(st, factoid, zero, zero, st.decompositionMode, zero);
      prttrans(st, factoid, st.transformCode, st.transformPower);
    }
    if ((st.groupCount > 0 || st.heldCount > 0) && !st.printOff)
      prtmdsc(st, factoid);
    if (factoid != nullptr)
      closeFactoid(factoid, {attrLit(rvk::kVarName, "variable_title"),
                             attrText(rvk::kValue, variableTitle(st))});
    if (st.fatal) return 0;
    const std::int32_t orders[6] = {st.identDiffCount,  0, 0,
                                    st.identSdiffCount, 0, 0};
    const std::int32_t zero = 0;
    idmodel(st, orders, st.identDiffCount, st.identSdiffCount,
            st.identifyMaxLag, zero);
    st.identDiffCount = std::min(st.identDiffCount, 0);
    st.identSdiffCount = std::min(st.identSdiffCount, 0);
    if (st.fatal) return 0;
  }

  int m = 0, nEff = 0, soft = 0;
  if (regArimaOn) {
    // 12. Open the model-estimation group.
    stageGroup estimation;
    estimation.open(st, "ModelEstimation", 722, true);
    // The average absolute percentage errors of the forecasts of the last
    // three years (the AvgFcstErr factoid when they were computed).
    double fcstErrors[4] = {};
    int fcstFlag = 0;
    auto forecastErrors = [&](bool show) {
      std::int32_t count = msl, computed = 0, tolerant = 0;
      apefcst(st, Y, fcstErrors, count, st.forecastCount, 0, computed,
              tolerant);
      fcstFlag = computed;
      if (!st.fatal && show && computed != 0) prtafe(st, fcstErrors, computed);
    };
    auto likelihoodSummary = [&]() {
      fittedMleSummary(st, msl, printed(st, 65) ? 1 : 0);
    };
    // 13. Model choice.
    bool searchFailed = false;
    if (automatic) {
      std::int32_t size = 0, eff = 0, count = 0, spare = 0, flag = 0;
      std::int32_t off = st.x11PrintOff, chosen = 0, one = 1;
      const bool searched = st.autoModelOn != 0;
      // The automatic search identifies the outliers with the model.
      std::int32_t outliers = outlierSearch ? 1 : 0;
      if (searched)
        autoord(st, Y, size, eff, resid, count, spare, outliers, flag, flag,
                flag, flag, off);
      else {
        // Separate words: the selection writes its default-model state, and
        // it searches outliers with the first candidate when the OUTLIER
        // statement asks for them.
        std::int32_t defaultState = 0, extArg = 0;
        std::int32_t trendOnly = st.x11Type == 2 ? 1 : 0;
        automd(st, Y, size, eff, resid, count, chosen, defaultState, extArg,
               outliers, trendOnly, one, off);
      }
      const bool noModel =
          st.fatal != 0 || (searched ? st.autoModelOn == 0 : chosen == 0);
      searchFailed = noModel && (searched || st.fatal != 0);
      // Both choices ran the AICC tests of the regressors on their own
      // models (the selection with its identifying candidate): they are
      // done, not dropped.
      st.tdTestCode = std::min(st.tdTestCode, 0);
      st.easterTest = 0;
      st.userRegTest = 0;
      if (!noModel) {
        // The chosen model stands estimated, its outliers searched; the
        // estimation results follow as for a specified model.
        modelAccepted = 1;
        m = count;
        nEff = eff;
        // The trial fits of the choice keep the rank of their covariance
        // matrix to themselves; the model chosen says it.
        if (st.estimationConverged && !st.armaCovarianceValid &&
            hasFreeArma(st)) {
          const std::int32_t code = st.estimationError;
          st.estimationError = 18;
          prterr(st, n, 0);
          st.estimationError = code;
          if (st.fatal) return 0;
        }
        mdlsave(st, 1, 1, 0);
        if (st.fatal) return 0;
        // The search fits on the model span alone; the forecasts read the
        // regressors (outliers, missing values, calendar) over the forecast
        // rows too, so the matrix is built again over the whole extent.
        buildDesign(Y, msl, 0);
        if (st.fatal) return 0;
      }
    }
    if (automatic && modelAccepted == 0) {
      // No model could be chosen: the series keeps no model, and the
      // settings made for one are undone before the stage leaves.  The
      // candidate selection names its own failure.
      if (searchFailed)
        xmsput(currentSession(), kCatX12, 2122, {st.seriesName});
      for (std::int32_t* e : {&st.effTd, &st.effHol, &st.effAo, &st.effLs,
                              &st.effTc, &st.effUser, &st.effUserSeas})
        if (*e == 1) *e = 0;
      st.x11FinalHol = st.x11FinalAO = st.x11FinalTC = st.x11FinalLS =
          st.x11FinalUser = 0;
      if (st.forecastCount > 0) {
        st.posLastForecast = st.posLastObs;
        st.extForecastCount = std::min(st.extForecastCount, 0);
      }
      st.tdTestCode = std::min(st.tdTestCode, 0);
      st.easterTest = 0;
      st.userRegTest = 0;
      if (st.missingObsCount && x11Requested) logAndNote(st, 724);
      return 0;
    }
    const bool printing = !st.x11PrintOff && !st.printOff;
    if (!automatic) {
      // 13.2 The specified model.
      if (printed(st, 61) && printing) {
        stageNote(st, "ModelNote", false, xtvmsg(kCatX12, 723));
        void* factoid = createFactoid(
            st, "oqa.x12.ModelDescription", "ModelDescription",
            {attrMsg(rvk::kFactoidTitle, 739), attrMsg(rvk::kLabel, 734),
             attrMsg(rvk::kHeading310, 733)});
        const std::int32_t zero = 0;
        prtadmod(st, factoid, zero, zero, st.decompositionMode, zero);
        prttrans(st, factoid, st.transformCode, st.transformPower);
        prtmdsc(st, factoid);
        prtmrow(st, factoid);
        prtmspan(st, factoid, st.seriesStart, st.seriesEnd, s, zero);
        closeFactoid(factoid, {attrLit(rvk::kVarName, "variable_title"),
                               attrText(rvk::kValue, variableTitle(st))});
        if (st.fatal) return 0;
      }
      bool anyModelTable = false;
      for (int t = 58; t <= 69; ++t) anyModelTable |= printed(st, t);
      if (printing && anyModelTable)
        stageNote(st, "ModelNote", true, xtvmsg(kCatX12, 722));
      if (printed(st, 58))
        prtitol(st, 1, st.maxIterations, st.iglsArmaIterations);
      const int history = printed(st, 59) || tableSaved(st, 59) ? 1 : 0;
      const bool aicTests = st.tdTestCode > 0 || st.easterTest != 0 ||
                            (st.userRegTest != 0 && st.dataRegressorCount > 0);
      std::int32_t failed = 0;
      if (!aicTests) {
        rgarma(st, 1, st.maxIterations, st.iglsArmaIterations, history, resid,
               m, nEff, soft);
        if (st.fatal) return 0;
        prterr(st, n, 0);
        if (st.fatal) return 0;
        if (st.currentOutFlags != nullptr) st.currentOutFlags[59 - 1] = 0;
      } else {
        std::int32_t eff = 0, count = 0, size = 0, zero = 0;
        std::int32_t item = history, off = st.x11PrintOff;
        if (st.tdTestCode > 0) {
          std::int32_t tdPos = 0;
          tdaic(st, Y, resid, eff, count, size, failed, tdPos, zero, zero, item,
                item, zero, zero, off);
          if (st.fatal) return 0;
          if (count > 0) {
            m = count;
            nEff = eff;
          }
          if (tdPos > 0) mdlsave(st, 1, 1, 0);
        }
        if (!failed && st.easterTest != 0) {
          aichol(st, Y, msl, resid, m, nEff, failed, history, 23, 66);
          if (st.fatal) return 0;
          if (failed) prterr(st, n, 0);
          if (st.fatal) return 0;
          mdlsave(st, 1, 1, 0);
        }
        if (!failed && st.userRegTest != 0 && st.dataRegressorCount > 0) {
          useraic(st, Y, resid, eff, count, size, failed, zero, item, item,
                  zero, zero, off);
          if (st.fatal) return 0;
          if (count > 0) {
            m = count;
            nEff = eff;
          }
          if (failed) prterr(st, n, 0);
          if (st.fatal) return 0;
          mdlsave(st, 1, 1, 0);
        }
        if (m == 0) m = st.modelSpanLength - st.lostObservations;
      }
      st.tdTestCode = std::min(st.tdTestCode, 0);
      st.easterTest = 0;
      st.userRegTest = 0;
      modelAccepted = 1;
      // 13.9 Outliers.
      if (!failed && outlierSearch) {
        std::int32_t ao = st.aoSelected, ls = st.lsSelected, tc = st.tcSelected;
        // The span rule applies whether or not the factoid is shown.
        outlierSpanRule(st, st.outlierSpanStart, st.outlierSpanEnd, ao, ls, tc);
        if (printed(st, 72))
          prtoinf(st, st.outlierSpanStart, st.outlierSpanEnd, ao, ls, tc,
                  st.outlierMethod, critical);
        if (st.fatal) return 0;
        if (printed(st, 73) || printed(st, 74) || tableSaved(st, 73) ||
            printed(st, 76) || tableSaved(st, 76))
          for (int t : {73, 74, 76}) tableNotProduced(st, t);
        // With the iterations shown, the model before the search is shown
        // first: its forecast errors, estimates and likelihood.
        if (printed(st, 73)) {
          if (printed(st, 71) && st.innovationVariance > 0) {
            forecastErrors(true);
            if (st.fatal) return 0;
          }
          std::int32_t tlsBefore = st.tlsCount;
          prtestim(st, 1, 1, st.armaCovarianceValid ? 1 : 0,
                   printed(st, 62) ? 1 : 0, 0, 1, tlsBefore, 0, 0);
          if (st.fatal) return 0;
          likelihoodSummary();
          if (st.fatal) return 0;
        }
        std::int32_t estimationFailed = 0;
        int fcstCount = msl;
        idotlr(st, ao, ls, tc, st.outlierMethod, critical, st.outlierSpanStart,
               st.outlierSpanEnd, m, 1, st.maxIterations, st.iglsArmaIterations,
               estimationFailed, resid, Y, fcstErrors, fcstCount, fcstFlag, 0,
               0, 0, 0, printed(st, 74), printed(st, 73), tableSaved(st, 73),
               printed(st, 76), tableSaved(st, 76), 0);
        if (st.fatal) return 0;
        if (st.estimationError != 0) prterr(st, n, 0);
        if (st.fatal) return 0;
        buildDesign(Y, msl, 0);
        if (st.fatal) return 0;
        mdlsave(st, 1, 1, 0);
      }
    }
    // 14. Estimation results: the average forecast errors of the last
    // years, then the estimates.
    if (st.innovationVariance > 0) {
      if (printed(st, 71)) forecastErrors(true);
      if (st.fatal) return 0;
    } else {
      fcstFlag = 1;
    }
    if (st.fixedRegSummary >= 2) {
      fixback(st, Y, 0, 0, 1);
      if (st.fatal) return 0;
      buildDesign(Y, msl, 0);
      if (st.fatal) return 0;
    }
    std::int32_t tls = st.tlsCount;
    prtestim(st, 1, printed(st, 63) ? 1 : 0, st.armaCovarianceValid ? 1 : 0,
             printed(st, 62) ? 1 : 0, 0, printed(st, 63) ? 1 : 0, tls, 0,
             printed(st, 75) ? 1 : 0);
    if (st.fatal) return 0;
    if (st.estimationError == 0 && st.armaIterations > 500) {
      xmsput(currentSession(), kCatX12, msgno::kIterationsExceeded,
             {st.seriesName, 500});
      if (printing && (printed(st, 59) || printed(st, 63)))
        stageNote(
            st, "RegParameterEstimates", false,
            xtvmsga(kCatX12, msgno::kIterationsExceeded, {st.seriesName, 500}));
    }
    if (printing && printed(st, 63)) {
      bool armaFixed = false;
      for (int k = st.factorPointers[st.factorGroups[1] - 1];
           k < st.factorPointers[st.factorGroups[3] - 1]; ++k)
        armaFixed = armaFixed || st.arimaFixed[k] != 0;
      bool regFixed = false;
      for (int i = 1; i <= st.regressorCount; ++i)
        regFixed = regFixed || st.regressorFixed[i] != 0;
      const char proc[4] = {st.procName[0], st.procName[1], st.procName[2], 0};
      if (armaFixed)
        stageNote(st, "RegParameterEstimates", false,
                  xtvmsga(kCatX12, 729, {proc}));
      else if (regFixed)
        stageNote(st, "RegParameterEstimates", false,
                  xtvmsga(kCatX12, 735, {proc}));
    }
    // 14.5 The model-information records that MDLINFOOUT= writes.
    if (st.mdlInfoOut.handle != nullptr) fittedModelRecords(st);
    if (st.armaCovarianceValid && (printed(st, 64) || tableSaved(st, 64)))
      tableNotProduced(st, 64);
    // 14.8 The likelihood statistics.
    if (printed(st, 65) || tableSaved(st, 65) || tableSaved(st, 66))
      likelihoodSummary();
    if (st.fatal) return 0;
    if (printed(st, 67) || tableSaved(st, 67)) tableNotProduced(st, 67);
    // 16. Tables 22, 61 and 69 are not produced here; stop if the
    // estimation failed.
    if (printed(st, 22) || tableSaved(st, 22)) tableNotProduced(st, 22);
    for (int t : {61, 69})
      if ((t == 69 && printed(st, t)) || tableSaved(st, t))
        tableNotProduced(st, t);
    if (st.estimationError != 0 && st.estimationConverged == 0) {
      st.fatal = 1;
      return 0;
    }
    // 16.3 Residual checks.
    if (st.residualLags > 0 && m > 0) {
      residualChecks(st, residBase, m, nEff);
      if (st.fatal) return 0;
    }
    estimation.close();
    // 16.6 Forecasts and backcasts.
    if (L > 0) {
      fcstab(st, msl, st.transformCode, st.transformPower, st.fcstTestHoldout,
             L, st.confidenceLevel, fcModel, fcData);
      if (st.fatal) return 0;
    }
    if (B > 0) {
      bcstab(st, Y, st.priorAdjKind, bcModel, bcData);
      if (st.fatal) return 0;
    }
  } else if (printed(st, 22) || tableSaved(st, 22)) {
    tableNotProduced(st, 22);
  }

  // The tests above have settled the prior factors: their tables come now,
  // before the missing-value table and the passes' tables.
  priorTables(st);
  if (st.fatal) return 0;

  // 17. Extension: E over the extended layout, transformed scale.
  std::fill_n(E, w1, 0.0);
  if (regArimaOn && ((L > 0 && st.extForecastCount > 0) || B > 0)) {
    X12exten(st, Y, designStart, E, extendOk, st.transformPower, fcModel,
             bcModel);
  } else {
    std::copy(Y, Y + msl, E + st.posFirstObs);
  }

  // 18. Effects.
  const int fb = st.posFirstBackcast, lf = st.posLastForecast;
  const int extent = lf - fb + 1;
  for (double* e : effects) std::fill_n(e, w1, 0.0);
  int tdCount = 0;
  if (regArimaOn) {
    if (printed(st, 68)) tableNotProduced(st, 68);
    tallyreg(st, tdCount);
    const bool anySwitch = st.effTd == 1 || st.effHol == 1 || st.effAo == 1 ||
                           st.effLs == 1 || st.effTc == 1 || st.effUser == 1 ||
                           st.effUserSeas == 1;
    const bool anyCompanion = st.x11FinalHol || st.x11FinalAO ||
                              st.x11FinalLS || st.x11FinalTC || st.x11FinalUser;
    if (anySwitch || anyCompanion || st.missingObsCount || printed(st, 68)) {
      regressionEffects eff;
      eff.calendar = effects[0] + 1;
      eff.holiday = effects[1] + 1;
      eff.ao = effects[2] + 1;
      eff.ls = effects[3] + 1;
      eff.tc = effects[4] + 1;
      eff.user = effects[5] + 1;
      eff.userSeasonal = effects[6] + 1;
      eff.missing = effects[7] + 1;
      prtref(st, std::min(st.designRows, extent), 0, 0, eff, st.userTypedCount);
      if (st.fatal) return 0;
      const bool removed =
          anySwitch || st.x11FinalAO || st.x11FinalLS || st.x11FinalTC ||
          st.x11FinalUser ||
          (st.x11FinalHol && st.regCounts[regCountHoliday] > 0);
      if (x11Requested && removed) {
        const double lambda = st.transformPower;
        const bool none = !isMissing(lambda) && dbleq(lambda, 1.0);
        const bool log = !isMissing(lambda) && dbleq(lambda, 0.0);
        int message = 0;
        if (st.decompositionMode == 1 && !none) message = 727;
        if (st.decompositionMode != 1 && !log) message = 728;
        if (message != 0) {
          logAndNote(st, message);
          st.fatal = 1;
          return 0;
        }
      }
    }
  }

  // 19. Factors: the effects leave the extended series.
  st.extBackStart = fb;
  st.extSeriesEnd = st.posLastObs;
  st.extForecastEnd = lf;
  st.extSpanOffset = 0;
  // The prior factors over the extended positions, neutral where the
  // prior adjustment has none.
  const double neutral = st.priorFactorMode >= 2 ? 0.0 : 1.0;
  for (int t = 1; t <= W; ++t) {
    const int k = t - st.priorCopyPos;
    extPrior[t] = st.priorFactors != nullptr && k >= 0 && k < st.priorFactorRows
                      ? st.priorFactors[k]
                      : neutral;
  }
  st.extPriorFactors = extPrior;
  double* const savedEffects[7] = {
      st.regFactorTd, st.regFactorHol,      st.regFactorAO,  st.regFactorLS,
      st.regFactorTC, st.regFactorUserSeas, st.regFactorUser};
  std::copy(std::begin(savedEffects), std::end(savedEffects),
            std::begin(st.savedEffects));
  std::int32_t factorExtent = 0;
  regfact(st, E, adjusted, noOutliers, effects[0], effects[2], effects[3],
          effects[4], effects[6], effects[5], effects[7], effects[1],
          st.transformCode, st.transformPower, extent, factorExtent);
  if (st.fatal) return 0;
  // The passes start from the extended series: its forecasts and backcasts
  // join the observations.  The extended series holds them on the data
  // scale (prior factors applied); the passes decompose the prior-adjusted
  // series, so the prior factors leave them as they left the observations
  // in the first pass.
  if (modelAccepted && extendOk && regArimaOn) {
    const bool prior = st.priorAdjusted > 0;
    if (B > 0) {
      std::copy(st.extendedSeries + fb, st.extendedSeries + st.posFirstObs,
                st.x11ModSeries + fb);
      if (prior)
        divsub(st, st.x11ModSeries, st.x11ModSeries, extPrior, fb,
               st.posFirstObs - 1);
    }
    if (L > 0) {
      std::copy(st.extendedSeries + st.posLastObs + 1,
                st.extendedSeries + lf + 1,
                st.x11ModSeries + st.posLastObs + 1);
      if (prior)
        divsub(st, st.x11ModSeries, st.x11ModSeries, extPrior,
               st.posLastObs + 1, lf);
    }
  }
  // The series adjusted for the outliers (table 8), over the observations:
  // regfact's series without the AO, LS and TC effects, in the data scale.
  if (regArimaOn && (st.effAo == 1 || st.effLs == 1 || st.effTc == 1))
    std::copy(noOutliers + st.posFirstObs, noOutliers + st.posLastObs + 1,
              st.x11OutlierAdjusted + st.posFirstObs);

  // 20. Month-type table.
  if (st.f4Mode > 1 && x11Requested && regArimaOn) {
    if (tdCount == 0) {
      st.f4Mode -= 2;
    } else {
      int g = findGroup(st, 303);
      if (g == 0) g = findGroup(st, 307);
      tdmonthf(st, g);
      if (st.fatal) return 0;
    }
  }

  // 21. Missing observations take the model's estimate.
  if (st.missingObsCount && regArimaOn && modelAccepted) {
    const bool prior = st.priorAdjCount > 0;
    for (int t = st.posFirstObs; t <= st.posLastObs; ++t) {
      if (!st.missingObsFlags[t]) continue;
      const double v = adjusted[t];
      for (double* a : {st.originalSeries, st.preparedSeries, st.x11SeriesCopy1,
                        st.x11SeriesCopy2})
        a[t] = v;
      double modelled = v;
      if (prior && st.priorAdjFactors != nullptr)
        modelled = st.decompositionMode == 1 ? v - st.priorAdjFactors[t]
                                             : v / st.priorAdjFactors[t];
      st.x11ModSeries[t] = modelled;
    }
    if (printed(st, 6))
      table(st, st.originalSeries, st.posFirstObs, st.posLastObs, 1, 1, 2,
            nullptr, 6);
    if (st.fatal) return 0;
    if (tableSaved(st, 6))
      savout(st, st.originalSeries, st.posFirstObs, st.posLastObs, 6);
    if (st.fatal) return 0;
    for (int i = st.regressorCount; i >= 1; --i)
      if (st.regressorTypes[i] == kTypeMissingValue)
        delreg(st, i, st.designRows, 1);
    if (st.fatal) return 0;
  }

  // The passes decompose the series without the regression effects that
  // X-11 removes, over the span they see (the forecasts and backcasts
  // included); the D pass gives each kind back to its component (calendar
  // effects to the adjustment factors, level shifts to the trend, outliers
  // and user effects to the irregular).  The effects are factors only of a
  // log or an untransformed model.
  st.regEffectsFirst = 0;
  st.regEffectsLast = -1;
  if (regArimaOn && modelAccepted && !isMissing(st.transformPower) &&
      (dbleq(st.transformPower, 0.0) || dbleq(st.transformPower, 1.0))) {
    st.regEffectsFirst = extendOk ? fb : st.posFirstObs;
    st.regEffectsLast = extendOk ? lf : st.posLastObs;
    shiftRegressionEffects(st, st.x11ModSeries, 0, true);
  }

  // 22. Forecasts and backcasts of the data scale for the later stages.
  // The forecasts also extend the original series past the last
  // observation: the final seasonally adjusted series and the final
  // adjustment ratios are formed from it over the forecasts.
  if (L > 0 && regArimaOn) {
    const int n = std::min(L, lf - st.posLastObs);
    std::copy(fcData, fcData + n, st.preparedSeries2 + st.posLastObs + 1);
    std::copy(fcData, fcData + n, st.originalSeries + st.posLastObs + 1);
  }
  if (B > 0 && regArimaOn)
    std::copy(bcData, bcData + std::min(B, st.posFirstObs - fb),
              st.preparedSeries2 + fb);
  return 0;
}

void shiftRegressionEffects(const x12MainStructure& st, double* series,
                            int base, bool remove, unsigned kinds) {
  const struct {
    unsigned kind;
    std::int32_t on;
    const double* factors;
  } all[] = {{kEffectTd, st.effTd, st.regFactorTd},
             {kEffectHol, st.effHol, st.regFactorHol},
             {kEffectAo, st.effAo, st.regFactorAO},
             {kEffectLs, st.effLs, st.regFactorLS},
             {kEffectTc, st.effTc, st.regFactorTC},
             {kEffectUser, st.effUser, st.regFactorUser},
             {kEffectUserSeas, st.effUserSeas, st.regFactorUserSeas}};
  const bool ratios = dbleq(st.transformPower, 0.0);
  for (const auto& k : all) {
    if ((kinds & k.kind) == 0 || k.on != 1 || k.factors == nullptr) continue;
    for (int t = st.regEffectsFirst; t <= st.regEffectsLast; ++t) {
      double& x = series[t - base];
      if (isMissing(x)) continue;
      const double f = k.factors[t];
      x = ratios ? (remove ? x / f : x * f) : (remove ? x - f : x + f);
    }
  }
}

}  // namespace zov
