#include "regarima/series_prep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "interval/step.h"
#include "numeric/decomposition.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "numeric/vector.h"
#include "output/factoid.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"
#include "regarima/regvars.h"
#include "zov/bind/logprint.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {
namespace {

constexpr double kTooLarge = 1e13;
constexpr int kMostMissing = 80;
// Label code of the missing-value regressor.
constexpr int kMissingLabel = 340;

void msg(int number, msgArgs args = {}) {
  xmsput(currentSession(), kCatX12, number, args);
}

msgArg nameOf(const outputLabels& s) {
  return msgArg::chars(static_cast<int>(std::strlen(s.seriesName)),
                       s.seriesName);
}

// The first value at or below zero of a series whose decomposition is
// multiplicative or log-additive: named with its position, value and date,
// and blamed on what cannot take it (the log or power transformation, or the
// mode itself); under the automatic transformation, the value that makes it
// choose none.
// The smallest positive value a decomposition or a transformation that
// forms ratios of the values takes, beside the largest magnitude of the
// series: 1e-100 times it, and at least the smallest normal number.  The
// ratios of the values, their reciprocals and their squares then stay far
// inside the doubles; the ratio of an ordinary value to a value some 1e-150
// times it, squared in the passes, is no number.
double ratioFloor(double largest) {
  return std::max(std::numeric_limits<double>::min(), 1e-100 * largest);
}

// What forms ratios of the series' values: its transformation (the log,
// the logistic, a power; the log that FUNCTION=AUTO tries), else a
// decomposition other than the additive one; nullptr for neither.
const char* ratioTaker(const seriesContext& series, int x11Requested) {
  switch (seriesTransform(series.transformCode)) {
    case SeriesTransform::kAuto:
      return "the log that TRANSFORM FUNCTION=AUTO tries";
    case SeriesTransform::kLog:
      return "the log (TRANSFORM FUNCTION=LOG)";
    case SeriesTransform::kLogistic:
      return "the logistic transformation (TRANSFORM FUNCTION=LOGISTIC)";
    default:
      if (!dbleq(series.transformPower, 1.0))
        return "the power transformation (TRANSFORM POWER=)";
  }
  if (!x11Requested) return nullptr;
  if (series.pseudoAdditive)
    return "the pseudo-additive decomposition (X11 MODE=PSEUDOADD)";
  switch (series.decompositionMode) {
    case DecompositionMode::kMultiplicative:
      return "the multiplicative decomposition (X11 MODE=MULT, the default)";
    case DecompositionMode::kLogAdditive:
      return "the log-additive decomposition (X11 MODE=LOGADD)";
    default:
      return nullptr;
  }
}

void nonPositiveValue(const outputLabels& labels, const seriesContext& series,
                      double x, int i, int k) {
  const int s = labels.seasonalPeriod;
  char date[kDateLabelRoom];
  datlbl(dtadd(series.dataStart, s, i - 1), s, date);
  const msgArg at =
      msgArg::chars(static_cast<int>(strnlen(date, sizeof date)), date);
  const SeriesTransform transform = seriesTransform(series.transformCode);
  if (transform == SeriesTransform::kAuto)
    msg(msgno::kAutoTransformNonPositive, {nameOf(labels), k, x, at});
  else if (transform == SeriesTransform::kLog)
    msg(msgno::kLogOfNonPositive, {nameOf(labels), k, x, at});
  else if ((transform == SeriesTransform::kPower ||
            transform == SeriesTransform::kSqrtOrInverse) &&
           !dbleq(series.transformPower, 1.0))
    msg(msgno::kPowerOfNonPositive,
        {nameOf(labels), k, x, at, series.transformPower});
  else
    msg(msgno::kMultiplicativeNonPositive, {nameOf(labels), k, x, at});
}

// 976/977/978 (or 972/973/974): the message of the series' period kind.
// The leap year of the trading-day regressors, moved to a prior adjustment
// by a transformation that cannot carry it: the message names the
// transformation, so that the user sees where the adjustment came from.
void leapYearOfTdRefused(const outputLabels& labels,
                         const seriesSettings& settings) {
  const double power = settings.transformPower;
  char name[48];
  if (seriesTransform(settings.transformCode) == SeriesTransform::kLogistic)
    std::snprintf(name, sizeof name, "FUNCTION=LOGISTIC");
  else if (seriesTransform(settings.transformCode) != SeriesTransform::kPower &&
           dbleq(power, 0.5))
    std::snprintf(name, sizeof name, "FUNCTION=SQRT");
  else if (seriesTransform(settings.transformCode) != SeriesTransform::kPower &&
           dbleq(power, -1.0))
    std::snprintf(name, sizeof name, "FUNCTION=INVERSE");
  else
    std::snprintf(name, sizeof name, "POWER=%.6g", power);
  msg(9460, {labels.seriesName, name});
}

int byPeriod(int base, int s) { return base + (s == 12 ? 0 : s == 4 ? 1 : 2); }

void check(int status) {
  if (status < 0) rvkFailed(status);
}

// Values too large in magnitude named in the log one by one; the rest are
// counted in one line, so a long run of them keeps the log readable.
constexpr int kLargeValuesListed = 10;

// The warnings of the values above 1e13 of a series that goes on: each of
// the first few with its date and value, then the count of the others.
void reportLargeValues(const outputLabels& labels, const seriesSpans& spans,
                       const double* data, int first, int last, int s) {
  int seen = 0;
  for (int i = first; i <= last; ++i) {
    if (chkmag(data[i], kTooLarge, nullptr) >= 0) continue;
    if (++seen > kLargeValuesListed) continue;
    char label[kDateLabelRoom];
    datlbl(dtadd(spans.dataStart, s, i - 1), s, label);
    msg(msgno::kLargeValueAt, {nameOf(labels), data[i], label});
  }
  if (seen > kLargeValuesListed)
    msg(msgno::kMoreLargeValues, {seen - kLargeValuesListed, nameOf(labels)});
}

// The MissingExtreme factoid of the replaced values.
void missingFactoid(const outputContext& st, int missing, int tooLarge,
                    int total) {
  if (st.outputManager == nullptr) return;
  const char* path = st.procName[2] == '3' ? "oqa.x13.MissingExtreme"
                                           : "oqa.x12.MissingExtreme";
  void* f = factoidCreate(st.outputManager, path, "MissingExtreme",
                          xtvmsg(kCatX12, msgno::kTextMissingOrExtreme));
  if (f == nullptr) return;
  const int rows[3][2] = {{965, missing}, {966, tooLarge}, {967, total}};
  for (const auto& r : rows) {
    outputAttribute item[] = {attrText(rvk::kLabel, xtvmsg(kCatX12, r[0])),
                              attrInt(rvk::kValue, r[1]),
                              attrInt(rvk::kWidth, 10),
                              attrInt(rvk::kDecimals, 0)};
    check(rvkCall(f, nullptr, rvk::kAddItem, 4, item));
  }
  outputAttribute close[] = {
      attrText(rvk::kFootnote, tooLarge > 0
                                   ? xtvmsg(kCatX12, msgno::kLargeValuesMissing)
                                   : xtvlit("", 0)),
      attrChar(rvk::kCloseChar, 'l'),
      attrText(rvk::kVarName, xtvlit("variable_title")),
      attrText(rvk::kValue,
               xtvmsga(kCatX12, msgno::kTextSeries, {nameOf(st)}))};
  const int first = tooLarge > 0 ? 0 : 2;
  check(rvkCall(f, nullptr, rvk::kClose, 4 - first, close + first));
  rvkRelease(f);
}

// Trading-day AIC test against the model's groups: the kind asked for must
// match the trading-day regressors (one 2506 at most), and a length-of-period
// regressor cannot be tested in a transformed model.  A change-of-regime
// group is checked as the flow or stock group it varies; its change date
// is not read here, since regressors are not split at a regime date: the
// design matrix says so once (internal message, return code 9999) and
// builds them over the whole span, and no second report is made here.  The
// test compares exact likelihoods.
void checkTdGroups(regressionLists& regression, seriesContext& series,
                   std::int32_t& ok) {
  const auto in = [](int t, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), t) != set.end();
  };
  const SeriesTransform transform = seriesTransform(series.transformCode);
  const bool transformed = transform != SeriesTransform::kAuto &&
                           transform != SeriesTransform::kNone &&
                           !dbleqm(series.transformPower, 1.0);
  bool mismatch = false;
  for (int g = 1; g <= regression.groupCount; ++g) {
    const int first = regression.groupPointers[g - 1];
    const int count = regression.groupPointers[g] - first;
    if (count < 1) continue;
    const int type = regression.regressorTypes[first];
    if (!mismatch && in(type, {8, 25, 36, 46, 47, 48})) {
      if (series.tdTestCode != 1 && series.tdTestCode != 3) {
        msg(msgno::kAictestTdMismatch);
        ok = 0;
        mismatch = true;
      } else {
        series.tdTestCode = 3;
        series.stockTdDay =
            regression
                .regressorParameters[regression.regressorPointers[first - 1]];
      }
    } else if (!mismatch && in(type, {4, 21, 32, 41, 42, 43})) {
      const int expected =
          (count > 1 ? 1 : 4) + (series.leapYearInTd == 0 ? 1 : 0);
      if (series.tdTestCode != expected) {
        msg(msgno::kAictestTdMismatch);
        ok = 0;
        mismatch = true;
      }
    } else if (in(type, {5, 6, 7}) && transformed) {
      if (series.tdTestCode == 1 || series.tdTestCode == 4) {
        msg(series.tdTestCode == 1 ? 957 : 958);
        ok = 0;
      }
    }
  }
  // The likelihood settings count, as in the exact-likelihood check below:
  // an automatic model has no degrees yet.
  if (!series.exactArOption && !series.exactMaOption) ok = 0;
}

}  // namespace

