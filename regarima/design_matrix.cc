#include "regarima/design_matrix.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "common/messages.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "numeric/vector.h"
#include "regarima/calendar_columns.h"
#include "regarima/engine_helpers.h"
#include "regarima/indexed_list.h"
#include "regarima/labels.h"
#include "regarima/lag_poly.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"
#include "regarima/series_prep.h"
#include "regarima/spans.h"
#include "tsdata/step_data.h"
#include "zov/bind/logprint.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/dataset.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// The base type of a change-of-regime variant, 0 for other types.
int regimeBase(int t) {
  static constexpr int before[] = {19, 20, 21, 22, 23, 24, 25, 26, 42, 47};
  static constexpr int starting[] = {30, 31, 32, 33, 34, 35, 36, 37, 43, 48};
  static constexpr int base[] = {2, 3, 4, 5, 6, 7, 8, 9, 41, 46};
  for (int i = 0; i < 10; ++i)
    if (t == before[i] || t == starting[i]) return base[i];
  return 0;
}

// The procedure has no routine that splits a regressor at a regime date:
// 637/5 for CTODAT and GTRGPT, return code 9999; the columns are then built
// over the whole span.
void regimeNotContained() {
  for (const char* routine : {"CTODAT", "GTRGPT"}) {
    char text[81];
    labelText(text, sizeof text, 5, {routine, "REGVAR"});
    xlogprt("%s", text);
    xrcset(kRcInternal, kRcKindInternal);
  }
}

// 2^-20 of the largest double (about 1.7e302): room for the filter's gain
// on a column's length and for the coefficient of an effect of ordinary
// size.
constexpr double kLongestRegressor = 0x1.fffffffffffffp+1003;

// The data set that holds the user variable named `label` (its first n
// characters), as a message names it: AUXDATA= by its name, else DATA=.
std::string userVariableSource(const stepContext& step, const char* label,
                               int n) {
  for (int i = 0; i < step.userAllCount && step.userVarList != nullptr; ++i) {
    const stepVariable& v = step.userVarList[i];
    if (v.nameLength != n) continue;
    bool same = true;
    for (int c = 0; c < n && same; ++c)
      same = std::toupper(static_cast<unsigned char>(v.name[c])) ==
             std::toupper(static_cast<unsigned char>(label[c]));
    if (same && v.fromAux != 0)
      return "the AUXDATA= data set " +
             std::string(step.auxData.fullName.text,
                         static_cast<std::size_t>(std::max<std::int16_t>(
                             step.auxData.fullName.length, 0)));
    if (same) break;
  }
  return "the DATA= data set";
}

// The length of a user regressor's column (an event's or a variable's),
// the root of the sum of its squares over the rows, is within
// kLongestRegressor.  The estimation takes each column in its own unit (a
// power of two), so its squares need not be finite; but the factor of the
// cross products holds the filtered column's length in the column's unit,
// which the ARMA filter may make some times larger, and the coefficient
// is the effect divided by it, which must not fall below the smallest
// normal number.  The length is formed in the unit of the largest value,
// where it cannot overflow.  Otherwise 637/9342 names the regressor, its
// largest value and that value's date, and the series fails.
template <class Value>
bool regressorFinite(outputLabels& labels, regarimaWork& regarima,
                     seriesContext& series, stepContext& step, int d,
                     seriesDate start, int rows, const Value& value) {
  double largest = 0;
  int at = 1;
  for (int r = 1; r <= rows; ++r) {
    const double v = value(r);
    if (std::fabs(v) > std::fabs(largest)) {
      largest = v;
      at = r;
    }
  }
  if (largest == 0) return true;
  // The power of two at or below the largest (infinite for an infinite
  // value, which fails below).
  const double unit = std::ldexp(1.0, std::ilogb(largest));
  double sum = 0;
  for (int r = 1; r <= rows; ++r) {
    const double v = value(r) / unit;
    sum += v * v;
  }
  if (std::sqrt(sum) <= kLongestRegressor / unit) return true;
  char label[33];
  const int n = rgrname(labels, regarima, series, step, d, label, sizeof label);
  char date[kDateLabelRoom];
  datlbl(dtadd(start, labels.seasonalPeriod, at - 1), labels.seasonalPeriod,
         date);
  xmsput(currentSession(), kCatX12, msgno::kRegressorValueTooLarge,
         {msgArg::chars(std::max(n, 0), label), largest, date,
          labels.seriesName});
  setfatal(step);
  return false;
}

