// The set-up of one series before it is modelled: its span and model span
// (x12span) and the translation of the statements into the engine settings
// of the series (specset).
#pragma once

#include "common/procstate.h"
#include "entry/stmt_settings.h"
#include "stages/variable_driver.h"

namespace zov {

// A SPAN= date text read with MONYY under a monthly interval (code) or YYQ
// under a quarterly one; false under another interval or when the text is
// no date of the interval.
bool spanDateOfInterval(int code, const char* text, seriesDate& date);

// The series, its span and its model span from the series read, the PROC
// statement's dates and SPAN=.  hasData: the work series has an
// observation; periodOk: the period is 4 or 12.  Sets the fatal-error flag
// after 637/10 (period) or 637/23 (span outside the data; the group fails).
void x12span(groupContext& group, outputContext& out, seriesContext& seriesRec,
             stepContext& step, std::int32_t& hasData, std::int32_t& periodOk);

// The engine settings of the series, in order: spans, user regressors, the
// ARIMA model, the candidate list, automatic modelling, X-11, identification,
// transformation, prior adjustment, estimation, outliers, checks, forecasts
// and the extensions SEATS needs.  args.goOn is cleared when the settings
// cannot be used; the fatal-error flag when the set-up failed.  `switches`
// receives what the consistency checks need.
void specset(groupContext& group, outputContext& out, regarimaWork& regarimaRec,
             seriesContext& seriesRec, stepContext& step, seriesArguments& args,
             checkSwitches& switches);

// The set-up of one series for the per-variable driver: the defaults
// (x12dflt), the settings (specset) and their checks (x12chk), the
// length-of-period regressors dropped where a transformation makes the leap
// year a prior adjustment.  False ends the group (after 637/25 when the
// settings cannot be used).
bool setUpSeries(x12MainStructure& state, seriesPlan& plan);

// The regressors of a candidate model of the automatic selection: the list
// emptied, then the stored model's regressors (the statements' when it has
// none).  False when the candidate cannot be modelled with them.
bool candidateRegressors(x12MainStructure& state);

}  // namespace zov
