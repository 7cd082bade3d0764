// Holidays, week numbers and week dates.
//
// Dates are days from 1 January 1960 (doubles).  A date that cannot be
// computed is the ordinary missing value "."; nothing here allocates, keeps
// state or reports.  Weekdays are 1 Sunday .. 7 Saturday unless a routine
// says otherwise (ISO weekdays are 1 Monday .. 7 Sunday).
#pragma once

#include <cstdint>

namespace zov {

// Holiday codes (EASTER 20 .. JUNETEENTHUSPS 44), in the order of their
// names: EASTER, THANKSGIVING, BOXING, CANADA, CHRISTMAS, FATHERS, HALLOWEEN,
// USINDEPENDENCE, LABOR, MEMORIAL, MOTHERS, NEWYEAR, THANKSGIVINGCANADA,
// VALENTINES, VICTORIA, CANADAOBSERVED, MLK, USPRESIDENTS, VETERANS,
// VETERANSUSG, VETERANSUSPS, COLUMBUS, JUNETEENTH, JUNETEENTHUSG,
// JUNETEENTHUSPS.
inline constexpr int kFirstHoliday = 20;
inline constexpr int kLastHoliday = 44;

// Name of a holiday code (null outside 20..44).
const char* holname(int code);

// Code of a holiday name (exact length, upper case), 0 when not a holiday.
int holcode(const char* name, int length);

// Date of holiday `code` in `year` (two-digit years widened), or ".".
double holdate(int code, double year);

// Date of the named holiday in `year`, or ".".
double holnamdt(const char* name, int length, double year);

// Date of the n-th weekday k (1 Sunday .. 7 Saturday) of a month; n of 5 or
// more gives the last one; "." for k outside 1..7.
double nthwkday(double n, int k, double month, double year);

// Day `day` (1 Sunday .. 7 Saturday) of week `week` (1..53) of a year whose
// weeks start on Sunday, week 1 holding 4 January; "." when out of range or
// when the year has no week 53.
double weekdt(int year, int week, int day);

// Week number of a date under rule 'U' (weeks from Sunday, days before the
// first Sunday in week 0), 'W' (weeks from Monday, likewise) or 'V' (ISO
// 8601).  The year output is the week-based year for 'V', else the calendar
// year; weekday is 1 Sunday .. 7 Saturday for 'U', 1 Monday .. 7 Sunday for
// 'W' and 'V'.  Returns 0.  `mode` does not change the result.
int weeknum(double date, char rule, int mode, double* year, double* week,
            double* weekday);

// Days from (m1, d1, y1) to (m2, d2, y2) (the first not after the second)
// and that span as a fraction of years (days in common years / 365 + days in
// leap years / 366).
void ymddiff(int m1, int d1, int y1, int m2, int d2, int y2, std::int32_t* days,
             double* yearFraction);

// Date of ISO weekday `day` (1 Monday .. 7 Sunday) of ISO week `week` of
// `year`.
double isowkdt(int year, int week, int day);

}  // namespace zov
