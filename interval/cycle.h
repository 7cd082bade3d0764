// Seasonal cycles: the interval within which an interval repeats (MONTH
// within YEAR in 12 seasons, HOUR within DAY in 24, WEEK within YEAR in 52),
// cycles of extended intervals, multiples of intervals, and stepping and
// counting inside week-based years and working-day weeks.
//
// Week-based years (WEEK within YEAR with at most 52 seasons): week 1 of
// year y is the week that holds 4 January of y; a date belongs to the year
// whose week 1 begins on or before it and before the next year's week 1,
// except that the 53rd week of a long year opens the next year.  So after a
// year of 53 weeks, the next year begins 7 days before its week 1 and its
// first season spans two weeks; stepping by 0 never returns a date after the
// given one, and counting the seasons between a date and its n-th step gives
// n.  Within ISO years (WEEKV within YEARV) week 53 counts as season 52.
#pragma once

#include "interval/interval.h"

namespace zov {

// Statuses of the cycle routines.
inline constexpr int kCycleOk = 0;
inline constexpr int kCycleNone = 1;    // no cycle (fits)
inline constexpr int kCycleBadArg = 2;  // null argument, NONE, contradiction

// Cycle and season count of an interval.  0 cycle found; 1 the interval has
// no cycle (cycle zeroed, count 0); 2 a null argument or the code NONE.
int zintsea(const intervalDescriptor* d, double date, intervalDescriptor* cycle,
            int* seasons);

// The same for an extended interval; *seasons is read on entry (a caller may
// ask for 53 weekly seasons) and then set.
int zintseax(extendedInterval* x, double date, intervalDescriptor* cycle,
             int* seasons);

// Establishes the cycle record and season count of `x` from a requested
// cycle and/or season count (either may be null), or derives them.  0
// established; 1 no cycle fits; 2 null object or a request that contradicts
// the interval.
int zintsetc(extendedInterval* x, double date, const intervalDescriptor* cycle,
             const int* seasons);

// Flag bits of zintscal.
inline constexpr unsigned kScalCycleMask = 3;  // 1 re-derive, 2 scale along,
                                               // 0 or 3 divide the count
inline constexpr unsigned kScalNoWeekYear = 1u << 2;  // no weeks into years
inline constexpr unsigned kScalNoConvert = 1u << 3;   // no retail/inferred
inline constexpr unsigned kScalInexact = 1u << 4;     // inexact inference
inline constexpr unsigned kScalNoConvertHigh = ~0u << 5;

// `target` becomes `source` with its multiplier times `factor`, with a
// fitting name and cycle.  0; 2 when an argument is null or the factor is
// below 1 or makes the multiplier exceed 2147483647.
int zintscal(const extendedInterval* source, int factor,
             extendedInterval* target, unsigned flags);

// Begin of the period `steps` away from the one that holds `date`, within
// the interval's cycle (see the note above) or within the weeks of a
// WEEKDAY sub-interval.
double zintnxw(const extendedInterval* x, double date, double steps,
               const extendedInterval* sub);

// Number of periods between two dates, counted as zintnxw steps.
double zintckw(const extendedInterval* x, double date1, double date2,
               const extendedInterval* other);

}  // namespace zov
