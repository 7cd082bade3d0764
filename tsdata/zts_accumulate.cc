/*
 * Accumulates observations of one or more series into numbered periods under a chosen statistic,
 * replaces missing values in a series, and supplies the statistics' names and labels. The batch
 * routines do the whole job in one call: take work arrays, start the output, add value by value,
 * then finish. A caller that feeds one observation at a time does the same in steps: ZTSAccumStart
 * once, ZTSAccumObs per observation, then ZTSAccumFinish, keeping the sums of squares and counts
 * itself. Both ways share addValue, in which a missing output element means that the period has no
 * value yet. The 32-bit and 64-bit entry points run the same templates but differ in integer
 * width, in the source of batch work memory and in how NONE treats a second value.
 */
#include "tsdata/zts_accumulate.h"

#include <cmath>
#include <cstring>

#include "common/blank_text.h"
#include "numeric/missing.h"
#include "numeric/sort.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// The zero fill matters for the counts: finish also reads the count of a period that received no
// value, and it must find 0 there.
constexpr std::uint32_t kWorkFlags = 0x2006;  // zero-filled work arrays
// This value is itself missing, so isMissing cannot tell it from an element still waiting for its
// first value; addValue compares the bits instead.
constexpr double kMissingD = specialMissing('D');

// ---- work arrays -------------------------------------------------------
// The 32-bit routines take their work arrays from the host context's
// allocator, the 64-bit ones from the current session's (xmpalloc).

struct contextArrays {
  // A request for no bytes gives null, which callers take for a failed allocation, so they must
  // ask only for sizes above 0.
  static void* get(std::int64_t bytes) {
    hostContext* ctx = keptContext();
    if (ctx == nullptr || ctx->allocator == nullptr || bytes <= 0)
      return nullptr;
    return ctx->allocator->allocate(
        ctx->allocator, static_cast<std::size_t>(bytes), kWorkFlags);
  }
  // The context is looked up again here, so a block has to go back while the context that supplied
  // it is still the kept one. A null block is ignored, which lets accumulate release arrays it
  // never obtained.
  static void put(void* block, std::int64_t bytes) {
    hostContext* ctx = keptContext();
    if (block == nullptr || ctx == nullptr || ctx->allocator == nullptr) return;
    ctx->allocator->release(ctx->allocator, block, bytes, 4);
  }
};

struct sessionArrays {
  static allocatorOps* pool() {
    hostSession* session = currentSession();
    return session != nullptr ? session->allocator : nullptr;
  }
  static void* get(std::int64_t bytes) {
    allocatorOps* p = pool();
    if (p == nullptr || bytes <= 0) return nullptr;
    return xmpalloc(p, static_cast<std::size_t>(bytes), kWorkFlags);
  }
  // The byte count must be the one given to get, and the session must still be the one that
  // supplied the block.
  static void put(void* block, std::int64_t bytes) {
    allocatorOps* p = pool();
    if (block != nullptr && p != nullptr) xmpfree(p, block, bytes, 4);
  }
};

// The value of 0-based rank r among m values (and, when next is given, the
// value at rank r + 1), by partial selection; false when the selection
// fails.  Counts of 2^31 or more go to the 64-bit selection.
bool valueAtRank(std::int64_t m, double* x, std::int64_t r, double* out,
                 double* next) {
  // The selection takes its ranks as doubles; a rank converts exactly up to 2^53.
  const double rank = static_cast<double>(r);
  const int status =
      m < (std::int64_t{1} << 31)
          ? selrank(static_cast<std::int32_t>(m), x, nullptr, 1, &rank, out,
                    next, nullptr, 0, nullptr)
          : selrank8(m, x, nullptr, 1, &rank, out, next, nullptr, 0, nullptr);
  return status == 0;
}

// The median of m values (the mean of the two middle ones for even m),
// reordering them; the missing value when m is 0 or the selection fails.
double medianOf(double* x, std::int64_t m) {
  if (m < 1) return kMissing;
  double a = 0, b = 0;
  // Ranks count from 0: five values need rank 2 alone, while four values need ranks 1 and 2, both
  // delivered by one selection call.
  if (m % 2 == 1) return valueAtRank(m, x, m / 2, &a, nullptr) ? a : kMissing;
  if (!valueAtRank(m, x, m / 2 - 1, &a, &b)) return kMissing;
  return 0.5 * (a + b);
}

