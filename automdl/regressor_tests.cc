// AICC tests of regression groups: the trading-day regressors (with every
// calendar group) and the user-defined regressors stay in the model when
// the fit with them has the smaller AICC.
#include <algorithm>
#include <cmath>
#include <optional>

#include "automdl/automdl.h"
#include "automdl/fit_support.h"
#include "automdl/model_checks.h"
#include "automdl/model_tables.h"
#include "automdl/snapshots.h"
#include "common/messages.h"
#include "common/table_numbers.h"
#include "numeric/missing.h"
#include "numeric/packed.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "output/objects.h"
#include "regarima/engine_helpers.h"
#include "regarima/model_reports.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"
#include "regarima/rgarma.h"

namespace zov {
namespace {

// The caller's X-11 print switch, set for the trial fits and put back on
// every way out.
struct printSwitch {
  std::int32_t& flag;
  std::int32_t saved;
  printSwitch(std::int32_t& f, bool quiet) : flag(f), saved(f) {
    if (quiet) flag = 1;
  }
  ~printSwitch() { flag = saved; }
};

bool calendarType(int t) {
  return (t >= 4 && t <= 9) || (t >= 21 && t <= 26) || (t >= 32 && t <= 37) ||
         (t >= 41 && t <= 43);
}

// Deletes every calendar group, from the last to the first.
void deleteCalendarGroups(regressionLists& regression, stepControl& control,
                          int rows) {
  for (int g = regression.groupCount; g >= 1; --g) {
    const int firstReg = regression.groupPointers[g - 1];
    if (!calendarType(regression.regressorTypes[firstReg])) continue;
    delreg(regression, control, firstReg, rows,
           regression.groupPointers[g] - firstReg);
    if (control.fatal) return;
  }
}

bool transformedSeries(const seriesSelections& s) {
  return seriesTransform(s.transformCode) != SeriesTransform::kNone &&
         !dbleq(s.transformPower, 1.0);
}

// Adds the trading-day regressors of the kind tdTestCode names and, for
// the codes 1 and 4, marks the length-of-period effect as coming with them:
// on an untransformed series it is a regressor (length of month or of
// quarter for a trend-only model, else leap year), on a transformed one a
// prior adjustment of that kind.  A transformed series whose prior
// adjustment already holds a length-of-period or leap-year effect (given
// by ADJUST) keeps that one: its factors are those the model is fitted
// to, so they are the ones the model names and stores, and they stay
// when the trading day goes again.
void addTradingDay(outputLabels& labels, regarimaWork& regarima,
                   seriesContext& series, stepControl& control,
                   bool trendOnly) {
  const bool lengthGiven = transformedSeries(series) && series.priorAdjKind > 1;
  if ((series.tdTestCode == 1 || series.tdTestCode == 4) && !lengthGiven) {
    regarima.tdWithLeapYear = 1;
    const int kind = !trendOnly                    ? 4
                     : labels.seasonalPeriod == 12 ? 2
                     : labels.seasonalPeriod == 4  ? 3
                                                   : 0;
    if (!transformedSeries(series)) {
      if (kind != 0) {
        const int code = kind == 4 ? 306 : kind == 2 ? 304 : 305;
        addreg(labels, regarima, series, control, kMissing, code, 0, code,
               kind == 4 ? 7 : kind + 3, 0);
      }
      if (control.fatal) return;
    } else if (kind != 0) {
      series.priorAdjKind = kind;
    }
  }
  addcal(labels, regarima, series, control, series.stockTdDay,
         series.seriesStart, 0, 0, labels.seasonalPeriod, series.tdTestCode, 0,
         0);
}

// The length-of-period effect that came with the trading-day regressors
// goes into the prior factors of a transformed series (multiplied into
// those there are), and the model series is rebuilt over them.
void foldCalendarPrior(groupLayout& groupLayout, outputLabels& labels,
                       calendarWork& calendar, seriesContext& seriesRec,
                       stepContext& step, double* series) {
  const std::vector<double> b =
      calendarPriorFactors(labels, calendar, seriesRec);
  for (int k = 0; k < calendar.priorFactorRows; ++k)
    calendar.priorFactors[k] =
        calendar.priorAdjusted > 0
            ? b[static_cast<std::size_t>(k)] * calendar.priorFactors[k]
            : b[static_cast<std::size_t>(k)];
  calendar.priorAdjusted = 1;
  rebuildModelSeries(groupLayout, labels, calendar, seriesRec, step, series);
}

// The reverse: the calendar factors of the adjustment kind leave the prior
// factors (any other prior factors stay), and the model series is rebuilt.
// The factors are off when nothing but the calendar effect was in them.
void takeCalendarPrior(groupLayout& groupLayout, outputLabels& labels,
                       calendarWork& calendar, seriesContext& seriesRec,
                       stepContext& step, double* series) {
  const std::vector<double> b =
      calendarPriorFactors(labels, calendar, seriesRec);
  bool neutral = true;
  for (int k = 0; k < calendar.priorFactorRows; ++k) {
    calendar.priorFactors[k] /= b[static_cast<std::size_t>(k)];
    neutral = neutral && std::fabs(calendar.priorFactors[k] - 1.0) < 1e-12;
  }
  if (neutral) {
    std::fill_n(calendar.priorFactors, calendar.priorFactorRows, 1.0);
    calendar.priorAdjusted = 0;
  }
  rebuildModelSeries(groupLayout, labels, calendar, seriesRec, step, series);
}

// Whether the prior factors hold a calendar effect that a test may take
// out: the series is transformed and the factors are there.
bool calendarPriorHeld(const calendarWork& calendar,
                       const seriesSelections& selections) {
  return transformedSeries(selections) && selections.priorAdjKind > 1 &&
         calendar.priorFactors != nullptr;
}

// Deletes every calendar group and, when the length-of-period effect came
// with the trading day, ends that treatment: the effect leaves the prior
// factors of a transformed series, whose adjustment kind becomes
// kindAfter.  True when the prior factors changed.
bool dropTradingDay(groupLayout& groupLayout, outputLabels& labels,
                    regarimaWork& regarima, seriesContext& seriesRec,
                    stepContext& step, double* series, int rows,
                    int kindAfter) {
  deleteCalendarGroups(regarima, step, rows);
  if (step.fatal || !regarima.tdWithLeapYear) return false;
  regarima.tdWithLeapYear = 0;
  if (!calendarPriorHeld(regarima, seriesRec)) return false;
  takeCalendarPrior(groupLayout, labels, regarima, seriesRec, step, series);
  seriesRec.priorAdjKind = kindAfter;
  return true;
}

// The trading-day group (303; the stock trading-day group 307 when the
// test is of code 3) and the holiday group (309, else 328): 0 when absent.
int tradingDayGroup(regressionLists& regression,
                    userRegressorSettings& userSettings) {
  const int g = findGroup(regression, kGroupTradingDay);
  return g == 0 && userSettings.tdTestCode == 3
             ? findGroup(regression, kGroupStockTradingDay)
             : g;
}
int holidayGroup(regressionLists& s) {
  const int g = findGroup(s, kGroupHoliday);
  return g != 0 ? g : findGroup(s, kGroupHoliday2);
}

// One fit of a test on the current design matrix; false when it failed.
bool testFit(groupContext& group, outputContext& out, regarimaWork& regarima,
             seriesContext& series, stepContext& step, double* residuals,
             std::int32_t& m, std::int32_t& nEff) {
  // Only a tolerant fit (automatic choice, candidate selection) reports a
  // failure by clearing its flag; a strict one reports it in its error code.
  const std::int32_t wasTolerant =
      series.autoModelOn || series.pickFromList ? 1 : 0;
  std::int32_t tolerant = wasTolerant;
  estimateModel(group, out, regarima, series, step, residuals, m, nEff,
                tolerant);
  if (step.fatal) return false;
  if ((wasTolerant && !tolerant) || estimationFailed(regarima.estimationError))
    return false;
  return true;
}

// The estimation after a decision, with the caller's output switch; true
// when it was tolerant (automatic choice, candidate selection) and failed.
bool finalFitFailed(groupContext& group, outputContext& out,
                    regarimaWork& regarima, seriesContext& series,
                    stepContext& step, double* residuals, std::int32_t& m,
                    std::int32_t& nEff, std::int32_t print) {
  const int wasTolerant = series.autoModelOn || series.pickFromList ? 1 : 0;
  int tolerant = wasTolerant, mm = 0, ne = 0;
  rgarma(group, out, regarima, series, step,
         estimationOptionsOf(regarima, series), 1, print, residuals, mm, ne,
         tolerant);
  m = mm;
  nEff = ne;
  return wasTolerant && !tolerant;
}

// Whether print item `item` is set (0 names none).
bool itemPrinted(const seriesSelections& s, std::int32_t item) {
  return item > 0 && item < 378 && s.tablePrintFlags[item] != 0;
}

}  // namespace

bool keepGroup(double without, double with, bool presentAtEntry) {
  if (std::isnan(without) || std::isnan(with)) return presentAtEntry;
  return without > with + 0.0;
}

namespace {

// The MLESummary factoid of a test (titled by message `title`): the AICC
// limit and the model kept (wider when the group stays).  Opened with its
// row; closeChoice ends it.
void* openChoice(outputContext& s, int title, textValue chosen, bool stays) {
  void* f = createFactoid(s, "oqa.x12.MLESummary", "MLESummary",
                          {attrMsg(rvk::kFactoidTitle, title)});
  rvkSend(
      f, rvk::kAddItem,
      {attrText(rvk::kLabel, xtvmsga(637, 1903, {0.0})),
       attrText(rvk::kValue, chosen), attrInt(rvk::kWidth, stays ? 33 : 30)});
  return f;
}
void closeChoice(const outputContext& s, void* f) {
  closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                   attrText(rvk::kValue, variableTitle(s))});
}
void choiceFactoid(outputContext& s, int title, textValue chosen,
                   bool stays) {
  closeChoice(s, openChoice(s, title, chosen, stays));
}

