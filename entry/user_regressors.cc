// User regression variables: collecting the variables of INPUT, USERDEFINED
// and REGRESSION USERVAR= (with their user types, starting values and fixed
// flags) after the statements are read, and setting them up for a series.
#include "entry/user_regressors.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "entry/reader.h"
#include "entry/stmt_common.h"
#include "entry/stmt_settings.h"
#include "event/event.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "regarima/regressor_codes.h"
#include "regarima/regvars.h"
#include "regarima/spans.h"
#include "zov/bind/session.h"
#include "zov/bind/utility.h"

namespace zov {
namespace {

inline constexpr int kMaxUserRegressors = 52;
inline constexpr int kUserDefinedGroup = 317;

// Two numberings meet here: the USERTYPE= values as the statement and the
// stored models' type names give them (1 CONSTANT .. 18 TC, the position of
// each in the table below, counted from 1) and the regression type code that
// each stands for in the model (kTypeAO is 13 where USERTYPE=AO is 12).
// The USERTYPE= values that are named elsewhere in this file:
enum class userTypeValue : int { kAO = 12, kLS = 13, kTC = 18 };

// Regression type codes of the USERTYPE= values 1..18, with what each marks.
struct userType {
  std::int32_t code;
  bool td, length, leap, holiday;
};
constexpr userType kUserTypes[18] = {
    {kTypeConstant, false, false, false, false},            // CONSTANT
    {kTypeUserSeasonal, false, false, false, false},        // SEASONAL
    {kTypeTradingDay, true, false, false, false},           // TD
    {kTypeLengthOfMonth, false, true, false, false},        // LOM
    {kTypeLengthOfQuarter, false, true, false, false},      // LOQ
    {kTypeLeapYear, false, false, true, false},             // LPYEAR
    {kTypeStockTradingDay, true, false, false, false},      // TDSTOCK
    {kTypeStockLengthOfMonth, false, false, false, false},  // LOMSTOCK
    {kTypeEaster, false, false, false, true},               // EASTER
    {kTypeLabor, false, false, false, true},                // LABOR
    {kTypeThanksgiving, false, false, false, true},         // THANKS
    {kTypeAO, false, false, false, false},                  // AO
    {kTypeLS, false, false, false, false},                  // LS
    {kTypeRamp, false, false, false, false},                // RP
    {kTypeUserHoliday, false, false, false, true},          // HOLIDAY
    {kTypeScEaster, false, false, false, true},             // SCEASTER
    {kTypeUserDefined, false, false, false, false},         // USER
    {kTypeTC, false, false, false, false},                  // TC
};
static_assert(kUserTypes[static_cast<int>(userTypeValue::kAO) - 1].code ==
              kTypeAO);
static_assert(kUserTypes[static_cast<int>(userTypeValue::kLS) - 1].code ==
              kTypeLS);
static_assert(kUserTypes[static_cast<int>(userTypeValue::kTC) - 1].code ==
              kTypeTC);

int listInt(const optionSlot& s, int i) {
  return i < slotListCount(s) ? truncInt(slotListValue(s, i)) : 0;
}

// A user variable or event whose values are 0 at every observation of the
// span (an event outside the series or of value 0, a stored outlier dated
// outside the span): its column of the design matrix would be empty and the
// regression matrix singular.  Missing values, or data that do not cover
// the span, are left to the checks that report them.
bool zeroOverSpan(const userSeriesData& v, const gtregInput& in) {
  if (v.values == nullptr || v.rowLength != 1 || in.spanLength <= 0)
    return false;
  const int first = dtdiff(in.spanStart, in.dataStart, in.period);
  if (first < 0 || first + in.spanLength > in.workLength) return false;
  for (int t = first; t < first + in.spanLength; ++t)
    if (v.values[t] != 0.0) return false;  // NaN (missing) too
  return true;
}

}  // namespace

std::int32_t userTypeCode(double type) {
  if (isMissing(type)) return kTypeUserDefined;
  const std::int32_t t = truncInt(type);
  return t >= 1 && t <= 18 ? kUserTypes[t - 1].code : kTypeUserDefined;
}

// The user type of a selected event that the EVENT statement gave none: an
// outlier event named by its kind and date (AO01JUN1953D, LS01JAN1955D,
// TC01MAR1957D) is that outlier, so its effect is removed and put back
// like an outlier the search finds or one given with USERTYPE=; any other
// event stays user-defined (missing).
double eventUserType(const eventName& e) {
  if (!isMissing(e.selValueA)) return e.selValueA;
  // The name is blank padded in its field.
  int length = static_cast<int>(strnlen(e.name, sizeof e.name));
  while (length > 0 && e.name[length - 1] == ' ') --length;
  int status = 0;
  switch (evoutnm(e.name, length, 0, nullptr, nullptr, nullptr, &status)) {
    case kCodeAO:
      return static_cast<int>(userTypeValue::kAO);
    case kCodeLS:
      return static_cast<int>(userTypeValue::kLS);
    case kCodeTC:
      return static_cast<int>(userTypeValue::kTC);
    default:
      return kMissing;
  }
}

void x12uvars(outputLabels& labels, stepContext& step,
              statementNode& procNode) {
  userVariables& u = step.userVars;
  u.eventCount +=
      evselcount(static_cast<const eventName*>(step.eventSelection));
  u.count = step.userCount;
  u.total = u.count + u.eventCount;
  if (u.total <= 0) return;

  // The per-group ends must agree: one entry per group in each list.
  const optionSlot& varEnds = procNode.slot(opt::proc::userVariableEndsSlot);
  const optionSlot& valueEnds = procNode.slot(opt::proc::userValueEndsSlot);
  const optionSlot& typeEnds = procNode.slot(opt::proc::userTypeEndsSlot);
  const optionSlot& kinds = procNode.slot(opt::proc::userKindsSlot);
  const int groups = slotListCount(varEnds);
  if (u.count > 0 &&
      (slotListCount(valueEnds) != groups ||
       slotListCount(typeEnds) != groups || slotListCount(kinds) != groups)) {
    char buffer[80];
    int n =
        xmsfmt(currentSession(), buffer, static_cast<int>(sizeof buffer) - 1,
               kCatX12, msgno::kInternalRecords,
               {"X12PARS", msgArg::chars(3, labels.procName)});
    buffer[std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)] = '\0';
    xlogprt("%s", buffer);
    xrcset(kRcInternal, kRcKindInternal);
    step.accepted = 0;  // the lists cannot be walked
    return;
  }

