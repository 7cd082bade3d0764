/*
 * Keeps one copy of the regression and ARIMA model, and of the seasonal filter choice, inside the
 * work state and puts it back on request. mdlsave and mdlrest run the same field list in opposite
 * directions, each part chosen by its own flag. There is a single slot: a new save overwrites the
 * parts it covers, and a restore is meaningful only for parts saved before.
 */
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
  // Built-in arrays cannot be assigned, so they are copied by element. Saving runs over the length
  // of the state and restoring over that of the backup, so the two must be equally long.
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

// The one list for both directions: a field added here is saved and restored alike, and it needs a
// member of matching shape in the backup.
void modelPart(regarimaWork& regarima, userRegressorSettings& userSettings,
               bool save) {
  auto& b = regarima.modelBackup;
  field(regarima.groupCount, b.groupCount, save);
  field(regarima.groupCodeCount, b.groupCodeCount, save);
  field(regarima.designRowLength, b.designRowLength, save);
  field(regarima.regressorCount, b.regressorCount, save);
  field(regarima.regressorListCount, b.regressorListCount, save);
  field(regarima.regressorLabelCodes, b.regressorLabelCodes, save);
  field(regarima.regressorParameters, b.regressorParameters, save);
  field(regarima.groupCodes, b.groupCodes, save);
  field(regarima.regressorPointers, b.regressorPointers, save);
  field(regarima.groupPointers, b.groupPointers, save);
  field(regarima.groupCodePointers, b.groupCodePointers, save);
  field(regarima.regressorTypes, b.regressorTypes, save);
  field(regarima.arimaCoefficients, b.arimaCoefficients, save);
  field(regarima.regressorCoefficients, b.regressorCoefficients, save);
  field(regarima.arimaFixed, b.arimaFixed, save);
  field(regarima.designRows, b.designRows, save);
  field(regarima.userRegressorCount, b.userRegressorCount, save);
  field(regarima.regressorFixedSummary, b.regressorFixedSummary, save);
  field(regarima.regressorFixed, b.regressorFixed, save);
  field(userSettings.effUser, b.effUser, save);
  field(regarima.exactPresample, b.exactPresample, save);
  field(regarima.diffDegree, b.diffDegree, save);
  field(regarima.arDegree, b.arDegree, save);
  field(regarima.maDegree, b.maDegree, save);
  field(userSettings.effTd, b.effTd, save);
  field(userSettings.effHol, b.effHol, save);
  field(userSettings.effAo, b.effAo, save);
  field(userSettings.effLs, b.effLs, save);
  field(regarima.tdWithLeapYear, b.tdWithLeapYear, save);
  field(userSettings.effTc, b.effTc, save);
  field(userSettings.effUserSeas, b.effUserSeas, save);
  field(regarima.tdInModel, b.tdInModel, save);
  field(regarima.innovationVariance, b.innovationVariance, save);
  field(regarima.exactMa, b.exactMa, save);
  field(regarima.exactAr, b.exactAr, save);
  field(regarima.lostObservations, b.lostObservations, save);
  field(regarima.crossProductFactor, b.crossProductFactor, save);
  field(regarima.maPresampleCholesky, b.maPresampleCholesky, save);
}

}  // namespace

int mdlsave(regarimaWork& regarima, seriesSettings& settings, int modelFlag,
            int filterFlag, int) {
  auto& b = regarima.modelBackup;
  // A prior adjustment without user factor series is saved as not applied.
  b.priorAdjusted = regarima.priorFactorCount == 0 && regarima.priorAdjusted > 0
                        ? 0
                        : regarima.priorAdjusted;
  if (filterFlag != 0) {
    // The filters by period and the overall code are copied under one flag so that they stay in
    // step.
    field(settings.x11SeasFilterByPeriod, b.seasonalFilters, true);
    b.seasonalFilterCode = settings.x11SeasFilter;
  }
  if (modelFlag != 0) {
    // Here the save can change the settings: with a leap-year trading-day model, a log transform
    // and no positive kind set, the kind comes from the backup. A current kind of 0 and a saved
    // kind of 2 leave both at 2; in the other cases the backup takes the current kind.
    if (regarima.tdWithLeapYear != 0 &&
        seriesTransform(settings.transformCode) == SeriesTransform::kLog &&
        settings.priorAdjKind <= 0)
      settings.priorAdjKind = b.priorAdjustKind;
    else
      b.priorAdjustKind = settings.priorAdjKind;
    modelPart(regarima, settings, true);
  }
  return 0;
}

int mdlrest(regarimaWork& regarima, seriesSettings& settings, int modelFlag,
            int filterFlag, int) {
  auto& b = regarima.modelBackup;
  // Restored whatever the flags, just as mdlsave stores it whatever the flags. It may be the 0
  // that mdlsave put in place of a positive value when there were no prior factors.
  regarima.priorAdjusted = b.priorAdjusted;
  if (filterFlag != 0) {
    field(settings.x11SeasFilterByPeriod, b.seasonalFilters, false);
    settings.x11SeasFilter = b.seasonalFilterCode;
  }
  if (modelFlag != 0) {
    // Taken back without the condition used in saving, which has already settled the kind that
    // belongs to the saved model.
    settings.priorAdjKind = b.priorAdjustKind;
    modelPart(regarima, settings, false);
  }
  return 0;
}

}  // namespace zov