// The comparison of the fits without and with the group, each record
// named by the model it stands for (messages `without`, and `with` with its
// argument).
void comparisonFactoid(outputContext& out, estimationWork& estimation,
                       mleStatistics (&records)[2], int without, int with,
                       msgArgs withArgs = {}) {
  records[0].nameLength = static_cast<std::int16_t>(
      messageText(637, without, records[0].name, sizeof records[0].name));
  records[1].nameLength = static_cast<std::int16_t>(messageText(
      637, with, records[1].name, sizeof records[1].name, withArgs));
  prtmlcmp(out, 0, records, true, estimation.estimationError);
}

// The AICC of the fit just made, on the scale of the data: the
// likelihood carries the Jacobian of the transformation and of the prior
// factors of each observation.  Without the data at hand, the AICC of the
// model series as it stands.  The statistics go into `record` when given,
// with the likelihood notes when `notes` is set.
double dataAicc(outputContext& out, regarimaWork& regarima,
                seriesContext& seriesRec, const double* series, int n,
                mleStatistics* record = nullptr, bool notes = false) {
  if (seriesRec.preparedSeries == nullptr || regarima.priorFactors == nullptr) {
    if (record != nullptr)
      *record =
          statisticsOf(out, regarima, seriesRec, series, n,
                       kEngineTransformNone, 1.0, nullptr, notes);
    return criteriaOf(out, regarima, seriesRec, series, n,
                      kEngineTransformNone, 1.0)
        .aicc;
  }
  // Each missing observation counts as in the final model's summary.
  const std::vector<double> observed =
      likelihoodData(seriesRec, seriesRec.preparedSeries, n);
  const double* data = observed.data();
  std::vector<double> priors(static_cast<std::size_t>(n), 1.0);
  const int offset = dtdiff(seriesRec.seriesStart, regarima.priorFactorStart,
                            out.seasonalPeriod);
  if (seriesRec.priorFactorMode != PriorFactorMode::kAdditive)
    for (int i = 0; i < n; ++i)
      if (offset + i >= 0 && offset + i < regarima.priorFactorRows)
        priors[static_cast<std::size_t>(i)] = regarima.priorFactors[offset + i];
  const int code = transformedSeries(seriesRec)
                       ? engineTransformCode(seriesRec.transformCode)
                       : kEngineTransformNone;
  const double lambda =
      transformedSeries(seriesRec) ? seriesRec.transformPower : 1.0;
  if (record != nullptr)
    *record = statisticsOf(out, regarima, seriesRec, data, n, code, lambda,
                           priors.data(), notes);
  return criteriaOf(out, regarima, seriesRec, data, n, code, lambda,
                    priors.data())
      .aicc;
}

}  // namespace

