#include "x11/first_pass.h"

#include <algorithm>
#include <cstring>

#include "common/table_numbers.h"
#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "numeric/vector.h"
#include "x11/bc_pass.h"
#include "x11/out_saver.h"
#include "x11/table_printer.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

int flagset(double* values, const std::int32_t* markers, double value,
            int first, int last) {
  for (int i = first; i <= last; ++i)
    if (markers[i] != 0) values[i] = value;
  return 0;
}

int prtprior(groupContext& group, outputContext& out, seriesContext& series,
             stepContext& step, x11Work& x11, const double* factors, int first,
             int last) {
  if (series.tablePrintFlags[kTableA2] != 0)
    table(group, out, series, step, x11, factors, first, last, 2, 3, 1, nullptr,
          kTableA2);
  if (step.fatal != 0 || !tableSaved(series, kTableA2)) return 0;
  // OUT= holds the factors on the rows of the backcasts and forecasts that
  // it keeps, as it holds the regression factors there: B1 times (plus) the
  // factors of a row gives the series or its forecast back.
  const int s = series.x11Period, lo = series.posLastObs,
            lf = series.posLastForecast;
  const int h = series.forecastCount < s ? lo + s : lf;
  const int w = series.extForecastCount != 0 ? lf - series.extForecastCount : lo;
  const int saveFirst = x11.outExtendBackward ? series.posX11Start : first;
  const int saveLast = x11.outExtendForward ? h : w;
  // The factors run from the first backcast over priorAdjCount positions.
  const int end = series.priorCopyPos + x11.priorAdjCount - 1;
  return savout(group, out, series, step, factors,
                std::max(saveFirst, series.priorCopyPos),
                std::min(saveLast, end), kTableA2);
}

namespace {

// A length-of-period adjustment that the second pass moves into the
// trading-day factors (or back into the series) has no prior factors to
// show: table A2 is not produced, and when OUT= asks for it the log says
// where its factors are.
bool priorFactorsMoved(const outputContext& out, const seriesContext& series) {
  if (!priorFactorsMove(series)) return false;
  if (tableSaved(series, kTableA2)) {
    const int kind = series.priorAdjKind;
    const char* name = kind == 4   ? "leap-year"
                       : kind == 3 ? "length-of-quarter"
                                   : "length-of-month";
    const auto length = static_cast<int>(std::strlen(out.seriesName));
    xmsput(currentSession(), kCatX12, series.effTd == 1 ? 9970 : 9971,
           {msgArg::chars(length, out.seriesName), name});
  }
  return true;
}

}  // namespace

int priorTables(groupContext& group, outputContext& out, calendarWork& calendar,
                seriesContext& seriesRec, stepContext& step, x11Work& x11) {
  if (!x11.priorTablesPending) return 0;
  x11.priorTablesPending = 0;
  const int first = seriesRec.posFirstObs, last = seriesRec.posLastObs;
  if (x11.priorAdjCount > 0 && !priorFactorsMoved(out, seriesRec)) {
    prtprior(group, out, seriesRec, step, x11, x11.priorAdjFactors, first,
             last);
    if (step.fatal) return 0;
  }
  // The prior-adjusted series, as the first pass (or the last change of
  // the prior factors) left it in the extended series.
  if (seriesRec.tablePrintFlags[kTablePriorAdjusted] != 0 &&
      x11.priorAdjCount > 0)
    table(group, out, seriesRec, step, x11, calendar.extendedSeries, first,
          last, 3, 1, 2, nullptr, kTablePriorAdjusted);
  if (step.fatal == 0 && tableSaved(seriesRec, kTablePriorAdjusted))
    savout(group, out, seriesRec, step, calendar.extendedSeries, first, last,
           kTablePriorAdjusted);
  return 0;
}

