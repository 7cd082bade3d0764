#include "regarima/series_prep.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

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

// 976/977/978 (or 972/973/974): the message of the series' period kind.
int byPeriod(int base, int s) { return base + (s == 12 ? 0 : s == 4 ? 1 : 2); }

void check(int status) {
  if (status < 0) rvkFailed(status);
}

// Values too large in magnitude named in the log one by one; the rest are
// counted in one line, so a long run of them keeps the log readable.
constexpr int kLargeValuesListed = 10;

// The warnings of the values above 1e13 of a series that goes on: each of
// the first few with its date and value, then the count of the others.
void reportLargeValues(const x12MainStructure& st, const double* data,
                       int first, int last, int s) {
  int seen = 0;
  for (int i = first; i <= last; ++i) {
    if (chkmag(data[i], kTooLarge, nullptr) >= 0) continue;
    if (++seen > kLargeValuesListed) continue;
    char label[8];
    datlbl(dtadd(st.dataStart, s, i - 1), s, label);
    msg(msgno::kLargeValueAt, {nameOf(st), data[i], label});
  }
  if (seen > kLargeValuesListed)
    msg(msgno::kMoreLargeValues, {seen - kLargeValuesListed, nameOf(st)});
}

// The MissingExtreme factoid of the replaced values.
void missingFactoid(x12MainStructure& st, int missing, int tooLarge,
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
void checkTdGroups(x12MainStructure& st, std::int32_t& ok) {
  const auto in = [](int t, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), t) != set.end();
  };
  const bool transformed = st.transformCode != 0 && st.transformCode != 4 &&
                           !dbleqm(st.transformPower, 1.0);
  bool mismatch = false;
  for (int g = 1; g <= st.groupCount; ++g) {
    const int first = st.groupPointers[g - 1];
    const int count = st.groupPointers[g] - first;
    if (count < 1) continue;
    const int type = st.regressorTypes[first];
    if (!mismatch && in(type, {8, 25, 36, 46, 47, 48})) {
      if (st.tdTestCode != 1 && st.tdTestCode != 3) {
        msg(msgno::kAictestTdMismatch);
        ok = 0;
        mismatch = true;
      } else {
        st.tdTestCode = 3;
        st.stockTdDay = st.regressorParameters[st.regressorPointers[first - 1]];
      }
    } else if (!mismatch && in(type, {4, 21, 32, 41, 42, 43})) {
      const int expected = (count > 1 ? 1 : 4) + (st.leapYearInTd == 0 ? 1 : 0);
      if (st.tdTestCode != expected) {
        msg(msgno::kAictestTdMismatch);
        ok = 0;
        mismatch = true;
      }
    } else if (in(type, {5, 6, 7}) && transformed) {
      if (st.tdTestCode == 1 || st.tdTestCode == 4) {
        msg(st.tdTestCode == 1 ? 957 : 958);
        ok = 0;
      }
    }
  }
  // The likelihood settings count, as in the exact-likelihood check below:
  // an automatic model has no degrees yet.
  if (!st.exactArOption && !st.exactMaOption) ok = 0;
}

}  // namespace

int dbleqm(double a, double b) {
  const bool ma = isMissing(a), mb = isMissing(b);
  if (ma && mb) return 1;
  if (ma || mb) return 0;
  return dbleq(a, b) ? 1 : 0;
}

bool allocateSeriesWork(x12MainStructure& st) {
  const int n = st.workArrayLength;
  const std::size_t bytes = static_cast<std::size_t>(n + 2) * sizeof(double);
  for (double** p : seriesWorkArrays(st)) {
    *p = static_cast<double*>(opsalloc(st.scratchPool, bytes));
    if (*p == nullptr) return scratchDoubles(nullptr, 0), false;
  }
  // The type-of-month codes also hold the 28 codes of the calendar tables.
  for (std::int32_t** p :
       {&st.missingObsFlags, &st.obsUsable, &st.monthTypeCodes}) {
    *p = static_cast<std::int32_t*>(opsalloc(
        st.scratchPool,
        static_cast<std::size_t>(std::max(n + 2, 30)) * sizeof(std::int32_t)));
    if (*p == nullptr) return scratchDoubles(nullptr, 0), false;
  }
  // The series SEATS decomposes, kept by the B pass; set for every series so
  // that no copy of an earlier series is ever read.
  st.seriesCopyForSeats = st.seatsPriorFactors = nullptr;
  if (st.seatsData.handle != nullptr) {
    for (double** p : {&st.seriesCopyForSeats, &st.seatsPriorFactors}) {
      *p = static_cast<double*>(opsalloc(st.scratchPool, bytes));
      if (*p == nullptr) return scratchDoubles(nullptr, 0), false;
      std::fill_n(*p, n + 2, kMissing);
    }
  }
  return true;
}

