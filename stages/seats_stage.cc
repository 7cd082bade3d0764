// The SEATS stage of the per-variable driver.
//
// SEATS decomposes a series from the ARIMA model that the regARIMA stage
// fitted (with the positions of its backcasts and forecasts) and, by
// default, from the series that the X-11 B pass keeps for it (without its
// prior factors and regression effects, which the components then take
// back: giveBackEffects).  The run
// itself is seatsRunSeries (seats/seats_run.h); it is started only on
// a series for which both exist, so that no unfitted model and no unset
// series is ever decomposed.  Otherwise the stage says once per step what
// is missing and writes no rows (the driver pads the variable's five rows
// with missing values).
#include <algorithm>
#include <string>

#include "numeric/missing.h"
#include "numeric/series.h"
#include "regarima/lag_poly.h"
#include "regarima/regression_list.h"
#include "seats/seats_run.h"
#include "stages/regarima_stage.h"
#include "stages/series_stages.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"

namespace zov {
namespace {

// SEATSDECOMP without an ARIMA model to decompose (catalogue 637).
// X-11 adjusts the series (9130), or nothing does (9900).
constexpr int kMsgSeatsWithoutModel = 9130;
constexpr int kMsgSeatsWithoutModelNorX11 = 9900;
// Seasonal peaks in the spectrum of the unadjusted series: SEATS removes
// them (1757), its model has no seasonal component (9550), or the series is
// not adjusted (1756).
constexpr int kMsgSeasonalPeaksRemoved = 1757;
constexpr int kMsgSeasonalPeaksKept = 9550;
constexpr int kMsgSeasonalPeaksNotAdjusted = 1756;

// The fitted model of the current series, read from the model tables
// before the run starts; the run reads it through seatsRunInput::armapoly.
seatsArimaModel fittedModel;

int fittedArma(seatsArimaModel& model) {
  model = fittedModel;
  return 0;
}

// The orders and coefficients of the model tables in the form of the run
// (lists of 1 - c1 L - c2 L^2 - ..., the sign convention of the tables),
// each coefficient at its lag: a stored factor with lags left out (AR lags
// 1 and 3) reaches SEATS as the polynomial of its longest lag with zeros in
// the gaps (1 - c1 L - 0 L^2 - c3 L^3), never packed into the first places.
bool readFittedModel(x12MainStructure& s, seatsArimaModel& m) {
  std::int32_t p = 0, P = 0, d = 0, D = 0, q = 0, Q = 0, diffSpan = 0,
               arSpan = 0, maSpan = 0, nAR = 0, nMA = 0, nARMA = 0;
  double ar[5], sar[61], ma[5], sma[61], maPlain[10], smaPlain[20];
  // armapoly checks the orders against the capacities of these arrays
  // before it writes them; a model beyond them goes to the run with its
  // orders only, which the run refuses (its orders are beyond what SEATS
  // decomposes).
  const int beyond =
      armapoly(s, s, s, p, P, d, D, q, Q, diffSpan, arSpan, maSpan, nAR, nMA,
               nARMA, ar, sar, ma, sma, maPlain, smaPlain);
  if (s.fatal) return false;
  m = seatsArimaModel{};
  m.p = p;
  m.bp = P;
  m.d = d;
  m.bd = D;
  m.q = q;
  m.bq = Q;
  if (beyond != 0) return true;
  std::copy(ar, ar + std::min(p, 5), m.phi);
  std::copy(sar, sar + std::min(P, 61), m.bphi);
  std::copy(maPlain, maPlain + std::min(q, 10), m.theta);
  std::copy(smaPlain, smaPlain + std::min(Q, 20), m.btheta);
  return true;
}

// SEATS decomposes the series without its prior factors and regression
// effects (the B-pass input); the components take them back, so that they
// recombine into the series: the calendar effects, the seasonal user
// effects and the prior factors join the seasonal, level shifts the trend,
// and AO, TC and the other user effects the irregular, all of which the
// adjusted series keeps, as the X-11 D pass does.  The series row is the
// series as read over the observations; the seasonally adjusted series is
// the series without its seasonal.  The effects are factors of a log model
// and differences of an untransformed one, the scale of the components of
// a series that SEATS takes in logs or as it is.  The context is the state
// of the step.
void giveBackEffects(void* context, const seatsRunInput& in, int noLog) {
  x12MainStructure& s = *static_cast<x12MainStructure*>(context);
  double* const* rows = s.seatsComponentRows;
  double *os = rows[0], *sc = rows[1], *tc = rows[2], *sa = rows[3],
         *ic = rows[4];
  shiftRegressionEffects(s, os, 1, false);
  shiftRegressionEffects(s, sc, 1, false, kSeasonalEffects);
  shiftRegressionEffects(s, tc, 1, false, kTrendEffects);
  shiftRegressionEffects(s, ic, 1, false, kIrregularEffects);
  const bool logs = noLog == 0;
  for (int t = in.b0; t <= in.b3 && t <= s.workArrayLength; ++t) {
    double& x = os[t - 1];
    double& seasonal = sc[t - 1];
    if (isMissing(x)) continue;
    // The prior factors divide the series or are subtracted from it, as the
    // prior adjustment is multiplicative or additive; the seasonal takes
    // what they change in the scale of the components.
    const double p =
        s.seatsPriorFactors != nullptr ? s.seatsPriorFactors[t - 1] : kMissing;
    if (!isMissing(p)) {
      const double with =
          s.priorFactorMode == PriorFactorMode::kAdditive ? x + p : x * p;
      if (!isMissing(seasonal))
        seasonal = logs ? seasonal * (with / x) : seasonal + (with - x);
      x = with;
    }
    if (t >= in.b1 && t <= in.b2 && !isMissing(s.originalSeries[t]))
      x = s.originalSeries[t];
    if (!isMissing(seasonal) && !isMissing(sa[t - 1]))
      sa[t - 1] = logs ? x / seasonal : x - seasonal;
  }
}

}  // namespace

void refuseSeatsWithoutModel(outputLabels& labels, seriesPlacement& placement,
                             bool x11Adjusts) {
  xmsput(currentSession(), kCatX12,
         x11Adjusts ? kMsgSeatsWithoutModel : kMsgSeatsWithoutModelNorX11,
         {labels.seriesName});
  placement.seatsResult = kSeatsNotRun;
}

namespace {

// What SEATS made of the seasonal peaks that the spectrum of the
// unadjusted series showed (the X-11 stage's spectra leave them to SEATS):
// removed, when the decomposition had a seasonal component; kept, when the
// model gave it none (no seasonal difference, no seasonal AR factor and no
// AR root at a seasonal frequency: its seasonal is 1, or 0 without the log,
// but for the regression effects given back); or not adjusted at all, when
// SEATS refused the model or failed.
void seasonalPeaksNote(const x12MainStructure& s, bool decomposed) {
  if (s.seatsSeasonalPeaks == 0) return;
  if (decomposed && lastSigex().seasonalArLength <= 1)
    xmsput(currentSession(), kCatX12, kMsgSeasonalPeaksKept,
           {s.seriesName, s.arimaText});
  else
    xmsput(currentSession(), kCatX12,
           decomposed ? kMsgSeasonalPeaksRemoved : kMsgSeasonalPeaksNotAdjusted,
           {s.seriesName});
}

// The run of the series, from the fitted model and the B-pass series;
// true when SEATS decomposed the series.
bool decompose(x12MainStructure& s) {
  // Refused at the set-up, which gave the reason (no ARIMA model will be
  // fitted): the rows stay missing.
  if (s.seatsResult == kSeatsNotRun) return false;
  if (s.fatal != 0 || s.seriesFailed != 0) {
    // A series that failed in an earlier stage is not decomposed: a model
    // beyond what SEATS treats is named first, then the failure.  Its rows
    // stay missing (the driver pads them): the copy of the series that SEATS
    // would show may never have been made.
    std::int32_t p = 0, P = 0, d = 0, D = 0, q = 0, Q = 0, diffSpan = 0,
                 arSpan = 0, maSpan = 0, nAR = 0, nMA = 0, nARMA = 0;
    double ar[5], sar[61], ma[5], sma[61], maPlain[10], smaPlain[20];
    armapoly(s, s, s, p, P, d, D, q, Q, diffSpan, arSpan, maSpan, nAR, nMA,
             nARMA, ar, sar, ma, sma, maPlain, smaPlain);
    seatsArimaModel orders;
    orders.p = p, orders.bp = P, orders.d = d, orders.bd = D, orders.q = q,
    orders.bq = Q;
    const std::string limit = seatsOrdersLimit(orders, s.seasonalPeriod);
    if (!limit.empty())
      xmsput(currentSession(), kCatX12, 37,
             {s.seriesName, s.arimaText, limit.c_str()});
    xmsput(currentSession(), kCatX12, 2703, {s.seriesName});
    return false;
  }
  if (s.seatsModelFitted == 0 || s.seriesCopyForSeats == nullptr ||
      s.posFirstBackcast < 1 || s.posLastForecast > s.workArrayLength) {
    // No model was fitted (or the series never reached the B pass): there
    // is nothing to decompose, and the component rows stay missing.
    xmsput(currentSession(), kCatX12, 2716, {s.seriesName});
    return false;
  }
  seatsArimaModel model;
  if (!readFittedModel(s, model)) return false;
  const std::size_t bytes = static_cast<std::size_t>(s.workArrayLength) * 8;
  for (double*& row : s.seatsComponentRows) {
    row = static_cast<double*>(opsalloc(s.scratchPool, bytes));
    if (row == nullptr) {
      // As the run itself does when its scratch memory fails: the pending
      // condition is logged and the step ends with its no-memory code.
      const int pending = xcdpend();
      if (pending != 0) xcdmsg(pending);
      xrcset(kRcNoMemory, kRcKindInternal);
      for (double*& r : s.seatsComponentRows) r = nullptr;
      return false;
    }
    std::fill_n(row, s.workArrayLength, kMissing);
  }
  fittedModel = model;
  seatsRunInput in;
  in.series = s.seriesCopyForSeats;
  in.selector = 19;
  in.b0 = s.posFirstBackcast;
  in.b1 = s.posFirstObs;
  in.b2 = s.posLastObs;
  in.b3 = s.posLastForecast;
  in.armapoly = &fittedArma;
  // The backward pass decomposes the reversed series with the same ARMA
  // polynomials: the time-reversed process has the same autocovariances,
  // which is how the regARIMA stage makes its backcasts.
  in.backcastArma = model;
  in.hasConstant = findGroup(s, kGroupConstant) != 0 ? 1 : 0;
  in.modelText = s.arimaText;
  in.bcstCount = s.posFirstObs - s.posFirstBackcast;
  in.bcstCountPlanned = std::max(s.stepBackcasts, in.bcstCount);
  // The work layout starts at the first period of the year of the first
  // backcast, so the position of the first backcast is its period.  When
  // the backcasts are not whole years (42 of a monthly series start in
  // July) it is not 1, and the component rows are placed by it.
  in.bcstFirstPeriod = s.posFirstBackcast;
  in.giveBack = &giveBackEffects;
  in.giveBackContext = &s;
  seatsRunSeries(s, s, s, s, s, in);
  for (double*& r : s.seatsComponentRows) r = nullptr;
  return s.seatsResult == 0 && s.fatal == 0;
}

}  // namespace

void seatsrun(x12MainStructure& s) { seasonalPeaksNote(s, decompose(s)); }

void seatsNotRun(const x12MainStructure& s) { seasonalPeaksNote(s, false); }

}  // namespace zov
