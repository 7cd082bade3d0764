// The default of every engine setting, restored before each series so that
// nothing leaks from one series to the next (the defaults themselves are the
// initialisers of seriesSettings, common/procstate.h).  The statement
// settings are left alone: the per-series set-up applies them afterwards.
#include <cstring>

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

}  // namespace

int x12dflt(outputLabels& labels, regarimaWork& regarima,
            seriesContext& seriesRec, stepContext& stepRec,
            seriesArguments& args) {
  if (stepRec.fatal) return 0;
  // Every setting of the series to its default (seriesSettings), then what
  // depends on the step: the print flags and the model text with the period.
  restoreSettings(seriesRec);
  restorePrintFlags(labels, seriesRec);
  const char* withPeriod = stepRec.proc.period == 12  ? "(0 0 0)(0 0 0)12"
                           : stepRec.proc.period == 4 ? "(0 0 0)(0 0 0)4"
                                                      : "(0 0 0)(0 0 0)";
  seriesSettings::blankText(seriesRec.arimaPeriodText, withPeriod,
                            &seriesRec.arimaPeriodTextLength);

  // The regression-variable list (the ARIMA tables are emptied by armaclr).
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
