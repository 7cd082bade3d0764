// Stored models of MDLINFOIN= for a BY group or a series, and the fitted
// model of a series written to MDLINFOOUT=.
#include <algorithm>
#include <cstring>

#include "numeric/finite_guard.h"
#include "regarima/model_records.h"
#include "regarima/stored_models.h"
#include "stages/series_stages.h"
#include "tsdata/model_info.h"
#include "tsdata/stored_model.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

bool ensurePool(groupPools& s) {
  if (s.storedModelPool != nullptr) return true;
  const int status = xmpnew(&s.storedModelPool, 0, 1024, 2, currentSession());
  if (status < 0 || s.storedModelPool == nullptr) {
    s.storedModelPool = nullptr;
    xcdstat(nullptr, status);
    xrcset(kRcNoMemory, 0);
    return false;
  }
  return true;
}

}  // namespace

// The group's models (perSeries false) when MDLINFOIN= has no _NAME_, the
// series' models when it has.  The distinct _MODEL_ names are the candidate
// models; with at most one, the stored model is read and converted here.
void storedModels(x12MainStructure& s, bool perSeries) {
  if (s.mdlInfoIn.handle == nullptr) return;
  const bool hasName =
      ZTSMdlColumn(&s.mdlInfoInRow, kColName, nullptr)->present != 0;
  if (perSeries != hasName) return;
  if (s.mdlInfoMatch != 0) {  // no rows for this group: no stored model
    s.candidateCount = 0;
    s.candidateList = nullptr;
    x12mdclr(s, s);
    return;
  }
  const storedName series{s.statNameLength, s.statName};
  const storedName* name = perSeries ? &series : nullptr;
  if (perSeries) {  // each series starts with no candidate of its own
    s.candidateCount = 0;
    s.candidateList = nullptr;
  }
  if (ZTSMdlColumn(&s.mdlInfoInRow, kColModel, nullptr)->present != 0) {
    if (!ensurePool(s)) return;
    candidateModelNode* list = nullptr;
    std::int32_t count = 0;
    ZTSMdlReadList(&s.mdlInfoInNode, &s.mdlInfoInRow, name, s.storedModelPool,
                   &list, &count);
    s.candidateList = count > 0 ? list : nullptr;
    s.candidateCount = count;
    if (count == 1) {
      s.storedModelNameLength = list->nameLength;
      std::memcpy(s.storedModelName, list->name, sizeof s.storedModelName);
      s.storedModelLabelLength = static_cast<std::int16_t>(
          std::min<int>(256, static_cast<int>(std::strlen(list->label))));
      while (s.storedModelLabelLength > 0 &&
             list->label[s.storedModelLabelLength - 1] == ' ')
        --s.storedModelLabelLength;
      std::memcpy(s.storedModelLabel, list->label, sizeof s.storedModelLabel);
    }
    if (count > 1) {
      // The automatic selection reads each candidate; nothing of an earlier
      // series' stored model stays in force, its prior adjustments included.
      x12mdclr(s, s);
      return;
    }
  }
  const int read = x12mdlin(s, s, s, s, name, nullptr, 0);
  // A series' stored model read without a model name (no _MODEL_ column)
  // is its one candidate, as a listed model would be.
  if (perSeries && s.candidateCount == 0 && read == 0 &&
      (s.storedArima != nullptr || s.storedParms != nullptr ||
       s.storedAdjust != nullptr))
    s.candidateCount = 1;
}

void ZTSMdlWrite(x12MainStructure& s) {
  const fittedModelParts parts{fittedAdjust(s), fittedParms(s), fittedArima(s),
                               fittedPeriods(s)};
  int nonFinite = 0;
  ZTSMdlWrite(
      &s.mdlInfoOutNode, &s.mdlInfoOutRow, {s.statNameLength, s.statName},
      {s.storedModelNameLength, s.storedModelName},
      {s.storedModelLabelLength, s.storedModelLabel}, &s.stepInterval, parts,
      &nonFinite);
  // A model that holds a value that is not finite fails its series.
  if (nonFinite > 0) refuseNonFiniteModel(s, s);
}

}  // namespace zov