// These statistics are held as plain sums while values arrive and need the number of values as a
// divisor in finish.
bool keepsCount(std::uint32_t s) {
  return s == kAccumAverage || s == kAccumStd || s == kAccumCss;
}
bool keepsSquares(std::uint32_t s) { return s == kAccumStd || s == kAccumCss; }
// N is not listed: it counts only the values present, so the callers can drop missing values
// before addValue for it as for the others.
bool countsMissing(std::uint32_t s) {
  return s == kAccumNobs || s == kAccumNmiss;
}

// One value into its output element e, with the element's sum of squares
// and count when they are kept.  Returns 0, 1 when a period that already
// holds a value keeps it because the statistic cannot take a second one
// incrementally (MEDIAN, an unknown code, NONE when noneKeepsFirst), or -2
// on overflow.  Missing values reach here only for NOBS and NMISS.
template <class C>
int addValue(std::uint32_t s, double v, double& e, double* ss, C* count,
             bool noneKeepsFirst) {
  const bool missing = isMissing(v);
  if (isMissing(e)) {
    // The period's first value (the counting statistics start at 0, so
    // their elements never are missing).
    if (s == kAccumNone) {
      // ".D" marks a period that already had two values: it stays.
      if (doubleBits(e) != doubleBits(kMissingD)) e = v;
    } else if (s == kAccumUss) {
      // The bound is tested before squaring, so a value too large to square is reported instead of
      // being stored as a damaged result.
      if (std::fabs(v) > kSquareBound) return -2;
      e = v * v;
    } else {
      e = v;
    }
    // The first value sets the count and the square rather than adding to them, so whatever those
    // elements held before does not enter the result.
    if (count != nullptr) *count = 1;
    if (ss != nullptr) {
      if (std::fabs(v) > kSquareBound) return -2;
      *ss = v * v;
    }
    return 0;
  }
  // The count advances before the overflow tests below, so after -2 it can be ahead of the sum;
  // the element is then not fit for finish.
  if (count != nullptr) ++*count;
  switch (s) {
    case kAccumNone:
      if (noneKeepsFirst) return 1;
      e = kMissingD;  // two or more values: no single value
      return 0;
    case kAccumTotal:
    case kAccumAverage:
      // Both terms are tested before the addition, so on overflow the element still holds the last
      // good sum.
      if (std::fabs(e) > kSumBound || std::fabs(v) > kSumBound) return -2;
      e += v;
      return 0;
    case kAccumFirst:
      return 0;
    case kAccumLast:
      e = v;
      return 0;
    case kAccumMinimum:
      if (!(e < v)) e = v;
      return 0;
    case kAccumMaximum:
      if (!(e > v)) e = v;
      return 0;
    case kAccumStd:
    case kAccumCss:
      // For STD and CSS the element holds the plain sum of the values, with their squares beside
      // it in ss. The values 1 and 3 leave e = 4 and *ss = 10, from which finish derives the
      // statistic.
      if (std::fabs(e) > kSumBound || std::fabs(v) > kSquareBound) return -2;
      e += v;
      if (ss != nullptr) {
        if (std::fabs(*ss) > kSumBound || v * v > kSumBound) return -2;
        *ss += v * v;
      }
      return 0;
    case kAccumUss:
      // The test on |v| stands first so that v * v is formed only for a value within the bound.
      if (std::fabs(v) > kSquareBound || std::fabs(e) > kSumBound ||
          v * v > kSumBound)
        return -2;
      e += v * v;
      return 0;
    case kAccumNobs:
      e += 1;
      return 0;
    case kAccumN:
      if (!missing) e += 1;
      return 0;
    case kAccumNmiss:
      if (missing) e += 1;
      return 0;
    default:
      return 1;  // MEDIAN and unknown codes keep the first value
  }
}

