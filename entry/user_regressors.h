// Setting up the user regression variables of one series (gtreg).
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "common/series_date.h"
#include "entry/stmt_settings.h"

namespace zov {

// Value of a regression-effect flag that NOAPPLY= sets: the effect is not
// applied to the adjustment (the engine applies an effect whose flag is 1).
inline constexpr std::int32_t kNotApplied = -1;

struct gtregInput {
  // The regression specification: the REGRESSION statement's (null) or the
  // one converted from the stored model.
  const regressionSpec* spec = nullptr;
  std::int32_t userData = 0;  // the series reader delivered user data
  // One entry per user variable and event (state.userVars.total entries).
  const userSeriesData* series = nullptr;
  std::int32_t workLength = 0;  // rows of user data
  seriesDate dataStart;         // date of the first row
  seriesDate spanStart;         // the series span the data must cover
  std::int32_t spanLength = 0;
  std::int32_t period = 12;
  // The stored model's regressors, in force in place of the statements':
  // `series` then holds one entry per stored entry, and the user types,
  // starting values (the stored estimates) and fixed flags are the stored
  // ones; an entry is usable when it was taken (status 1).
  const storedRegressors* stored = nullptr;
};

// Builds the user-defined and predefined regression variables of a series:
// counts the usable user variables and events (637/119 for an event that
// could not be built; 637/109 and 637/56 above 52), reads AICTEST=,
// EASTERMEANS= and NOAPPLY=, gives each variable its type code and starting
// value, copies the data and adds the variables to the user-defined group.
// Clears `accepted` when the series cannot be modelled with them.
int gtreg(groupPools& pools, outputLabels& labels, regarimaWork& regarima,
          seriesContext& series, stepContext& step, const gtregInput& in,
          std::int32_t& accepted);

}  // namespace zov
