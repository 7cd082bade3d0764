// Root allocation to the components and the canonical decomposition of an
// ARIMA model: the model's
// pseudo-spectrum theta theta* / (phi phi*) is split by partial fractions
// into one term per component, the minimum over frequency of each term is
// moved to a white-noise irregular, and each canonical numerator is
// factorised into a moving average and an innovation variance.
#include <algorithm>
#include <cmath>

#include "seats/seats_internal.h"
#include "seats/seats_numerics.h"

namespace zov {

namespace {

// Target of a real root with real part a (first matching rule wins).
enum target {
  kTransitoryUnit,
  kSeasonalUnit,
  kTransitoryStat,
  kTrendUnit,
  kTrendStat,
  kSeasonalStat
};

target realTarget(double a, int s, double rho) {
  if (a <= 0) {
    if (std::fabs(1 + a) < 1e-6)
      return s != 1 ? kSeasonalUnit : kTransitoryUnit;
    if (s == 1) return kTransitoryStat;
    return std::fabs(a) >= rho ? kSeasonalStat : kTransitoryStat;
  }
  if (std::fabs(1 - a) < 1e-6) return kTrendUnit;
  return std::fabs(a) >= rho ? kTrendStat : kTransitoryStat;
}

target complexTarget(double angle, double modulus, int s, double tau) {
  const bool unit = std::fabs(modulus - 1) < 1e-6;
  const double a = std::fabs(angle);
  auto pick = [unit](target u, target st) { return unit ? u : st; };
  if (s == 1) return pick(kTransitoryUnit, kTransitoryStat);
  if (s == 2 || s == 4 || s == 6 || s == 12) {
    if (tau >= a) return pick(kTrendUnit, kTrendStat);
    const int k = s == 12 ? 3 : s == 6 ? 4 : s == 4 ? 6 : 10;
    const double w = tau * k;
    const int j = 360 / s;
    for (int i = 1; i <= s / 2; ++i)
      if (i * j - w < a && a < i * j + w)
        return pick(kSeasonalUnit, kSeasonalStat);
    return pick(kTransitoryUnit, kTransitoryStat);
  }
  if (360 / s - tau >= a) return pick(kTransitoryUnit, kTransitoryStat);
  return pick(kSeasonalUnit, kSeasonalStat);
}

}  // namespace

std::int64_t rootasg_(const int* p, const double* im, const double* re,
                      const double* argument, const double* tau, const int* s,
                      double* transitoryUnit, int* transitoryUnitLength,
                      double* seasonalUnit, int* seasonalUnitLength,
                      double* transitoryStat, int* transitoryStatLength,
                      double* trendUnit, int* trendUnitLength,
                      double* trendStat, int* trendStatLength,
                      const double* modulus, double* seasonalStat,
                      int* seasonalStatLength, const double* rho) {
  double* poly[] = {transitoryUnit, seasonalUnit, transitoryStat,
                    trendUnit,      trendStat,    seasonalStat};
  int* len[] = {transitoryUnitLength, seasonalUnitLength, transitoryStatLength,
                trendUnitLength,      trendStatLength,    seasonalStatLength};
  auto multiply = [&](target t, const double* factor, int n) {
    polymul_(factor, &n, poly[t], len[t], poly[t], len[t]);
  };
  if (*p == 0) return 0;
  int first = 0;
  if (!(im[0] > -1e-13 && im[0] < 1e-13)) {
    const double x = re[0], y = im[0];
    const double factor[3] = {1, -2 * x, x * x + y * y};
    multiply(complexTarget(argument[0], modulus[0], *s, *tau), factor, 3);
    first = 2;
  }
  for (int i = first; i < *p; ++i) {
    const double factor[2] = {1, -re[i]};
    multiply(realTarget(re[i], *s, *rho), factor, 2);
  }
  return 0;
}

namespace {

// a = a + b aligned at lag 0, the longer length kept.
void addAligned(double* a, int* na, const double* b, int nb) {
  for (int k = *na; k < nb; ++k) a[k] = 0;
  for (int k = 0; k < nb; ++k) a[k] += b[k];
  *na = std::max(*na, nb);
}

// Smallest of the minima of the selected pseudo-spectrum over the given
// intervals, each searched from its start.
double spectrumMinimum(seatsLibraryStructure* work, PseudoSpectrum selector,
                       const double (*intervals)[3], int count) {
  work->componentSelector = selector;
  work->minSearchStep = 0.01;
  work->minSearchTolerance = 5e-6;
  double best = 0;
  for (int i = 0; i < count; ++i) {
    work->minSearchStart = intervals[i][2];
    double fmin = 0, xmin = 0;
    int flag = 0;
    psmin_(work, &fmin, &xmin, &intervals[i][0], &intervals[i][1], &flag);
    if (i == 0 || fmin < best) best = fmin;
  }
  return best;
}

// ACGF(a b) scaled by v, added into the sum s.
void addScaledAcgf(double* sum, int* ns, double v, const double* a, int na,
                   const double* b, int nb) {
  double product[64];
  int np = 0;
  polymul_(a, &na, b, &nb, product, &np);
  double folded[64];
  int nf = 0;
  polyfold_(product, &np, product, &np, folded, &nf);
  for (int k = 0; k < nf; ++k) folded[k] *= v;
  addAligned(sum, ns, folded, nf);
}

// 3. Partial fractions of rest / D by the presence of the components,
// into the numerators of the work area; paddedTC is the length the
// trend-transitory numerator takes before its own split.  False when a
// numerator outgrows its capacity or a split is singular.
bool partialFractions(seatsLibraryStructure& w, const double* rest, int lenR,
                      bool trend, bool seasonal, bool transitory, int paddedTC,
                      const double* denTC, int lenTC) {
  double* numT = w.componentNum2;
  double* numS = w.componentNum1;
  double* numC = w.componentNum3;
  int& lenNT = w.componentNumLength2;
  int& lenNS = w.componentNumLength1;
  int& lenNC = w.componentNumLength3;
  lenNT = lenNS = 0;
  auto copyRest = [&](double* to, int& n, int capacity) {
    if (lenR > capacity) return false;
    std::copy(rest, rest + lenR, to);
    n = lenR;
    return true;
  };
  int status = 0;
  int nv = lenR;
  if (!seasonal) {
    if (trend && !transitory) {
      if (!copyRest(numT, lenNT, 22)) return false;
    } else if (!trend && transitory) {
      if (!copyRest(numC, lenNC, 32)) return false;
    } else if (trend && transitory) {
      status = parfrac_(rest, &nv, w.componentDen2, &w.componentDenLength2,
                        w.componentDen3, &w.componentDenLength3, numT, &lenNT,
                        numC, &lenNC);
    }
  } else if (!trend && !transitory) {
    if (!copyRest(numS, lenNS, 50)) return false;
  } else if (trend && !transitory) {
    status = parfrac_(rest, &nv, w.componentDen2, &w.componentDenLength2,
                      w.componentDen1, &w.componentDenLength1, numT, &lenNT,
                      numS, &lenNS);
  } else if (!trend && transitory) {
    status = parfrac_(rest, &nv, w.componentDen3, &w.componentDenLength3,
                      w.componentDen1, &w.componentDenLength1, numC, &lenNC,
                      numS, &lenNS);
  } else {
    double numTC[64] = {};
    int lenNTC = 0;
    status = parfrac_(rest, &nv, denTC, &lenTC, w.componentDen1,
                      &w.componentDenLength1, numTC, &lenNTC, numS, &lenNS);
    if (status >= 0) {
      for (int k = lenNTC; k < paddedTC; ++k) numTC[k] = 0;
      lenNTC = paddedTC;
      status = parfrac_(numTC, &lenNTC, w.componentDen3, &w.componentDenLength3,
                        w.componentDen2, &w.componentDenLength2, numC, &lenNC,
                        numT, &lenNT);
    }
  }
  return status >= 0;
}

// 5. Minima of the pseudo-spectra of the components present.  False when
// the period has more seasonal bands than this routine keeps.
bool spectrumMinima(seatsLibraryStructure* work, bool trend, bool transitory,
                    bool seasonal, int period, double& mT, double& mC,
                    double& mS) {
  const double halves[2][3] = {{kSeatsHalfPi, kSeatsPi, kSeatsPi},
                               {0, kSeatsHalfPi, kSeatsHalfPi}};
  mT = trend ? spectrumMinimum(work, PseudoSpectrum::kTrend, halves, 2) : 0;
  mC = transitory ? spectrumMinimum(work, PseudoSpectrum::kTransitory, halves, 2) : 0;
  if (seasonal) {
    const int h = period / 2;
    double bands[64][3];
    if (h > 64) return false;  // more seasonal bands than this routine keeps
    for (int i = 1; i <= h; ++i) {
      bands[i - 1][0] = (i - 1) * kSeatsPi / h;
      bands[i - 1][1] = i * kSeatsPi / h;
      bands[i - 1][2] = i == 1 ? 0 : (i - 0.5) * kSeatsPi / h;
    }
    mS = std::min(10.0, spectrumMinimum(work, PseudoSpectrum::kSeasonal, bands, h));
  }
  return true;
}

// The signal numerator of a component: its canonical numerator (numX less
// m times its denominator dX) times the other two denominators, halved past
// the constant into out.  False past 32 terms.
bool signalNumerator(double* numX, int n, const double* dX, double m,
                     const double* dY, const int* nY, const double* dZ,
                     const int* nZ, double* out) {
  for (int k = 0; k < n; ++k) numX[k] -= m * dX[k];
  double g1[128];
  int n1 = 0;
  polysym_(numX, &n, dY, nY, g1, &n1);
  double g2[128];
  int n2 = 0;
  polysym_(g1, &n1, dZ, nZ, g2, &n2);
  if (n2 > 32) return false;
  out[0] = g2[0];
  for (int k = 1; k < n2; ++k) out[k] = g2[k] / 2;
  return true;
}

// 7. Canonical numerators and the signal numerators of the estimators of
// the components present, from the work area's numerators and
// denominators and the minima of their pseudo-spectra.  False when a signal
// numerator outgrows its capacity.
bool signalNumerators(seatsLibraryStructure& w, bool trend, bool seasonal,
                      bool transitory, int quotientFlag, double mT, double mS,
                      double mC, double* trendSignal, double* seasonalSignal,
                      double* transitorySignal) {
  double* numT = w.componentNum2;
  double* numS = w.componentNum1;
  double* numC = w.componentNum3;
  int& lenNT = w.componentNumLength2;
  int& lenNS = w.componentNumLength1;
  int& lenNC = w.componentNumLength3;
  std::fill(trendSignal, trendSignal + 32, 0.0);
  std::fill(seasonalSignal, seasonalSignal + 32, 0.0);
  std::fill(transitorySignal, transitorySignal + 32, 0.0);
  const double one = 1;
  const int oneLength = 1;
  auto denOr1 = [&](bool present, const double* d, const int* n,
                    const int** len) {
    *len = present ? n : &oneLength;
    return present ? d : &one;
  };
  const int *nT, *nS, *nC;
  const double* dT =
      denOr1(trend, w.componentDen2, &w.componentDenLength2, &nT);
  const double* dS =
      denOr1(seasonal, w.componentDen1, &w.componentDenLength1, &nS);
  if (trend) {
    lenNT = w.componentDenLength2;
    numT[lenNT - 1] = 0;
    const double* dC =
        denOr1(transitory, w.componentDen3, &w.componentDenLength3, &nC);
    if (!signalNumerator(numT, lenNT, w.componentDen2, mT, dC, nC, dS, nS,
                         trendSignal))
      return false;
  }
  if (seasonal) {
    lenNS = w.componentDenLength1;
    numS[lenNS - 1] = 0;
    const double* dC =
        denOr1(transitory, w.componentDen3, &w.componentDenLength3, &nC);
    if (!signalNumerator(numS, lenNS, w.componentDen1, mS, dC, nC, dT, nT,
                         seasonalSignal))
      return false;
  }
  if (transitory) {
    if (quotientFlag == 0) {
      for (int k = lenNC; k < w.componentDenLength3; ++k) numC[k] = 0;
      lenNC = w.componentDenLength3;
    } else {
      for (int k = w.componentDenLength3; k < lenNC; ++k)
        w.componentDen3[k] = 0;
      w.componentDenLength3 = std::max(lenNC, w.componentDenLength3);
      lenNC = w.componentDenLength3;
    }
    if (!signalNumerator(numC, lenNC, w.componentDen3, mC, dS, nS, dT, nT,
                         transitorySignal))
      return false;
  }
  return true;
}

// 1. The model numerator and the denominators in cosine form, into the
// work area; denTC the trend-transitory denominator.
void cosineForms(seatsLibraryStructure& w, const double* theta,
                 const int* thetaLength, const double* phiT,
                 const int* phiTLength, const double* phiC,
                 const int* phiCLength, const double* phiS,
                 const int* phiSLength, double* denTC, int* lenTC) {
  double* num = w.componentNum4;
  double* den = w.componentDen4;
  polyfold_(theta, thetaLength, theta, thetaLength, num,
            &w.componentNumLength4);
  polyfold_(phiT, phiTLength, phiT, phiTLength, w.componentDen2,
            &w.componentDenLength2);
  polyfold_(phiC, phiCLength, phiC, phiCLength, w.componentDen3,
            &w.componentDenLength3);
  polyfold_(phiS, phiSLength, phiS, phiSLength, w.componentDen1,
            &w.componentDenLength1);
  polysym_(w.componentDen2, &w.componentDenLength2, w.componentDen3,
           &w.componentDenLength3, denTC, lenTC);
  polysym_(denTC, lenTC, w.componentDen1, &w.componentDenLength1, den,
           &w.componentDenLength4);
}

// 4. The quotient times the transitory denominator, added into the
// transitory numerator of the work area.  False past 32 terms.
bool quotientToTransitory(seatsLibraryStructure& w, const double* quotient,
                          int lenQ) {
  double qc[64];
  int lenQC = 0;
  polysym_(quotient, &lenQ, w.componentDen3, &w.componentDenLength3, qc,
           &lenQC);
  if (lenQC > 32) return false;
  addAligned(w.componentNum3, &w.componentNumLength3, qc, lenQC);
  return true;
}

// Whether the model-status word lets a decomposition that is not
// admissible take the alternative path in place of being refused.
bool lenient(SeatsModelStatus status) {
  return status == SeatsModelStatus::kLenient ||
         status == SeatsModelStatus::kLenientToo;
}

}  // namespace

CandecResult candec_(seatsLibraryStructure* work, SeatsModelStatus* decompMode,
                     const double* theta,
            const int* thetaLength, const double* phiT, const int* phiTLength,
            double* phiC, int* phiCLength, const double* phiS,
            const int* phiSLength, double* phiTC, int* phiTCLength,
            const int* totalLength, const int* s, const void*, const void*,
            const int*, const int*, double* trendSignal, double* seasonalSignal,
            double* transitorySignal, double* irregularVariance, const void*,
            const void*, const void*, const void*, int* quotientFlag,
            double* thetaT, int* thetaTLength, double* thetaS,
            int* thetaSLength, double* thetaC, int* thetaCLength,
            double* thetaA, int* thetaALength, double* varT, double* varS,
            double* varC, double* varA, const void*, const void*) {
  seatsLibraryStructure& w = *work;
  const int lt = *thetaLength, lT = *phiTLength, lS = *phiSLength;
  const int total = *totalLength;
  // 0. Clear the transitory numerator and the quotient flag.
  *quotientFlag = 0;
  w.componentNumLength3 = 0;
  std::fill(w.componentNum3, w.componentNum3 + 32, 0.0);
  // Capacities of the work area: N and D 32, D_T 8, D_S 27, D_C 32.
  if (lt < 1 || lt > 32 || lT < 1 || lT > 8 || lS < 1 || lS > 27 ||
      *phiCLength < 1 || *phiCLength > 32 || total < 1 || total > 32 ||
      lT + *phiCLength + lS - 2 > 32 || *phiTCLength > 32)
    return CandecResult::kFailed;
  // 1. Model numerator and the denominators in cosine form.
  double* num = w.componentNum4;
  double* den = w.componentDen4;
  double denTC[64];
  int lenTC = 0;
  cosineForms(w, theta, thetaLength, phiT, phiTLength, phiC, phiCLength, phiS,
              phiSLength, denTC, &lenTC);
  // 2. Polynomial part.
  double quotient[64] = {0};
  int lenQ = 1;
  double rest[64] = {};
  int lenR = 0;
  if (lt >= total) {
    polydiv_(num, &w.componentNumLength4, den, &w.componentDenLength4, quotient,
             &lenQ, rest, &lenR);
    if (lenQ < 1) {
      quotient[0] = 0;
      lenQ = 1;
    }
  } else {
    std::copy(num, num + w.componentNumLength4, rest);
    lenR = total;
  }
  // 3. Partial fractions by the presence of the components.
  const bool trend = lT > 1;
  const bool seasonal = lS > 1 && *s != 1;
  bool transitory = *phiCLength > 1;
  double* numT = w.componentNum2;
  double* numS = w.componentNum1;
  double* numC = w.componentNum3;
  int& lenNT = w.componentNumLength2;
  int& lenNS = w.componentNumLength1;
  int& lenNC = w.componentNumLength3;
  if (!partialFractions(w, rest, lenR, trend, seasonal, transitory,
                        lT + *phiCLength - 1, denTC, lenTC))
    return CandecResult::kFailed;
  // 4. A numerator longer than the denominator: the quotient goes to the
  // transitory.
  if (lt > total) {
    if (!quotientToTransitory(w, quotient, lenQ)) return CandecResult::kFailed;
    *quotientFlag = 1;
    transitory = true;
  }
  // 5. Minima of the pseudo-spectra.
  double mT = 0, mC = 0, mS = 0;
  if (!spectrumMinima(work, trend, transitory, seasonal, *s, mT, mC, mS))
    return CandecResult::kFailed;
  // 6. The irregular.
  double vu = mT + mC + mS;
  if (lt <= total) vu += quotient[0];
  *irregularVariance = vu;
  if (vu < 0) {
    if (lenient(*decompMode)) {
      *decompMode = SeatsModelStatus::kAlternative;
      return CandecResult::kDone;
    }
    return CandecResult::kInadmissible;
  }
  // 7. Canonical numerators and the signal numerators of the estimators.
  if (!signalNumerators(w, trend, seasonal, transitory, *quotientFlag, mT, mS,
                        mC, trendSignal, seasonalSignal, transitorySignal))
    return CandecResult::kFailed;
  const double one = 1;
  // 8. Component models.
  thetaT[0] = thetaS[0] = thetaC[0] = thetaA[0] = 1;
  *thetaTLength = *thetaSLength = *thetaCLength = *thetaALength = 1;
  const int zero = 0;
  const int option = w.candecOptionB == 1 ? 0 : 1;
  *varT = 0;
  if (trend && specfac_(work, numT, &lenNT, thetaT, thetaTLength, varT, &zero,
                        &option) < 0)
    return CandecResult::kFailed;
  *varS = 0;
  if (seasonal && specfac_(work, numS, &lenNS, thetaS, thetaSLength, varS,
                           &zero, &option) < 0)
    return CandecResult::kFailed;
  *varC = 0;
  if (transitory) {
    if (std::fabs(numC[0]) < 1e-15) {
      *quotientFlag = 0;
      phiC[0] = 1;
      *phiCLength = 1;
      polymul_(phiC, phiCLength, phiT, phiTLength, phiTC, phiTCLength);
    } else {
      if (specfac_(work, numC, &lenNC, thetaC, thetaCLength, varC, &zero,
                   &option) < 0)
        return CandecResult::kFailed;
      if (*varC < 0) {
        if (lenient(*decompMode)) {
          *decompMode = SeatsModelStatus::kAlternative;
          return CandecResult::kDone;
        }
        return CandecResult::kInadmissible;
      }
    }
  }
  // 9. The seasonally adjusted series: trend + transitory + irregular.
  *varA = 0;
  if (*phiTCLength > 1 || *quotientFlag == 1) {
    if (!seasonal) {
      const int n = std::max(lt, *phiTCLength);
      std::copy(theta, theta + lt, thetaA);
      for (int k = lt; k < n; ++k) thetaA[k] = 0;
      *thetaALength = n;
      *varA = 1.0;
    } else {
      double sum[64] = {};
      int ns = 0;
      addScaledAcgf(sum, &ns, vu, phiTC, *phiTCLength, &one, 1);
      if (trend)
        addScaledAcgf(sum, &ns, *varT, thetaT, *thetaTLength, phiC,
                      *phiCLength);
      if (*quotientFlag == 1 || *phiCLength > 1)
        addScaledAcgf(sum, &ns, *varC, thetaC, *thetaCLength, phiT,
                      *phiTLength);
      if (ns > 32) return CandecResult::kFailed;
      if (specfac_(work, sum, &ns, thetaA, thetaALength, varA, &zero, &option) <
          0)
        return CandecResult::kFailed;
    }
  }
  return CandecResult::kDone;
}

}  // namespace zov
