// The per-variable driver: for each analysis variable of the BY group it
// fetches the series, opens the variable's output group, has the series set
// up from the statements (the defaults restored, the settings translated and
// checked, by the entry's set-up routine), prepares the series, writes its
// OUTSTAT= rows, runs the engine under a guard that an interrupt returns to,
// writes the fitted model and the SEATS components when asked for, and closes
// the group.
#include "stages/variable_driver.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "interval/step.h"
#include "numeric/finite_guard.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "regarima/engine_work.h"
#include "regarima/model_backup.h"
#include "regarima/regression_list.h"
#include "regarima/series_prep.h"
#include "regarima/stored_models.h"
#include "stages/regarima_stage.h"
#include "stages/series_stages.h"
#include "stages/x11_stage.h"
#include "tsdata/model_info.h"
#include "tsdata/step_data.h"
#include "x11/out_saver.h"
#include "tsdata/utility_files.h"
#include "zov/bind/logprint.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/kernel.h"
#include "zov/nonlocal.h"
#include "zov/rvk.h"

namespace zov {
namespace {

constexpr int kTableCount = kTableNumberCount;

msgArg procName(const outputLabels& s) { return msgArg::chars(3, s.procName); }
msgArg seriesName(const outputLabels& s) {
  return msgArg::chars(static_cast<int>(std::strlen(s.seriesName)),
                       s.seriesName);
}

void stat(x12MainStructure& s, const char* name, const char* fmt, double value,
          const char* cvalue) {
  const bool numeric = cvalue == nullptr;
  x12stat(s, s, name, static_cast<int>(std::strlen(name)), fmt,
          static_cast<int>(std::strlen(fmt)), value, numeric ? " " : cvalue,
          numeric ? 0 : static_cast<int>(std::strlen(cvalue)));
}

// A count of the series: an unset count means none.
double countValue(std::int32_t n) { return n == kUnset ? 0.0 : n; }

// The OUTSTAT= rows of the series.
void statistics(x12MainStructure& s) {
  stat(s, "Period", "NUM", s.seasonalPeriod, nullptr);
  if (s.transformCode != 0) {
    const char* mode = nullptr;
    switch (s.decompositionMode) {
      case DecompositionMode::kMultiplicative:
        mode = s.pseudoAdditive ? "PSEUDOADD" : "MULT";
        break;
      case DecompositionMode::kAdditive:
        mode = "ADD";
        break;
      case DecompositionMode::kLogAdditive:
        mode = "LOGADD";
        break;
      default:
        break;
    }
    if (mode != nullptr) stat(s, "Mode", "CHAR", kMissing, mode);
  }
  char label[kDateLabelRoom];
  datlbl(s.modelSpanStart, s.seasonalPeriod, label);
  stat(s, "Start", "CHAR", kMissing, label);
  datlbl(s.modelSpanEnd, s.seasonalPeriod, label);
  stat(s, "End", "CHAR", kMissing, label);
  stat(s, "NbBcst", "NUM", countValue(s.backcastCount), nullptr);
  stat(s, "NbFcst", "NUM", countValue(s.forecastCount), nullptr);
  stat(s, "SigmaLimLower", "NUM", s.sigmaLower, nullptr);
  stat(s, "SigmaLimUpper", "NUM", s.sigmaUpper, nullptr);
}

void openGroup(outputObjects& s, const stepVariable& v) {
  s.variableGroup = nullptr;
  if (s.outputManager == nullptr) return;
  outputAttribute e[] = {
      attrHandle(rvk::kHandleOut, nullptr),
      attrText(rvk::kName, xtvbuf(v.name, v.nameLength)),
      attrText(rvk::kGroupVariable, xtvlit("_NAME_", 6)),
      attrFlag(rvk::kGroupVariableOn, true),
      attrFlag(rvk::kTopGroupFlag, true),
      attrFlag(rvk::kGroupOpenFlag, false),
      attrText(rvk::kLabel,
               xtvmsga(kCatX12, 70, {msgArg::chars(v.nameLength, v.name)}))};
  const int status = rvkCall(s.outputManager, nullptr, rvk::kOpenGroup,
                             static_cast<int>(std::size(e)), e);
  if (status < 0) {
    rvkFailed(status);
    return;
  }
  s.variableGroup = e[0].value.handle;
}

void closeGroup(outputObjects& s) {
  if (s.variableGroup == nullptr) return;
  rvkRelease(s.variableGroup);
  s.variableGroup = nullptr;
}

// The time values cover every period the engine will use.
bool extendTimeValues(x12MainStructure& s) {
  const std::int64_t needed = std::max(s.seriesObsRead, s.seriesObsPrepared) +
                              s.seriesExtension + s.seriesStartOffset;
  if (needed > s.timeCapacity && s.timeValues != nullptr) {
    auto* grown = static_cast<double*>(xmprealloc(
        s.seriesPool, s.timeValues, s.timeCapacity * 8, needed * 8, 4));
    if (grown == nullptr) {
      const int pending = xcdpend();
      if (pending != 0)
        xcdmsg(pending);
      else
        xmsput(currentSession(), kCatX12, msgno::kOutOfMemory,
               {"x12vdrv", procName(s)});
      xrcset(kRcNoMemory, kRcKindInternal);
      return false;
    }
    s.timeValues = grown;
    s.timeCapacity = needed;
  }
  for (std::int64_t i = s.timeCount; i < needed && s.timeCount > 0; ++i)
    s.timeValues[i] =
        zintnx2(&s.stepInterval, s.timeValues[0], static_cast<double>(i));
  s.timeCount = needed;
  // The forecasts are dated in the listing and in OUT=, and their calendar
  // regressors need their dates: a date the calendar does not hold would be
  // written empty, so the series is refused.
  std::int64_t outside = 0;
  if (const std::string date = dateBeyondCalendar(s, s, needed, &outside);
      outside > 0) {
    // The forecasts SEATS raised the count to are named as such: no
    // FORECAST statement may have asked for them.
    if (s.seatsForecasts > 0)
      xmsput(currentSession(), kCatX12, 9302,
             {seriesName(s), date.c_str(), outside, s.seatsForecasts});
    else
      xmsput(currentSession(), kCatX12, msgno::kForecastBeyondCalendar,
             {seriesName(s), date.c_str(), outside});
    s.byGroupFailed = 1;
    return false;
  }
  return true;
}

// Steps 19-20: the fitted model and the SEATS components, also after a
// failed preparation or an interrupt.
void modelAndSeats(x12MainStructure& s, int k) {
  if (s.mdlInfoOut.handle != nullptr) {
    if (s.storedModelPool == nullptr) {
      const int status =
          xmpnew(&s.storedModelPool, 0, 1024, 2, currentSession());
      if (status < 0) {
        s.storedModelPool = nullptr;
        xcdstat(nullptr, status);
        // Memory that ran out is 1016, like every other allocation failure.
        xrcset(status == kStatusNoMemory ? kRcNoMemory : kRcInternal,
               kRcKindInternal);
      }
    }
    ZTSMdlWrite(s);
  }
  if (s.seatsData.handle != nullptr) {
    // The rows the run wrote count as the series' result unless the
    // series failed, before SEATS or in its run (a span SEATS cannot
    // hold fails the group): the group's mark is set aside for the run,
    // so that what an earlier series of the group did does not count for
    // this one.
    const std::int64_t before = s.seatsRowCount;
    const std::int32_t groupFailedBefore = s.byGroupFailed;
    s.byGroupFailed = 0;
    seatsrun(s);
    const bool failed = s.seriesFailed != 0 || s.byGroupFailed != 0;
    s.byGroupFailed |= groupFailedBefore;
    if (s.seatsRowCount > before && !failed) ++s.seatsRunRows;
    if (s.seatsRowCount > before && s.seatsResult == 0) ++s.seatsDecomposed;
    x12sdpad(s, s, k);
  } else {
    seatsNotRun(s);
  }
}

// 1-2. The series of variable k and its name.  False when it cannot be
// fetched: the series fails (its SEATS rows padded) and the next follows.
bool fetchSeries(x12MainStructure& s, int k) {
  const stepVariable& v = s.analysisVars[k];
  // 1. The series.
  s.currentVariable = k;
  s.fatal = 0;
  s.seatsModelFitted = 0;
  const int status =
      ztget(s.inputPair[1], v.position, static_cast<int>(s.groupObservations),
            s.seriesBuffer);
  // 2. Its name.
  const int n = std::min<int>(v.nameLength, 59);
  std::memcpy(s.seriesName, v.name, static_cast<std::size_t>(n));
  s.seriesName[n] = '\0';
  s.statNameLength = std::min<std::int16_t>(v.nameLength, 32);
  std::memset(s.statName, ' ', sizeof s.statName);
  std::memcpy(s.statName, v.name, static_cast<std::size_t>(s.statNameLength));
  if (status != 0) {
    // A series that cannot be fetched is not analysed from a stale buffer.
    if (!hostReportedUtilityFailure())
      xlogprt("Error in ztget. Error code is %d", status);
    xrcset(kRcInternal, kRcKindInternal);
    s.seriesFailed = 1;
    if (s.seatsData.handle != nullptr) x12sdpad(s, s, k);
    return false;
  }
  return true;
}

// 18. The engine, under the guard an interrupt returns to.
void runEngine(x12MainStructure& s, hostSession* session,
               std::int32_t& modelRequested, std::int32_t x11Requested) {
  s.engineRunning = 1;
  try {
    std::int32_t modelAccepted = 0;
    x11ari(s, modelAccepted, modelRequested, x11Requested);
    s.seatsModelFitted = modelAccepted;
    // A series the engine abandons fails its group like one that
    // cannot be prepared: the step ends with 108/1008 and keeps the
    // results of the other series and groups.  The stage that failed
    // gave its reason; unless it also named the series as not
    // adjusted (the series-failed flag), the log says so once here.
    // A stage that leaves the series unadjusted without ending the engine
    // (missing values and no model to replace them) has set the
    // series-failed flag with its reason: the log names the series too.
    if (s.fatal) {
      if (s.seriesFailed == 0)
        xmsput(session, kCatX12, msgno::kSeriesNotAdjusted, {seriesName(s)});
      s.seriesFailed = s.byGroupFailed = 1;
    } else if (s.seriesFailed != 0) {
      xmsput(session, kCatX12, msgno::kSeriesNotAdjusted, {seriesName(s)});
    } else {
      ++s.groupAdjusted;
    }
  } catch (const engineJump& jump) {
    // A floating-point condition is reported as what it is, not as
    // an interrupt.  Either way the series is abandoned and fails its
    // group like any series the engine abandons: the step ends with
    // 108/1008, and the group's rows of the outputs count as failed.
    const int number = jump.code == kFloatOverflow  ? 8340
                       : jump.code == kFloatInvalid ? 8341
                                                    : 78;
    xmsput(session, kCatX12, number, {procName(s), seriesName(s)});
    xmsput(session, kCatX12, msgno::kSeriesNotAdjusted, {seriesName(s)});
    s.seriesFailed = 1;
    s.byGroupFailed = 1;
  }
  s.engineRunning = 0;
}

// 13-18. Preparation, then the engine.
void adjustSeries(x12MainStructure& s, hostSession* session,
                  const seriesPlan& plan) {
  // 13-14. Preparation.
  std::int32_t prepared = 1;
  std::int32_t x11Requested = plan.x11;
  std::int32_t modelRequested = plan.regarima;
  EDITOR(s, s, s, s, s, s, s, x11Requested, modelRequested, prepared);
  if (s.fatal || prepared == 0) {
    // The series is not adjusted: its group counts as failed, so the
    // step ends with 108/1008 and keeps the results of the others.
    xmsput(session, kCatX12, 51, {procName(s), seriesName(s)});
    s.seriesFailed = 1;
    s.byGroupFailed = 1;
  } else if (!extendTimeValues(s)) {
    s.seriesFailed = 1;
  } else {
    // 16-17. No printing during set-up; the model is saved for the
    // later passes, X-11 is initialised and OUTSTAT= gets its row.
    s.x11PrintOff = 0;
    mdlsave(s, s, 1, 1, 0);
    x11ini(s);
    if (s.outStat.handle != nullptr) statistics(s);
    runEngine(s, session, modelRequested, x11Requested);
  }
}

// 6. What a series starts from that the series before may have changed,
// besides its settings, spans and layout (restored by the set-up) and its
// X-11 statistics (restored when the engine starts): its OUT= flags, the
// engine's per-series counters and marks, the model rows, the failed
// filter evaluations met, the flags of what was shown once for the series
// and what the writers left for each other.
void resetForSeries(x12MainStructure& s, int k) {
  s.currentOutFlags =
      s.outFlags != nullptr ? s.outFlags + k * kTableCount : nullptr;
  s.engineCounters[0] = s.engineCounters[1] = 0;
  s.seriesFailed = 0;
  s.seatsResult = 0;
  // The model rows of the series before are not this series' rows: a
  // series refused before its model is fitted writes none.
  dropModelRecords(s);
  // The OutlierDetection factoid is written once per series.
  s.outlierInfoDone = 0;
  // The kinds of failed ARMA filter evaluations met, which the iteration
  // history's footnotes and the log notes name, are the series' own.
  std::fill(std::begin(s.filterFailFlags), std::end(s.filterFailFlags), 0);
  std::fill(std::begin(s.filterFailNoted), std::end(s.filterFailNoted), 0);
  // The D8A heading shown, the likelihood statistics and the
  // autocorrelation results of the series before are not this series'.
  static_cast<printedResults&>(s) = printedResults{};
}

// The OUT= columns of a series that is not adjusted (and with `later` of
// the series after it) are written missing now, without notes.
void notAdjustedColumns(x12MainStructure& s, bool later) {
  if (s.outputGiven && s.outList != nullptr)
    savoutNotAdjusted(s, s, s, s, later);
}

// A value of the listing that was not a finite number (shown missing):
// the series fails, once.
void listingRefused(void* context) {
  auto& s = *static_cast<x12MainStructure*>(context);
  if (s.fatal != 0 && s.seriesFailed != 0) return;
  refuseNonFiniteListing(s, s);
}

// What became of one series: the next follows (its group closed, or never
// opened when the series could not be fetched), or the group ends.
enum class seriesEnd { next, unopened, groupEnds };

// Steps 1-20 for variable k; `opened` says whether its output group was
// opened.
seriesEnd driveSeries(x12MainStructure& s, hostSession* session,
                      seriesSetUp setUp, int k, bool& opened) {
  const stepVariable& v = s.analysisVars[k];
  if (!fetchSeries(s, k)) {
    notAdjustedColumns(s, false);
    return seriesEnd::unopened;
  }

  // 3-4. Stored models of this series.
  if (s.mdlInfoIn.handle != nullptr &&
      ZTSMdlColumn(&s.mdlInfoInRow, kColName, nullptr)->present)
    storedModels(s, true);
  if (s.candidateCount != 1) {
    s.storedModelNameLength = 0;
    std::memset(s.storedModelName, ' ', sizeof s.storedModelName);
    s.storedModelLabelLength = 0;
    std::memset(s.storedModelLabel, ' ', sizeof s.storedModelLabel);
  }

  // 5. The variable's output group.
  openGroup(s, v);
  opened = true;

  // 6. Per-variable resets.
  resetForSeries(s, k);

  // 7-11. Defaults, set-up and checks; unusable settings end the group.
  seriesPlan plan;
  if (!setUp(s, plan)) {
    notAdjustedColumns(s, true);
    return seriesEnd::groupEnds;
  }

  if (plan.seriesMark != 0) {
    adjustSeries(s, session, plan);
    // 19-20. The model of the series and its SEATS decomposition (or
    // the SEATS rows padded when the series was not adjusted).
    modelAndSeats(s, k);
    if (s.seriesFailed != 0) notAdjustedColumns(s, false);
  } else {
    // Refused by the set-up for what it brings: the series alone is not
    // adjusted, and its columns are written missing as for any such series.
    if (s.seatsData.handle != nullptr) x12sdpad(s, s, k);
    if (s.seriesFailed != 0) notAdjustedColumns(s, false);
  }
  return seriesEnd::next;
}

}  // namespace

void memoryRanOut() {
  xcdstat(nullptr, kStatusNoMemory);
  xrcset(kRcNoMemory, kRcKindPlain);
}

void x12vdrv(x12MainStructure& s, seriesSetUp setUp) {
  hostSession* session = currentSession();
  setNonFiniteReport(&listingRefused, &s);
  for (int k = 0; k < s.analysisCount; ++k) {
    bool opened = false;
    seriesEnd end = seriesEnd::next;
    try {
      end = driveSeries(s, session, setUp, k, opened);
    } catch (const std::bad_alloc&) {
      // Memory that the engine's own containers could not have fails the
      // series as a block the host refuses does: the step ends after it.
      s.engineRunning = 0;
      s.fatal = s.seriesFailed = s.byGroupFailed = 1;
      memoryRanOut();
    }
    if (end == seriesEnd::unopened) continue;
    if (end == seriesEnd::groupEnds) {
      closeGroup(s);
      return;
    }

    // 21-22. The series' scratch memory goes back and its output group
    // closes.
    filterWorkRelease(s, s);
    xmpempty(s.scratchPool);
    s.workSeries = nullptr;
    if (opened) closeGroup(s);
    // Memory that ran out ends the step: the series after this one are not
    // adjusted (the BY-group loop says so and ends too).
    if (xrcmem() != 0) break;
  }
  // The group's stored ARIMA part and regressors end with it.
  x12mdend(s, s);
}

}  // namespace zov
