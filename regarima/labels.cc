#include "regarima/labels.h"

#include <algorithm>
#include <cstring>

#include "event/event.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "regarima/engine_helpers.h"
#include "regarima/regression_list.h"
#include "zov/bind/dates.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// The date label of observation p (counted from seriesStart).
void obsDate(const outputLabels& labels, const seriesSpans& spans, int p,
             char (&date)[kDateLabelRoom]) {
  datlbl(dtadd(spans.seriesStart, labels.seasonalPeriod, p - 1),
         labels.seasonalPeriod, date);
}

int copyName(const x12MainStructure::userVarEntry& e, char* buffer, int size) {
  if (size <= 0) return 0;
  const int n = std::clamp<int>(e.name != nullptr ? e.length : 0, 0, size - 1);
  std::fill(buffer, buffer + size - 1, ' ');
  if (n > 0) std::memcpy(buffer, e.name, static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

const x12MainStructure::userVarEntry& userEntry(
    const userRegressorTables& state, int L) {
  static const x12MainStructure::userVarEntry none;
  if (L < 1 || L > 52) return none;
  return state.storedRegGiven ? state.storedUserVarTable[L]
                              : state.userVarTable[L];
}

// The label of a regressor given by type, label code and parameter, for the
// types whose label carries its parameter; -1 for the others.
int parameterLabel(const outputLabels& labels,
                   const userRegressorTables& userTables,
                   const seriesSpans& spans, int type, std::int32_t L,
                   std::int32_t p, char* buffer, int size) {
  switch (type) {
    case kTypeFoundAO:
    case kTypeFoundLS:
    case kTypeMissingValue:
    case kTypeFoundTC: {
      char date[kDateLabelRoom];
      obsDate(labels, spans, p, date);
      return labelText(buffer, size, L, {date});
    }
    case kTypeStockTradingDay:
    case kTypeEaster:
    case kTypeLabor:
    case kTypeThanksgiving:
    case kTypeEasterFold:
    case kTypeScEaster:
    case kTypeStockTradingDay1Coef:
      return labelText(buffer, size, L, {p});
    case kTypeTrigonometric:
      return labelText(buffer, size, L, {p, labels.seasonalPeriod});
    case kTypeUserDefined:
      return copyName(userEntry(userTables, L), buffer, size);
    default:
      return -1;
  }
}

// The model-information name of a dated regressor: a prefix, the DATE text
// of its date and "D": AO01JAN2000D.  Outliers found by the search are
// dated by their observation, a missing-value regressor ("MV") by the time
// value of its observation.
int datedName(const groupLayout& groupLayout, const outputLabels& labels,
              const seriesSpans& spans, int type, std::int32_t p, char* buffer,
              int size) {
  const char* prefix = type == kTypeFoundAO   ? "AO"
                       : type == kTypeFoundLS ? "CBLS"
                       : type == kTypeFoundTC ? "TC"
                                              : "MV";
  double value = kMissing;
  if (type == kTypeMissingValue) {
    const std::int64_t at = static_cast<std::int64_t>(spans.spanOffset) + p;
    if (groupLayout.timeValues != nullptr && at >= 1 &&
        at <= groupLayout.timeCapacity)
      value = groupLayout.timeValues[at - 1];
  } else {
    const seriesDate d = dtadd(spans.seriesStart, labels.seasonalPeriod, p - 1);
    value = labels.seasonalPeriod == 12 ? xdtmdy(d.period, 1, d.year)
                                        : xdtyyq(d.year, d.period);
  }
  // The date takes 9 characters (01JAN2000, blank when missing), 10 with a
  // five-digit year (01JAN10000): it is kept whole, so that the name is read
  // back as the same date.
  char name[32] = {};
  const int n = static_cast<int>(std::strlen(prefix));
  std::memcpy(name, prefix, static_cast<std::size_t>(n));
  std::fill(name + n, name + n + 9, ' ');
  char date[24] = {};
  const int length = std::clamp(evtmfmt(value, kTimeDate, date), 0, 10);
  if (length > 0) std::memcpy(name + n, date, static_cast<std::size_t>(length));
  const int end = n + std::max(length, 9);
  name[end] = 'D';
  const int total = std::min(end + 1, size - 1);
  std::memcpy(buffer, name, static_cast<std::size_t>(std::max(total, 0)));
  if (size > 0) buffer[std::max(total, 0)] = '\0';
  return std::max(total, 0);
}

std::int32_t modelCode(std::int32_t L) {
  // Messages 404 to 406 hold other texts: the stored-model names of the
  // length-of-month, length-of-quarter and leap-year labels (304 to 306)
  // are 5031 to 5033, the names the stored prior adjustments use.
  if (L >= 304 && L <= 306) return L - 304 + 5031;
  return L >= 300 && L <= 355 ? L + 100 : L;
}

}  // namespace

int labelText(char* buffer, int size, int number, msgArgs args) {
  if (size <= 0) return 0;
  const int n =
      xmsfmt(currentSession(), buffer, size - 1, kCatX12, number, args);
  const int length = std::clamp(n, 0, size - 1);
  buffer[length] = '\0';
  return length;
}

int rgrname(outputLabels& labels, regarimaWork& regarima, seriesSpans& spans,
            stepControl& control, int i, char* buffer, int size) {
  if (i < 1 || i > regarima.regressorListCount || size <= 0) return 0;
  const int slot = regarima.regressorPointers[i - 1];
  const std::int32_t L = regarima.regressorLabelCodes[slot];
  // A regressor of the user-defined group is named by its variable, also
  // when a user type (USERTYPE=AO ...) gave it another type code: its label
  // code is the variable's entry, not a catalogue label.
  if (inUserGroup(regarima, i))
    return copyName(userEntry(regarima, L), buffer, size);
  const int n =
      parameterLabel(labels, regarima, spans, regarima.regressorTypes[i], L,
                     regarima.regressorParameters[slot], buffer, size);
  if (n >= 0) return n;
  int length = size - 1;
  x12gtstr(control, 1, regarima.regressorLabelCodes,
           regarima.regressorListCount, slot, buffer, length);
  if (control.fatal) return 0;
  buffer[length] = '\0';
  return length;
}

int rgrnamt(const outputLabels& labels, const userRegressorTables& userTables,
            const seriesSpans& spans, int type, std::int32_t labelCode,
            std::int32_t parameter, char* buffer, int size) {
  if (size <= 0) return 0;
  const int n = parameterLabel(labels, userTables, spans, type, labelCode,
                               parameter, buffer, size);
  if (n >= 0) return n;
  std::fill(buffer, buffer + size - 1, ' ');
  buffer[size - 1] = '\0';
  return 0;
}

int refusedName(const outputLabels& labels,
                const userRegressorTables& userTables, const seriesSpans& spans,
                int type, std::int32_t labelCode, std::int32_t parameter,
                char* buffer, int size) {
  const int n = parameterLabel(labels, userTables, spans, type, labelCode,
                               parameter, buffer, size);
  if (n >= 0 || size <= 0) return std::max(n, 0);
  // The outliers the user gives count their observation from the start of
  // the series, as the found ones do; every other type is named by its label
  // alone (Weekday, Leap Year, Constant ...).
  if (type == kTypeAO || type == kTypeLS || type == kTypeRamp ||
      type == kTypeTC) {
    char date[kDateLabelRoom];
    obsDate(labels, spans, parameter, date);
    return labelText(buffer, size, labelCode, {date});
  }
  return labelText(buffer, size, labelCode);
}

int grpname(regressionLists& regression, stepControl& control, int g,
            char* buffer, int size) {
  if (g < 1 || g > regression.groupCount || size <= 0) return 0;
  const int first = regression.groupPointers[g - 1];
  const std::int32_t G =
      regression.groupCodes[regression.groupCodePointers[g - 1]];
  if (regression.regressorTypes[first] == kTypeStockTradingDay)
    return labelText(
        buffer, size, G,
        {regression
             .regressorParameters[regression.regressorPointers[first - 1]]});
  int length = size - 1;
  x12gtstr(control, 1, regression.groupCodes, regression.groupCount, g, buffer,
           length);
  if (control.fatal) return 0;
  buffer[length] = '\0';
  return length;
}

int rgrmdl(const groupLayout& groupLayout, const outputLabels& labels,
           const regarimaWork& regarima, const seriesSpans& spans, int i,
           char* buffer, int size, double& value) {
  value = kMissing;
  if (i < 1 || i > regarima.regressorListCount || size <= 0) return 0;
  const int slot = regarima.regressorPointers[i - 1];
  const std::int32_t L = regarima.regressorLabelCodes[slot];
  const std::int32_t p = regarima.regressorParameters[slot];
  // As in rgrname: a regressor of the user-defined group is named by its
  // variable whatever its user type, so that a user-defined or stored
  // outlier (USERTYPE=AO, an AO01MAY1951D event) keeps its name in the
  // model written out and is read back as the same regressor.
  if (inUserGroup(regarima, i))
    return copyName(userEntry(regarima, L), buffer, size);
  switch (regarima.regressorTypes[i]) {
    case kTypeFoundAO:
    case kTypeFoundLS:
    case kTypeMissingValue:
    case kTypeFoundTC:
      return datedName(groupLayout, labels, spans, regarima.regressorTypes[i],
                       p, buffer, size);
    case kTypeTrigonometric:
    case kTypeStockTradingDay:
    case kTypeEaster:
    case kTypeLabor:
    case kTypeThanksgiving:
    case kTypeEasterFold:
    case kTypeScEaster:
    case kTypeStockTradingDay1Coef:
      value = p;
      return labelText(buffer, size, modelCode(L));
    case kTypeSeasonal:
      return labelText(buffer, size,
                       L >= 526 && L <= 529 ? L + 21 : modelCode(L));
    case kTypeUserDefined:
      return copyName(userEntry(regarima, modelCode(L)), buffer, size);
    default:
      return labelText(buffer, size, modelCode(L));
  }
}

int grpmdl(regressionLists& state, int g, char* buffer, int size) {
  if (g < 1 || g > state.groupCount) return 0;
  return labelText(buffer, size,
                   modelCode(state.groupCodes[state.groupCodePointers[g - 1]]));
}

int usrmdl(const regressionLists& regression,
           const userRegressorSettings& userSettings, int k, char* buffer,
           int size) {
  if (k < 1 || k > regression.regressorListCount) return 0;
  const int t = userSettings.userRegressorTypes[k - 1];
  // Message of each user type; 417 for the others.
  static constexpr std::int32_t kNames[][2] = {
      {1, 400},  {13, 312}, {14, 313}, {15, 314}, {27, 455},
      {29, 448}, {38, 401}, {39, 338}, {46, 454}, {49, 426}};
  int number = t >= 4 && t <= 12 ? t + 399 : 417;
  for (const auto& n : kNames)
    if (n[0] == t) number = n[1];
  // The length-of-period types share the names of the predefined ones.
  if (number >= 404 && number <= 406) number = modelCode(number - 100);
  return labelText(buffer, size, number);
}

}  // namespace zov
