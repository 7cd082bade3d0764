/*
 * Wraps the model engine for the automatic model choice and keeps the modelled series in step with
 * its calendar prior factors. designFor builds the regression matrix, estimateModel fits, and
 * criteriaOf and statisticsOf read the results out of prtmle. When the prior adjustment changes,
 * rebuildModelSeries derives the transformed series again from the prepared one, and
 * publishPriorFactors carries the factors and the adjusted series to the seasonal adjustment's
 * arrays. calendarState lets a caller try another calendar setting: save comes first, and restore
 * puts back the flags, factors and series and publishes them again.
 */
#include "automdl/fit_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "automdl/decisions.h"
#include "diag/ljung_box.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "regarima/arima_model.h"
#include "regarima/calendar_columns.h"
#include "regarima/design_matrix.h"
#include "regarima/engine_helpers.h"
#include "regarima/rgarma.h"
#include "regarima/transform.h"

namespace zov {

bool estimationFailed(int code) {
  return code < 0 || code == 2 || code == 3 || code == 5 || code == 9 ||
         code == 10 || code == 14;
}

int designFor(groupContext& group, outputLabels& labels, regarimaWork& regarima,
              seriesContext& series, stepContext& step, const double* y, int n,
              int nf) {
  // REGVAR hands back the row count, start date and data index; only the row count is kept, in
  // designRows. The return value is 0 in every case.
  std::int32_t rows = 0, dataIndex = 0;
  seriesDate start;
  REGVAR(group, labels, regarima, series, step, y, n, 0, nf, 0, series.userData,
         series.userDataStart, series.userDataRows, 0, 0, rows, start,
         dataIndex, 0, 1);
  regarima.designRows = rows;
  return 0;
}

estimationSummary estimateModel(groupContext& group, outputContext& out,
                                regarimaWork& regarima, seriesContext& series,
                                stepContext& step, double* resid,
                                std::int32_t& m, std::int32_t& nEff,
                                std::int32_t& tolerant, int* code) {
  return estimateModel(group, out, regarima, series, step,
                       estimationOptionsOf(regarima, series), resid, m, nEff,
                       tolerant, code);
}

estimationSummary estimateModel(groupContext& group, outputContext& out,
                                regarimaWork& regarima, seriesContext& series,
                                stepContext& step,
                                const estimationOptions& options, double* resid,
                                std::int32_t& m, std::int32_t& nEff,
                                std::int32_t& tolerant, int* code) {
  // rgarma writes through int references, so the results pass through locals. tolerant goes in as
  // well as out, while the incoming m and nEff are ignored.
  int mm = 0, ne = 0, soft = tolerant;
  const estimationSummary summary =
      rgarma(group, out, regarima, series, step, options, 1, 0, resid, mm, ne,
             soft, code);
  m = mm;
  nEff = ne;
  tolerant = soft;
  return summary;
}

fitCriteria criteriaOf(outputContext& out, regarimaWork& regarima,
                       seriesSpans& spans, const double* y, int n, int code,
                       double lambda, const double* priors) {
  std::vector<double> ones(static_cast<std::size_t>(n), 1.0);
  if (priors != nullptr) std::copy(priors, priors + n, ones.begin());
  // Cleared first, so that criteria left over from an earlier model cannot be taken for this one's
  // if prtmle does not set them.
  out.mleAicc = NAN;
  out.mleBicNormalised = NAN;
  // The caller's print switch is put back after the call; statisticsOf does the same but runs with
  // the switch at 0.
  const int saved = out.x11PrintOff;
  out.x11PrintOff = 1;
  prtmle(out, {y, static_cast<std::size_t>(n)}, ones,
         PriorFactorMode::kMultiplicative, code, lambda, 0, 0, 0, nullptr, 1,
         mleInputsOf(spans, regarima));
  out.x11PrintOff = saved;
  fitCriteria c;
  // Any non-finite value becomes NaN, which fails every ordered comparison and which chooseLog
  // tests for.
  c.aicc = notFinite(out.mleAicc) ? NAN : out.mleAicc;
  c.bic2 = notFinite(out.mleBicNormalised) ? NAN : out.mleBicNormalised;
  return c;
}

mleStatistics statisticsOf(outputContext& out, regarimaWork& regarima,
                           seriesSpans& spans, const double* y, int n, int code,
                           double lambda, const double* priors, bool notes) {
  std::vector<double> ones(static_cast<std::size_t>(n), 1.0);
  if (priors != nullptr) std::copy(priors, priors + n, ones.begin());
  mleStatistics record;
  const int saved = out.x11PrintOff;
  out.x11PrintOff = 0;
  prtmle(out, {y, static_cast<std::size_t>(n)}, ones,
         PriorFactorMode::kMultiplicative, code, lambda, 1, notes ? 1 : 0, 0,
         &record, -1, mleInputsOf(spans, regarima));
  out.x11PrintOff = saved;
  return record;
}

modelOrders ordersOf(const outputLabels& labels,
                     const arimaModelTables& arima) {
  std::int32_t p = 0, P = 0, d = 0, D = 0, q = 0, Q = 0, a = 0, b = 0, c = 0,
               e = 0, f = 0, g = 0;
  // armaord delivers the orders in pairs, p P d D q Q, while modelOrders takes p d q P D Q, hence
  // the reordering in the return. The six further outputs are dropped.
  armaord(labels, arima, p, P, d, D, q, Q, a, b, c, e, f, g);
  return {p, d, q, P, D, Q};
}

int modelTextOf(const modelOrders& m, char* field) {
  char text[133];
  const int n = std::snprintf(text, sizeof text, "(%d %d %d)(%d %d %d)", m.p,
                              m.d, m.q, m.P, m.D, m.Q);
  // field needs room for 132 characters and gets blanks after the text, not a terminator; the
  // length is the return value. (0 1 1)(0 1 1) gives 14 characters and 118 blanks.
  for (int i = 0; i < 132; ++i) field[i] = i < n ? text[i] : ' ';
  return n;
}

std::vector<double> calendarPriorFactors(const outputLabels& labels,
                                         const calendarWork& calendar,
                                         const seriesSelections& selections) {
  const int rows = std::max(calendar.priorFactorRows, 0);
  // One element more than there are rows, so the vector is never empty and its size is not the row
  // count.
  std::vector<double> f(static_cast<std::size_t>(rows) + 1, 1.0);
  if (rows == 0) return f;
  const int lengthKind =
      selections.priorAdjKind == 2 || selections.priorAdjKind == 3 ? 1 : 0;
  // Change-of-regime trading day is not built, so every period counts.
  const std::vector<std::int32_t> mask(static_cast<std::size_t>(rows), 1);
  lomreg(calendar.priorFactorStart, labels.seasonalPeriod, rows, 1, 1,
         lengthKind, 0, 1, f.data(), mask.data());
  return f;
}

void nameCalendarPrior(calendarWork& calendar, seriesSelections& selections) {
  const char* name = selections.priorAdjKind == 2   ? "LOM"
                     : selections.priorAdjKind == 3 ? "LOQ"
                                                    : "LPY";
  std::fill(std::begin(calendar.priorNames), std::end(calendar.priorNames),
            ' ');
  // Four characters are copied: the three letters and the terminating null, which replaces one of
  // the blanks. The recorded length leaves the null out.
  std::copy(name, name + 4, calendar.priorNames);
  calendar.priorNamesLength = 3;
}

namespace {

// Whether position t of the layout holds a missing observation (the
// ordinary missing value the series preparation put there).
bool replacedMissing(const seriesPrepResults& prep, int t) {
  return prep.missingObsCount != 0 && prep.originalSeries != nullptr &&
         isMissing(prep.originalSeries[t]);
}

}  // namespace

int modelSeriesCount(const groupLayout& groupLayout,
                     const seriesContext& series) {
  // The longer count, with data past the model span, is used only if its last position fits the
  // work array: from position 13, 150 observations end at 162.
  const int n = series.modelSpanLength, m = series.modelSeriesLength;
  return m > n && series.posFirstObs + m - 1 <= groupLayout.workArrayLength ? m
                                                                            : n;
}

int rebuildModelSeries(groupLayout& groupLayout, outputLabels& labels,
                       calendarWork& calendar, seriesContext& series,
                       stepContext& step, double* y) {
  if (series.preparedSeries == nullptr || calendar.priorFactors == nullptr)
    return 0;
  const int first = series.posFirstObs,
            count = modelSeriesCount(groupLayout, series);
  // Element k of priorFactors is dated priorFactorStart + k.
  const int offset = dtdiff(series.seriesStart, calendar.priorFactorStart,
                            labels.seasonalPeriod);
  const bool additive = series.priorFactorMode == PriorFactorMode::kAdditive;
  for (int i = 0; i < count; ++i) {
    const double v = series.preparedSeries[first + i];
    const int k = offset + i;
    // Missing observations, and dates outside the prior factors, pass through unadjusted; the
    // bounds on k also keep the read inside priorFactors.
    if (isMissing(v) || replacedMissing(series, first + i) || k < 0 ||
        k >= calendar.priorFactorRows) {
      y[i] = v;
      continue;
    }
    y[i] =
        additive ? v - calendar.priorFactors[k] : v / calendar.priorFactors[k];
  }
  // The data after the series end are only compared with the forecasts.
  const int span = std::min(series.modelSpanLength, count);
  missingOutsideDomain(y + span, count - span, series.transformCode,
                       series.transformPower);
  trnsfrm(labels, step, y, count, series.transformCode, series.transformPower,
          y);
  placeMissingStandIns(series, y, count);
  return 0;
}

void publishPriorFactors(groupLayout& groupLayout, calendarWork& calendar,
                         seriesContext& seriesRec, stepDataRows& /*dataRows*/,
                         x11Work& x11) {
  const int W = groupLayout.workArrayLength, p = seriesRec.priorCopyPos;
  if (x11.priorAdjFactors == nullptr || calendar.priorFactors == nullptr ||
      p < 1)
    return;
  const bool additive =
      seriesRec.decompositionMode == DecompositionMode::kAdditive;
  // Positions run from 1 to W, so the array needs W + 1 elements. The neutral value, 0 or 1, makes
  // the adjustment below leave the series unchanged wherever no factor is copied.
  std::fill(x11.priorAdjFactors + 1, x11.priorAdjFactors + W + 1,
            additive ? 0.0 : 1.0);
  seriesRec.priorAdjApplied = seriesRec.priorAdjKind > 1 ? 1 : 0;
  // The limit keeps the copy from running past position W: with W = 200 and p = 13, at most 188
  // factors fit. With priorAdjKind at 1 or below nothing is copied.
  x11.priorAdjCount = seriesRec.priorAdjApplied != 0
                          ? std::min(calendar.priorFactorRows, W - p + 1)
                          : 0;
  std::copy(calendar.priorFactors, calendar.priorFactors + x11.priorAdjCount,
            x11.priorAdjFactors + p);
  // The series of the passes over the same span as the first pass divides.
  if (calendar.extendedSeries == nullptr || seriesRec.preparedSeries == nullptr)
    return;
  const int first = seriesRec.posFirstObs;
  const int prepared =
      std::min(seriesRec.dataObsFromSeriesStart, W - first + 1);
  // The last position is the smallest of three ends: the work array, the prepared data and the
  // observations with those beyond. From first = 13, 150 prepared observations end at 162.
  const int e =
      std::min({W, first + prepared - 1,
                first < 2 ? seriesRec.seriesObsPlusBeyond
                          : first + seriesRec.seriesObsPlusBeyond - 1});
  for (int t = first; t <= e; ++t) {
    // Replaced missing observations are written as kMissing here, whereas rebuildModelSeries
    // copies their prepared value.
    const double v = seriesRec.preparedSeries[t];
    calendar.extendedSeries[t] = replacedMissing(seriesRec, t) || isMissing(v)
                                     ? kMissing
                                 : additive ? v - x11.priorAdjFactors[t]
                                            : v / x11.priorAdjFactors[t];
  }
  // The copy stops at posLastObs, so values beyond the last observation stay in extendedSeries
  // only.
  if (x11.x11ModSeries != nullptr)
    std::copy(calendar.extendedSeries + first,
              calendar.extendedSeries + std::min(e, seriesRec.posLastObs) + 1,
              x11.x11ModSeries + first);
}

void calendarState::save(const regarimaWork& regarima,
                         const seriesSelections& selections, const double* y,
                         int count) {
  leapYear = regarima.tdWithLeapYear;
  kind = selections.priorAdjKind;
  on = regarima.priorAdjusted;
  if (regarima.priorFactors != nullptr)
    priorFactors.assign(
        regarima.priorFactors,
        regarima.priorFactors + std::max(regarima.priorFactorRows, 0));
  else
    priorFactors.clear();
  series.assign(y, y + count);
}

void calendarState::restore(groupLayout& groupLayout, regarimaWork& regarima,
                            seriesContext& seriesRec, stepDataRows& dataRows,
                            x11Work& x11, double* y) const {
  // An unchanged leap-year flag is taken to mean that nothing needs undoing: y and the factors are
  // then left alone, even if priorAdjKind has changed.
  if (regarima.tdWithLeapYear == leapYear) return;
  regarima.tdWithLeapYear = leapYear;
  seriesRec.priorAdjKind = kind;
  regarima.priorAdjusted = on;
  // Saved factors go back only when the row count is still the one at the time of save; otherwise
  // the copy would not match the array.
  if (regarima.priorFactors != nullptr &&
      static_cast<int>(priorFactors.size()) == regarima.priorFactorRows)
    std::copy(priorFactors.begin(), priorFactors.end(), regarima.priorFactors);
  std::copy(series.begin(), series.end(), y);
  // Must come last, since it reads the priorAdjKind and the prior factors restored above.
  publishPriorFactors(groupLayout, regarima, seriesRec, dataRows, x11);
}

}  // namespace zov
