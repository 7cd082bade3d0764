#include "regarima/forecast_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/rvk_calls.h"
#include "common/table_numbers.h"
#include "numeric/missing.h"
#include "numeric/normal.h"
#include "numeric/power.h"
#include "numeric/scratch.h"
#include "numeric/series.h"
#include "output/forecast_output.h"
#include "output/objects.h"
#include "regarima/back_transform.h"
#include "regarima/design_matrix.h"
#include "regarima/engine_helpers.h"
#include "regarima/forecast.h"
#include "regarima/transform.h"
#include "zov/bind/datasets.h"
#include "zov/bind/dates.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/rvk.h"

namespace zov {
namespace {

// Nodes of the back-transformation: every tenth of a standard error out to
// ten standard errors.
constexpr int kBackPairs = 100;
constexpr int kBackPerError = 10;

// The date value of a period: the first day of the month, or the quarter.
double dateValue(seriesDate d, int s) {
  if (s == 12) return xdtmdy(d.period, 1, d.year);
  return xdtyyq(d.year, d.period);
}

// The date as the notes show it (MONYY or YYQ): 7 characters, 8 with a
// five-digit year (JAN10000), which is written whole.
void dateText(seriesDate d, int s, char (&out)[12]) {
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR",
                                        "MAY", "JUN", "JUL", "AUG",
                                        "SEP", "OCT", "NOV", "DEC"};
  if (s == 12 && d.period >= 1 && d.period <= 12)
    std::snprintf(out, sizeof out, "%s%04d", kMonths[d.period - 1],
                  d.year % 100000);
  else
    std::snprintf(out, sizeof out, "%04dQ%d", d.year % 100000, d.period % 10);
}

// The note of the forecast or backcast group: message 637/number with the
// date and the count.
void countNote(outputContext& st, int number, seriesDate d, int count) {
  char text[12];
  dateText(d, st.seasonalPeriod, text);
  rvkSend(st.outputManager, rvk::kNote,
          {attrText(rvk::kName, xtvlit("ForecastCL", -1)),
           attrText(rvk::kNoteText, xtvmsga(kCatX12, number, {text, count}))});
}

// Opens the forecast template over `object` with titles 637/title and
// 637/title2 (none when 0); returns the table handle.
void* openForecastTable(const outputContext& st, void* object, int label,
                        int title, int title2, double c) {
  const outputPath path = templatePath(st, "Oqa.X12.Fcst");
  std::vector<outputAttribute> e = {
      attrHandle(rvk::kPositional, nullptr),
      attrHandle(rvk::kPositional, object),
      attrText(rvk::kPath, xtvlit(path.text, path.length)),
      attrText(rvk::kLabel, xtvmsg(kCatX12, label)),
      attrText(rvk::kVarName, xtvlit("tab_title", -1)),
      attrText(rvk::kValue, xtvmsg(kCatX12, title)),
      attrText(rvk::kVarName, xtvlit("tab_title2", -1)),
      attrText(rvk::kValue, title2 > 0 ? xtvmsg(kCatX12, title2) : 0),
      attrText(rvk::kVarName, xtvlit("confidence", -1)),
      attrDouble(rvk::kValue, 100 * c),
      attrText(rvk::kVarName, xtvlit("variable_title", -1)),
      attrText(rvk::kValue, variableTitle(st)),
      attrInt(rvk::kTemplateVariables, 1)};
  rvkSend(st.outputManager, rvk::kOpenTemplate, e);
  return e[0].value.handle;
}

void closeForecastTable(outputObjects& st, void* object, void* table) {
  rvkSend(object, rvk::kClose, {attrInt(rvk::kDataRowsDone, 1)});
  rvkSend(st.outputManager, rvk::kCloseTemplate,
          {attrHandle(rvk::kPositional, table)});
}

// The plain forecast object, defined on first use.
void* plainObject(outputContext& st) {
  if (st.forecastCl[1] == nullptr) deffcl(st);
  return st.forecastCl[1];
}
void* extendedObject(outputContext& st) {
  if (st.forecastCl[0] == nullptr) deffclx(st);
  return st.forecastCl[0];
}

// One row of the plain object.
void plainRow(outputRows& st, void* object, double date, double f, double se,
              double lo, double hi) {
  forecastRow& r = st.fclRec;
  r.date = date;
  r.forecast = f;
  r.stdErr = se;
  r.lower = lo;
  r.upper = hi;
  rvkSend(object, rvk::kAddRow, {});
}

// One row of the extended object (limits in the plain record).
void extendedRow(outputRows& st, void* object, double date, double data,
                 double f, double err, double se, double t, double lo,
                 double hi) {
  forecastExtRow& r = st.fclxRec;
  r.date = date;
  r.data = data;
  r.forecast = f;
  r.fcstErr = err;
  r.stdErr = se;
  r.tValue = t;
  st.fclRec.lower = lo;
  st.fclRec.upper = hi;
  rvkSend(object, rvk::kAddRow, {});
}

// a op b with missing operands giving ".".
double combine(double a, double b, bool add) {
  if (isMissing(a) || isMissing(b)) return kMissing;
  return add ? a + b : a * b;
}

// The position in priorFactors of a date, or -1 outside the factors.
int priorIndex(const outputLabels& labels, const calendarWork& calendar,
               seriesDate d) {
  if (calendar.priorFactors == nullptr) return -1;
  const int k = dtdiff(d, calendar.priorFactorStart, labels.seasonalPeriod);
  return k >= 0 && k < calendar.priorFactorRows ? k : -1;
}

// The prior factors cover `count` periods from `first`.
bool factorsCover(const outputLabels& labels, const calendarWork& calendar,
                  const seriesSelections& selections, seriesDate first,
                  int count) {
  return selections.priorAdjKind > 0 && calendar.priorFactors != nullptr &&
         dtinspn(calendar.priorFactorStart, calendar.priorFactorRows, first,
                 count, labels.seasonalPeriod) != 0;
}

bool tableSavedFlag(const seriesPlacement& st, int n) {
  return st.currentOutFlags != nullptr && st.currentOutFlags[n - 1] != 0;
}

// The forecast plots of one scale: the record of the points and what the
// plots are called.
struct plotPoints {
  const double* time;
  const double* actual;
  const double* predicted;
  const double* lower;
  const double* upper;
  int history, count;  // points before the first forecast, all points
};

// Whether point k (from the first observation) is a missing observation:
// the model holds a placeholder there, which neither the data nor the
// prediction of that observation may show.
bool missingObservationAt(const seriesContext& st, int k) {
  if (st.missingObsCount == 0 || st.missingObsFlags == nullptr) return false;
  const int pos = st.posFirstObs + k;
  return pos <= st.posLastObs && st.missingObsFlags[pos] != 0;
}

// Points flagged as missing observations keep their date only.
void maskMissing(const seriesContext& st, int points,
                 std::initializer_list<double*> columns) {
  for (int k = 0; k < points; ++k)
    if (missingObservationAt(st, k))
      for (double* c : columns) c[k] = kMissing;
}

// Forms 0..3 of the forecast plot where wanted[form] is set, titled with
// the addition 881/addition when it is not 0, under the BY line of the
// group of `input`.  The time axis is the dates' ("Time"): no ID variable
// record is passed.
void forecastPlots(const outputContext& st, dataSetHandle* input,
                   const plotPoints& pts, double c,
                   const std::int32_t wanted[4], int addition) {
  const outputPath prefix = templatePath(st, "Oqa.X12");
  forecastPlotOutput out;
  out.manager = st.outputManager;
  out.prefix = prefix.text;
  out.prefixLength = prefix.length;
  out.title2 = addition != 0 ? xtvmsg(kCatTs, addition) : 0;
  out.bylineLength = xbyline(input, &out.byline);
  forecastPlotSeries v;
  v.alpha = 1 - c;
  v.count = pts.count;
  v.time = pts.time;
  v.actual = pts.actual;
  v.predicted = pts.predicted;
  v.lower = pts.lower;
  v.upper = pts.upper;
  forecastPlotVariable var;
  const int name =
      static_cast<int>(std::min(std::strlen(st.seriesName), sizeof var.name));
  var.nameLength = static_cast<std::int16_t>(name);
  std::memcpy(var.name, st.seriesName, static_cast<std::size_t>(name));
  var.labelLength = var.nameLength;
  std::memcpy(var.label, st.seriesName, static_cast<std::size_t>(name));
  var.history = pts.history;
  var.rows = pts.count;
  var.first = pts.history < pts.count ? pts.time[pts.history] : kMissing;
  var.last = pts.count > 0 ? pts.time[pts.count - 1] : kMissing;
  forecastPlotIdFormat format;
  format.hasId = true;
  const char* formatName = st.seasonalPeriod == 12 ? "MONYY." : "YYQ.";
  format.formatNameLength = static_cast<std::int16_t>(std::strlen(formatName));
  std::memcpy(format.formatName, formatName,
              static_cast<std::size_t>(format.formatNameLength));
  format.width = static_cast<std::int16_t>(st.seasonalPeriod == 12 ? 7 : 6);
  const std::uint8_t graphOnly = 1;
  for (int form = 0; form < 4; ++form)
    if (wanted[form] != 0)
      prtfplot(out, &graphOnly, v, pts.history, pts.count, form, var, nullptr,
               &format);
}

}  // namespace

