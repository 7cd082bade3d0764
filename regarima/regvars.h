// Operations on the regression-variable list of the model that the user
// regressors of the statements (gtreg) call.  The list itself belongs to the
// regARIMA model.
#pragma once

#include <cstdint>

#include "zov/procstate.h"

namespace zov {

// Adds the predefined regressors of a regression specification to the
// regression-variable list; may set the fatal-error flag.
int addpred(x12MainStructure& state, const regressionSpec& spec);

// Inserts one regressor: starting coefficient, label code, parameter, group
// code, type code and fixed flag.  637/798 for a duplicate; an 81st
// regressor gives 637/799 and return code 9999.
int addreg(x12MainStructure& state, double coefficient, std::int32_t label,
           std::int32_t parameter, std::int32_t group, std::int32_t type,
           std::int32_t fixed);

// The first group of the list whose code equals `code`, 0 when none.
int findGroup(x12MainStructure& state, std::int32_t code);

// Prior adjustments of the series (length of month or quarter, leap year,
// user factors): the factors into priorFactors, priorFactorCount, and
// priorAdjApplied when applied.  May set the fatal-error flag.
int adjsrs(x12MainStructure& state, std::int32_t& ok);

// Length-of-month or -quarter factors and weekday tables for the extended
// positions first..last.
int lomfact(x12MainStructure& state, int first, int last, int tdGroup);

// Summary of the fixed flags of the regressors with starting values: 0 none
// has a value, 1 none fixed, 2 some fixed, 3 all fixed.
int fixsumm(x12MainStructure& state);

// 1 when any regressor of group `group` is fixed.
int groupAnyFixed(x12MainStructure& state, int group);

}  // namespace zov
