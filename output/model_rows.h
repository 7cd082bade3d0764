// Rows of the ModelDescription factoid: the description of a model tried
// from the candidate list, the rows of the model span (with the ModelNote
// when the span was changed) and the rows of the adjustment mode.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "common/procstate.h"
#include "common/series_date.h"

namespace zov {

// One ARMA estimate of a candidate model, in the group whose text it
// carries ("Nonseasonal AR", "Nonseasonal MA", "Seasonal AR", "Seasonal
// MA").
struct armaEstimateItem {
  std::string group;
  int lag = 0;
  double estimate = 0;
};

// What prtcand shows besides the model text.
struct candidateModel {
  // Adds the regression description rows to the factoid; called when the
  // model has regression groups or held-out regressors.  May be empty.
  std::function<void(void* factoid)> describeRegression;
  std::span<const armaEstimateItem> arma;  // in factor order
  int forecastErrorLabel = 0;              // prtafe's flag
  bool backcastErrors = false;  // the errors are those of backcasts
};

// The ModelDescription factoid of a candidate model, its model text labelled
// `arimaTitle`, then (fatal-error flag `fatal` clear) its average forecast
// errors when `forecastErrorFlag` is set and its ARMA estimates when
// `armaTableFlag` is set.
int prtcand(outputContext& state, const char* arimaTitle, const int& fatal,
            const char* modelText, const double errors[4],
            const std::int32_t& armaTableFlag,
            const std::int32_t& forecastErrorFlag, const candidateModel& model);

// One candidate of the selection from candidate models, as the table of
// candidates shows it.  Values not computed are missing.
struct candidateSummary {
  char name[33] = {};     // the candidate's name (DEFAULTk or the stored name)
  char model[33] = {};    // its orders, "(p d q)(P D Q)"
  double errors[4] = {};  // average forecast errors, the last one overall
  double ljungBoxP = 0;   // Ljung-Box p-value in percent
  bool estimated = false;
  bool overdifferenced = false;            // nonseasonal MA sum at the limit
  bool seasonallyOverdifferenced = false;  // seasonal MA sum at the limit
};

// The "CandidateModels" table: one row per candidate tried, in the order
// tried, with its average forecast errors, Ljung-Box p-value and
// overdifferencing (nonseasonal, then seasonal), the chosen one (1-based index `chosen`, 0 none) marked;
// the rows stop when the fatal-error flag `fatal` is set.
int prtcandtab(outputContext& state, const int& fatal,
               std::span<const candidateSummary> candidates, int chosen);

// The rows of the model span (MONYY or YYQ labels); when the span was
// changed, the ModelNote first.  A null factoid gets no rows.
int prtmspan(outputContext& state, void* factoid, seriesDate start,
             seriesDate end, const std::int32_t& periods,
             const std::int32_t& changed);

// The rows of the prior adjustment (mode: the prior adjustment kind, 2 LOM,
// 3 LOQ, 4 LPYEAR: 637/701..703) and of the second mode (2: 705, 3: 706),
// each labelled 637/707.  A null factoid gets none.
int prtadmod(outputContext& state, void* factoid, const std::int32_t& flag1,
             const std::int32_t& flag2, const std::int32_t& mode,
             const std::int32_t& secondMode);

}  // namespace zov