int dbleqm(double a, double b) {
  const bool ma = isMissing(a), mb = isMissing(b);
  if (ma && mb) return 1;
  if (ma || mb) return 0;
  return dbleq(a, b) ? 1 : 0;
}

bool allocateSeriesWork(groupContext& group, calendarWork& calendarRec,
                        seatsWork& seats, seriesPrepResults& prep,
                        statementOptions& options, x11WorkArrays& x11Arrays) {
  const int n = group.workArrayLength;
  const std::size_t bytes = static_cast<std::size_t>(n + 2) * sizeof(double);
  for (double** p : seriesWorkArrays(calendarRec, prep, x11Arrays)) {
    *p = static_cast<double*>(opsalloc(group.scratchPool, bytes));
    if (*p == nullptr) return scratchDoubles(nullptr, 0), false;
  }
  // The type-of-month codes also hold the 28 codes of the calendar tables.
  for (std::int32_t** p :
       {&prep.missingObsFlags, &prep.obsUsable, &calendarRec.monthTypeCodes}) {
    *p = static_cast<std::int32_t*>(opsalloc(
        group.scratchPool,
        static_cast<std::size_t>(std::max(n + 2, 30)) * sizeof(std::int32_t)));
    if (*p == nullptr) return scratchDoubles(nullptr, 0), false;
  }
  // The series SEATS decomposes, kept by the B pass; set for every series so
  // that no copy of an earlier series is ever read.
  x11Arrays.seriesCopyForSeats = seats.seatsPriorFactors = nullptr;
  if (options.seatsData.handle != nullptr) {
    for (double** p :
         {&x11Arrays.seriesCopyForSeats, &seats.seatsPriorFactors}) {
      *p = static_cast<double*>(opsalloc(group.scratchPool, bytes));
      if (*p == nullptr) return scratchDoubles(nullptr, 0), false;
      std::fill_n(*p, n + 2, kMissing);
    }
  }
  return true;
}

bool setEasterWindows(groupPools& pools, seriesPrepResults& prep,
                      const std::int32_t* windows, int count) {
  prep.easterWindows = static_cast<std::int32_t*>(
      opsalloc(pools.scratchPool,
               static_cast<std::size_t>(count + 1) * sizeof(std::int32_t)));
  if (prep.easterWindows == nullptr) {
    prep.easterWindowCount = 0;
    scratchDoubles(nullptr, 0);
    return false;
  }
  prep.easterWindows[0] = 0;
  for (int i = 0; i < count; ++i) prep.easterWindows[i + 1] = windows[i];
  prep.easterWindowCount = count + 1;
  return true;
}

int usrsave(groupContext& group, regarimaWork& regarima, stepControl& control,
            const double* values, int rows, int columns,
            const std::int32_t* types, int count, const std::int32_t* labels,
            int slot, int copyValues) {
  x12MainStructure::userRegressorSet& a = regarima.userRegressorSets[slot];
  if (const int g = findGroup(regarima, kGroupUserDefined); g > 0) {
    for (int r = regarima.groupPointers[g - 1]; r < regarima.groupPointers[g];
         ++r) {
      const std::int32_t L =
          regarima.regressorLabelCodes[regarima.regressorPointers[r - 1]];
      if (L < 1 || L > 52) continue;
      a.coefficients[L] = regarima.regressorCoefficients[r];
      a.fixed[L] = regarima.regressorFixed[r];
    }
  }
  if (copyValues == 0) return 0;
  const std::size_t cells =
      static_cast<std::size_t>(group.workArrayLength) * 52;
  a.data = static_cast<double*>(opsalloc(
      group.scratchPool, std::max<std::size_t>(cells, 1) * sizeof(double)));
  if (a.data == nullptr) {
    scratchDoubles(nullptr, 0);
    control.fatal = 1;
    return 0;
  }
  std::fill_n(a.data, cells, 0.0);
  const std::size_t given =
      values != nullptr && rows > 0 && columns > 0
          ? std::min(cells, static_cast<std::size_t>(rows) *
                                static_cast<std::size_t>(columns))
          : 0;
  std::copy(values, values + given, a.data);
  std::copy(types, types + 52, a.types + 1);
  std::copy(labels + 1, labels + 53, a.labels + 1);
  a.count = count;
  return 0;
}

