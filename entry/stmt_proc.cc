// The options of the procedure statement (PROC X12 / PROC X13) that the
// reader's walk reaches: interval and seasonal period, dating, span,
// printing and plot requests, spectrum options and INEVENT=.  The data sets
// and variable lists of the node are read by x12pars before the walk.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "common/parsed_lists.h"
#include "common/rvk_calls.h"
#include "entry/reader.h"
#include "entry/series_setup.h"
#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"
#include "event/event.h"
#include "interval/calendar.h"
#include "interval/interval.h"
#include "numeric/missing.h"
#include "zov/bind/dates.h"
#include "zov/bind/formats.h"

namespace zov {
namespace {

msgArg procNameOf(const outputLabels& state) {
  return msgArg::chars(3, state.procName[0] != '\0' ? state.procName : "X12");
}

bool parseIntervalName(const char* name, intervalDescriptor* d) {
  intervalDescriptor parsed;
  if (zintprs(name, -1, &parsed) != kIntOk) return false;
  *d = parsed;
  return true;
}

// INTERVAL= names the kind of the series: the multiplier of a month or a
// quarter is set aside (QTR2 reads as QTR), and with it a shift that a
// single month or quarter cannot hold.
void setMultiplierAside(intervalDescriptor* d) {
  if ((d->code != kIntMonth && d->code != kIntQtr) || d->multiplier <= 1)
    return;
  d->multiplier = 1;
  if (d->shift >= intervalShiftBound(d->code)) d->shift = 0;
  int length = static_cast<int>(sizeof d->name);
  if (zinttxt(d->name, &length, d) == kIntOk)
    d->nameLength = static_cast<std::int16_t>(length);
}

// A seasonal period given as a number: 12 makes the interval MONTH and 4
// QUARTER when no interval name is given; other periods leave it alone.
void periodFromNumber(procOptions& proc, std::int32_t period,
                      bool intervalNamed) {
  proc.intervalGiven = 1;
  proc.periodGiven = 1;
  proc.period = period;
  if (intervalNamed) return;
  const char* name = period == 12 ? "MONTH" : period == 4 ? "QUARTER" : nullptr;
  if (name != nullptr && parseIntervalName(name, &proc.interval))
    proc.intervalCopy = proc.interval;
}

void readPlots(const statementNode& node, plotRequests& p) {
  using namespace opt::proc;
  auto b = [&](int k) { return node.bit(k) ? 1 : 0; };
  p.only = b(plotsOnly);
  if (node.bit(plotsNone)) {  // NONE wins over ALL
    p.none = 1;
    p.all = 0;
    return;
  }
  if (node.bit(plotsAll)) {
    p.all = 1;
    p.none = 0;
    p.seriesAcf = p.seriesPacf = p.seriesSpectrum = 1;
    p.residualAcf = p.residualPacf = p.residualSqAcf = 1;
    p.residualHistogram = p.residualSpectrum = 1;
    p.forecasts = p.forecastsOnly = p.model = p.modelForecasts = 1;
    p.transForecasts = p.transForecastsOnly = p.transModel = 1;
    p.transModelForecasts = 1;
    p.saSpectrum = p.irregularSpectrum = 1;
    return;
  }
  p.all = 0;
  p.none = 0;
  const bool only = p.only != 0;

  if (!node.bit(plotSeriesNone)) {
    if (node.bit(plotSeriesAll)) {
      p.seriesGroup = 1;
      p.seriesAcf = p.seriesPacf = p.seriesSpectrum = 1;
    } else {
      p.seriesGroup = 0;
      p.seriesAcf = b(plotSeriesAcf);
      p.seriesPacf = b(plotSeriesPacf);
      p.seriesSpectrum = b(plotSeriesSpectrum);
      if (!only && !node.bit(plotSeriesAcf) && !node.bit(plotSeriesPacf) &&
          !node.bit(plotSeriesSpectrum))
        p.seriesAcf = p.seriesPacf = p.seriesSpectrum = 1;
    }
  }
  if (!node.bit(plotResidualNone)) {
    if (node.bit(plotResidualAll)) {
      p.residualGroup = 1;
      p.residualAcf = p.residualPacf = p.residualSqAcf = 1;
      p.residualHistogram = p.residualSpectrum = 1;
    } else {
      p.residualGroup = 0;
      p.residualAcf = b(plotResidualAcf);
      p.residualPacf = b(plotResidualPacf);
      p.residualSqAcf = b(plotResidualSqAcf);
      p.residualHistogram = b(plotResidualHistogram);
      p.residualSpectrum = b(plotResidualSpectrum);
      if (!only &&
          !(node.bit(plotResidualAcf) || node.bit(plotResidualPacf) ||
            node.bit(plotResidualSqAcf) || node.bit(plotResidualHistogram) ||
            node.bit(plotResidualSpectrum))) {
        p.residualAcf = p.residualPacf = p.residualSqAcf = 1;
        p.residualHistogram = p.residualSpectrum = 1;
      }
    }
  }
  if (!node.bit(plotForecastNone)) {
    if (node.bit(plotForecastAll)) {
      p.forecastGroup = 1;
      p.forecasts = p.forecastsOnly = p.model = p.modelForecasts = 1;
      p.transForecasts = p.transForecastsOnly = p.transModel = 1;
      p.transModelForecasts = 1;
    } else {
      p.forecastGroup = 0;
      p.forecasts = b(plotForecast);
      p.forecastsOnly = b(plotForecastOnly);
      p.model = b(plotModel);
      p.modelForecasts = b(plotModelForecast);
      p.transForecasts = b(plotTransForecast);
      p.transForecastsOnly = b(plotTransForecastOnly);
      p.transModel = b(plotTransModel);
      p.transModelForecasts = b(plotTransModelForecast);
      bool any = false;
      for (int k = plotForecast; k <= plotTransModelForecast; ++k)
        any = any || node.bit(k);
      if (!only && !any) p.forecasts = 1;
    }
  }
  if (!node.bit(plotSaNone)) {
    p.saGroup = b(plotSaAll);
    p.saSpectrum =
        only ? (node.bit(plotSaAll) || node.bit(plotSaSpectrum) ? 1 : 0) : 1;
  }
  if (!node.bit(plotIcNone)) {
    p.irregularGroup = b(plotIcAll);
    p.irregularSpectrum =
        only ? (node.bit(plotIcAll) || node.bit(plotIcSpectrum) ? 1 : 0) : 1;
  }
}

// Reads the START= text with MONYY (monthly) or YYQ (quarterly); false when
// it cannot be read.
bool readStart(procOptions& proc, const char* text) {
  return readPeriodDate(text, proc.interval.code == kIntMonth, proc.startDate,
                        proc.startYear, proc.startPeriod);
}

// The name DATE= gives, as written ("" when there is none).
std::string dateNameOf(const statementNode& node) {
  const optionSlot& date = node.slot(opt::proc::dateSlot);
  const char* text = nullptr;
  int length = 0;
  if (date.type != slotNameList ||
      parsnth(static_cast<const nameListBlock*>(date.pointer), 0, &text,
              &length) != 0 ||
      text == nullptr)
    return {};
  return std::string(text, static_cast<std::size_t>(std::max(length, 0)));
}

// Opens the step's event set for INEVENT= and loads its definitions.
void readInEvent(stepContext& state, const statementNode& node) {
  const optionSlot& s = node.slot(opt::proc::inEventSlot);
  if (!s.given() || s.type != slotDataSet) {
    state.proc.inEvent = nullptr;
    return;
  }
  eventSet* set = evsetnew(nullptr);
  if (set == nullptr) {  // reported by the event library (1016)
    state.accepted = 0;
    return;
  }
  state.eventSet = set;
  state.proc.eventSetFromInevent = 1;
  set->inputGiven = 1;
  state.proc.inEvent = s.value.handle;
  evdsadd(set, s.value.handle, 1, set->pool);
  evdsbind(set);
  for (eventDataSet* ds = set->inputs; ds != nullptr; ds = ds->nextDataSet)
    evdsloadw(set, ds);
  evsetfix(set, nullptr);
}

}  // namespace

int x12ckper(intervalDescriptor* interval, std::int32_t* period, bool report) {
  const bool haveInterval = interval->kind != 0;
  const bool havePeriod = *period != 0;
  if (!haveInterval && !havePeriod) {
    *period = 12;
    parseIntervalName("MONTH", interval);
    return 0;
  }
  const bool periodOk = *period == 12 || *period == 4;
  // A multiple of a month or a quarter (MONTH2, QTR2) has another seasonal
  // period: it is not monthly or quarterly.
  const bool intervalOk =
      (interval->code == kIntMonth || interval->code == kIntQtr) &&
      interval->multiplier <= 1;
  // Room for the longest interval name (a datetime interval with its
  // weekend days, multiplier and shift runs past 40 characters), so that
  // the messages name the interval that was given.
  char name[64] = {};
  auto intervalName = [&]() -> const char* {
    int length = static_cast<int>(sizeof name);
    if (zintshow(name, &length, interval) != 0) return "";
    return name;
  };
  int status = 0;
  if (havePeriod && !periodOk) {
    status |= 1;
    if (report) message637(18, {*period});
  }
  if (haveInterval && !intervalOk) {
    status |= 2;
    if (report) message637(19, {intervalName()});
  }
  if (status != 0) return status;
  if (haveInterval && havePeriod) {
    const bool pair = (interval->code == kIntMonth && *period == 12) ||
                      (interval->code == kIntQtr && *period == 4);
    if (!pair) {
      if (report) message637(17, {intervalName(), *period});
      return 4;
    }
    return 0;
  }
  if (haveInterval) {
    *period = interval->code == kIntMonth ? 12 : 4;
  } else {
    parseIntervalName(*period == 12 ? "MONTH" : "QUARTER", interval);
  }
  return 0;
}

namespace {

// The PROC statement's SPAN= ends: each must be a month or a quarter, and
// the span must not end before it starts (spanDatesOfGivenInterval reads
// them by an interval the statement gives, once every statement is read).  False after the message of a span that cannot be
// used: it is refused, not ignored.
bool spanEndsRead(outputContext& out, stepContext& stepRec) {
  const procOptions& proc = stepRec.proc;
  double dates[2] = {0, 0};
  const spanEndText* ends[2] = {&proc.spanStart, &proc.spanEnd};
  for (int i = 0; i < 2; ++i) {
    if (!ends[i]->given) continue;
    std::int32_t year = 0, period = 0;
    const char* text = ends[i]->text;
    if (ends[i]->longerThanKept() ||
        (!readPeriodDate(text, true, dates[i], year, period) &&
         !readPeriodDate(text, false, dates[i], year, period))) {
      message637(8303, {procNameOf(out),
                        msgArg::chars(ends[i]->shownLength(),
                                      ends[i]->shown())});
      return false;
    }
  }
  if (proc.spanStart.given && proc.spanEnd.given && dates[1] < dates[0]) {
    message637(8302, {procNameOf(out),
                      msgArg::chars(paddedLength(proc.spanEnd.text, 8),
                                    proc.spanEnd.text),
                      msgArg::chars(paddedLength(proc.spanStart.text, 8),
                                    proc.spanStart.text)});
    return false;
  }
  return true;
}

}  // namespace

bool spanDatesOfGivenInterval(const stepContext& stepRec) {
  // An interval the statement gives (INTERVAL=, SEASONS=) is the interval
  // of every BY group's rows: a SPAN= date it cannot read is refused once,
  // after the statements are read (where each group would refuse it
  // without one, so that a step refused for this and for another
  // statement says the same either way), and not in every group.  Without
  // one the interval is the rows', and each group reads the dates by it;
  // an interval that is neither a month nor a quarter is refused for
  // itself.  Each end that cannot be read is named, as a group names it.
  const procOptions& proc = stepRec.proc;
  const int code = proc.interval.code;
  if (!proc.intervalGiven || proc.interval.kind == 0 ||
      (code != kIntMonth && code != kIntQtr))
    return true;
  bool read = true;
  for (const spanEndText* given : {&proc.spanStart, &proc.spanEnd}) {
    seriesDate date;
    if (!given->given || spanDateOfInterval(code, given->text, date))
      continue;
    message637(msgno::kProcSpanOtherInterval,
               {msgArg::chars(paddedLength(given->text, 8), given->text)});
    read = false;
  }
  return read;
}

void x12proc(outputContext& out, stepContext& stepRec, statementNode& node) {
  procOptions& proc = stepRec.proc;

  // 1. Interval and seasonal period.
  const optionSlot& named = node.slot(opt::proc::intervalSlot);
  const bool intervalNamed = named.given() && named.type == slotInterval &&
                             named.value.interval != nullptr;
  if (node.bit(opt::proc::seasons) &&
      node.slot(opt::proc::seasonsSlot).given()) {
    periodFromNumber(proc, integerOf(node, opt::proc::seasonsSlot),
                     intervalNamed);
  } else if (node.slot(opt::proc::intervalNumberSlot).given()) {
    periodFromNumber(proc, integerOf(node, opt::proc::intervalNumberSlot),
                     intervalNamed);
  }
  if (intervalNamed) {
    proc.intervalGiven = 1;
    proc.interval =
        *static_cast<const intervalDescriptor*>(named.value.interval);
    setMultiplierAside(&proc.interval);
    proc.intervalCopy = proc.interval;
    if (!proc.periodGiven) {
      if (proc.interval.code == kIntMonth) proc.period = 12;
      if (proc.interval.code == kIntQtr) proc.period = 4;
    }
  }

  // 2. Dating: DATE= when its variable is in DATA=, else START=.  The
  // statement takes one of the two; when both are given the one not used
  // is named in a warning, so that no date is taken silently.
  const bool dateGiven = node.slot(opt::proc::dateSlot).given();
  const bool startGiven = node.slot(opt::proc::startSlot).given();
  if (dateGiven && startGiven) {
    const std::string name = dateNameOf(node);
    message637(stepRec.dateVariable != nullptr ? 9200 : 9201,
               {procNameOf(out), name.c_str()});
  }
  // A DATE= variable that DATA= does not hold, with no START= to count
  // from, leaves the series without dates: the step is refused, naming it.
  if (dateGiven && stepRec.dateVariable == nullptr && !startGiven) {
    const std::string name = dateNameOf(node);
    message637(9520, {procNameOf(out), name.c_str()});
    statementError(stepRec);
    return;
  }
  // Neither: the rows would be counted from no date at all and every group
  // fail on dates outside the calendar, so the step is refused here (the
  // rest of the statement is still read, for its own messages).
  if (!dateGiven && !startGiven) {
    message637(9800, {procNameOf(out)});
    statementError(stepRec);
  }
  if (dateGiven && stepRec.dateVariable != nullptr) {
    proc.date.given = 1;
    proc.date.value = *stepRec.dateVariable;
  } else if (startGiven) {
    proc.startGiven = 1;
    // Without INTERVAL= or SEASONS= the series is taken as monthly.
    const bool intervalDefaulted =
        proc.interval.kind == 0 && proc.period == 0;
    if (x12ckper(&proc.interval, &proc.period, true) != 0) {
      groupFailure(stepRec);
      return;
    }
    proc.intervalCopy = proc.interval;
    const char* text = node.slot(opt::proc::startSlot).value.text;
    if (!readStart(proc, text)) {
      // A quarterly START= in a step that took the monthly default: what is
      // missing is the interval, not another way of writing the date.
      double date = 0;
      int year = 0, period = 0;
      const bool quarterly =
          intervalDefaulted && readPeriodDate(text, false, date, year, period);
      message637(quarterly ? msgno::kStartNeedsInterval : 29,
                 {msgArg::chars(paddedLength(text, 8), text)});
      statementError(stepRec);
      return;
    }
  }

  // 3. SPAN=.
  for (int k : {opt::proc::spanStartSlot, opt::proc::spanEndSlot}) {
    const optionSlot& s = node.slot(k);
    if (!s.given()) continue;
    spanEndText& end =
        k == opt::proc::spanStartSlot ? proc.spanStart : proc.spanEnd;
    end.given = 1;
    padCopy(end.text, 8, s.value.text, paddedLength(s.value.text, 8));
    end.written = s.chars();
  }
  if (!spanEndsRead(out, stepRec)) {
    statementError(stepRec);
    return;
  }

  // 4. NOPRINT: written whether given or not.
  out.printOff = node.bit(opt::proc::noPrint) ? 1 : 0;

  // 5-6. Plots; forecast plots with graphics on also ask for one-step-ahead
  // forecasts.
  readPlots(node, proc.plots);
  const plotRequests& p = proc.plots;
  if (p.forecasts || p.model || p.modelForecasts || p.transForecasts ||
      p.transModel || p.transModelForecasts) {
    if (out.outputManager != nullptr && rvkGraphicsOn(out.outputManager))
      stepRec.forecast.out1Step = 1;
  }

  // 7-8. NOTRIMMISS, PERIODOGRAM and the series of the spectra.
  proc.noTrimMiss = node.bit(opt::proc::noTrimMiss) ? 1 : 0;
  proc.periodogram = node.bit(opt::proc::periodogram) ? 1 : 0;
  readInt(node, opt::proc::spectrumSeriesSlot, proc.spectrumSeries);

  // 9. INEVENT=.
  readInEvent(stepRec, node);
}

}  // namespace zov
