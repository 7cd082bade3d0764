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

int prtprior(x12MainStructure& state, const double* factors, int first,
             int last) {
  return printAndSave(state, factors, first, last, 2, 3, 1, nullptr, kTableA2);
}

int priorTables(x12MainStructure& st) {
  if (!st.priorTablesPending) return 0;
  st.priorTablesPending = 0;
  const int first = st.posFirstObs, last = st.posLastObs;
  if (st.priorAdjCount > 0) {
    prtprior(st, st.priorAdjFactors, first, last);
    if (st.fatal) return 0;
  }
  // The prior-adjusted series, as the first pass (or the last change of
  // the prior factors) left it in the extended series.
  if (st.tablePrintFlags[kTablePriorAdjusted] != 0 && st.priorAdjCount > 0)
    table(st, st.extendedSeries, first, last, 3, 1, 2, nullptr,
          kTablePriorAdjusted);
  if (st.fatal == 0 && tableSaved(st, kTablePriorAdjusted))
    savout(st, st.extendedSeries, first, last, kTablePriorAdjusted);
  return 0;
}

int x11pt1(x12MainStructure& st, std::int32_t modelRequested) {
  const int W = st.workArrayLength;
  // 1. The marks of the replaced observations.
  auto* marks = static_cast<std::int32_t*>(opsalloc(
      st.scratchPool, static_cast<std::size_t>(W + 2) * sizeof(std::int32_t)));
  if (marks == nullptr) {
    scratchDoubles(nullptr, 0);  // reports the condition, 1016
    return 0;
  }
  // 2. Log-additive runs as multiplicative from here on.
  if (st.decompositionMode == 2) st.decompositionMode = 0;
  st.x11Pass = 1;
  std::fill_n(marks, W + 2, 0);
  const int first = st.posFirstObs, last = st.posLastObs;
  // 3. Mark the observations that hold the missing-value code.
  if (st.missingObsCount)
    for (int i = first; i <= last; ++i)
      if (st.originalSeries[i] == st.missingReplacement) marks[i] = 1;
  // 4. Copies.
  st.seriesObsCount = st.seriesObsPlusBeyond - st.extForecastCount;
  stepcpd(st.originalSeries + first, st.seriesObsCount, 1,
          st.x11ModSeries + first);
  for (double* copy : {st.x11SeriesCopy1, st.x11SeriesCopy2, st.x11SeriesCopy3})
    stepcpd(st.originalSeries + 1, last, 1, copy + 1);
  const int prepared = std::min(st.dataObsFromSeriesStart, W - first + 1);
  stepcpd(st.preparedSeries + first, prepared, 1, st.extendedSeries + first);
  const int e = std::min(W, first < 2 ? st.seriesObsPlusBeyond
                                      : first + st.seriesObsPlusBeyond - 1);
  // 5. Table 2, the original series.  A period other than 12 or 4 has no
  // year-by-period table; it is said in the log, and the step goes on.
  if (st.tablePrintFlags[kTableA1] != 0) {
    if (st.x11Period == 12 || st.x11Period == 4)
      table(st, st.originalSeries, first, last, 1, 1, 2, nullptr, kTableA1);
    else
      xmsput(currentSession(), kCatX12, 980, {st.x11Period});
  }
  if (st.fatal == 0 && tableSaved(st, kTableA1))
    savout(st, st.originalSeries, first, last, kTableA1);
  // 6. Prior-adjustment factors.  With a model, the regARIMA stage's
  // trading-day and transformation tests may still move the leap-year
  // factors into or out of them: their tables wait for the stage
  // (priorTables), so that the listing and OUT= hold the factors the passes
  // divide by.
  st.priorTablesPending = modelRequested != 0 ? 1 : 0;
  if (st.fatal == 0 && st.priorAdjCount > 0) {
    if (!st.priorTablesPending) prtprior(st, st.priorAdjFactors, first, last);
    if (st.fatal == 0) {
      if (st.dataHasMissing)
        divsubm(st, st.extendedSeries, st.extendedSeries, st.priorAdjFactors,
                first, e);
      else
        divsub(st, st.extendedSeries, st.extendedSeries, st.priorAdjFactors,
               first, e);
      if (st.missingObsCount)
        for (double* series :
             {st.extendedSeries, st.x11SeriesCopy1, st.x11SeriesCopy2})
          flagset(series, marks, st.missingReplacement, first, last);
    }
  }
  // 8. The extended series becomes the modified series.
  if (st.fatal == 0)
    stepcpd(st.extendedSeries + first, last - first + 1, 1,
            st.x11ModSeries + first);
  // 9. Free the marks.
  opsfree(st.scratchPool, marks,
          static_cast<std::int64_t>(W + 2) * sizeof(std::int32_t), 0);
  return 0;
}

}  // namespace zov
