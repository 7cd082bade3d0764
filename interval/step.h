// Stepping, aligning and counting time values by interval, the relation of
// two intervals, and period numbers of arrays of time values.
//
// Time values are doubles: dates in days from 1 January 1960 (day 0, a
// Friday), datetimes in seconds from its midnight, observation numbers for
// OBS intervals.  Valid dates run from -138061 (1 January 1582) to 6589335
// (31 December 20000).  Every routine answers a failure with the ordinary
// missing value "." unless it says otherwise; impossible interval codes are
// logged as printf-style lines.
#pragma once

#include <cstdint>

#include "interval/interval.h"

namespace zov {

inline constexpr double kMinDay = -138061;  // 1 January 1582
inline constexpr double kMaxDay = 6589335;  // 31 December 20000

// The begin of the interval lying n intervals after (n < 0: before) the
// interval that holds v.  v and n are rounded down after adding 1e-12.
double zintnx2(const intervalDescriptor* d, double v, double n);

// The same target interval aligned by the first character of `alignment`:
// 'B' begin, 'M' middle (rounded down), 'E' end (its last day, second or
// observation), 'S' the same position in the target as v holds in its own
// interval (the last point of the target when it is shorter); any other
// character (or null) is 'B'.  `shift` may be null; when it is given with
// code 0 it is filled with the interval in which the shift of `d` is counted
// (see zintshf), for later calls.
double zintnxa(const intervalDescriptor* d, double v, double n,
               const char* alignment, intervalDescriptor* shift);

// WEEKDAY stepping on day numbers: k working-day intervals of g working days
// (with shift s) from the one that holds day x.  "." on overflow or when the
// interval has no working day.
double wkdaynx(const intervalDescriptor* d, std::int64_t x, std::int64_t k,
               std::int64_t g, std::int64_t s);

// Stepping of the month-counted families (TENDAY, SEMIMONTH, MONTH, QTR,
// SEMIYEAR, YEAR and the retail 4-4-5, 4-5-4, 5-4-4 calendars).
double yearbase(int code, std::int64_t x, std::int64_t k, std::int64_t g,
                std::int64_t s);

// Month (1..12), day and year of a date in a retail calendar (445, 454 or
// 544): the retail month, the day within it counted from its first Monday,
// and the ISO 8601 week-numbering year; status 0.  Calendar 0 gives the
// calendar month, day and year (status of the host's date split).  Any other
// calendar writes the year and returns -2.
int retparts(int* month, int* day, int* year, double date, int calendar);

// The number of interval boundaries passed going from `from` to `to`:
// index(to) - index(from); negative when `to` lies in an earlier interval.
double zintck2(const intervalDescriptor* d, double from, double to);

// 1 when the value is not finite (any missing value, NaN, infinity); -1 when
// |value| > limit (the counter, when given, is raised by one); 0 otherwise.
int chkmag(double value, double limit, int* counter);

// chkmag over n values: the first value that is not finite gives 1, the
// first beyond the limit -1 (counter raised once); 0 when none or n <= 0.
int chkmagv(const double* values, int n, double limit, int* counter);

// Relation of two intervals:
//   0       the same boundaries;
//   k >= 2  each A interval is k B intervals, every A boundary a B boundary;
//   -k      the same with A and B exchanged;
//   1 / -1  every A (B) boundary is a B (A) boundary, the count varies;
//   .M      lengths not multiples of one another;
//   .S      lengths fit but the boundaries are shifted;
//   .B      families that never share boundaries;
//   .W      WEEKDAY intervals whose working days do not fit together;
//   .E      a family rule reached with codes it does not handle;
//   "."     unknown codes (logged), custom intervals that differ, and other
//           cases without an answer.
double zintc(const intervalDescriptor* a, const intervalDescriptor* b);

// Period numbers of n time values: the number of intervals from `base` (a
// missing base asks for the first aligned date) to the interval of each
// value, aligned as zintnxa aligns.  Outputs may be null: numbers, the
// largest number (0 before any), the first and last aligned dates (preset
// to ".").  Result: 1 ascending (or fewer than two values), 2 ascending with
// ties, 3 not ascending, the caller's non-zero order status as given, -1 a
// missing value, -2 a value out of range or that cannot be aligned or
// counted, -3 a number beyond 64 bits, -4 (zintpn32) beyond 32 bits, -5 the
// custom-interval routine failed.  The values are never changed.
int zintpn64(const intervalDescriptor* d, const char* alignment,
             const double* values, std::int64_t n, double base, int order,
             std::int64_t* numbers, std::int64_t* largest, double* first,
             double* last);
int zintpn32(const intervalDescriptor* d, const char* alignment,
             const double* values, std::int32_t n, double base, int order,
             std::int32_t* numbers, std::int32_t* largest, double* first,
             double* last);

}  // namespace zov
