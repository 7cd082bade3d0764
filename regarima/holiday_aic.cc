#include "regarima/holiday_aic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/messages.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "output/likelihood.h"
#include "output/objects.h"
#include "regarima/design_matrix.h"
#include "regarima/engine_helpers.h"
#include "regarima/regression_list.h"
#include "regarima/regressor_codes.h"
#include "regarima/rgarma.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {
namespace {

// Error codes of an estimation that end the test.
bool stopsTest(int code) {
  return code < 0 || code == 2 || code == 3 || code == 5 || code == 10 ||
         code == 13 || code == 14;
}

// The label of trial model e (1: no holiday regressor), at most 32
// characters.
void trialLabel(const storedModelWork& st, int window, mleStatistics& r) {
  char text[33];
  const int length =
      window == 0 ? messageText(kCatX12, 2158, text, sizeof text)
                  : messageText(kCatX12, st.holTypeOffset == 0 ? 347 : 348,
                                text, sizeof text, {window});
  std::memcpy(r.name, text, static_cast<std::size_t>(length));
  r.nameLength = static_cast<std::int16_t>(length);
}

// Restores x11PrintOff on every way out of the test.
struct printOffGuard {
  std::int32_t& printOff;
  std::int32_t saved;
  explicit printOffGuard(std::int32_t& flag) : printOff(flag), saved(flag) {}
  ~printOffGuard() { restore(); }
  void restore() { printOff = saved; }
};

// The real trials: the holiday group of the model replaced and the model
// estimated on the series.
struct realContext {
  groupContext& group;
  outputContext& out;
  regarimaWork& regarima;
  seriesContext& series;
  stepContext& step;
  double* y;
  int n;
  double* resid;
  int* m;
  int* nEff;
  int history;  // the caller's iteration history: the re-fit shows it
  mleStatistics last;
  bool refit = false;
  // The ARMA coefficients as the caller left them (slots 1 .. end - 1):
  // every trial starts from them, so that the window chosen has the
  // estimates its model has when the window is given without the test,
  // and its re-fit those of its trial.
  std::vector<double> armaStart;
};

// Deletes the holiday group (309, or else 328); true when one was there.
bool dropHolidayGroup(regressionLists& regression, stepControl& control) {
  int g = findGroup(regression, kGroupHoliday);
  if (g == 0) g = findGroup(regression, kGroupHoliday2);
  if (g == 0) return false;
  const int first = regression.groupPointers[g - 1];
  const int count = regression.groupPointers[g] - first;
  delreg(regression, control, first, regression.designRows, count);
  return true;
}

int realTrial(groupContext& group, outputContext& out, regarimaWork& regarima,
              seriesContext& series, stepContext& step, realContext& c,
              int window) {
  const bool dropped = dropHolidayGroup(regarima, step);
  if (step.fatal) return 0;
  if (window > 0)
    addcal(out, regarima, series, step, 0, series.seriesStart, 0,
           window + regarima.holTypeOffset, out.seasonalPeriod, 0, 1,
           regarima.holTypeOffset);
  if (step.fatal) return 0;
  if (window > 0 || dropped) {
    std::int32_t rows = 0, dataIndex = 0;
    seriesDate start;
    REGVAR(group, out, regarima, series, step, c.y, c.n, series.fcstTestHoldout,
           series.forecastCount, 0, series.userData, series.userDataStart,
           series.userDataRows, 0, 0, rows, start, dataIndex, 1,
           series.useStoredEasterMeans);
    regarima.designRows = rows;
    if (step.fatal) return 0;
  }
  // The trials are fitted without their iteration history.  Only the
  // automatic choices pass a model that cannot be estimated over; a model
  // the user gave fails its series with the reason.
  const int tolerant = series.autoModelOn || series.pickFromList ? 1 : 0;
  int soft = tolerant;
  std::copy(c.armaStart.begin(), c.armaStart.end(),
            regarima.arimaCoefficients + 1);
  rgarma(group, out, regarima, series, step,
         estimationOptionsOf(regarima, series), 1, c.refit ? c.history : 0,
         c.resid, *c.m, *c.nEff, soft);
  if (step.fatal) return 0;
  // The corrected AIC of the fit, on the scale of the data, with each
  // missing observation counted as the final model's summary counts it.
  // Over the data as observed: each observation's Jacobian counts its
  // prior factor, as the summary of the fitted model does.
  const std::vector<double> priors =
      multiplicativePriors(regarima, series, series.posFirstObs, c.n);
  const std::vector<double> data =
      observedLikelihoodData(series, regarima.extendedSeries, priors, c.n);
  const std::int32_t saved = out.x11PrintOff;
  out.x11PrintOff = 0;
  c.last = mleStatistics{};
  prtmle(out, data, priors, PriorFactorMode::kMultiplicative,
         engineTransformCode(series.transformCode), series.transformPower, 1,
         0, 0, &c.last, -1, mleInputsOf(series, regarima));
  out.x11PrintOff = saved;
  out.mleAicc = c.last.aicc;
  return regarima.estimationError;
}

int realFit(void* context, int window) {
  auto& c = *static_cast<realContext*>(context);
  return realTrial(c.group, c.out, c.regarima, c.series, c.step, c, window);
}

int realRefit(void* context, int window) {
  auto& c = *static_cast<realContext*>(context);
  c.refit = true;
  return realTrial(c.group, c.out, c.regarima, c.series, c.step, c, window);
}

void realRecord(void* context, int, mleStatistics& stats) {
  stats = static_cast<realContext*>(context)->last;
}

}  // namespace

