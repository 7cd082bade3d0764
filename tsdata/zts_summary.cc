// Period occupancy, interval candidates, median and summary statistics of
// the accumulation library.
#include "tsdata/zts_summary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "interval/infer.h"
#include "interval/step.h"
#include "numeric/missing.h"
#include "numeric/sort.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// Two numbers each no larger than this in magnitude can be added without overflow, which is why
// sums are tested against it before the addition.
constexpr double kSumBound = 8.988465674311578e307;      // DBL_MAX / 2
// The largest magnitude whose square is still finite.
constexpr double kSquareBound = 1.3407807929942596e154;  // sqrt(DBL_MAX)
// Relative to the uncorrected sum of squares, a corrected one smaller than this is taken as
// rounding noise.
constexpr double kEpsilon = 1.110223024625157e-16;
constexpr std::uint32_t kBlockFlags = 0x2006;

// Any missing value (top 16 bits all ones).
bool missingValue(double v) { return (doubleBits(v) >> 48) == 0xFFFF; }

// The allocator is looked up at each call and is null when no session is current. hostBlock then
// returns null, which its callers report as lack of memory.
allocatorOps* hostAllocator() {
  hostSession* s = currentSession();
  return s != nullptr ? s->allocator : nullptr;
}

template <class T>
T* hostBlock(std::int64_t n) {
  allocatorOps* a = hostAllocator();
  if (a == nullptr || n <= 0) return nullptr;
  return static_cast<T*>(
      a->allocate(a, static_cast<std::size_t>(n) * sizeof(T), kBlockFlags));
}
void hostFree(void* block) {
  if (allocatorOps* a = hostAllocator(); a != nullptr && block != nullptr)
    a->release(a, block, -1, 4);
}

// The first pass counts observations per period and finds the covered range, and the second
// classes the rest. With P = 6 and periods 1, 1, 3 the marks become 3, 2, 0, 1, 4, 4, with one
// duplicate and one gap, and the result is -1 because duplicates outrank gaps.
template <class I>
int periodMarks(const I* periods, I n, I P, std::uint8_t* marks, I* duplicates,
                I* gaps) {
  *duplicates = 0;
  *gaps = 0;
  // With no observations this start value makes the loop below mark every period as lying before
  // the first, and no gaps are counted.
  I lowest = std::numeric_limits<I>::max();
  I highest = -1;
  for (I i = 0; i < n; ++i) {
    const I k = periods[i];
    // The marks and the duplicate count may already be partly written when this happens.
    if (k < 0 || k >= P) return -99;
    if (marks[k] != 0) {
      // Each extra observation counts: three in one period make two duplicates.
      ++*duplicates;
      marks[k] = 2;
    } else {
      marks[k] = 1;
    }
    lowest = std::min(lowest, k);
    highest = std::max(highest, k);
  }
  if (P > 0)
    for (I k = 0; k < std::min(P, lowest); ++k) marks[k] = 3;
  for (I k = std::max<I>(lowest, 0); k < P; ++k) {
    if (k > highest)
      marks[k] = 4;
    else if (marks[k] == 0)
      ++*gaps;
  }
  return *duplicates > 0 ? -1 : *gaps > 0 ? 1 : 0;
}

// The median of m values by one selection; 0 or the selection's status.
template <class I>
int selectMedian(I m, double* x, double* median) {
  // Ranks are zero-based. Five values need rank 2; four need rank 1 and the one after it, which
  // are averaged. m must be at least 1, and both callers rule out the empty case first.
  double out = 0, next = 0;
  const bool odd = m % 2 == 1;
  const double rank =
      odd ? static_cast<double>(m / 2) : static_cast<double>(m / 2 - 1);
  int status;
  // selrank takes a 32-bit count, so larger arrays go to selrank8. In the 32-bit instance this
  // branch is not reached.
  if (m >= (static_cast<std::int64_t>(1) << 31))
    status = selrank8(m, x, nullptr, 1, &rank, &out, odd ? nullptr : &next,
                      nullptr, 0, nullptr);
  else
    status = selrank(static_cast<std::int32_t>(m), x, nullptr, 1, &rank, &out,
                     odd ? nullptr : &next, nullptr, 0, nullptr);
  if (status == 0) *median = odd ? out : 0.5 * (out + next);
  return status;
}