double icRatioOfLength(int length, int period) {
  if (period == 4) return length < 6 ? 0.001 : length == 6 ? 1.0 : 4.5;
  if (length == 0) return 3.5;
  return length <= 9 ? 1.0 : length <= 13 ? 3.5 : 4.5;
}

namespace {

// 1. Spans and positions.
void spansAndPositions(outputLabels& labels, calendarWork& calendar,
                       seriesContext& series, statementFlags& flags,
                       int x11Requested) {
  const int s = labels.seasonalPeriod;
  series.x11Period = s;
  series.priorAdjApplied = 0;
  series.easterWindowCount = 0;
  series.missingObsCount = 0;
  series.seriesConstant = 0;
  calendar.priorFactorCount = 0;
  series.fcstTestHoldout = 0;
  series.seriesObsCount = series.modelSpanLength;
  const int n = series.seriesObsCount;
  series.seriesEnd = dtadd(series.seriesStart, s, n - 1);
  series.spectrumStart = dtadd(series.seriesEnd, s, -95);
  if (dtdiff(series.spectrumStart, series.seriesStart, s) < 0)
    series.spectrumStart = series.seriesStart;
  const int backcasts = std::max(series.backcastCount, 0);
  series.backcastStart = dtadd(series.seriesStart, s, -backcasts);
  series.spanLength = n;
  const int p0 = series.backcastStart.period;
  series.backcastYearStart =
      p0 >= 2 ? seriesDate{series.backcastStart.year, 1} : series.backcastStart;
  series.yearStartLead = series.x11LeadIn = backcasts + (p0 >= 2 ? p0 - 1 : 0);
  series.seriesPosInData = dtdiff(series.seriesStart, series.dataStart, s) + 1;
  series.dataObsFromSeriesStart =
      series.workSeriesLength - series.seriesPosInData + 1;
  series.extForecastCount = std::max(series.forecastCount, 0);
  series.modelSeriesLength =
      std::min(n + series.extForecastCount, series.dataObsFromSeriesStart);
  series.seriesObsPlusBeyond = n + series.extForecastCount;
  series.extTotalLength = series.seriesObsPlusBeyond + backcasts;
  // OUT= rows: the observations, with the forecasts (or one projected
  // year) when a table that reaches beyond them is saved.
  series.outRowCount = n;
  series.outRowCountFcst = series.outRowCount + series.extForecastCount;
  auto saved = [&](int table) {
    return series.currentOutFlags != nullptr &&
           series.currentOutFlags[table - 1] != 0;
  };
  bool reachesBeyond = false;
  for (int table :
       {9, 24, 27, 29, 30, 31, 32, 139, 141, 142, 164, 166, 167, 168})
    reachesBeyond = reachesBeyond || saved(table);
  if (flags.outputGiven && reachesBeyond) {
    if (series.extForecastCount == 0 && (saved(139) || saved(142)))
      series.outRowCount += s;
    else
      series.outRowCount = series.outRowCountFcst;
  }
  if (backcasts > 0) {
    series.outRowCount += backcasts;
    series.outRowCountFcst += backcasts;
  }
  series.x11BackcastRoom = 1;
  extpos(series, series, series.extForecastCount, x11Requested);
  series.x11StartYear = series.seriesStart.year;
  series.x11LastYear = series.seriesEnd.year;
  series.x11LastPeriod = series.seriesEnd.period;
}

// The tallies of the values of the series: missing and too large ones, in
// all and by period, and whether every valid value is zero.
struct valueTally {
  bool noValid[12] = {true, true, true, true, true, true,
                      true, true, true, true, true, true};
  bool allZero = true;
  int missingIn[12] = {}, validIn[12] = {};
  int total = 0, missing = 0, tooLarge = 0;
  // The regressors the model held before the missing values when they would
  // not all fit beside them; -1 when they fit.
  int regressorsBefore = -1;
  // The series is modelled under the logistic transformation: its values
  // must lie inside 0 to 1.
  bool logitDomain = false;
  // A period without any valid value turned a decomposition that was not
  // additive into the additive one.
  bool additiveForced = false;
};

// 2. Missing and too large values, with per-period tallies; each missing
// value gets its regressor.  False when the run fails.
bool tallyValues(groupLayout& groupLayout, outputLabels& labels,
                 regarimaWork& regarima, seriesContext& seriesRec,
                 stepContext& step, int x11Requested, valueTally& t,
                 std::int32_t& ok) {
  const int s = labels.seasonalPeriod;
  const int n = seriesRec.seriesObsCount;
  double* data = seriesRec.workSeries;
  const int spanFirst =
      dtdiff(seriesRec.modelSpanStart, seriesRec.dataStart, s) + 1;
  const int spanLast =
      dtdiff(seriesRec.modelSpanEnd, seriesRec.dataStart, s) + 1;
  const int first = seriesRec.seriesPosInData, last = first + n - 1;
  // The extremes are of the values the series keeps: a first observation
  // that is missing or too large is no bound (it would be the model's unit).
  seriesRec.seriesMax = seriesRec.seriesMin = kMissing;
  std::fill_n(seriesRec.missingObsFlags, groupLayout.workArrayLength + 2, 0);
  bool signChecked = false, tinyNamed = false;
  bool* noValid = t.noValid;
  int* missingIn = t.missingIn;
  int* validIn = t.validIn;
  bool& allZero = t.allZero;
  int &total = t.total, &missing = t.missing, &tooLarge = t.tooLarge;
  // The largest magnitude of the values the series keeps: the ratios of a
  // decomposition or a transformation are taken beside it.
  double largest = 0;
  auto periodOfData = [&](int i) {
    return dtadd(seriesRec.dataStart, s, i - 1).period - 1;
  };
  if (seriesRec.allMissing) {
    total = missing = n;
  } else {
    for (int i = first; i <= last; ++i) {
      const int c = chkmag(data[i], kTooLarge, nullptr);
      if (c != 0) ++total, ++(c > 0 ? missing : tooLarge);
      else
        largest = std::max(largest, std::fabs(data[i]));
    }
    // The values above 1e13 of a series that is not refused below are
    // named in the log before they are replaced, whether or not printing
    // is off.
    if (tooLarge > 0 && total < n && total <= kMostMissing)
      reportLargeValues(labels, seriesRec, data, first, last, s);
    // Each missing value takes a regressor beside those the model has from
    // its statements: when they would not all fit, none is added and the
    // series fails with the count (not on the first regressor refused).
    if (total <= kMostMissing &&
        regarima.regressorCount + total > kMostRegressors)
      t.regressorsBefore = regarima.regressorCount;
    if (total > kMostMissing || t.regressorsBefore >= 0) {
      seriesRec.seriesMax = seriesRec.seriesMin = kMissing;
    } else {
      total = missing = tooLarge = 0;
      for (int i = first; i <= last; ++i) {
        const int k = i - first + 1;
        const int p = periodOfData(i);
        const double x = data[i];
        const int c = chkmag(x, kTooLarge, nullptr);
        if (c == 0) {
          if (i >= spanFirst && i <= spanLast) noValid[p] = false, ++validIn[p];
          // The logit of the model needs every value inside 0 to 1: the
          // first one outside fails the series here, named once, before any
          // model (each candidate of an automatic choice) would transform it.
          if (t.logitDomain && ok != 0 && !(x > 0.0 && x < 1.0)) {
            char label[kDateLabelRoom];
            datlbl(dtadd(seriesRec.dataStart, s, i - 1), s, label);
            int length = static_cast<int>(strnlen(label, sizeof label));
            while (length > 0 && label[length - 1] == ' ') --length;
            msg(msgno::kLogisticOutsideRange,
                {nameOf(labels), x, msgArg::chars(length, label)});
            ok = 0;
          }
          if (x != 0.0) allZero = false;
          // A positive value too small for the ratios of a decomposition or
          // a transformation (ratioFloor): named once, with its date; under
          // FUNCTION=AUTO the series is modelled untransformed and adjusted
          // additively, as for a value at or below zero.
          const char* taker = ratioTaker(seriesRec, x11Requested);
          if (!tinyNamed && !signChecked && taker != nullptr && x > 0.0 &&
              x < ratioFloor(largest)) {
            char label[kDateLabelRoom];
            datlbl(dtadd(seriesRec.dataStart, s, i - 1), s, label);
            int length = static_cast<int>(strnlen(label, sizeof label));
            while (length > 0 && label[length - 1] == ' ') --length;
            const msgArg at = msgArg::chars(length, label);
            if (seriesTransform(seriesRec.transformCode) ==
                SeriesTransform::kAuto) {
              msg(msgno::kAutoTransformTinyValue,
                  {nameOf(labels), x, at, ratioFloor(largest), largest});
              seriesRec.decompositionMode = DecompositionMode::kAdditive;
              seriesRec.transformCode = codeOf(SeriesTransform::kNone);
              seriesRec.transformPower = 1.0;
              signChecked = true;
            } else {
              msg(msgno::kTinyValue,
                  {nameOf(labels), x, at, ratioFloor(largest), taker, largest});
              ok = 0;
            }
            tinyNamed = true;
          }
          seriesRec.missingObsFlags[seriesRec.posFirstObs + k - 1] = 0;
          if (isMissing(seriesRec.seriesMax) || x > seriesRec.seriesMax)
            seriesRec.seriesMax = x;
          if (isMissing(seriesRec.seriesMin) || x < seriesRec.seriesMin)
            seriesRec.seriesMin = x;
          if (!signChecked && x <= 0.0) {
            if (seriesTransform(seriesRec.transformCode) ==
                SeriesTransform::kAuto) {
              nonPositiveValue(labels, seriesRec, x, i, k);
              seriesRec.decompositionMode = DecompositionMode::kAdditive;
              seriesRec.transformCode = codeOf(SeriesTransform::kNone);
              seriesRec.transformPower = 1.0;
              signChecked = true;
            } else if (x11Requested && seriesRec.decompositionMode !=
                                           DecompositionMode::kAdditive) {
              if (!seriesRec.pseudoAdditive) {
                nonPositiveValue(labels, seriesRec, x, i, k);
                ok = 0;
                signChecked = true;
              } else if (x < 0.0) {
                msg(947);
                ok = 0;
                signChecked = true;
              }
            }
          }
          continue;
        }
        ++total, ++(c > 0 ? missing : tooLarge);
        seriesRec.missingObsCount = 1;
        // A missing observation is the ordinary missing value from here on,
        // whatever kind the data gave (or the value above 1e13): a NaN that
        // no value the reader accepts can equal.  Its flag says where it is;
        // the model series puts a stand-in there (placeMissingStandIns).
        data[i] = kMissing;
        seriesRec.missingObsFlags[seriesRec.posFirstObs + k - 1] = 1;
        ++missingIn[p];
        addreg(labels, regarima, seriesRec, step, kMissing, kMissingLabel, k,
               kGroupMissingValues, kTypeMissingValue, 0);
        if (step.fatal) return false;
      }
    }
  }

  return true;
}

// 3.-6. The factoid of missing and extreme values, the additive rule, and
// the verdicts on the series: all missing, too many missing, a period
// without values, constant.
void seriesVerdicts(outputContext& out, seriesContext& seriesRec,
                    int x11Requested, valueTally& t, std::int32_t& ok) {
  const int s = out.seasonalPeriod;
  const int n = seriesRec.seriesObsCount;
  const bool* noValid = t.noValid;
  const int* missingIn = t.missingIn;
  const int* validIn = t.validIn;
  const bool allZero = t.allZero;
  const int total = t.total, missing = t.missing, tooLarge = t.tooLarge;
  // 3. MissingExtreme factoid.
  if (total > 0 && !out.printOff) {
    missingFactoid(out, missing, tooLarge, total);
    if (tooLarge > 0) msg(msgno::kLargeValuesMissing);
  }

  // 4. No X-11 and no transformation: additive.
  if (!x11Requested &&
      (seriesTransform(seriesRec.transformCode) == SeriesTransform::kAuto ||
       seriesTransform(seriesRec.transformCode) == SeriesTransform::kNone ||
       dbleqm(seriesRec.transformPower, 1.0)))
    seriesRec.decompositionMode = DecompositionMode::kAdditive;

  // 5. Series-level verdicts.
  if (total == n) {
    msg(52, {nameOf(out)});
    ok = 0;
  } else if (total > kMostMissing) {
    // The missing values alone are more than a model holds: the message
    // gives their count and the limit, as 637/9100 does beside other
    // regressors.
    msg(msgno::kTooManyMissing, {nameOf(out), total, kMostMissing});
    ok = 0;
  } else if (t.regressorsBefore >= 0) {
    msg(msgno::kNoRoomForMissing,
        {nameOf(out), total, t.regressorsBefore, kMostRegressors});
    ok = 0;
  } else if (seriesRec.missingObsCount) {
    bool empty = false, thin = false;
    for (int p = 0; p < s; ++p) {
      empty = empty || noValid[p];
      thin = thin || missingIn[p] > validIn[p];
    }
    if (empty) {
      msg(byPeriod(976, s), {nameOf(out)});
      ok = 0;
      t.additiveForced =
          seriesRec.decompositionMode != DecompositionMode::kAdditive;
      seriesRec.decompositionMode = DecompositionMode::kAdditive;
    } else if (thin) {
      msg(byPeriod(972, s), {nameOf(out)});
    }
  }
  // A series refused for its values above 1e13: they are numbers in a unit
  // too small for the procedure, and a larger unit makes them usable.
  if ((total == n || total > kMostMissing || t.regressorsBefore >= 0) &&
      tooLarge > 0)
    msg(msgno::kRescaleLargeSeries, {nameOf(out)});

  // 6. Constant series.
  if (!isMissing(seriesRec.seriesMax) && total < n) {
    if (allZero) {
      msg(53, {nameOf(out)});
      ok = 0;
    } else if (dbleq((seriesRec.seriesMax - seriesRec.seriesMin) /
                         std::max(std::fabs(seriesRec.seriesMax),
                                  std::fabs(seriesRec.seriesMin)),
                     0.0)) {
      // Constant relative to the series' own magnitude (not within an
      // absolute 3.834e-20, which every series in units of 1e-20 is).
      msg(949, {nameOf(out)});
      seriesRec.seriesConstant = 1;
    }
  }
}

// 7.-12. Data beyond the series end, the model that missing values need,
// capacity and length, and the transformation and prior adjustments that
// cannot go together.
void spanAndSettingChecks(groupLayout& groupLayout, outputLabels& labels,
                          const regressionLists& regression,
                          seriesContext& seriesRec, int x11Requested,
                          int modelFitted, bool additiveForced, int last,
                          int years, std::int32_t& ok) {
  const int s = labels.seasonalPeriod;
  double* data = seriesRec.workSeries;
  // 7. Data after the series end, within the forecasts.  A value there that
  // the transformation has no value for (at or below 0, or for the logit at
  // or above 1 as well) is not compared with the forecasts.  Zero is 0
  // itself, as within the span: a positive value in units of 1e-30 has its
  // logarithm.
  seriesRec.missingBeyondSpan = seriesRec.nonPositiveBeyondSpan = 0;
  if (last < seriesRec.workSeriesLength && seriesRec.forecastCount > 0) {
    const int end =
        std::min(seriesRec.workSeriesLength, last + seriesRec.forecastCount);
    for (int i = last + 1; i <= end; ++i) {
      const double x = data[i];
      if (chkmag(x, kTooLarge, nullptr) != 0)
        seriesRec.missingBeyondSpan = 1;
      else if (x <= 0.0 &&
               seriesTransform(seriesRec.transformCode) !=
                   SeriesTransform::kNone &&
               !dbleqm(seriesRec.transformPower, 1.0))
        seriesRec.nonPositiveBeyondSpan = 1;
      else if (seriesTransform(seriesRec.transformCode) ==
                   SeriesTransform::kLogistic &&
               x >= 1.0)
        seriesRec.nonPositiveBeyondSpan = 1;
    }
  }

  // 8. Missing values need a regARIMA model that is fitted: one without an
  // ARIMA part estimates nothing, and X-11 would decompose the stand-ins.
  if (seriesRec.missingObsCount && !modelFitted) {
    msg(950);
    ok = 0;
  }

  // 9. Capacity and length.
  if (seriesRec.posLastForecast > groupLayout.workArrayLength) {
    msg(941, {seriesRec.posLastForecast, groupLayout.workArrayLength});
    ok = 0;
  }
  if (x11Requested && years > groupLayout.workArrayLength / s + 1) {
    msg(942, {years, groupLayout.workArrayLength / s});
    ok = 0;
  }
  if (seriesRec.spanLength < 3 * seriesRec.x11Period) {
    msg(msgno::kSeriesShorterThanThreeYears,
        {nameOf(labels), seriesRec.spanLength, 3 * seriesRec.x11Period});
    ok = 0;
  }

  // 10. Automatic transformation.
  if (seriesTransform(seriesRec.transformCode) == SeriesTransform::kAuto) {
    if (seriesRec.priorAdjKind > 1 && seriesRec.leapYearInTd == 0) {
      msg(952);
      seriesRec.priorAdjKind = 1;
      ok = 0;
    }
    if (regression.regressorFixedSummary >= 2) {
      msg(2504);
      ok = 0;
    }
  }

  // 11-12. Prior adjustments that the transformation or the additive
  // decomposition rule out.  When a period without any valid value forced
  // the additive decomposition, the message says so: nobody asked for it.
  seriesRec.priorFactorMode =
      seriesRec.decompositionMode == DecompositionMode::kAdditive
          ? PriorFactorMode::kAdditive
          : PriorFactorMode::kMultiplicative;
  auto additiveRefuses = [&](int number) {
    ok = 0;
    if (!additiveForced) return msg(number);
    const int kind = seriesRec.priorAdjKind;
    msg(9301, {kind == 4 ? "leap-year" : kind == 2 ? "length-of-month"
                                                   : "length-of-quarter",
               s == 12 ? "month" : s == 4 ? "quarter" : "period"});
  };
  if (seriesRec.priorAdjKind == 4) {
    if (!dbleqm(seriesRec.transformPower, 0.0)) {
      if (seriesRec.leapYearFromTd != 0)
        leapYearOfTdRefused(labels, seriesRec);
      else
        msg(2500);
      ok = 0;
    } else if (seriesRec.decompositionMode == DecompositionMode::kAdditive &&
               x11Requested) {
      additiveRefuses(2501);
    }
  } else if ((seriesRec.priorAdjKind == 2 || seriesRec.priorAdjKind == 3) &&
             seriesRec.decompositionMode == DecompositionMode::kAdditive) {
    if (x11Requested) {
      additiveRefuses(seriesRec.priorAdjKind == 2 ? 2502 : 2503);
    } else {
      // Length-of-month factors are ratios: an untransformed series
      // without X-11 takes its prior factors as differences, and would
      // have the ratios (about 1) subtracted from its values.
      ok = 0;
      msg(9860, {seriesRec.priorAdjKind == 2 ? "length-of-month"
                                             : "length-of-quarter"});
    }
  }
}

// 15.-16. The trading-day AIC test, the user-defined regressors kept for
// the regression engine and the holiday AIC test.  False when the run
// fails.
bool regressionTests(groupContext& groupRec, regarimaWork& regarima,
                     seriesContext& seriesRec, stepControl& control,
                     int modelRequested, int tdGroup, std::int32_t& ok) {
  // 15. Trading-day AIC test.
  if (tdGroup == 0) {
    bool userTd = false;
    for (std::int32_t t : seriesRec.userRegressorTypes)
      userTd = userTd || t == 4 || t == 5 || t == 8 || t == 9;
    if (userTd && seriesRec.tdTestCode > 0) {
      seriesRec.tdTestCode = 0;
      seriesRec.userRegTest = 1;
    }
  } else if (seriesRec.tdTestCode > 0 && regarima.groupCount > 0) {
    checkTdGroups(regarima, seriesRec, ok);
  }

  // 16. The user-defined regressors kept for the regression engine to
  // restore (a slot of an earlier series is never read); the holiday AIC
  // test: the candidate without Easter effect first, then the windows of
  // the model's holiday group, or 1, 8 and 15 without one.
  const bool withModel = modelRequested && regarima.regressorCount > 0;
  regarima.userRegressorSets[0].data = nullptr;
  int holGroup = 0;
  if (withModel) {
    if (findGroup(regarima, kGroupUserDefined) > 0 &&
        (seriesRec.userFixedFlag != 0 ||
         (regarima.userRegressorCount > 0 && seriesRec.autoModelOn))) {
      usrsave(groupRec, regarima, control, seriesRec.userData,
              seriesRec.userDataRows, seriesRec.dataRegressorCount,
              seriesRec.userRegressorTypes, regarima.userRegressorCount,
              regarima.userRegressorLabels, 0, 1);
      if (control.fatal) return false;
    }
    holGroup = findGroup(regarima, kGroupHoliday);
    if (holGroup == 0) holGroup = findGroup(regarima, kGroupHoliday2);
  }
  if (seriesRec.easterTest && holGroup > 0) {
    const int first = regarima.groupPointers[holGroup - 1];
    const int count = regarima.groupPointers[holGroup] - first;
    std::int32_t windows[81];
    for (int j = 0; j < count; ++j)
      windows[j] =
          regarima
              .regressorParameters[regarima.regressorPointers[first + j - 1]];
    setEasterWindows(groupRec, seriesRec, windows, count);
  } else if (seriesRec.easterTest) {
    const std::int32_t windows[] = {1, 8, 15};
    setEasterWindows(groupRec, seriesRec, windows, 3);
    seriesRec.x11FinalHol = 1;
  }

  return true;
}

// 17. X-11 settings: prior factors, forcing, the seasonal filter and the
// Henderson trend.
void x11Settings(outputLabels& labels, calendarWork& calendar,
                 seriesContext& series, int years, std::int32_t& ok) {
  const int s = labels.seasonalPeriod;
  series.x11SfStepFlag = 0;
  std::fill_n(series.tdPriorWeights, 7,
              series.decompositionMode == DecompositionMode::kMultiplicative
                  ? 1.0
                  : 0.0);
  if (ok && series.decompositionMode != DecompositionMode::kAdditive) {
    const int rows = series.priorAdjApplied != 0 ? calendar.priorFactorRows : 0;
    for (int i = 0; i < rows; ++i) {
      if (dbleq(calendar.priorFactors[i], 0.0)) calendar.priorFactors[i] = 1.0;
      if (calendar.priorFactors[i] < 0.0) ok = 0;
    }
  }
  // Forcing: five complete years. The years are counted from the year the
  // series starts in, one fewer when the extended series (its first
  // backcast, or the first observation) starts inside a year and one fewer
  // when the last year is not whole. The forcing itself takes the complete
  // years of the observations that begin at its start period: a series
  // with fewer than five of those is refused too, since the forcing could
  // not be made.
  if (series.forceType < 1) {
    series.tablePrintFlags[kTableD11A] =
        series.tablePrintFlags[kTableForcedTotals] = 0;
    if (series.forceType == kUnset) series.forceType = 0;
  } else {
    const int start = series.forceStart >= 1 && series.forceStart <= s
                          ? series.forceStart
                          : 1;
    int years = series.x11LastYear - series.x11StartYear + 1;
    if (series.posFirstBackcast != 1) --years;
    if (series.x11LastPeriod != s) --years;
    int ys = 0, ye = 0;
    years = std::min(years, completeYears(series.posFirstObs,
                                          series.posLastObs, s, start, ys, ye));
    if (years < 5) {
      msg(979, {nameOf(labels)});
      ok = 0;
    }
    if (series.forceMode == kUnset)
      series.forceMode =
          series.decompositionMode == DecompositionMode::kAdditive;
  }
  // Seasonal filter.
  series.x11StableUsed = series.x11FilterGroup = 0;
  if (series.x11Type == 2) {
    // A trend adjustment has no seasonal factors to filter: a seasonal
    // filter given with it is refused, with its reason.
    if (series.x11SeasFilter != kUnset) {
      msg(9360, {nameOf(labels)});
      ok = 0;
    }
  } else {
    if (series.x11SeasFilter == kUnset) {
      series.x11SeasFilter = 6;
      std::fill_n(series.x11SeasFilterByPeriod, 12, 6);
    }
    bool anyMsr = false;
    for (int p = 0; p < s; ++p)
      anyMsr = anyMsr || series.x11SeasFilterByPeriod[p] == 6;
    if (series.x11SeasFilter < 6 && anyMsr) series.x11SeasFilter = 6;
    const bool shortSpan = years < 20;
    bool warned = false;
    auto shorten = [&](std::int32_t& code) {
      if (code == 4 && shortSpan) {
        code = 5;
        if (!warned) msg(963);
        warned = true;
      }
      if (code == 5) series.x11StableUsed = 1;
    };
    shorten(series.x11SeasFilter);
    if (series.x11SeasFilter == 0 || series.x11SeasFilter == 2)
      series.x11FilterGroup = 1;
    for (int p = 0; p < s; ++p) {
      shorten(series.x11SeasFilterByPeriod[p]);
      const int c = series.x11SeasFilterByPeriod[p];
      if (c != 0 && c != 2) series.x11FilterGroup = 0;
    }
    series.x11MsrChoice = series.x11SeasFilter == 6 ? 6 : 0;
    if (series.x11MsrChoice) series.tablePrintFlags[kTableFilterChoice] = 1;
  }
  // Henderson trend.
  if (series.trendLength >= 102) {
    msg(943, {101});
    ok = 0;
  } else if (series.trendLength == 1) {
    msg(969);
    ok = 0;
  } else if (series.trendLength > series.extTotalLength) {
    msg(975, {series.trendLength});
    ok = 0;
  }
  series.trendIcRatio = icRatioOfLength(series.trendLength, s);
}

// The switches of the effects taken out of the series before X-11 (EFFECT
// TD, HOL, AO, LS, TC, USERSEAS, USER) and of those taken out of the final
// components (X11 FINAL=).
struct effectSwitches {
  int* effects[7];
  std::int32_t* finals[5];
};

effectSwitches effectSwitchesOf(seriesContext& series) {
  return {{&series.effTd, &series.effHol, &series.effAo, &series.effLs,
           &series.effTc, &series.effUserSeas, &series.effUser},
          {&series.x11FinalHol, &series.x11FinalAO, &series.x11FinalLS,
           &series.x11FinalTC, &series.x11FinalUser}};
}

// 19. Regression effects removed before X-11: without a model none; with
// one, only those whose regressors the model holds (none yet) or whose
// outliers the search covers.
void effectsBeforeX11(regressionLists& regression, seriesContext& series,
                      int modelRequested) {
  const effectSwitches sw = effectSwitchesOf(series);
  const auto& effects = sw.effects;
  const auto& finals = sw.finals;
  bool any = false;
  for (int* e : effects) any = any || *e == 1;
  for (std::int32_t* f : finals) any = any || *f != 0;
  auto clear = [](std::int32_t& e) {
    if (e == 1) e = 0;
  };
  if (any && !modelRequested) {
    for (int* e : effects) clear(*e);
    for (std::int32_t* f : finals) *f = 0;
  } else if (any) {
    // The regressors the model holds so far (those of the statements or a
    // stored model, and the missing-value regressors of step 2), by
    // family; a user-defined regressor counts by its user type while user
    // types exist.  An effect, or a final removal, without regressors of
    // its family is dropped; the outlier kinds searched are always on.
    auto among = [](int t, std::initializer_list<int> set) {
      return std::find(set.begin(), set.end(), t) != set.end();
    };
    int calendar = 0, holiday = 0, user = 0, userSeasonal = 0, u = 0;
    int outliers[3] = {};  // AO (with missing values), LS, TC
    for (int i = 1; i <= regression.regressorCount; ++i) {
      const int t = series.userTypedCount > 0
                        ? userJudgedType(regression, series, i, u)
                        : regression.regressorTypes[i];
      if (among(t, {4,  5,  6,  7,  8,  9,  21, 22, 23, 24, 25,
                    26, 32, 33, 34, 35, 36, 37, 41, 42, 43}))
        ++calendar;
      else if (among(t, {10, 11, 12, 27, 29, 49}))
        ++holiday;
      else if (among(t, {13, 28}))
        ++outliers[0];
      else if (among(t, {14, 15}))
        ++outliers[1];
      else if (t == 39)
        ++outliers[2];
      else if (t == 18)
        ++user;
      else if (t == 38)
        ++userSeasonal;
    }
    if (calendar == 0) clear(series.effTd);
    if (holiday == 0) {
      clear(series.effHol);
      if (!series.easterTest) series.x11FinalHol = 0;
    }
    if (userSeasonal == 0) clear(series.effUserSeas);
    if (user == 0) {
      clear(series.effUser);
      series.x11FinalUser = 0;
    }
    const std::int32_t searched[3] = {series.aoSelected, series.lsSelected,
                                      series.tcSelected};
    std::int32_t* kinds[3][2] = {{&series.effAo, &series.x11FinalAO},
                                 {&series.effLs, &series.x11FinalLS},
                                 {&series.effTc, &series.x11FinalTC}};
    for (int k = 0; k < 3; ++k) {
      if (searched[k]) {
        *kinds[k][0] = 1;
      } else if (outliers[k] == 0) {
        clear(*kinds[k][0]);
        *kinds[k][1] = 0;
      }
    }
  }
  std::fill_n(series.regCounts, 8, 0);
}

// The user-seasonal regressors the model holds so far.
int userSeasonalHeld(const regressionLists& regression,
                     const seriesContext& series) {
  int held = 0, u = 0;
  for (int i = 1; i <= regression.regressorCount; ++i) {
    const int t = series.userTypedCount > 0
                      ? userJudgedType(regression, series, i, u)
                      : regression.regressorTypes[i];
    if (t == kTypeUserSeasonal) ++held;
  }
  return held;
}

// 20.-22. The exact likelihood, the working copies and the
// pseudo-additive restrictions.
void likelihoodAndCopies(groupLayout& groupLayout, const outputLabels& labels,
                         const regressionLists& regression,
                         seriesContext& series, std::int32_t& ok) {
  const int n = series.seriesObsCount;
  double* data = series.workSeries;
  const int first = series.seriesPosInData;
  const effectSwitches sw = effectSwitchesOf(series);
  const auto& effects = sw.effects;
  const auto& finals = sw.finals;
  // 20. Exact likelihood.
  const bool automatic =
      series.autoModelOn || series.tdTestCode > 0 || series.easterTest ||
      series.userRegTest ||
      seriesTransform(series.transformCode) == SeriesTransform::kAuto;
  if ((automatic || series.pickFromList) && series.currentOutFlags != nullptr &&
      series.currentOutFlags[59 - 1]) {
    msg(2507);
    series.currentOutFlags[59 - 1] = 0;
  }
  // The likelihood settings count, not the degrees of the model given: a
  // model without AR terms (or none yet, for an automatic choice) must not
  // fail the check.
  if (automatic && !(series.exactArOption && series.exactMaOption)) {
    msg(2508);
    ok = 0;
  }

  // 21. Working copies.
  series.dataObsFromSeriesStart =
      series.workSeriesLength - series.seriesPosInData + 1;
  std::fill_n(series.originalSeries, groupLayout.workArrayLength + 2, 0.0);
  std::fill_n(series.preparedSeries, groupLayout.workArrayLength + 2, 0.0);
  std::fill_n(series.preparedSeries2, groupLayout.workArrayLength + 2, 0.0);
  const int copied =
      std::min(series.dataObsFromSeriesStart,
               groupLayout.workArrayLength - series.posFirstObs + 1);
  stepcpd(data + first, n, 1, series.originalSeries + series.posFirstObs);
  stepcpd(data + first, copied, 1, series.preparedSeries + series.posFirstObs);
  stepcpd(data + first, copied, 1, series.preparedSeries2 + series.posFirstObs);
  std::fill_n(series.obsUsable, groupLayout.workArrayLength + 2, 0);
  for (int t = series.posFirstObs; t <= series.posLastObs; ++t)
    series.obsUsable[t] =
        series.pseudoAdditive && series.originalSeries[t] <= 0.0 ? 0 : 1;

  // 22. Pseudo-additive restrictions.
  if (series.pseudoAdditive) {
    bool removed = false;
    for (int* e : effects) removed = removed || *e == 1;
    for (std::int32_t* f : finals) removed = removed || *f != 0;
    // A user-seasonal regressor of the model is removed before X-11 once
    // it is fitted, and the pseudo-additive factors cannot take it back:
    // its effect would stay in the adjusted series.
    removed = removed || (series.effUserSeas >= 0 &&
                          userSeasonalHeld(regression, series) > 0);
    if (removed) {
      msg(959);
      ok = 0;
    } else if (series.priorAdjKind >= 2 && series.leapYearFromTd != 0) {
      // No ADJUST statement asked for this prior adjustment: the leap year
      // of the trading-day regressors left the model for it under the log.
      bool single = false;
      for (int i = 1; i <= regression.regressorCount; ++i)
        single = single || regression.regressorLabelCodes[i] == 545;
      msg(9080, {nameOf(labels), single ? "TD1COEF" : "TD",
                 single ? "TD1NOLPYEAR" : "TDNOLPYEAR"});
      ok = 0;
    } else if (series.priorAdjKind >= 2) {
      msg(961);
      ok = 0;
    } else if (series.forecastCount == 0) {
      msg(962);
    }
  }
}

}  // namespace