int aicholWith(outputContext& out, regarimaWork& regarima,
               seriesContext& series, stepControl& control,
               const holidayTrials& trials, std::int32_t& failed,
               int compareTable, int mleTable) {
  const bool printCompare =
      compareTable > 0 && series.tablePrintFlags[compareTable] != 0;
  const bool showEach =
      mleTable > 0 && series.tablePrintFlags[mleTable] != 0 && printCompare;
  (void)showEach;
  printOffGuard guard(out.x11PrintOff);
  if (!printCompare) out.x11PrintOff = 1;
  const int count = std::max(series.easterWindowCount, 0);
  // One record per trial, as many as the list has.
  std::vector<mleStatistics> records(static_cast<std::size_t>(count));
  double best = 0;
  int bestIndex = 0, lastFitted = -1;
  regarima.easterWindowChosen = 0;
  for (int e = 1; e <= count; ++e) {
    const int window = e >= 2 ? series.easterWindows[e - 1] : 0;
    const int code = trials.fit(trials.context, window);
    lastFitted = window;
    if (control.fatal) return 0;
    if (stopsTest(code)) {
      failed = 1;
      return 0;
    }
    if (code != 0) regarima.estimationError = 0;
    mleStatistics& r = records[static_cast<std::size_t>(e - 1)];
    if (trials.record != nullptr) trials.record(trials.context, e, r);
    trialLabel(regarima, window, r);
    const double aicc = out.mleAicc;
    if (e == 1) {
      best = aicc;
      bestIndex = 1;
      regarima.easterWindowChosen = 0;
    } else if (regarima.easterWindowChosen == 0
                   ? best > aicc + regarima.holAicMargin
                   : regarima.easterWindowChosen > 0 && best > aicc) {
      regarima.easterWindowChosen = window;
      bestIndex = e;
      best = aicc;
    }
  }
  if (printCompare && count > 0) {
    prtmlcmp(out, 0, records, true, regarima.estimationError);
    void* f = createFactoid(
        out, "oqa.x12.MLESummary", "MLESummary",
        {attrMsg(rvk::kFactoidTitle, msgno::kTextHolidayChoice)});
    const mleStatistics& chosen =
        records[static_cast<std::size_t>(bestIndex - 1)];
    if (regarima.easterWindowChosen == 0) series.x11FinalHol = 0;
    rvkSend(f, rvk::kAddItem,
            {attrText(rvk::kLabel, xtvmsga(kCatX12, msgno::kTextAiccLimit,
                                           {regarima.holAicMargin})),
             attrText(rvk::kValue, xtvlit(chosen.name, chosen.nameLength)),
             attrInt(rvk::kWidth, 33)});
    closeFactoid(f, {attrLit(rvk::kVarName, "variable_title"),
                     attrText(rvk::kValue, variableTitle(out))});
  } else if (regarima.easterWindowChosen == 0) {
    series.x11FinalHol = 0;
  }
  guard.restore();
  // The model in place carries the window fitted last; re-fit when the
  // choice is another one.
  if (count > 0 && regarima.easterWindowChosen != lastFitted) {
    const int code = (trials.refit != nullptr ? trials.refit : trials.fit)(
        trials.context, regarima.easterWindowChosen);
    if (control.fatal) return 0;
    if (stopsTest(code)) failed = 1;
  }
  return 0;
}

int aichol(groupContext& group, outputContext& out, regarimaWork& regarima,
           seriesContext& series, stepContext& step, double* y, int n,
           double* resid, int& m, int& nEff, std::int32_t& failed, int history,
           int compareTable, int mleTable) {
  realContext context{group, out,   regarima, series, step,    y,
                      n,     resid, &m,       &nEff,  history, {},
                      false, {}};
  const int end = regarima.factorPointers[regarima.factorGroups[3] - 1];
  if (end > 1)
    context.armaStart.assign(regarima.arimaCoefficients + 1,
                             regarima.arimaCoefficients + end);
  holidayTrials trials;
  trials.fit = realFit;
  trials.refit = realRefit;
  trials.record = realRecord;
  trials.context = &context;
  return aicholWith(out, regarima, series, step, trials, failed, compareTable,
                    mleTable);
}

}  // namespace zov
