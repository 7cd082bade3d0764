// Seasonality tests of the X-11 passes: the one-way analysis of variance
// between the periods of the year (stable seasonality on SI values,
// residual seasonality on differences of an adjusted series), the two-way
// test of moving seasonality (years by periods), the Kruskal-Wallis rank
// test and the combined test for identifiable seasonality, which weighs the
// F statistics of stable and moving seasonality against each other and
// reads the Kruskal-Wallis result as a check.
#pragma once

#include "common/procstate.h"

namespace zov {

// The results of the one-way test, for callers and tests.
struct anovaResult {
  double betweenSS = 0, residualSS = 0, totalSS = 0;
  int df1 = 0, df2 = 0;
  double f = 0, pPercent = 0;
  int marks = 0;    // 2 when p <= 0.1 %, 1 when p <= 1 %, else 0
  bool ok = false;  // false when the residual mean square is 0
};

// One-way F test of x over first..last grouped by position modulo period,
// sums of squares scaled by g.  lag > 0 tests x[j] - x[j - lag] over
// first + lag..last.  The residual counts as zero (no test) when it is no
// more than the rounding of its sums, or a trace of level, the size of the
// series the values come from (0: the largest magnitude of x tested).
anovaResult onewayAnova(const double* x, int first, int last, int period,
                        int lag, double g, double level = 0);

// Whether a residual sum of squares of df degrees of freedom is nothing but
// rounding: at most 1e-12 of the sum of the squared values (sumOfSquares,
// scaled by g as the residual is), or a mean square below the zero
// tolerance in units of level squared (scaled by g).
bool residualNegligible(double residualSS, double sumOfSquares, int df,
                        double level, double g);

// One OUTSTAT= row of kind NUM with a blank character value.
void outstatRow(outputLabels& labels, stepContext& step, const char* name,
                double value);

// Significance marks of a p-value in percent.
int significanceMarks(double pPercent);

// Sets every test statistic and M statistic of the state to missing; the
// driver calls it at the start of each series so that no result of an
// earlier series is read.
void resetSeriesStatistics(x11Work& state);

// kind 0: stable seasonality on D8 (stableF, stableP, row D8Fs); kind 1:
// residual seasonality on lag-s/4 differences, whole span and last three
// years (rows RSF, RSF3 and their A/R forms) with the verdict notes after
// the tested table; kind 2: stable seasonality of the B pass (siStableF,
// siStableP).  A test that cannot be made (constant series, zero residual
// mean square) is reported in the log and as a note.  Always 0.
int seasft(outputContext& out, seriesContext& seriesRec, stepContext& step,
           x11QualityStats& quality, const double* x, int first, int last,
           int period, int kind, int print, int second, int table);

// Two-way test of moving seasonality on the whole years of first..last:
// movingF, movingP, row D8Fm.  Fewer than two whole years leave the
// results missing.  Always 0.
int mseasft(outputContext& out, seriesContext& selections, stepContext& step,
            x11QualityStats& quality, const double* x, int first, int last,
            int period, int print);

// Kruskal-Wallis test of the D8 values: kwStatistic, kwP.
int kwtabl(outputContext& out, x11QualityStats& quality, const double* x,
           int first, int last, int period, int print);

// The combined test for identifiable seasonality: idsT1, idsT2, idsResult.
int idseas(outputContext& out, x11QualityStats& quality, int print);

}  // namespace zov