bool setEasterWindows(x12MainStructure& st, const std::int32_t* windows,
                      int count) {
  st.easterWindows = static_cast<std::int32_t*>(
      opsalloc(st.scratchPool,
               static_cast<std::size_t>(count + 1) * sizeof(std::int32_t)));
  if (st.easterWindows == nullptr) {
    st.easterWindowCount = 0;
    scratchDoubles(nullptr, 0);
    return false;
  }
  st.easterWindows[0] = 0;
  for (int i = 0; i < count; ++i) st.easterWindows[i + 1] = windows[i];
  st.easterWindowCount = count + 1;
  return true;
}

int usrsave(x12MainStructure& st, const double* values, int rows, int columns,
            const std::int32_t* types, int count, const std::int32_t* labels,
            int slot, int copyValues) {
  x12MainStructure::userRegressorSet& a = st.userRegressorSets[slot];
  if (const int g = findGroup(st, kGroupUserDefined); g > 0) {
    for (int r = st.groupPointers[g - 1]; r < st.groupPointers[g]; ++r) {
      const std::int32_t L =
          st.regressorLabelCodes[st.regressorPointers[r - 1]];
      if (L < 1 || L > 52) continue;
      a.coefficients[L] = st.regressorCoefficients[r];
      a.fixed[L] = st.regressorFixed[r];
    }
  }
  if (copyValues == 0) return 0;
  const std::size_t cells = static_cast<std::size_t>(st.workArrayLength) * 52;
  a.data = static_cast<double*>(opsalloc(
      st.scratchPool, std::max<std::size_t>(cells, 1) * sizeof(double)));
  if (a.data == nullptr) {
    scratchDoubles(nullptr, 0);
    st.fatal = 1;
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
void spansAndPositions(x12MainStructure& st, int x11Requested) {
  const int s = st.seasonalPeriod;
  st.x11Period = s;
  st.priorAdjApplied = 0;
  st.easterWindowCount = 0;
  st.missingObsCount = 0;
  st.seriesConstant = 0;
  st.priorFactorCount = 0;
  st.fcstTestHoldout = 0;
  st.seriesObsCount = st.modelSpanLength;
  const int n = st.seriesObsCount;
  st.seriesEnd = dtadd(st.seriesStart, s, n - 1);
  st.spectrumStart = dtadd(st.seriesEnd, s, -95);
  if (dtdiff(st.spectrumStart, st.seriesStart, s) < 0)
    st.spectrumStart = st.seriesStart;
  const int backcasts = std::max(st.backcastCount, 0);
  st.backcastStart = dtadd(st.seriesStart, s, -backcasts);
  st.spanLength = n;
  const int p0 = st.backcastStart.period;
  st.backcastYearStart =
      p0 >= 2 ? seriesDate{st.backcastStart.year, 1} : st.backcastStart;
  st.yearStartLead = st.x11LeadIn = backcasts + (p0 >= 2 ? p0 - 1 : 0);
  st.seriesPosInData = dtdiff(st.seriesStart, st.dataStart, s) + 1;
  st.dataObsFromSeriesStart = st.workSeriesLength - st.seriesPosInData + 1;
  st.extForecastCount = std::max(st.forecastCount, 0);
  st.modelSeriesLength =
      std::min(n + st.extForecastCount, st.dataObsFromSeriesStart);
  st.seriesObsPlusBeyond = n + st.extForecastCount;
  st.extTotalLength = st.seriesObsPlusBeyond + backcasts;
  // OUT= rows: the observations, with the forecasts (or one projected
  // year) when a table that reaches beyond them is saved.
  st.outRowCount = n;
  st.outRowCountFcst = st.outRowCount + st.extForecastCount;
  auto saved = [&](int table) {
    return st.currentOutFlags != nullptr && st.currentOutFlags[table - 1] != 0;
  };
  bool reachesBeyond = false;
  for (int table :
       {9, 24, 27, 29, 30, 31, 32, 139, 141, 142, 164, 166, 167, 168})
    reachesBeyond = reachesBeyond || saved(table);
  if (st.outputGiven && reachesBeyond) {
    if (st.extForecastCount == 0 && (saved(139) || saved(142)))
      st.outRowCount += s;
    else
      st.outRowCount = st.outRowCountFcst;
  }
  if (backcasts > 0) {
    st.outRowCount += backcasts;
    st.outRowCountFcst += backcasts;
  }
  st.x11BackcastRoom = 1;
  extpos(st, st, st.extForecastCount, x11Requested);
  st.x11StartYear = st.seriesStart.year;
  st.x11LastYear = st.seriesEnd.year;
  st.x11LastPeriod = st.seriesEnd.period;
}

// The tallies of the values of the series: missing and too large ones, in
// all and by period, and whether every valid value is zero.
struct valueTally {
  bool noValid[12] = {true, true, true, true, true, true,
                      true, true, true, true, true, true};
  bool allZero = true;
  int missingIn[12] = {}, validIn[12] = {};
  int total = 0, missing = 0, tooLarge = 0;
};

// 2. Missing and too large values, with per-period tallies; each missing
// value gets its regressor.  False when the run fails.
bool tallyValues(x12MainStructure& st, int x11Requested, valueTally& t,
                 std::int32_t& ok) {
  const int s = st.seasonalPeriod;
  const int n = st.seriesObsCount;
  double* data = st.workSeries;
  const int spanFirst = dtdiff(st.modelSpanStart, st.dataStart, s) + 1;
  const int spanLast = dtdiff(st.modelSpanEnd, st.dataStart, s) + 1;
  const int first = st.seriesPosInData, last = first + n - 1;
  st.seriesMax = st.seriesMin = data[first];
  std::fill_n(st.missingObsFlags, st.workArrayLength + 2, 0);
  bool signChecked = false;
  bool* noValid = t.noValid;
  int* missingIn = t.missingIn;
  int* validIn = t.validIn;
  bool& allZero = t.allZero;
  int &total = t.total, &missing = t.missing, &tooLarge = t.tooLarge;
  auto periodOfData = [&](int i) {
    return dtadd(st.dataStart, s, i - 1).period - 1;
  };
  if (st.allMissing) {
    total = missing = n;
  } else {
    for (int i = first; i <= last; ++i) {
      const int c = chkmag(data[i], kTooLarge, nullptr);
      if (c != 0) ++total, ++(c > 0 ? missing : tooLarge);
    }
    // The values above 1e13 of a series that is not refused below are
    // named in the log before they are replaced, whether or not printing
    // is off.
    if (tooLarge > 0 && total < n && total <= kMostMissing)
      reportLargeValues(st, data, first, last, s);
    if (total > kMostMissing) {
      st.seriesMax = st.seriesMin = kMissing;
    } else {
      total = missing = tooLarge = 0;
      for (int i = first; i <= last; ++i) {
        const int k = i - first + 1;
        const int p = periodOfData(i);
        const double x = data[i];
        const int c = chkmag(x, kTooLarge, nullptr);
        if (c == 0) {
          if (i >= spanFirst && i <= spanLast) noValid[p] = false, ++validIn[p];
          if (x != 0.0) allZero = false;
          st.missingObsFlags[st.posFirstObs + k - 1] = 0;
          if (isMissing(st.seriesMax) || x > st.seriesMax) st.seriesMax = x;
          if (isMissing(st.seriesMin) || x < st.seriesMin) st.seriesMin = x;
          if (!signChecked && x <= 0.0) {
            if (st.transformCode == 0) {
              msg(946);
              st.decompositionMode = 1;
              st.transformCode = 4;
              st.transformPower = 1.0;
              signChecked = true;
            } else if (x11Requested && st.decompositionMode != 1) {
              if (!st.pseudoAdditive) {
                msg(948);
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
        st.missingObsCount = 1;
        data[i] = st.missingReplacement;
        st.missingObsFlags[st.posFirstObs + k - 1] = 1;
        ++missingIn[p];
        addreg(st, kMissing, kMissingLabel, k, kGroupMissingValues,
               kTypeMissingValue, 0);
        if (st.fatal) return false;
      }
    }
  }

  return true;
}

// 3.-6. The factoid of missing and extreme values, the additive rule, and
// the verdicts on the series: all missing, too many missing, a period
// without values, constant.
void seriesVerdicts(x12MainStructure& st, int x11Requested, const valueTally& t,
                    std::int32_t& ok) {
  const int s = st.seasonalPeriod;
  const int n = st.seriesObsCount;
  const bool* noValid = t.noValid;
  const int* missingIn = t.missingIn;
  const int* validIn = t.validIn;
  const bool allZero = t.allZero;
  const int total = t.total, missing = t.missing, tooLarge = t.tooLarge;
  // 3. MissingExtreme factoid.
  if (total > 0 && !st.printOff) {
    missingFactoid(st, missing, tooLarge, total);
    if (tooLarge > 0) msg(msgno::kLargeValuesMissing);
  }

  // 4. No X-11 and no transformation: additive.
  if (!x11Requested && (st.transformCode == 0 || st.transformCode == 4 ||
                        dbleqm(st.transformPower, 1.0)))
    st.decompositionMode = 1;

  // 5. Series-level verdicts.
  if (total == n) {
    msg(52, {nameOf(st)});
    ok = 0;
  } else if (total > kMostMissing) {
    char text[81];
    std::memset(text, ' ', sizeof text);
    int length = xmsfmt(currentSession(), text, 80, kCatX12,
                        msgno::kTextMissingOrExtreme, {});
    length = std::clamp(length, 0, 80);
    msg(msgno::kTooManyRegressors, {msgArg::chars(length, text), kMostMissing});
    ok = 0;
  } else if (st.missingObsCount) {
    bool empty = false, thin = false;
    for (int p = 0; p < s; ++p) {
      empty = empty || noValid[p];
      thin = thin || missingIn[p] > validIn[p];
    }
    if (empty) {
      msg(byPeriod(976, s), {nameOf(st)});
      ok = 0;
      st.decompositionMode = 1;
    } else if (thin) {
      msg(byPeriod(972, s), {nameOf(st)});
    }
  }
  // A series refused for its values above 1e13: they are numbers in a unit
  // too small for the procedure, and a larger unit makes them usable.
  if ((total == n || total > kMostMissing) && tooLarge > 0)
    msg(msgno::kRescaleLargeSeries, {nameOf(st)});

  // 6. Constant series.
  if (!isMissing(st.seriesMax) && total < n) {
    if (allZero) {
      msg(53, {nameOf(st)});
      ok = 0;
    } else if (dbleq((st.seriesMax - st.seriesMin) /
                         std::max(std::fabs(st.seriesMax),
                                  std::fabs(st.seriesMin)),
                     0.0)) {
      // Constant relative to the series' own magnitude (not within an
      // absolute 3.834e-20, which every series in units of 1e-20 is).
      msg(949, {nameOf(st)});
      st.seriesConstant = 1;
    }
  }
}

// 7.-12. Data beyond the series end, the model that missing values need,
// capacity and length, and the transformation and prior adjustments that
// cannot go together.
void spanAndSettingChecks(x12MainStructure& st, int x11Requested,
                          int modelRequested, int last, int years,
                          std::int32_t& ok) {
  const int s = st.seasonalPeriod;
  double* data = st.workSeries;
  // 7. Data after the series end, within the forecasts.
  st.missingBeyondSpan = st.nonPositiveBeyondSpan = 0;
  if (last < st.workSeriesLength && st.forecastCount > 0) {
    const int end = std::min(st.workSeriesLength, last + st.forecastCount);
    for (int i = last + 1; i <= end; ++i) {
      const double x = data[i];
      if (chkmag(x, kTooLarge, nullptr) != 0)
        st.missingBeyondSpan = 1;
      else if ((dbleq(x, 0.0) || x < 0.0) && st.transformCode != 4 &&
               !dbleqm(st.transformPower, 1.0))
        st.nonPositiveBeyondSpan = 1;
    }
  }

  // 8. Missing values need a regARIMA model.
  if (st.missingObsCount && !modelRequested) {
    msg(950);
    ok = 0;
  }

  // 9. Capacity and length.
  if (st.posLastForecast > st.workArrayLength) {
    msg(941, {st.posLastForecast, st.workArrayLength});
    ok = 0;
  }
  if (x11Requested && years > st.workArrayLength / s + 1) {
    msg(942, {years, st.workArrayLength / s});
    ok = 0;
  }
  if (st.spanLength < 3 * st.x11Period) {
    msg(940);
    ok = 0;
  }

  // 10. Automatic transformation.
  if (st.transformCode == 0) {
    if (st.priorAdjKind > 1 && st.leapYearInTd == 0) {
      msg(952);
      st.priorAdjKind = 1;
      ok = 0;
    }
    if (st.fixedRegSummary >= 2) {
      msg(2504);
      ok = 0;
    }
  }

  // 11-12. Prior adjustments that the transformation or the additive
  // decomposition rule out.
  st.priorFactorMode = st.decompositionMode == 1 ? 2 : 1;
  if (st.priorAdjKind == 4) {
    if (!dbleqm(st.transformPower, 0.0)) {
      msg(2500);
      ok = 0;
    } else if (st.decompositionMode == 1 && x11Requested) {
      msg(2501);
      ok = 0;
    }
  } else if ((st.priorAdjKind == 2 || st.priorAdjKind == 3) &&
             st.decompositionMode == 1 && x11Requested) {
    msg(st.priorAdjKind == 2 ? 2502 : 2503);
    ok = 0;
  }
}

// 15.-16. The trading-day AIC test, the user-defined regressors kept for
// the regression engine and the holiday AIC test.  False when the run
// fails.
bool regressionTests(x12MainStructure& st, int modelRequested, int tdGroup,
                     std::int32_t& ok) {
  // 15. Trading-day AIC test.
  if (tdGroup == 0) {
    bool userTd = false;
    for (std::int32_t t : st.userRegressorTypes)
      userTd = userTd || t == 4 || t == 5 || t == 8 || t == 9;
    if (userTd && st.tdTestCode > 0) {
      st.tdTestCode = 0;
      st.userRegTest = 1;
    }
  } else if (st.tdTestCode > 0 && st.groupCount > 0) {
    checkTdGroups(st, ok);
  }

  // 16. The user-defined regressors kept for the regression engine to
  // restore (a slot of an earlier series is never read); the holiday AIC
  // test: the candidate without Easter effect first, then the windows of
  // the model's holiday group, or 1, 8 and 15 without one.
  const bool withModel = modelRequested && st.regressorCount > 0;
  st.userRegressorSets[0].data = nullptr;
  int holGroup = 0;
  if (withModel) {
    if (findGroup(st, kGroupUserDefined) > 0 &&
        (st.userFixedFlag != 0 ||
         (st.userRegressorCount > 0 && st.autoModelOn))) {
      usrsave(st, st.userData, st.userDataRows, st.dataRegressorCount,
              st.userRegressorTypes, st.userRegressorCount,
              st.userRegressorLabels, 0, 1);
      if (st.fatal) return false;
    }
    holGroup = findGroup(st, kGroupHoliday);
    if (holGroup == 0) holGroup = findGroup(st, kGroupHoliday2);
  }
  if (st.easterTest && holGroup > 0) {
    const int first = st.groupPointers[holGroup - 1];
    const int count = st.groupPointers[holGroup] - first;
    std::int32_t windows[81];
    for (int j = 0; j < count; ++j)
      windows[j] = st.regressorParameters[st.regressorPointers[first + j - 1]];
    setEasterWindows(st, windows, count);
  } else if (st.easterTest) {
    const std::int32_t windows[] = {1, 8, 15};
    setEasterWindows(st, windows, 3);
    st.x11FinalHol = 1;
  }

  return true;
}

// 17. X-11 settings: prior factors, forcing, the seasonal filter and the
// Henderson trend.
void x11Settings(x12MainStructure& st, int years, std::int32_t& ok) {
  const int s = st.seasonalPeriod;
  st.x11SfStepFlag = 0;
  std::fill_n(st.tdPriorWeights, 7, st.decompositionMode == 0 ? 1.0 : 0.0);
  if (ok && st.decompositionMode != 1) {
    const int rows = st.priorAdjApplied != 0 ? st.priorFactorRows : 0;
    for (int i = 0; i < rows; ++i) {
      if (dbleq(st.priorFactors[i], 0.0)) st.priorFactors[i] = 1.0;
      if (st.priorFactors[i] < 0.0) ok = 0;
    }
  }
  // Forcing: five complete years from the forcing start.
  if (st.forceType < 1) {
    st.tablePrintFlags[kTableD11A] = st.tablePrintFlags[kTableForcedTotals] =
        0;
    if (st.forceType == kUnset) st.forceType = 0;
  } else {
    const int start =
        st.forceStart >= 1 && st.forceStart <= s ? st.forceStart : 1;
    int ys = 0, ye = 0;
    if (completeYears(st.posFirstBackcast, st.posLastObs, s, start, ys, ye) <
        5) {
      msg(979, {nameOf(st)});
      ok = 0;
    }
    if (st.forceMode == kUnset) st.forceMode = st.decompositionMode == 1;
  }
  // Seasonal filter.
  st.x11StableUsed = st.x11FilterGroup = 0;
  if (st.x11Type == 2) {
    if (st.x11SeasFilter != kUnset) ok = 0;
  } else {
    if (st.x11SeasFilter == kUnset) {
      st.x11SeasFilter = 6;
      std::fill_n(st.x11SeasFilterByPeriod, 12, 6);
    }
    bool anyMsr = false;
    for (int p = 0; p < s; ++p)
      anyMsr = anyMsr || st.x11SeasFilterByPeriod[p] == 6;
    if (st.x11SeasFilter < 6 && anyMsr) st.x11SeasFilter = 6;
    const bool shortSpan = years < 20;
    bool warned = false;
    auto shorten = [&](std::int32_t& code) {
      if (code == 4 && shortSpan) {
        code = 5;
        if (!warned) msg(963);
        warned = true;
      }
      if (code == 5) st.x11StableUsed = 1;
    };
    shorten(st.x11SeasFilter);
    if (st.x11SeasFilter == 0 || st.x11SeasFilter == 2) st.x11FilterGroup = 1;
    for (int p = 0; p < s; ++p) {
      shorten(st.x11SeasFilterByPeriod[p]);
      const int c = st.x11SeasFilterByPeriod[p];
      if (c != 0 && c != 2) st.x11FilterGroup = 0;
    }
    st.x11MsrChoice = st.x11SeasFilter == 6 ? 6 : 0;
    if (st.x11MsrChoice) st.tablePrintFlags[kTableFilterChoice] = 1;
  }
  // Henderson trend.
  if (st.trendLength >= 102) {
    msg(943, {101});
    ok = 0;
  } else if (st.trendLength == 1) {
    msg(969);
    ok = 0;
  } else if (st.trendLength > st.extTotalLength) {
    msg(975, {st.trendLength});
    ok = 0;
  }
  st.trendIcRatio = icRatioOfLength(st.trendLength, s);
}

// 19. Regression effects removed before X-11: without a model none; with
// one, only those whose regressors the model holds (none yet) or whose
// outliers the search covers.
void effectsBeforeX11(x12MainStructure& st, int modelRequested) {
  int* effects[] = {&st.effTd, &st.effHol,      &st.effAo,  &st.effLs,
                    &st.effTc, &st.effUserSeas, &st.effUser};
  std::int32_t* finals[] = {&st.x11FinalHol, &st.x11FinalAO, &st.x11FinalLS,
                            &st.x11FinalTC, &st.x11FinalUser};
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
    for (int i = 1; i <= st.regressorCount; ++i) {
      const int t = st.userTypedCount > 0 ? userJudgedType(st, i, u)
                                          : st.regressorTypes[i];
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
    if (calendar == 0) clear(st.effTd);
    if (holiday == 0) {
      clear(st.effHol);
      if (!st.easterTest) st.x11FinalHol = 0;
    }
    if (userSeasonal == 0) clear(st.effUserSeas);
    if (user == 0) {
      clear(st.effUser);
      st.x11FinalUser = 0;
    }
    const std::int32_t searched[3] = {st.aoSelected, st.lsSelected,
                                      st.tcSelected};
    std::int32_t* kinds[3][2] = {{&st.effAo, &st.x11FinalAO},
                                 {&st.effLs, &st.x11FinalLS},
                                 {&st.effTc, &st.x11FinalTC}};
    for (int k = 0; k < 3; ++k) {
      if (searched[k]) {
        *kinds[k][0] = 1;
      } else if (outliers[k] == 0) {
        clear(*kinds[k][0]);
        *kinds[k][1] = 0;
      }
    }
  }
  std::fill_n(st.regCounts, 8, 0);
}

// 20.-22. The exact likelihood, the working copies and the
// pseudo-additive restrictions.
void likelihoodAndCopies(x12MainStructure& st, std::int32_t& ok) {
  const int n = st.seriesObsCount;
  double* data = st.workSeries;
  const int first = st.seriesPosInData;
  int* effects[] = {&st.effTd, &st.effHol,      &st.effAo,  &st.effLs,
                    &st.effTc, &st.effUserSeas, &st.effUser};
  std::int32_t* finals[] = {&st.x11FinalHol, &st.x11FinalAO, &st.x11FinalLS,
                            &st.x11FinalTC, &st.x11FinalUser};
  // 20. Exact likelihood.
  const bool automatic = st.autoModelOn || st.tdTestCode > 0 || st.easterTest ||
                         st.userRegTest || st.transformCode == 0;
  if ((automatic || st.pickFromList) && st.currentOutFlags != nullptr &&
      st.currentOutFlags[59 - 1]) {
    msg(2507);
    st.currentOutFlags[59 - 1] = 0;
  }
  // The likelihood settings count, not the degrees of the model given: a
  // model without AR terms (or none yet, for an automatic choice) must not
  // fail the check.
  if (automatic && !(st.exactArOption && st.exactMaOption)) {
    msg(2508);
    ok = 0;
  }

  // 21. Working copies.
  st.dataObsFromSeriesStart = st.workSeriesLength - st.seriesPosInData + 1;
  std::fill_n(st.originalSeries, st.workArrayLength + 2, 0.0);
  std::fill_n(st.preparedSeries, st.workArrayLength + 2, 0.0);
  std::fill_n(st.preparedSeries2, st.workArrayLength + 2, 0.0);
  const int copied = std::min(st.dataObsFromSeriesStart,
                              st.workArrayLength - st.posFirstObs + 1);
  stepcpd(data + first, n, 1, st.originalSeries + st.posFirstObs);
  stepcpd(data + first, copied, 1, st.preparedSeries + st.posFirstObs);
  stepcpd(data + first, copied, 1, st.preparedSeries2 + st.posFirstObs);
  std::fill_n(st.obsUsable, st.workArrayLength + 2, 0);
  for (int t = st.posFirstObs; t <= st.posLastObs; ++t)
    st.obsUsable[t] = st.pseudoAdditive && st.originalSeries[t] <= 0.0 ? 0 : 1;

  // 22. Pseudo-additive restrictions.
  if (st.pseudoAdditive) {
    bool removed = false;
    for (int* e : effects) removed = removed || *e == 1;
    for (std::int32_t* f : finals) removed = removed || *f != 0;
    if (removed) {
      msg(959);
      ok = 0;
    } else if (st.priorAdjKind >= 2) {
      msg(961);
      ok = 0;
    } else if (st.forecastCount == 0) {
      msg(962);
    }
  }
}

}  // namespace

int EDITOR(x12MainStructure& st, int x11Requested, int modelRequested,
           std::int32_t& ok) {
  if (!allocateSeriesWork(st)) {
    st.fatal = 1;
    return 0;
  }
  const int s = st.seasonalPeriod;

  // 1. Spans and positions.
  spansAndPositions(st, x11Requested);
  const int n = st.seriesObsCount;
  const int backcasts = std::max(st.backcastCount, 0);
  const int first = st.seriesPosInData, last = first + n - 1;

  // 2. Missing and too large values, with per-period tallies.
  valueTally tally;
  if (!tallyValues(st, x11Requested, tally, ok)) return 0;

  // 3.-6. The factoid, the additive rule and the verdicts on the series.
  seriesVerdicts(st, x11Requested, tally, ok);

  // 7.-12. Data beyond the end, missing values, capacity and length, the
  // transformation and prior adjustments.
  const int years = (st.posLastForecast + st.x11Period - 1) / st.x11Period;
  spanAndSettingChecks(st, x11Requested, modelRequested, last, years, ok);

  // 13. Prior adjustments.
  adjsrs(st, st.modelSpanLength, s, st.seriesStart, st.fcstTestHoldout,
         st.forecastCount, st.backcastCount, ok);
  if (st.fatal) return 0;
  // The prior factors (priorFactorRows values from the first backcast, in
  // element 0 on) divide or are subtracted from the series in the first
  // X-11 pass.
  st.priorAdjApplied = st.priorAdjKind > 1 && st.priorAdjusted > 0 ? 1 : 0;
  st.priorCopyPos = st.posFirstBackcast;

  // 14. Warn when no table is printed or saved.
  bool anyPrint = false;
  for (int t = 1; t <= kTableNumberCount; ++t)
    anyPrint = anyPrint || st.tablePrintFlags[t];
  if (!anyPrint && !st.outputGiven) msg(955);

  // 15.-16. Trading-day and holiday AIC tests.
  const int tdGroup = findGroup(st, kGroupTradingDay);
  if (!regressionTests(st, modelRequested, tdGroup, ok)) return 0;

  // 17. X-11 settings.
  st.x11TdMode = 0;
  if (x11Requested) x11Settings(st, years, ok);

  // 18. Length-of-period factors over the extended positions.
  const int beyond = st.posLastForecast == st.posLastObs
                         ? s
                         : std::max(0, s - std::max(st.forecastCount, 0));
  lomfact(st, s, tdGroup, st.backcastStart, st.posFirstBackcast,
          st.posLastForecast + beyond, st.x11TdMode, 0, st.effTd, st.effUser, 0,
          0);
  if (st.fatal) return 0;

  // 19. Regression effects removed before X-11.
  effectsBeforeX11(st, modelRequested);

  // 20.-22. Exact likelihood, working copies, pseudo-additive restrictions.
  likelihoodAndCopies(st, ok);

  // 23. End.
  st.priorAdjFlag = st.priorAdjApplied > 0 ? 1 : 0;
  if (st.x11LeadIn > 0) st.x11StartYear = st.backcastStart.year;
  st.dataHasMissing = 0;
  // Where savout puts position l: the OUT= row of its date in the group's
  // axis, which has the backcast room before the observations.
  st.outRowBase = static_cast<std::int32_t>(st.backcastRoom) + first - 1;
  st.outRowShift = st.posFirstObs;
  st.backcastLimit = 0;
  st.seriesObsPrepared = first - 1 + st.outRowCountFcst;
  // OUT= rows reach past the observations when OUTFCST asks for the
  // forecast periods and a saved table extends beyond them.  Every column of a
  // group has the same length, so the rows grow only before the group's first
  // column.
  if (st.outColumnsWritten == 0 && (st.forecastOutput || st.forecast.outFcst))
    st.outSeriesLength = std::max(st.outSeriesLength,
                                  st.outRowBase + st.outRowCount - backcasts);
  return 0;
}

}  // namespace zov