// The user-defined columns of group first..last; false after a failure.
bool userColumns(groupLayout& groupLayout, outputLabels& labels,
                 regarimaWork& regarima, seriesContext& series,
                 stepContext& step, const double* values, seriesDate userStart,
                 int userRows, seriesDate start, int rows, int first, int last,
                 int g) {
  const int s = labels.seasonalPeriod;
  seriesDate U = userStart;
  int L = userRows;
  // Variables read from DATA= hold values from the first observation on;
  // the backcast slots ahead of it stay empty, so their window starts
  // there.  AUXDATA= variables fill the backcast slots their dates reach,
  // and events are built over the whole axis: both keep the full window
  // when no DATA= variable is among them, and each variable's own check
  // below refuses one that starts late.  When DATA= holds every variable
  // (none from AUXDATA=), the values end with the observations read for
  // the group.
  if (series.dataRegressorCount > 0 && regarima.dataVarTotal > 0) {
    if (groupLayout.backcastRoom > 0 && regarima.inputVarTotal > 0) {
      U = dtadd(userStart, s, static_cast<int>(groupLayout.backcastRoom));
      L = userRows - static_cast<int>(groupLayout.backcastRoom);
    }
    if (step.userAuxCount == 0) L = groupLayout.groupObservations32;
  }
  if (!dtinspn(U, L, series.seriesStart, series.modelSpanLength, s)) {
    spnchk(step, msgno::kTextUserDataSpan, U, L, 2134, series.seriesStart,
           series.modelSpanLength, s);
    return false;
  }
  if (!dtinspn(U, L, start, rows, s)) {
    spnchk(step, msgno::kTextUserDataSpan, U, L, 2135, start, rows, s);
    return false;
  }
  // The user data hold one row per period from userStart (backcast slots
  // included), whatever window the checks above used.
  const int offset = dtdiff(start, userStart, s);
  std::int32_t k = 0;
  itmlen(step, g, regarima.groupPointers, regarima.groupCount, k);
  if (step.fatal || values == nullptr) return false;
  for (int j = 1; j <= k; ++j) {
    const int d = first + j - 1;
    auto value = [&](int r) {
      return values[static_cast<std::ptrdiff_t>(offset + r - 1) * k + j - 1];
    };
    int i = 0, h = 0;
    for (int r = 1; r <= rows; ++r) {
      if (isMissing(value(r))) continue;
      if (i == 0) i = r;
      h = r;
    }
    // A column without a value, or with a missing value among its values:
    // named, with the first date that has none and its cell as written (a
    // blank, a number no value holds, no row of the date, or two rows that
    // give it two values).
    int gap = i == 0 ? 1 : 0;
    for (int r = i; r <= h && gap == 0 && i > 0; ++r)
      if (isMissing(value(r))) gap = r;
    if (gap > 0) {
      char label[33];
      const int n =
          rgrname(labels, regarima, series, step, d, label, sizeof label);
      char date[kDateLabelRoom];
      datlbl(dtadd(start, s, gap - 1), s, date);
      const std::string source = userVariableSource(step, label, n);
      const double cell = value(gap);
      const msgArg variable = msgArg::chars(std::max(n, 0), label);
      if (const std::string written = missingWrittenText(cell);
          !written.empty())
        xmsput(currentSession(), kCatX12, msgno::kUserCellNotANumber,
               {variable, date, labels.seriesName, source.c_str(),
                written.c_str()});
      else
        xmsput(currentSession(), kCatX12,
               missingNoRow(cell)       ? msgno::kUserDateNoRow
               : missingTwoValues(cell) ? msgno::kUserDateTwoValues
                                        : 93,
               {variable, date, labels.seriesName, source.c_str()});
      return false;
    }
    if (i > 1 || h < rows) {
      char label[33];
      const int n =
          rgrname(labels, regarima, series, step, d, label, sizeof label);
      for (int c = 0; c < n; ++c)
        label[c] = static_cast<char>(
            std::toupper(static_cast<unsigned char>(label[c])));
      spnchkn(step, 2139, dtadd(start, s, i - 1), h - i + 1, 2143, start, rows,
              s, label, static_cast<std::int16_t>(n));
      return false;
    }
    // Only a fitted model or the identification computes with the
    // columns; without them the regressor comes to nothing, which the
    // set-up has said (637/9300), and its values fail nothing.
    const bool used = regArimaFitted(regarima, series, 1) ||
                      series.identDiffCount > 0 || series.identSdiffCount > 0;
    if (used && !regressorFinite(labels, regarima, series, step, d, start,
                                 rows, value))
      return false;
    const int R = regarima.designRowLength;
    for (int r = 1; r <= rows; ++r)
      regarima.designMatrix[static_cast<std::ptrdiff_t>(r - 1) * R + d - 1] =
          value(r);
  }
  (void)last;
  return true;
}

}  // namespace