backTransformCode backTransformOf(int transformCode, double transformPower) {
  const SeriesTransform transform = seriesTransform(transformCode);
  if (transform == SeriesTransform::kLogistic ||
      (isMissing(transformPower) && transform != SeriesTransform::kNone))
    return {kBackLogit, 1.0};
  return {kBackBoxCoxAdj, transformPower};
}

bool seriesTransformed(int transformCode, double transformPower) {
  return !(!isMissing(transformPower) && dbleq(transformPower, 1.0) &&
           seriesTransform(transformCode) == SeriesTransform::kNone);
}

namespace {

// True when the work series holds an observation after the forecast origin
// (g observations into the series).
bool dataAfterOrigin(const seriesContext& st, int g) {
  bool after = false;
  if (st.workSeries != nullptr)
    for (int k = st.seriesPosInData + g; k <= st.workSeriesLength; ++k)
      if (k >= 1 && !isMissing(st.workSeries[k])) after = true;
  return after;
}

// Model-scale errors, t values and limits (z standard errors about the
// forecast) at the N positions; missing where an input is.
void modelScaleErrors(int N, double z, const double* fc, const double* se,
                      const double* actual, double* err, double* tval,
                      double* lower, double* upper) {
  for (int j = 0; j < N; ++j) {
    err[j] =
        isMissing(actual[j]) || isMissing(fc[j]) ? kMissing : actual[j] - fc[j];
    tval[j] = isMissing(err[j]) ? kMissing : safediv(err[j], se[j]);
    const double w = isMissing(se[j]) ? kMissing : z * se[j];
    lower[j] = isMissing(w) ? kMissing : fc[j] - w;
    upper[j] = isMissing(w) ? kMissing : fc[j] + w;
  }
}

// Comparison with the data: the observations and the leads that have them
// (positions below withData; position j is observation shift + j + 1).
void compareWithData(const seriesContext& st, int N, int withData, int shift,
                     const double* dataFc, const double* dataSe,
                     double* dataActual, double* dataErr, double* dataT) {
  for (int j = 0; j < N; ++j) {
    dataErr[j] = dataT[j] = kMissing;
    if (j >= withData || st.preparedSeries == nullptr) continue;
    const double data = st.preparedSeries[st.posFirstObs + (shift + j)];
    dataActual[j] = data;
    if (isMissing(data) || isMissing(dataFc[j])) continue;
    dataErr[j] = data - dataFc[j];
    dataT[j] = safediv(dataErr[j], dataSe[j]);
  }
}

// The date of each position (0-based) of the forecast arrays: o
// observations from the start of the series, then the leads after the last
// observation less the holdout.
struct positionDates {
  const seriesDate& start;
  seriesDate lastObs;
  int s, o, holdout;
  seriesDate operator()(int j) const {
    return j < o ? dtadd(start, s, j) : dtadd(lastObs, s, j - o + 1 - holdout);
  }
};

// Puts the prior-adjustment factors back into the data-scale forecasts,
// limits and (multiplicative factors) standard errors at positions first..N-1,
// when the factors cover the leads (F2); else warns.  Returns the title of
// the data-scale table.
int applyPriorFactors(const outputLabels& labels, const calendarWork& calendar,
                      const seriesPrepResults& prep, bool F2, bool transformed,
                      int first, int N, const positionDates& dateAt,
                      double* dataFc, double* dataLower, double* dataUpper,
                      double* dataSe) {
  if (!F2) {
    xmsput(currentSession(), kCatX12, 911, {});
    return transformed ? 909 : 910;
  }
  const bool add = prep.priorFactorMode == PriorFactorMode::kAdditive;
  for (int j = first; j < N; ++j) {
    const int k = priorIndex(labels, calendar, dateAt(j));
    if (k < 0) continue;
    const double f = calendar.priorFactors[k];
    dataFc[j] = combine(dataFc[j], f, add);
    dataLower[j] = combine(dataLower[j], f, add);
    dataUpper[j] = combine(dataUpper[j], f, add);
    if (!add) dataSe[j] = combine(dataSe[j], f, false);
  }
  return transformed ? 907 : 908;
}

// Copies of the N points of a plot (actual, predicted, limits), with the
// first masked observations (0: none) that have no data left out.
void plotCopies(const seriesContext& st, int N, int masked,
                const double* actual, const double* fc, const double* lower,
                const double* upper, double* plotA, double* plotP,
                double* plotL, double* plotU) {
  std::copy(actual, actual + N, plotA);
  std::copy(fc, fc + N, plotP);
  std::copy(lower, lower + N, plotL);
  std::copy(upper, upper + N, plotU);
  if (masked > 0) maskMissing(st, masked, {plotA, plotP, plotL, plotU});
}

// The arrays of the forecast tables, each of the number of positions save
// the weights of the back-transformation.
struct forecastArrays {
  double *fc, *se, *pv, *actual, *err, *tval, *lower, *upper;
  double *dataFc, *dataSe, *dataErr, *dataT, *dataLower, *dataUpper;
  double *dataActual, *backValues, *weights;
  // The points of the plots (copies, so that missing observations can be
  // masked).
  double *plotA, *plotP, *plotL, *plotU;
};

// Takes the arrays from the scratch blocks (the caller checks for a pending
// report).
forecastArrays forecastScratch(scratchBlocks& work, std::size_t count) {
  forecastArrays a{};
  a.fc = work.doubles(count);
  a.se = work.doubles(count);
  a.pv = work.doubles(count);
  a.actual = work.doubles(count);
  a.err = work.doubles(count);
  a.tval = work.doubles(count);
  a.lower = work.doubles(count);
  a.upper = work.doubles(count);
  a.dataFc = work.doubles(count);
  a.dataSe = work.doubles(count);
  a.dataErr = work.doubles(count);
  a.dataT = work.doubles(count);
  a.dataLower = work.doubles(count);
  a.dataUpper = work.doubles(count);
  a.dataActual = work.doubles(count);
  a.backValues = work.doubles(count);
  a.weights = work.doubles(kBackPairs + 1);
  a.plotA = work.doubles(count);
  a.plotP = work.doubles(count);
  a.plotL = work.doubles(count);
  a.plotU = work.doubles(count);
  return a;
}

// The layout of the forecast arrays: o observations, then the leads, N in
// all; the first withData positions have actual values.
struct tableShape {
  int s, o, N, withData;
  bool extended;  // the extended table object, with data, errors and t values
  // The rows of missing observations (the first `masked` positions, 0:
  // none) show their date only.
  const seriesContext* series = nullptr;
  int masked = 0;
};

// Whether position j is a missing observation whose row shows its date
// only.
bool maskedRow(const tableShape& shape, int j) {
  return shape.series != nullptr && j < shape.masked &&
         missingObservationAt(*shape.series, j);
}

// One row of a forecast table at position j: the extended object with the
// data, errors and t values where they exist, or the plain object.
void tableRow(outputRows& st, const tableShape& shape,
              const positionDates& dateAt, void* object, int j, const double* f,
              const double* data, const double* e, const double* sd,
              const double* t, const double* lo, const double* hi) {
  const int s = shape.s;
  const int withData = shape.withData;
  const bool extended = shape.extended;
  const double date = dateValue(dateAt(j), s);
  const bool compared = j < withData;
  if (maskedRow(shape, j)) {
    if (extended)
      extendedRow(st, object, date, kMissing, kMissing, kMissing, kMissing,
                  kMissing, kMissing, kMissing);
    else
      plainRow(st, object, date, kMissing, kMissing, kMissing, kMissing);
    return;
  }
  if (extended)
    extendedRow(st, object, date, compared ? data[j] : kMissing, f[j],
                compared ? e[j] : kMissing, sd[j], compared ? t[j] : kMissing,
                lo[j], hi[j]);
  else
    plainRow(st, object, date, f[j], sd[j], lo[j], hi[j]);
}

// A whole forecast table (label and title as openForecastTable takes them).
void forecastTable(outputContext& st, const tableShape& shape,
                   const positionDates& dateAt, int label, int title, double c,
                   const double* f, const double* data, const double* e,
                   const double* sd, const double* t, const double* lo,
                   const double* hi) {
  const int N = shape.N;
  void* object = shape.extended ? extendedObject(st) : plainObject(st);
  void* table = openForecastTable(st, object, label, title, 0, c);
  for (int j = 0; j < N; ++j)
    tableRow(st, shape, dateAt, object, j, f, data, e, sd, t, lo, hi);
  closeForecastTable(st, object, table);
}

// The forecast plots asked for, and whether graphics are on.
struct plotFlags {
  std::int32_t transPlots[4];
  std::int32_t dataPlots[4];
  bool anyTrans, anyData, graphs;
};

plotFlags plotFlagsOf(const outputObjects& objects,
                      const statementOptions& options) {
  const plotRequests& plots = options.proc.plots;
  plotFlags pf{
      {plots.transForecastsOnly, plots.transForecasts,
       plots.transModelForecasts, plots.transModel},
      {plots.forecastsOnly, plots.forecasts, plots.modelForecasts, plots.model},
      false,
      false,
      false};
  const std::int32_t(&transPlots)[4] = pf.transPlots;
  const std::int32_t(&dataPlots)[4] = pf.dataPlots;
  pf.anyTrans = std::any_of(std::begin(transPlots), std::end(transPlots),
                            [](std::int32_t f) { return f != 0; });
  pf.anyData = std::any_of(std::begin(dataPlots), std::end(dataPlots),
                           [](std::int32_t f) { return f != 0; });
  pf.graphs =
      objects.outputManager != nullptr && rvkGraphicsOn(objects.outputManager);
  return pf;
}

// The model-scale plots (the data-scale ones too when the model scale is
// the data scale), over the time points plotTime it fills.
void modelScalePlots(outputContext& out, dataSetHandle* input,
                     seriesContext& series, const tableShape& shape,
                     const positionDates& dateAt, const forecastArrays& a,
                     int masked, double c, bool servedOnDataScale,
                     const plotFlags& pf, double* plotTime) {
  const int s = shape.s;
  const int o = shape.o;
  const int N = shape.N;
  const std::int32_t(&transPlots)[4] = pf.transPlots;
  const std::int32_t(&dataPlots)[4] = pf.dataPlots;
  for (int j = 0; j < N; ++j) plotTime[j] = dateValue(dateAt(j), s);
  plotCopies(series, N, masked, a.actual, a.fc, a.lower, a.upper, a.plotA,
             a.plotP, a.plotL, a.plotU);
  const plotPoints pts{plotTime, a.plotA, a.plotP, a.plotL, a.plotU, o, N};
  if (servedOnDataScale) {
    std::int32_t wanted[4];
    for (int k = 0; k < 4; ++k) wanted[k] = transPlots[k] || dataPlots[k];
    forecastPlots(out, input, pts, c, wanted, 0);
  } else {
    forecastPlots(out, input, pts, c, transPlots, 7302);
  }
}

// Takes the forecasts at positions first..N-1 back to the data scale
// (forecasts, standard errors, limits, prior factors).  Sets failed when a
// forecast could not be taken back and the series's one WARNING of values
// without an inverse does not count it; returns the title of the
// data-scale table (0: none chosen).
int backToDataScale(outputLabels& labels, calendarWork& calendar,
                    seriesContext& series, const forecastArrays& arrays,
                    int first, int N, int transformCode, double transformPower,
                    bool F2, const positionDates& dateAt, bool& failed) {
  auto [fc, se, pv, actual, err, tval, lower, upper, dataFc, dataSe, dataErr,
        dataT, dataLower, dataUpper, dataActual, backValues, weights, plotA,
        plotP, plotL, plotU] = arrays;
  const bool transformed = seriesTransformed(transformCode, transformPower);
  std::fill_n(weights, kBackPairs + 1, kMissing);
  const backTransformCode back = backTransformOf(transformCode, transformPower);
  ZTSBackTransform(fc + first, se + first, N - first, back.code, back.parameter,
                   kBackPairs, kBackPerError, weights, backValues + first,
                   dataSe + first);
  // The values refused are named by their date when the rows run one
  // period apart (no holdout between them).
  const seriesDate from = dateAt(first);
  const bool evenlyDated =
      N > first && dtdiff(dateAt(N - 1), from, dateAt.s) == N - 1 - first;
  const seriesDate* dated = evenlyDated ? &from : nullptr;
  // The values without an inverse join the series's other such values,
  // said once for them all.
  inverseRefusals* pool = &series.inverseRefused;
  const int pooledBefore = pool->count;
  failed = invtrns(fc + first, N - first, transformCode, transformPower,
                   dataFc + first, dated, dateAt.s, false, pool) != 0;
  // Leads that follow the observations are the forecasts of the extended
  // series: what was said of them here is not said again there.
  if (dateAt.holdout == 0) series.forecastLeadsSaid = N - dateAt.o;
  int A = 0;
  std::copy(lower, lower + N, dataLower);
  std::copy(upper, upper + N, dataUpper);
  if (transformed) {
    A = 906;
    failed |= invtrns(lower + first, N - first, transformCode, transformPower,
                      dataLower + first, dated, dateAt.s, false, pool) != 0;
    failed |= invtrns(upper + first, N - first, transformCode, transformPower,
                      dataUpper + first, dated, dateAt.s, false, pool) != 0;
  }
  if (series.priorAdjKind > 1)
    A = applyPriorFactors(labels, calendar, series, F2, transformed, first, N,
                          dateAt, dataFc, dataLower, dataUpper, dataSe);
  // Values the series's one WARNING counts need no second word.
  if (pool->count > pooledBefore) failed = false;
  return A;
}

// The model-scale values of positions 0..count-1 (design rows from `first`
// on, 0-based): the last column of the design matrix.
void designActuals(const regarimaWork& regarima, long first, int count,
                   double* actual) {
  const int R = regarima.designRowLength;
  for (int j = 0; j < count; ++j) {
    const long row = first + j;
    if (regarima.designMatrix != nullptr && row < regarima.designRows)
      actual[j] = regarima.designMatrix[row * R + R - 1];
  }
}

}  // namespace

