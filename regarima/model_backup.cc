#include "regarima/model_backup.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace zov {
namespace {

// Copies every field of the model part between the state and its backup in
// the direction of `save`.
template <class A, class B>
void field(A& state, B& backup, bool save) {
  if constexpr (std::is_array_v<A>) {
    if (save)
      std::copy(std::begin(state), std::end(state), std::begin(backup));
    else
      std::copy(std::begin(backup), std::end(backup), std::begin(state));
  } else {
    if (save)
      backup = state;
    else
      state = backup;
  }
}

void modelPart(x12MainStructure& s, bool save) {
  auto& b = s.modelBackup;
  field(s.groupCount, b.groupCount, save);
  field(s.groupCodeCount, b.groupCodeCount, save);
  field(s.designRowLength, b.designRowLength, save);
  field(s.regressorCount, b.regressorCount, save);
  field(s.regressorListCount, b.regressorListCount, save);
  field(s.regressorLabelCodes, b.regressorLabelCodes, save);
  field(s.regressorParameters, b.regressorParameters, save);
  field(s.groupCodes, b.groupCodes, save);
  field(s.regressorPointers, b.regressorPointers, save);
  field(s.groupPointers, b.groupPointers, save);
  field(s.groupCodePointers, b.groupCodePointers, save);
  field(s.regressorTypes, b.regressorTypes, save);
  field(s.arimaCoefficients, b.arimaCoefficients, save);
  field(s.regressorCoefficients, b.regressorCoefficients, save);
  field(s.arimaFixed, b.arimaFixed, save);
  field(s.designRows, b.designRows, save);
  field(s.userRegressorCount, b.userRegressorCount, save);
  field(s.regressorFixedSummary, b.regressorFixedSummary, save);
  field(s.regressorFixed, b.regressorFixed, save);
  field(s.effUser, b.effUser, save);
  field(s.exactPresample, b.exactPresample, save);
  field(s.diffDegree, b.diffDegree, save);
  field(s.arDegree, b.arDegree, save);
  field(s.maDegree, b.maDegree, save);
  field(s.effTd, b.effTd, save);
  field(s.effHol, b.effHol, save);
  field(s.effAo, b.effAo, save);
  field(s.effLs, b.effLs, save);
  field(s.tdWithLeapYear, b.tdWithLeapYear, save);
  field(s.effTc, b.effTc, save);
  field(s.effUserSeas, b.effUserSeas, save);
  field(s.tdInModel, b.tdInModel, save);
  field(s.innovationVariance, b.innovationVariance, save);
  field(s.exactMa, b.exactMa, save);
  field(s.exactAr, b.exactAr, save);
  field(s.lostObservations, b.lostObservations, save);
  field(s.crossProductFactor, b.crossProductFactor, save);
  field(s.maPresampleCholesky, b.maPresampleCholesky, save);
}

}  // namespace

int mdlsave(x12MainStructure& state, int modelFlag, int filterFlag, int) {
  auto& b = state.modelBackup;
  // A prior adjustment without user factor series is saved as not applied.
  b.priorAdjusted = state.priorFactorCount == 0 && state.priorAdjusted > 0
                        ? 0
                        : state.priorAdjusted;
  if (filterFlag != 0) {
    field(state.x11SeasFilterByPeriod, b.seasonalFilters, true);
    b.seasonalFilterCode = state.x11SeasFilter;
  }
  if (modelFlag != 0) {
    if (state.tdWithLeapYear != 0 && state.transformCode == 1 &&
        state.priorAdjKind <= 0)
      state.priorAdjKind = b.priorAdjustKind;
    else
      b.priorAdjustKind = state.priorAdjKind;
    modelPart(state, true);
  }
  return 0;
}

int mdlrest(x12MainStructure& state, int modelFlag, int filterFlag, int) {
  auto& b = state.modelBackup;
  state.priorAdjusted = b.priorAdjusted;
  if (filterFlag != 0) {
    field(state.x11SeasFilterByPeriod, b.seasonalFilters, false);
    state.x11SeasFilter = b.seasonalFilterCode;
  }
  if (modelFlag != 0) {
    state.priorAdjKind = b.priorAdjustKind;
    modelPart(state, false);
  }
  return 0;
}

}  // namespace zov
