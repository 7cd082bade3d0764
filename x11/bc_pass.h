// The B and C iterations of the X-11 method and the first half of the D
// iteration (tables B1-B20, C1-C20, D1-D7): preliminary trend, seasonal and
// irregular estimates, extreme-value weights, and the series modified for
// extremes that the final iteration starts from.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// The second X-11 pass.  Without x11Requested only the input table 9 is
// produced.
int x11pt2(groupContext& group, outputContext& out, calendarWork& calendar,
           seatsWork& seats, seriesContext& series, stepContext& step,
           x11Work& x11, std::int32_t modelRequested,
           std::int32_t x11Requested);

// Whether the second pass moves the prior factors of a length-of-period
// adjustment into the trading-day factors (or back into the series, when
// the trading day stays in it): the adjustment meets trading-day regressors
// of a model whose effects are factors or differences (log or none).  The
// factors are then no prior factors of the passes, and table A2 is not
// produced.
bool priorFactorsMove(const seriesContext& series);

// Moves the prior-adjustment factors of a length-of-period adjustment
// (priorAdjFactors from priorCopyPos, priorAdjCount of them) into the
// trading-day factors over first..last when tdOn is 1, else back into the
// series; the prior factors become neutral and priorAdjKind says where they
// went (negated, or 0).  mode is not read: the state's mode combines.
int lopmove(seriesContext& seriesRec, x11PassState& pass, double* series,
            double* prior, double* regTd, int first, int last,
            DecompositionMode mode, int tdOn);

// Replaces non-positive values of a multiplicative trend x over the layout
// by the mean of the nearest positive observed-span neighbours; ok is
// cleared when a value inside the observed span was replaced.
int trendpos(seriesContext& state, double* x, int pass, int index,
             std::int32_t* marks, int extend, int& ok);

// Fills x before first and after last (up to end) from the same period one
// year inside, plus damped weighted year-to-year changes of the given order.
int sfextend(double* x, int first, int last, int end, int s, int order,
             double weight, double damping);

}  // namespace zov