int tdaic(groupContext& groupRec, outputContext& out, regarimaWork& regarima,
          seriesContext& seriesRec, stepContext& step, x11Work& x11,
          double* series, double* residuals, std::int32_t& effectiveObs,
          std::int32_t& residualCount, std::int32_t& designSize,
          std::int32_t& failFlag, std::int32_t& tdPos, std::int32_t& trendOnly,
          std::int32_t& finalPrint, std::int32_t& printItem,
          std::int32_t& notesItem, std::int32_t&, std::int32_t&,
          std::int32_t& printOffFlag) {
  const int n = seriesRec.modelSpanLength;
  designSize = 0;
  const bool printA = itemPrinted(seriesRec, printItem);
  const bool printB = printA && itemPrinted(seriesRec, notesItem);
  tdPos = findGroup(regarima, kGroupTradingDay);
  if (tdPos == 0) tdPos = findGroup(regarima, kGroupStockTradingDay);
  const bool present = tdPos != 0;
  // The caller's prior factors (A) and model series (C), put back when the
  // model the caller had stays.
  const std::vector<double> savedFactors =
      regarima.priorFactors != nullptr
          ? std::vector<double>(
                regarima.priorFactors,
                regarima.priorFactors + std::max(regarima.priorFactorRows, 0))
          : std::vector<double>();
  const std::vector<double> savedSeries(
      series, series + modelSeriesCount(groupRec, seriesRec));
  // The model as the caller left it, starting values and all: a revert
  // estimates it again from there, so the model kept has the estimates it
  // has without the test (from the first fit's estimates the minimiser
  // stops within its tolerance of them, elsewhere on a flat likelihood).
  modelCopy caller;
  saveModel(regarima, seriesRec, caller);
  std::int32_t m = 0, nEff = 0;
  // First fit: the model as the caller left it.
  if (!testFit(groupRec, out, regarima, seriesRec, step, residuals, m, nEff)) {
    if (!step.fatal) failFlag = 1;
    return 0;
  }
  regarima.estimationError = 0;
  std::optional<printSwitch> quiet(std::in_place, printOffFlag, !printA);
  mleStatistics records[2];  // without, with the group
  const double first = dataAicc(out, regarima, seriesRec, series, n,
                                printA ? &records[present ? 1 : 0] : nullptr);
  const std::int32_t leapAtEntry = regarima.tdWithLeapYear;
  const std::int32_t kindAtEntry = seriesRec.priorAdjKind;
  const std::int32_t priorOnAtEntry = regarima.priorAdjusted;
  bool folded = false;

  if (!present) {
    // The trading-day regressors and, for the test codes 1 and 4, the
    // length-of-period or leap-year effect: a regressor of an
    // untransformed series, else prior factors of the kind just set.
    addTradingDay(out, regarima, seriesRec, step, trendOnly != 0);
    if (step.fatal) return 0;
    if (kindAtEntry <= 1 && regarima.tdWithLeapYear &&
        calendarPriorHeld(regarima, seriesRec)) {
      foldCalendarPrior(groupRec, out, regarima, seriesRec, step, series);
      if (step.fatal) return 0;
      folded = true;
    }
  } else {
    // The length-of-period effect leaves the prior factors with the
    // trading day, whatever the transformation.
    dropTradingDay(groupRec, out, regarima, seriesRec, step, series,
                   std::max(regarima.designRows, n), 1);
    if (step.fatal) return 0;
    if (leapAtEntry) seriesRec.priorAdjKind = 1;
  }
  const int end = regarima.factorPointers[regarima.factorGroups[3] - 1];
  for (int k = 1; k < end; ++k)
    if (!regarima.arimaFixed[k]) regarima.arimaCoefficients[k] = kMissing;
  designFor(groupRec, out, regarima, seriesRec, step, series, n,
            seriesRec.forecastCount);
  if (step.fatal) return 0;
  if (!testFit(groupRec, out, regarima, seriesRec, step, residuals, m, nEff)) {
    if (!step.fatal) failFlag = 1;
    residualCount = m;
    effectiveObs = nEff;
    return 0;
  }
  const double second =
      dataAicc(out, regarima, seriesRec, series, n,
               printA ? &records[present ? 0 : 1] : nullptr, printB);
  // The caller's print switch again for what follows the decision.
  quiet.reset();
  if (printA) {
    if (seriesRec.tdTestCode == 3)
      comparisonFactoid(out, regarima, records, msgno::kTextNoTradingDay, 307,
                        {seriesRec.stockTdDay});
    else
      comparisonFactoid(out, regarima, records, msgno::kTextNoTradingDay,
                        303);
  }
  const double with = present ? first : second;
  const double without = present ? second : first;
  const bool keep = keepGroup(without, with, present);
  if (printA)
    choiceFactoid(out, msgno::kTextTradingDayChoice,
                  !keep ? xtvmsg(637, msgno::kTextNoTradingDay)
                  : seriesRec.tdTestCode == 3
                      ? xtvmsga(637, 307, {seriesRec.stockTdDay})
                      : xtvmsg(637, 303),
                  keep);
  if (keep != present) {
    // The trial model stands: added (2) or removed (1), with the prior
    // factors that go with it.
    tdPos = present ? 1 : 2;
    if (folded && regarima.priorNamesLength == 0)
      nameCalendarPrior(regarima, seriesRec);
    if (folded || (present && leapAtEntry))
      publishPriorFactors(groupRec, regarima, seriesRec, step, x11);
  } else {
    // The caller's model again, with its prior factors and series (the
    // factors as saved, so any other prior adjustment stays), estimated.
    if (!savedFactors.empty())
      std::copy(savedFactors.begin(), savedFactors.end(),
                regarima.priorFactors);
    regarima.priorAdjusted = priorOnAtEntry;
    seriesRec.priorAdjKind = kindAtEntry;
    std::copy(savedSeries.begin(), savedSeries.end(), series);
    restoreModel(groupRec, regarima, seriesRec, caller, false);
    regarima.tdWithLeapYear = leapAtEntry;
    designFor(groupRec, out, regarima, seriesRec, step, series, n,
              seriesRec.forecastCount);
    if (step.fatal) return 0;
    const bool failedAgain =
        finalFitFailed(groupRec, out, regarima, seriesRec, step, residuals, m,
                       nEff, finalPrint);
    if (step.fatal) return 0;
    if (failedAgain) setfatal(step);
    tdPos = 0;
  }
  residualCount = m;
  effectiveObs = nEff;
  return 0;
}

