// Signal extraction of one SEATS pass and its guard.
//
// From the ARIMA model (its MA polynomials and the roots of the regular AR
// polynomial) the extraction builds the AR polynomials of the trend,
// seasonal and transitory components, obtains the canonical decomposition,
// traces the weights of the component estimator filters, estimates the
// components on the series and its forecasts, and delivers the series, the
// seasonal, the trend, the seasonally adjusted series and the irregular (in
// levels; for a log model also in logs).
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "common/primitives.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "seats/seats_guard.h"
#include "seats/seats_numerics.h"
#include "seats/seats_run.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/nonlocal.h"

namespace zov {
namespace {

constexpr const char* kSourceFile = "qzoqa2/src/seasigex";
constexpr int kHalfWidth = 550;
constexpr int kAreaBytes = 93528;
// The most the component estimates may miss the series by: a share of the
// innovation standard deviation, and never less than the rounding of the
// series itself.
constexpr double kEstimateMissShare = 0.1;
constexpr double kRoundingShare = 1e-12;

sigexRecord gWeights{};

// The per-call work area: given back on every way out of the extraction,
// also when a trapped condition unwinds through it.
struct perCallArea {
  kernelWorkAreaObject* object = nullptr;
  ~perCallArea() {
    if (object != nullptr && object->release != nullptr)
      object->release(object);
  }
};

// The trace logger ("App.lum.actions", else the root logger).
kernelLogger* traceLogger() {
  kernelVector* k = keptKernel();
  if (k == nullptr || k->kernelLoggers == nullptr) return nullptr;
  kernelLoggerFactory* f = k->kernelLoggers(k);
  if (f == nullptr) return nullptr;
  const char16_t* name = u"App.lum.actions";
  kernelLogger* logger = f->byName(f, name, txwlen(name));
  return logger != nullptr ? logger : f->root(f);
}

bool takes(kernelLogger* logger, int level) {
  if (logger == nullptr || logger->ops == nullptr) return false;
  if (logger->explicitLevel != 0) return logger->explicitLevel <= level;
  if (logger->inheritedLevel != 0) return logger->inheritedLevel <= level;
  return logger->ops->isEnabled != nullptr &&
         logger->ops->isEnabled(logger, level);
}

// A level-3 record; the text is formatted only when the logger takes it.
void trace(kernelLogger* logger, const char* line, const char16_t* format,
           ...) {
  if (!takes(logger, 3) || logger->ops->format == nullptr) return;
  std::va_list args;
  va_start(args, format);
  kernelLogRecord* record = logger->ops->format(logger, 0, format, 0, args);
  va_end(args);
  if (record != nullptr && logger->ops->write != nullptr)
    logger->ops->write(logger, 3, 0, 0, 0, line, kSourceFile, 25, record, 0);
}

// Multiplies poly (length n, in place) by the list b of nb coefficients.
void times(double* poly, int* n, const double* b, int nb) {
  polymul_(b, &nb, poly, n, poly, n);
}

// The model polynomials of the components and the canonical decomposition,
// with what the decomposition answers.
CandecResult decompose(sigexArguments* a, double* mem, int total, int* transitoryFlag,
              double var[4]) {
  seatsLibraryStructure& w = *a->seats;
  const int s = a->period;
  const int q1 = a->q + 1, sq1 = a->bq * s + 1;
  // 1. The full MA polynomial, nonseasonal times seasonal.
  polymul_(a->maPoly, &q1, a->seasonalMaPoly, &sq1, w.fullMa, &w.fullMaLength);
  // 2. (1 - B)^(d + D) for the trend.
  w.trendUnitAr[0] = 1;
  w.trendUnitArLength = 1;
  const double diff[2] = {1, -1};
  for (int i = 0; i < a->d + a->bd; ++i)
    times(w.trendUnitAr, &w.trendUnitArLength, diff, 2);
  w.trendStatAr[0] = 1;
  w.trendStatArLength = 1;
  // 3. 1 - Phi B^s = (1 - N B)(1 + N B + ... + N^(s-1) B^(s-1)).
  double root = 0;
  if (a->bp != 0) {
    root = powovf(-a->seasonalArPoly[s], 1.0 / s);
    w.joinedAr[0] = 1;
    w.joinedAr[1] = -root;
    if (std::fabs(1 - root) < 1e-13)
      times(w.trendUnitAr, &w.trendUnitArLength, w.joinedAr, 2);
    else
      times(w.trendStatAr, &w.trendStatArLength, w.joinedAr, 2);
  }
  // 4-6. The seasonal parts.
  w.seasonalUnitAr[0] = 1;
  w.seasonalUnitArLength = 1;
  w.seasonalStatAr[0] = 1;
  w.seasonalStatArLength = 1;
  std::fill(w.seasonalUnitAr + 1, w.seasonalUnitAr + 27, 0.0);
  std::fill(w.seasonalAr + 1, w.seasonalAr + 27, 0.0);
  if (a->bd != 0) {
    std::fill(w.joinedAr, w.joinedAr + s, 1.0);
    for (int i = 0; i < a->bd; ++i)
      times(w.seasonalUnitAr, &w.seasonalUnitArLength, w.joinedAr, s);
  }
  if (a->bp != 0) {
    w.joinedAr[0] = 1;
    for (int i = 1; i < s; ++i) w.joinedAr[i] = w.joinedAr[i - 1] * root;
    if (std::fabs(1 - root) < 1e-13)
      times(w.seasonalUnitAr, &w.seasonalUnitArLength, w.joinedAr, s);
    else
      times(w.seasonalStatAr, &w.seasonalStatArLength, w.joinedAr, s);
  }
  // 7. The regular AR roots.
  w.transitoryStatAr[0] = w.transitoryUnitAr[0] = 1;
  w.transitoryStatArLength = w.transitoryUnitArLength = 1;
  rootasg_(&a->p, a->rootIm, a->rootRe, a->rootAngle, &w.rootAngleTol, &s,
           w.transitoryUnitAr, &w.transitoryUnitArLength, w.seasonalUnitAr,
           &w.seasonalUnitArLength, w.transitoryStatAr,
           &w.transitoryStatArLength, w.trendUnitAr, &w.trendUnitArLength,
           w.trendStatAr, &w.trendStatArLength, a->rootModulus,
           w.seasonalStatAr, &w.seasonalStatArLength, &w.rootModulusMin);
  // 8. Products.
  polymul_(w.trendStatAr, &w.trendStatArLength, w.trendUnitAr,
           &w.trendUnitArLength, w.trendAr, &w.trendArLength);
  polymul_(w.seasonalStatAr, &w.seasonalStatArLength, w.seasonalUnitAr,
           &w.seasonalUnitArLength, w.seasonalAr, &w.seasonalArLength);
  polymul_(w.transitoryStatAr, &w.transitoryStatArLength, w.transitoryUnitAr,
           &w.transitoryUnitArLength, w.transitoryAr, &w.transitoryArLength);
  polymul_(w.trendAr, &w.trendArLength, w.transitoryAr, &w.transitoryArLength,
           w.trendTransitoryAr, &w.trendTransitoryArLength);
  polymul_(w.seasonalAr, &w.seasonalArLength, w.trendTransitoryAr,
           &w.trendTransitoryArLength, w.totalAr, &w.totalArLength);
  polymul_(w.transitoryStatAr, &w.transitoryStatArLength, w.trendStatAr,
           &w.trendStatArLength, w.statProductAr, &w.statProductArLength);
  polymul_(w.transitoryUnitAr, &w.transitoryUnitArLength, w.trendUnitAr,
           &w.trendUnitArLength, w.unitProductAr, &w.unitProductArLength);
  // 9. The canonical decomposition.
  double* numC = mem + 11595;
  double* numS = numC + 32;
  double* numT = numS + 32;
  return candec_(
      &w, &w.decompMode, w.fullMa, &w.fullMaLength, w.trendAr, &w.trendArLength,
      w.transitoryAr, &w.transitoryArLength, w.seasonalAr, &w.seasonalArLength,
      w.trendTransitoryAr, &w.trendTransitoryArLength, &total, &s, nullptr,
      nullptr, &a->bd, &a->d, numT, numS, numC, &w.irregularVariance, nullptr,
      nullptr, nullptr, nullptr, transitoryFlag, w.trendMa, &w.trendMaLength,
      w.seasonalMa, &w.seasonalMaLength, w.transitoryMa, &w.transitoryMaLength,
      w.adjustedMa, &w.adjustedMaLength, &var[0], &var[1], &var[2], &var[3],
      nullptr, nullptr);
}

// The estimator filters of the components and their trace; 0, or -3 when a
// filter fails (the lists then stay in the minus convention).
int filters(sigexArguments* a, double* mem, int* total, int transitoryFlag,
            const double var[4], kernelLogger* logger) {
  seatsLibraryStructure& w = *a->seats;
  polyneg_(&w, total);
  double* psiec = mem + 1200;
  double* psiep = mem + 2400;
  double* psies = mem + 3600;
  double* psiue = mem + 4800;
  double* psitot = mem + 6000;
  fillval(0.0, psiec, 4 * 1200);
  const int L = kHalfWidth;
  const int zero = 0;
  const double none[1] = {0};
  int status = 0;
  auto join = [&](const double* x, int nx, const double* y, int ny) {
    coefjoin_(x, y, &nx, &ny, w.joinedAr);
    w.joinedArLength = nx + ny;
  };
  if (w.trendArLength != 0) {
    join(w.transitoryAr, w.transitoryArLength, w.seasonalAr,
         w.seasonalArLength);
    status |= compflt_(w.trendAr, w.fullMaMinus, &w.trendArLength,
                       &w.fullMaLength, w.trendMa, w.joinedAr, &w.trendMaLength,
                       &w.joinedArLength, &var[0], psiep, &L);
  }
  if (status == 0 && w.seasonalArLength != 0) {
    join(w.transitoryAr, w.transitoryArLength, w.trendAr, w.trendArLength);
    status |=
        compflt_(w.seasonalAr, w.fullMaMinus, &w.seasonalArLength,
                 &w.fullMaLength, w.seasonalMa, w.joinedAr, &w.seasonalMaLength,
                 &w.joinedArLength, &var[1], psies, &L);
  }
  if (status == 0 && (transitoryFlag != 0 || w.transitoryArLength != 0)) {
    join(w.trendAr, w.trendArLength, w.seasonalAr, w.seasonalArLength);
    status |=
        compflt_(w.transitoryAr, w.fullMaMinus, &w.transitoryArLength,
                 &w.fullMaLength, w.transitoryMa, w.joinedAr,
                 &w.transitoryMaLength, &w.joinedArLength, &var[2], psiec, &L);
  }
  if (status == 0)
    status |=
        compflt_(none, w.fullMaMinus, &zero, &w.fullMaLength, none, w.totalAr,
                 &zero, total, &w.irregularVariance, psiue, &L);
  if (status != 0) return kSigexTrapped;
  // The trace of the weights at lags -M..M.
  const int M = std::max({2 * a->period, 8, *a->forecastCount});
  trace(logger, "1043", u">> idx lag   psiep   psies   psiec   psiue  psitot");
  for (int k = -M; k <= M && k <= kHalfWidth; ++k) {
    const int i = kHalfWidth + k;
    if (i < 0) continue;
    psitot[i] = psiep[i] + psies[i] + psiec[i] + psiue[i];
    trace(logger, "1055", u">> %d %3d %7.4f %7.4f %7.4f %7.4f %7.4f", i, k,
          psiep[i], psies[i], psiec[i], psiue[i], psitot[i]);
  }
  std::memcpy(gWeights.psiep, psiep, sizeof gWeights.psiep);
  std::memcpy(gWeights.psies, psies, sizeof gWeights.psies);
  std::memcpy(gWeights.psiec, psiec, sizeof gWeights.psiec);
  std::memcpy(gWeights.psiue, psiue, sizeof gWeights.psiue);
  std::memcpy(gWeights.psitot, psitot, sizeof gWeights.psitot);
  gWeights.tracedLags = M;
  gWeights.irregularVariance = w.irregularVariance;
  gWeights.sigmaUsed = w.sigmaUsed;
  gWeights.trendSd = w.trendSd;
  gWeights.seasonalSd = w.seasonalSd;
  gWeights.irregularSd = w.irregularSd;
  gWeights.adjustedSd = w.adjustedSd;
  gWeights.seasonalArLength = w.seasonalArLength;
  polypos_(&w, total);
  return 0;
}

// e^x, or missing for a missing x or one above the exponent bound.
double expOrMissing(double x, bool& problem) {
  if (isMissing(x) || x > kExpMax) {
    problem = true;
    return kMissing;
  }
  return expovf(x);
}

// The components in levels (a log model); returns the status of the
// values that could not be formed.
int toLevels(sigexArguments* a, int n, int nf, double* series, double* seas,
             double* trend, double* adj, double* irr, double* trans) {
  constexpr double vmax = kLargestDouble;
  int status = 0;
  for (int t = 0; t < n; ++t) {
    bool problem = false;
    seas[t] = expOrMissing(seas[t], problem);
    series[t] = expOrMissing(series[t], problem);
    const double x = series[t], sv = seas[t];
    if (isMissing(x) || isMissing(sv) || sv == 0 ||
        (std::fabs(sv) < 1 && std::fabs(x) > vmax * std::fabs(sv))) {
      adj[t] = kMissing;
      problem = true;
    } else {
      adj[t] = x / sv;
    }
    trend[t] = expOrMissing(trend[t], problem);
    trans[t] = expOrMissing(trans[t], problem);
    const double tr = trend[t], tc = trans[t], av = adj[t];
    double result = kMissing;
    if (!isMissing(av) && !isMissing(tr) && !isMissing(tc) && tr != 0 &&
        tc != 0 &&
        !(std::fabs(tr) > 1 && std::fabs(tc) > vmax / std::fabs(tr))) {
      const double wv = tr * tc;
      if (!(std::fabs(wv) < 1 && std::fabs(av) > vmax * std::fabs(wv))) {
        const double ratio = av / wv;
        if (ratio > 0) result = expovf(std::log(ratio));
      }
    }
    if (isMissing(result)) problem = true;
    irr[t] = result;
    if (problem) status = kSigexSpanMissing;
  }
  const std::int64_t asked = a->seats->passForecastCount;
  for (int t = n; t < n + nf; ++t) {
    bool problem = false;
    int problems = 0;
    auto note = [&] {
      if (problem) ++problems;
      problem = false;
    };
    seas[t] = expOrMissing(seas[t], problem);
    note();
    series[t] = expOrMissing(series[t], problem);
    note();
    const double x = series[t], sv = seas[t];
    if (isMissing(x) || isMissing(sv) || sv == 0 ||
        (std::fabs(sv) < 1 && std::fabs(x) > vmax * std::fabs(sv))) {
      adj[t] = kMissing;
      ++problems;
    } else {
      adj[t] = x / sv;
    }
    trans[t] = expOrMissing(trans[t], problem);
    note();
    irr[t] = expOrMissing(irr[t], problem);
    note();
    const double av = adj[t], tc = trans[t], iv = irr[t];
    double tr = kMissing;
    if (!isMissing(av) && !isMissing(iv) && !isMissing(tc) && tc != 0 &&
        iv != 0 &&
        !(std::fabs(tc) < 1 && std::fabs(av) > vmax * std::fabs(tc))) {
      const double u = av / tc;
      if (!(std::fabs(iv) < 1 && std::fabs(u) > vmax * std::fabs(iv)))
        tr = u / iv;
    }
    if (isMissing(tr)) ++problems;
    trend[t] = tr;
    if (t - n + 1 <= asked)
      for (int i = 0; i < problems; ++i)
        status = status == 0 ? kSigexForecastMissing : kSigexForecastsMissing;
  }
  return status;
}

}  // namespace

const sigexRecord& lastSigex() { return gWeights; }

int sigex_(sigexArguments* a) {
  kernelLogger* logger = traceLogger();
  trace(logger, "308", u">> Entering sigex_");
  if (a->d > 3 || a->bd > 2) return kSigexOrders;
  seatsLibraryStructure* seats = a->seats;
  if (seats == nullptr) return kSigexNoMemory;
  seats->obsCount = a->obsCount;
  kernelVector* kernel = keptKernel();
  if (kernel == nullptr || kernel->kernelWorkArea == nullptr)
    return kSigexNoMemory;
  kernelWorkAreaRequest request;
  perCallArea area{
      kernel->kernelWorkArea(kernel, &request, 0, "seasigexWorkArea")};
  // A work area the host cannot give is memory that ran out: the host's
  // condition is reported and the step ends with 1016.
  auto noMemory = [] {
    if (const int pending = xcdpend(); pending != 0) xcdmsg(pending);
    xrcset(kRcNoMemory, kRcKindInternal);
    return kSigexNoMemory;
  };
  if (area.object == nullptr) return noMemory();
  auto* mem = static_cast<double*>(
      area.object->allocate(area.object, kAreaBytes, kWorkAreaFlags));
  if (mem == nullptr) return noMemory();

  seatsLibraryStructure& w = *seats;
  w.modelMeanFlag = a->meanFlag;
  w.modelP = a->p;
  w.modelD = a->d;
  w.modelQ = a->q;
  w.modelBP = a->bp;
  w.modelBD = a->bd;
  w.modelBQ = a->bq;
  const int s = a->period;
  *a->forecastCount = std::max({*a->forecastCount, 2 * s, 8});
  w.sigmaUsed = w.innovationSd;
  const int n = a->obsCount, nf = *a->forecastCount, N = n + nf;
  // The component series are held in 665 places (666 locally).
  if (N > 665) return kSigexNoMemory;
  double** out = a->outputColumns;
  double* series = a->series;

  int total = a->p + a->d + (a->bp + a->bd) * s + 1;
  int transitoryFlag = 0;
  double var[4] = {};
  const CandecResult dec = decompose(a, mem, total, &transitoryFlag, var);
  // A decomposition that cannot be given leaves the series alone in column
  // 0, in levels.
  auto seriesOnly = [&](int status) {
    std::copy(series, series + N, out[0]);
    if (a->noLogFlag != 1) {
      std::copy(series, series + N, out[5]);
      for (int t = 0; t < N; ++t)
        if (!isMissing(series[t])) series[t] = expovf(series[t]);
      std::copy(series, series + N, out[0]);
    }
    return status;
  };
  if (dec == CandecResult::kFailed) return seriesOnly(kSigexFailed);
  if (dec == CandecResult::kInadmissible)
    return seriesOnly(kSigexInadmissible);
  // 10 of the decomposition step: mark and innovation deviations.
  *a->decompositionMark = 'Z';
  const double sigma = w.innovationSd;
  w.trendSd = std::sqrt(var[0]) * sigma;
  w.seasonalSd = std::sqrt(var[1]) * sigma;
  w.transitorySd = std::sqrt(var[2]) * sigma;
  w.irregularSd = std::sqrt(w.irregularVariance) * sigma;
  w.adjustedSd = std::sqrt(var[3]) * sigma;

  if (filters(a, mem, &total, transitoryFlag, var, logger) != 0)
    return kSigexTrapped;

  // Component series over the observations and forecasts.
  double* trend = mem + 10800;
  double* seasonalFc = trend + 665;
  double* trendFc = seasonalFc + 65;
  double* numC = mem + 11595;
  double seas[666], trans[666], adj[666], irr[666];
  if (estobs_(&w, series, a->reversedSeries, w.totalAr, &total, w.fullMa,
              &w.fullMaLength, numC + 64, numC + 32, numC, a->trendConstant,
              a->reversedTrendConstant, trend, seas, trans, &w.seasonalArLength,
              &a->d, &a->bd, a->forecastCount, a->seriesForecasts, trendFc,
              seasonalFc, &transitoryFlag, irr) != 0)
    return kSigexTrapped;
  // The trend, seasonal, transitory and irregular estimates, each by its
  // own filter, add up to the series in exact arithmetic.  As an MA root
  // nears a unit root of the AR operator the numerator split and the end
  // values lose their digits: the components then run off from the series
  // (and from each other) while the irregular, taken as what they leave,
  // makes up the difference.  Estimates that miss the series by more than
  // a tenth of the innovation standard deviation are not given.
  double miss = 0, size = 0;
  for (int t = 0; t < n; ++t) {
    const double gap =
        std::fabs(series[t] - (trend[t] + seas[t] + trans[t] + irr[t]));
    if (!(gap <= miss)) miss = gap;  // a NaN stays
    size = std::max(size, std::fabs(series[t]));
  }
  w.estimateMiss = miss;
  if (!(miss <= std::max(kEstimateMissShare * sigma, kRoundingShare * size)))
    return seriesOnly(kSigexEstimatesMiss);
  if (w.seasonalArLength == 1) {
    for (int t = 0; t < n; ++t) {
      seas[t] = 0;
      adj[t] = series[t];
      irr[t] = series[t] - trend[t] - trans[t];
    }
    for (int t = n; t < N; ++t) seas[t] = 0;
  } else {
    for (int t = 0; t < n; ++t) {
      adj[t] = series[t] - seas[t];
      irr[t] = adj[t] - trend[t] - trans[t];
    }
  }
  for (int t = n; t < N; ++t) {
    adj[t] = series[t] - seas[t];
    irr[t] = 0;
  }
  const double* five[5] = {series, seas, trend, adj, irr};
  int status = 0;
  if (a->noLogFlag != 1) {
    for (int c = 0; c < 5; ++c) std::copy(five[c], five[c] + N, out[5 + c]);
    status = toLevels(a, n, nf, series, seas, trend, adj, irr, trans);
  }
  for (int c = 0; c < 5; ++c) std::copy(five[c], five[c] + N, out[c]);
  return status;
}

int sigexg_(sigexArguments* a) {
  kernelVector* kernel = keptKernel();
  kernelConditionObject* handler =
      kernel != nullptr && kernel->kernelConditions != nullptr
          ? kernel->kernelConditions(kernel)
          : nullptr;
  sigexGuardRecord record;
  struct registration {
    kernelConditionObject* handler;
    void* handle;
    ~registration() {
      if (handler != nullptr) handler->removeHandler(handler, handle);
    }
  } reg{handler, handler != nullptr
                     ? handler->registerHandler(handler, &sigexcnd, &record, 0)
                     : nullptr};
  try {
    return sigex_(a);
  } catch (const conditionUnwind& unwind) {
    if (unwind.record != &record) throw;
    record.trapped = 1;
    trapcln();
    return kSigexTrapped;
  }
}

}  // namespace zov