int EDITOR(groupContext& groupRec, outputContext& out, regarimaWork& regarima,
           seatsWork& seats, seriesContext& seriesRec, stepContext& step,
           x11Work& x11, int x11Requested, int modelRequested,
           std::int32_t& ok) {
  if (!allocateSeriesWork(groupRec, regarima, seats, seriesRec, step, x11)) {
    step.fatal = 1;
    return 0;
  }
  const int s = out.seasonalPeriod;

  // 1. Spans and positions.
  spansAndPositions(out, regarima, seriesRec, step, x11Requested);
  const int n = seriesRec.seriesObsCount;
  const int backcasts = std::max(seriesRec.backcastCount, 0);
  const int first = seriesRec.seriesPosInData, last = first + n - 1;

  // 2. Missing and too large values, with per-period tallies.
  valueTally tally;
  tally.logitDomain =
      modelRequested != 0 &&
      seriesTransform(seriesRec.transformCode) == SeriesTransform::kLogistic;
  if (!tallyValues(groupRec, out, regarima, seriesRec, step, x11Requested,
                   tally, ok))
    return 0;

  // 3.-6. The factoid, the additive rule and the verdicts on the series.
  seriesVerdicts(out, seriesRec, x11Requested, tally, ok);

  // 7.-12. Data beyond the end, missing values, capacity and length, the
  // transformation and prior adjustments.
  const int years = (seriesRec.posLastForecast + seriesRec.x11Period - 1) /
                    seriesRec.x11Period;
  const int fitted = regArimaFitted(regarima, seriesRec, modelRequested);
  spanAndSettingChecks(groupRec, out, regarima, seriesRec, x11Requested, fitted,
                       tally.additiveForced, last, years, ok);

  // 13. Prior adjustments.
  adjsrs(groupRec, regarima, seriesRec, step, seriesRec.modelSpanLength, s,
         seriesRec.seriesStart, seriesRec.fcstTestHoldout,
         seriesRec.forecastCount, seriesRec.backcastCount, ok);
  if (step.fatal) return 0;
  // The prior factors (priorFactorRows values from the first backcast, in
  // element 0 on) divide or are subtracted from the series in the first
  // X-11 pass.
  seriesRec.priorAdjApplied =
      seriesRec.priorAdjKind > 1 && regarima.priorAdjusted > 0 ? 1 : 0;
  seriesRec.priorCopyPos = seriesRec.posFirstBackcast;

  // 14. Warn when no table is printed or saved.
  bool anyPrint = false;
  for (int t = 1; t <= kTableNumberCount; ++t)
    anyPrint = anyPrint || seriesRec.tablePrintFlags[t];
  if (!anyPrint && !step.outputGiven) msg(955);

  // 15.-16. Trading-day and holiday AIC tests.
  const int tdGroup = findGroup(regarima, kGroupTradingDay);
  if (!regressionTests(groupRec, regarima, seriesRec, step, modelRequested,
                       tdGroup, ok))
    return 0;

  // 17. X-11 settings.
  seriesRec.x11TdMode = 0;
  if (x11Requested) x11Settings(out, regarima, seriesRec, years, ok);

  // 18. Length-of-period factors over the extended positions.
  const int beyond =
      seriesRec.posLastForecast == seriesRec.posLastObs
          ? s
          : std::max(0, s - std::max(seriesRec.forecastCount, 0));
  lomfact(groupRec, regarima, s, tdGroup, seriesRec.backcastStart,
          seriesRec.posFirstBackcast, seriesRec.posLastForecast + beyond,
          seriesRec.x11TdMode, 0, seriesRec.effTd, seriesRec.effUser, 0, 0);
  if (step.fatal) return 0;

  // 19. Regression effects removed before X-11.
  effectsBeforeX11(regarima, seriesRec, fitted);

  // 20.-22. Exact likelihood, working copies, pseudo-additive restrictions.
  likelihoodAndCopies(groupRec, out, regarima, seriesRec, ok);

  // 23. End.
  seriesRec.priorAdjFlag = seriesRec.priorAdjApplied > 0 ? 1 : 0;
  if (seriesRec.x11LeadIn > 0)
    seriesRec.x11StartYear = seriesRec.backcastStart.year;
  x11.dataHasMissing = 0;
  // Where savout puts position l: the OUT= row of its date in the group's
  // axis, which has the backcast room before the observations.
  seriesRec.outRowBase =
      static_cast<std::int32_t>(groupRec.backcastRoom) + first - 1;
  seriesRec.outRowShift = seriesRec.posFirstObs;
  seriesRec.backcastLimit = 0;
  // The positions from the data start to the last forecast: the backcasts
  // lie before the data start, in the room the group's axis keeps for them
  // (seriesStartOffset), so they are not counted again here.
  seriesRec.seriesObsPrepared = first - 1 + seriesRec.outRowCountFcst -
                                std::max(seriesRec.backcastCount, 0);
  // The OUT= rows this series fills: the group's backcast slots and
  // observations, and past them the forecast periods when OUTFCST asks for
  // them and a saved table extends beyond the observations.  The group's OUT=
  // rows reach as far as its longest series, whatever its place in the VAR
  // list: the columns are written the work-array length long, and X12OUT
  // keeps the rows every series needs.  Each series writes only its own rows,
  // so a column is the same whichever series came before it.
  const auto groupRows = static_cast<std::int32_t>(groupRec.groupObservations +
                                                   groupRec.backcastRoom);
  seriesRec.outRowEnd = groupRows;
  if (seriesRec.forecastOutput)
    seriesRec.outRowEnd = std::max(
        groupRows, seriesRec.outRowBase + seriesRec.outRowCount - backcasts);
  groupRec.outSeriesLength =
      std::max(groupRec.outSeriesLength, seriesRec.outRowEnd);
  return 0;
}

}  // namespace zov
