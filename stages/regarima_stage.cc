#include "stages/regarima_stage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "automdl/automdl.h"
#include "automdl/identify.h"
#include "automdl/outliers.h"
#include "common/messages.h"
#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "diag/acf_pacf.h"
#include "diag/ljung_box.h"
#include "diag/normality.h"
#include "diag/spectra.h"
#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/outlier_cv.h"
#include "numeric/power.h"
#include "numeric/scratch.h"
#include "numeric/series.h"
#include "output/forecast_output.h"
#include "output/likelihood_summary.h"
#include "output/model_rows.h"
#include "output/objects.h"
#include "output/residuals.h"
#include "regarima/arima_model.h"
#include "regarima/design_matrix.h"
#include "regarima/engine_helpers.h"
#include "regarima/fixed_effects.h"
#include "regarima/forecast_tables.h"
#include "regarima/holiday_aic.h"
#include "regarima/model_backup.h"
#include "regarima/model_records.h"
#include "regarima/model_reports.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"
#include "regarima/rgarma.h"
#include "regarima/series_prep.h"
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
bool hasFreeArma(const x12MainStructure& st) {
  const std::int32_t* G = st.factorGroups;
  for (int f = G[1]; f < G[3]; ++f)
    for (int k = st.factorPointers[f - 1]; k < st.factorPointers[f]; ++k)
      if (st.arimaFixed[k] == 0) return true;
  return false;
}

// The tables of the stage that this version does not produce: a request is
// said once per step in the log and otherwise ignored.
void tableNotProduced(x12MainStructure& st, int table) {
  static std::vector<std::pair<const void*, int>> said;
  const void* step = st.outputManager;
  for (const auto& [s, t] : said)
    if (s == step && t == table) return;
  if (said.size() > 64) said.clear();
  said.emplace_back(step, table);
  xmsput(currentSession(), kCatX12, 2157, {table});
}

bool printed(const x12MainStructure& st, int n) {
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
      e.push_back(attrText(rvk::kGroupVariable, xtvlit("_TYPE_", -1)));
      e.push_back(attrFlag(rvk::kGroupVariableOn, true));
    }
    e.push_back(attrFlag(rvk::kGroupOpenFlag, false));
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
void stageNote(x12MainStructure& st, const char* name, bool flagged,
               textValue text) {
  if (st.outputManager == nullptr) return;
  std::vector<outputAttribute> e;
  if (name != nullptr) e.push_back(attrText(rvk::kName, xtvlit(name, -1)));
  if (flagged) e.push_back(attrInt(rvk::kNoteFlag, 1));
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
  const fittedModel model = fittedModelOf(st, st);
  int lags = st.residualLags;
  acfpacf(st, st, st, model, kResidualBase, nEff, residBase + 1, m, lags, 0, 0,
          st.diffOrder, st.seasDiffOrder);
  if (st.fatal) return;
  const int s = st.seasonalPeriod;
  const int L = std::min(2 * s, st.residualLags);
  if (s == 12 && L >= 24 && st.ljungBoxP.size() > 24)
    x12stat(st, st, "pLBQ_24", 7, "NUM", 3, st.ljungBoxP[24], " ", 0);
  // The squared residuals start from the lag count the residual ACF used.
  acfsqr(st, st, st, model, nEff, residBase + 1, m, lags, 0);
  if (st.fatal) return;
  const int skipped = st.seriesObsCount - nEff;  // observations before e[0]
  const seriesDate first = dtadd(st.seriesStart, s, skipped);
  // The residual statistics and outliers of a PRINT= list show also when
  // neither the histogram table nor its plot is asked for.
  const bool histogram = printed(st, kTableResidualHistogram) ||
                         plots.residualHistogram || st.residualStatsPrint ||
                         st.residualOutlierPrint;
  if (printing && histogram && st.innovationVariance > 0)
    prtrhist(st, st,
             {st.workArrayLength, st.residualOutlierPrint != 0,
              st.residualStatsPrint != 0},
             std::span<const double>(e, nEff), first, s, skipped);
  if (st.fatal) return;
  if (printing &&
      (printed(st, kTableNormality) || tableSaved(st, kTableNormality)) &&
      st.innovationVariance > 0)
    nrmstat(st, e, nEff, printed(st, kTableNormality) ? 1 : 0);
  if (st.fatal) return;
  if ((printed(st, kTableSpectrumResiduals) ||
       tableSaved(st, kTableSpectrumResiduals) || plots.residualSpectrum) &&
      st.innovationVariance > 0 && (s == 4 || s == 12))
    resspc(st, st, st, st, e, nEff, first, s,
           dtadd(st.seriesStart, s, st.seriesObsCount - 1),
           kTableSpectrumResiduals);
}

}  // namespace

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
  mdoarma(st, st, st, st, st.storedModelPool, fittedArima(st),
          fittedPeriods(st));
  if (st.groupCount > 0)
    mdoreg(st, st, st, st, st.storedModelPool, fittedParms(st));
  if (st.priorAdjKind > 1) mdoadj(st, st, st.storedModelPool, fittedAdjust(st));
}

