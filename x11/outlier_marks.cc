/*
 * Marks positions of the SI series in three ways and delivers the marks to a printed table and to
 * OUT= columns. otlmrk allocates three zeroed counter arrays indexed by layout position, and
 * countMarks fills them from the weights and the outlier list, asking lsspan how far each level
 * shift reaches. Printing and saving then read the same counters, each under its own switch.
 */
#include "x11/outlier_marks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/table_numbers.h"
#include "numeric/missing.h"
#include "numeric/power.h"
#include "output/year_by_period.h"
#include "x11/out_saver.h"
#include "x11/table_dictionary.h"
#include "x11/table_printer.h"

namespace zov {

std::int32_t lsspan(double c, DecompositionMode mode, int trendLength) {
  if (mode == DecompositionMode::kAdditive) return 1;
  static const std::int32_t spans[5][12] = {
      {0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5},
      {0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3},
      {0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2},
      {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
      {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}};
  static const double limits[11] = {1.1, 1.2, 1.3, 1.5, 1.8, 1.9,
                                    2.0, 2.6, 2.9, 3.6, 5.5};
  // The sign of c matters: with 23 terms, c = 0.02 gives p = 1.98, column 6 and span 2, while c =
  // -0.02 gives p = 2.02, column 7 and span 3.
  const double p = std::fabs((1 / std::exp(c) - 1) * 100);
  const int row = trendLength >= 23   ? 0
                  : trendLength >= 13 ? 1
                  : trendLength >= 9  ? 2
                  : trendLength >= 7  ? 3
                                      : 4;
  // Column 11 stands when p exceeds the last limit, 5.5.
  int column = 11;
  for (int k = 0; k < 11; ++k)
    if (limits[k] >= p) {
      column = k;
      break;
    }
  return spans[row][column];
}

// Adds to the counters without clearing them, so the caller must pass zeroed arrays.
void countMarks(const seriesSelections& selections, const x11PassState& pass,
                const double* weights, const outlierAt* outliers,
                int outlierCount, int first, int last, std::int32_t* extreme,
                std::int32_t* outlier, std::int32_t* neighbour) {
  for (int t = first; t <= last; ++t)
    if (!dbleq(weights[t], 1.0)) ++extreme[t];
  for (int j = 0; j < outlierCount; ++j) {
    const int p = outliers[j].position;
    if (p >= first && p <= last) ++outlier[p];
    if (!outliers[j].levelShift) continue;
    const int k = lsspan(outliers[j].coefficient, selections.decompositionMode,
                         pass.trendFilterLength);
    // Each neighbour is range-checked by itself, so a shift just outside first..last still marks
    // positions inside. A shift at 50 with k = 2 marks 48, 49, 51 and 52; 50 itself counts only as
    // an outlier.
    for (int i = 1; i <= k; ++i) {
      if (p + i >= first && p + i <= last) ++neighbour[p + i];
      if (p - i >= first && p - i <= last) ++neighbour[p - i];
    }
  }
}

int otlmrk(groupLayout& groupLayout, outputContext& out, seriesContext& series,
           stepContext& step, x11PassState& pass, const double* si,
           const double* weights, int first, int last, int printSwitch,
           int saveSwitch, const outlierAt* outliers, int outlierCount) {
  const std::size_t n =
      static_cast<std::size_t>(groupLayout.workArrayLength) + 2;
  std::vector<std::int32_t> marks[3] = {std::vector<std::int32_t>(n, 0),
                                        std::vector<std::int32_t>(n, 0),
                                        std::vector<std::int32_t>(n, 0)};
  countMarks(series, pass, weights, outliers, outlierCount, first, last,
             marks[0].data(), marks[1].data(), marks[2].data());
  const int s = series.x11Period;
  if (printSwitch && !out.printOff) {
    const int count = last - first + 1;
    std::vector<double> values(static_cast<std::size_t>(count));
    // Log-additive values are logs here and are shown as ratios.
    for (int i = 0; i < count; ++i)
      values[i] = series.decompositionMode == DecompositionMode::kLogAdditive
                      ? std::exp(si[first + i])
                      : si[first + i];
    ybyNotesTable t;
    t.title = tableDictionary[kTableD8B - 1].title;
    t.nameMessage = 1561;
    t.footnotes[0] = 3110;
    t.footnotes[1] = 3111;
    t.footnotes[2] = 3112;
    t.firstYear = (first - 1) / s + series.x11StartYear;
    // A remainder of 0 means the last period of a year: with s = 12, first = 24 gives p0 = 12 and
    // start = 11.
    const int p0 = first % s == 0 ? s : first % s;
    t.start = p0 - 1;
    t.count = count;
    t.values = values.data();
    // Shifted so that index 0 is position first, matching values.
    for (int k = 0; k < 3; ++k) t.marks[k] = marks[k].data() + first;
    t.percent =
        series.decompositionMode != DecompositionMode::kAdditive ? 1 : 0;
    prtsrsn(out, t);
  }
  if (saveSwitch) {
    std::vector<double> saved(n);
    for (int k = 0; k < 3; ++k) {
      // Table numbers must ascend, because savout fills skipped earlier columns with missing
      // values.
      if (!tableSaved(series, kTableD8BX + k)) continue;
      // A missing SI value is saved as missing, not as a count of 0.
      for (int t = 1; t <= last; ++t)
        saved[t] = isMissing(si[t]) ? kMissing : marks[k][t];
      savout(groupLayout, out, series, step, saved.data(), first, last,
             kTableD8BX + k);
    }
  }
  return 0;
}

}  // namespace zov
