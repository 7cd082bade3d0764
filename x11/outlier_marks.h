// The final unmodified SI ratios with their marks (D8B): extreme values,
// regression outliers and the neighbourhood of level shifts over which the
// trend filter spreads a shift.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// A regression outlier of the model at a position of the layout.
struct outlierAt {
  int position = 0;
  bool levelShift = false;
  double coefficient = 0;
};

// Positions marked on each side of a level shift of coefficient c (log
// scale) for a trend filter of trendLength terms; 1 in additive mode.
std::int32_t lsspan(double c, DecompositionMode mode, int trendLength);

// Counts the marks over first..last and adds one for each outlier (and for
// each neighbour of a level shift) inside first..last; positions outside
// are not marked.
void countMarks(const seriesSelections& selections, const x11PassState& pass,
                const double* weights, const outlierAt* outliers,
                int outlierCount, int first, int last, std::int32_t* extreme,
                std::int32_t* outlier, std::int32_t* neighbour);

// Table 131 (D8B) and the mark series 375-377 of OUT=.  The outliers of the
// model come from the regARIMA stage; without it there are none.
int otlmrk(groupLayout& groupLayout, outputContext& out, seriesContext& series,
           stepContext& step, x11PassState& pass, const double* si,
           const double* weights, int first, int last, int printSwitch,
           int saveSwitch, const outlierAt* outliers = nullptr,
           int outlierCount = 0);

}  // namespace zov
