// The columns of an AUXDATA= data set, described as every data set read is
// (common/column_table.h): the date column, under the name of the DATE=
// variable of DATA=, and a column per user regressor that INPUT,
// REGRESSION USERVAR= or USERDEFINED names.  The group reader judges every
// date cell and every regressor cell by these rules, and the generated
// check of the AUXDATA= columns walks them.
//
// - A row whose date is blank, or no whole number of days, cannot be put
//   on the series' axis: it is skipped, named with its value.
// - Rows with one date are one row when their regressor cells agree; a
//   regressor that two such rows give two values has neither, named with
//   both, so that no value is taken by its place in the file.
// - The rows are taken in the order of their dates, whatever their order
//   in the data set.
// - A blank regressor cell is a missing value: the regressor needs a value
//   at every date of the design matrix (the model span with its backcasts
//   and forecasts), and one missing there refuses the series, named with
//   the date and the cell as written (637/93 blank, 637/9681 no row of the
//   date, 637/9682 two values at the date).  A nan or inf is read as missing with a NOTE that names its
//   line and field, and quoted as written when it refuses the series
//   (637/9680); text where a number goes makes the column text, and the
//   statement that names it refuses it.
#pragma once

#include "common/column_table.h"

namespace zov {

inline constexpr columnRule kAuxDataColumns[] = {
    {"the date column",
     cellHolds::date,
     -kColumnAnyNumber,
     kColumnAnyNumber,
     {},
     blankMeans::rowSkipped,
     badCell::rowSkipped},
    {"a user regressor",
     cellHolds::real,
     -kColumnAnyNumber,
     kColumnAnyNumber,
     {},
     blankMeans::missing,
     badCell::refused},
};
inline constexpr const columnRule& kAuxDateColumn = kAuxDataColumns[0];
inline constexpr const columnRule& kAuxRegressorColumn = kAuxDataColumns[1];

}  // namespace zov
