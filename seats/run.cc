// The SEATS run of one series: two passes of the signal extraction, one on
// the series (whose forecasts extend the components) and one on the
// reversed series (whose forecasts are the backcasts), each prepared from
// the fitted ARIMA model; then the five component rows.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>

#include "common/messages.h"
#include "numeric/finite_guard.h"
#include "numeric/missing.h"
#include "numeric/series.h"
#include "seats/seats_numerics.h"
#include "seats/seats_run.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"
#include "zov/host_context.h"
#include "zov/kernel.h"

namespace zov {
namespace {

constexpr int kScratchCount = 16;
constexpr std::size_t kStructureBytes = 138056;
constexpr int kSeriesCapacity = 665;
// The most forecasts the automatic count asks: 2 s, or q* + max(R, q*)
// with q* at most 27 and R at most 54.
constexpr int kMostForecasts = 81;

// The messages of the run.
enum : int {
  kMsgOrders = 37,
  kMsgInadmissible = 2123,
  kMsgFailedEarlier = 2703,
  kMsgNoArOrDifference = 2704,
  kMsgExtractionFailed = 2705,
  kMsgSpanMissing = 2710,
  kMsgForecastMissing = 2711,
  kMsgSeasonalArSign = 2712,
  kMsgSeasonalArOrder = 2713,
  kMsgSpanTooLong = 2714,
  kMsgSpanTooShort = 2715,
  kMsgMaUnitRoot = 2717,
  kMsgEstimatesMiss = 9975,
};

// A root is on the unit circle when its modulus, in powers of B, is within
// this of 1 (the tolerance of the allocation of AR roots to components).
constexpr double kUnitRootTolerance = 1e-6;

// Everything the run keeps across its two passes.
struct seatsRun {
  stepControl& control;
  const statementOptions& options;
  seriesPlacement& placement;
  const outputLabels& labels;
  const seatsWork& rows;
  const seatsRunInput& in;
  seatsLibraryStructure* work = nullptr;
  double* scratch[kScratchCount] = {};
  double*& fwdSeries = scratch[0];
  double*& bwdSeries = scratch[1];
  double*& fwdRaw = scratch[2];
  double*& bwdRaw = scratch[3];
  double*& residuals = scratch[4];
  double** columns = scratch + 6;
  int length = 0;  // the work-array length
  int n = 0, s = 0, m = 0;
  int fwdAppended = 0, bwdAppended = 0;
  int noLog = 0, meanFlag = 0;
  seatsArimaModel model;  // as armapoly gave it
  double meanCoefficient = 0, reversedTrendConstant = 0;
  double parVector[10] = {}, parLower[10] = {}, parUpper[10] = {};
  double fullOperator[60] = {};
  int operatorDegree = 0;
  double seriesForecasts[65] = {};
  double arPoly[10] = {}, seasonalArPoly[61] = {}, maPoly[10] = {},
         seasonalMaPoly[61] = {};
  double rootRe[64] = {}, rootIm[64] = {}, rootModulus[64] = {},
         rootAngle[64] = {};
  int minCount = 8;
  char mark = 'Z';
  bool issued2710 = false, issued2711 = false;

  seatsRun(stepControl& c, const statementOptions& o, seriesPlacement& p,
           const outputLabels& l, const seatsWork& w, const seatsRunInput& i)
      : control(c), options(o), placement(p), labels(l), rows(w), in(i) {}

  double x(int position) const { return in.series[position - 1]; }
  double* row(int k) const { return rows.seatsComponentRows[k]; }

