// Accumulation of observations into periods, and the replacement of missing
// period values.
//
// Values are doubles; a value is missing when its top 16 bits are all ones
// (".", "._" and ".A" to ".Z" alike, numeric/missing.h isMissing).  Every
// other double, infinities and other NaNs included, counts as a value.  The
// missing values these routines write are always the ordinary one, except
// the ".D" of NONE (a period with more than one value has no single value).
//
// Statistic codes are accumulationStatistic (common/series_input.h), taken as
// unsigned: a negative code is an unknown one.
#pragma once

#include <cstdint>

#include "common/series_input.h"

namespace zov {

// Statuses of the accumulation routines.
inline constexpr int kAccumBadArgument = -99;
inline constexpr int kAccumNoMemory = -1;  // or a pending host condition
inline constexpr int kAccumOverflow = -2;

// Bounds beyond which a sum or a square would overflow.
inline constexpr double kSumBound = 8.988465674311578e307;      // 2^1023
inline constexpr double kSquareBound = 1.3407807929942596e154;  // 2^511.5

// Name and label of a statistic.  The name ("NONE", "TOTAL", ..., "NMISS",
// "UNKNOWN" for any other code) goes into the name record (length, then a
// blank-padded field of 32); the label, when a label record is given, is the
// text of catalogue 762 message 1300 + code (1350 for an unknown code) in a
// blank-filled field of 256.  0 for the codes 0 to 13, -1 for any other.
int ZTSAccumName(std::uint32_t code, std::int16_t* nameLength, char* name,
                 std::int16_t* labelLength, char* label);

// Accumulates the observations of one or more series into periods.
//   periods   period number of each observation (numbers outside first ..
//             first + P - 1 are ignored);
//   n         observations; values: n x series values;
//   layout    0: values observation by observation (observation k, series
//             j at k * series + j) and output period by period ((p - first)
//             * series + j); nonzero: series by series (values at j * n + k,
//             output at j * P + (p - first));
//   output    P x series doubles.
// Returns 0; -99 a null array or a count out of range (nothing written); -1
// a work array could not be had or a host condition is pending (nothing
// written); -2 a sum or square would overflow (the output keeps what was
// accumulated up to that observation).
int ZTSAccumulate(const std::int32_t* periods, std::int32_t n,
                  const double* values, std::int32_t series, std::int32_t first,
                  std::int32_t P, int layout, std::uint32_t statistic,
                  double* output);

// The same with 64-bit period numbers and counts; its work arrays come from
// the current session's allocator (xmpalloc).  Under NONE a further value
// leaves the first in place (no ".D").
int ZTSAccumulate64(const std::int64_t* periods, std::int64_t n,
                    const double* values, std::int32_t series,
                    std::int64_t first, std::int64_t P, int layout,
                    std::uint32_t statistic, double* output);

// Adds one observation (values[j] for series j) to arrays that the caller
// prepared: output filled first (0 for NOBS, N, NMISS; the missing value
// for the others) and completed afterwards with ZTSAccumFinish.  The element
// of series j is (p - first) + j * stride when layout is nonzero, (p -
// first) * series + j otherwise; sums of squares and counts are kept only
// where given.  Returns 1 when a value of the observation was missing or a
// period that already has a value meets MEDIAN or an unknown code (which
// keep the first value), 0 otherwise, -1 on overflow; a period number
// outside the range returns 0 with nothing changed.
int ZTSAccumObs(std::int32_t p, std::int32_t stride, const double* values,
                std::int32_t series, std::int32_t first, std::int32_t P,
                int layout, std::uint32_t statistic, double* output,
                double* sumsOfSquares, std::int32_t* counts);
// 64-bit form; under NONE a further value keeps the first and gives 1.
int ZTSAccumObs64(std::int64_t p, std::int64_t stride, const double* values,
                  std::int32_t series, std::int64_t first, std::int64_t P,
                  int layout, std::uint32_t statistic, double* output,
                  double* sumsOfSquares, std::int64_t* counts);

// The fill before ZTSAccumObs and the final pass after it (averages,
// standard deviations and corrected sums of squares from the counts and
// sums of squares) over m output elements.
void ZTSAccumStart(std::int64_t m, std::uint32_t statistic, double* output);
void ZTSAccumFinish(std::int64_t m, std::uint32_t statistic, double* output,
                    const double* sumsOfSquares, const std::int32_t* counts);
void ZTSAccumFinish64(std::int64_t m, std::uint32_t statistic, double* output,
                      const double* sumsOfSquares, const std::int64_t* counts);

// Replaces the missing values of n values (output may be the values array).
//   codes 2..7   the mean, first, last, smallest, largest or median of the
//                non-missing values (the missing value when there is none);
//   9            the nearest value before (carried forward);
//   10           the nearest value after (carried backward);
//   any other    the given value, as it is.
// fill (optional) receives the value used, replaced (optional) the number of
// missing values written over.  Returns 0; 1 when no value was present; -1
// null values or n < 1; -2 the MEDIAN work array could not be had.
int ZTSFillMissing(const double* values, std::int32_t n, std::uint32_t code,
                   double given, double* output, double* fill,
                   std::int32_t* replaced);
int ZTSFillMissing64(const double* values, std::int64_t n, std::uint32_t code,
                     double given, double* output, double* fill,
                     std::int64_t* replaced);

}  // namespace zov