namespace {

// What the steps of one run of the stage share: the sizes and switches of
// the series, the work arrays of the stage (from the scratch pool, released
// when the stage ends) and what one step leaves for the next.
struct stageRun {
  stageRun(x12MainStructure& state, std::int32_t& accepted,
           std::int32_t& extended, std::int32_t& x11)
      : st(state),
        modelAccepted(accepted),
        extendOk(extended),
        x11Requested(x11),
        options(estimationOptionsOf(state, state)) {}
  x12MainStructure& st;
  std::int32_t& modelAccepted;
  std::int32_t& extendOk;
  std::int32_t& x11Requested;
  // The estimation options of the series' settings, built once for the
  // stage's fits (the statements set them before the stage starts).
  const estimationOptions options;
  // Work array length, forecast and backcast counts, seasonal period.
  int W = 0, L = 0, B = 0, s = 0;
  std::size_t w1 = 0;            // W + 2, the length of the series arrays
  double* Y = nullptr;           // the model series, Y[0] obs 1
  double* residBase = nullptr;   // residBase[1] the first residual
  double* resid = nullptr;       // residBase + 1
  double* adjusted = nullptr;    // filled by regfact
  double* noOutliers = nullptr;  // regfact's series without the outliers
  double* E = nullptr;           // the extension over the layout
  double* extPrior = nullptr;    // prior factors over the extended layout
  double* effects[8] = {};
  double* fcModel = nullptr;
  double* fcData = nullptr;
  double* bcModel = nullptr;
  double* bcData = nullptr;
  bool regArimaOn = false;
  bool outlierSearch = false;
  bool automatic = false;
  int n = 0;                // observations of the series
  int msl = 0;              // model series length
  double critical[3] = {};  // AO, LS, TC critical values
  // The design matrix: its rows, first date and data index.
  std::int32_t rows = 0, dataIndex = 0;
  seriesDate designStart;
  // The rows of the filtered residuals, the residuals of the observations
  // and the soft-failure flag of the fit.
  int m = 0, nEff = 0, soft = 0;
  // The average absolute percentage errors of the forecasts of the last
  // three years (the AvgFcstErr factoid when they were computed).
  double fcstErrors[4] = {};
  int fcstFlag = 0;
  // The extended span: first backcast, last forecast, and its length.
  int fb = 0, lf = 0, extent = 0;
  int tdCount = 0;  // trading-day regressors of the model
  // The error code of the fit that the stage has said (0 none): a refit
  // that fails for the same cause (the outlier search's) is not said again.
  std::int32_t saidError = 0;
  // The fit of the specified model left its covariance to the refinement.
  bool covarianceLater = false;
};

// 1. Work arrays, the lead and backcast arrays sized from their counts.
// False when the scratch pool refused one (no model is accepted).
bool allocateWork(stageRun& r, scratchBlocks& work) {
  x12MainStructure& st = r.st;
  const int W = r.W, L = r.L, B = r.B;
  r.w1 = static_cast<std::size_t>(W) + 2;
  const std::size_t w1 = r.w1;
  r.Y = work.doubles(w1);
  r.residBase = work.doubles(w1 + 72);
  r.adjusted = work.doubles(w1);
  r.noOutliers = work.doubles(w1);
  r.E = work.doubles(w1);
  r.extPrior = work.doubles(w1);
  for (double*& e : r.effects) e = work.doubles(w1);
  r.fcModel = work.doubles(std::max(L, 1));
  r.fcData = work.doubles(std::max(L, 1));
  r.bcModel = work.doubles(std::max(B, 1));
  r.bcData = work.doubles(std::max(B, 1));
  st.designMatrix = work.doubles(kMaxDesignCells);
  st.arimaWork = work.doubles(25 * static_cast<std::size_t>(W) + 1908);
  // The summed effects of the regressors a fit holds out (fixed ones, or
  // all of them while the automatic model search tests the differencing):
  // without them the held-out effects would stay in the series, and a
  // missing observation's stand-in value would reach the trial fits.
  st.heldFixedEffect = work.doubles(w1);
  st.heldAllEffect = work.doubles(w1);
  if (work.reportPending()) {
    r.modelAccepted = 0;
    return false;
  }
  r.resid = r.residBase + 1;
  std::fill_n(r.fcData, std::max(L, 1), kMissing);
  std::fill_n(r.bcData, std::max(B, 1), kMissing);
  return true;
}

// 6. Default critical values of the kinds searched.  False (and the fatal
// flag) when ALPHA= and the span have none.
bool defaultCriticalValues(stageRun& r) {
  x12MainStructure& st = r.st;
  double* critical = r.critical;
  critical[0] = st.aoCritical;
  critical[1] = st.lsCritical;
  critical[2] = st.tcCritical;
  const std::int32_t searched[3] = {st.aoSelected, st.lsSelected,
                                    st.tcSelected};
  bool needDefault = false;
  for (int k = 0; k < 3; ++k)
    needDefault = needDefault || (searched[k] && isMissing(critical[k]));
  if (r.regArimaOn && needDefault) {
    const int span = dtdiff(st.outlierSpanEnd, st.outlierSpanStart, r.s) + 1;
    double alpha = st.outlierAlpha;
    const double cv =
        st.outlierCvAsym ? otlasym(span, alpha) : otlcrit(span, alpha);
    if (isMissing(cv)) {
      // No critical value for this ALPHA= and span: the search cannot run.
      // The message names the ALPHA= of the series (the computation may
      // have cleared its copy); the asymptotic form has no value for a
      // span of one observation, whatever ALPHA= is.
      if (st.outlierCvAsym && span < 2)
        xmsput(currentSession(), kCatX12, 9464,
               {st.outlierAlpha, span, st.seriesName});
      else
        xmsput(currentSession(), kCatX12, kNoOutlierCritical,
               {st.outlierAlpha, span});
      st.fatal = 1;
      return false;
    }
    for (int k = 0; k < 3; ++k)
      if (searched[k] && isMissing(critical[k])) critical[k] = cv;
    st.aoCritical = critical[0];
    st.lsCritical = critical[1];
    st.tcCritical = critical[2];
  }
  return true;
}

// 2-8. The local switches, the model series, the default critical values,
// the likelihood settings and the transformation.  False when the stage
// ends here.
bool prepareModelSeries(stageRun& r) {
  x12MainStructure& st = r.st;
  // 2. Local switches.
  r.regArimaOn = regArimaFitted(st, st, 1);
  r.outlierSearch = st.aoSelected || st.lsSelected || st.tcSelected;
  r.automatic = st.autoModelOn || st.pickFromList;
  // Without a model to fit (a FORECAST statement but no ARIMA, AUTOMDL or
  // PICKMDL) no model is accepted, so the passes run on the observed span
  // rather than on an extension nobody filled.
  if (!r.regArimaOn) r.modelAccepted = 0;
  std::fill(std::begin(st.crossProductFactor), std::end(st.crossProductFactor),
            0.0);

  // 3-4. The model is fitted on the span of the series (there is no model
  // span of its own), so nothing is trimmed here.
  st.seriesObsCount = dtdiff(st.seriesEnd, st.seriesStart, r.s) + 1;
  r.n = st.seriesObsCount;
  r.msl = st.modelSeriesLength;

  // 5. The model series.
  std::copy(st.extendedSeries + st.posFirstObs,
            st.extendedSeries + st.posFirstObs + r.msl, r.Y);

  if (!defaultCriticalValues(r)) return false;

  // The likelihood settings follow the options the series ends with.
  if (r.regArimaOn) armalike(st, st);

  // 7. Transformation.
  // Values outside the domain of the transformation fail the series and its
  // group, not the step: nothing is modelled, decomposed or taken back from
  // them, and the other series keep their results.  The data after the
  // series end are not modelled, only compared with the forecasts: one the
  // transformation has no value for becomes missing there.
  missingOutsideDomain(r.Y + r.n, r.msl - r.n, st.transformCode,
                       st.transformPower);
  int domainErrors = 0;
  trnsfrm(st, st, r.Y, r.msl, st.transformCode, st.transformPower, r.Y,
          &st.seriesStart, &domainErrors);
  if (domainErrors > 0) {
    st.seriesFailed = 1;
    st.byGroupFailed = 1;
    st.fatal = 1;
  }
  if (st.fatal) return false;
  placeMissingStandIns(st, r.Y, r.msl);
  // 8. Table 20 is not produced here: say so if it was asked for.
  if (printed(st, kTableRegressionSummary) ||
      tableSaved(st, kTableRegressionSummary))
    tableNotProduced(st, kTableRegressionSummary);
  return true;
}

// The regression matrix over y (count observations, nb backcasts).
void buildDesign(stageRun& r, const double* y, int count, int nb) {
  x12MainStructure& st = r.st;
  REGVAR(st, st, st, st, st, y, count, st.fcstTestHoldout, st.forecastCount, nb,
         st.userData, st.userDataStart, st.userDataRows, 0, 0, r.rows,
         r.designStart, r.dataIndex, 1, st.useStoredEasterMeans);
  st.designRows = r.rows;
}

// 9. Regression matrix, built again without the fixed effects when they
// are summarised.
bool regressionMatrix(stageRun& r) {
  x12MainStructure& st = r.st;
  buildDesign(r, r.Y, r.msl, 0);
  if (st.fatal) return false;
  if (!regressorsOfNumbers(st, r.designStart) ||
      !fixedEffectsFit(st, r.designStart, st.transformCode, st.transformPower))
    return false;
  if (st.regressorFixedSummary >= 2) {
    fixout(st, st, st, st, r.Y, 0, r.msl, 1);
    if (st.fatal) return false;
    buildDesign(r, r.Y, r.msl, 0);
    if (st.fatal) return false;
  }
  return true;
}

// 10. Identification of the differencing orders (IDENTIFY), in its own
// output group.
bool identifyOrders(stageRun& r) {
  x12MainStructure& st = r.st;
  if (st.identDiffCount <= 0 && st.identSdiffCount <= 0) return true;
  stageGroup identification;
  identification.open(st, "ModelIdentification", 721, true);
  void* factoid = nullptr;
  if (!st.x11PrintOff && !st.printOff) {
    if (st.regressorCount > 0)
      stageNote(st, "IdentifyNote", false, xtvmsg(kCatX12, 720));
    else
      stageNote(st, "IdentifyNote", true, xtvmsg(kCatX12, 721));
    factoid =
        createFactoid(st, "oqa.x12.ModelDescription", "ModelDescription",
                      {attrMsg(rvk::kFactoidTitle, 738),
                       attrMsg(rvk::kLabel, msgno::kTextModelDescription),
                       attrMsg(rvk::kDescription, msgno::kTextModelSummary)});
    const std::int32_t zero = 0;
    prtadmod(st, factoid, zero, zero, st.priorAdjKind, zero);
    prttrans(st, factoid, st.transformCode, st.transformPower);
  }
  if ((st.groupCount > 0 || st.heldCount > 0) && !st.printOff)
    prtmdsc(st, st, st, st, factoid);
  if (factoid != nullptr)
    closeFactoid(factoid, {attrLit(rvk::kVarName, "variable_title"),
                           attrText(rvk::kValue, variableTitle(st))});
  if (st.fatal) return false;
  const std::int32_t zero = 0;
  idmodel(st, st, st, st, st, st, st.identDiffOrders, st.identDiffCount,
          st.identSdiffCount, st.identifyMaxLag, zero);
  st.identDiffCount = std::min(st.identDiffCount, 0);
  st.identSdiffCount = std::min(st.identSdiffCount, 0);
  return st.fatal == 0;
}

// The average forecast errors of the last years; shown when asked.
void forecastErrors(stageRun& r, bool show) {
  x12MainStructure& st = r.st;
  // The criterion clears `computed` when the span is too short for it.
  std::int32_t count = r.msl, computed = 1, tolerant = 0;
  apefcst(st, st, st, st, st, st, r.Y, r.fcstErrors, count, st.forecastCount, 0,
          computed, tolerant);
  r.fcstFlag = computed;
  if (!st.fatal && show && computed != 0)
    prtafe(st, r.fcstErrors, forecastErrorLabel(st, st));
}

void likelihoodSummary(stageRun& r) {
  const x12MainStructure& st = r.st;
  if (r.msl <= 0 || st.extendedSeries == nullptr) return;
  // The transformation's adjustment counts a missing observation at the
  // observed value that stands in for it, as the tests of the
  // transformation and of the regressors do.
  const std::vector<double> priors =
      multiplicativePriors(st, st, st.posFirstObs, r.msl);
  fittedMleSummary(
      r.st, observedLikelihoodData(st, st.extendedSeries, priors, r.msl),
      priors, st.transformCode, st.transformPower, mleInputsOf(st, st),
      printed(r.st, kTableLikelihood) ? 1 : 0);
}

// 13. The automatic model choice (AUTOMDL's search or PICKMDL's
// selection).  searchFailed: no model could be chosen and the choice did
// not say so itself.  False when the stage ends here.
bool chooseModel(stageRun& r, bool& searchFailed) {
  x12MainStructure& st = r.st;
  std::int32_t size = 0, eff = 0, count = 0, spare = 0, flag = 0;
  std::int32_t off = st.x11PrintOff, chosen = 0, one = 1;
  const bool searched = st.autoModelOn != 0;
  // The automatic search identifies the outliers with the model.
  std::int32_t outliers = r.outlierSearch ? 1 : 0;
  if (searched)
    autoord(st, st, st, st, st, st, st, r.Y, size, eff, r.resid, count, spare,
            outliers, flag, flag, flag, flag, off);
  else {
    // Separate words: the selection writes its default-model state, and
    // it searches outliers with the first candidate when the OUTLIER
    // statement asks for them.
    std::int32_t defaultState = 0, extArg = 0;
    std::int32_t trendOnly = st.x11Type == 2 ? 1 : 0;
    automd(st, r.Y, size, eff, r.resid, count, chosen, defaultState, extArg,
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
  if (noModel) return true;
  // The chosen model stands estimated, its outliers searched; the
  // estimation results follow as for a specified model.
  r.modelAccepted = 1;
  r.m = count;
  r.nEff = eff;
  // The trial fits of the choice keep the rank of their covariance
  // matrix to themselves; the model chosen says it.
  if (st.estimationConverged && !st.armaCovarianceValid && hasFreeArma(st)) {
    const std::int32_t code = st.estimationError;
    st.estimationError = 18;
    prterr(st, st, st, st, r.n, 0);
    st.estimationError = code;
    if (st.fatal) return false;
  }
  mdlsave(st, st, 1, 1, 0);
  if (st.fatal) return false;
  // The search fits on the model span alone; the forecasts read the
  // regressors (outliers, missing values, calendar) over the forecast
  // rows too, so the matrix is built again over the whole extent.
  buildDesign(r, r.Y, r.msl, 0);
  return st.fatal == 0;
}

// No model could be chosen: the series keeps no model, and the settings
// made for one are undone before the stage leaves.  The candidate
// selection names its own failure.  picked: the choice was PICKMDL's.
void leaveWithoutModel(stageRun& r, bool searchFailed, bool picked) {
  x12MainStructure& st = r.st;
  if (searchFailed) xmsput(currentSession(), kCatX12, 2122, {st.seriesName});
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
  // The missing observations keep their stand-in values: the series is
  // not seasonally adjusted (the passes stop after the C tables), so it
  // fails its group like any series that is not adjusted.
  if (st.missingObsCount && r.x11Requested) {
    r.x11Requested = 0;
    logAndNote(st, 724);
    st.seriesFailed = st.byGroupFailed = 1;
  }
  // The selection ended without a model and its last estimation failed
  // (the failure was reported): the series is not adjusted.  A model
  // without free ARMA coefficients leaves the convergence flag as it
  // was, so only its error code counts.
  if (picked && st.estimationConverged == 0 &&
      (st.estimationError != 0 || hasFreeArma(st))) {
    xmsput(currentSession(), kCatX12, 9463, {st.seriesName});
    st.fatal = 1;
  }
}

// 13.2 The description of the specified model and the notes of its
// estimation tables.
bool describeSpecifiedModel(stageRun& r, bool printing) {
  x12MainStructure& st = r.st;
  if (printed(st, kTableModelDescription) && printing) {
    stageNote(st, "ModelNote", false, xtvmsg(kCatX12, 723));
    void* factoid =
        createFactoid(st, "oqa.x12.ModelDescription", "ModelDescription",
                      {attrMsg(rvk::kFactoidTitle, msgno::kTextRegarimaModel),
                       attrMsg(rvk::kLabel, 734),
                       attrMsg(rvk::kDescription, msgno::kTextModelSummary)});
    const std::int32_t zero = 0;
    prtadmod(st, factoid, zero, zero, st.priorAdjKind, zero);
    prttrans(st, factoid, st.transformCode, st.transformPower);
    prtmdsc(st, st, st, st, factoid);
    prtmrow(st, factoid);
    prtmspan(st, factoid, st.seriesStart, st.seriesEnd, r.s, zero);
    closeFactoid(factoid, {attrLit(rvk::kVarName, "variable_title"),
                           attrText(rvk::kValue, variableTitle(st))});
    if (st.fatal) return false;
  }
  bool anyModelTable = false;
  for (int t = kTableInitialValues; t <= kTableModelSeries; ++t)
    anyModelTable |= printed(st, t);
  if (printing && anyModelTable)
    stageNote(st, "ModelNote", true, xtvmsg(kCatX12, 722));
  if (printed(st, kTableInitialValues)) prtitol(st, st, st, 1, r.options);
  return true;
}

// The fit of the specified model: one estimation, or the AICC tests of the
// trading-day, Easter and user-defined regressors, each fitting the model
// with and without them.  failed: a test's fit failed.  False when the
// stage ends here.
bool fitSpecifiedModel(stageRun& r, std::int32_t& failed) {
  x12MainStructure& st = r.st;
  const int n = r.n, msl = r.msl;
  const int history =
      printed(st, kTableIterations) || tableSaved(st, kTableIterations) ? 1 : 0;
  const bool aicTests = st.tdTestCode > 0 || st.easterTest != 0 ||
                        (st.userRegTest != 0 && st.dataRegressorCount > 0);
  if (!aicTests) {
    // A stored model read back starts from its estimates and keeps them
    // where the minimiser cannot improve on them beyond its tolerance.
    estimationOptions o = r.options;
    o.keepGivenStart = st.seriesModelSource == 1 ? 1 : 0;
    // The model the statements give has the search's whole design; a
    // stored model read back has the small one, as the automatic model
    // it may come from had (its start is an end of that search).
    o.fullSearch = o.keepGivenStart ? 0 : 1;
    // Without an outlier search (whose first listing shows the model's
    // standard errors) the refinement comes next and makes the covariance.
    r.covarianceLater = !r.outlierSearch;
    o.covarianceLater = r.covarianceLater ? 1 : 0;
    rgarma(st, st, st, st, st, o, 1, history, r.resid, r.m, r.nEff, r.soft);
    if (st.fatal) return false;
    prterr(st, st, st, st, n, 0);
    if (st.fatal) return false;
    r.saidError = st.estimationError;
    if (st.currentOutFlags != nullptr)
      st.currentOutFlags[kTableIterations - 1] = 0;
  } else {
    // The tests show their comparison (23) with the likelihood notes
    // (66), and the estimation after a decision its iteration history.
    std::int32_t eff = 0, count = 0, size = 0, zero = 0;
    std::int32_t finalPrint = history, compareItem = 23, notesItem = 66;
    std::int32_t trendOnly = st.x11Type == 2 ? 1 : 0;
    if (st.tdTestCode > 0) {
      std::int32_t tdPos = 0;
      tdaic(st, st, st, st, st, st, r.Y, r.resid, eff, count, size, failed,
            tdPos, trendOnly, finalPrint, compareItem, notesItem, zero, zero,
            st.x11PrintOff);
      if (st.fatal) return false;
      if (count > 0) {
        r.m = count;
        r.nEff = eff;
      }
      if (tdPos > 0) mdlsave(st, st, 1, 1, 0);
      // A fit of the test that failed says why, as the other tests do.
      if (failed) {
        prterr(st, st, st, st, n, 0);
        r.saidError = st.estimationError;
      }
      if (st.fatal) return false;
    }
    if (!failed && st.easterTest != 0) {
      aichol(st, st, st, st, st, r.Y, msl, r.resid, r.m, r.nEff, failed,
             history, kTableAicTests, kTableLikelihoodNotes);
      if (st.fatal) return false;
      if (failed) prterr(st, st, st, st, n, 0);
      if (st.fatal) return false;
      mdlsave(st, st, 1, 1, 0);
    }
    if (!failed && st.userRegTest != 0 && st.dataRegressorCount > 0) {
      useraic(st, st, st, st, st, r.Y, r.resid, eff, count, size, failed,
              finalPrint, compareItem, notesItem, zero, zero, st.x11PrintOff);
      if (st.fatal) return false;
      if (count > 0) {
        r.m = count;
        r.nEff = eff;
      }
      if (failed) prterr(st, st, st, st, n, 0);
      if (st.fatal) return false;
      mdlsave(st, st, 1, 1, 0);
    }
    if (r.m == 0) r.m = st.modelSpanLength - st.lostObservations;
  }
  st.tdTestCode = std::min(st.tdTestCode, 0);
  st.easterTest = 0;
  st.userRegTest = 0;
  r.modelAccepted = 1;
  return true;
}

// 13.9 The outlier search on the specified model.  With the iterations
// shown, the model before the search is shown first: its forecast errors,
// estimates and likelihood.
bool searchOutliers(stageRun& r) {
  x12MainStructure& st = r.st;
  std::int32_t ao = st.aoSelected, ls = st.lsSelected, tc = st.tcSelected;
  // The span rule applies whether or not the factoid is shown.
  outlierSpanRule(st, st, st.outlierSpanStart, st.outlierSpanEnd, ao, ls, tc);
  if (printed(st, kTableOutlierInfo))
    prtoinf(st, st, st, st.outlierSpanStart, st.outlierSpanEnd, ao, ls, tc,
            st.outlierMethod, r.critical);
  if (st.fatal) return false;
  // The iterations are printed (the estimates of each model of the
  // search) but not saved; the t-value tables are not produced.
  if (tableSaved(st, kTableOutlierIterations))
    tableNotProduced(st, kTableOutlierIterations);
  if (printed(st, kTableOutlierTValues))
    tableNotProduced(st, kTableOutlierTValues);
  if (printed(st, kTableOutlierFinalTValues) ||
      tableSaved(st, kTableOutlierFinalTValues))
    tableNotProduced(st, kTableOutlierFinalTValues);
  if (printed(st, kTableOutlierIterations)) {
    if (printed(st, kTableForecastErrors) && st.innovationVariance > 0) {
      forecastErrors(r, true);
      if (st.fatal) return false;
    }
    std::int32_t tlsBefore = st.tlsCount;
    prtestim(st, st, st, st, st, 1, 1, st.armaCovarianceValid ? 1 : 0,
             printed(st, kTableCorrelations) ? 1 : 0, 0, 1, tlsBefore,
             printed(st, kTableEstimates) ? 1 : 0, 0);
    if (st.fatal) return false;
    likelihoodSummary(r);
    if (st.fatal) return false;
  }
  std::int32_t estimationFailed = 0;
  int fcstCount = r.msl;
  idotlr(st, st, st, st, st, st, ao, ls, tc, st.outlierMethod, r.critical,
         st.outlierSpanStart, st.outlierSpanEnd, r.m, 1, r.options,
         estimationFailed, r.resid, r.Y, r.fcstErrors, fcstCount, r.fcstFlag, 0,
         0, 0, 0, printed(st, kTableOutlierTValues),
         printed(st, kTableOutlierIterations),
         tableSaved(st, kTableOutlierIterations),
         printed(st, kTableOutlierFinalTValues),
         tableSaved(st, kTableOutlierFinalTValues), 0);
  if (st.fatal) return false;
  if (st.estimationError != 0 && st.estimationError != r.saidError)
    prterr(st, st, st, st, r.n, 0);
  if (st.fatal) return false;
  buildDesign(r, r.Y, r.msl, 0);
  if (st.fatal) return false;
  mdlsave(st, st, 1, 1, 0);
  return true;
}

// The notes of the estimates table: too many iterations, and the fixed
// ARMA or regression coefficients.
void estimatesNotes(stageRun& r, bool printing) {
  x12MainStructure& st = r.st;
  // An MA factor of the estimates on the unit circle, where the
  // estimation holds it.
  if (st.estimationConverged) {
    const int f = maFactorOnUnitCircle(st);
    if (f != 0) {
      char label[61] = {};
      int length = 60;
      x12gtstr(st, 1, st.factorCodes, 9, st.factorCodePointers[f - 1], label,
               length);
      if (st.fatal) return;
      label[std::clamp(length, 0, 60)] = '\0';
      logAndNote(st, 9950, {st.seriesName, label});
    }
  }
  // A covariance matrix short of full rank is said beside the iterations:
  // the estimates are made either way.
  if ((st.estimationError == 0 || st.estimationError == kEstCovarianceRank) &&
      st.armaIterations > 500) {
    xmsput(currentSession(), kCatX12, msgno::kIterationsExceeded,
           {st.seriesName, 500});
    if (printing &&
        (printed(st, kTableIterations) || printed(st, kTableEstimates)))
      stageNote(
          st, "RegParameterEstimates", false,
          xtvmsga(kCatX12, msgno::kIterationsExceeded, {st.seriesName, 500}));
  }
  if (printing && printed(st, kTableEstimates)) {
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
}

// 14-16.3 The estimation results: the average forecast errors of the last
// years, the estimates, the model-information records, the likelihood
// statistics and the residual checks.  False when the stage ends here.
bool estimationResults(stageRun& r, bool printing) {
  x12MainStructure& st = r.st;
  if (st.innovationVariance > 0) {
    if (printed(st, kTableForecastErrors)) forecastErrors(r, true);
    if (st.fatal) return false;
  } else {
    r.fcstFlag = 1;
  }
  if (st.regressorFixedSummary >= 2) {
    fixback(st, st, st, st, st, r.Y, 0, 0, 1);
    if (st.fatal) return false;
    buildDesign(r, r.Y, r.msl, 0);
    if (st.fatal) return false;
  }
  std::int32_t tls = st.tlsCount;
  prtestim(st, st, st, st, st, 1, printed(st, kTableEstimates) ? 1 : 0,
           st.armaCovarianceValid ? 1 : 0,
           printed(st, kTableCorrelations) ? 1 : 0, 0,
           printed(st, kTableEstimates) ? 1 : 0, tls,
           printed(st, kTableEstimates) ? 1 : 0,
           printed(st, kTableTlsTest) ? 1 : 0);
  if (st.fatal) return false;
  estimatesNotes(r, printing);
  // 14.5 The model-information records that MDLINFOOUT= writes.
  if (st.mdlInfoOut.handle != nullptr) fittedModelRecords(st);
  if (st.armaCovarianceValid &&
      (printed(st, kTableArmaMatrix) || tableSaved(st, kTableArmaMatrix)))
    tableNotProduced(st, kTableArmaMatrix);
  // 14.8 The likelihood statistics.
  if (printed(st, kTableLikelihood) || tableSaved(st, kTableLikelihood) ||
      tableSaved(st, kTableLikelihoodNotes))
    likelihoodSummary(r);
  if (st.fatal) return false;
  if (printed(st, kTableRoots) || tableSaved(st, kTableRoots))
    tableNotProduced(st, kTableRoots);
  // 16. Tables 22, 61 and 69 are not produced here; stop if the
  // estimation failed.
  if (printed(st, kTableRegressionMatrix) ||
      tableSaved(st, kTableRegressionMatrix))
    tableNotProduced(st, kTableRegressionMatrix);
  for (int t : {kTableModelDescription, kTableModelSeries})
    if ((t == kTableModelSeries && printed(st, t)) || tableSaved(st, t))
      tableNotProduced(st, t);
  if (st.estimationError != 0 && st.estimationConverged == 0) {
    st.fatal = 1;
    return false;
  }
  // 16.3 Residual checks.
  if (st.residualLags > 0 && r.m > 0) {
    residualChecks(st, r.residBase, r.m, r.nEff);
    if (st.fatal) return false;
  }
  return true;
}

// 12-16.6 The model: chosen or specified, estimated, its outliers
// searched, its results and residual checks shown in the model-estimation
// group, then its forecasts and backcasts.  False when the stage ends here.
bool estimateModel(stageRun& r) {
  x12MainStructure& st = r.st;
  // 12. Open the model-estimation group.
  stageGroup estimation;
  estimation.open(st, "ModelEstimation", 722, true);
  // 13. Model choice.
  bool searchFailed = false;
  const bool picked = r.automatic && st.autoModelOn == 0;
  if (r.automatic && !chooseModel(r, searchFailed)) return false;
  if (r.automatic && r.modelAccepted == 0) {
    leaveWithoutModel(r, searchFailed, picked);
    return false;
  }
  const bool printing = !st.x11PrintOff && !st.printOff;
  if (!r.automatic) {
    if (!describeSpecifiedModel(r, printing)) return false;
    std::int32_t failed = 0;
    if (!fitSpecifiedModel(r, failed)) return false;
    if (!failed && r.outlierSearch && !searchOutliers(r)) return false;
  }
  // The model kept, its estimates taken to the likelihood's stationary
  // point before they are shown and used.
  estimationOptions refining = r.options;
  refining.covarianceLater = r.covarianceLater ? 1 : 0;
  refineEstimates(st, st, st, st, st, refining, r.resid, r.m, r.nEff, r.soft);
  if (st.fatal) return false;
  // The covariance short of full rank is said of the covariance made.
  if (r.covarianceLater && st.estimationError == kEstCovarianceRank) {
    prterr(st, st, st, st, r.n, 0);
    if (st.fatal) return false;
  }
  if (!estimationResults(r, printing)) return false;
  estimation.close();
  // 16.6 Forecasts and backcasts.
  if (r.L > 0) {
    fcstab(st, st, st, st, st, r.msl, st.transformCode, st.transformPower,
           st.fcstTestHoldout, r.L, st.confidenceLevel, r.fcModel, r.fcData);
    if (st.fatal) return false;
  }
  if (r.B > 0) {
    bcstab(st, st, st, st, st, r.Y, st.priorAdjKind, r.bcModel, r.bcData);
    if (st.fatal) return false;
  }
  return true;
}

// 18. The regression effects of the model by kind (table 68's rows), and
// the check that the effects X-11 removes are factors of its mode.  False
// when the stage ends here.
bool regressionEffectsByKind(stageRun& r) {
  x12MainStructure& st = r.st;
  r.fb = st.posFirstBackcast;
  r.lf = st.posLastForecast;
  r.extent = r.lf - r.fb + 1;
  for (double* e : r.effects) std::fill_n(e, r.w1, 0.0);
  if (!r.regArimaOn) return true;
  if (printed(st, kTableRegressionFactors))
    tableNotProduced(st, kTableRegressionFactors);
  tallyreg(st, st, r.tdCount);
  const bool anySwitch = st.effTd == 1 || st.effHol == 1 || st.effAo == 1 ||
                         st.effLs == 1 || st.effTc == 1 || st.effUser == 1 ||
                         st.effUserSeas == 1;
  const bool anyCompanion = st.x11FinalHol || st.x11FinalAO || st.x11FinalLS ||
                            st.x11FinalTC || st.x11FinalUser;
  if (!anySwitch && !anyCompanion && !st.missingObsCount &&
      !printed(st, kTableRegressionFactors))
    return true;
  regressionEffects eff;
  eff.calendar = r.effects[0] + 1;
  eff.holiday = r.effects[1] + 1;
  eff.ao = r.effects[2] + 1;
  eff.ls = r.effects[3] + 1;
  eff.tc = r.effects[4] + 1;
  eff.user = r.effects[5] + 1;
  eff.userSeasonal = r.effects[6] + 1;
  eff.missing = r.effects[7] + 1;
  prtref(st, st, st, st, std::min(st.designRows, r.extent), 0, 0, eff,
         st.userTypedCount);
  if (st.fatal) return false;
  const bool removed = anySwitch || st.x11FinalAO || st.x11FinalLS ||
                       st.x11FinalTC || st.x11FinalUser ||
                       (st.x11FinalHol && st.regCounts[regCountHoliday] > 0);
  if (r.x11Requested && removed) {
    const double lambda = st.transformPower;
    const bool none = !isMissing(lambda) && dbleq(lambda, 1.0);
    const bool log = !isMissing(lambda) && dbleq(lambda, 0.0);
    int message = 0;
    if (st.decompositionMode == DecompositionMode::kAdditive && !none)
      message = 727;
    if (st.decompositionMode != DecompositionMode::kAdditive && !log)
      message = 728;
    if (message != 0) {
      logAndNote(st, message);
      st.fatal = 1;
      return false;
    }
  }
  return true;
}

// 19. Factors: the effects leave the extended series, and the passes start
// from it with its forecasts and backcasts.  False when the stage ends here.
bool regressionFactors(stageRun& r) {
  x12MainStructure& st = r.st;
  const int W = r.W, fb = r.fb, lf = r.lf;
  double* extPrior = r.extPrior;
  st.extBackStart = fb;
  st.extBackDate = dtadd(st.seriesStart, r.s, fb - st.posFirstObs);
  st.extSeriesEnd = st.posLastObs;
  st.extForecastEnd = lf;
  st.extSpanOffset = 0;
  // The prior factors over the extended positions, neutral where the
  // prior adjustment has none.
  const double neutral =
      st.priorFactorMode == PriorFactorMode::kAdditive ? 0.0 : 1.0;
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
  double* const* effects = r.effects;
  regfact(st, st, st, st, st, r.E, r.adjusted, r.noOutliers, effects[0],
          effects[2], effects[3], effects[4], effects[6], effects[5],
          effects[7], effects[1], st.transformCode, st.transformPower, r.extent,
          factorExtent, st.forecastLeadsSaid, r.x11Requested != 0,
          &st.inverseRefused);
  if (st.fatal) return false;
  // The passes start from the extended series: its forecasts and backcasts
  // join the observations.  The extended series holds them on the data
  // scale (prior factors applied); the passes decompose the prior-adjusted
  // series, so the prior factors leave them as they left the observations
  // in the first pass.
  if (r.modelAccepted && r.extendOk && r.regArimaOn) {
    const bool prior = st.priorAdjusted > 0;
    if (r.B > 0) {
      std::copy(st.extendedSeries + fb, st.extendedSeries + st.posFirstObs,
                st.x11ModSeries + fb);
      if (prior)
        divsub(st, st.x11ModSeries, st.x11ModSeries, extPrior, fb,
               st.posFirstObs - 1);
    }
    if (r.L > 0) {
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
  if (r.regArimaOn && (st.effAo == 1 || st.effLs == 1 || st.effTc == 1))
    std::copy(r.noOutliers + st.posFirstObs, r.noOutliers + st.posLastObs + 1,
              st.x11OutlierAdjusted + st.posFirstObs);
  return true;
}

// 21. Missing observations take the model's estimate (table 6 shows the
// series with them), and their regressors leave the model.
bool replaceMissing(stageRun& r) {
  x12MainStructure& st = r.st;
  const bool prior = st.priorAdjCount > 0;
  for (int t = st.posFirstObs; t <= st.posLastObs; ++t) {
    if (!st.missingObsFlags[t]) continue;
    const double v = r.adjusted[t];
    for (double* a : {st.originalSeries, st.preparedSeries, st.x11SeriesCopy1,
                      st.x11SeriesCopy2})
      a[t] = v;
    double modelled = v;
    if (prior && st.priorAdjFactors != nullptr)
      modelled = st.decompositionMode == DecompositionMode::kAdditive
                     ? v - st.priorAdjFactors[t]
                     : v / st.priorAdjFactors[t];
    st.x11ModSeries[t] = modelled;
  }
  if (printed(st, kTableMV1))
    table(st, st, st, st, st, st.originalSeries, st.posFirstObs, st.posLastObs,
          1, 1, 2, nullptr, kTableMV1);
  if (st.fatal) return false;
  if (tableSaved(st, kTableMV1))
    savout(st, st, st, st, st.originalSeries, st.posFirstObs, st.posLastObs,
           kTableMV1);
  if (st.fatal) return false;
  for (int i = st.regressorCount; i >= 1; --i)
    if (st.regressorTypes[i] == kTypeMissingValue)
      delreg(st, st, i, st.designRows, 1);
  return st.fatal == 0;
}

// The passes decompose the series without the regression effects that
// X-11 removes, over the span they see (the forecasts and backcasts
// included); the D pass gives each kind back to its component (calendar
// effects to the adjustment factors, level shifts to the trend, outliers
// and user effects to the irregular).  The effects are factors only of a
// log or an untransformed model.  Then 22: the forecasts and backcasts of
// the data scale for the later stages.  The forecasts also extend the
// original series past the last observation: the final seasonally adjusted
// series and the final adjustment ratios are formed from it over the
// forecasts.
void handOverToPasses(stageRun& r) {
  x12MainStructure& st = r.st;
  const int fb = r.fb, lf = r.lf, L = r.L, B = r.B;
  st.regEffectsFirst = 0;
  st.regEffectsLast = -1;
  if (r.regArimaOn && r.modelAccepted && !isMissing(st.transformPower) &&
      (dbleq(st.transformPower, 0.0) || dbleq(st.transformPower, 1.0))) {
    st.regEffectsFirst = r.extendOk ? fb : st.posFirstObs;
    st.regEffectsLast = r.extendOk ? lf : st.posLastObs;
    shiftRegressionEffects(st, st.x11ModSeries, 0, true);
  }
  if (L > 0 && r.regArimaOn) {
    const int n = std::min(L, lf - st.posLastObs);
    std::copy(r.fcData, r.fcData + n, st.preparedSeries2 + st.posLastObs + 1);
    std::copy(r.fcData, r.fcData + n, st.originalSeries + st.posLastObs + 1);
  }
  if (B > 0 && r.regArimaOn)
    std::copy(r.bcData, r.bcData + std::min(B, st.posFirstObs - fb),
              st.preparedSeries2 + fb);
}

}  // namespace

int arima(x12MainStructure& st, std::int32_t& modelAccepted,
          std::int32_t& extendOk, std::int32_t& x11Requested) {
  // The values without an inverse the tables gathered are said once for
  // the series, however the stage ends.
  st.inverseRefused = inverseRefusals{};
  struct sayRefusals {
    inverseRefusals& pool;
    ~sayRefusals() { sayInverseRefusals(pool); }
  } refusals{st.inverseRefused};
  stageRun r(st, modelAccepted, extendOk, x11Requested);
  r.W = st.workArrayLength;
  r.L = std::max(st.forecastCount, 0);
  r.B = std::max(st.backcastCount, 0);
  r.s = st.seasonalPeriod;
  dropModelRecords(st);
  stageStorage storage(st);
  scratchBlocks work(st.scratchPool);
  if (!allocateWork(r, work)) return 0;
  if (!prepareModelSeries(r)) return 0;
  if (!regressionMatrix(r)) return 0;
  if (!identifyOrders(r)) return 0;
  if (r.regArimaOn) {
    if (!estimateModel(r)) return 0;
  } else if (printed(st, kTableRegressionMatrix) ||
             tableSaved(st, kTableRegressionMatrix)) {
    tableNotProduced(st, kTableRegressionMatrix);
  }

  // 17. Extension: E over the extended layout, transformed scale.
  std::fill_n(r.E, r.w1, 0.0);
  if (r.regArimaOn && ((r.L > 0 && st.extForecastCount > 0) || r.B > 0)) {
    X12exten(st, r.Y, r.designStart, r.E, extendOk, st.transformPower,
             r.fcModel, r.bcModel, r.fcData, r.bcData);
  } else {
    std::copy(r.Y, r.Y + r.msl, r.E + st.posFirstObs);
  }

  if (!regressionEffectsByKind(r)) return 0;
  if (!regressionFactors(r)) return 0;

  // The tests above have settled the prior factors, and the regressors of
  // the model whether the passes move them into the trading-day factors:
  // their tables come now, before the missing-value table and the passes'
  // tables.
  priorTables(st, st, st, st, st, st);
  if (st.fatal) return 0;

  // 20. Month-type table.
  if (st.f4Mode > 1 && x11Requested && r.regArimaOn) {
    if (r.tdCount == 0) {
      st.f4Mode -= 2;
    } else {
      int g = findGroup(st, kGroupTradingDay);
      if (g == 0) g = findGroup(st, kGroupStockTradingDay);
      tdmonthf(st, st, st, g);
      if (st.fatal) return 0;
    }
  }

  if (st.missingObsCount && r.regArimaOn && modelAccepted && !replaceMissing(r))
    return 0;
  handOverToPasses(r);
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
