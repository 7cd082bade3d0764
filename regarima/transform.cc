#include "regarima/transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/messages.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "numeric/vector.h"
#include "regarima/calendar_columns.h"
#include "regarima/labels.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"
#include "zov/bind/logprint.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

constexpr double kExpLimit = 709.782712893384;

bool noMemory() {
  const int pending = xcdpend();
  if (pending != 0) xcdmsg(pending);
  xrcset(kRcNoMemory, kRcKindInternal);
  return true;
}

}  // namespace

int trnsfrm(outputLabels& labels, stepControl& control, const double* x, int n,
            int code, double lambda, double* out, const seriesDate* start,
            int* domainErrors) {
  hostSession* session = currentSession();
  int errors = 0;
  // A power transformation whose result overflows (a tiny value under a
  // negative power): said once, with the value, and the series fails.
  auto overflow = [&](int j, double v) {
    xmsput(session, kCatX12, msgno::kPowerOverflow,
           {msgArg::chars(static_cast<int>(strnlen(labels.seriesName,
                                                   sizeof labels.seriesName)),
                          labels.seriesName),
            lambda, j + 1, v});
    control.seriesFailed = 1;
    control.byGroupFailed = 1;
    control.fatal = 1;
  };
  // With the date of x[0] known, the message names the series, the date and
  // the transformation; without it, the position and the value.  Only the
  // first value outside the domain is named; the others are counted, and
  // the count is said once at the end.
  auto domain = [&](int number, int j, double v) {
    if (errors++ > 0) return;
    if (start != nullptr) {
      const int s = labels.seasonalPeriod;
      char date[kDateLabelRoom];
      datlbl(dtadd(*start, s, j), s, date);
      const msgArg name =
          msgArg::chars(static_cast<int>(strnlen(labels.seriesName,
                                                 sizeof labels.seriesName)),
                        labels.seriesName);
      const msgArg at =
          msgArg::chars(static_cast<int>(strnlen(date, sizeof date)), date);
      if (number == 690)
        xmsput(session, kCatX12, msgno::kLogitOutsideUnit,
               {name, j + 1, v, at});
      else if (number == 691)
        xmsput(session, kCatX12, msgno::kLogOfNonPositive,
               {name, j + 1, v, at});
      else
        xmsput(session, kCatX12, msgno::kPowerOfNonPositive,
               {name, j + 1, v, at, lambda});
    } else {
      xmsput(session, kCatX12, number, {j + 1, v});
    }
  };
  const bool logistic = seriesTransform(code) == SeriesTransform::kLogistic;
  const bool none = !logistic && dbleq(lambda, 1.0);
  const bool log = !logistic && dbleq(lambda, 0.0);
  for (int j = 0; j < n; ++j) {
    const double v = x[j];
    if (none) {
      out[j] = v;
    } else if (notFinite(v)) {
      out[j] = kMissing;
    } else if (logistic) {
      if (v > 0 && v < 1)
        out[j] = std::log(v / (1 - v));
      else
        domain(690, j, v);
    } else if (log) {
      if (v > 0)
        out[j] = std::log(v);
      else
        domain(691, j, v);
    } else {
      // v^lambda beyond the largest double is found before it is computed
      // (the power routine would raise a floating-point overflow).
      if (v > 0 && lambda * std::log(v) > kExpLimit) {
        overflow(j, v);
        return -1;
      }
      if (v > 0)
        out[j] = lambda * lambda + (powovf(v, lambda) - 1) / lambda;
      else
        domain(692, j, v);
      if (v > 0 && !std::isfinite(out[j])) {
        overflow(j, v);
        return -1;
      }
    }
  }
  if (errors > 0) {
    if (errors == 1)
      xmsput(session, kCatX12, msgno::kOutsideTransformDomain);
    else
      xmsput(session, kCatX12, 9465,
             {errors,
              msgArg::chars(static_cast<int>(strnlen(labels.seriesName,
                                                     sizeof labels.seriesName)),
                            labels.seriesName)});
    if (domainErrors == nullptr) xrcset(kRcDataError, kRcKindInternal);
    else *domainErrors = errors;
    return -2;
  }
  if (domainErrors != nullptr) *domainErrors = errors;
  return 0;
}

