// The seasonal factor step of the B pass: preliminary seasonal factors from
// the seasonal-irregular (SI) values, extreme-value weights of the
// irregular, replacement of the SI values that carry extremes, and the
// seasonal factors again from the cleaned values (tables B4-B10).
#pragma once

#include "common/procstate.h"

namespace zov {

// Replaces in si every value of first..last whose weight is not 1 by the
// average of its weighted value and the four nearest full-weight values of
// its period ((w si + sum) / (w + 4)), or by the period's mean when fewer
// than four exist; repl gets the new values, 1e17 elsewhere (1..last).
int repext(double* si, double* repl, const double* weights, int first, int last,
           int s);

// One seasonal factor step (step 1 or 2 of the B pass) over first..last,
// printing over printFirst..printLast; the extreme-value sigmas run over
// sigmaFirst..sigmaLast.  adjustType 2 estimates no seasonal factors.
int sfstep(groupContext& group, outputContext& out, seriesContext& seriesRec,
           stepContext& stepRec, x11Work& x11, int step, int first, int last,
           int s, int printFirst, int printLast, int adjustType, int sigmaFirst,
           int sigmaLast);
// sfstep with caller-provided scratch for the seasonal filter
// (seasonalScratchSize doubles) and no tables: the numerical chain alone.
int sfstepWith(seriesContext& series, stepDataRows& dataRows, x11Work& x11,
               int step, int first, int last, int s, int adjustType,
               int sigmaFirst, int sigmaLast, double* work);

// series(t) minus (additive mode) or divided by (other modes) prior(t).
int rmprior(double* series, const double* prior, int first, int last,
            DecompositionMode mode);

}  // namespace zov