int fcstab(groupContext& group, outputContext& outRec, regarimaWork& regarima,
           seriesContext& series, stepContext& stepRec, int modelSeriesLength,
           int transformCode, double transformPower, int holdout, int L,
           double c, double* modelForecasts, double* dataForecasts) {
  if (L <= 0) return 0;
  const int s = outRec.seasonalPeriod;
  const int n = series.seriesObsCount;
  const int g = n - holdout;
  // With the one-step predictions (OUT1STEP, or forecast plots with
  // graphics on) the arrays run over observations 1..g and the L leads:
  // index k - 1 for observation k, o + i for lead i + 1.  The first pd
  // observations have no prediction.
  const bool fitted = stepRec.forecast.out1Step != 0 && g > 0;
  const int pd =
      std::clamp(regarima.arDegree + regarima.diffDegree, 0, std::max(g, 0));
  const int o = fitted ? g : 0;
  const int N = o + L;
  // 1. Arrays sized from the number of leads (and observations).
  scratchBlocks work(group.scratchPool);
  const auto count = static_cast<std::size_t>(N);
  const forecastArrays arrays = forecastScratch(work, count);
  auto [fc, se, pv, actual, err, tval, lower, upper, dataFc, dataSe, dataErr,
        dataT, dataLower, dataUpper, dataActual, backValues, weights, plotA,
        plotP, plotL, plotU] = arrays;
  if (work.reportPending()) {
    stepRec.fatal = 1;
    return 0;
  }
  for (double* a : {fc, se, pv, actual, dataFc, dataSe, dataActual})
    std::fill_n(a, N, kMissing);
  // The upper tail q is formed from 1 - c, not as 1 - p: for a level near 1
  // the sum 1 + c rounds the tail away and the quantile would be infinite.
  const double q = (1 - c) / 2;
  const double z = nrmqnt(1 - q, q);
  const seriesDate lastObs = dtadd(series.seriesStart, s, n - 1);
  const seriesDate origin = dtadd(lastObs, s, -holdout);
  const positionDates dateAt{series.seriesStart, lastObs, s, o, holdout};

  // 2. Flags of the run.
  const bool F2 = factorsCover(outRec, regarima, series, dateAt(o), L);
  const int D = series.nonPositiveBeyondSpan
                    ? 0
                    : std::clamp(modelSeriesLength - g, 0, L);
  const bool transformed = seriesTransformed(transformCode, transformPower);
  const bool print85 = series.tablePrintFlags[kTableForecasts] != 0;
  const bool print87 = series.tablePrintFlags[kTableForecastsDataScale] != 0;
  const bool extended = dataAfterOrigin(series, g) || fitted;
  // Positions of the arrays that hold a prediction or a forecast.
  const int first = fitted ? pd : 0;

  // 3. Header.
  outputGroup forecasts, scaleGroup;
  if (outRec.x11PrintOff == 0 &&
      (print85 || series.tablePrintFlags[kTableForecastsAlso] != 0 ||
       print87)) {
    forecasts.open(outRec, "Forecasts", 258, false);
    countNote(outRec, 900, origin, L);
  }

  // 4. Model-scale predictions, forecasts, standard errors and limits.
  rgfcst(group, regarima, stepRec, g, L, fc + first, se + first, pv + first,
         fitted ? 1 : 0);
  if (stepRec.fatal) return 0;
  const int withData = o + D;  // positions 0..withData-1 have actual values
  designActuals(regarima, fitted ? 0 : g, withData, actual);
  modelScaleErrors(N, z, fc, se, actual, err, tval, lower, upper);
  std::copy(fc + o, fc + N, modelForecasts);

  const tableShape shape{s, o, N, withData, extended, &series, fitted ? g : 0};

  // 5. Table 85.
  const int T = transformed ? (F2 ? 901 : 902) : (F2 ? 903 : 904);
  bool servedOnDataScale = false;
  if (print85) {
    if (T == 904) {
      scaleGroup.open(outRec, "Original", 898, true);
      servedOnDataScale = true;
    } else {
      scaleGroup.open(outRec, "Transformed", 899, true);
    }
    forecastTable(outRec, shape, dateAt, T, T, c, fc, actual, err, se, tval,
                  lower, upper);
  } else if (tableSavedFlag(series, kTableForecasts)) {
    scaleGroup.open(outRec, "Transformed", 899, true);
  }

  // 6. Model-scale plots (the data-scale ones too when the model scale is
  // the data scale).  Observations without data are left out of the
  // plotted history.
  const plotFlags flags = plotFlagsOf(outRec, stepRec);
  const std::int32_t* dataPlots = flags.dataPlots;
  const bool anyData = flags.anyData;
  const bool graphs = flags.graphs;
  double* plotTime = nullptr;
  if (graphs && (flags.anyTrans || anyData)) {
    plotTime = work.doubles(count);
    if (work.reportPending()) {
      stepRec.fatal = 1;
      return 0;
    }
    modelScalePlots(outRec, stepRec.inputData, series, shape, dateAt, arrays,
                    fitted ? g : 0, c, servedOnDataScale, flags, plotTime);
  }
  const bool dataPlotsPending = graphs && anyData && !servedOnDataScale;

  // 7. Data-scale work.
  if (!print87 && !tableSavedFlag(series, kTableForecastsDataScale) &&
      !dataPlotsPending)
    return 0;

  // 8. Back to the data scale.  The error is the root mean square deviation
  // of the back-transformed forecast distribution about the back-transformed
  // forecast.
  bool failed = false;
  const int A =
      backToDataScale(outRec, regarima, series, arrays, first, N, transformCode,
                      transformPower, F2, dateAt, failed);
  std::copy(dataFc + o, dataFc + N, dataForecasts);
  // Comparison with the data: the observations and the leads that have
  // them.
  compareWithData(series, N, withData, fitted ? 0 : g, dataFc, dataSe,
                  dataActual, dataErr, dataT);

  // 9. Table 87.
  if (!servedOnDataScale) {
    scaleGroup.release();
    scaleGroup.open(outRec, "Original", 898, true);
    if (print87) {
      // The table is on the scale of the data: its title says so (the
      // model-scale title T heads table 85 alone).
      forecastTable(outRec, shape, dateAt, A != 0 ? A : 906, A != 0 ? A : T, c,
                    dataFc, dataActual, dataErr, dataSe, dataT, dataLower,
                    dataUpper);
    }
  }
  // 10. Data-scale plots.
  if (dataPlotsPending && plotTime != nullptr) {
    plotCopies(series, N, fitted ? g : 0, dataActual, dataFc, dataLower,
               dataUpper, plotA, plotP, plotL, plotU);
    forecastPlots(outRec, stepRec.inputData,
                  {plotTime, plotA, plotP, plotL, plotU, o, N}, c, dataPlots,
                  0);
  }
  // 11. Close the groups; warn of forecasts not taken back.
  scaleGroup.release();
  forecasts.release();
  if (failed) xmsput(currentSession(), kCatX12, 2156, {});
  return 0;
}