namespace {

// The type that makes the columns of group g (its first regressor's).
int groupColumnType(regressionLists& state, int g, int first) {
  int t = state.regressorTypes[first];
  if (t > 100) t -= 100;
  // The user-defined group's columns are the user's data whatever type
  // its variables were given (USERTYPE=AO, TD ... or the type of a stored
  // model's regressor): the type says where their effect goes, not how
  // their columns are made.
  if (state.groupCodes[state.groupCodePointers[g - 1]] == kGroupUserDefined)
    t = kTypeUserDefined;
  if (const int base = regimeBase(t); base != 0) {
    regimeNotContained();
    t = base;
  }
  return t;
}

// The columns first..last of a holiday group (Easter, Labor Day,
// Thanksgiving), one per window.
void holidayColumns(const groupPools& pools, const outputLabels& labels,
                    const regressionLists& regression,
                    const userRegressorSettings& userSettings,
                    const stepContext& step, int t, seriesDate start, int rows,
                    int R, int first, int last, double* X, int centre,
                    int storedMeans) {
  const int s = labels.seasonalPeriod;
  for (int c = first; c <= last; ++c) {
    const int w =
        regression.regressorParameters[regression.regressorPointers[c - 1]];
    if (t == kTypeLabor) {
      labreg(start, rows, R, c, w, X, centre);
    } else if (t == kTypeThanksgiving) {
      thkreg(start, rows, R, c, w, X, centre);
    } else {
      double means[13];
      eastmean(pools, step, start, rows, s, w, storedMeans, means,
               t == kTypeEasterFold);
      if (step.fatal) return;
      easreg(start, rows, R, s, c, w, userSettings.easterWindowMode, X, centre,
             means, t == kTypeEasterFold);
    }
  }
}

}  // namespace