template <class I>
int median(I n, double* values, double* work, double* result) {
  *result = kMissing;
  if (values == nullptr || n < 1) return -99;
  double* x = values;
  I m = n;
  // With a work array the selection runs on a copy without missing values and leaves the input
  // alone. Without one it runs on the caller's array directly, missing values included.
  if (work != nullptr) {
    m = 0;
    for (I i = 0; i < n; ++i)
      if (!missingValue(values[i])) work[m++] = values[i];
    if (m == 0) return -1;
    x = work;
  }
  return selectMedian(m, x, result);
}

// Spreads T starting positions evenly over the series. The last is set to n - 3 explicitly, so
// that the final triple ends at the last value whatever the division loses: n = 10 and T = 4 give
// step 2 and starts 0, 2, 4, 7.
template <class I>
void triples(I n, std::int32_t T, std::int64_t* starts) {
  if (T <= 0) return;
  starts[0] = 0;
  if (T == 1) return;
  const std::int64_t step = T >= 3 ? (n - 3) / (T - 1) : 0;
  for (std::int32_t t = 1; t < T - 1; ++t) starts[t] = t * step;
  starts[T - 1] = n - 3;
}

// Infers an interval from each sampled triple, keeps the distinct ones and ranks them by how badly
// they fit the whole series. The values must be in ascending order, which intervalCandsChk sees
// to.
template <class I>
int intervalCands(const double* v, I n, std::int32_t equal,
                  std::int32_t maxTriples, intervalDescriptor* cands) {
  if (n < 3) return -1;
  // n values contain n - 2 consecutive triples. T is also the most candidates that can be written,
  // so cands needs room for that many.
  const std::int32_t T = static_cast<std::int32_t>(
      std::min<std::int64_t>(n - 2, std::max(maxTriples, 0)));
  if (T == 0) return 0;
  std::vector<std::int64_t> starts(static_cast<std::size_t>(T));
  triples(n, T, starts.data());
  int count = 0;
  for (std::int32_t t = 0; t < T; ++t) {
    const std::int64_t k = starts[static_cast<std::size_t>(t)];
    intervalDescriptor d{};
    if (zintinf3(v[k], v[k + 1], v[k + 2], &d, nullptr) != 0) continue;
    // A new interval joins when it differs from every candidate held.
    bool known = false;
    for (int c = 0; c < count && !known; ++c) known = zintc(&d, &cands[c]) == 0;
    if (!known) cands[count++] = d;
  }
  // Nothing has to be ranked, so the pass over the whole series is saved.
  if (count <= 1) return count;
  I* misfits = hostBlock<I>(count);
  if (misfits == nullptr) return -1;
  for (int c = 0; c < count; ++c)
    for (I k = 1; k < n; ++k) {
      // Both values are first moved to their interval's base date, so the distance counts
      // intervals rather than days. For a monthly candidate, January, February and April give
      // distances 1 and 2, hence one misfit.
      const double b1 = zintnx2(&cands[c], v[k - 1], 0);
      const double b2 = zintnx2(&cands[c], v[k], 0);
      const double gap = zintck2(&cands[c], b1, b2);
      // A distance that is not finite must not be converted to an integer, so it becomes -1 and
      // counts as a misfit.
      const auto steps = notFinite(gap) ? -1 : static_cast<std::int64_t>(gap);
      // Two values in the same interval are accepted only when equal is nonzero.
      if (!(steps == 1 || (steps == 0 && equal != 0))) ++misfits[c];
    }
  // A plain exchange sort is enough for so few entries. Counts and candidates must be swapped
  // together.
  for (int p = 0; p < count; ++p)
    for (int q = p + 1; q < count; ++q)
      if (misfits[q] < misfits[p]) {
        std::swap(misfits[p], misfits[q]);
        std::swap(cands[p], cands[q]);
      }
  hostFree(misfits);
  return count;
}

template <class I>
int intervalCandsChk(const double* v, I n, std::int32_t equal,
                     std::int32_t maxTriples, intervalDescriptor* cands) {
  // The first candidate is read here as input, before intervalCands overwrites it, so the caller
  // must set its code before the call.
  const bool dates = cands != nullptr && cands[0].code > 24;
  bool ordered = true;
  for (I k = 0; k < n; ++k) {
    if (missingValue(v[k]) || notFinite(v[k])) return -2;
    if (dates && (v[k] < -138061 || v[k] > 6589335)) return -3;
    if (k > 0 && v[k] < v[k - 1]) ordered = false;
  }
  if (ordered) return intervalCands(v, n, equal, maxTriples, cands);
  // The values in ascending order take their place.
  double* work = hostBlock<double>(n);
  if (work == nullptr) return -1;
  std::copy(v, v + n, work);
  std::sort(work, work + n);
  const int r = intervalCands(static_cast<const double*>(work), n, equal,
                              maxTriples, cands);
  hostFree(work);
  return r;
}