int x11pt1(groupContext& group, outputContext& outRec, calendarWork& calendar,
           seriesContext& seriesRec, stepContext& stepRec, x11Work& x11,
           std::int32_t modelRequested) {
  const int W = group.workArrayLength;
  // 1. The marks of the replaced observations.
  auto* marks = static_cast<std::int32_t*>(
      opsalloc(group.scratchPool,
               static_cast<std::size_t>(W + 2) * sizeof(std::int32_t)));
  if (marks == nullptr) {
    scratchDoubles(nullptr, 0);  // reports the condition, 1016
    return 0;
  }
  // 2. Log-additive runs as multiplicative from here on.
  if (seriesRec.decompositionMode == DecompositionMode::kLogAdditive)
    seriesRec.decompositionMode = DecompositionMode::kMultiplicative;
  x11.x11Pass = 1;
  std::fill_n(marks, W + 2, 0);
  const int first = seriesRec.posFirstObs, last = seriesRec.posLastObs;
  // 3. Mark the missing observations (the series holds the ordinary missing
  // value there, which no data value equals).
  if (seriesRec.missingObsCount)
    for (int i = first; i <= last; ++i)
      if (isMissing(seriesRec.originalSeries[i])) marks[i] = 1;
  // 4. Copies.
  seriesRec.seriesObsCount =
      seriesRec.seriesObsPlusBeyond - seriesRec.extForecastCount;
  stepcpd(seriesRec.originalSeries + first, seriesRec.seriesObsCount, 1,
          x11.x11ModSeries + first);
  for (double* copy :
       {x11.x11SeriesCopy1, x11.x11SeriesCopy2, x11.x11SeriesCopy3})
    stepcpd(seriesRec.originalSeries + 1, last, 1, copy + 1);
  const int prepared =
      std::min(seriesRec.dataObsFromSeriesStart, W - first + 1);
  stepcpd(seriesRec.preparedSeries + first, prepared, 1,
          calendar.extendedSeries + first);
  const int e =
      std::min(W, first < 2 ? seriesRec.seriesObsPlusBeyond
                            : first + seriesRec.seriesObsPlusBeyond - 1);
  // 5. Table 2, the original series.  A period other than 12 or 4 has no
  // year-by-period table; it is said in the log, and the step goes on.
  if (seriesRec.tablePrintFlags[kTableA1] != 0) {
    if (seriesRec.x11Period == 12 || seriesRec.x11Period == 4)
      table(group, outRec, seriesRec, stepRec, x11, seriesRec.originalSeries,
            first, last, 1, 1, 2, nullptr, kTableA1);
    else
      xmsput(currentSession(), kCatX12, 980, {seriesRec.x11Period});
  }
  if (stepRec.fatal == 0 && tableSaved(seriesRec, kTableA1))
    savout(group, outRec, seriesRec, stepRec, seriesRec.originalSeries, first,
           last, kTableA1);
  // 6. Prior-adjustment factors.  With a model, the regARIMA stage's
  // trading-day and transformation tests may still move the leap-year
  // factors into or out of them: their tables wait for the stage
  // (priorTables), so that the listing and OUT= hold the factors the passes
  // divide by.
  x11.priorTablesPending = modelRequested != 0 ? 1 : 0;
  if (stepRec.fatal == 0 && x11.priorAdjCount > 0) {
    if (!x11.priorTablesPending && !priorFactorsMoved(outRec, seriesRec))
      prtprior(group, outRec, seriesRec, stepRec, x11, x11.priorAdjFactors,
               first, last);
    if (stepRec.fatal == 0) {
      if (x11.dataHasMissing)
        divsubm(seriesRec, calendar.extendedSeries, calendar.extendedSeries,
                x11.priorAdjFactors, first, e);
      else
        divsub(seriesRec, calendar.extendedSeries, calendar.extendedSeries,
               x11.priorAdjFactors, first, e);
      if (seriesRec.missingObsCount)
        for (double* series :
             {calendar.extendedSeries, x11.x11SeriesCopy1, x11.x11SeriesCopy2})
          flagset(series, marks, kMissing, first, last);
    }
  }
  // 8. The extended series becomes the modified series.
  if (stepRec.fatal == 0)
    stepcpd(calendar.extendedSeries + first, last - first + 1, 1,
            x11.x11ModSeries + first);
  // 9. Free the marks.
  opsfree(group.scratchPool, marks,
          static_cast<std::int64_t>(W + 2) * sizeof(std::int32_t), 0);
  return 0;
}

}  // namespace zov
