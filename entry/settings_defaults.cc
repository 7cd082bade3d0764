// The default of every engine setting, restored before each series with the
// rest of what a series sets (its spans, layout and preparation results) so
// that nothing leaks from one series to the next (the defaults themselves are
// the initialisers of seriesSettings and of the records of seriesContext,
// common/series_context.h).  The statement settings are left alone: the
// per-series set-up applies them afterwards.
#include <cstring>

#include "common/series_context.h"
#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"
#include "regarima/regression_list.h"
#include "x11/table_dictionary.h"

namespace zov {
namespace {

// The print flags of the numbered tables.  Under NOPRINT every flag starts
// at 0; the TABLES list switches its tables on in any case.
void restorePrintFlags(outputLabels& labels, seriesSelections& selections) {
  selections.tablePrintFlags[0] = 0;
  for (int n = 1; n <= kTableCount; ++n)
    selections.tablePrintFlags[n] =
        labels.printOff ? 0 : defaultPrintTable[n - 1];
  if (labels.tables.list == nullptr) return;
  for (int n = 1; n <= kTableCount; ++n) {
    const int slot = tableSlot(n);
    if (slot == 0) continue;
    for (int i = 0; i < labels.tables.count; ++i)
      if (labels.tables.list[i] == slot) selections.tablePrintFlags[n] = 1;
  }
}

// Every engine setting back to its default.
void restoreSettings(seriesSettings& settings) { settings = seriesSettings{}; }

// What a series sets besides its settings, back to where a series starts:
// its spans and the flags of its set-up (seriesSpans: the candidate choice,
// the automatic model, the prior-adjustment mode, the residual lags), its
// layout (seriesLayout) and what its preparation found (seriesPrepResults),
// so that a series after another is set up and prepared as it would be
// alone.  Of the placement (seriesPlacement) only the fields the series
// preparation sets for the series are restored; the others belong to the
// BY group or the step and are not the series' to reset:
//   - the OUT= and SEATS row placement (outputOffset, timeOffset,
//     seriesBackcasts, seriesForecasts), the observations read
//     (seriesObsRead) and the offset of the series start in the group's axis
//     (seriesStartOffset, seriesExtension): the group's axis, set when the
//     group is read;
//   - outColumnsWritten: the OUT= columns of the group written so far, which
//     the columns of every series continue;
//   - currentVariable and currentOutFlags: set by the per-variable driver
//     when it fetches the series;
//   - outNotes: the notes on categories of OUT= tables, said once in the
//     step.
// The messages the set-up says once in the step are the step's
// (stepContext::onceMessages).
void restoreSeriesState(seriesContext& series) {
  static_cast<seriesSpans&>(series) = seriesSpans{};
  static_cast<seriesLayout&>(series) = seriesLayout{};
  static_cast<seriesPrepResults&>(series) = seriesPrepResults{};
  series.outRowBase = 0;
  series.outRowShift = 0;
  series.backcastLimit = 0;
  series.outRowEnd = 0;
  series.seriesObsPrepared = 0;
  series.seatsResult = 0;
  series.seatsSeasonalPeaks = 0;
}

// The user-defined regressor tables and the counts of the user-variable
// table, as a series starts: the series before may have left the sets saved
// for the regression engine to restore (with their count, types and
// coefficients) and the counts of its user variables, and a series whose
// regressors are all fixed has the engine restore the saved set, so another
// series' user variables would join its model.  The saved values are in the
// series' scratch memory, given back after the series.
void restoreUserRegressorTables(regarimaWork& regarima) {
  static_cast<userRegressorTables&>(regarima) = userRegressorTables{};
  regarima.userTableCount = 0;
  regarima.dataVarTotal = 0;
  regarima.inputVarTotal = 0;
}

}  // namespace

int x12dflt(outputLabels& labels, regarimaWork& regarima,
            seriesContext& seriesRec, stepContext& stepRec,
            seriesArguments& args) {
  if (stepRec.fatal) return 0;
  // Every setting of the series to its default (seriesSettings), then what
  // depends on the step: the print flags and the model text with the period.
  restoreSettings(seriesRec);
  restoreSeriesState(seriesRec);
  restorePrintFlags(labels, seriesRec);
  const char* withPeriod = stepRec.proc.period == 12  ? "(0 0 0)(0 0 0)12"
                           : stepRec.proc.period == 4 ? "(0 0 0)(0 0 0)4"
                                                      : "(0 0 0)(0 0 0)";
  seriesSettings::blankText(seriesRec.arimaPeriodText, withPeriod,
                            &seriesRec.arimaPeriodTextLength);

  // The regression-variable list and the user-defined regressor tables (the
  // ARIMA tables are emptied by armaclr).
  restoreUserRegressorTables(regarima);
  regclr(regarima, seriesRec);

  // What the caller gets back.
  const double values[5] = {3.0, 2.0, 3.0, 3.0, 3.0};
  for (int i = 0; i < 5; ++i) args.values[i] = values[i];
  for (std::int32_t& c : args.counts) c = 0;
  std::memset(args.candidateFileName, ' ', sizeof args.candidateFileName);
  args.last = 1;
  return 0;
}

}  // namespace zov