// Counts and flags start at 0 but statistics start as missing, so whatever summarise leaves out
// reads as not computed.
template <class S>
void clearRecord(S& r) {
  r = S{};
  r.minimum = r.maximum = r.range = r.sum = r.mean = r.uss = r.css =
      r.variance = r.stdDev = r.median = kMissing;
}

// Steps 2.2-2.9 over the m collected values x (second half: work2).
template <class S, class I>
int summarise(double* x, I m, double* work2, S& r) {
  clearRecord(r);
  // Without a value to take the median of, the median status says so.
  constexpr std::uint8_t kNoMedian = 255;
  if (m == 0) {
    r.medianStatus = kNoMedian;
    return 1;
  }
  I nonMissing = 0, large = 0;
  double minimum = 0, maximum = 0, sum = 0;
  bool sumOver = false;
  for (I i = 0; i < m; ++i) {
    const double v = x[i];
    if (missingValue(v)) continue;
    if (nonMissing == 0) minimum = maximum = v;
    ++nonMissing;
    // A count for information only, which does not alter the other statistics. The limit shrinks
    // with m: for four values it is about 3.35e153. If no value exceeds it, the square of their
    // sum stays finite.
    if (kSquareBound / static_cast<double>(m) < std::fabs(v)) ++large;
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
    // Once the bound is passed the sum is abandoned, but the loop goes on for the extremes and the
    // counts.
    if (!sumOver) {
      if (std::fabs(sum) > kSumBound || std::fabs(v) > kSumBound)
        sumOver = true;
      else
        sum += v;
    }
  }
  // The 0 used after an overflow is only a placeholder. The css computed from it is not stored.
  const double mean =
      nonMissing > 0 && !sumOver ? sum / static_cast<double>(nonMissing) : 0.0;
  double css = 0, uss = 0;
  bool ussOver = false;
  for (I i = 0; i < m && !ussOver; ++i) {
    const double v = x[i];
    if (missingValue(v)) continue;
    // The order matters: the first test keeps v * v finite before the last one evaluates it. Past
    // all three, both terms are at most half the largest double and can be added.
    if (std::fabs(v) > kSquareBound || std::fabs(uss) > kSumBound ||
        v * v > kSumBound) {
      ussOver = true;
      break;
    }
    css += (v - mean) * (v - mean);
    uss += v * v;
  }
  r.n = m;
  r.nonMissing = nonMissing;
  r.missing = m - nonMissing;
  r.large = large;
  if (nonMissing == 0) {
    r.medianStatus = kNoMedian;
    return 1;
  }
  r.minimum = minimum;
  r.maximum = maximum;
  r.range = maximum - minimum;
  if (!sumOver) {
    r.sum = sum;
    r.mean = mean;
  }
  if (!ussOver) {
    r.uss = std::max(uss, 0.0);
    if (!sumOver) {
      // Rounding in the mean can leave a tiny css for equal values. Cutting it to 0 gives such a
      // period a variance of exactly 0. A single value has css 0, while its variance stays
      // missing.
      r.css =
          r.uss > 0 && nonMissing >= 2 && css >= r.uss * kEpsilon ? css : 0.0;
      if (nonMissing >= 2) {
        r.variance =
            r.css > 0 ? r.css / static_cast<double>(nonMissing - 1) : 0.0;
        r.stdDev = r.variance > 0 ? std::sqrt(r.variance) : 0.0;
      }
    }
  }
  // Without missing values the selection works on x itself and may reorder it. That is harmless to
  // the source data, because x is the collected copy in the work array.
  double* y = x;
  I count = m;
  if (r.missing > 0) {
    count = 0;
    for (I i = 0; i < m; ++i)
      if (!missingValue(x[i])) work2[count++] = x[i];
    y = work2;
  }
  double med = kMissing;
  const int status = selectMedian(count, y, &med);
  if (status == 0) r.median = med;
  r.medianStatus = static_cast<std::uint8_t>(status);
  r.sumOverflow = sumOver ? 1 : 0;
  r.ussOverflow = ussOver ? 1 : 0;
  return r.sumOverflow != 0 || r.ussOverflow != 0 || r.medianStatus != 0 ? 1
                                                                         : 0;
}

