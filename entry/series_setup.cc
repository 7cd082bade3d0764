#include "entry/series_setup.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "common/blank_text.h"
#include "common/messages.h"
#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "entry/stmt_common.h"
#include "entry/user_regressors.h"
#include "interval/calendar.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "regarima/arima_model.h"
#include "regarima/regression_list.h"
#include "stages/series_stages.h"
#include "tsdata/step_data.h"
#include "zov/bind/dates.h"
#include "zov/bind/formats.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/rvk.h"

namespace zov {
namespace {

constexpr seriesDate kUnsetDate{kUnset, kUnset};

// A note of the series set-up: to the output and then to the log.
void setupNote(outputObjects& state, int number) {
  if (state.outputManager != nullptr) {
    outputAttribute e[] = {attrText(rvk::kNoteText, xtvmsg(kCatX12, number))};
    const int status = rvkCall(state.outputManager, nullptr, rvk::kNote, 1, e);
    if (status < 0) rvkFailed(status);
  }
  message637(number);
}

// A SPAN= date text read with MONYY (monthly) or YYQ (quarterly).
bool spanDate(const groupLayout& state, const char* text, seriesDate& date) {
  const int code = state.stepInterval.code;
  if (code != kIntMonth && code != kIntQtr) return false;
  const char* informat = code == kIntMonth ? "MONYY" : "YYQ";
  int handle = 0;
  if (xfmfind(currentSession(), informat,
              static_cast<int>(std::strlen(informat)), kInformatKind, nullptr,
              &handle) < 0 ||
      handle <= 0)
    return false;
  double value = kMissing;
  xfmread(text, 8, 0, handle, &value);
  if (isMissing(value)) return false;
  date.year = static_cast<std::int32_t>(xdtyear(value));
  date.period = static_cast<std::int32_t>(code == kIntMonth ? xdtmonth(value)
                                                            : qtrofdt(value));
  return true;
}

int periodsPerYear(const groupLayout& state) {
  if (state.stepPeriod == 12 || state.stepPeriod == 4) return state.stepPeriod;
  if (state.stepInterval.code == kIntMonth) return 12;
  if (state.stepInterval.code == kIntQtr) return 4;
  return state.stepPeriod;
}

}  // namespace

void x12span(x12MainStructure& state, std::int32_t& hasData,
             std::int32_t& periodOk) {
  const procOptions& proc = state.proc;
  // 1. Nothing known yet: no data, no period, no spectrum start.
  hasData = 0;
  periodOk = 0;
  state.spectrumStart = kUnsetDate;

  // 2. The work series: every observation read with NOTRIMMISS or an end
  // date, else up to the last value.
  std::int64_t n = proc.noTrimMiss || proc.spanEnd.given
                       ? state.groupObservations
                       : state.lastObservation + 1;
  n = std::clamp<std::int64_t>(n, 0, state.groupObservations);
  state.workSeries = static_cast<double*>(
      xmpalloc(state.scratchPool, static_cast<std::size_t>(n + 1) * 8, 0x2002));
  if (state.workSeries == nullptr) {
    const int pending = xcdpend();
    if (pending != 0) xcdmsg(pending);
    xrcset(kRcNoMemory, kRcKindInternal);
    state.fatal = 1;
    return;
  }
  for (std::int64_t i = 0; i < n; ++i)
    state.workSeries[i + 1] = state.seriesBuffer[i];
  hasData = n > 0 ? 1 : 0;
  state.workSeriesLength = static_cast<std::int32_t>(n);

  // 3. Period.
  const int s = periodsPerYear(state);
  state.seasonalPeriod = s;
  if (s != 4 && s != 12) {
    state.fatal = 1;
    setupNote(state, 10);
    return;
  }

  // 4. The date of the first observation kept.
  periodOk = 1;
  const bool hasDateId =
      state.dateVariable != nullptr && *state.dateVariable > 0;
  if (hasDateId) {
    state.dataStart = {state.firstYear, state.firstPeriod};
  } else {
    state.dataStart = dtadd({proc.startYear, proc.startPeriod}, s,
                            static_cast<int>(state.skippedLeading));
  }

  // 5. SPAN= dates.
  seriesDate start = kUnsetDate, end = kUnsetDate;
  bool startRead = false, endRead = false;
  if (proc.spanStart.given) {
    startRead = spanDate(state, proc.spanStart.text, start);
    if (!startRead) message637(msgno::kSpanStartUnreadable, {"PROC X12"});
  }
  if (proc.spanEnd.given) {
    endRead = spanDate(state, proc.spanEnd.text, end);
    if (!endRead) message637(msgno::kSpanEndUnreadable, {"PROC X12"});
  }

  // 6. Spectrum settings of the PROC statement.
  if (proc.periodogram) state.spectrumPeriodogram = 1;
  if (proc.spectrumSeries.given)
    state.spectrumSeries = proc.spectrumSeries.value;

  // 7. A fault found so far ends the set-up.
  if (state.fatal) return;

  // 8-9. The span.
  if (startRead) {
    state.seriesStart = start;
  } else {
    state.seriesStart = state.dataStart;
    if (state.stepBackcasts > 0 && state.firstObservation > 0 &&
        !proc.noTrimMiss)
      state.seriesStart =
          dtadd(state.dataStart, s, static_cast<int>(state.firstObservation));
  }
  if (!endRead) end = dtadd(state.dataStart, s, static_cast<int>(n) - 1);
  state.modelSpanLength = dtdiff(end, state.seriesStart, s) + 1;

  // 10. The span must lie inside the data read.
  const int dropped = static_cast<int>(state.skippedLeading);
  const seriesDate first = dtadd(state.dataStart, s, -dropped);
  const int length = static_cast<int>(state.groupObservations) + dropped;
  if (!dtinspn(first, length, state.seriesStart, state.modelSpanLength, s)) {
    setupNote(state, 23);
    state.byGroupFailed = 1;
    state.fatal = 1;
    return;
  }

  // 11. Where the span starts in the data read; a span that starts
  // before the data starts with them.
  state.spanOffset = dtdiff(state.seriesStart, state.dataStart, s);
  if (state.spanOffset < 0) {
    state.seriesStart = state.dataStart;
    state.spanOffset = 0;
    state.modelSpanLength = dtdiff(end, state.seriesStart, s) + 1;
  }

  // 12-13. Missing values at the ends of the span are cut off, unless
  // NOTRIMMISS keeps them.
  state.spanObs = state.modelSpanLength;
  state.leadingMissing = 0;
  if (!proc.noTrimMiss) {
    state.allMissing = 0;
    const int available =
        std::max(0, state.workSeriesLength - state.spanOffset);
    const int look = std::min(state.modelSpanLength, available);
    int span = 0, leading = 0;
    double* values = state.workSeries + state.spanOffset + 1;
    nmspan(values, &span, &leading, look);
    if (span > 0) {
      if (leading > 0) {
        state.leadingMissing = leading;
        state.seriesStart = dtadd(state.seriesStart, s, leading);
        state.modelSpanLength -= leading;
        for (int i = 0; i < leading; ++i) values[i] = 0.0;
      }
      state.modelSpanLength = std::min(state.modelSpanLength, span);
    } else {
      state.allMissing = 1;
    }
  }

  // 14-15. The model span is the span; the spectra use its last 96
  // periods at most.
  state.modelSpanStart = state.seriesStart;
  state.modelSpanEnd = dtadd(state.seriesStart, s, state.modelSpanLength - 1);
  state.spectrumStart = dtadd(end, s, -95);
  if (dtdiff(state.spectrumStart, state.seriesStart, s) < 0)
    state.spectrumStart = state.seriesStart;
}

namespace {

// The transformation of the first function flag set, in the order LOG,
// SQRT, NONE, INVERSE, LOGIT, AUTO.
void transformFunction(seriesSelections& state,
                       std::initializer_list<std::int32_t> flags) {
  static constexpr int kCodes[] = {1, 6, 4, 6, 3, 0};
  static const double kPowers[] = {0.0, 0.5, 1.0, -1.0, kMissing, kMissing};
  int i = 0;
  for (std::int32_t f : flags) {
    if (f != 0) {
      state.transformCode = kCodes[i];
      state.transformPower = kPowers[i];
      return;
    }
    ++i;
  }
}

// The steps of specset that take more than a few lines.  A step that
// returns false has ended the set-up (state.fatal is set).

// 4. User-defined and predefined regressors: the stored model's when the
// series has one, else the statements'.
bool setRegressors(x12MainStructure& state, int s, std::int32_t& ok) {
  const storedRegressors* stored =
      state.storedRegs.given != 0 ? &state.storedRegs : nullptr;
  const int total = stored != nullptr ? stored->inUse : state.userVars.total;
  userSeriesData* series = nullptr;
  if (total > 0) {
    series = static_cast<userSeriesData*>(xmpalloc(
        state.scratchPool,
        static_cast<std::size_t>(total) * sizeof(userSeriesData), 0x2002));
    if (series == nullptr) {
      const int pending = xcdpend();
      if (pending != 0) xcdmsg(pending);
      xrcset(kRcNoMemory, kRcKindInternal);
      state.fatal = 1;
      return false;
    }
    const stepVariable* table =
        stored != nullptr ? stored->table : state.userVarList;
    const int listed = stored != nullptr ? total : state.userEventCount;
    for (int k = 0; k < total && k < listed; ++k) {
      const stepVariable& v = table[k];
      series[k].nameLength = v.nameLength;
      series[k].name = v.name;
      series[k].rowLength = 1;
      series[k].values = reinterpret_cast<const double*>(v.value);
      series[k].kind = k < state.userAllCount ? 1 : v.kind;
    }
  }
  gtregInput in;
  in.userData = (stored != nullptr ? total : state.userEventCount) > 0;
  if (stored != nullptr) {
    in.spec = &stored->spec;
    in.stored = stored;
  }
  in.series = series;
  in.workLength = state.workArrayLength;
  in.dataStart =
      dtadd(state.dataStart, s, -static_cast<int>(state.backcastRoom));
  in.spanStart = state.seriesStart;
  in.spanLength = state.modelSpanLength;
  in.period = s;
  gtreg(state, in, ok);
  return !state.fatal;
}

}  // namespace

bool candidateRegressors(x12MainStructure& state) {
  regclr(state);
  if (state.fatal) return false;
  std::int32_t ok = 1;
  if (state.regressionGiven || state.storedRegs.given != 0)
    if (!setRegressors(state, state.seasonalPeriod, ok)) return false;
  return ok != 0;
}

namespace {

// 6. Candidate models: a list of them, or PICKMDL without one.
bool setCandidates(x12MainStructure& state, bool& modelSet) {
  if (state.candidateCount > 1 && !state.pickmdlGiven &&
      !state.onceMessages[1]) {
    message637(2699);
    state.onceMessages[1] = 1;
  }
  if (state.candidateCount > 1 ||
      (state.candidateCount == 0 && state.pickmdlGiven)) {
    state.modelChoiceFlag = 1;
    if (state.pickmdl.method.given)
      state.selectMethod = state.pickmdl.method.value;
    if (state.fatal) return false;
    modelSet = true;
    state.pickFromList = 1;
    state.regarimaNeeded = 1;
  }
  return true;
}

// 7. Automatic modelling.
bool setAutomatic(x12MainStructure& state, seriesArguments& args,
                  bool& modelSet) {
  if (state.candidateCount > 0 && !state.onceMessages[0]) {
    message637(2698);
    state.onceMessages[0] = 1;
  }
  // A stored ARIMA part is the series' model: no automatic choice.
  if (state.storedArima == nullptr) {
    state.modelChoiceFlag = 1;
    x12amdop(state, args.candidateFileName);
    if (state.fatal) return false;
    modelSet = true;
    if (state.autoModelOn || state.diffIdentify) state.regarimaNeeded = 1;
  }
  return true;
}

// 10. Transformation: the stored model's, else the statement's; a power
// wins over a function.
void setTransformation(x12MainStructure& state) {
  if (state.storedTransform.given) {
    const transformSpec& t = state.storedTransform;
    if (t.boxCox) {
      state.transformCode = 5;
      state.transformPower = t.lambda;
    } else {
      transformFunction(state, {t.log, t.sqrt, t.none, t.inverse, t.logit, 0});
    }
  } else if (state.transformGiven) {
    const transformOptions& t = state.transform;
    if (t.power.given) {
      state.transformCode = 5;
      state.transformPower = t.power.value;
    } else if (t.functionGiven) {
      transformFunction(
          state, {t.functionLog, t.functionSqrt, t.functionNone,
                  t.functionInverse, t.functionLogistic, t.functionAuto});
    }
  }
}

// 11. Prior adjustment: the stored model's, else the ADJUST statement's.
void setPriorAdjustment(x12MainStructure& state) {
  if (state.storedPrior.given) {
    const priorAdjustSpec& a = state.storedPrior;
    const int v = a.priorUse ? a.priorOperation : 0;
    const int w = a.forecastUse ? a.forecastOperation : 0;
    if (v == 0 && w == 0) {
      state.priorAdjKind = 0;
    } else {
      if (v == 0 && w == 1)
        state.adjustmentMode = 2;
      else if (v == 2 && (w == 0 || w == 1))
        state.adjustmentMode = 2;
      else if (v == 4 && (w == 0 || w == 3))
        state.adjustmentMode = 1;
      state.priorAdjKind = a.kind;
    }
  } else if (state.adjustGiven) {
    state.priorAdjKind = state.adjust.kind;
  }
}

// 15. Forecasts and backcasts.
void setForecasts(x12MainStructure& state, int s) {
  state.forecastCount =
      state.forecast.lead.given ? state.forecast.lead.value : s;
  if (state.forecast.backcast.given)
    state.backcastCount = state.forecast.backcast.value;
  if (state.forecast.alpha.given)
    state.confidenceLevel = 1.0 - state.forecast.alpha.value;
  if (state.forecastCount > 0 || state.backcastCount > 0)
    state.regarimaNeeded = 1;
}

// 16. The extensions SEATS needs.
void extendForSeats(x12MainStructure& state, int s) {
  int g = 2 * s;
  if (state.storedArima != nullptr && state.seriesModelSource != 0) {
    // The stored model's orders: its MA span twice, or its whole span.
    const modelOrderRecord& o = state.seriesOrders;
    g = std::max(
        {2 * s, 2 * (o.q + s * o.Q), o.p + o.d + o.q + s * (o.P + o.D + o.Q)});
  } else if (state.automdlGiven) {
    // The largest model the search may choose: the maximum ARMA orders and
    // the differencing orders of MAXDIFF= (or DIFFORDER=).
    const int q = state.maxOrder, Q = state.maxSeasonalOrder;
    const int d = state.autoDiff, D = state.autoSeasonalDiff;
    g = std::max({2 * s, 2 * (q + s * Q), d + 2 * q + s * (D + 2 * Q)});
  }
  if (state.seatsDecomp.lead.given)
    g = std::max(g, state.seatsDecomp.lead.value);
  if (state.seatsDecomp.backcast.given)
    g = std::max(g, state.seatsDecomp.backcast.value);
  if (state.forecastCount == kUnset || state.forecastCount < g) {
    state.forecastCount = g;
    message637(2700, {g});
  }
  if (state.backcastCount == kUnset || state.backcastCount < g) {
    state.backcastCount = g;
    message637(2701, {g});
  }
}

// The outputs of the model checks: the residual ACF (item 77), PACF (79),
// ACF of the squared residuals (81), residual histogram (83), normality
// statistics (84), residual spectrum (91) and the residual statistics and
// residual outlier factoids.  Unless printing is off, CHECK turns the
// histogram, normality, statistics and outlier outputs on; a PRINT= list
// replaces all of them (and the chart-range checks of the ACF, PACF and
// squared-residual ACF, items 78, 80 and 82) with the outputs it names.
void setCheckOutputs(x12MainStructure& state) {
  std::int32_t* items = state.tablePrintFlags;
  if (!state.printOff) {
    items[kTableResidualHistogram] = items[kTableNormality] = 1;
    state.residualStatsPrint = state.residualOutlierPrint = 1;
  }
  if (!state.check.printGiven) return;
  for (int n = kTableResidualAcf; n <= kTableNormality; ++n) items[n] = 0;
  items[kTableSpectrumResiduals] = 0;
  const std::int32_t* p = state.check.print;
  items[kTableResidualAcf] = p[kCheckAcf];
  items[kTableResidualPacf] = p[kCheckPacf];
  items[kTableSquaredResidualAcf] = p[kCheckAcfSquared];
  items[kTableNormality] = p[kCheckNorm];
  items[kTableSpectrumResiduals] = p[kCheckSpecResidual];
  state.residualStatsPrint = p[kCheckResidualStatistics];
  state.residualOutlierPrint = p[kCheckResidualOutlier];
}

}  // namespace

void specset(x12MainStructure& state, seriesArguments& args,
             checkSwitches& switches) {
  std::int32_t& ok = args.goOn;
  bool modelSet = false;

  // 1-2. The span of the series and whether it has data and a period.
  std::int32_t hasData = 0, periodOk = 0;
  x12span(state, hasData, periodOk);
  if (state.fatal) return;
  const int s = state.seasonalPeriod;

  // 3. Outliers are searched over the model span.
  if (hasData) {
    state.outlierSpanStart = state.modelSpanStart;
    state.outlierSpanEnd = state.modelSpanEnd;
  }

  // 4. User-defined and predefined regressors: the stored model's when the
  // series has one, else the statements'.
  if (state.regressionGiven || state.storedRegs.given != 0) {
    if (!setRegressors(state, s, ok)) return;
    modelSet = true;
  }

  // 5. The ARIMA model (of the stored model when the series has one).
  if (state.arimaGiven || state.storedArima != nullptr) {
    state.modelChoiceFlag = 1;
    x12armod(state, ok);
    modelSet = true;
  }

  // 6-7. Candidate models and automatic modelling.
  if (!setCandidates(state, modelSet)) return;
  if (state.automdlGiven && !setAutomatic(state, args, modelSet)) return;

  // 8. X-11.
  if (state.x11Given) {
    x12x11op(state, s, ok);
    switches.x11 = 1;
    if (state.forceGiven) x12frcop(state, s);
    if (state.fatal) return;
  }

  // 9. Identification.
  if (state.identifyGiven) {
    x12idnop(state, s, state.regression.seasonal.given != 0, ok);
    modelSet = true;
  }

  // 10-11. Transformation and prior adjustment.
  setTransformation(state);
  setPriorAdjustment(state);

  // 12. Estimation.
  if (state.estimateGiven) {
    std::int32_t toleranceUsed = 1;
    x12estop(state, state.modelSpanLength, toleranceUsed);
    state.regarimaNeeded = 1;
    modelSet = true;
  }

  // 13. Outliers.
  if (state.outlierGiven) {
    if (!hasData) ok = 0;
    x12otlop(state, state.modelSpanStart, state.modelSpanLength,
             state.seriesStart, state.modelSpanEnd, s, ok);
    state.regarimaNeeded = 1;
  }

  // 14. Diagnostic checks.
  if (state.checkGiven) {
    setCheckOutputs(state);
    state.checkMaxLag =
        state.check.maxLag.given ? state.check.maxLag.value : 3 * s;
    state.residualLags = state.checkMaxLag;
    if (state.fatal) return;
    state.regarimaNeeded = 1;
    modelSet = true;
  }

  // 15-16. Forecasts and backcasts, and the extensions SEATS needs.
  if (state.forecastGiven) {
    setForecasts(state, s);
    modelSet = true;
  }
  if (state.seatsGiven) extendForSeats(state, s);

  // 17. Backcast slots left unused, and whether the regARIMA stage runs
  // (forecasts or backcasts asked for).
  state.backcastSkip = state.backcastCount == kUnset
                           ? state.backcastRoom
                           : state.backcastRoom - state.backcastCount;
  if ((state.forecastCount != kUnset && state.forecastCount > 0) ||
      (state.backcastCount != kUnset && state.backcastCount > 0))
    state.regarimaNeeded = 1;
  switches.regarima = modelSet ? 1 : 0;
}

bool setUpSeries(x12MainStructure& state, seriesPlan& plan) {
  seriesArguments args;
  args.goOn = 1;
  args.seriesMark = 1;
  checkSwitches switches;
  armaclr(state);
  x12dflt(state, args);
  specset(state, args, switches);
  if (state.fatal) return false;
  // What the checks need of the model the set-up built.  With a
  // transformation the length-of-period regressors go, and the leap year
  // becomes a prior adjustment.
  modelFacts model = modelFactsOf(state);
  x12chk(state, switches, args.goOn, model, &state.priorSeriesFlags[0][0]);
  if (args.goOn != 0 && model.dropLengthRegressors != 0) {
    dellpy(state, state.priorAdjKind, 0);
    if (state.fatal) return false;
  }
  // 11. Settings that cannot be used end the group, which counts as
  // failed: the step ends with 108/1008 and keeps the other groups'
  // results.
  if (args.goOn == 0) {
    const auto nameLength = static_cast<int>(std::strlen(state.seriesName));
    xmsput(currentSession(), kCatX12, msgno::kSpecificationUnusable,
           {msgArg::chars(3, state.procName),
            msgArg::chars(nameLength, state.seriesName)});
    state.byGroupFailed = 1;
    return false;
  }
  plan.seriesMark = args.seriesMark;
  plan.x11 = switches.x11;
  plan.regarima = switches.regarima;
  return true;
}

}  // namespace zov
