// Members of the accumulation library that describe observations by period:
// which periods are covered, the intervals the time values could have been
// recorded at, the median of values, and summary statistics by period, by
// group of periods and for the whole series.  Nothing in the procedure calls
// them yet; they complete the library's interface.
#pragma once

#include <cstdint>

#include "interval/interval.h"

namespace zov {

// ---- period occupancy ------------------------------------------------------
// Marks (zeroed by the caller, one byte per period 0..P-1): 0 gap, 1 covered
// once, 2 covered more than once, 3 before the first, 4 after the last
// covered period.  -1 duplicates, else 1 gaps, else 0; -99 a period number
// outside 0..P-1.
int ZTSPeriodMarks(const std::int32_t* periods, std::int32_t n, std::int32_t P,
                   std::uint8_t* marks, std::int32_t* duplicates,
                   std::int32_t* gaps);
int ZTSPeriodMarks64(const std::int64_t* periods, std::int64_t n,
                     std::int64_t P, std::uint8_t* marks,
                     std::int64_t* duplicates, std::int64_t* gaps);

// ---- interval candidates ---------------------------------------------------
// The distinct intervals inferred from up to maxTriples triples of
// consecutive time values, best fitting first (fewest consecutive pairs not
// one interval apart).  The number of candidates written, -1 for fewer than
// 3 values or no memory.  The checking members also give -2 for a missing
// value and -3 for a date out of range (when the first candidate entry, as
// passed in, holds a date interval), and take unordered values in ascending
// order.
int ZTSIntervalCands(const double* values, std::int32_t n, std::int32_t equal,
                     std::int32_t maxTriples, intervalDescriptor* candidates);
int ZTSIntervalCandsChk(const double* values, std::int32_t n,
                        std::int32_t equal, std::int32_t maxTriples,
                        intervalDescriptor* candidates);
int ZTSIntervalCands64(const double* values, std::int64_t n, std::int32_t equal,
                       std::int32_t maxTriples, intervalDescriptor* candidates);
int ZTSIntervalCandsChk64(const double* values, std::int64_t n,
                          std::int32_t equal, std::int32_t maxTriples,
                          intervalDescriptor* candidates);
// The positions of the triples for n values and T triples (T <= n - 2).
void ZTSTripleStarts(std::int64_t n, std::int32_t T, std::int64_t* starts);

// ---- median ----------------------------------------------------------------
// The median of the values (of the non-missing ones when a work array of n
// doubles is given; without one the values may be reordered).  0, -1 no
// value left, -99 bad arguments, or the selection's status.
int ZTSMedian(std::int32_t n, double* values, double* work, double* median);
int ZTSMedian64(std::int64_t n, double* values, double* work, double* median);

// ---- summary statistics ----------------------------------------------------
template <class Count>
struct ZTSSummaryStatsOf {
  Count n = 0;
  Count nonMissing = 0;
  Count missing = 0;
  Count large = 0;
  double minimum = 0, maximum = 0, range = 0, sum = 0, mean = 0, uss = 0,
         css = 0, variance = 0, stdDev = 0, median = 0;
  std::uint8_t sumOverflow = 0;
  std::uint8_t ussOverflow = 0;
  std::uint8_t medianStatus = 0;  // 0 found, 255 no value, else selection's
};
using ZTSSummaryStats = ZTSSummaryStatsOf<std::int32_t>;
using ZTSSummaryStats64 = ZTSSummaryStatsOf<std::int64_t>;

// Records by period (positions first .. first + P - 1 of `records`); work
// holds 2 n doubles.  The number of periods with status 1, or -99.
int ZTSPeriodSummary(const double* values, const std::int32_t* periods,
                     std::int32_t n, std::int32_t first, std::int32_t P,
                     std::int32_t scanAll, double* work,
                     ZTSSummaryStats* records);
std::int64_t ZTSPeriodSummary64(const double* values,
                                const std::int64_t* periods, std::int64_t n,
                                std::int64_t first, std::int64_t P,
                                std::int32_t scanAll, double* work,
                                ZTSSummaryStats64* records);
// Records by group of periods (G records, group of period p in groups[p]).
int ZTSGroupSummary(const double* values, const std::int32_t* periods,
                    std::int32_t n, std::int32_t first, std::int32_t P,
                    std::int32_t G, const std::int32_t* groups, double* work,
                    ZTSSummaryStats* records);
std::int64_t ZTSGroupSummary64(const double* values,
                               const std::int64_t* periods, std::int64_t n,
                               std::int64_t first, std::int64_t P,
                               std::int32_t G, const std::int32_t* groups,
                               double* work, ZTSSummaryStats64* records);
// One record for all: 0, -1 an overflowed sum or no value, -2 CSS not
// computable, -99 bad arguments.  The median is the caller's.
int ZTSSummaryTotal(const ZTSSummaryStats* records, std::int32_t count,
                    double median, ZTSSummaryStats* total);
int ZTSSummaryTotal64(const ZTSSummaryStats64* records, std::int64_t count,
                      double median, ZTSSummaryStats64* total);

}  // namespace zov
