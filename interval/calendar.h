// Calendar arithmetic that the interval library and the holiday rules rest
// on, and a few small routines that many folders share.
//
// Dates are doubles holding days from 1 January 1960 (day 0); datetimes are
// seconds from its midnight.  The calendar is the Gregorian one extended to
// the year 20000 with one more rule: a year divisible by 4000 is not a leap
// year.  Valid dates run from 1 January 1582 (day -138061) to 31 December
// 20000 (day 6589335).
//
// A Julian date here is the number yyyyddd: year x 1000 + day of the year
// (1 = 1 January), e.g. 1960001 for day 0.
//
// Missing values: "missing" below means the top-16-bits test (isMissing);
// a date routine answers a missing, non-finite or out-of-range input with the
// ordinary missing value "." (or a status, where the routine returns one) and
// reports nothing.
#pragma once

#include <cstddef>

namespace zov {

inline constexpr int kFirstYear = 1582;
inline constexpr int kLastYear = 20000;
inline constexpr double kFirstDate = -138061;  // 1 January 1582
inline constexpr double kLastDate = 6589335;   // 31 December 20000

// Leap years: divisible by 4 and not by 100, or divisible by 400; in both
// cases not divisible by 4000.
constexpr bool isLeapYear(long long y) {
  return ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) && y % 4000 != 0;
}

// Number of days of month m (1..12) of year y.
int daysInMonth(long long y, int m);

// True when x is a valid date value: -138061 <= x < 6589336.
bool isValidDate(double x);

// The host's two-digit-year cutoff c (the first year of the 100-year window
// that two-digit years fall in), 1926 when the host cannot say.
int twoDigitYearCutoff();

// A two-digit year y (0..99) widened by the cutoff c:
// y + c - (c mod 100), plus 100 when y < c mod 100.
constexpr long long widenYear(long long y, long long c) {
  const long long r = c % 100;
  return y + c - r + (y < r ? 100 : 0);
}

// Julian date of the day that holds `date`; a missing date is returned as it
// is; any other invalid date gives ".".
double dtjul(double date);

// Splits a Julian date into year, month and day.  Two-digit years (0..99)
// are widened by the cutoff; years 100..1581 and days outside the year are
// refused, and then all three outputs are ".".  Returns 0.
int julymd(double* year, double* month, double* day, double julian);

// Julian date of a year, month and day (two-digit years widened), or ".".
double ymdjul(double year, double month, double day);

// Splits a date into year, month and day: 1 when split, -1 when not (the
// outputs then hold ".").
int dtymd(double* year, double* month, double* day, double date);

// Date of a year (1582..20000, no widening), month and day; "." when any is
// out of range or the day is beyond its month.  The inverse of dtymd.
double ymddt(double year, double month, double day);

// Quarter 1..4 of a date; a missing date is returned as it is; an invalid
// one gives ".".
double qtrofdt(double date);

// Weekday 1 (Sunday) .. 7 (Saturday) of a date, "." when missing or invalid.
double wdayofdt(double date);

// Checks a year.  Mode 0 refuses two-digit years; any other mode widens them
// by the cutoff, and mode 1 also writes the widened year back.
// 0 valid (1582..20000 after widening); 1 invalid; 2 missing.
int yrcheck(double* year, int mode);

// Date of Easter Sunday of a year (1582..20000), or ".".
double easter(double year);

// Blank-padded comparison of two texts (unsigned bytes, no case folding; a
// null text is empty).  0 when equal up to trailing blanks; otherwise
// +-(1-based position of the first difference), negative when text 1 sorts
// first.
int padcmp(const char* text1, int length1, const char* text2, int length2);

// Length of a text without its trailing blanks (0 for null or length <= 0).
int trimlen(const char* text, int length);

// x times 2 to the power n, with the semantics of std::ldexp (sign kept on
// overflow and underflow; subnormal results where they arise).
double mulpow2(double x, int n);

// Splits x into a fraction with 0.5 <= |fraction| < 1 and an exponent, x =
// fraction x 2^exponent; zero gives itself with exponent 0, and an infinity
// or NaN gives itself with exponent 0.
double fpsplit(double x, int* exponent);

// destination[i x stride] = source[i] for i in 0..count-1 (a count of 0 or
// less copies nothing).
void scatcpy(double* destination, std::ptrdiff_t stride, const double* source,
             int count);

}  // namespace zov