// Turns the sums left by addValue into the statistic, in place, so it must run exactly once per
// accumulation: a second run would divide an average again. Statistics other than AVERAGE, STD and
// CSS are already final and pass through unchanged.
template <class C>
void finish(std::int64_t m, std::uint32_t s, double* out, const double* ss,
            const C* counts) {
  if (counts == nullptr) return;
  for (std::int64_t i = 0; i < m; ++i) {
    const C c = counts[i];
    if (s == kAccumAverage) {
      // With one value the sum already is the mean, and with none the element is still missing, so
      // neither is divided.
      if (c >= 2) out[i] /= static_cast<double>(c);
    } else if (s == kAccumStd && ss != nullptr) {
      // Values 1 and 3 give sum 4, squares 10 and c = 2: w = (10 - 16 / 2) / 1 = 2, so the result
      // is about 1.414.
      if (c >= 2) {
        const double w = (ss[i] - out[i] * out[i] / static_cast<double>(c)) /
                         static_cast<double>(c - 1);
        // Rounding can make the variance of equal values slightly negative.
        out[i] = w > 0 ? std::sqrt(w) : 0.0;
      } else {
        // A single value has no variance with divisor c - 1; the sum stored so far must be
        // overwritten or it would pass for a result.
        out[i] = kMissing;
      }
    } else if (s == kAccumCss && ss != nullptr) {
      // Unlike STD, one value is enough here: v * v - v * v / 1 gives 0. Values 1 and 3 give 10 -
      // 16 / 2 = 2.
      out[i] =
          c >= 1 ? ss[i] - out[i] * out[i] / static_cast<double>(c) : kMissing;
    }
  }
}

// ZTSAccumulate and ZTSAccumulate64 (I: period numbers and counts; C: the
// kept counts; A: where the work arrays come from).
template <class I, class C, class A>
int accumulate(const I* periods, I n, const double* values, std::int32_t S,
               I first, I P, int layout, std::uint32_t s, double* out,
               bool noneKeepsFirst) {
  if (periods == nullptr || values == nullptr || out == nullptr || n <= 0 ||
      S <= 0 || P <= 0 || first < 0)
    return kAccumBadArgument;
  // Widened before multiplying, so that 32-bit period and series counts cannot overflow in the
  // product.
  const std::int64_t m = static_cast<std::int64_t>(P) * S;
  const std::int64_t countBytes =
      keepsCount(s) ? m * std::int64_t(sizeof(C)) : 0;
  const std::int64_t squareBytes = keepsSquares(s) ? m * 8 : 0;
  const std::int64_t medianBytes = s == kAccumMedian ? std::int64_t(n) * 8 : 0;

  // The pointers start null because release runs over all of them, whichever were requested or
  // obtained.
  C* counts = nullptr;
  double* ss = nullptr;
  double* periodValues = nullptr;
  double* present = nullptr;
  bool failed = false;
  if (countBytes > 0)
    failed |= (counts = static_cast<C*>(A::get(countBytes))) == nullptr;
  if (squareBytes > 0)
    failed |= (ss = static_cast<double*>(A::get(squareBytes))) == nullptr;
  if (medianBytes > 0) {
    failed |=
        (periodValues = static_cast<double*>(A::get(medianBytes))) == nullptr;
    failed |= (present = static_cast<double*>(A::get(medianBytes))) == nullptr;
  }
  auto release = [&] {
    A::put(counts, countBytes);
    A::put(ss, squareBytes);
    A::put(periodValues, medianBytes);
    A::put(present, medianBytes);
  };
  // A nonzero xcdpend() is answered like a failed allocation, before the output has been touched.
  if (failed || xcdpend() != 0) {
    release();
    return kAccumNoMemory;
  }

  // A nonzero layout keeps each series together, zero keeps each observation together. With n = 10
  // and S = 3, value k = 4 of series j = 2 is at 2 * 10 + 4 = 24 or at 4 * 3 + 2 = 14.
  auto valueAt = [&](I k, std::int32_t j) {
    return layout != 0 ? values[static_cast<std::int64_t>(j) * n + k]
                       : values[static_cast<std::int64_t>(k) * S + j];
  };
  auto element = [&](I q, std::int32_t j) {  // q = p - first
    return layout != 0 ? static_cast<std::int64_t>(j) * P + q
                       : static_cast<std::int64_t>(q) * S + j;
  };

  // MEDIAN needs all values of a period at once, so it bypasses addValue and finish and sets its
  // own missing start. The work grows as S * P * n. Period numbers may come in any order, and
  // those outside the range match no q.
  if (s == kAccumMedian) {
    // Every observation is examined for every period; the middle values
    // come from partial selection, not a sort.
    for (std::int32_t j = 0; j < S; ++j)
      for (I q = 0; q < P; ++q) {
        double& e = out[element(q, j)];
        e = kMissing;
        std::int64_t all = 0, m2 = 0;
        for (I k = 0; k < n; ++k) {
          if (periods[k] != first + q) continue;
          const double v = valueAt(k, j);
          periodValues[all++] = v;
          if (!isMissing(v)) present[m2++] = v;
        }
        // medianOf reorders its input, which is why it gets the copy in present, refilled for each
        // period, and not the caller's values.
        if (m2 > 0) e = medianOf(present, m2);
      }
    release();
    return 0;
  }

  ZTSAccumStart(m, s, out);
  for (I k = 0; k < n; ++k) {
    const I p = periods[k];
    // Observations outside first to first + P - 1 are dropped without a status. As first is not
    // negative, the subtraction cannot overflow once p >= first.
    if (p < first || p - first >= P) continue;
    for (std::int32_t j = 0; j < S; ++j) {
      const double v = valueAt(k, j);
      if (isMissing(v) && !countsMissing(s)) continue;
      const std::int64_t i = element(p - first, j);
      // Only a negative answer stops the run; the answer 1, a kept first value, is ignored here.
      // After an overflow the output stays partly accumulated and unfinished.
      if (addValue<C>(s, v, out[i], ss != nullptr ? ss + i : nullptr,
                      counts != nullptr ? counts + i : nullptr,
                      noneKeepsFirst) < 0) {
        release();
        return kAccumOverflow;
      }
    }
  }
  finish<C>(m, s, out, ss, counts);
  release();
  return 0;
}

