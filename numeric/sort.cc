#include "numeric/sort.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "zov/bind/hooks.h"

namespace zov {

void gapsort(int n, double* x) {
  // 1-based as published: x(i) is x[i - 1].
  for (int gap = n / 2; gap >= 1; gap /= 2) {
    int i = 1;
    while (i <= n - gap) {
      // Only a strictly smaller value moves down, so a value that compares
      // with nothing (NaN) never moves and the pass ends.
      if (!(x[i + gap - 1] < x[i - 1])) {
        ++i;
        continue;
      }
      std::swap(x[i - 1], x[i + gap - 1]);
      if (i > gap) {
        i -= gap;
      } else {
        ++i;
      }
    }
  }
}

void qsortix(double* x, double* companion, int n, int code) {
  if (n < 1) return;
  const bool carry = (code == 2 || code == -2) && companion != nullptr;
  if (code <= 0)
    for (int i = 0; i < n; ++i) x[i] = -x[i];
  auto swapAt = [&](int a, int b) {  // 1-based positions
    std::swap(x[a - 1], x[b - 1]);
    if (carry) std::swap(companion[a - 1], companion[b - 1]);
  };
  // Pending segments; the larger part is pushed and the smaller one taken
  // next, so the depth stays below log2(n) + 1 <= 32 for any 32-bit n.
  struct segment {
    int first, last;
  };
  segment stack[64];
  int top = 0;
  int i = 1, j = n;
  for (;;) {
    if (j - i <= 0) {
      if (top == 0) break;
      --top;
      i = stack[top].first;
      j = stack[top].last;
      continue;
    }
    const int ij = i + static_cast<int>((j - i) * 0.4140625);
    if (x[i - 1] > x[ij - 1]) swapAt(i, ij);
    if (x[ij - 1] > x[j - 1]) {
      swapAt(ij, j);
      if (x[i - 1] > x[ij - 1]) swapAt(i, ij);
    }
    const double t = x[ij - 1];
    int l = j, k = i;
    for (;;) {
      do {
        --l;
      } while (x[l - 1] > t);
      do {
        ++k;
      } while (x[k - 1] < t);
      if (k > l) break;
      swapAt(k, l);
    }
    // Parts x(i .. l) and x(k .. j).
    if (l - i > j - k) {
      stack[top++] = {i, l};
      i = k;
    } else {
      stack[top++] = {k, j};
      j = l;
    }
  }
  if (code <= 0)
    for (int m = 0; m < n; ++m) x[m] = -x[m];
}

// ---- selection ---------------------------------------------------------

namespace {

// Relative tolerance of "the target is reached" with weights: 2^-42.
constexpr double kReachFactor = 1.0000000000002274;

struct selection {
  double* x;
  double* weights;  // null: every value counts 1
  double scale;     // n / sum of weights
  char* rows;       // null: no companion rows
  std::size_t rowsize;
  char* swapbuf;
  double* out;
  double* next;

