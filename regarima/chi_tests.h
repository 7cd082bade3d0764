// Chi-square tests that the coefficients of a group of regressors are all
// zero (Wald tests b' V^-1 b / sigma^2 on the estimated covariance matrix),
// the rows of the RegressorGroupChiSq table, and the correlation matrix of
// the estimates.
//
// Covariance matrices are packed symmetric (upper triangle by columns,
// numeric/packed.h) over the estimated coefficients, unscaled: the
// statistic divides by the innovation variance.  A parameter-number array
// gives, per regressor of the list (1-based), its number among the
// estimated coefficients, or kNotTested (not a member, or a fixed
// coefficient).
#pragma once

#include <cstdint>
#include <vector>

#include "common/procstate.h"

namespace zov {

inline constexpr std::int32_t kNotTested = -32767;

// What the tests read of the regression-variable list; the estimates writer
// fills it from the model.  All arrays 1-based in the published sense:
// element j of `type` is type[j - 1].
struct regressorTable {
  int count = 0;                             // regressors 1..count
  const std::int32_t* type = nullptr;        // regressor type codes
  const double* coef = nullptr;              // estimated coefficients
  int groupCount = 0;                        // groups in list order
  const std::int32_t* groupFirst = nullptr;  // groupCount + 1 entries: group
                                             // g is groupFirst(g) ..
                                             // groupFirst(g + 1) - 1
  const char* const* groupLabel = nullptr;   // label text of group g (or
                                             // null)
  const std::int32_t* userKind = nullptr;    // kind of the k-th user-defined
                                             // regressor of the list
  int userGroup = 0;  // the group of the user-defined regressors (0: none);
                      // a group whose first regressor has type 18 is one
                      // too.  Its members carry the type codes of their
                      // user types (4 for TD, 49 for HOLIDAY, ...).
  int tdPresent = 0;  // predefined trading-day regressors
  int seasonalPeriod = 12;
  double innovationVariance = 1.0;
  // The unit of the covariance's row r is units[r - 1] (r the parameter
  // number of params): the covariance holds the inverse cross products in
  // the units of the factor's columns (chldtivUnits), and a member's
  // coefficient is taken times its unit, which leaves the statistic as it
  // is.  Null: every unit 1.
  const double* units = nullptr;
};

// The view of the model's regression-variable list in the state: types,
// coefficients and groups; user-defined kinds from the first set of types,
// or the second (the stored model's) when `selector` is nonzero.  Group
// labels are not available here (no qualifier is appended to tests A and
// B).
regressorTable regressorTableOf(const outputLabels& labels,
                                const regarimaWork& regarima,
                                const userRegressorSettings& userSettings,
                                int selector);

// One row of the RegressorGroupChiSq table.
struct chiSquareRow {
  char regEff[81] = {};  // label, NUL-terminated (written blank padded)
  std::int32_t df = 0;
  double chiSq = 0;
  double probChiSq = 0;
};

// Chi-square statistic and upper-tail probability of the members among
// regressors first..last (those whose parameter number is not kNotTested).
// status: 0, or the first column of the members' covariance whose pivot is
// not positive (nothing computed).  When the work block cannot be had:
// the log line "No memory for local arrays in X12chits.", the condition's
// message, return code 1016; status -1 and chi, p missing.  `contiguous`
// says the members form one run of parameter numbers; the members'
// submatrix is the same either way.  Returns 0.
int X12chits(groupPools& state, const regressorTable& list, const double* cov,
             int first, int last, double& chi, double& p,
             const std::int32_t* params, int contiguous, int& status);

// The combined tests of the list (calendar groups that model one effect,
// the seasonal groups, the kinds of a mixed user-defined group), each as a
// row; tests whose statistic cannot be formed give no row.
std::vector<chiSquareRow> chiGroupTests(groupPools& state,
                                        const regressorTable& list,
                                        const double* cov,
                                        const std::int32_t* params);

// Writes the rows of chiGroupTests into the RegressorGroupChiSq table,
// opening it first through rgchitab.  Returns 0.
int grpchi(groupPools& pools, outputContext& out, const regressorTable& list,
           const double* cov, const std::int32_t* params, int& needOpen,
           int& opened);

// Opens the RegressorGroupChiSq table before the first row: nothing when
// needOpen is 0; otherwise needOpen := 0, opened := 1, the data object is
// defined when its slot is empty and the template is opened (the caller
// closes it).
void rgchitab(outputContext& state, int& needOpen, int& opened);

// Adds one row to the open RegressorGroupChiSq table.
void writeChiRow(outputContext& state, const chiSquareRow& row, int& needOpen,
                 int& opened);

// Turns the n x n packed covariance matrix into correlations in place and
// writes them to the log, one regressor a row, each headed by its label
// (message 637/label(j), labels 1-based).  A variance that is not positive
// gives its row and column missing correlations (the diagonal included);
// the other entries are unaffected.  Returns 0.
int cormtx(stepControl& state, double* packed, int n,
           const std::int32_t* labels);

}  // namespace zov