// Adds one observation, values[0] to values[S - 1], to period p. Answers 0, 1 when some value was
// missing or a period kept its earlier value, or -1 on overflow, when the series before the
// failing one have already been updated. The output must have been started with ZTSAccumStart.
template <class I, class C>
int accumObs(I p, I stride, const double* values, std::int32_t S, I first, I P,
             int layout, std::uint32_t s, double* out, double* ss, C* counts,
             bool noneKeepsFirst) {
  if (values == nullptr || out == nullptr || S <= 0 || P <= 0) return 0;
  if (p < first || p - first >= P) return 0;
  int result = 0;
  for (std::int32_t j = 0; j < S; ++j) {
    const double v = values[j];
    const bool missing = isMissing(v);
    if (missing) result = 1;
    if (missing && !countsMissing(s)) continue;
    // The stride is the distance between series in the output and may exceed P, leaving room for
    // more periods. With p - first = 2, j = 1, S = 3 and stride 8, the element is 2 + 8 = 10, or 2
    // * 3 + 1 = 7 for layout 0.
    const std::int64_t i = layout != 0
                               ? static_cast<std::int64_t>(p - first) +
                                     static_cast<std::int64_t>(j) * stride
                               : static_cast<std::int64_t>(p - first) * S + j;
    const int r =
        addValue<C>(s, v, out[i], ss != nullptr ? ss + i : nullptr,
                    counts != nullptr ? counts + i : nullptr, noneKeepsFirst);
    if (r < 0) return -1;
    if (r == 1) result = 1;
  }
  return result;
}

