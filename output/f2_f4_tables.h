// The F2 summary measures of the X-11 stage (tables F2A to F2G and F2I and
// the factoid F2H) and table F4 of the day-of-week weights with its
// leap-year factoid.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// The nine F2 outputs in order F2A, F2B, F2C, F2D, F2E, F2F, F2G, F2H, F2I
// into the group the caller has opened.  f2Record holds 30 blocks of 12
// statistics by period (element 12 b + j - 1 is statistic b of period j),
// then the F2E values by span (336 ..), the F2F values (348 .. 353) and the
// F2D values (354 .. 357).  variant 1 (no prior-adjustment factors) or 2
// labels the prior-adjusted original.  The outputs are marked for the
// output manager until it answers that it has marked one.  The X-11 work
// record gives the statistics of F2A/F2B and F2E to F2I (F2H: the I/S
// ratio whichever seasonal filter was used); decompositionMode titles F2A.
// Returns 0.
int prtf2sum(outputContext& state, const x11Work& x11,
             DecompositionMode decompositionMode, const double* f2Record,
             int variant);

// Table F3 of the quality statistics M1..M11 (M1..M7 when only seven were
// computed) with the verdicts on Q and Q2 and the count of statistics above
// 1 as footnotes.  period points at the seasonal period (12 or 4).
int prtf3(outputContext& state, const x11QualityStats& stats,
          const std::int32_t* period);

// The series settings the F2 and F3 outputs read.
struct f2f3Settings {
  // multiplicative: titles F2A
  DecompositionMode decompositionMode = DecompositionMode::kMultiplicative;
  int x11Type = 0;            // 0 SA, 1 SUMMARY, 2 TREND (no F3)
  std::int32_t period = 12;   // the seasonal period, 12 or 4
};

// The F2 outputs inside their group "F2SummaryMeasures" when printF2 is set
// (labelled for a prior adjustment when priorAdjCount > 0), then table F3
// when printF3 is set and the adjustment computed the quality statistics.
int prtf2f3(outputContext& state, const x11Work& x11,
            const f2f3Settings& settings, const double* f2Record,
            int priorAdjCount, bool printF2, bool printF3);

// Table F4 from the weight sets that the calendar set-up left (f4Mode 1:
// the second set, 3: both, otherwise the first), and for a multiplicative
// decomposition the factoid of the leap-year factors.  decomposition 1 is
// additive.  weights and weightsAlt are the first and second sets; the
// factoid is left out for mode 2 when tdWithLeapYear is 0 and priorAdjKind
// is not a leap-year adjustment (4).  Returns 0.
int prtf4(outputContext& state, const double* weights, const double* weightsAlt,
          int tdWithLeapYear, int priorAdjKind, int mode,
          DecompositionMode decomposition, int period);

// One F4 table from 28 weights (four groups of seven days, Monday first,
// weights[1] .. weights[28]).  textMessage names the weight set in the
// second title.
int prtf4t(outputContext& state, const double* weights, int titleMessage,
           int textMessage, int period);

}  // namespace zov