// Collects each period's values in the first n doubles of work and leaves the second n to
// summarise.
template <class S, class I>
I periodSummary(const double* values, const I* periods, I n, I first, I P,
                std::int32_t scanAll, double* work, S* records) {
  if (values == nullptr || periods == nullptr || work == nullptr ||
      records == nullptr || n <= 0 || P <= 0 || first < 0)
    return -99;
  I result = 0, cursor = 0;
  for (I p = first; p < first + P; ++p) {
    I m = 0;
    // Scanning costs n steps per period but accepts any order. Otherwise the cursor goes through
    // the data once, which requires ascending periods that begin no earlier than first. Periods 2,
    // 2, 3, 5 with first = 2 and P = 4 give 2, 1, 0 and 1 values, and the empty period 4 adds 1 to
    // the result.
    if (scanAll != 0) {
      for (I i = 0; i < n; ++i)
        if (periods[i] == p) work[m++] = values[i];
    } else {
      while (cursor < n && periods[cursor] == p) work[m++] = values[cursor++];
    }
    // Records are indexed by the period number itself, not by its distance from first.
    result += summarise(work, m, work + n, records[p]);
  }
  return result;
}

template <class S, class I>
I groupSummary(const double* values, const I* periods, I n, I first, I P,
               std::int32_t G, const std::int32_t* groups, double* work,
               S* records) {
  if (values == nullptr || periods == nullptr || work == nullptr ||
      records == nullptr || groups == nullptr || n <= 0 || P <= 0 ||
      first < 0 || G <= 0)
    return -99;
  I result = 0;
  // Every group scans all observations, so they may come in any order, and one whose group lies
  // outside 0..G-1 enters no record.
  for (std::int32_t g = 0; g < G; ++g) {
    I m = 0;
    for (I i = 0; i < n; ++i) {
      const I p = periods[i];
      // The range test must come before the lookup, since groups is indexed by the period number
      // and need only cover the requested periods.
      if (p >= first && p < first + P && groups[p] == g) work[m++] = values[i];
    }
    result += summarise(work, m, work + n, records[g]);
  }
  return result;
}

// Combines finished records without going back to the observations. Records 2, 4 and 9 alone give
// sum 15 and uss 20 + 81 = 101, so css is 101 - 5 * 15 = 26, the same as from the values directly.
template <class S, class I>
int summaryTotal(const S* records, I count, double median, S* total) {
  if (records == nullptr || total == nullptr || count < 0) return -99;
  int result = 0;
  S& t = *total;
  t = S{};
  // Starting from the opposite extremes lets the first record with a value replace both.
  t.minimum = 1.7976931348623157e308;
  t.maximum = -1.7976931348623157e308;
  // A missing total stays missing. A missing addend makes it so without changing the result, while
  // a total that has grown past the bound sets -1.
  auto add = [&](double& into, double v) {
    if (missingValue(into)) return;
    if (missingValue(v)) {
      into = kMissing;
    } else if (std::fabs(into) > kSumBound) {
      into = kMissing;
      result = -1;
    } else {
      into += v;
    }
  };
  for (I i = 0; i < count; ++i) {
    const S& r = records[i];
    if (r.n <= 0) continue;
    t.n += r.n;
    t.nonMissing += r.nonMissing;
    t.missing += r.missing;
    // A record with only missing values still adds to the counts, but its extremes and sums are
    // missing and must not be merged.
    if (r.nonMissing <= 0) continue;
    t.minimum = std::min(t.minimum, r.minimum);
    t.maximum = std::max(t.maximum, r.maximum);
    add(t.sum, r.sum);
    add(t.uss, r.uss);
  }
  if (t.nonMissing <= 0) {
    t.minimum = t.maximum = t.range = t.mean = t.uss = t.css = t.variance =
        t.stdDev = t.median = kMissing;
    return -1;
  }
  const double c = static_cast<double>(t.nonMissing);
  t.range = t.maximum - t.minimum;
  t.mean = missingValue(t.sum) ? kMissing : t.sum / c;
  t.css = missingValue(t.uss) || missingValue(t.sum) ? kMissing
                                                     : t.uss - t.mean * t.sum;
  // Beyond this size the product of mean and sum may overflow, so css is given up. The -2 replaces
  // a -1 set earlier.
  if (!missingValue(t.sum) && std::fabs(t.sum) > kSquareBound) {
    t.css = kMissing;
    result = -2;
  }
  if (t.nonMissing > 1 && !missingValue(t.css)) {
    t.variance = t.css / (c - 1);
    // The subtraction can leave css slightly below 0 through rounding, so the root is taken only
    // of a positive variance.
    t.stdDev = t.variance > 0 ? std::sqrt(t.variance) : 0.0;
  } else {
    t.variance = t.stdDev = kMissing;
  }
  // A median cannot be derived from the medians of parts, so it is passed in.
  t.median = median;
  return result;
}

}  // namespace