  const std::size_t n = static_cast<std::size_t>(u.total);
  u.groupKind =
      static_cast<std::int32_t*>(readerAlloc(n * sizeof(std::int32_t)));
  u.userType = static_cast<double*>(readerAlloc(n * sizeof(double)));
  u.startValue = static_cast<double*>(readerAlloc(n * sizeof(double)));
  u.fixed = static_cast<std::int32_t*>(readerAlloc(n * sizeof(std::int32_t)));
  if (u.groupKind == nullptr || u.userType == nullptr ||
      u.startValue == nullptr || u.fixed == nullptr) {
    readerNoMemory(labels, step);
    return;
  }

  const optionSlot& types = procNode.slot(opt::proc::userTypesSlot);
  const optionSlot& values = procNode.slot(opt::proc::userValuesSlot);
  const optionSlot& fixedFlags = procNode.slot(opt::proc::userFixedSlot);
  // Each INPUT, USERDEFINED and REGRESSION USERVAR= statement is one group;
  // its variables, user types and B= values are all in the PROC node.
  int variable = 0, typeFirst = 0, valueFirst = 0;
  bool inputKind = false;
  for (int g = 0; g < groups; ++g) {
    // REGRESSION USERVAR= makes regressors as INPUT does; only the message
    // that names the statements without a model tells them apart.
    const int given = listInt(kinds, g);
    const int kind = given == 3 ? 1 : given;
    if (given == 1) step.inputStatementGiven = 1;
    const int variableEnd = std::min(listInt(varEnds, g), u.count);
    const int typeEnd = listInt(typeEnds, g);
    const int valueEnd = listInt(valueEnds, g);
    for (int i = 0; variable < variableEnd; ++variable, ++i) {
      u.groupKind[variable] = kind;
      inputKind = inputKind || kind == 1;
      u.userType[variable] = typeFirst + i < typeEnd
                                 ? slotListValue(types, typeFirst + i)
                                 : kMissing;
      u.startValue[variable] = kMissing;
      u.fixed[variable] = 0;
      if (valueFirst + i < valueEnd) {
        u.startValue[variable] = slotListValue(values, valueFirst + i);
        u.fixed[variable] = listInt(fixedFlags, valueFirst + i) != 0 ? 1 : 0;
      }
    }
    typeFirst = typeEnd;
    valueFirst = valueEnd;
  }