int useraic(groupContext& groupRec, outputContext& out, regarimaWork& regarima,
            seriesContext& seriesRec, stepContext& step, double* series,
            double* residuals, std::int32_t& effectiveObs,
            std::int32_t& residualCount, std::int32_t& designSize,
            std::int32_t& failFlag, std::int32_t& finalPrint,
            std::int32_t& printItem, std::int32_t& notesItem, std::int32_t&,
            std::int32_t&, std::int32_t& printOffFlag) {
  const int n = seriesRec.modelSpanLength;
  designSize = 0;
  const bool printA = itemPrinted(seriesRec, printItem);
  const bool printB = printA && itemPrinted(seriesRec, notesItem);
  std::optional<printSwitch> quiet(std::in_place, printOffFlag, !printA);
  std::int32_t m = 0, nEff = 0;
  auto fit = [&]() {
    const std::int32_t wasTolerant =
        seriesRec.autoModelOn || seriesRec.pickFromList ? 1 : 0;
    std::int32_t tolerant = wasTolerant;
    estimateModel(groupRec, out, regarima, seriesRec, step, residuals, m, nEff,
                  tolerant);
    residualCount = m;
    effectiveObs = nEff;
    if (step.fatal) return false;
    if (wasTolerant && !tolerant) {
      // The series ends here: its cause (a singular regression matrix, a
      // failed ARMA filter) is said before the caller's general line.
      prterr(out, regarima, seriesRec, step, nEff, 1);
      if (!step.fatal) setfatal(step);
      return false;
    }
    if (estimationFailed(regarima.estimationError)) {
      failFlag = 1;
      return false;
    }
    regarima.estimationError = 0;
    return true;
  };
  designFor(groupRec, out, regarima, seriesRec, step, series, n,
            seriesRec.forecastCount);
  if (step.fatal || !fit()) return 0;
  // The AICCs on the scale of the data, as the trading-day test has them.
  mleStatistics records[2];  // without, with the group
  const double with = dataAicc(out, regarima, seriesRec, series, n,
                               printA ? &records[1] : nullptr);
  const int g = findGroup(regarima, 317);
  if (g == 0) return 0;
  modelCopy withGroup;
  saveModel(regarima, seriesRec, withGroup);
  const std::int32_t userCount = regarima.userRegressorCount;
  const int firstReg = regarima.groupPointers[g - 1];
  delreg(regarima, step, firstReg, std::max(regarima.designRows, n),
         regarima.groupPointers[g] - firstReg);
  if (step.fatal) return 0;
  regarima.userRegressorCount = 0;
  designFor(groupRec, out, regarima, seriesRec, step, series, n,
            seriesRec.forecastCount);
  if (step.fatal || !fit()) return 0;
  const double without = dataAicc(out, regarima, seriesRec, series, n,
                                  printA ? &records[0] : nullptr, printB);
  // The caller's print switch again for the estimation after the decision.
  quiet.reset();
  if (printA)
    comparisonFactoid(out, regarima, records, msgno::kTextNoUserRegressors,
                      317);
  const bool keep = keepGroup(without, with, true);
  // The factoid that names the model kept ends after that estimation.
  void* choice =
      printA
          ? openChoice(out, msgno::kTextUserRegressorChoice,
                       keep ? xtvmsg(637, 317)
                            : xtvmsg(637, msgno::kTextNoUserRegressors),
                       keep)
          : nullptr;
  if (keep) {
    restoreRegressors(regarima, withGroup);
    regarima.userRegressorCount = userCount;
    designFor(groupRec, out, regarima, seriesRec, step, series, n,
              seriesRec.forecastCount);
    if (!step.fatal) {
      const bool failedAgain =
          finalFitFailed(groupRec, out, regarima, seriesRec, step, residuals, m,
                         nEff, finalPrint);
      residualCount = m;
      effectiveObs = nEff;
      if (!step.fatal && failedAgain) failFlag = 1;
    }
  }
  if (choice != nullptr) closeChoice(out, choice);
  return 0;
}