int ZTSPeriodMarks(const std::int32_t* periods, std::int32_t n, std::int32_t P,
                   std::uint8_t* marks, std::int32_t* duplicates,
                   std::int32_t* gaps) {
  return periodMarks(periods, n, P, marks, duplicates, gaps);
}
int ZTSPeriodMarks64(const std::int64_t* periods, std::int64_t n,
                     std::int64_t P, std::uint8_t* marks,
                     std::int64_t* duplicates, std::int64_t* gaps) {
  return periodMarks(periods, n, P, marks, duplicates, gaps);
}

// Nothing is written for T of 0 or less. For larger T, n must be at least 3, or the last start
// would be negative.
void ZTSTripleStarts(std::int64_t n, std::int32_t T, std::int64_t* starts) {
  triples(n, T, starts);
}

int ZTSIntervalCands(const double* values, std::int32_t n, std::int32_t equal,
                     std::int32_t maxTriples, intervalDescriptor* candidates) {
  return intervalCands(values, n, equal, maxTriples, candidates);
}
int ZTSIntervalCandsChk(const double* values, std::int32_t n,
                        std::int32_t equal, std::int32_t maxTriples,
                        intervalDescriptor* candidates) {
  return intervalCandsChk(values, n, equal, maxTriples, candidates);
}
int ZTSIntervalCands64(const double* values, std::int64_t n, std::int32_t equal,
                       std::int32_t maxTriples,
                       intervalDescriptor* candidates) {
  return intervalCands(values, n, equal, maxTriples, candidates);
}
// Unordered input needs a temporary block of n doubles, and -1 is returned if it cannot be had.
int ZTSIntervalCandsChk64(const double* values, std::int64_t n,
                          std::int32_t equal, std::int32_t maxTriples,
                          intervalDescriptor* candidates) {
  return intervalCandsChk(values, n, equal, maxTriples, candidates);
}

int ZTSMedian(std::int32_t n, double* values, double* work, double* result) {
  return median(n, values, work, result);
}
int ZTSMedian64(std::int64_t n, double* values, double* work, double* result) {
  return median(n, values, work, result);
}

int ZTSPeriodSummary(const double* values, const std::int32_t* periods,
                     std::int32_t n, std::int32_t first, std::int32_t P,
                     std::int32_t scanAll, double* work,
                     ZTSSummaryStats* records) {
  return periodSummary(values, periods, n, first, P, scanAll, work, records);
}
// The count of incomplete periods is returned in 64 bits, since it can be as large as P.
std::int64_t ZTSPeriodSummary64(const double* values,
                                const std::int64_t* periods, std::int64_t n,
                                std::int64_t first, std::int64_t P,
                                std::int32_t scanAll, double* work,
                                ZTSSummaryStats64* records) {
  return periodSummary(values, periods, n, first, P, scanAll, work, records);
}
int ZTSGroupSummary(const double* values, const std::int32_t* periods,
                    std::int32_t n, std::int32_t first, std::int32_t P,
                    std::int32_t G, const std::int32_t* groups, double* work,
                    ZTSSummaryStats* records) {
  return groupSummary(values, periods, n, first, P, G, groups, work, records);
}
// Only observations and periods are counted in 64 bits here; group numbers stay 32-bit.
std::int64_t ZTSGroupSummary64(const double* values,
                               const std::int64_t* periods, std::int64_t n,
                               std::int64_t first, std::int64_t P,
                               std::int32_t G, const std::int32_t* groups,
                               double* work, ZTSSummaryStats64* records) {
  return groupSummary(values, periods, n, first, P, G, groups, work, records);
}
int ZTSSummaryTotal(const ZTSSummaryStats* records, std::int32_t count,
                    double median, ZTSSummaryStats* total) {
  return summaryTotal(records, count, median, total);
}
int ZTSSummaryTotal64(const ZTSSummaryStats64* records, std::int64_t count,
                      double median, ZTSSummaryStats64* total) {
  return summaryTotal(records, count, median, total);
}

}  // namespace zov