int REGVAR(groupContext& groupRec, outputLabels& labels, regarimaWork& regarima,
           seriesContext& seriesRec, stepContext& step, const double* y, int n,
           int a, int b, int nb, const double* userValues, seriesDate userStart,
           int userRows, int, int, std::int32_t& rows, seriesDate& start,
           std::int32_t& dataIndex, int centre, int storedMeans) {
  const int W = groupRec.workArrayLength;
  const int s = labels.seasonalPeriod;
  // 1. The two work arrays of the call.
  auto* work = static_cast<double*>(opsalloc(
      groupRec.scratchPool, static_cast<std::size_t>(W) * sizeof(double)));
  auto* mask = static_cast<std::int32_t*>(
      opsalloc(groupRec.scratchPool,
               static_cast<std::size_t>(W) * sizeof(std::int32_t)));
  auto release = [&] {
    if (work != nullptr) xmpfree(groupRec.scratchPool, work, 0, 4);
    if (mask != nullptr) xmpfree(groupRec.scratchPool, mask, 0, 4);
  };
  if (const int pending = xcdpend();
      pending != 0 || work == nullptr || mask == nullptr) {
    if (pending != 0) xcdmsg(pending);
    xrcset(kRcNoMemory, kRcKindInternal);
    release();
    return 0;
  }
  // 2-3. Layout.
  start = dtadd(seriesRec.seriesStart, s, -nb);
  rows = nb + std::max(b - a, 0) + seriesRec.modelSpanLength;
  const int R0 = regarima.designRowLength;
  if (static_cast<long long>(rows) * R0 > kMaxDesignCells) {
    const msgArgs args = {rows, R0, 81 * W};
    xmsput2(currentSession(), kCatX12, msgno::kDesignMatrixTooLarge, args);
    xmsput(currentSession(), kCatX12, msgno::kDesignMatrixTooLarge, args);
    setfatal(step);
    release();
    return 0;
  }
  // 4. The series in the last column.
  dataIndex = nb * R0 + 1;
  double* X = regarima.designMatrix;
  for (int i = 0; i < n; ++i)
    X[static_cast<std::ptrdiff_t>(nb + i) * R0 + R0 - 1] = y[i];

  // 5. The groups, each by the type of its first regressor.
  for (int g = 1; g <= regarima.groupCount;) {
    const int groupsBefore = regarima.groupCount;
    const int R = regarima.designRowLength;
    std::fill(mask, mask + W, 1);
    const int first = regarima.groupPointers[g - 1];
    int last = regarima.groupPointers[g] - 1;
    const int t = groupColumnType(regarima, g, first);
    const std::int32_t param =
        regarima.regressorParameters[regarima.regressorPointers[first - 1]];
    switch (t) {
      case kTypeConstant: {
        std::fill(work, work + rows, 1.0);
        polydiv(rows, regarima.arimaCoefficients, regarima.arimaLags,
                regarima.factorPointers, regarima.factorGroups[0],
                regarima.factorGroups[1] - 1, rows, work);
        for (int r = 1; r <= rows; ++r)
          X[static_cast<std::ptrdiff_t>(r - 1) * R + first - 1] = work[r - 1];
        break;
      }
      case kTypeSeasonal:
        seasreg(labels, regarima, step, start, rows, R, first, last, X, mask);
        break;
      case kTypeTrigonometric:
        trigreg(regarima, step, start, s, rows, R, first, last, X, mask);
        break;
      case kTypeTradingDay:
      case kTypeTradingDay1Coef:
        tdreg(regarima, step, start, s, rows, R, first, last, 0, X, mask,
              t == kTypeTradingDay1Coef);
        break;
      case kTypeStockTradingDay:
      case kTypeStockTradingDay1Coef:
        tdreg(regarima, step, start, s, rows, R, first, last, param, X, mask,
              t == kTypeStockTradingDay1Coef);
        break;
      case kTypeLengthOfMonth:
      case kTypeLengthOfQuarter:
        lomreg(start, s, rows, R, first, 1, 0, 0, X, mask);
        break;
      case kTypeLeapYear:
        lomreg(start, s, rows, R, first, 0, 0, 0, X, mask);
        break;
      case kTypeStockLengthOfMonth:
        lomreg(start, s, rows, R, first, 1, 1, 0, X, mask);
        break;
      case kTypeEaster:
      case kTypeEasterFold:
      case kTypeScEaster:
      case kTypeLabor:
      case kTypeThanksgiving:
        holidayColumns(groupRec, labels, regarima, seriesRec, step, t, start,
                       rows, R, first, last, X, centre, storedMeans);
        break;
      case kTypeAO:
      case kTypeLS:
      case kTypeRamp:
      case kTypeFoundAO:
      case kTypeFoundLS:
      case kTypeMissingValue:
      case kTypeTC:
      case kTypeFoundTC:
      case kTypeLsKind44:
      case kTypeLsKind45:
      case kTypeLsKind54:
      case kTypeOutlierKind55:
        otlcols(labels, regarima, seriesRec, step, start, rows, nb, first,
                last);
        break;
      case kTypeUserDefined:
      case kTypeUserSeasonal:
      case kTypeUserHoliday:
      case kTypeUserKind50:
      case kTypeUserKind51:
      case kTypeUserKind52:
      case kTypeUserKind53:
      case kTypeUserKind56:
        if (!userColumns(groupRec, labels, regarima, seriesRec, step,
                         userValues, userStart, userRows, start, rows, first,
                         last, g)) {
          xmsput(currentSession(), kCatX12, msgno::kSeriesNotAdjusted,
                 {labels.seriesName});
          step.seriesFailed = 1;
          setfatal(step);
        }
        break;
      default:
        break;  // the group's columns keep their contents
    }
    if (step.fatal) {
      release();
      return 0;
    }
    // A group deleted by its builder: the next one has moved into place g.
    if (regarima.groupCount >= groupsBefore) ++g;
  }
  release();
  return 0;
}

int addreff(stepControl& state, const double* X, int n, int count,
            int rowLength, int first, int last, double sign,
            const double* coefficients, double* out) {
  const bool empty = count == 0 || last + 1 == first;
  if (!empty && (first <= 0 || last > count || last < first)) {
    xmsput(currentSession(), kCatX12, 110, {first, last, count});
    return setfatal(state);
  }
  strdcpy(n, X + rowLength - 1, rowLength, out, 1);
  if (empty) return 0;
  const double sgn = sign >= 0 ? 1.0 : -1.0;  // NaN compares false: negative
  for (int i = first; i <= last; ++i) {
    const double a = sgn * coefficients[i];
    if (a == 0 || !dbleq(a, 0.0)) {
      addscl(n, a, X + i - 1, rowLength, out, 1);
      continue;
    }
    // addscl takes a multiplier below 3.834e-20 for zero, but a coefficient
    // has the units of the series: in units of 1e-20 an effect of that size
    // is an effect, and the residuals keep it when it is not taken out.
    for (int t = 0; t < n; ++t)
      out[t] += a * X[i - 1 + static_cast<long>(t) * rowLength];
  }
  return 0;
}

}  // namespace zov
