#include "entry/series_setup.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/blank_text.h"
#include "common/messages.h"
#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "entry/stmt_common.h"
#include "entry/user_regressors.h"
#include "interval/calendar.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "regarima/arima_model.h"
#include "regarima/regression_list.h"
#include "regarima/series_prep.h"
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
void setupNote(outputObjects& state, int number, msgArgs args = {}) {
  if (state.outputManager != nullptr) {
    outputAttribute e[] = {
        attrText(rvk::kNoteText, xtvmsga(kCatX12, number, args))};
    const int status = rvkCall(state.outputManager, nullptr, rvk::kNote, 1, e);
    if (status < 0) rvkFailed(status);
  }
  message637(number, args);
}

}  // namespace

bool spanDateOfInterval(int code, const char* text, seriesDate& date) {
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

namespace {

// A SPAN= date text read by the interval of the group's rows.
bool spanDate(const groupLayout& state, const char* text, seriesDate& date) {
  return spanDateOfInterval(state.stepInterval.code, text, date);
}

// The span outside the rows read (637/23), named with the span and the
// dates of the rows read, so that the user sees which end lies outside.
void spanOutsideRowsRead(outputContext& out, seriesDate start, seriesDate end,
                         seriesDate first, int length, int s) {
  char spanFrom[kDateLabelRoom], spanTo[kDateLabelRoom];
  char readFrom[kDateLabelRoom], readTo[kDateLabelRoom];
  datlbl(start, s, spanFrom);
  datlbl(end, s, spanTo);
  datlbl(first, s, readFrom);
  datlbl(dtadd(first, s, length - 1), s, readTo);
  setupNote(out, msgno::kSpanOutsideRowsRead,
            {spanFrom, spanTo, readFrom, readTo});
}

int periodsPerYear(const groupLayout& state) {
  if (state.stepPeriod == 12 || state.stepPeriod == 4) return state.stepPeriod;
  if (state.stepInterval.code == kIntMonth) return 12;
  if (state.stepInterval.code == kIntQtr) return 4;
  return state.stepPeriod;
}

}  // namespace

void x12span(groupContext& group, outputContext& out, seriesContext& seriesRec,
             stepContext& step, std::int32_t& hasData, std::int32_t& periodOk) {
  const procOptions& proc = step.proc;
  // 1. Nothing known yet: no data, no period, no spectrum start.
  hasData = 0;
  periodOk = 0;
  seriesRec.spectrumStart = kUnsetDate;

  // 2. The work series: every observation read with NOTRIMMISS or an end
  // date, else up to the last value.
  std::int64_t n = proc.noTrimMiss || proc.spanEnd.given
                       ? group.groupObservations
                       : group.lastObservation + 1;
  n = std::clamp<std::int64_t>(n, 0, group.groupObservations);
  seriesRec.workSeries = static_cast<double*>(
      xmpalloc(group.scratchPool, static_cast<std::size_t>(n + 1) * 8, 0x2002));
  if (seriesRec.workSeries == nullptr) {
    const int pending = xcdpend();
    if (pending != 0) xcdmsg(pending);
    xrcset(kRcNoMemory, kRcKindInternal);
    step.fatal = 1;
    return;
  }
  for (std::int64_t i = 0; i < n; ++i)
    seriesRec.workSeries[i + 1] = group.seriesBuffer[i];
  hasData = n > 0 ? 1 : 0;
  seriesRec.workSeriesLength = static_cast<std::int32_t>(n);

  // 3. Period.
  const int s = periodsPerYear(group);
  out.seasonalPeriod = s;
  if (s != 4 && s != 12) {
    step.fatal = 1;
    setupNote(out, 10);
    return;
  }

  // 4. The date of the first observation kept.
  periodOk = 1;
  const bool hasDateId = step.dateVariable != nullptr && *step.dateVariable > 0;
  if (hasDateId) {
    seriesRec.dataStart = {group.firstYear, group.firstPeriod};
  } else {
    seriesRec.dataStart = dtadd({proc.startYear, proc.startPeriod}, s,
                                static_cast<int>(group.skippedLeading));
  }

  // 5. SPAN= dates.
  seriesDate start = kUnsetDate, end = kUnsetDate;
  bool startRead = false, endRead = false;
  // A date of the other interval (a quarter for a monthly series) fails
  // the group as a span outside the data does: the whole series in place
  // of the span the user gave would be adjusted without a word.
  for (const spanEndText* given : {&proc.spanStart, &proc.spanEnd}) {
    if (!given->given) continue;
    const bool isStart = given == &proc.spanStart;
    const bool read = spanDate(group, given->text, isStart ? start : end);
    (isStart ? startRead : endRead) = read;
    if (!read) {
      message637(msgno::kProcSpanOtherInterval,
                 {msgArg::chars(paddedLength(given->text, 8), given->text)});
      step.byGroupFailed = 1;
      step.fatal = 1;
    }
  }

  // 6. Spectrum settings of the PROC statement.
  if (proc.periodogram) seriesRec.spectrumPeriodogram = 1;
  if (proc.spectrumSeries.given)
    seriesRec.spectrumSeries = proc.spectrumSeries.value;

  // 7. A fault found so far ends the set-up.
  if (step.fatal) return;

  // 8-9. The span.
  if (startRead) {
    seriesRec.seriesStart = start;
  } else {
    seriesRec.seriesStart = seriesRec.dataStart;
    if (group.stepBackcasts > 0 && group.firstObservation > 0 &&
        !proc.noTrimMiss)
      seriesRec.seriesStart = dtadd(seriesRec.dataStart, s,
                                    static_cast<int>(group.firstObservation));
  }
  if (!endRead) end = dtadd(seriesRec.dataStart, s, static_cast<int>(n) - 1);
  seriesRec.modelSpanLength = dtdiff(end, seriesRec.seriesStart, s) + 1;

  // 10. The span must lie inside the data read.
  const int dropped = static_cast<int>(group.skippedLeading);
  const seriesDate first = dtadd(seriesRec.dataStart, s, -dropped);
  const int length = static_cast<int>(group.groupObservations) + dropped;
  if (!dtinspn(first, length, seriesRec.seriesStart, seriesRec.modelSpanLength,
               s)) {
    spanOutsideRowsRead(out, seriesRec.seriesStart, end, first, length, s);
    step.byGroupFailed = 1;
    step.fatal = 1;
    return;
  }

  // 11. Where the span starts in the data read; a span that starts
  // before the data starts with them.
  seriesRec.spanOffset = dtdiff(seriesRec.seriesStart, seriesRec.dataStart, s);
  if (seriesRec.spanOffset < 0) {
    seriesRec.seriesStart = seriesRec.dataStart;
    seriesRec.spanOffset = 0;
    seriesRec.modelSpanLength = dtdiff(end, seriesRec.seriesStart, s) + 1;
  }

  // 12-13. Missing values at the ends of the span are cut off, unless
  // NOTRIMMISS keeps them.
  seriesRec.spanObs = seriesRec.modelSpanLength;
  seriesRec.leadingMissing = 0;
  if (!proc.noTrimMiss) {
    seriesRec.allMissing = 0;
    const int available =
        std::max(0, seriesRec.workSeriesLength - seriesRec.spanOffset);
    const int look = std::min(seriesRec.modelSpanLength, available);
    int span = 0, leading = 0;
    double* values = seriesRec.workSeries + seriesRec.spanOffset + 1;
    nmspan(values, &span, &leading, look);
    if (span > 0) {
      if (leading > 0) {
        seriesRec.leadingMissing = leading;
        seriesRec.seriesStart = dtadd(seriesRec.seriesStart, s, leading);
        seriesRec.modelSpanLength -= leading;
        for (int i = 0; i < leading; ++i) values[i] = 0.0;
      }
      seriesRec.modelSpanLength = std::min(seriesRec.modelSpanLength, span);
    } else {
      seriesRec.allMissing = 1;
    }
  }

  // 14-15. The model span is the span; the spectra use its last 96
  // periods at most.
  seriesRec.modelSpanStart = seriesRec.seriesStart;
  seriesRec.modelSpanEnd =
      dtadd(seriesRec.seriesStart, s, seriesRec.modelSpanLength - 1);
  seriesRec.spectrumStart = dtadd(end, s, -95);
  if (dtdiff(seriesRec.spectrumStart, seriesRec.seriesStart, s) < 0)
    seriesRec.spectrumStart = seriesRec.seriesStart;
}

namespace {

// The transformation of the first function flag set, in the order LOG,
// SQRT, NONE, INVERSE, LOGIT, AUTO.
void transformFunction(seriesSelections& state,
                       std::initializer_list<std::int32_t> flags) {
  static constexpr SeriesTransform kCodes[] = {
      SeriesTransform::kLog,      SeriesTransform::kSqrtOrInverse,
      SeriesTransform::kNone,     SeriesTransform::kSqrtOrInverse,
      SeriesTransform::kLogistic, SeriesTransform::kAuto};
  static const double kPowers[] = {0.0, 0.5, 1.0, -1.0, kMissing, kMissing};
  int i = 0;
  for (std::int32_t f : flags) {
    if (f != 0) {
      state.transformCode = codeOf(kCodes[i]);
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
bool setRegressors(groupContext& group, outputLabels& labels,
                   regarimaWork& regarima, seriesContext& seriesRec,
                   stepContext& step, int s, std::int32_t& ok) {
  const storedRegressors* stored =
      regarima.storedRegs.given != 0 ? &regarima.storedRegs : nullptr;
  const int total = stored != nullptr ? stored->inUse : step.userVars.total;
  userSeriesData* series = nullptr;
  if (total > 0) {
    series = static_cast<userSeriesData*>(xmpalloc(
        group.scratchPool,
        static_cast<std::size_t>(total) * sizeof(userSeriesData), 0x2002));
    if (series == nullptr) {
      const int pending = xcdpend();
      if (pending != 0) xcdmsg(pending);
      xrcset(kRcNoMemory, kRcKindInternal);
      step.fatal = 1;
      return false;
    }
    const stepVariable* table =
        stored != nullptr ? stored->table : step.userVarList;
    const int listed = stored != nullptr ? total : step.userEventCount;
    for (int k = 0; k < total && k < listed; ++k) {
      const stepVariable& v = table[k];
      series[k].nameLength = v.nameLength;
      series[k].name = v.name;
      series[k].rowLength = 1;
      series[k].values = reinterpret_cast<const double*>(v.value);
      series[k].kind = k < step.userAllCount ? 1 : v.kind;
    }
  }
  gtregInput in;
  in.userData = (stored != nullptr ? total : step.userEventCount) > 0;
  if (stored != nullptr) {
    in.spec = &stored->spec;
    in.stored = stored;
  }
  in.series = series;
  in.workLength = group.workArrayLength;
  in.dataStart =
      dtadd(seriesRec.dataStart, s, -static_cast<int>(group.backcastRoom));
  in.spanStart = seriesRec.seriesStart;
  in.spanLength = seriesRec.modelSpanLength;
  in.period = s;
  gtreg(group, labels, regarima, seriesRec, step, in, ok);
  return !step.fatal;
}

}  // namespace

bool candidateRegressors(x12MainStructure& state) {
  regclr(state, state);
  if (state.fatal) return false;
  std::int32_t ok = 1;
  if (state.regressionGiven || state.storedRegs.given != 0)
    if (!setRegressors(state, state, state, state, state, state.seasonalPeriod,
                       ok))
      return false;
  return ok != 0;
}

namespace {

// 6. Candidate models: a list of them, or PICKMDL without one.
bool setCandidates(groupPools& pools, const outputLabels& labels,
                   seriesSpans& spans, stepContext& step, bool& modelSet) {
  // With AUTOMDL the automatic choice runs in place of the pick (637/9567,
  // said in step 7).
  if (pools.candidateCount > 1 && !step.pickmdlGiven && !step.automdlGiven &&
      !step.onceMessages[1]) {
    message637(2699, {labels.seriesName});
    step.onceMessages[1] = 1;
  }
  if (pools.candidateCount > 1 ||
      (pools.candidateCount == 0 && step.pickmdlGiven)) {
    spans.modelChoiceFlag = 1;
    if (step.pickmdl.method.given)
      spans.selectMethod = step.pickmdl.method.value;
    if (step.fatal) return false;
    modelSet = true;
    spans.pickFromList = 1;
    spans.regarimaNeeded = 1;
  }
  return true;
}

// 7. Automatic modelling.
bool setAutomatic(groupPools& pools, const outputLabels& labels,
                  storedModelWork& storedRec, seriesContext& seriesRec,
                  stepContext& step, seriesArguments& args, bool& modelSet) {
  // Each says what runs: the stored ARIMA part in place of the automatic
  // choice, or the automatic choice in place of the candidates, none of
  // which is read for the series (a stored model without an ARIMA part
  // gives its regressors to the automatic choice, which needs no word).
  if (storedRec.storedArima != nullptr) {
    if (!step.onceMessages[0]) {
      message637(2698);
      step.onceMessages[0] = 1;
    }
  } else if (pools.candidateCount > 1 && !step.onceMessages[3]) {
    message637(msgno::kAutomdlBesideCandidates,
               {labels.seriesName, pools.candidateCount});
    step.onceMessages[3] = 1;
  }
  // A stored ARIMA part is the series' model: no automatic choice.
  if (storedRec.storedArima == nullptr) {
    seriesRec.modelChoiceFlag = 1;
    x12amdop(seriesRec, step, args.candidateFileName);
    if (step.fatal) return false;
    modelSet = true;
    if (seriesRec.autoModelOn || seriesRec.diffIdentify)
      seriesRec.regarimaNeeded = 1;
  }
  return true;
}

// 10. Transformation: the stored model's, else the statement's; a power
// wins over a function.
void setTransformation(storedModelWork& stored, seriesSelections& selections,
                       stepContext& step) {
  if (stored.storedTransform.given) {
    const transformSpec& t = stored.storedTransform;
    if (t.boxCox) {
      selections.transformCode = codeOf(SeriesTransform::kPower);
      selections.transformPower = t.lambda;
    } else {
      transformFunction(selections,
                        {t.log, t.sqrt, t.none, t.inverse, t.logit, 0});
    }
  } else if (step.transformGiven) {
    const transformOptions& t = step.transform;
    // POWER=1 is the identity, the documented default: it runs as no
    // transformation (FUNCTION=NONE), not as a power whose tables and
    // forecasts would be printed twice, on a "transformed" scale that is
    // the series' own.
    if (t.power.given && dbleq(t.power.value, 1.0)) {
      transformFunction(selections, {0, 0, 1, 0, 0, 0});
    } else if (t.power.given) {
      selections.transformCode = codeOf(SeriesTransform::kPower);
      selections.transformPower = t.power.value;
    } else if (t.functionGiven) {
      transformFunction(
          selections, {t.functionLog, t.functionSqrt, t.functionNone,
                       t.functionInverse, t.functionLogistic, t.functionAuto});
    }
  }
}

// 11. Prior adjustment: the stored model's, else the ADJUST statement's.
void setPriorAdjustment(storedModelWork& stored, seriesContext& series,
                        stepContext& step) {
  if (stored.storedPrior.given) {
    const priorAdjustSpec& a = stored.storedPrior;
    const int v = a.priorUse ? a.priorOperation : 0;
    const int w = a.forecastUse ? a.forecastOperation : 0;
    if (v == 0 && w == 0) {
      series.priorAdjKind = 0;
    } else {
      if (v == 0 && w == 1)
        series.adjustmentMode = PriorFactorMode::kAdditive;
      else if (v == 2 && (w == 0 || w == 1))
        series.adjustmentMode = PriorFactorMode::kAdditive;
      else if (v == 4 && (w == 0 || w == 3))
        series.adjustmentMode = PriorFactorMode::kMultiplicative;
      series.priorAdjKind = a.kind;
    }
  } else if (step.adjustGiven) {
    series.priorAdjKind = step.adjust.kind;
  }
}

// 15. Forecasts and backcasts.
void setForecasts(seriesContext& series, statementOptions& options, int s) {
  if (options.forecast.outFcst) series.forecastOutput = 1;
  series.forecastCount =
      options.forecast.lead.given ? options.forecast.lead.value : s;
  if (options.forecast.backcast.given)
    series.backcastCount = options.forecast.backcast.value;
  if (options.forecast.alpha.given)
    series.confidenceLevel = 1.0 - options.forecast.alpha.value;
  if (series.forecastCount > 0 || series.backcastCount > 0)
    series.regarimaNeeded = 1;
}

// 16. The extensions SEATS needs; the forecasts and backcasts they raised
// the counts to (0 when they did not).  The NOTEs that say so wait for the
// checks of the settings (seatsExtensionNotes): a series whose settings are
// refused is not adjusted, and nothing is raised for it.  SEATS forecasts
// and backcasts the series itself,
// as far as the filters of its model reach, and keeps max(24, LEAD=,
// BACKCAST=) of them for its rows; the regARIMA values appended beyond two
// years are overwritten by its own and never reach a component.  So the
// regARIMA stage extends the series by two years (2 s) whatever gives the
// model (the ARIMA statement, a stored model or the automatic choice), and
// a model read back gives the rows and numbers of the run that chose it.
void extendForSeats(seriesContext& settings, stepContext& step, int s) {
  int g = 2 * s;
  if (step.seatsDecomp.lead.given) g = std::max(g, step.seatsDecomp.lead.value);
  if (step.seatsDecomp.backcast.given)
    g = std::max(g, step.seatsDecomp.backcast.value);
  if (settings.forecastCount == kUnset || settings.forecastCount < g)
    settings.forecastCount = settings.seatsForecasts = g;
  if (settings.backcastCount == kUnset || settings.backcastCount < g)
    settings.backcastCount = settings.seatsBackcasts = g;
}

// The NOTEs of the counts that extendForSeats raised, for a series whose
// settings passed their checks.
void seatsExtensionNotes(const seriesContext& settings) {
  if (settings.seatsForecasts > 0) message637(2700, {settings.seatsForecasts});
  if (settings.seatsBackcasts > 0) message637(2701, {settings.seatsBackcasts});
}

// The outputs of the model checks: the residual ACF (item 77), PACF (79),
// ACF of the squared residuals (81), residual histogram (83), normality
// statistics (84), residual spectrum (91) and the residual statistics and
// residual outlier factoids.  Unless printing is off, CHECK turns the
// histogram, normality, statistics and outlier outputs on; a PRINT= list
// replaces all of them (and the chart-range checks of the ACF, PACF and
// squared-residual ACF, items 78, 80 and 82) with the outputs it names.
void setCheckOutputs(outputLabels& labels, seriesSelections& selections,
                     statementOptions& options) {
  std::int32_t* items = selections.tablePrintFlags;
  if (!labels.printOff) {
    items[kTableResidualHistogram] = items[kTableNormality] = 1;
    selections.residualStatsPrint = selections.residualOutlierPrint = 1;
  }
  if (!options.check.printGiven) return;
  for (int n = kTableResidualAcf; n <= kTableNormality; ++n) items[n] = 0;
  items[kTableSpectrumResiduals] = 0;
  const std::int32_t* p = options.check.print;
  items[kTableResidualAcf] = p[kCheckAcf];
  items[kTableResidualPacf] = p[kCheckPacf];
  items[kTableSquaredResidualAcf] = p[kCheckAcfSquared];
  items[kTableNormality] = p[kCheckNorm];
  items[kTableSpectrumResiduals] = p[kCheckSpecResidual];
  selections.residualStatsPrint = p[kCheckResidualStatistics];
  selections.residualOutlierPrint = p[kCheckResidualOutlier];
}

// The statements that add to the regARIMA model (its regressors, outliers,
// estimation, checks and forecasts) when no ARIMA part will come for the
// series: the stage then fits nothing, so they are named once in the step,
// with what to add.  No forecast or backcast is laid out: no model would
// make them, and the rows would carry values that nothing computed.
void modelWithoutArima(outputLabels& labels, regarimaWork& regarima,
                       seriesContext& series, stepContext& step) {
  series.forecastCount = 0;
  series.backcastCount = 0;
  // No forecast is made, so FORECAST OUTFCST adds no row; X11 OUTFCST
  // still saves the year of factors ahead.
  if (step.forecast.x11OutFcst == 0) series.forecastOutput = 0;
  if (step.onceMessages[2]) return;
  // IDENTIFY estimates the regressors of REGRESSION, EVENT and INPUT on the
  // differenced series without an ARIMA part: those are named apart.
  const bool identifies = step.identifyGiven != 0;
  std::vector<const char*> regressors, given;
  auto add = [&given](bool is, const char* name) {
    if (is) given.push_back(name);
  };
  auto addRegressors = [&](bool is, const char* name) {
    if (is) (identifies ? regressors : given).push_back(name);
  };
  addRegressors(step.regressionStatementGiven != 0, "REGRESSION");
  addRegressors(step.eventSelection != nullptr, "EVENT");
  addRegressors(step.inputStatementGiven != 0 && step.userVars.count > 0,
                "INPUT");
  add(regarima.storedRegs.given != 0, "the stored regressors of MDLINFOIN=");
  add(step.outlierGiven != 0, "OUTLIER");
  add(step.estimateGiven != 0, "ESTIMATE");
  add(step.checkGiven != 0, "CHECK");
  add(step.forecastGiven != 0, "FORECAST");
  if (given.empty() && regressors.empty()) return;
  auto joined = [](const std::vector<const char*>& list) {
    std::string names;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) names += i + 1 == list.size() ? " and " : ", ";
      names += list[i];
    }
    return names;
  };
  step.onceMessages[2] = 1;
  // Trading day with the leap year under the log: the leap year is taken
  // out before X-11 as a prior adjustment (table A2) whether or not a model
  // comes, and the message says so.
  const bool leapYearPrior = step.regressionStatementGiven != 0 &&
                             series.leapYearInTd != 0 &&
                             series.transformCode == 1;
  if (!regressors.empty()) {
    const std::string names = joined(regressors);
    xmsput(currentSession(), kCatX12,
           leapYearPrior ? msgno::kIdentifyOnlyLeapYear
                         : msgno::kIdentifyOnlyRegressors,
           {labels.seriesName, names.c_str()});
    if (!given.empty()) {
      const std::string rest = joined(given);
      xmsput(currentSession(), kCatX12, msgno::kIdentifyNothingElse,
             {labels.seriesName, rest.c_str()});
    }
    return;
  }
  const std::string names = joined(given);
  if (leapYearPrior) {
    xmsput(currentSession(), kCatX12, 9938, {labels.seriesName, names.c_str()});
    return;
  }
  xmsput(currentSession(), kCatX12, 9300,
         {labels.seriesName, names.c_str()});
}

}  // namespace

void specset(groupContext& group, outputContext& out, regarimaWork& regarimaRec,
             seriesContext& seriesRec, stepContext& step, seriesArguments& args,
             checkSwitches& switches) {
  std::int32_t& ok = args.goOn;
  bool modelSet = false;

  // 1-2. The span of the series and whether it has data and a period.
  std::int32_t hasData = 0, periodOk = 0;
  x12span(group, out, seriesRec, step, hasData, periodOk);
  if (step.fatal) return;
  const int s = out.seasonalPeriod;

  // 3. Outliers are searched over the model span.
  if (hasData) {
    seriesRec.outlierSpanStart = seriesRec.modelSpanStart;
    seriesRec.outlierSpanEnd = seriesRec.modelSpanEnd;
  }

  // 4. User-defined and predefined regressors: the stored model's when the
  // series has one, else the statements'.
  if (step.regressionGiven || regarimaRec.storedRegs.given != 0) {
    if (!setRegressors(group, out, regarimaRec, seriesRec, step, s, ok)) return;
    modelSet = true;
  }

  // 5. The ARIMA model (of the stored model when the series has one).
  if (step.arimaGiven || regarimaRec.storedArima != nullptr) {
    seriesRec.modelChoiceFlag = 1;
    x12armod(out, regarimaRec, seriesRec, step, ok);
    modelSet = true;
  }

  // 6-7. Candidate models and automatic modelling.
  if (!setCandidates(group, out, seriesRec, step, modelSet)) return;
  if (step.automdlGiven &&
      !setAutomatic(group, out, regarimaRec, seriesRec, step, args, modelSet))
    return;

  // 8. X-11.
  if (step.x11Given) {
    x12x11op(seriesRec, step, s, ok);
    switches.x11 = 1;
    if (step.forceGiven) x12frcop(seriesRec, step, s);
    if (step.fatal) return;
  }

  // 9. Identification.
  if (step.identifyGiven) {
    // SEASONAL and SINCOS are both seasonal regressors.
    x12idnop(seriesRec, step, s,
             step.regression.seasonal.given != 0 ||
                 step.regression.sincos.given != 0,
             ok);
    modelSet = true;
  }

  // 10-11. Transformation and prior adjustment.
  setTransformation(regarimaRec, seriesRec, step);
  setPriorAdjustment(regarimaRec, seriesRec, step);

  // 12. Estimation.
  if (step.estimateGiven) {
    std::int32_t toleranceUsed = 1;
    x12estop(seriesRec, step, seriesRec.modelSpanLength, toleranceUsed);
    seriesRec.regarimaNeeded = 1;
    modelSet = true;
  }

  // 13. Outliers.
  if (step.outlierGiven) {
    if (!hasData) {
      ok = 0;
      step.seriesOwnRefusal = 1;
    }
    x12otlop(group, seriesRec, step, seriesRec.modelSpanStart,
             seriesRec.modelSpanLength, seriesRec.seriesStart,
             seriesRec.modelSpanEnd, s, ok);
    seriesRec.regarimaNeeded = 1;
  }

  // 14. Diagnostic checks.
  if (step.checkGiven) {
    setCheckOutputs(out, seriesRec, step);
    seriesRec.checkMaxLag =
        step.check.maxLag.given ? step.check.maxLag.value : 3 * s;
    seriesRec.residualLags = seriesRec.checkMaxLag;
    if (step.fatal) return;
    seriesRec.regarimaNeeded = 1;
    modelSet = true;
  }

  // 15-16. Forecasts and backcasts, and the extensions SEATS needs.
  seriesRec.seatsForecasts = seriesRec.seatsBackcasts = 0;
  if (step.forecastGiven) {
    setForecasts(seriesRec, step, s);
    modelSet = true;
  }
  // SEATS decomposes the ARIMA model that the regARIMA stage fits.  When
  // nothing will fit one (no ARIMA, AUTOMDL or PICKMDL statement, no stored
  // model), SEATS is refused here, before the series is extended for it:
  // forecasts and backcasts that no model makes must not reach X-11.
  if (step.seatsGiven) {
    const bool arimaToCome = step.arimaGiven || step.automdlGiven ||
                             regarimaRec.storedArima != nullptr ||
                             seriesRec.pickFromList != 0;
    if (arimaToCome)
      extendForSeats(seriesRec, step, s);
    else
      refuseSeatsWithoutModel(out, seriesRec, switches.x11 != 0);
  }

  // A series whose settings are already refused is not adjusted at all, so
  // nothing is said of the statements that would come to nothing.  OUTLIER
  // alone does not turn the regARIMA stage on, but it comes to nothing all
  // the same.
  if ((modelSet || step.outlierGiven) && ok != 0 &&
      !regArimaFitted(regarimaRec, seriesRec, 1))
    modelWithoutArima(out, regarimaRec, seriesRec, step);

  // 17. Backcast slots left unused, and whether the regARIMA stage runs
  // (forecasts or backcasts asked for).
  seriesRec.backcastSkip = seriesRec.backcastCount == kUnset
                               ? group.backcastRoom
                               : group.backcastRoom - seriesRec.backcastCount;
  if ((seriesRec.forecastCount != kUnset && seriesRec.forecastCount > 0) ||
      (seriesRec.backcastCount != kUnset && seriesRec.backcastCount > 0))
    seriesRec.regarimaNeeded = 1;
  switches.regarima = modelSet ? 1 : 0;
}

bool setUpSeries(x12MainStructure& state, seriesPlan& plan) {
  seriesArguments args;
  args.goOn = 1;
  args.seriesMark = 1;
  checkSwitches switches;
  state.specificationRefusalSaid = 0;
  state.seriesOwnRefusal = 0;
  armaclr(state, state);
  x12dflt(state, state, state, state, args);
  specset(state, state, state, state, state, args, switches);
  if (state.fatal) return false;
  // What the checks need of the model the set-up built.  With a
  // transformation the length-of-period regressors go, and the leap year
  // becomes a prior adjustment.
  modelFacts model = modelFactsOf(state);
  state.specChecked = 0;
  x12chk(state, state, state, state, switches, args.goOn, model,
         &state.priorSeriesFlags[0][0]);
  // The trading day, the prior adjustment or the transformation that
  // refused each other, when one of them is the series' stored model's, is
  // the series' own: another series of the same statements has not got it.
  if (model.lengthPriorRefused != 0 &&
      (state.storedRegs.given != 0 || state.storedPrior.given != 0 ||
       state.storedTransform.given != 0))
    state.seriesOwnRefusal = 1;
  // The first root check of a checked series takes its ARMA coefficients as
  // given (a free MA factor with a unit root fails the series) and shrinks
  // none of them; the later checks pull near-unit MA factors back.
  state.firstRootCheck = state.specChecked;
  if (args.goOn != 0 && model.dropLengthRegressors != 0) {
    state.leapYearFromTd = state.priorAdjKind == 0 ? 1 : 0;
    dellpy(state, state, state.priorAdjKind, 0);
    if (state.fatal) return false;
  }
  // 11. Settings that cannot be used end the group, which counts as
  // failed: the step ends with 108/1008 and keeps the other groups'
  // results.
  if (args.goOn == 0) {
    // A series the set-up has already said is not adjusted (more user
    // regressors and events than a model holds: 637/109, 637/56) fails
    // alone, and the next series runs: it may hold fewer, since a regressor
    // that is 0 over a series' span is left out of that series' model.
    if (state.seriesFailed != 0) {
      state.byGroupFailed = 1;
      plan.seriesMark = 0;
      return true;
    }
    // A refusal for what the series brings (its stored model, its span or
    // values, its user data), and none for the statements: the series
    // alone is not adjusted, and fails its group, and the next series runs
    // as it would alone.  A refusal of the statements themselves would
    // refuse every series alike and ends the group below.
    if (state.seriesOwnRefusal != 0 && state.specificationRefusalSaid == 0) {
      message637(msgno::kSeriesNotAdjusted, {state.seriesName});
      state.seriesFailed = state.byGroupFailed = 1;
      plan.seriesMark = 0;
      return true;
    }
    const auto nameLength = static_cast<int>(std::strlen(state.seriesName));
    if (state.specificationRefusalSaid == 0)
      xmsput(currentSession(), kCatX12, msgno::kSpecificationUnusable,
             {msgArg::chars(3, state.procName),
              msgArg::chars(nameLength, state.seriesName)});
    state.byGroupFailed = 1;
    return false;
  }
  seatsExtensionNotes(state);
  plan.seriesMark = args.seriesMark;
  plan.x11 = switches.x11;
  plan.regarima = switches.regarima;
  return true;
}

}  // namespace zov