int missingOutsideDomain(double* x, int n, int code, double lambda) {
  const bool logistic = seriesTransform(code) == SeriesTransform::kLogistic;
  if (!logistic && dbleq(lambda, 1.0)) return 0;
  int count = 0;
  for (int j = 0; j < n; ++j) {
    const double v = x[j];
    if (notFinite(v)) continue;
    if (logistic ? !(v > 0 && v < 1) : !(v > 0)) {
      x[j] = kMissing;
      ++count;
    }
  }
  return count;
}

void sayInverseRefusals(inverseRefusals& pool) {
  if (pool.count <= 0) return;
  char date[kDateLabelRoom] = {};
  datlbl(pool.first, pool.period, date);
  std::string when(date);
  while (!when.empty() && when.back() == ' ') when.pop_back();
  if (pool.count == 1)
    xmsput(currentSession(), kCatX12, 9673,
           {when.c_str(), pool.firstValue, pool.inversePower});
  else
    xmsput(currentSession(), kCatX12, 9674,
           {pool.count, when.c_str(), pool.firstValue, pool.inversePower});
  pool = inverseRefusals{};
}

int invtrns(const double* y, int n, int code, double lambda, double* x,
            const seriesDate* start, int period, bool quiet,
            inverseRefusals* pool) {
  if (n <= 0) return 0;
  bool failed = false;
  const SeriesTransform transform = seriesTransform(code);
  if (transform == SeriesTransform::kLogistic) {
    for (int i = 0; i < n; ++i) {
      if (isMissing(y[i]) || y[i] > kExpLimit) {
        x[i] = kMissing;
        failed = true;
      } else {
        const double e = expovf(y[i]);
        x[i] = e / (1 + e);
      }
    }
  } else if (dbleq(lambda, 1.0) || transform == SeriesTransform::kNone) {
    std::copy(y, y + n, x);
  } else if (dbleq(lambda, 0.0) || transform == SeriesTransform::kLog) {
    for (int i = 0; i < n; ++i) {
      if (isMissing(y[i]) || y[i] > kExpLimit) {
        x[i] = kMissing;
        failed = true;
      } else {
        x[i] = expovf(y[i]);
      }
    }
  } else {  // Box-Cox: the inverse of lambda^2 + (x^lambda - 1) / lambda
    // Values without a real inverse are said once for the call: the count
    // and the first of them.
    int refused = 0, first = 0;
    double firstValue = 0;  // kept: x may be y
    for (int i = 0; i < n; ++i) {
      if (isMissing(y[i])) {
        x[i] = kMissing;
        failed = true;
        continue;
      }
      const double b = lambda * (y[i] - lambda * lambda) + 1;
      if (b > 0) {
        x[i] = powovf(b, 1 / lambda);
      } else {
        if (refused++ == 0) {
          first = i;
          firstValue = y[i];
        }
        x[i] = kMissing;
        failed = true;
      }
    }
    // A quiet call's values were said when they were taken back first:
    // nothing is said of them, dated or not.  A pooled call's are said
    // with the other values of the series, the earliest named.
    if (!quiet && refused > 0 && start != nullptr && pool != nullptr) {
      const seriesDate at = dtadd(*start, period, first);
      if (pool->count == 0 || dtdiff(at, pool->first, period) < 0) {
        pool->first = at;
        pool->period = period;
        pool->firstValue = firstValue;
        pool->inversePower = 1 / lambda;
      }
      pool->count += refused;
    } else if (!quiet && refused > 0 && start != nullptr) {
      char date[kDateLabelRoom] = {};
      datlbl(dtadd(*start, period, first), period, date);
      std::string when(date);
      while (!when.empty() && when.back() == ' ') when.pop_back();
      if (refused == 1)
        xmsput(currentSession(), kCatX12, 9673,
               {when.c_str(), firstValue, 1 / lambda});
      else
        xmsput(currentSession(), kCatX12, 9674,
               {refused, when.c_str(), firstValue, 1 / lambda});
    } else if (!quiet && refused == 1) {
      xmsput(currentSession(), kCatX12, 125,
             {first + 1, firstValue, 1 / lambda});
    } else if (!quiet && refused > 1) {
      xmsput(currentSession(), kCatX12, 9466,
             {refused, first + 1, firstValue, 1 / lambda});
    }
  }
  return failed ? -1 : 0;
}