  void message(int number) const {
    xmsput(currentSession(), kCatX12, number,
           {labels.seriesName, in.modelText});
  }
};

// ---- the series row when SEATS cannot deliver it -------------------------

// The decomposed series in levels as read: x(b0..b3).
void fallback(seatsRun& r) {
  for (int j = r.in.b0; j <= r.in.b3 && j <= r.length; ++j)
    r.row(0)[j - 1] = r.x(j);
}

// Only the backcast places x(b0..b1-1): the forward rows stay.
void fallbackBackcasts(seatsRun& r) {
  for (int j = r.in.b0; j < r.in.b1 && j <= r.length; ++j)
    r.row(0)[j - 1] = r.x(j);
}

// count values of output column c into row k from position b1.
void copyColumn(seatsRun& r, int c, int k, int count) {
  const int places = std::min(count, r.length - (r.in.b1 - 1));
  std::copy(r.columns[c], r.columns[c] + std::max(places, 0),
            r.row(k) + r.in.b1 - 1);
}

// ---- checks before the passes ---------------------------------------------

// How far the root of the MA list c (1 - c[0] x - .. - c[n-1] x^n,
// x = B^span) nearest the unit circle lies from it, as the difference of its
// modulus in powers of B from 1; infinity without roots.
double maRootDistance(seatsRun& r, const double* c, int n, int span) {
  double nearest = std::numeric_limits<double>::infinity();
  if (n < 1 || n > 3) return nearest;
  double coef[4] = {1.0};
  for (int k = 1; k <= n; ++k) coef[k] = -c[k - 1];
  const int count = n + 1, flag = 1;
  double re[3], im[3], modulus[3], argument[3], period[3];
  rootrpt_(r.work, coef, &count, re, im, modulus, argument, period, &flag);
  for (int k = 0; k < n; ++k)
    nearest =
        std::min(nearest, std::fabs(std::pow(modulus[k], 1.0 / span) - 1));
  return nearest;
}

// Whether the MA list has a root on the unit circle.  The model is then not
// invertible: the component filters divide by an MA polynomial that
// vanishes on the circle, so the components are not identified and their
// estimates run off to values no series has (a trend of 0 and an irregular
// beyond any double in a log decomposition) while still summing to the
// series.
bool maUnitRoot(seatsRun& r, const double* c, int n, int span) {
  return maRootDistance(r, c, n, span) < kUnitRootTolerance;
}

// Component estimates that miss the series: the root nearest the unit
// circle of the MA factors the pass used, and how far they missed.
void refuseEstimates(seatsRun& r) {
  const seatsLibraryStructure& w = *r.work;
  const double nearest =
      std::min(maRootDistance(r, w.maFactor, w.maOrder, 1),
               maRootDistance(r, w.seasonalMaFactor, w.seasonalMaOrder, r.s));
  xmsput(currentSession(), kCatX12, kMsgEstimatesMiss,
         {r.labels.seriesName, r.in.modelText, nearest, w.estimateMiss,
          w.innovationSd});
}

// ---- the preparation of a pass --------------------------------------------

struct passRoles {
  bool backward;
  double* own;
  double* other;
  int ownAppended, otherAppended;
  int d, bd;  // handed to the forecasts
};

// Brings the work area into the state the extraction expects; false (with
// its message issued) when the model is not admissible.
bool prepare(seatsRun& r, const passRoles& roles) {
  seatsLibraryStructure& w = *r.work;
  const int n = r.n, s = r.s;
  const int p = w.arOrder, bp = w.seasonalArOrder, q = w.maOrder,
            bq = w.seasonalMaOrder;
  const int d = r.model.d, bd = r.model.bd;
  // 1. Start values and bounds of the parameters.
  fillval(0.0, r.parVector, 10);
  fillval(-0.99, r.parLower, 10);
  fillval(0.99, r.parUpper, 10);
  // 2. Logs of the span values, in both directions.
  if (r.noLog == 0)
    for (int i = 0; i < n; ++i) {
      r.fwdSeries[i] = std::log(r.fwdRaw[i]);
      r.bwdSeries[i] = std::log(r.bwdRaw[i]);
    }
  // 3. Where each kind of parameter ends in the vector, and the degrees
  // of the product polynomials.
  w.sarParLast = p + bp;
  w.maParLast = p + bp + q;
  w.smaParLast = p + bp + q + bq;
  const int npar = w.smaParLast;
  w.arProductDegree = p + bp * s;
  w.maProductDegree = q + bq * s;
  // 4. Differencing.
  std::copy(roles.own, roles.own + n, w.workSeries);
  int nw = n;
  for (int i = 0; i < bd; ++i) {
    nw -= s;
    for (int k = 0; k < nw; ++k)
      w.workSeries[k] = w.workSeries[k + s] - w.workSeries[k];
  }
  for (int i = 0; i < d; ++i) {
    nw -= 1;
    for (int k = 0; k < nw; ++k)
      w.workSeries[k] = w.workSeries[k + 1] - w.workSeries[k];
  }
  w.diffSeriesLength = nw;
  // 5. Mean.
  double mean = 0;
  for (int k = 0; k < nw; ++k) mean += w.workSeries[k];
  mean /= nw;
  if (r.meanFlag == 1)
    for (int k = 0; k < nw; ++k) w.workSeries[k] -= mean;
  // 6. Parameters.
  w.detFactor = 1.0;
  auto map = [&](double* c, int order, int first, int last) {
    if (order != 0)
      statmap_(c, &order, r.parVector, r.parLower, r.parUpper, &first, &last);
  };
  map(w.arFactor, p, 1, p);
  map(w.seasonalArFactor, bp, p + 1, w.sarParLast);
  map(w.maFactor, q, w.sarParLast + 1, w.maParLast);
  map(w.seasonalMaFactor, bq, w.maParLast + 1, w.smaParLast);
  fillval(0.0, w.maProduct, w.maProductDegree);
  fillval(0.0, w.arProduct, w.arProductDegree);
  // 7. Residuals and innovation deviation.
  w.skipCancelTest = 1;
  w.residualCount = nw - w.arProductDegree + w.maProductDegree;
  w.innovationDf = nw - w.arProductDegree - npar - r.meanFlag;
  double ss = 0;
  exlik_(&w, &npar, r.parVector, &ss, &w.residualCount, r.residuals);
  const double variance = ss / (w.detFactor * w.detFactor) / w.innovationDf;
  w.innovationSd = std::sqrt(variance);
  // 8. The operator, forecast, polynomial and root arrays are cleared.
  fillval(0.0, r.fullOperator, 60);
  fillval(0.0, r.seriesForecasts, 65);
  for (double* a : {r.arPoly, r.maPoly}) fillval(0.0, a, 10);
  for (double* a : {r.seasonalArPoly, r.seasonalMaPoly}) fillval(0.0, a, 61);
  for (double* a : {r.rootRe, r.rootIm, r.rootModulus, r.rootAngle})
    fillval(0.0, a, 64);
  if (roles.backward) {
    for (int c = 0; c < 5; ++c) fillval(0.0, r.columns[c], r.length);
    const seatsArimaModel& b = r.in.backcastArma;
    std::copy(b.phi, b.phi + 10, w.arFactor);
    std::copy(b.bphi, b.bphi + 61, w.seasonalArFactor);
    std::copy(b.theta, b.theta + 10, w.maFactor);
    std::copy(b.btheta, b.btheta + 20, w.seasonalMaFactor);
  }
  // 9. The model polynomials and their roots.
  modpol_(&w, 0, p, bp, q, bq, w.arFactor, w.seasonalArFactor, w.maFactor,
          w.seasonalMaFactor, r.rootIm, r.rootRe, r.rootModulus, r.rootAngle,
          r.arPoly, r.seasonalArPoly, r.maPoly, r.seasonalMaPoly);
  // 10. Forecasts of the own series.  They run at least over the places
  // the extraction reads (its forecast count), so that none is left unset.
  const int reach = std::max({r.m, 2 * s, 8});
  for (int i = 0; i < w.residualCount; ++i) r.residuals[i] /= w.detFactor;
  int mode = w.forecastRequest;
  if (w.forecastRequest != 0)
    arimafc_(&w, w.arProduct, w.maProduct, r.fullOperator, &r.operatorDegree,
             roles.own, &n, &mean, r.residuals, &w.residualCount,
             &w.forecastRequest, &mode, &r.noLog, &roles.d, &roles.bd,
             &r.meanFlag, &r.meanCoefficient, &r.minCount,
             &w.extraForecastSwitch, r.seriesForecasts,
             std::max(roles.ownAppended, reach));
  // 11. Admissibility.
  if (p + bp + d + bd == 0) {
    r.message(kMsgNoArOrDifference);
    return false;
  }
  if (bp == 2) {
    xmsput(currentSession(), kCatX12, kMsgSeasonalArOrder,
           {r.labels.seriesName, r.in.modelText, std::int64_t{bp}});
    return false;
  }
  if (bp == 1 && w.seasonalArFactor[0] <= 0) {
    xmsput(currentSession(), kCatX12, kMsgSeasonalArSign,
           {r.labels.seriesName, r.in.modelText, w.seasonalArFactor[0]});
    return false;
  }
  if (maUnitRoot(r, w.maFactor, q, 1) ||
      maUnitRoot(r, w.seasonalMaFactor, bq, s)) {
    r.message(kMsgMaUnitRoot);
    return false;
  }
  // 12. The other direction: the reversed model's forecasts are the
  // backcasts of the own series.
  mode = kForecastBackward;
  const double sign = (d + bd) % 2 == 0 ? 1.0 : -1.0;
  std::reverse(w.workSeries, w.workSeries + nw);
  for (int k = 0; k < nw; ++k) w.workSeries[k] *= sign;
  r.reversedTrendConstant = r.meanCoefficient * sign;
  w.skipCancelTest = 1;
  exlik_(&w, &w.smaParLast, r.parVector, &ss, &w.residualCount, r.residuals);
  for (int i = 0; i < w.residualCount; ++i) r.residuals[i] /= w.detFactor;
  const int noTable = kForecastNoTable;
  arimafc_(&w, w.arProduct, w.maProduct, r.fullOperator, &r.operatorDegree,
           roles.other, &n, &mean, r.residuals, &w.residualCount,
           &w.forecastRequest, &mode, &r.noLog, &roles.d, &roles.bd,
           &r.meanFlag, &r.reversedTrendConstant, &r.minCount, &noTable,
           r.seriesForecasts, std::max(roles.otherAppended, reach));
  return true;
}

// The arguments of a pass.
sigexArguments passArguments(seatsRun& r, bool backward, int d, int bd,
                             int* forecastCount) {
  seatsLibraryStructure& w = *r.work;
  sigexArguments a;
  a.seats = r.work;
  a.series = backward ? r.bwdSeries : r.fwdSeries;
  a.reversedSeries = backward ? r.fwdSeries : r.bwdSeries;
  a.seriesForecasts = r.seriesForecasts;
  a.noLogFlag = r.noLog;
  a.p = w.arOrder;
  a.d = d;
  a.q = w.maOrder;
  a.bp = w.seasonalArOrder;
  a.bd = bd;
  a.bq = w.seasonalMaOrder;
  a.period = w.seasonalPeriod;
  a.seasonalArPoly = r.seasonalArPoly;
  a.maPoly = r.maPoly;
  a.seasonalMaPoly = r.seasonalMaPoly;
  a.trendConstant = &r.meanCoefficient;
  a.reversedTrendConstant = &r.reversedTrendConstant;
  a.rootIm = r.rootIm;
  a.rootRe = r.rootRe;
  a.rootModulus = r.rootModulus;
  a.rootAngle = r.rootAngle;
  a.forecastCount = forecastCount;
  a.meanFlag = r.meanFlag;
  a.decompositionMark = &r.mark;
  a.obsCount = r.n;
  for (int c = 0; c < 10; ++c) a.outputColumns[c] = r.columns[c];
  return a;
}

// Statuses after which output column 0 holds the decomposed series.
bool wroteSeries(int status) {
  return status == 0 || status == kSigexFailed ||
         status == kSigexInadmissible || status == kSigexEstimatesMiss ||
         (status <= kSigexSpanMissing && status >= kSigexForecastsMissing) ||
         status > 0;
}

// The two passes; leaves the rows as far as they got.
void passes(seatsRun& r) {
  seatsLibraryStructure& w = *r.work;
  const seatsRunInput& in = r.in;
  // 10. Forward.
  passRoles fwd{false,         r.fwdSeries, r.bwdSeries, r.fwdAppended,
                r.bwdAppended, r.model.d,   r.model.bd};
  if (!prepare(r, fwd)) {
    r.placement.seatsResult = kSeatsFailed;
    fallback(r);
    return;
  }
  int extension = r.m;
  sigexArguments a = passArguments(r, false, r.model.d, r.model.bd, &extension);
  int status = sigexg_(&a);
  if (wroteSeries(status)) {
    copyColumn(r, 0, 0, r.n + extension);
    // Over the span the series is the series as read: the levels taken
    // back from its logs may differ from it in the last place.
    if (r.noLog == 0) std::copy(r.fwdRaw, r.fwdRaw + r.n, r.row(0) + in.b1 - 1);
  } else {
    fallback(r);
  }
  if (status == kSigexForecastsMissing || status == kSigexSpanMissing) {
    xmsput(currentSession(), kCatX12, kMsgSpanMissing, {r.labels.seriesName});
    r.issued2710 = true;
  } else if (status == kSigexForecastMissing) {
    xmsput(currentSession(), kCatX12, kMsgForecastMissing,
           {r.labels.seriesName});
    r.issued2711 = true;
  } else if (status == kSigexInadmissible) {
    r.message(kMsgInadmissible);
    r.placement.seatsResult = kSeatsFailed;
    return;
  } else if (status == kSigexEstimatesMiss) {
    refuseEstimates(r);
    r.placement.seatsResult = kSeatsFailed;
    return;
  } else if (status < 0) {
    r.placement.seatsResult = kSeatsFailed;
    r.message(kMsgExtractionFailed);
    return;
  }
  for (int k = 1; k <= 3; ++k) copyColumn(r, k, k, r.n + extension);
  copyColumn(r, 4, 4, r.n);

  // 11. Backward, with the model the regARIMA backcasts used.
  const seatsArimaModel& b = in.backcastArma;
  w.arOrder = b.p;
  w.seasonalArOrder = b.bp;
  w.maOrder = b.q;
  w.seasonalMaOrder = b.bq;
  passRoles bwd{true,          r.bwdSeries, r.fwdSeries, r.bwdAppended,
                r.fwdAppended, b.d,         b.bd};
  if (!prepare(r, bwd)) {
    r.placement.seatsResult = kSeatsFailed;
    fallbackBackcasts(r);
    return;
  }
  w.passForecastCount = r.options.seatsDecomp.backcast.given
                            ? r.options.seatsDecomp.backcast.value
                            : 0;
  a = passArguments(r, true, b.d, b.bd, &extension);
  status = sigexg_(&a);
  // The backcasts the pass made: the regARIMA stage may have made more for
  // X-11 (those of a stored or automatic model), whose places stay missing.
  const int backcasts = std::min(in.b1 - in.b0, extension);
  if (status == kSigexForecastsMissing || status == kSigexForecastMissing) {
    if (!r.issued2710 && !r.issued2711)
      xmsput(currentSession(), kCatX12, kMsgForecastMissing,
             {r.labels.seriesName});
  } else if ((status < 0 && status != kSigexSpanMissing) ||
             status == kSigexInadmissible) {
    // Only the series row takes backcasts, from column 0 when the pass
    // wrote it, else as read.
    r.placement.seatsResult = kSeatsFailed;
    if (status == kSigexEstimatesMiss)
      refuseEstimates(r);
    else
      r.message(status == kSigexInadmissible ? kMsgInadmissible
                                             : kMsgExtractionFailed);
    if (!wroteSeries(status)) {
      fallbackBackcasts(r);
      return;
    }
    for (int j = 0; j < backcasts && in.b1 - 1 - j >= 1; ++j)
      r.row(0)[in.b1 - 2 - j] = r.columns[0][r.n + j];
    return;
  }
  for (int j = 0; j < backcasts && in.b1 - 1 - j >= 1; ++j)
    for (int k = 0; k <= 3; ++k)
      r.row(k)[in.b1 - 2 - j] = r.columns[k][r.n + j];
}

// Refusals before the passes: 37 and 2703 (both checked), then the span.
void check(seatsRun& r) {
  const seatsArimaModel& m = r.model;
  std::string broken = seatsOrdersLimit(m, r.s);
  if (broken.empty()) broken = seatsOrdersLimit(r.in.backcastArma, r.s);
  if (!broken.empty()) {
    r.placement.seatsResult = kSeatsNotRun;
    xmsput(currentSession(), kCatX12, kMsgOrders,
           {r.labels.seriesName, r.in.modelText, broken.c_str()});
  }
  if (r.control.fatal != 0) {
    r.placement.seatsResult = kSeatsNotRun;
    xmsput(currentSession(), kCatX12, kMsgFailedEarlier, {r.labels.seriesName});
  }
  if (r.placement.seatsResult != 0) return;
  // The series and its extension live in 665-place arrays, and the
  // forecasts of the preparation (at most 81 automatic ones) in the
  // work arrays of the variable.
  const int extension = std::max({r.m, 2 * r.s, 8});
  const int limit = std::min(
      kSeriesCapacity - extension,
      r.length -
          std::max({extension, kMostForecasts, r.fwdAppended, r.bwdAppended}));
  // A span longer than the work arrays is an error of the run: the
  // series' group fails, so the step does not end as if SEATS had run.
  if (r.n > limit || r.n + m.q + r.s * m.bq > kSeriesCapacity) {
    r.placement.seatsResult = kSeatsNotRun;
    r.control.byGroupFailed = 1;
    xmsput(currentSession(), kCatX12, kMsgSpanTooLong,
           {r.labels.seriesName,
            std::min(limit, kSeriesCapacity - m.q - r.s * m.bq)});
    return;
  }
  // The differenced span must leave degrees of freedom for the model.
  const int npar = m.p + m.bp + m.q + m.bq;
  const int left =
      r.n - m.d - r.s * m.bd - m.p - r.s * m.bp - npar - r.in.hasConstant;
  if (left < 1) {
    r.placement.seatsResult = kSeatsNotRun;
    xmsput(currentSession(), kCatX12, kMsgSpanTooShort,
           {r.labels.seriesName, std::int64_t{r.n}});
  }
}

}  // namespace

// Orders SEATS can decompose, within the fixed polynomials of the work
// area: a trend AR of at most 8 coefficients, a total AR of at most 32, and
// no seasonal AR factor with double seasonal differencing.  The orders are
// the degrees of the factors (a factor with lags left out counts up to its
// longest lag, as SEATS holds it with zeros in the gaps).
std::string seatsOrdersLimit(const seatsArimaModel& m, int s) {
  const auto n = [](int v) { return std::to_string(v); };
  const auto most = [&](int v) { return ", and SEATS treats at most " + n(v); };
  if (m.p > 3) return "has regular AR lags up to " + n(m.p) + most(3);
  if (m.q > 3) return "has regular MA lags up to " + n(m.q) + most(3);
  if (m.bp > 2) return "has seasonal AR lags up to " + n(m.bp) + most(2);
  if (m.bq > 2) return "has seasonal MA lags up to " + n(m.bq) + most(2);
  if (m.d > 3) return "has " + n(m.d) + " regular differences" + most(3);
  if (m.bd > 2) return "has " + n(m.bd) + " seasonal differences" + most(2);
  if (m.bp == 1 && m.bd == 2)
    return "has a seasonal AR term with two seasonal differences, which "
           "SEATS does not treat together";
  if (m.d + m.bd + m.p + m.bp > 7)
    return "has AR lags and differences, regular and seasonal, adding up "
           "to " +
           n(m.d + m.bd + m.p + m.bp) + most(7);
  const int total = m.p + m.d + (m.bp + m.bd) * s;
  if (total + 1 > 32)
    return "reaches lag " + n(total) +
           " with its AR part and differences together, and SEATS treats at "
           "most lag 31";
  return {};
}

bool seatsOrdersAdmitted(const seatsArimaModel& m, int s) {
  return seatsOrdersLimit(m, s).empty();
}

int seatsRunSeries(groupContext& group, outputLabels& labels, seatsWork& seats,
                   seriesContext& seriesRec, stepContext& step,
                   const seatsRunInput& in) {
  // Without a series and a span inside its extension there is nothing to
  // decompose; the driver pads the variable's rows.
  if (in.series == nullptr || in.b0 < 1 || in.b0 > in.b1 || in.b1 > in.b2 ||
      in.b2 > in.b3)
    return 0;
  seatsRun r(step, step, seriesRec, labels, seats, in);
  r.length = group.workArrayLength;
  const std::size_t bytes = static_cast<std::size_t>(r.length) * 8;
  // 1. Scratch arrays.
  auto giveBack = [&] {
    for (double*& a : r.scratch)
      if (a != nullptr) opsfree(group.scratchPool, a, bytes, 0);
  };
  for (double*& a : r.scratch) {
    a = static_cast<double*>(opsalloc(group.scratchPool, bytes));
    if (a == nullptr) {
      const int pending = xcdpend();
      if (pending != 0) xcdmsg(pending);
      xrcset(kRcNoMemory, kRcKindInternal);
      giveBack();
      return 0;
    }
  }
  // 2. The work area, value-initialised.
  kernelVector* kernel = keptKernel();
  kernelWorkAreaRequest request;
  kernelWorkAreaObject* object =
      kernel != nullptr && kernel->kernelWorkArea != nullptr
          ? kernel->kernelWorkArea(kernel, &request, 0, "seatsLibraryStructure")
          : nullptr;
  void* memory = object != nullptr
                     ? object->allocate(object,
                                        std::max(kStructureBytes,
                                                 sizeof(seatsLibraryStructure)),
                                        kWorkAreaFlags)
                     : nullptr;
  if (memory == nullptr) {
    xlogprt("No memory obtained for main SEATS structure.");
    xrcset(kRcNoMemory, 0);
    if (object != nullptr) object->release(object);
    giveBack();
    return 0;
  }
  r.work = new (memory) seatsLibraryStructure{};
  seatsLibraryStructure& w = *r.work;

  // 3. The component rows start missing; the number of forecasts and
  // backcasts.
  for (int k = 0; k < 5; ++k) fillval(kMissing, r.row(k), r.length);
  const int lead =
      step.seatsDecomp.lead.given ? step.seatsDecomp.lead.value : 0;
  const int back =
      step.seatsDecomp.backcast.given ? step.seatsDecomp.backcast.value : 0;
  r.m = std::max({24, lead, back});
  // 4. The input arrays.
  r.n = in.b2 - in.b1 + 1;
  for (int i = 0; i < r.n && i < r.length; ++i) {
    r.fwdSeries[i] = r.fwdRaw[i] = r.x(in.b1 + i);
    r.bwdSeries[i] = r.bwdRaw[i] = r.x(in.b2 - i);
  }
  if (in.selector == 19) {
    r.fwdAppended = in.b3 - in.b2;
    r.bwdAppended = in.b1 - in.b0;
    for (int j = 0; j < r.fwdAppended && r.n + j < r.length; ++j)
      r.fwdSeries[r.n + j] = r.x(in.b2 + 1 + j);
    for (int j = 0; j < r.bwdAppended && r.n + j < r.length; ++j)
      r.bwdSeries[r.n + j] = r.bwdRaw[r.n + j] = r.x(in.b1 - 1 - j);
  }
  // 5. Logs unless the transformation is none or a power of exactly 1.
  r.noLog = seriesRec.transformCode == 4 ||
            (seriesRec.transformCode == 5 && seriesRec.transformPower == 1.0);
  // 6. The model.
  r.s = labels.seasonalPeriod;
  w.seasonalPeriod = r.s;
  if (in.armapoly != nullptr) in.armapoly(r.model);
  const seatsArimaModel& m = r.model;
  w.arOrder = m.p;
  w.seasonalArOrder = m.bp;
  w.maOrder = m.q;
  w.seasonalMaOrder = m.bq;
  std::copy(m.phi, m.phi + 10, w.arFactor);
  std::copy(m.bphi, m.bphi + 61, w.seasonalArFactor);
  std::copy(m.theta, m.theta + 10, w.maFactor);
  std::copy(m.btheta, m.btheta + 20, w.seasonalMaFactor);
  // 7-8. The model is checked; a model SEATS cannot take falls back.
  check(r);
  if (seriesRec.seatsResult != 0) {
    fallback(r);
  } else {
    // 9. Settings of the passes.
    r.meanFlag = in.hasConstant != 0 ? 1 : 0;
    w.candecOptionA = 1;
    w.decompMode = SeatsModelStatus::kPlain;
    w.candecOptionB = 0;
    w.forecastRequest = kForecastCountChosen;
    w.extraForecastSwitch = 1;
    w.rootAngleTol = 2.0;
    w.rootModulusMin = 0.5;
    w.passForecastCount = lead;
    w.cancelPolicy = w.candecOptionB;
    w.conditionalResiduals = 0;
    w.coefficientMode = 2;
    passes(r);
  }
  // 12. Rows and release.  Each series writes the rows the data set keeps
  // for it: its span, the last backcasts and the first forecasts that
  // SEATSDECOMP asks for.  Its other backcasts and forecasts would land on
  // the rows of other series of a VAR list whose spans reach further.
  if (in.giveBack != nullptr) in.giveBack(in.giveBackContext, in, r.noLog);
  const int first = std::max(in.b0, in.b1 - std::max(back, 0));
  const int last = std::min(in.b3, in.b2 + std::max(lead, 0));
  for (int k = 0; k < 5; ++k)
    SDPUNCH(group, labels, seriesRec, step, in, r.row(k), first, last, k);
  r.work->~seatsLibraryStructure();
  object->release(object);
  giveBack();
  return 0;
}

int SDPUNCH(groupContext& groupRec, outputLabels& labels, seriesSpans& spans,
            stepContext& step, const seatsRunInput& in, const double* row,
            int first, int last, int k) {
  const int length = groupRec.workArrayLength;
  const int rowLength = groupRec.seatsSeriesLength;
  double* buffer = groupRec.rowScratch;
  // 1. The row starts missing.
  fillval(kMissing, buffer, length);
  const std::int64_t bytes = static_cast<std::int64_t>(rowLength) * 8;
  auto put = [&] {
    const int status = xutwrite(step.seatsPair[0], buffer, bytes);
    if (status != 0) {
      // A lost row would shift every later column of the data set.
      xcdstat(nullptr, status);
      xrcset(kRcInternal, kRcKindInternal);
    }
    ++groupRec.seatsRowCount;
  };
  // 2-3. Rows of a series are written in order: missing rows fill a gap,
  // and a row out of order is reported as an internal error.
  const int expected = groupRec.seatsRowCount % 5;
  if (k > expected) {
    for (int i = expected; i < k; ++i) put();
  } else if (k < expected) {
    char text[81];
    const int n =
        xmsfmt(currentSession(), text, 80, kCatX12, msgno::kInternalRecords,
               {"SDPUNCH", msgArg::chars(3, labels.procName)});
    text[std::clamp(n, 0, 80)] = '\0';
    xlogprt("%s", text);
    xrcset(kRcInternal, kRcKindInternal);
  }
  // 4. Alignment on the rows of the BY group; places outside the row are
  // not written.
  // The series starts spanOffset + leadingMissing periods after the first
  // row read (a later SPAN= start, or leading rows without a value that the
  // backcasts kept).
  const int later = spans.spanOffset + spans.leadingMissing;
  const int off =
      in.bcstCountPlanned > in.bcstCount
          ? in.bcstCountPlanned + later - in.bcstFirstPeriod - in.bcstCount
          : later - in.bcstFirstPeriod;
  const int places = std::min(rowLength, length);
  // A component that holds an infinity at a place of the row fails the
  // series and is written missing.  (The decomposition leaves a NaN at the
  // places a component is not defined; those are written missing, as they
  // always were.)
  bool refused = false;
  for (int j = std::max(first, 1); j <= last && j <= length && row != nullptr;
       ++j) {
    const int at = off + j;
    if (at >= 0 && at < places && std::isinf(row[j - 1])) refused = true;
  }
  if (refused && k >= 0 && k < 5) {
    static constexpr const char* kComponents[] = {"OS", "SC", "TC", "SA",
                                                  "IC"};
    refuseNonFiniteComponent(labels, step, kComponents[k], 2);
    row = nullptr;
  }
  for (int j = std::max(first, 1); j <= last && j <= length && row != nullptr;
       ++j) {
    const int at = off + j;
    if (at >= 0 && at < places) buffer[at] = row[j - 1];
  }
  // 5. The row itself.
  put();
  return 0;
}

}  // namespace zov
