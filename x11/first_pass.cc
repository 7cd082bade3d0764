#include "x11/first_pass.h"

#include <algorithm>

#include "common/table_numbers.h"
#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "numeric/vector.h"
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
  return printAndSave(group, out, series, step, x11, factors, first, last, 2, 3,
                      1, nullptr, kTableA2);
}

int priorTables(groupContext& group, outputContext& out, calendarWork& calendar,
                seriesContext& seriesRec, stepContext& step, x11Work& x11) {
  if (!x11.priorTablesPending) return 0;
  x11.priorTablesPending = 0;
  const int first = seriesRec.posFirstObs, last = seriesRec.posLastObs;
  if (x11.priorAdjCount > 0) {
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
  if (seriesRec.decompositionMode == 2) seriesRec.decompositionMode = 0;
  x11.x11Pass = 1;
  std::fill_n(marks, W + 2, 0);
  const int first = seriesRec.posFirstObs, last = seriesRec.posLastObs;
  // 3. Mark the observations that hold the missing-value code.
  if (seriesRec.missingObsCount)
    for (int i = first; i <= last; ++i)
      if (seriesRec.originalSeries[i] == stepRec.missingReplacement)
        marks[i] = 1;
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
    if (!x11.priorTablesPending)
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
          flagset(series, marks, stepRec.missingReplacement, first, last);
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
