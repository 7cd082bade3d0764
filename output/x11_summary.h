// The X-11 summary data objects (F2A to F2I, F3, F4, D9A, D8A_ANOVA), table
// E4, the D8A table of F-tests for seasonality, and the factoids of the
// seasonal and trend filters with their OUTSTAT= rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/modes.h"
#include "common/output_context.h"
#include "common/step_context.h"

namespace zov {

// ---- data objects ----------------------------------------------------------
// Each creates its object, stores it in its slot and commits its columns
// bound to the object's row record.  Monthly means a seasonal period of 12;
// every other period is quarterly.
void deff2a(outputContext& state, DecompositionMode decompositionMode,
            const std::int32_t& indicator);
void deff2b(outputContext& state);
void deff2c(outputContext& state);
void deff2d(outputContext& state);
void deff2e(outputContext& state);
void deff2f(outputContext& state);
void deff2g(outputContext& state);
void deff2i(outputContext& state);
void deff3(outputContext& state);
void deff4(outputContext& state);
void defd9a(outputContext& state);
void defd8a(outputContext& state);

// ---- tables ----------------------------------------------------------------

// Table E4: the ratios first[i] ("Unmodified") and second[i] ("Modified")
// for i = firstIndex .. lastIndex (1-based arrays: element i - 1), one row
// per year from firstYear.  The title is that of the table dictionary
// (hooks) for the multiplicative decomposition (0), message 1290 otherwise.
void prte4(outputContext& state, const stepServices* hooks,
           DecompositionMode decompositionMode, const double* first,
           const double* second, int firstYear, int firstIndex, int lastIndex);

// Table D9A of the moving seasonality ratios: the three rows of msrValues
// (n = 12 values each for period 12, else 4).  Nothing while the X-11
// tables are not printed (x11PrintOff nonzero).  hooks gives the title.
int prtd9a(outputContext& state, const stepServices* hooks, int x11PrintOff,
           const double* msrValues, int period);

// One row of a D8A F-test table.  title 629 or 620 opens the table with its
// heading (620 only for the first table of the variable), another nonzero
// title opens it without, 0 adds to the open table; a nonzero footnote
// closes it after the row.  rowLabel is a catalogue-637 message; the mark
// count (0 to 2) gives the '*' of the row.  hooks gives the heading.
void prtanova(outputContext& state, const stepServices* hooks, int title,
              int footnote, int rowLabel, double sumOfSquares, std::int32_t df,
              double meanSquare, double f, std::int32_t marks);

// ---- filter factoids -------------------------------------------------------

// What the seasonal-filter choice of the X-11 stage leaves.  Filter codes
// are those of SEASONALMA=: 0 X11DEFAULT, 1 S3X3, 2 S3X5, 3 S3X9, 4 S3X15,
// 5 STABLE, 6 MSR, 7 S3X1; a period's code is its own filter (code 0 is the
// X-11 default filter, not "the common setting").
struct seasonalFilterChoice {
  double isRatio = 0;      // the global I/S ratio
  int settingAll = 0;      // filter code set for all periods
  int perPeriod[12] = {};  // code of each period
  int used = 0;  // kind of the filter applied last (2 3x3 .. 6 stable, 7 3x1)
};

// One OUTSTAT= row.
struct statRow {
  std::string name, kind;  // "ISRatio" "NUM", "SMA_1" "CHAR", ...
  double value = 0;
  std::string text;
};

// True when the filters are shown period by period: at least one of the
// periods 2..n has a nonzero setting that differs from the setting for all
// periods (0 follows that setting).
bool filtersByPeriod(const seasonalFilterChoice& c, int periods);

// The OUTSTAT= rows of prtsfilt: "ISRatio", then "SMA_1" .. "SMA_n" or
// "SMA_ALL" with the filter texts.
std::vector<statRow> seasonalFilterRows(const outputContext& state,
                                        const seasonalFilterChoice& c);

// The SeasonalFilter factoid (printing on) and the OUTSTAT= rows, written to
// the step's OUTSTAT= data set.
int prtsfilt(outputContext& state, stepContext& step,
             const seasonalFilterChoice& c);
// The TrendFilter factoid: the Henderson length and the I/C ratio.
int prttfilt(outputContext& state, int trendLength, double icRatio);

}  // namespace zov