int adjsrs(groupContext& group, calendarWork& calendar, seriesContext& series,
           stepControl& control, int n, int period, seriesDate start, int a,
           int b, int nb, int applyUser) {
  const int rows = n + nb + std::max(b - a, period);
  const int W = std::max(group.workArrayLength, rows);
  auto* mask = static_cast<std::int32_t*>(
      opsalloc(group.scratchPool, static_cast<std::size_t>(W) * 4));
  if (xcdpend() != 0 || mask == nullptr) {
    noMemory();
    return 0;
  }
  // The neutral factor of the mode in which the factors are combined: an
  // additive decomposition adds them (to the forecasts and backcasts too),
  // so its neutral factor is 0 even when no ADJUST statement set the mode.
  const double neutral =
      series.adjustmentMode == PriorFactorMode::kAdditive ||
              series.priorFactorMode == PriorFactorMode::kAdditive
          ? 0.0
          : 1.0;
  calendar.priorFactorStart = dtadd(start, period, -nb);
  calendar.priorFactorRows = rows;
  if (series.priorAdjKind <= 1) {
    filldbl(neutral, calendar.priorFactorRows, calendar.priorFactors);
  } else {
    const int lengthKind = series.priorAdjKind == 4 ? 0 : 1;
    std::fill(mask, mask + W, 1);
    lomreg(calendar.priorFactorStart, period, calendar.priorFactorRows, 1, 1,
           lengthKind, 0, 1, calendar.priorFactors, mask);
    calendar.priorAdjusted = 1;
    const char* name = lengthKind == 0 ? "LPY" : period == 4 ? "LOQ" : "LOM";
    if (calendar.priorUserLength != 0 && calendar.priorNamesLength != 0) {
      // "+" and the name fit the 63 characters of the text.
      if (calendar.priorNamesLength + 4 <= 63) {
        char* end = calendar.priorNames + calendar.priorNamesLength;
        end[0] = '+';
        std::memcpy(end + 1, name, 3);
        end[4] = '\0';
        calendar.priorNamesLength += 4;
      }
    } else {
      std::memcpy(calendar.priorNames, name, 4);
      calendar.priorNamesLength = 3;
    }
  }
  for (int i = 1; i <= calendar.priorFactorCount; ++i) {
    const int kind = calendar.userPriorKinds[std::min(i, 8)];
    if (kind == 1 || kind == 2) {
      char text[81];
      labelText(text, sizeof text, 5, {"addadj", "adjsrs"});
      xlogprt("%s", text);
      xrcset(kRcInternal, kRcKindInternal);
    }
  }
  if (!control.fatal) {
    if (applyUser != 0) {
      if (calendar.priorAdjusted == 0) calendar.priorAdjusted = 1;
    } else {
      calendar.priorAdjusted =
          calendar.priorAdjusted < 0 ? calendar.priorAdjusted : 0;
    }
    calendar.priorSeriesIndex =
        dtdiff(start, calendar.priorFactorStart, period) + 1;
    if (calendar.priorKindSet == 0 && series.priorAdjKind > 1)
      calendar.priorKindSet = 1;
  }
  xmpfree(group.scratchPool, mask, 0, 4);
  return 0;
}