  double count(std::int64_t i) const {
    return weights != nullptr ? weights[i] * scale : 1.0;
  }
  bool reached(double c, double target) const {
    return weights != nullptr ? c * kReachFactor >= target : c >= target;
  }
  // The target is reached exactly at cumulative count c.
  bool exactly(double c, double target) const {
    return reached(c, target) &&
           (weights != nullptr ? target * kReachFactor >= c : c == target);
  }
  void swap(std::int64_t a, std::int64_t b) {
    if (a == b) return;
    std::swap(x[a], x[b]);
    if (weights != nullptr) std::swap(weights[a], weights[b]);
    if (rows != nullptr) {
      char* ra = rows + a * static_cast<std::ptrdiff_t>(rowsize);
      char* rb = rows + b * static_cast<std::ptrdiff_t>(rowsize);
      if (swapbuf != nullptr) {
        std::memcpy(swapbuf, ra, rowsize);
        std::memcpy(ra, rb, rowsize);
        std::memcpy(rb, swapbuf, rowsize);
      } else {
        std::swap_ranges(ra, ra + rowsize, rb);
      }
    }
  }
  void resolve(int rank, double value, double following) {
    out[rank] = value;
    if (next != nullptr) next[rank] = following;
  }
};

// Pivot of a segment of m >= 11 values: the median of three, or for m > 40
// the median of three medians of three.
double median3(double a, double b, double c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

double pivotOf(const double* x, std::int64_t lo, std::int64_t hi) {
  const std::int64_t m = hi - lo + 1;
  const std::int64_t mid = lo + m / 2;
  if (m <= 40) return median3(x[lo], x[mid], x[hi]);
  const std::int64_t e = m / 8, q = m / 4;
  return median3(median3(x[lo], x[lo + e], x[lo + q]),
                 median3(x[mid - e], x[mid], x[mid + e]),
                 median3(x[hi - q], x[hi - e], x[hi]));
}

// What the scans of the ends leave: the window lo..hi of the values not
// yet placed, the count below it, the ranks r1..r2 not yet resolved, and
// the values next to the window.
struct rankWindow {
  std::int64_t lo = 0, hi = 0;
  double below = 0;
  bool haveAbove = false;  // a value above the window is known
  double aboveValue = 0;   // the smallest value above the window
  double lastMin = 0;      // the last minimum taken
  int r1 = 0, r2 = 0;
};

// Phase 1: resolve ranks at the ends of the window by scans.
void scanEnds(selection& s, const double* ranks, const double* target,
              double total, rankWindow& w) {
  // Local copies, written back at the end, keep the scans in registers.
  std::int64_t lo = w.lo, hi = w.hi;
  double below = w.below, above = 0;
  bool haveAbove = w.haveAbove;
  double aboveValue = w.aboveValue;
  double lastMin = w.lastMin;
  int r1 = w.r1, r2 = w.r2;
  double* x = s.x;
  while (r1 <= r2 && lo <= hi) {
    const bool takeMin = ranks[r1] <= below;
    const bool takeMax = ranks[r2] >= (total - 1) - above;
    if (!takeMin && !takeMax) break;
    if (takeMin) {
      double mn = x[lo];
      for (std::int64_t i = lo + 1; i <= hi; ++i) mn = std::min(mn, x[i]);
      bool haveSecond = false;
      double second = 0;
      double cmin = 0;
      std::int64_t copies = 0;
      for (std::int64_t i = lo; i <= hi; ++i) {
        if (x[i] == mn) {
          cmin += s.count(i);
          s.swap(i, lo + copies);
          ++copies;
        } else if (!haveSecond || x[i] < second) {
          second = x[i];
          haveSecond = true;
        }
      }
      const double end = below + cmin;
      const double following =
          haveSecond ? second : (haveAbove ? aboveValue : mn);
      while (r1 <= r2 && s.reached(end, target[r1])) {
        s.resolve(r1, mn, s.exactly(end, target[r1]) ? following : mn);
        ++r1;
      }
      below = end;
      lo += copies;
      lastMin = mn;
    }
    if (takeMax && r1 <= r2 && lo <= hi) {
      double mx = x[lo];
      for (std::int64_t i = lo + 1; i <= hi; ++i) mx = std::max(mx, x[i]);
      double cmax = 0;
      std::int64_t copies = 0;
      for (std::int64_t i = hi; i >= lo; --i) {
        if (x[i] == mx) {
          cmax += s.count(i);
          s.swap(i, hi - copies);
          ++copies;
        }
      }
      const double end = total - above;
      const double start = end - cmax;
      while (r1 <= r2 && !s.reached(start, target[r2])) {
        const bool atEnd = s.exactly(end, target[r2]);
        s.resolve(r2, mx, atEnd && haveAbove ? aboveValue : mx);
        --r2;
      }
      above += cmax;
      hi -= copies;
      aboveValue = mx;
      haveAbove = true;
    }
  }
  w.lo = lo;
  w.hi = hi;
  w.below = below;
  w.haveAbove = haveAbove;
  w.aboveValue = aboveValue;
  w.lastMin = lastMin;
  w.r1 = r1;
  w.r2 = r2;
}

// Phase 2: partitioning of the window, with one pending segment per
// unresolved group of ranks at most.
void partitionRanks(selection& s, const double* target, const rankWindow& w) {
  double* x = s.x;
  struct segment {
    std::int64_t lo, hi;
    int r1, r2;
    double below;
  };
  segment stack[66];
  int top = 0;
  stack[top++] = {w.lo, w.hi, w.r1, w.r2, w.below};
  while (top > 0) {
    const segment g = stack[--top];
    const std::int64_t m = g.hi - g.lo + 1;
    if (m == 1) {
      for (int r = g.r1; r <= g.r2; ++r) s.resolve(r, x[g.lo], x[g.lo]);
      continue;
    }
    if (m <= 10) {
      for (std::int64_t i = g.lo + 1; i <= g.hi; ++i)
        for (std::int64_t j = i; j > g.lo && x[j - 1] > x[j]; --j)
          s.swap(j - 1, j);
      double c = g.below;
      int r = g.r1;
      for (std::int64_t p = g.lo; p <= g.hi && r <= g.r2; ++p) {
        c += s.count(p);
        while (r <= g.r2 && s.reached(c, target[r])) {
          const bool atEnd = s.exactly(c, target[r]) && p < g.hi;
          s.resolve(r, x[p], atEnd ? x[p + 1] : x[p]);
          ++r;
        }
      }
      for (; r <= g.r2; ++r) s.resolve(r, x[g.hi], x[g.hi]);
      continue;
    }
    // Three-way partition: copies of the pivot are
    // kept at both ends, smaller values then larger ones in between.
    const double v = pivotOf(x, g.lo, g.hi);
    std::int64_t a = g.lo, b = g.lo, c = g.hi, d = g.hi;
    for (;;) {
      while (b <= c && x[b] <= v) {
        if (x[b] == v) s.swap(a++, b);
        ++b;
      }
      while (c >= b && x[c] >= v) {
        if (x[c] == v) s.swap(c, d--);
        --c;
      }
      if (b > c) break;
      s.swap(b++, c--);
    }
    // Below the pivot: a .. b-1; above it: b .. d; copies: the rest.
    double cBelow = 0, cEqual = 0;
    for (std::int64_t i = a; i < b; ++i) cBelow += s.count(i);
    for (std::int64_t i = g.lo; i < a; ++i) cEqual += s.count(i);
    for (std::int64_t i = d + 1; i <= g.hi; ++i) cEqual += s.count(i);
    const double endBelow = g.below + cBelow;
    const double endEqual = endBelow + cEqual;
    int r = g.r1;
    const int firstBelow = r;
    while (r <= g.r2 && s.reached(endBelow, target[r]) &&
           !s.exactly(endBelow, target[r]))
      ++r;
    if (r > firstBelow) stack[top++] = {a, b - 1, firstBelow, r - 1, g.below};
    if (r <= g.r2 && b > a && s.exactly(endBelow, target[r])) {
      double largest = x[a];
      for (std::int64_t i = a + 1; i < b; ++i)
        largest = std::max(largest, x[i]);
      for (; r <= g.r2 && s.exactly(endBelow, target[r]); ++r)
        s.resolve(r, largest, v);
    }
    while (r <= g.r2 && s.reached(endEqual, target[r])) {
      double following = v;
      if (s.exactly(endEqual, target[r]) && b <= d) {
        following = x[b];
        for (std::int64_t i = b + 1; i <= d; ++i)
          following = std::min(following, x[i]);
      }
      s.resolve(r, v, following);
      ++r;
    }
    if (r <= g.r2) {
      if (b <= d) {
        stack[top++] = {b, d, r, g.r2, endEqual};
      } else {
        for (; r <= g.r2; ++r) s.resolve(r, v, v);
      }
    }
  }
}

int selectRanks(std::int64_t n, double* x, double* weights, int k,
                const double* ranks, double* out, double* next, void* rows,
                int rowsize, void* swapbuf, int stackSize) {
  if (n < 1 || k < 1 || k > stackSize) return -1;
  if (ranks[0] < -1) return -1;
  for (int i = 0; i + 1 < k; ++i)
    if (ranks[i] > ranks[i + 1]) return -1;
  if (weights == nullptr && ranks[k - 1] > static_cast<double>(n - 1))
    return -1;
  for (int i = 0; i < k; ++i) out[i] = ranks[i] + 1;  // targets
  selection s{x,
              weights,
              1.0,
              static_cast<char*>(rows),
              rowsize > 0 ? static_cast<std::size_t>(rowsize) : 0,
              static_cast<char*>(swapbuf),
              out,
              next};
  if (rowsize <= 0) s.rows = nullptr;
  double total = static_cast<double>(n);
  if (weights != nullptr) {
    double sum = 0;
    for (std::int64_t i = 0; i < n; ++i) sum += weights[i];
    if (!(sum > 1e-12)) return -2;
    s.scale = static_cast<double>(n) / sum;
    total = 0;
    for (std::int64_t i = 0; i < n; ++i) total += s.count(i);
  }
  // Targets, read before out is overwritten with results.
  double target[66];
  for (int i = 0; i < k; ++i) target[i] = out[i];

  // Phase 1: resolve ranks at the ends of the window by scans.
  rankWindow w;
  w.hi = n - 1;
  w.r2 = k - 1;
  scanEnds(s, ranks, target, total, w);
  const int r1 = w.r1, r2 = w.r2;
  if (r1 > r2) return 0;
  if (w.lo > w.hi) {
    // Nothing left to choose from (only with weights whose targets fall
    // beyond the total): the nearest value stands.
    const double nearest = w.haveAbove ? w.aboveValue : w.lastMin;
    for (int r = r1; r <= r2; ++r) s.resolve(r, nearest, nearest);
    return 0;
  }

  // Phase 2: partitioning.
  partitionRanks(s, target, w);
  return 0;
}

}  // namespace

int selrank(std::int32_t n, double* x, double* weights, int k,
            const double* ranks, double* out, double* next, void* rows,
            int rowsize, void* swapbuf) {
  return selectRanks(n, x, weights, k, ranks, out, next, rows, rowsize, swapbuf,
                     32);
}

int selrank8(std::int64_t n, double* x, double* weights, int k,
             const double* ranks, double* out, double* next, void* rows,
             int rowsize, void* swapbuf) {
  return selectRanks(n, x, weights, k, ranks, out, next, rows, rowsize, swapbuf,
                     66);
}

int fndstr(int prefix, const char* pool, const std::int32_t* positions,
           int first, int last, const char* name) {
  const int nameLength = static_cast<int>(std::strlen(name));
  for (int i = first; i <= last; ++i) {
    const int start = positions[i - 1];
    const int length = positions[i] - start;
    int compared;
    if (prefix != 0) {
      compared = std::min(nameLength, length);
    } else {
      if (length != nameLength) continue;
      compared = length;
    }
    // Items are shorter than 64 characters; a longer one is compared over
    // its first 63.
    char buffer[64];
    compared = std::clamp(compared, 0, 63);
    std::memcpy(buffer, pool + start - 1, static_cast<std::size_t>(compared));
    buffer[compared] = '\0';
    if (xstcmp(buffer, name, compared) == 0) return i;
  }
  return 0;
}

}  // namespace zov