// Answers 0, 1 when the series holds no value at all, -1 for a bad argument or -2 when memory
// fails. On a failure the output is not written, *fill is missing and *replaced is -1.
template <class I, class A>
int fillMissing(const double* values, I n, std::uint32_t code, double given,
                double* out, double* fill, I* replaced) {
  if (fill != nullptr) *fill = kMissing;
  if (replaced != nullptr) *replaced = -1;
  if (values == nullptr || n < 1) return -1;
  if (out == nullptr) out = const_cast<double*>(values);  // in place
  I present = 0, count = 0;
  double f = kMissing;

  if (code == kFillPrevious || code == kFillNext) {
    // Carry the nearest value forward (9) or backward (10); missing values
    // before the first value met become the ordinary missing value.
    double carry = kMissing;
    // The series . 3 . 5 . becomes . 3 3 5 5 going forward and 3 3 5 5 . going backward. Each
    // value is read before its own element is written, so working in place is correct. Both
    // directions count 3 replacements, including the one that stays missing.
    for (I t = 0; t < n; ++t) {
      const I i = code == kFillPrevious ? t : n - 1 - t;
      const double v = values[i];
      if (!isMissing(v)) {
        out[i] = v;
        carry = v;
        ++present;
      } else {
        out[i] = carry;
        ++count;
      }
    }
    // The reported fill is the last value met: the series' last value going forward, its first
    // going backward.
    f = carry;
  } else {
    if (code >= kAccumAverage && code <= kAccumMedian) {
      if (code == kAccumMedian) {
        const std::int64_t bytes = std::int64_t(n) * 8;
        auto* work = static_cast<double*>(A::get(bytes));
        if (work == nullptr) return -2;
        // Only the values present are copied, so the selection neither sees a missing value nor
        // disturbs the caller's series.
        for (I i = 0; i < n; ++i)
          if (!isMissing(values[i])) work[present++] = values[i];
        f = medianOf(work, present);
        A::put(work, bytes);
      } else {
        double sum = 0;
        double low = 1.7976931348623157e308, high = -1.7976931348623157e308;
        double firstValue = kMissing, lastValue = kMissing;
        for (I i = 0; i < n; ++i) {
          const double v = values[i];
          if (isMissing(v)) continue;
          if (present == 0) firstValue = v;
          lastValue = v;
          sum += v;
          if (v < low) low = v;
          if (v > high) high = v;
          ++present;
        }
        // Without this test a series with no values would be filled with the starting extremes;
        // instead f stays missing.
        if (present > 0) {
          switch (code) {
            case kAccumAverage:
              f = sum / static_cast<double>(present);
              break;
            case kAccumFirst:
              f = firstValue;
              break;
            case kAccumLast:
              f = lastValue;
              break;
            case kAccumMinimum:
              f = low;
              break;
            default:
              f = high;
              break;
          }
        }
      }
    } else {
      f = given;  // written as it is, even when it is itself missing
      for (I i = 0; i < n; ++i)
        if (!isMissing(values[i])) ++present;
    }
    // Replacement waits until f is final, because out may be the same array as values and f
    // depends on the whole series.
    for (I i = 0; i < n; ++i) {
      if (isMissing(values[i])) {
        out[i] = f;
        ++count;
      } else {
        out[i] = values[i];
      }
    }
  }
  if (fill != nullptr) *fill = f;
  if (replaced != nullptr) *replaced = count;
  return present == 0 ? 1 : 0;
}

// The statistic code is the index, so the order must follow the codes and the last entry must
// belong to kAccumNmiss, the bound tested in ZTSAccumName.
constexpr const char* kStatisticNames[] = {
    "NONE",   "TOTAL", "AVERAGE", "FIRST", "LAST", "MINIMUM", "MAXIMUM",
    "MEDIAN", "STD",   "USS",     "CSS",   "NOBS", "N",       "NMISS"};

}  // namespace

// An unknown code answers -1 but still delivers the name UNKNOWN and a label. Each output pointer
// may be null; the label length is set only when a label is requested too.
int ZTSAccumName(std::uint32_t code, std::int16_t* nameLength, char* name,
                 std::int16_t* labelLength, char* label) {
  const bool known = code <= kAccumNmiss;
  const char* text = known ? kStatisticNames[code] : "UNKNOWN";
  const int length = static_cast<int>(std::strlen(text));
  if (nameLength != nullptr) *nameLength = static_cast<std::int16_t>(length);
  if (name != nullptr) txpad(text, length, name, 32);
  if (label != nullptr) {
    std::memset(label, ' ', 256);
    // The label's message number follows from the code, for example 1307 for code 7, MEDIAN;
    // unknown codes share 1350.
    const int n = xmsfmt0(label, 256, kCatAccum,
                          known ? 1300 + static_cast<int>(code) : 1350);
    if (labelLength != nullptr)
      *labelLength = static_cast<std::int16_t>(n < 0 ? 0 : n > 256 ? 256 : n);
  }
  return known ? 0 : -1;
}