double tdsumt(regarimaWork& s, const seriesContext& series, int g) {
  const int r = s.regressorCount;
  if (g < 1 || g > s.groupCount) return 0;
  // The free regressors numbered 1, 2, ... in list order.
  std::vector<int> freeNo(static_cast<std::size_t>(r) + 1, 0);
  int m = 0;
  for (int i = 1; i <= r; ++i)
    if (!s.regressorFixed[i]) freeNo[static_cast<std::size_t>(i)] = ++m;
  // The variance counts as zero below twice the machine precision in units
  // of the model series, as in the estimation: an absolute floor would
  // call the variance of a series in small units zero and drop its trading
  // day, whatever its t.
  if (m == 0 || !(s.innovationVariance > varianceFloor(series))) return 0;
  const double sigma = std::sqrt(s.innovationVariance);
  std::vector<double> v(
      s.crossProductFactor,
      s.crossProductFactor + static_cast<long>(m) * (m + 1) / 2);
  // In the units of the factor's columns, divided back as each element is
  // read (the trading-day columns are of ordinary size; an event of 1e-200
  // beside them has elements beyond the range of a double).
  std::vector<double> units(static_cast<std::size_t>(m));
  chldtivUnits(v.data(), m, units.data());
  auto V = [&](int a, int b) {
    return v[static_cast<std::size_t>(
               packedIndex(std::min(a, b), std::max(a, b)))] /
           units[static_cast<std::size_t>(a - 1)] /
           units[static_cast<std::size_t>(b - 1)];
  };
  const int first = s.groupPointers[g - 1], last = s.groupPointers[g] - 1;
  if (first == last) {
    const int k = freeNo[static_cast<std::size_t>(first)];
    if (k == 0) return 0;
    const double b = s.regressorCoefficients[first];
    return -2.5 * b / (2.5 * sigma * std::sqrt(V(k, k)));
  }
  double sum = 0, variance = 0;
  bool anyFree = false;
  for (int i = first; i <= last; ++i) {
    sum += s.regressorCoefficients[i];
    const int k = freeNo[static_cast<std::size_t>(i)];
    if (k == 0) continue;
    anyFree = true;
    for (int j = first; j <= last; ++j) {
      const int l = freeNo[static_cast<std::size_t>(j)];
      if (l != 0) variance += V(k, l);
    }
  }
  if (!anyFree || !(variance > 0)) return 0;
  return -sum / (sigma * std::sqrt(variance));
}

