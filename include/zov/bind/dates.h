// Bindings of the date services: xdtmake and xdtparts (group grpParser) and
// the date functions (group grpDateFunctions).
//
// Dates are days from 1 January 1960 (day 0), datetimes seconds from its
// midnight.  The calendar is the Gregorian one from 1582 to 20000 in which a
// year divisible by 4000 is not a leap year; valid dates run from -138061
// (1 January 1582) to 6589335 (31 December 20000).  An impossible or missing
// input gives the ordinary missing value (the double-valued services) or a
// nonzero status.
#pragma once

#include <bit>
#include <cstdint>

#include "zov/bind/binding.h"

namespace zov {

namespace detail {
inline double ordinaryMissing() {
  return std::bit_cast<double>(std::uint64_t{0xFFFFD10000000000});
}
}  // namespace detail

// xdtmake(month, day, year): the date of integer month, day and year.
using xdtmake_fn = double(int month, int day, int year);
inline double xdtmake(int month, int day, int year) {
  return ZOV_BOUND(grpParser, xdtmake)
      .orFail(detail::ordinaryMissing(), month, day, year);
}

// xdtparts(&month, &day, &year, date): integer parts of a date (its day:
// fractions are dropped toward minus infinity); 0, or nonzero for a missing
// or invalid date (the parts are then 0).
using xdtparts_fn = int(int* month, int* day, int* year, double date);
inline int xdtparts(int* month, int* day, int* year, double date) {
  return ZOV_BOUND(grpParser, xdtparts).orFail(-1, month, day, year, date);
}

// xdtmdy(month, day, year): the date of that calendar day.
using xdtmdy_fn = double(double month, double day, double year);
inline double xdtmdy(double month, double day, double year) {
  return ZOV_BOUND(grpDateFunctions, xdtmdy)
      .orFail(detail::ordinaryMissing(), month, day, year);
}

// xdtmonth(date): month 1..12.
using xdtmonth_fn = double(double date);
inline double xdtmonth(double date) {
  return ZOV_BOUND(grpDateFunctions, xdtmonth)
      .orFail(detail::ordinaryMissing(), date);
}

// xdtyear(date): the calendar year.
using xdtyear_fn = double(double date);
inline double xdtyear(double date) {
  return ZOV_BOUND(grpDateFunctions, xdtyear)
      .orFail(detail::ordinaryMissing(), date);
}

// xdtyyq(year, quarter): the first day of the quarter.
using xdtyyq_fn = double(double year, double quarter);
inline double xdtyyq(double year, double quarter) {
  return ZOV_BOUND(grpDateFunctions, xdtyyq)
      .orFail(detail::ordinaryMissing(), year, quarter);
}

// xdttime(datetime): the time of day in seconds, 0 <= t < 86400.
using xdttime_fn = double(double datetime);
inline double xdttime(double datetime) {
  return ZOV_BOUND(grpDateFunctions, xdttime)
      .orFail(detail::ordinaryMissing(), datetime);
}

}  // namespace zov