int lomfact(groupLayout& groupLayout, calendarWork& calendar, int period,
            int tdRegression, seriesDate start, int first, int last, int f1,
            int f2, int f3, int f4, int f5, int f6) {
  calendar.f4Mode = 0;
  if (f3 == 1 || (f1 < 0 && f4 == 1)) {
    calendar.f4Mode = tdRegression > 0 && f6 == 0 ? 3 : 2;
  } else if (tdRegression > 0 && f6 == 0) {
    calendar.f4Mode = f1 != 0 ? 3 : 1;
  }
  for (double* t : {calendar.f4Weights, calendar.f4WeightsB,
                    calendar.f4WeightsAlt, calendar.f4WeightsAltB})
    std::fill(t, t + 29, kMissing);
  for (double* t : {calendar.f4Pair, calendar.f4PairAlt})
    std::fill(t, t + 3, kMissing);
  const int W = groupLayout.workArrayLength;
  if (calendar.adjustedLengths != nullptr)
    std::fill(calendar.adjustedLengths, calendar.adjustedLengths + W + 1, 0.0);
  if (calendar.leapDeviations != nullptr)
    std::fill(calendar.leapDeviations, calendar.leapDeviations + W + 1, 0.0);
  if (calendar.monthTypeCodes != nullptr)
    std::fill(calendar.monthTypeCodes + 1,
              calendar.monthTypeCodes + 1 + std::min(28, W), 0);
  if (!(calendar.f4Mode > 0 || f2 > 0 || f5 > 0)) return 0;
  const bool monthly = period == 12;
  for (int i = first; i <= last; ++i) {
    const seriesDate d = dtadd(start, period, i - first);
    const int w = periodFirstWeekday(d.year, d.period, period);
    const int D = periodLength(d.year, d.period, period);
    int code = w == 0 ? 7 : w;
    double adjusted = D;
    if (monthly) {
      code += D == 31 ? 7 : D == 28 ? 14 : D == 29 ? 21 : 0;
      if (d.period == 2) adjusted = 28.25;
    } else {
      code += D == 92 ? 7 : D == 90 ? 14 : (D == 91 && d.period == 1) ? 21 : 0;
      if (d.period == 1) adjusted = 90.25;
    }
    calendar.monthTypeCodes[i] = code;
    calendar.periodLengths[i] = D;
    calendar.adjustedLengths[i] = adjusted;
    calendar.leapDeviations[i] = D - adjusted;
  }
  calendar.meanLength = monthly ? 30.4375 : 91.3125;
  return 0;
}

namespace {

// The series without its regression effects (w1, positions K..K+n-1,
// taken back to the data scale; modelScale: its values before) fails where
// a value has no value on the data scale and is needed: at an observation
// always, at a backcast or forecast when X-11 extends the series with it
// (extensionUsed).  Elsewhere it stays missing, as the warning of the
// values taken back said.  The first such value is said with its date and
// model-scale value; true when the series fails.
bool lostValue(const double* w1, const double* modelScale, int K, int n,
               int backcasts, int lastObs, bool extensionUsed, int status,
               seriesDate first, int s, const char* seriesName) {
  const int obsFirst = K + std::max(backcasts, 0);
  int lost = -1;
  for (int t = K; t < K + n && lost < 0; ++t)
    if (isMissing(w1[t]) &&
        (extensionUsed || (t >= obsFirst && t <= lastObs)))
      lost = t;
  if (lost < 0) return false;
  char date[kDateLabelRoom] = {};
  datlbl(dtadd(first, s, lost - K), s, date);
  std::string when(date);
  while (!when.empty() && when.back() == ' ') when.pop_back();
  const double value = modelScale[lost - K];
  if (status != -1 || isMissing(value))
    xmsput(currentSession(), kCatX12, 2025);
  else if (lost >= obsFirst && lost <= lastObs)
    xmsput(currentSession(), kCatX12, 9357, {seriesName, when.c_str(), value});
  else
    xmsput(currentSession(), kCatX12, 9358,
           {lost < obsFirst ? "backcast" : "forecast", seriesName,
            when.c_str(), value});
  return true;
}

}  // namespace

