/*
 * Runs element-by-element arithmetic over inclusive spans, measures spread and whole years in a
 * span, and manages scratch memory. The overloads taking a seriesSelections read only its mode and
 * pass everything on to the kernel of the same name. Scratch blocks are obtained and released
 * through the same allocatorOps.
 */
#include "numeric/decomposition.h"

#include <algorithm>
#include <cmath>

#include "numeric/missing.h"
#include "numeric/power.h"
#include "numeric/series.h"
#include "numeric/vector.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

int divsub(DecompositionMode mode, double* r, const double* a, const double* b,
           int first, int last) {
  if (mode == DecompositionMode::kMultiplicative) {
    for (int t = first; t <= last; ++t) r[t] = a[t] / b[t];
  } else {
    for (int t = first; t <= last; ++t) r[t] = a[t] - b[t];
  }
  return 0;
}

int divsub(const seriesSelections& state, double* r, const double* a,
           const double* b, int first, int last) {
  return divsub(state.decompositionMode, r, a, b, first, last);
}

int divsubm(DecompositionMode mode, double* r, const double* a, const double* b,
            int first, int last) {
  for (int t = first; t <= last; ++t) {
    // Tested before the arithmetic, because a NaN operand could otherwise carry its own payload
    // into r.
    if (isMissing(a[t]) || isMissing(b[t]))
      r[t] = kMissing;
    else
      r[t] = mode == DecompositionMode::kMultiplicative ? a[t] / b[t]
                                                        : a[t] - b[t];
  }
  return 0;
}

int divsubm(const seriesSelections& state, double* r, const double* a,
            const double* b, int first, int last) {
  return divsubm(state.decompositionMode, r, a, b, first, last);
}

int veclog(double* x, int first, int last) {
  for (int t = first; t <= last; ++t) x[t] = std::log(x[t]);
  return 0;
}

int vecexp(double* x, int first, int last) {
  for (int t = first; t <= last; ++t) x[t] = expovf(x[t]);
  return 0;
}

double rmsdev(const double* x, int first, int last, int step, int centreCode) {
  const double c = centreCode <= 0   ? sumsub(x + 1, first, last, step, 1)
                   : centreCode == 1 ? 0.0
                                     : 1.0;
  double sum = 0.0;
  for (int t = first; t <= last; t += step) sum += (x[t] - c) * (x[t] - c);
  // Integer division counts the visited positions: 1..10 in steps of 4 visits 1, 5 and 9, and 9 /
  // 4 + 1 = 3.
  return std::sqrt(sum / ((last - first) / step + 1));
}

// With s = 4, yearStart = 2 and the span 1..12, e = 2 gives ys = 2, ye = 12 + 1 - 4 = 9, and the
// result is 2 - 0 = 2 years.
int completeYears(int first, int last, int s, int yearStart, int& ys, int& ye) {
  auto floorDiv = [](int a, int b) {
    return static_cast<int>(std::floor(static_cast<double>(a) / b));
  };
  const int e = s * floorDiv(first - 1, s) + yearStart;
  ys = e > first ? e : e < first ? e + s : first;
  const int r = yearStart == 1 ? s : yearStart - 1;
  ye = s * floorDiv(last, s) + r - s;
  // The last year may still fit: in that layout last = 5 first gives ye = 1, and 5 - 1 >= 4 moves
  // it to 5.
  if (last - ye >= s) ye += s;
  return std::max(0, floorDiv(ye, s) - floorDiv(ys - 1, s));
}

int opsfree(allocatorOps* ops, void* block, std::int64_t bytes, int flags) {
  if (ops == nullptr || block == nullptr || ops->release == nullptr) return 0;
  ops->release(ops, block, bytes, flags);
  return 0;
}

double* scratchDoubles(allocatorOps* ops, int n) {
  auto* block = static_cast<double*>(
      opsalloc(ops, static_cast<std::size_t>(n + 1) * sizeof(double)));
  if (block == nullptr) {
    const int pending = xcdpend();
    if (pending != 0) xcdmsg(pending);
    xrcset(kRcNoMemory, kRcKindInternal);
  }
  return block;
}

}  // namespace zov
