// The E and F tables of the X-11 method: series modified for extremes,
// period-to-period changes, robust adjusted series and adjustment ratios,
// then the F2 summary measures, the months for cyclical dominance with
// their moving average (F1), the autocorrelations of the irregular and the
// quality statistics M1-M11 with their weighted summary Q.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

int x11pt4(groupContext& group, outputContext& outRec, regarimaWork& regarima,
           seriesContext& seriesRec, stepContext& stepRec, x11Work& x11);

// out[i] = x[i] - x[i - 1] (additive mode) or the relative change, missing
// after an unusable position, for i = first..last.
int pctchg(const seriesContext& state, const double* x, double* out, int first,
           int last);

// Clears the usable flag of each position of first..last where one of the
// series that ratios are taken of is not positive.
int posflg(const seriesContext& state, const double* original,
           const double* seasAdj, const double* forced, const double* rounded,
           const double* copy3, int first, int last, int adjustType);

// acf[k - 1] for k = 1..lags: the autocorrelations of the irregular about
// its neutral value (1 multiplicative, 0 additive), each lag's sum divided
// by its own count of products; missing when the irregular has no variation.
void irregularAutocorrelations(const double* irregular, int first, int last,
                               DecompositionMode mode, int lags, double* acf);

}  // namespace zov