int bcstab(groupContext& group, outputContext& out, regarimaWork& regarima,
           seriesContext& seriesRec, stepContext& step, const double* y,
           int priorAdjKind, double* modelBackcasts, double* dataBackcasts) {
  const int B = seriesRec.backcastCount;
  const int n = seriesRec.seriesObsCount;
  const int s = out.seasonalPeriod;
  if (B <= 0) return 0;
  xsesspoll(currentSession());
  // 1. Arrays sized from the backcast count and the matrix.
  scratchBlocks work(group.scratchPool);
  const auto count = static_cast<std::size_t>(B);
  double* se = work.doubles(count);
  double* pv = work.doubles(count);
  double* lower = work.doubles(count);
  double* upper = work.doubles(count);
  double* saved = work.doubles(kMaxDesignCells);
  if (work.reportPending()) {
    // The pool stays: the driver empties it after the series.
    step.fatal = 1;
    return 0;
  }
  // 2. The design with the backcast rows before the series.
  std::int32_t rows = 0, dataIndex = 0;
  seriesDate start;
  REGVAR(group, out, regarima, seriesRec, step, y, n, seriesRec.fcstTestHoldout,
         seriesRec.forecastCount, B, seriesRec.userData,
         seriesRec.userDataStart, seriesRec.userDataRows, 0, 0, rows, start,
         dataIndex, 1, seriesRec.useStoredEasterMeans);
  if (step.fatal) return 0;
  regarima.designRows = rows;
  const int R = regarima.designRowLength;
  // 3. Time reversed: the B backcast rows and the n observations, exactly.
  const long cells = static_cast<long>(rows) * R;
  std::copy(regarima.designMatrix, regarima.designMatrix + cells, saved);
  revrows(saved, B + n, R, regarima.designMatrix);
  // 4. Backcasts as forecasts of the reversed series.
  rgfcst(group, regarima, step, n, B, modelBackcasts, se, pv, 0);
  // 5. The matrix in its forward order again.
  std::copy(saved, saved + cells, regarima.designMatrix);
  if (step.fatal) return 0;
  // 6. Forward order and limits.
  const double c = seriesRec.confidenceLevel;
  // The upper tail q is formed from 1 - c, not as 1 - p: for a level near 1
  // the sum 1 + c rounds the tail away and the quantile would be infinite.
  const double q = (1 - c) / 2;
  const double z = nrmqnt(1 - q, q);
  for (int i = 0; i < B; ++i) {
    const int h = B - i - 1;
    dataBackcasts[i] = modelBackcasts[h];
    lower[i] = modelBackcasts[h] - z * se[h];
    upper[i] = modelBackcasts[h] + z * se[h];
  }
  // 7. Header.
  const bool print88 = seriesRec.tablePrintFlags[kTableBackcasts] != 0;
  const bool print89 = seriesRec.tablePrintFlags[kTableBackcastsDataScale] != 0;
  const bool wanted89 =
      print89 || tableSavedFlag(seriesRec, kTableBackcastsDataScale);
  outputGroup backcasts, scaleGroup;
  if (out.x11PrintOff == 0 && (print88 || print89)) {
    backcasts.open(out, "Backcasts", 2150, false);
    countNote(out, 2155, seriesRec.backcastStart, B);
  }
  // 8. Tables and the data scale.
  const bool transformed =
      seriesTransformed(seriesRec.transformCode, seriesRec.transformPower);
  const bool F2 = priorAdjKind >= 1 && factorsCover(out, regarima, seriesRec,
                                                    seriesRec.backcastStart, B);
  const int T = transformed ? (F2 ? 2151 : 2152) : (F2 ? 2153 : 2154);
  bool servedOnDataScale = false;
  if (print88) {
    servedOnDataScale = T == 2154;
    scaleGroup.open(out, servedOnDataScale ? "Original" : "Transformed",
                    servedOnDataScale ? 898 : 899, true);
    void* object = plainObject(out);
    void* table = openForecastTable(out, object, T, T, 0, c);
    for (int i = 0; i < B; ++i)
      plainRow(out, object, dateValue(dtadd(seriesRec.backcastStart, s, i), s),
               dataBackcasts[i], se[B - i - 1], lower[i], upper[i]);
    closeForecastTable(out, object, table);
  } else if (tableSavedFlag(seriesRec, kTableBackcastsDataScale)) {
    scaleGroup.open(out, "Transformed", 899, true);
  }
  if (transformed) {
    const seriesDate* dated = &seriesRec.backcastStart;
    inverseRefusals* pool = &seriesRec.inverseRefused;
    invtrns(dataBackcasts, B, seriesRec.transformCode, seriesRec.transformPower,
            dataBackcasts, dated, s, false, pool);
    if (wanted89) {
      invtrns(lower, B, seriesRec.transformCode, seriesRec.transformPower,
              lower, dated, s, false, pool);
      invtrns(upper, B, seriesRec.transformCode, seriesRec.transformPower,
              upper, dated, s, false, pool);
    }
  }
  if (F2) {
    const bool add = seriesRec.priorFactorMode == PriorFactorMode::kAdditive;
    for (int i = 0; i < B; ++i) {
      const int k =
          priorIndex(out, regarima, dtadd(seriesRec.backcastStart, s, i));
      if (k < 0) continue;
      dataBackcasts[i] =
          combine(dataBackcasts[i], regarima.priorFactors[k], add);
      if (wanted89) {
        lower[i] = combine(lower[i], regarima.priorFactors[k], add);
        upper[i] = combine(upper[i], regarima.priorFactors[k], add);
      }
    }
  }
  if (print89 && !servedOnDataScale) {
    int A = transformed ? 906 : 0;
    if (priorAdjKind > 1)
      A = F2 ? (transformed ? 907 : 908) : (transformed ? 909 : 910);
    scaleGroup.release();
    scaleGroup.open(out, "Original", 898, true);
    void* object = plainObject(out);
    void* table = openForecastTable(out, object, A != 0 ? A : 906, T, A, c);
    for (int i = 0; i < B; ++i)
      plainRow(out, object, dateValue(dtadd(seriesRec.backcastStart, s, i), s),
               dataBackcasts[i], kMissing, lower[i], upper[i]);
    closeForecastTable(out, object, table);
  }
  return 0;
}

