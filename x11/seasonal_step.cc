#include "x11/seasonal_step.h"

#include <cmath>

#include "common/table_numbers.h"
#include "numeric/decomposition.h"
#include "numeric/power.h"
#include "numeric/vector.h"
#include "x11/extremes.h"
#include "x11/seasonal_filters.h"
#include "x11/table_printer.h"

namespace zov {

namespace {

inline constexpr double kNotReplaced = 1e17;

// dbleq(w, 1), inline in the loops over the series.
inline bool fullWeight(double w) { return std::fabs(w - 1.0) < kZeroTolerance; }

}  // namespace

int repext(double* si, double* repl, const double* weights, int first, int last,
           int s) {
  for (int t = 1; t <= last; ++t) repl[t] = kNotReplaced;
  for (int k = 1; k <= s; ++k) {
    const int t0 = first + k - 1;
    if (t0 > last) break;
    const int tEnd = t0 + s * ((last - t0) / s);
    const double m = sumsub(si + 1, t0, tEnd, s, 1);
    for (int t = t0; t <= tEnd; t += s) {
      if (fullWeight(weights[t])) continue;
      double sum = 0.0;
      int found = 0;
      auto take = [&](int u) {
        if (found < 4 && fullWeight(weights[u])) sum += si[u], ++found;
      };
      if (t == t0) {
        for (int u = t0; u <= tEnd && found < 4; u += s) take(u);
      } else if (t == tEnd) {
        for (int u = tEnd; u >= t0 && found < 4; u -= s) take(u);
      } else {
        // Two from the later years, then the earlier ones; whichever side
        // runs out first leaves the rest to the other.
        int later = t + s, earlier = t - s;
        while (later <= tEnd && found < 2) take(later), later += s;
        while (earlier >= t0 && found < 4) take(earlier), earlier -= s;
        while (later <= tEnd && found < 4) take(later), later += s;
      }
      const double value =
          found == 4 ? (weights[t] * si[t] + sum) / (weights[t] + 4) : m;
      si[t] = value;
      repl[t] = value;
    }
  }
  return 0;
}

namespace {

// Steps 3-5 of the seasonal factor step: irregular, weights, replacement.
void irregularAndWeights(seriesContext& series, stepDataRows& dataRows,
                         x11WorkArrays& x11Arrays, int first, int last, int s,
                         int adjustType, int sigmaFirst, int sigmaLast) {
  if (adjustType == 2) {
    stepcpd(x11Arrays.x11SIRatios + 1, last, 1, x11Arrays.x11Irregular + 1);
  } else if (series.pseudoAdditive) {
    for (int t = first; t <= last; ++t)
      x11Arrays.x11Irregular[t] =
          x11Arrays.x11SIRatios[t] + 1.0 - x11Arrays.x11SeasonalFactors[t];
  } else {
    divsub(series, x11Arrays.x11Irregular, x11Arrays.x11SIRatios,
           x11Arrays.x11SeasonalFactors, first, last);
  }
  xtrwgt(series, dataRows, x11Arrays, x11Arrays.x11Irregular, first, last,
         sigmaFirst, sigmaLast, s);
  repext(x11Arrays.x11SIRatios, x11Arrays.x11OutlierAdjusted,
         x11Arrays.x11IrregWeights, first, last, s);
}

}  // namespace

int sfstepWith(seriesContext& series, stepDataRows& dataRows, x11Work& x11,
               int step, int first, int last, int s, int adjustType,
               int sigmaFirst, int sigmaLast, double* work) {
  if (adjustType < 2) {
    if (step == 2) msrcmpWith(series, x11, first, last, s, work);
    sesfilWith(series, x11, first, last, s, work);
  }
  irregularAndWeights(series, dataRows, x11, first, last, s, adjustType,
                      sigmaFirst, sigmaLast);
  if (adjustType < 2) sesfilWith(series, x11, first, last, s, work);
  return 0;
}

int sfstep(groupContext& group, outputContext& out, seriesContext& seriesRec,
           stepContext& stepRec, x11Work& x11, int step, int first, int last,
           int s, int printFirst, int printLast, int adjustType, int sigmaFirst,
           int sigmaLast) {
  // The print span of the first half: half a year in from each end without
  // forecasts; with them to the last observation, or all of a short series
  // that has backcasts.
  const int h = s / 2;
  int p1 = printFirst + h, p2 = printLast - h;
  if (seriesRec.forecastCount != 0) {
    p2 = printLast;
    if (printLast - printFirst + 1 <= 15 * s && seriesRec.backcastCount > 0)
      p1 = printFirst;
  }
  // 1. Seasonal factors from the SI ratios (after the moving
  // seasonality ratio in the second step).
  if (adjustType < 2) {
    if (step == 2) msrcmp(group, seriesRec, x11, first, last, s);
    sesfil(group, seriesRec, x11, first, last, s);
  }
  // 2. Print the SI ratios.
  if (step == 1)
    printAndSave(group, out, seriesRec, stepRec, x11, x11.x11SIRatios, p1, p2,
                 3, 1, 1, nullptr, kTableBFirstSI);
  else
    printAndSave(group, out, seriesRec, stepRec, x11, x11.x11SIRatios,
                 printFirst, printLast, 8, 1, 1, nullptr, kTableBSecondSI);
  if (stepRec.fatal) return 0;
  // 3-5. Irregular, extreme-value weights and replaced SI ratios.
  irregularAndWeights(seriesRec, stepRec, x11, first, last, s, adjustType,
                      sigmaFirst, sigmaLast);
  // 6. The replacement values (printed only).
  const int number =
      step == 1 ? kTableBFirstReplacements : kTableBSecondReplacements;
  if (seriesRec.tablePrintFlags[number] != 0) {
    if (step == 1)
      table(group, out, seriesRec, stepRec, x11, x11.x11OutlierAdjusted, p1, p2,
            4, 1, 4, x11.x11YearSigma, number);
    else
      table(group, out, seriesRec, stepRec, x11, x11.x11OutlierAdjusted,
            printFirst, printLast, 9, 1, 4, x11.x11YearSigma, number);
  }
  // 7. Seasonal factors again from the replaced SI ratios.
  if (stepRec.fatal == 0 && adjustType < 2)
    sesfil(group, seriesRec, x11, first, last, s);
  return 0;
}

int rmprior(double* series, const double* prior, int first, int last,
            DecompositionMode mode) {
  return divsub(mode == DecompositionMode::kAdditive
                    ? DecompositionMode::kAdditive
                    : DecompositionMode::kMultiplicative,
                series, series, prior, first, last);
}

}  // namespace zov
