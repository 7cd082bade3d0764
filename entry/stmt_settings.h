// From statement settings to the settings of one series: the interval and
// period check, the labels of the output data sets, the defaults restored
// before every series, the translators of the statements into engine
// settings, the consistency checks, and the user regression variables.
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "common/series_date.h"
#include "interval/interval.h"
#include "zov/grammar.h"

namespace zov {

struct eventName;  // event/event.h

// ---- interval and period (PROC statement, series readers) ----

// Checks the pair (interval, seasonal period): MONTH with 12 or QTR with 4.
// Neither given: MONTH and 12.  One given and valid: the other is filled in.
// 0 accepted, 1 period invalid (637/18), 2 interval invalid (637/19), 3
// both, 4 not a pair (637/17); messages only when `report` is set.
int x12ckper(intervalDescriptor* interval, std::int32_t* period, bool report);

// ---- output data sets ----

// Keeps the data set of slot k (1: OUTPUT OUT=, 3: SEATSDECOMP OUT=) in its
// description and labels it with message 637/15 or 637/38.  Other k: nothing.
void x12dslbl(outputLabels& labels, statementOptions& options,
              const statementNode& node, int k);

// ---- per-series arguments ----

// The per-series engine arguments that the per-variable driver keeps for one
// variable and hands to the defaults, the set-up and the checks.
struct seriesArguments {
  double values[5] = {};             // x12dflt: 3.0, 2.0, 3.0, 3.0, 3.0
  std::int32_t counts[4] = {};       // x12dflt: 0
  char candidateFileName[127] = {};  // blank, then "models.mdl"
  std::int32_t last = 0;             // x12dflt: 1
  std::int32_t goOn = 1;        // cleared when the specification is unusable
  std::int32_t seriesMark = 1;  // cleared when this series is skipped
  std::int32_t prepared = 1;    // cleared by the preparation
};

// Restores every engine setting to its default before a series, and what
// the series before it set (its spans, layout and preparation results;
// nothing when the fatal-error flag is set).
int x12dflt(outputLabels& labels, regarimaWork& regarima,
            seriesContext& seriesRec, stepContext& stepRec,
            seriesArguments& args);

// ---- translators (one per statement; called when it was read) ----

// X11: mode, sigma limits, seasonal and trend filters, type, output flags.
// Clears `accepted` after 637/2600, 637/2601 or 637/2602.
int x12x11op(seriesSettings& settings, stepContext& step, std::int32_t period,
             std::int32_t& accepted);

// X11 FORCE=.
int x12frcop(x11SeriesSettings& x11Settings, stepContext& step,
             std::int32_t period);

// IDENTIFY.  `seasonalRegressors` tells whether the model already holds
// seasonal regressors.  Clears `accepted` after 637/970 or 637/971.
int x12idnop(seriesSettings& settings, statementOptions& options,
             std::int32_t period, bool seasonalRegressors,
             std::int32_t& accepted);

// AUTOMDL; `candidateFileName` receives "models.mdl" (127 characters).
int x12amdop(seriesSettings& settings, stepContext& step,
             char* candidateFileName);

// OUTLIER: kinds, method, critical values, span (checked against the model
// span and the series span), TC rate, level.  Clears `accepted` after
// 637/90, 637/91 or a span outside its bounds.
int x12otlop(groupLayout& groupLayout, outlierSettings& outlierSettings,
             stepContext& step, seriesDate modelStart, std::int32_t modelLength,
             seriesDate seriesStart, seriesDate seriesEnd, std::int32_t period,
             std::int32_t& accepted);

// ESTIMATE; `observations` is the count that TOL= is weighed against.
// `toleranceUsed` is cleared when TOL= is below the machine precision.
int x12estop(seriesSettings& settings, statementOptions& options,
             std::int32_t observations, std::int32_t& toleranceUsed);

// ---- consistency checks ----

// What the per-series set-up knows of the model it has built.
struct modelFacts {
  std::int32_t arDegree = 0;
  std::int32_t diffDegree = 0;
  std::int32_t maDegree = 0;
  std::int32_t tradingDay = 0;        // trading-day regressors in the model
  std::int32_t firstGroupFixed = 0;   // every regressor of group 1 fixed
  std::int32_t secondGroupFixed = 0;  // every regressor of group 2 fixed
  std::int32_t holidayGroup = 0;      // a holiday regressor group is present
  // Out: the length-of-month, -quarter and leap-year regressors are to be
  // deleted from the model (the set-up's dellpy).
  std::int32_t dropLengthRegressors = 0;
  // Out: a length-of-period prior adjustment was refused beside the
  // trading-day regressors and the transformation.
  std::int32_t lengthPriorRefused = 0;
};

// The facts of the model that the set-up built, as the checks read them:
// its degrees; trading-day regressors holding the leap-year regressor; group
// 1, the regression variables, all given a value and fixed (the fixed-flag
// summary 3; the state's summary itself is left as it was); group 2, the
// regressors of an X-11 regression, which this procedure does not run, so
// it is never present nor fixed; a holiday group (code 309, else 328).
modelFacts modelFactsOf(regarimaWork& state);

// The switches of the set-up: X-11 translated, a model statement translated,
// and four further switches of the set-up.
struct checkSwitches {
  std::int32_t x11 = 0;
  std::int32_t regarima = 0;
  std::int32_t switch3 = 0;
  std::int32_t switch5 = 0;
  std::int32_t switch6 = 0;
  std::int32_t switch7 = 0;
};

// Derives the settings that depend on several others and rejects
// combinations that cannot run: clears `accepted` after its message.
// `perFactor` holds two flags per prior-adjustment series.
int x12chk(outputLabels& labels, seriesContext& seriesRec,
           statementFlags& flags, regressionLists& regression,
           const checkSwitches& switches, std::int32_t& accepted,
           modelFacts& model, const std::int32_t* perFactor);

// ---- user regression variables ----

// What the series reader hands over for one user variable or event
// regressor.
struct userSeriesData {
  std::int32_t nameLength = 0;
  const char* name = nullptr;
  std::int32_t rowLength = 1;      // values per row
  const double* values = nullptr;  // over the work length
  std::int32_t kind = 0;  // events: > 0 built, -1 not built (637/118 given)
};

// Regression type code of a USERTYPE= value (1..18); 18 (user-defined) for
// a missing or unknown value.
std::int32_t userTypeCode(double userType);

// The user type of a selected event: the one its EVENT statement gave, else
// that of the outlier an event named by its kind and date is (AO, LS, TC),
// else missing (user-defined).
double eventUserType(const eventName& event);

}  // namespace zov