  // The selected events follow the user variables with the statement's
  // values for each name.
  int k = u.count;
  for (const auto* e = static_cast<const eventName*>(step.eventSelection);
       e != nullptr && k < u.total; e = e->nextName, ++k) {
    u.groupKind[k] = 1;
    u.userType[k] = eventUserType(*e);
    u.startValue[k] = e->selValueB;
    u.fixed[k] = e->selCode;
  }

  // USERDEFINED alone makes a regressor only of a column that a stored
  // model uses: in a step without INPUT or USERVAR= and without
  // MDLINFOIN= its columns make nothing, which is said once for the step.
  if (!inputKind && u.count > 0 && step.mdlInfoIn.handle == nullptr &&
      step.userDataSets != nullptr && step.userNumbers != nullptr) {
    std::string names;
    for (int i = 0; i < u.count; ++i) {
      variableDescription v;
      if (xdsvinfo(step.userDataSets[i], step.userNumbers[i], &v) != 0)
        continue;
      if (!names.empty()) names += ' ';
      names.append(v.name, static_cast<std::size_t>(std::clamp<int>(
                               v.nameLength, 0, sizeof v.name)));
    }
    message637(msgno::kUserDefinedMakesNothing,
               {msgArg::chars(3, labels.procName), names.c_str()});
  }

  if (inputKind) {
    step.regressionGiven = 1;
    step.eventsPresent = 1;
  }
}

// ---------------------------------------------------------------------------