int X12exten(seriesContext& st, const double* y, seriesDate& designStart,
             double* E, std::int32_t& extendOk, double transformPower,
             const double* F, const double* B, const double* dataF,
             const double* dataB) {
  extendOk = 1;
  const int nf = st.forecastCount, nb = st.backcastCount;
  const bool logScale = !isMissing(transformPower) && dbleq(transformPower, 0);
  // The decomposition divides values of the data's scale: a power or
  // logistic forecast below zero on the model's scale is a positive value
  // of the data (a power of data below 1, a share below one half).  The
  // model's value stands in where the data's value is not known.
  auto onDataScale = [](const double* model, const double* data, int i) {
    return data != nullptr && !isMissing(data[i]) ? data[i] : model[i];
  };
  if (!logScale && st.decompositionMode != DecompositionMode::kAdditive) {
    for (int i = 0; i < nf && extendOk; ++i) {
      const double f = onDataScale(F, dataF, i);
      const bool negative = f < 0, zero = f == 0;
      if (st.pseudoAdditive ? (negative || zero) : f <= 0) {
        xmsput(currentSession(), kCatX12,
               st.pseudoAdditive && negative ? 150 : 151, {});
        extendOk = 0;
      }
    }
    for (int i = 0; i < nb && extendOk; ++i)
      if (onDataScale(B, dataB, i) <= 0) {
        xmsput(currentSession(), kCatX12, 152, {});
        extendOk = 0;
      }
  }
  std::copy(y, y + st.seriesObsCount, E + st.posFirstObs);
  if (!extendOk) return 0;
  if (nf > 0) std::copy(F, F + nf, E + st.posLastObs + 1);
  if (nb > 0) {
    designStart = st.backcastStart;
    // B holds the backcasts from the one next to the series backwards.
    for (int i = 0; i < nb; ++i) E[st.posFirstObs - 1 - i] = B[i];
  }
  return 0;
}

}  // namespace zov