int regfact(groupContext& group, outputLabels& labels,
            calendarWork& calendarRec, seriesSettings& settings,
            stepControl& control, double* y, double* noMissing,
            double* noOutliers, double* calendar, double* ao, double* ls,
            double* tc, double* userSeasonal, double* user,
            const double* missing, double* holiday, int code, double lambda,
            int n, std::int32_t& extent, int leadsSaid, bool extensionUsed,
            inverseRefusals* pool) {
  const int W = group.workArrayLength;
  const std::size_t bytes = static_cast<std::size_t>(W + 1) * sizeof(double);
  auto* w1 = static_cast<double*>(opsalloc(group.scratchPool, bytes));
  auto* w2 = static_cast<double*>(opsalloc(group.scratchPool, bytes));
  auto release = [&] {
    if (w1 != nullptr) xmpfree(group.scratchPool, w1, 0, 4);
    if (w2 != nullptr) xmpfree(group.scratchPool, w2, 0, 4);
  };
  if (xcdpend() != 0 || w1 == nullptr || w2 == nullptr) {
    noMemory();
    release();
    return 0;
  }
  std::fill(w1, w1 + W + 1, 0.0);
  std::fill(w2, w2 + W + 1, 0.0);
  std::fill(noMissing, noMissing + W + 1, 0.0);
  std::fill(noOutliers, noOutliers + W + 1, 0.0);
  const int K = calendarRec.extBackStart;
  const int s = labels.seasonalPeriod;
  // 2. The series without the effects, in the transformed scale.
  for (int i = 1; i <= n; ++i) {
    const int t = K + i - 1;
    w1[t] = y[t] - (calendar[i] + ls[i] + holiday[i] + ao[i] + tc[i] + user[i] +
                    missing[i] + userSeasonal[i]);
    noMissing[t] = y[t] - missing[i];
    noOutliers[t] = noMissing[t] - ao[i] - ls[i] - tc[i];
    w2[t] = y[t] - calendar[i] - holiday[i];
  }
  // 3. Back to the data scale.  A series equal to the series itself (no
  // effect taken out of it) has the values said of the series: its values
  // without an inverse are not said again.
  const seriesDate* dated = &calendarRec.extBackDate;
  auto sameAsSeries = [&](const double* v) {
    for (int t = K; t < K + n; ++t)
      if (!(v[t] == y[t] || (isMissing(v[t]) && isMissing(y[t])))) return false;
    return true;
  };
  const bool quiet[4] = {sameAsSeries(w1), sameAsSeries(noMissing),
                         sameAsSeries(noOutliers), sameAsSeries(w2)};
  // The series itself: the forecasts the forecast table took back are not
  // said again (the same values, the same dates).
  {
    const int end = K + n;
    const int obsEnd = std::clamp(calendarRec.extSeriesEnd + 1, K, end);
    const int saidEnd = std::clamp(obsEnd + std::max(leadsSaid, 0), obsEnd, end);
    const int bounds[4] = {K, obsEnd, saidEnd, end};
    for (int part = 0; part < 3; ++part) {
      const int from = bounds[part], to = bounds[part + 1];
      if (to <= from) continue;
      const seriesDate at = dtadd(*dated, s, from - K);
      invtrns(y + from, to - from, code, lambda, y + from, &at, s, part == 1,
              pool);
    }
  }
  const std::vector<double> modelScale(w1 + K, w1 + K + n);
  const int status =
      invtrns(w1 + K, n, code, lambda, w1 + K, dated, s, quiet[0], pool);
  invtrns(noMissing + K, n, code, lambda, noMissing + K, dated, s, quiet[1],
          pool);
  invtrns(noOutliers + K, n, code, lambda, noOutliers + K, dated, s, quiet[2],
          pool);
  invtrns(w2 + K, n, code, lambda, w2 + K, dated, s, quiet[3], pool);
  // The values of the series without an inverse, said once for all its
  // tables before what they mean for the adjustment.
  if (pool != nullptr) sayInverseRefusals(*pool);
  if (lostValue(w1, modelScale.data(), K, n, settings.backcastCount,
                calendarRec.extSeriesEnd, extensionUsed, status, *dated, s,
                labels.seriesName)) {
    xmsput(currentSession(), kCatX12, msgno::kSeriesNotAdjusted,
           {labels.seriesName});
    control.seriesFailed = 1;
    control.byGroupFailed = 1;
    control.fatal = 1;
    release();
    return 0;
  }
  extent = calendarRec.extSeriesEnd == calendarRec.extForecastEnd ? n + s : n;
  const bool logOrNone =
      !isMissing(lambda) && (dbleq(lambda, 0.0) || dbleq(lambda, 1.0));
  // 5. The effects become factors (log) or stay differences (none).
  double* effects[7] = {calendar, holiday, ao, ls, tc, userSeasonal, user};
  if (logOrNone)
    for (double* e : effects)
      invtrns(e + 1, extent, code, lambda, e + 1);
  // 6-7. The regression-adjusted and extended series, with the prior
  // factors put back.
  if (calendarRec.regAdjusted != nullptr)
    std::copy(w1 + K, w1 + K + n, calendarRec.regAdjusted + K);
  const bool prior = calendarRec.priorAdjusted > 0;
  if (calendarRec.extendedSeries != nullptr) {
    if (settings.backcastCount > 0) {
      std::copy(y + K, y + K + settings.backcastCount,
                calendarRec.extendedSeries + K);
      if (prior)
        cmbsrs(settings, calendarRec.extendedSeries, calendarRec.extendedSeries,
               calendarRec.extPriorFactors, K, K + settings.backcastCount - 1);
    }
    if (settings.forecastCount > 0) {
      const int e = calendarRec.extSeriesEnd;
      std::copy(y + e + 1, y + e + 1 + settings.forecastCount,
                calendarRec.extendedSeries + e + 1);
      if (prior)
        cmbsrs(settings, calendarRec.extendedSeries, calendarRec.extendedSeries,
               calendarRec.extPriorFactors, e + 1, calendarRec.extForecastEnd);
    }
  }
  // 8-9. The flagged effects, saved from position K; before the model span
  // they hold the neutral value of the scale (1 for a log, else 0).
  const bool flagged[7] = {
      settings.effTd == 1 && calendarRec.calEffectSkip == 0,
      settings.effHol == 1 && calendarRec.holEffectSkip == 0,
      settings.effAo == 1,
      settings.effLs == 1,
      settings.effTc == 1,
      settings.effUserSeas == 1,
      settings.effUser == 1};
  if (logOrNone) {
    for (int k = 0; k < 7; ++k)
      if (flagged[k] && calendarRec.savedEffects[k] != nullptr)
        std::copy(effects[k] + 1, effects[k] + 1 + extent,
                  calendarRec.savedEffects[k] + K);
    if (calendarRec.extSpanOffset > settings.backcastCount) {
      const double neutral = dbleq(lambda, 0.0) ? 1.0 : 0.0;
      for (int k = 0; k < 7; ++k)
        if (flagged[k] && calendarRec.savedEffects[k] != nullptr)
          std::fill(calendarRec.savedEffects[k] + 1,
                    calendarRec.savedEffects[k] + K, neutral);
    }
  }
  // 10-11. Prior factors put back into the adjusted series; the
  // calendar-adjusted series saved.
  if (prior)
    for (double* v : {noMissing, noOutliers, w2})
      cmbsrs(settings, v, v, calendarRec.extPriorFactors, K,
             calendarRec.extForecastEnd);
  if (calendarRec.calAdjusted != nullptr)
    std::copy(w2 + K, w2 + K + n, calendarRec.calAdjusted + K);
  release();
  return 0;
}

int tdfill(regarimaWork& state, const std::int32_t* codes,
           const double* factors, seriesDate, int first, int last,
           DecompositionMode mode, std::int32_t& found) {
  if (findGroup(state, kGroupTradingDay) == 0 &&
      findGroup(state, kGroupStockTradingDay) == 0) {
    found = 0;
    return 0;
  }
  const double c = mode == DecompositionMode::kAdditive ? 1.0 : 100.0;
  for (int row = first; row <= last; ++row) {
    const int type = codes[row];
    if (type < 1 || type > 28 || !isMissing(state.f4WeightsAlt[type])) continue;
    const double r =
        mode == DecompositionMode::kAdditive
            ? 1.0
            : state.adjustedLengths[row] / state.periodLengths[row];
    state.f4WeightsAlt[type] = factors[row] * c * r;
  }
  return 0;
}

}  // namespace zov