namespace {

// 2. The usable user variables and event regressors (at most
// kMaxUserRegressors of them in usable; tooMany when there are more).
// Returns how many there are.
int usableVariables(const outputLabels& labels, const statementOptions& options,
                    const gtregInput& in, int* usable, bool& tooMany) {
  const userVariables& u = options.userVars;
  int usableCount = 0;
  // A variable that is 0 throughout the span is left out with a warning
  // that names it, as an outlier outside the span is.
  auto empty = [&](int k) {
    if (in.series == nullptr || !zeroOverSpan(in.series[k], in)) return false;
    message637(msgno::kUserRegressorZero,
               {msgArg::chars(in.series[k].nameLength, in.series[k].name),
                labels.seriesName});
    return true;
  };
  if (in.userData && in.stored != nullptr) {
    for (int k = 0; k < in.stored->inUse; ++k) {
      if (in.stored->status == nullptr || in.stored->status[k] != 1) continue;
      if (empty(k)) continue;
      if (usableCount < kMaxUserRegressors)
        usable[usableCount] = k;
      else
        tooMany = true;
      ++usableCount;
    }
  } else if (in.userData) {
    for (int k = 0; k < u.total; ++k) {
      if (k < u.count) {
        if (u.groupKind[k] == 0) continue;
      } else if (in.series != nullptr && in.series[k].kind <= 0) {
        if (in.series[k].kind == -1)
          message637(119,
                     {msgArg::chars(in.series[k].nameLength, in.series[k].name),
                      labels.seriesName});
        continue;
      }
      if (empty(k)) continue;
      if (usableCount < kMaxUserRegressors)
        usable[usableCount] = k;
      else
        tooMany = true;
      ++usableCount;
    }
  }
  return usableCount;
}

// 6-7. Type codes and starting values of the usable variables.
void userTypesAndStarts(userRegressorSettings& userSettings,
                        statementOptions& options, const gtregInput& in,
                        const int* usable, int usableCount) {
  const userVariables& u = options.userVars;
  userSettings.userTypedCount = 0;
  for (int j = 0; j < usableCount; ++j) {
    const int k = usable[j];
    const storedRegressors* g = in.stored;
    const double type = g != nullptr ? g->userType[k] : u.userType[k];
    userSettings.userRegressorTypes[j] = userTypeCode(type);
    if (!isMissing(type)) {
      ++userSettings.userTypedCount;
      const std::int32_t t = truncInt(type);
      if (t >= 1 && t <= 18) {
        const userType& ut = kUserTypes[t - 1];
        userSettings.userTdFlag |= ut.td ? 1 : 0;
        userSettings.userLengthFlag |= ut.length ? 1 : 0;
        userSettings.userLeapFlag |= ut.leap ? 1 : 0;
        userSettings.userHolidayFlag |= ut.holiday ? 1 : 0;
      }
    }
    const double start = g != nullptr ? g->estimate[k] : u.startValue[k];
    const std::int32_t fixed = g != nullptr ? g->fixed[k] : u.fixed[k];
    const bool given = !isMissing(start);
    userSettings.userStartValues[j] = given ? start : 0.1;
    userSettings.userStartFixed[j] = given ? fixed : 0;
  }
}

// 8. The values of the usable variables, one column each.  False when the
// run fails.
bool userDataColumns(groupPools& pools, userRegressorSettings& userSettings,
                     stepControl& control, const gtregInput& in,
                     const int* usable, int usableCount) {
  if (in.userData && usableCount > 0 && in.series != nullptr) {
    const std::size_t cells =
        static_cast<std::size_t>(in.workLength) * usableCount;
    auto* data = static_cast<double*>(
        xmpalloc(static_cast<allocatorOps*>(pools.scratchPool),
                 cells * sizeof(double), kEngineAllocFlags));
    if (data == nullptr) {
      const int code = xcdpend();
      if (code != 0) xcdmsg(code);
      xrcset(kRcNoMemory, kRcKindInternal);
      control.fatal = 1;
      return false;
    }
    for (int j = 0; j < usableCount; ++j) {
      const userSeriesData& s = in.series[usable[j]];
      for (int t = 0; t < in.workLength; ++t)
        data[static_cast<std::size_t>(t) * usableCount + j] =
            s.values != nullptr ? s.values[t] : kMissing;
    }
    userSettings.userData = data;
    userSettings.userDataRows = in.workLength;
    userSettings.userDataStart = in.dataStart;
  }
  return true;
}

// 9. The user data must cover the span; then each variable joins the
// user-defined group.  False when the run fails.
bool joinUserGroup(outputLabels& labels, regarimaWork& regarima,
                   seriesContext& seriesRec, stepContext& step,
                   const gtregInput& in, const int* usable, int usableCount,
                   std::int32_t& accepted) {
  const userVariables& u = step.userVars;
  if (accepted && in.userData && usableCount > 0 && in.series != nullptr) {
    bool rowsOk = true;
    for (int j = 0; j < usableCount; ++j) {
      const userSeriesData& s = in.series[usable[j]];
      if (s.rowLength <= 0 || in.workLength % s.rowLength != 0) rowsOk = false;
    }
    if (!rowsOk) {
      xmsput2(currentSession(), kCatX12, 3, {"gtreg"});
      accepted = 0;
    } else {
      if (!dtinspn(in.dataStart, in.workLength, in.spanStart, in.spanLength,
                   in.period)) {
        // The series' span against its user data: its own refusal.
        spnchk(step, msgno::kTextUserDataSpan, in.dataStart, in.workLength,
               2134, in.spanStart, in.spanLength, in.period);
        step.seriesOwnRefusal = 1;
        accepted = 0;
      } else {
        // User variable j + 1 is named by its label code; the list of the
        // user-defined regressor variables follows the data columns.
        regarima.userRegressorCount = usableCount;
        // The user-variable table in force: the data-set variables come
        // first, then the events (MDLINFOOUT= names their origins by it).
        const int dataVars =
            in.stored != nullptr ? in.stored->userEntries : u.count;
        regarima.userTableCount = usableCount;
        regarima.dataVarTotal = 0;
        regarima.inputVarTotal = 0;
        // DATA= variables lead the table, stored or not; AUXDATA= ones
        // follow them.
        for (int j = 0; j < usableCount; ++j) {
          if (usable[j] < dataVars) ++regarima.dataVarTotal;
          if (usable[j] < step.userDataCount) ++regarima.inputVarTotal;
        }
        for (int j = 0; j < usableCount; ++j) {
          const userSeriesData& v = in.series[usable[j]];
          regarima.userRegressorLabels[j + 1] = j + 1;
          regarima.userVarTable[j + 1] = {
              v.name, static_cast<std::int16_t>(v.nameLength)};
          addreg(labels, regarima, seriesRec, step,
                 seriesRec.userStartValues[j], j + 1, 0, kUserDefinedGroup,
                 seriesRec.userRegressorTypes[j], seriesRec.userStartFixed[j]);
          if (step.fatal) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

int gtreg(groupPools& pools, outputLabels& labels, regarimaWork& regarima,
          seriesContext& series, stepContext& step, const gtregInput& in,
          std::int32_t& accepted) {
  const regressionSpec& spec = in.spec != nullptr ? *in.spec : step.regression;

  // 1. Predefined regressors.
  if (spec.predefinedGiven) {
    std::int32_t td = 0, holiday = 0, lom = 0, leap = 0, predefinedOk = 0;
    addpred(labels, regarima, series, step, spec, in.spanStart, in.spanLength,
            0, in.spanLength > 0 ? 1 : 0, 0, td, holiday, lom, leap,
            predefinedOk, accepted);
    if (step.fatal) return 0;
    // The stored model's regressors are the series' own.
    if (predefinedOk == 0 && in.stored != nullptr) step.seriesOwnRefusal = 1;
  }

  // 2. Usable user variables and event regressors.
  int usable[kMaxUserRegressors + 1];
  bool tooMany = false;
  const int usableCount = usableVariables(labels, step, in, usable, tooMany);
  if (in.userData) {
    series.dataRegressorCount = usableCount;
    if (tooMany) {
      message637(109, {kMaxUserRegressors});
      message637(msgno::kSeriesNotAdjusted, {labels.seriesName});
      step.seriesFailed = 1;
      accepted = 0;
      return 0;
    }
  }

  // 3. AICTEST=: one trading-day kind at most.
  static constexpr int kTdKinds[] = {kAicTd, kAicTdNoLpYear, kAicTdStock,
                                     kAicTd1Coef, kAicTd1NoLpYear};
  static constexpr int kTdCodes[] = {1, 2, 3, 4, 5};
  int tdKinds = 0;
  for (int i = 0; i < 5; ++i) {
    if (spec.aicTest[kTdKinds[i]]) {
      ++tdKinds;
      series.tdTestCode = kTdCodes[i];
    }
  }
  if (tdKinds > 1) {
    message637(76);
    accepted = 0;
  } else if (accepted) {
    regarima.regressorFixedSummary = 0;
  }
  if (spec.aicTest[kAicEaster]) series.easterTest = 1;
  if (spec.aicTest[kAicUser]) series.userRegTest = 1;

  // 4. EASTERMEANS=: YR400 and YR500 ask for the long-term means.
  series.easterLongTermMeans =
      (step.easterMeansValue == 0 || step.easterMeansValue == 1) ? 1 : 0;
  if (step.easterMeansGiven)
    series.useStoredEasterMeans = step.easterMeansValue <= 1 ? 1 : 0;

  // 5. NOAPPLY=: the effect is not applied (-1; applied effects hold 1).
  std::int32_t* effects[kNoApplyCount] = {
      &series.effTd,       &series.effAo,   &series.effLs, &series.effHol,
      &series.effUserSeas, &series.effUser, &series.effTc};
  for (int i = 0; i < kNoApplyCount; ++i)
    if (spec.noApply[i]) *effects[i] = kNotApplied;

  // 6-7. Type codes and starting values of the usable variables.
  userTypesAndStarts(series, step, in, usable, usableCount);

  // 8. The values of the usable variables, one column each.
  if (!userDataColumns(pools, series, step, in, usable, usableCount)) return 0;

  // 9. The user data must cover the span; then each variable joins the
  // user-defined group.
  if (!joinUserGroup(labels, regarima, series, step, in, usable, usableCount,
                     accepted))
    return 0;

  // 10. The fixed-flag summary of the model's regressors (predefined ones
  // too), and the fixed state of the user-defined group.
  if (regarima.regressorCount > 0 && accepted) {
    const int group = findGroup(regarima, kUserDefinedGroup);
    if (step.fatal) return 0;
    if (series.userTypedCount > 0 && group == 0) {
      accepted = 0;
    } else {
      const int summary = fixsumm(regarima);
      if (step.fatal) return 0;
      series.userFixedFlag = summary < 2    ? 0
                             : summary == 3 ? 1
                                            : groupAnyFixed(regarima, group);
    }
  }

  // 11. A trading-day or holiday effect left applied (1) by an earlier
  // model is switched off when no user variable carries it; the regARIMA
  // stage switches it on again for the regressors the model holds.  A
  // NOAPPLY= setting (-1) stays: the effect is estimated and not removed,
  // whether its regressors are predefined or user variables.
  if (series.effTd == 1 &&
      !(series.userTdFlag || series.userLengthFlag || series.userLeapFlag))
    series.effTd = 0;
  if (series.effHol == 1 && !series.userHolidayFlag) series.effHol = 0;
  return 0;
}

}  // namespace zov
