// Sample autocorrelations with their standard errors and Ljung-Box
// statistics, the ACF and PACF data objects, the autocorrelation table and
// plot, and the text bars of the correlograms.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/output_context.h"
#include "common/step_context.h"

namespace zov {

// ---- text bars -------------------------------------------------------------

// The 43-character correlogram bar of correlation r (and a NUL, so the field
// holds 44 bytes): position 21 is zero, 20 positions per unit, '*' from the
// centre towards r and '.' at plus and minus two standard errors where the
// bar does not reach.  A missing r (any non-finite value) gives the dotted
// frame; a missing se leaves the dots out.
void acfbar(double r, double se, char* field);

// The 35-character p-value bar (no NUL): '*' from position 2 to
// 1.5 - 10 log10(p), so the bar reaches the marks at 14 and 21 at p = 0.05
// and 0.01 and fills to 30 at p <= 0.001.  A missing p gives the dotted
// field.
void pvbar(double p, char* field);

// "prefix 95% suffix": the whole confidence percentage of 1 - alpha (alpha
// limited to [0.01, 0.99]), with the texts given by length (0 leaves one
// out).  pctlab2 with `bare` set runs prefix, digits and suffix together.
// Returns the number of characters written (no NUL).
// The whole percentage 100 - (100 alpha rounded half down), alpha limited to
// [0.01, 0.99]: 1 to 99.
int confidencePercent(double alpha);
int pctlab(char* buffer, double alpha, const char* prefix, int prefixLength,
           const char* suffix, int suffixLength);
int pctlab2(char* buffer, double alpha, const char* prefix, int prefixLength,
            const char* suffix, int suffixLength, int bare);

// ---- the statistics --------------------------------------------------------

// Lags shown by default: min(trunc(0.25 n + 0.99), 3 s), in single precision
// as the published tables were made.
int defaultAcfLags(int n, int s);

// The sample ACF of x[0..n-1] for lags 1..L (element 0 of each output is
// unused; the outputs are resized to L + 1).
//   r[k]  = c[k] / c[0], c[k] = sum_{t>k} (x_t - mu)(x_{t-k} - mu) / n, with
//           mu the sample mean when `meanflag` is set and 0 otherwise;
//   se[k] = sqrt((1 + 2 sum_{j<k} r[j]^2) / n)  (Bartlett);
//   Q[k]  = m (m + 2) sum_{j<=k} r[j]^2 / (m - j)  (the Ljung-Box statistic),
//           missing from the first lag k >= m on, where the term has no
//           meaning;
//   df[k] = max(k - np, 0), p[k] the chi-square upper tail of Q[k] with
//           df[k] degrees of freedom, 0 when df[k] is 0.
// Returns false, leaving the outputs as they were, when c0 is zero in units
// of the series: at most twice the machine precision times the square of
// the largest magnitude of x (a constant series, a straight line
// differenced, or n < 1).
struct acfStatistics {
  double c0 = 0;
  std::vector<double> r, se, q, p;
  std::vector<std::int32_t> df;
};
bool acfCompute(std::span<const double> x, int m, int lags, int np,
                bool meanflag, acfStatistics& out);

// ---- data objects ----------------------------------------------------------

// Creates an "ACF" or "PACF" object: kind 1 the identification object
// (Transform, Adjust, Regressors, Diff, SDiff and the rest) in slot 0, any
// other kind the residual object (from Lag on) in slot 1.
void defacf(outputContext& state, int kind);
void defpacf(outputContext& state, int kind);

// ---- the table and plot ----------------------------------------------------

// What the ACF shows: the identification ACF of a (differenced) series, the
// residual ACF, the ACF of the squared residuals; any other value is a
// residual-type ACF headed by message 637/kind.
inline constexpr int kAcfIdentify = 0;
inline constexpr int kAcfIdentify2 = 3010;
inline constexpr int kAcfResidual = 1739;
inline constexpr int kAcfSquared = 4054;
inline constexpr int kNoDifferencing = -32767;

// Computes the ACF of x[0..n-1] (n = x.size()) and, with print 1 or 2,
// shows it as a table ("Oqa.X12.Acf", or "Oqa.X12.Acf2" when ndf and nsdf
// are both kNoDifferencing) and, when the plot is requested and graphics
// are on, as "Oqa.X12.Graphics.ACFPlot".  print 2 marks the table as made
// for the plot.  `lags` below 1 asks for the default, written back.  The
// results go to acf and se (element k for lag k) and to the state (c0 and
// the Ljung-Box arrays).  A sum of squares that is not positive gives the
// note 637/3000 and nothing else.  footnote 0 means 3001.  The step gives
// the plot requests and the DATA= handle of the BY line.
int prtacf(outputContext& state, const stepContext& step,
           std::span<const double> x, int m, std::vector<double>& acf,
           std::vector<double>& se, int& lags, int np, int s, int meanflag,
           int print, int ndf, int nsdf, int kind, int footnote);

}  // namespace zov