int rmlpyr(groupContext& group, outputContext& out, regarimaWork& regarima,
           seriesContext& seriesRec, stepContext& step, x11Work& x11,
           double* series, int& removed, int mode, bool notes) {
  const int td = tradingDayGroup(regarima, seriesRec),
            holiday = holidayGroup(regarima),
            constant = findGroup(regarima, kGroupConstant);
  if (td == 0 && holiday == 0 && constant == 0) return 0;
  std::vector<double> t(static_cast<std::size_t>(regarima.regressorCount) + 1,
                        0.0);
  regtval(regarima, seriesRec, t.data());
  auto firstOf = [&](int g) { return regarima.groupPointers[g - 1]; };
  auto calendarGroup = [&](int g) {
    return calendarType(regarima.regressorTypes[firstOf(g)]);
  };
  bool dropTd = false, dropHoliday = false, dropConstant = false;
  if (td != 0 && seriesRec.tdTestCode > 0) {
    int significant = 0;
    for (int g = regarima.groupCount; g >= 1; --g)
      if (calendarGroup(g))
        for (int i = firstOf(g); i < regarima.groupPointers[g]; ++i)
          significant += std::fabs(t[static_cast<std::size_t>(i)]) >= 1.96;
    dropTd = significant == 0 && std::fabs(tdsumt(regarima, seriesRec, td)) < 1.96;
  }
  if (holiday != 0 && seriesRec.easterTest)
    dropHoliday =
        std::fabs(t[static_cast<std::size_t>(firstOf(holiday))]) < 1.96;
  if (constant != 0 && seriesRec.constantTest)
    dropConstant = std::fabs(t[static_cast<std::size_t>(firstOf(constant))]) <
                   (mode == 1 ? seriesRec.constTLimit : 1.96);
  const int n = seriesRec.modelSpanLength;
  const int rows = std::max(regarima.designRows, n);
  auto note = [&](int label) {
    if (!notes) return;
    char text[24];
    messageText(637, label, text, sizeof text);
    automdlNote(out, 2125, {text});
  };
  if (dropTd) {
    const bool priorChanged =
        dropTradingDay(group, out, regarima, seriesRec, step, series, rows, 0);
    if (step.fatal) return 0;
    ++removed;
    note(303);
    if (priorChanged)
      publishPriorFactors(group, regarima, seriesRec, step, x11);
  }
  if (dropHoliday) {
    const int g = holidayGroup(regarima);
    if (g != 0) delreg(regarima, step, firstOf(g), rows, 1);
    if (step.fatal) return 0;
    ++removed;
    note(309);
  }
  if (dropConstant) {
    const int g = findGroup(regarima, kGroupConstant);
    if (g != 0) delreg(regarima, step, firstOf(g), rows, 1);
    if (step.fatal) return 0;
    ++removed;
    note(300);
  }
  if (removed > 0)
    designFor(group, out, regarima, seriesRec, step, series, n, 0);
  return 0;
}