// Must precede the first observation: a missing element tells addValue that a period is empty,
// while the counting statistics start at 0 so that a period without observations reports 0.
void ZTSAccumStart(std::int64_t m, std::uint32_t s, double* out) {
  if (out == nullptr) return;
  const double start =
      (s == kAccumNobs || s == kAccumN || s == kAccumNmiss) ? 0.0 : kMissing;
  for (std::int64_t i = 0; i < m; ++i) out[i] = start;
}

// The counts must be 0 for elements that received no value, so the caller clears them before the
// first ZTSAccumObs. Null counts leave the output as it is.
void ZTSAccumFinish(std::int64_t m, std::uint32_t s, double* out,
                    const double* ss, const std::int32_t* counts) {
  if (out != nullptr) finish<std::int32_t>(m, s, out, ss, counts);
}

void ZTSAccumFinish64(std::int64_t m, std::uint32_t s, double* out,
                      const double* ss, const std::int64_t* counts) {
  if (out != nullptr) finish<std::int64_t>(m, s, out, ss, counts);
}

// With NONE, a period that meets the values 4 and 7 ends as the special missing value .D.
int ZTSAccumulate(const std::int32_t* periods, std::int32_t n,
                  const double* values, std::int32_t series, std::int32_t first,
                  std::int32_t P, int layout, std::uint32_t statistic,
                  double* output) {
  return accumulate<std::int32_t, std::int32_t, contextArrays>(
      periods, n, values, series, first, P, layout, statistic, output, false);
}

// With NONE, a period that meets the values 4 and 7 keeps 4, unlike in the 32-bit routine.
int ZTSAccumulate64(const std::int64_t* periods, std::int64_t n,
                    const double* values, std::int32_t series,
                    std::int64_t first, std::int64_t P, int layout,
                    std::uint32_t statistic, double* output) {
  return accumulate<std::int64_t, std::int64_t, sessionArrays>(
      periods, n, values, series, first, P, layout, statistic, output, true);
}

// For AVERAGE, STD and CSS pass the same counts here and to ZTSAccumFinish, and for STD and CSS
// the same sums of squares; where they are null, nothing is recorded for finish to use.
int ZTSAccumObs(std::int32_t p, std::int32_t stride, const double* values,
                std::int32_t series, std::int32_t first, std::int32_t P,
                int layout, std::uint32_t statistic, double* output,
                double* sumsOfSquares, std::int32_t* counts) {
  return accumObs<std::int32_t, std::int32_t>(p, stride, values, series, first,
                                              P, layout, statistic, output,
                                              sumsOfSquares, counts, false);
}

int ZTSAccumObs64(std::int64_t p, std::int64_t stride, const double* values,
                  std::int32_t series, std::int64_t first, std::int64_t P,
                  int layout, std::uint32_t statistic, double* output,
                  double* sumsOfSquares, std::int64_t* counts) {
  return accumObs<std::int64_t, std::int64_t>(p, stride, values, series, first,
                                              P, layout, statistic, output,
                                              sumsOfSquares, counts, true);
}

// A null output replaces the values in place, even though they are passed as const. Work memory is
// taken only for MEDIAN, so only that code can answer -2.
int ZTSFillMissing(const double* values, std::int32_t n, std::uint32_t code,
                   double given, double* output, double* fill,
                   std::int32_t* replaced) {
  return fillMissing<std::int32_t, contextArrays>(values, n, code, given,
                                                  output, fill, replaced);
}

int ZTSFillMissing64(const double* values, std::int64_t n, std::uint32_t code,
                     double given, double* output, double* fill,
                     std::int64_t* replaced) {
  return fillMissing<std::int64_t, sessionArrays>(values, n, code, given,
                                                  output, fill, replaced);
}

}  // namespace zov
