/*
 * Turns a finished model fit into the figures that the residual diagnostics report. fittedModelOf
 * condenses the estimation state into a small record, from which ljbtest takes the coefficient
 * count and the innovation variance. ljbtest picks the lag, lets the autocorrelation writer fill
 * the arrays in the output context, reads one entry back and adds a t-statistic of the mean.
 * armtval stands apart and works from the estimation's parameter matrix.
 */
#include "diag/ljung_box.h"

#include <cmath>
#include <span>
#include <vector>

#include "common/messages.h"
#include "output/acf.h"
#include "output/objects.h"
#include "zov/bind/logprint.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

fittedModel fittedModelOf(const regarimaWork& regarima,
                          const seriesSelections& selections) {
  fittedModel m;
  const std::int32_t* g = regarima.factorGroups;
  // Factors are numbered from 1, so factor f owns the slots from factorPointers[f - 1] up to but
  // not including factorPointers[f].
  for (int f = g[0]; f < g[3]; ++f)
    for (int k = regarima.factorPointers[f - 1]; k < regarima.factorPointers[f];
         ++k)
      m.estimatedArma += regarima.arimaFixed[k] == 0 ? 1 : 0;
  m.innovationVariance = regarima.innovationVariance;
  m.regressorCount = regarima.regressorCount;
  m.priorAdjusted = selections.priorAdjKind > 1 ? 1 : 0;
  return m;
}

int ljungBoxLag(int s, int n) {
  int lag = s == 12 ? 24 : (s == 1 ? 8 : 4 * s);
  // With s = 12 and n = 20, lag 24 is too long and becomes 10; n = 1 yields 0, which ljbtest turns
  // away.
  if (lag >= n) lag = n / 2;
  return lag;
}

int ljbtest(outputContext& out, stepContext& step, const fittedModel& model,
            const double* residuals, int lastIndex, int count,
            double& confidence, double& q, int& lags, double& residualSe,
            double& meanT) {
  const int n = count;
  lags = ljungBoxLag(out.seasonalPeriod, n);
  residualSe = std::sqrt(model.innovationVariance);
  q = 0;
  confidence = 0;
  meanT = 0;
  if (n < 2 || lags < 1) return 0;
  const std::span<const double> e(residuals + (lastIndex - n), n);

  // The writer leaves the arrays alone when the residuals have no variance:
  // empty them first so that nothing of an earlier model is read.
  out.ljungBoxQ.clear();
  out.ljungBoxP.clear();
  out.ljungBoxDf.clear();
  std::vector<double> r, se;
  int used = lags;
  prtacf(out, step, e, n, r, se, used, model.estimatedArma, out.seasonalPeriod,
         1, 0, kNoDifferencing, kNoDifferencing, kAcfResidual, 0);
  // Entries are indexed by lag, so lag 24 needs 25 of them. Arrays the writer left empty end here
  // with the zeros set above.
  if (static_cast<int>(out.ljungBoxQ.size()) <= lags) return 0;
  q = out.ljungBoxQ[static_cast<std::size_t>(lags)];
  confidence = 1.0 - out.ljungBoxP[static_cast<std::size_t>(lags)];

  double sum = 0, sumSq = 0;
  for (double x : e) {
    sum += x;
    sumSq += x * x;
  }
  const double mean = sum / n;
  // Variance of the mean with divisor n: residuals 1 and 3 give (5 - 4) / 2 = 0.5 and t = 2 /
  // 0.707 = 2.83. Rounding can bring it to zero or below, hence the test before the root.
  const double v = (sumSq / n - mean * mean) / n;
  meanT = v > 0 ? mean / std::sqrt(v) : 0.0;
  return 0;
}

int armtval(outputLabels& labels, stepControl& control, int estimError,
            const armaSlots* ar, int arCount, const armaSlots* ma, int maCount,
            const double* v, int ld, double innovationVariance,
            double* tvalues) {
  if (estimError == 18) {
    xmsput(currentSession(), kCatX12, 2030, {labels.seriesName});
    control.fatal = 1;
    return 0;
  }
  int i = 0;
  for (int group = 0; group < 2; ++group) {
    const armaSlots* factors = group == 0 ? ar : ma;
    const int factorCount = group == 0 ? arCount : maCount;
    for (int f = 0; f < factorCount; ++f)
      for (int k = 0; k < factors[f].count; ++k) {
        // i runs on across both groups, so the matrix must hold the AR parameters before the MA
        // ones.
        const double variance = v[static_cast<std::size_t>(i) * ld + i];
        if (variance <= 0) {
          char line[121];
          messageText(kCatX12, msgno::kSeriesNotAdjusted, line, sizeof line,
                      {labels.seriesName});
          xlogprt("%s", line);
          control.seriesFailed = 1;
          control.fatal = 1;
          return 0;
        }
        tvalues[i] =
            factors[f].coefs[k] / std::sqrt(variance * innovationVariance);
        ++i;
      }
  }
  return 0;
}

}  // namespace zov