int regpret(groupContext& groupRec, outputContext& out, regarimaWork& regarima,
            seriesContext& seriesRec, stepContext& step, x11Work& x11,
            double* series, double* residuals, std::int32_t& residualCount,
            std::int32_t& effectiveCount, std::int32_t& designSize,
            int lowLimit, int skipConstant, int& constantKept,
            int forceEstimate, int extraTdRule) {
  const int n = seriesRec.modelSpanLength;
  designSize = 0;
  // What is missing goes in: the trading day (with the leap-year effect
  // for the codes 1 and 4), the holiday and the constant.
  bool added = false, priorChanged = false;
  if (tradingDayGroup(regarima, seriesRec) == 0 && seriesRec.tdTestCode > 0) {
    const int kindBefore = seriesRec.priorAdjKind;
    addTradingDay(out, regarima, seriesRec, step, false);
    if (step.fatal) return 0;
    added = true;
    if (kindBefore <= 1 && regarima.tdWithLeapYear &&
        calendarPriorHeld(regarima, seriesRec)) {
      foldCalendarPrior(groupRec, out, regarima, seriesRec, step, series);
      if (step.fatal) return 0;
      priorChanged = true;
    }
  }
  if (holidayGroup(regarima) == 0 && seriesRec.easterTest) {
    // The window chosen for the holiday so far, else the usual eight days.
    const int window =
        regarima.easterWindowChosen > 0 ? regarima.easterWindowChosen : 8;
    addcal(out, regarima, seriesRec, step, 0, seriesRec.seriesStart, 0,
           window + regarima.holTypeOffset, out.seasonalPeriod, 0, 1,
           regarima.holTypeOffset);
    if (step.fatal) return 0;
    added = true;
  }
  if (findGroup(regarima, kGroupConstant) == 0) {
    addConstant(out, regarima, seriesRec, step);
    if (step.fatal) return 0;
    added = true;
  }
  if (added) {
    designFor(groupRec, out, regarima, seriesRec, step, series, n, 0);
    if (step.fatal) return 0;
  }
  if (added || forceEstimate) {
    std::int32_t tolerant = 1;
    estimateModel(groupRec, out, regarima, seriesRec, step, residuals,
                  residualCount, effectiveCount, tolerant);
    if (step.fatal) return 0;
    // A failed fit gives no t-values to judge the effects by.
    if (!tolerant || estimationFailed(regarima.estimationError)) return 0;
  }
  std::vector<double> t(static_cast<std::size_t>(regarima.regressorCount) + 1,
                        0.0);
  regtval(regarima, seriesRec, t.data());
  auto absT = [&](int i) { return std::fabs(t[static_cast<std::size_t>(i)]); };
  auto firstOf = [&](int g) { return regarima.groupPointers[g - 1]; };
  auto lastOf = [&](int g) { return regarima.groupPointers[g] - 1; };
  const double limit = lowLimit ? 1.6 : 1.96;

  bool dropTd = false;
  if (seriesRec.tdTestCode > 0) {
    int significant = 0;
    double previous = 0, latest = 0;  // |t| of the last two significant
    for (int g = 1; g <= regarima.groupCount; ++g) {
      if (!calendarType(regarima.regressorTypes[firstOf(g)])) continue;
      for (int i = firstOf(g); i <= lastOf(g); ++i) {
        if (absT(i) < limit) continue;
        ++significant;
        previous = latest;
        latest = absT(i);
      }
    }
    // The stricter rule: the next-to-last significant regressor, when
    // there is one, must clear 2.25 beside a further calendar group, else
    // 2.0.
    if (extraTdRule && seriesRec.tdTestCode <= 3 && !lowLimit &&
        significant >= 2) {
      const bool further = findGroup(regarima, kGroupLengthOfMonth) != 0 ||
                           findGroup(regarima, kGroupLengthOfQuarter) != 0 ||
                           findGroup(regarima, kGroupStockLengthOfMonth) != 0 ||
                           findGroup(regarima, kGroupLeapYear) != 0;
      if (previous < (further ? 2.25 : 2.0)) significant = 0;
    }
    dropTd = significant == 0;
  }
  const int holiday = holidayGroup(regarima);
  const bool dropHoliday =
      seriesRec.easterTest && holiday != 0 && absT(lastOf(holiday)) < limit;
  const int constant = findGroup(regarima, kGroupConstant);
  bool dropConstant = false;
  if (!skipConstant && constant != 0) {
    dropConstant = absT(lastOf(constant)) < limit;
    constantKept = dropConstant ? 0 : 1;
  }
  bool dropUser = false;
  if (seriesRec.userRegTest) {
    const int g = findGroup(regarima, kGroupUserDefined);
    if (g != 0) {
      dropUser = true;
      for (int i = firstOf(g); i <= lastOf(g); ++i)
        if (absT(i) > limit) dropUser = false;
    }
  }

  // Removal, by group found afresh after each deletion.
  const int rows = std::max(regarima.designRows, n);
  auto dropGroup = [&](int g) {
    if (g != 0)
      delreg(regarima, step, firstOf(g), rows, lastOf(g) - firstOf(g) + 1);
  };
  if (dropHoliday) dropGroup(holidayGroup(regarima));
  if (step.fatal) return 0;
  if (dropConstant) dropGroup(findGroup(regarima, kGroupConstant));
  if (step.fatal) return 0;
  if (dropUser) {
    dropGroup(findGroup(regarima, kGroupUserDefined));
    if (step.fatal) return 0;
    regarima.userRegressorCount = 0;
  }
  if (dropTd) {
    priorChanged = dropTradingDay(groupRec, out, regarima, seriesRec, step,
                                  series, rows, 1) ||
                   priorChanged;
    if (step.fatal) return 0;
  }
  if (priorChanged)
    publishPriorFactors(groupRec, regarima, seriesRec, step, x11);
  if (dropHoliday || dropUser || dropTd)
    designFor(groupRec, out, regarima, seriesRec, step, series, n, 0);
  return 0;
}

}  // namespace zov
