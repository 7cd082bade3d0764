/*
 * Converts between day numbers counted from 1 January 1960, numbers of the form year * 1000 + day
 * of year, and separate year, month and day. The day of the year links the forms: dtymd goes
 * through dtjul and julymd, while ymddt adds a day of the year to dayZeroOfYear. Quarter, weekday
 * and Easter build on the same day count. Bad dates come back as missing values or status codes
 * rather than exceptions. The last routines are independent helpers for blank-padded text and
 * doubles.
 */
#include "interval/calendar.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "numeric/missing.h"
#include "zov/bind/supervisor.h"

namespace zov {
namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Days from 1 January 1960 to the day before 1 January of year y (so day 0 of
// that year): the day count of the extended Gregorian calendar, with the
// 4000-year rule.  Floor division; y >= 1 in every use.
long long dayZeroOfYear(long long y) {
  const long long p = y - 1;
  // For y = 1960, p is 1959 and the sum is 715400 - 715875 - 0 + 489 - 19 + 4 = -1, so 1 January
  // 1960 is day 0.
  return 365 * y - 715875 - p / 4000 + p / 4 - p / 100 + p / 400;
}

// Widens a two-digit year, leaves other years alone.
long long widenIfTwoDigit(long long y) {
  return (y >= 0 && y <= 99) ? widenYear(y, twoDigitYearCutoff()) : y;
}

// Day of the year of (y, m, d), or 0 when m or d is out of range.
int dayOfYear(long long y, int m, int d) {
  if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return 0;
  int doy = d;
  for (int k = 1; k < m; ++k) doy += daysInMonth(y, k);
  return doy;
}

}  // namespace

int daysInMonth(long long y, int m) {
  if (m < 1 || m > 12) return 0;
  return (m == 2 && isLeapYear(y)) ? 29 : kMonthDays[m - 1];
}

// The upper bound admits a fraction on the last day, since callers floor the value; a NaN fails
// both comparisons.
bool isValidDate(double x) { return x >= kFirstDate && x < kLastDate + 1; }

// The host's YEARCUTOFF option (which is also what the kernel answers for
// QZ_NAME_YEARCUTOFF); 1926 when it cannot be read or is out of range.
int twoDigitYearCutoff() {
  std::int64_t value = 0;
  if (xopnum(kOptionYearCutoff, &value) != 0) return 1926;
  // The upper limit leaves room for a full hundred years from the cutoff.
  if (value < kFirstYear || value > kLastYear - 99) return 1926;
  return static_cast<int>(value);
}

double dtjul(double date) {
  if (isMissing(date)) return date;
  if (!isValidDate(date)) return kMissing;
  // All operands are positive over the valid range, so / truncates = floors.
  const long long a = static_cast<long long>(std::floor(date));
  const long long b = a + 715875;
  // Counts the leap days to remove before dividing by 365. For date 0, b is 715875 and leaps is
  // 489 - 19 + 4 - 0 + 1 = 475, so y is 715400 / 365 = 1960 and the result 1960001.
  const long long leaps = b / 1461 - b / 36525 + b / 146100 - b / 1461000 + 1;
  const long long y = (b - leaps) / 365;
  return static_cast<double>(y * 1000 + a - dayZeroOfYear(y));
}

// The return value is 0 even on failure; callers must test the outputs for missing, as dtymd does.
int julymd(double* year, double* month, double* day, double julian) {
  *year = *month = *day = kMissing;
  if (isMissing(julian) || !(julian > 0 && julian <= 20000365)) return 0;
  const long long j = static_cast<long long>(julian);
  long long y = j / 1000;
  int d = static_cast<int>(j % 1000);
  if (y >= 100 && y < kFirstYear) return 0;
  y = widenIfTwoDigit(y);
  // This bound also ends the loop below: past December daysInMonth gives 0 and d would stop
  // shrinking.
  if (d < 1 || d > (isLeapYear(y) ? 366 : 365)) return 0;
  int m = 1;
  while (d > daysInMonth(y, m)) d -= daysInMonth(y, m++);
  *year = static_cast<double>(y);
  *month = m;
  *day = d;
  return 0;
}

double ymdjul(double year, double month, double day) {
  if (notFinite(year) || notFinite(month) || notFinite(day)) return kMissing;
  // Fractions are allowed because the casts below truncate them; 31 April passes here and is
  // caught by dayOfYear.
  if (!(month >= 1 && month < 13 && day >= 1 && day < 32)) return kMissing;
  if (!(year >= 0 && year < kLastYear + 1)) return kMissing;
  long long y = static_cast<long long>(year);
  if (y >= 100 && y < kFirstYear) return kMissing;
  y = widenIfTwoDigit(y);
  const int doy = dayOfYear(y, static_cast<int>(month), static_cast<int>(day));
  if (doy == 0) return kMissing;
  return static_cast<double>(y * 1000 + doy);
}

int dtymd(double* year, double* month, double* day, double date) {
  *year = *month = *day = kMissing;
  if (isMissing(date)) return -1;
  julymd(year, month, day, dtjul(date));
  if (isMissing(*year) || isMissing(*month) || isMissing(*day)) return -1;
  return 1;
}

// Unlike ymdjul, does not widen two-digit years: year 60 gives missing.
double ymddt(double year, double month, double day) {
  if (notFinite(year) || notFinite(month) || notFinite(day)) return kMissing;
  if (!(year >= kFirstYear && year < kLastYear + 1 && month >= 1 &&
        month < 13 && day >= 1 && day < 32))
    return kMissing;
  const long long y = static_cast<long long>(year);
  const int doy = dayOfYear(y, static_cast<int>(month), static_cast<int>(day));
  if (doy == 0) return kMissing;
  return static_cast<double>(dayZeroOfYear(y) + doy);
}

double qtrofdt(double date) {
  if (isMissing(date)) return date;
  double y, m, d;
  dtymd(&y, &m, &d, date);
  if (isMissing(m)) return m;
  return (static_cast<int>(m) - 1) / 3 + 1;
}

double wdayofdt(double date) {
  if (isMissing(date) || !isValidDate(date)) return kMissing;
  // 1 January 1582 (day -138061) is a Friday; -138061 + 138052 = -9 = 5 mod 7.
  long long r = (static_cast<long long>(std::floor(date)) + 138052) % 7;
  // The remainder takes the sign of the dividend, so days before the offset need lifting into 0 to
  // 6. Sunday is 1: date 0 gives 5 + 1 = 6, a Friday.
  if (r < 0) r += 7;
  return static_cast<double>(r + 1);
}

// Returns 0 for a usable year, 1 for an invalid one and 2 for missing. Mode 0 rejects two-digit
// years, mode 1 stores the widened year back, and other modes only check it.
int yrcheck(double* year, int mode) {
  if (isMissing(*year)) return 2;
  if (notFinite(*year) || !(*year > -1 && *year < kLastYear + 1)) return 1;
  long long y = static_cast<long long>(*year);
  if (y >= 0 && y <= 99) {
    if (mode == 0) return 1;
    y = widenYear(y, twoDigitYearCutoff());
    if (mode == 1) *year = static_cast<double>(y);
  }
  return (y < kFirstYear || y > kLastYear) ? 1 : 0;
}

double easter(double year) {
  if (notFinite(year) || !(year >= kFirstYear && year < kLastYear + 1))
    return kMissing;
  // The anonymous Gregorian algorithm.
  const long long Y = static_cast<long long>(year);
  const long long a = Y % 19, b = Y / 100, c = Y % 100;
  const long long d = b / 4, e = b % 4, f = (b + 8) / 25;
  const long long g = (b - f + 1) / 3;
  const long long h = (19 * a + b - d - g + 15) % 30;
  const long long i = c / 4, k = c % 4;
  // h is at most 29 and k at most 3, so the 32 keeps the dividend from going negative.
  const long long l = (32 + 2 * e + 2 * i - h - k) % 7;
  const long long m = (a + 11 * h + 22 * l) / 451;
  // n packs month and day: for 2000, h = 29, l = 3 and m = 0 give 146, and 146 / 31 = 4 with
  // remainder 22 means 23 April.
  const long long n = h + l - 7 * m + 114;
  return ymddt(static_cast<double>(Y), static_cast<double>(n / 31),
               static_cast<double>(n % 31 + 1));
}

// Compares as if the shorter text were padded with blanks. The result is the 1-based position of
// the first difference, negative when text1 sorts lower: "AB" against "ABC" gives -3, against "AB
// " 0.
int padcmp(const char* text1, int length1, const char* text2, int length2) {
  if (text1 == nullptr || length1 < 0) length1 = 0;
  if (text2 == nullptr || length2 < 0) length2 = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text1);
  const auto* q = reinterpret_cast<const unsigned char*>(text2);
  const int common = length1 < length2 ? length1 : length2;
  for (int i = 0; i < common; ++i)
    if (p[i] != q[i]) return p[i] > q[i] ? i + 1 : -(i + 1);
  for (int i = common; i < length1; ++i)
    if (p[i] != ' ') return p[i] > ' ' ? i + 1 : -(i + 1);
  for (int i = common; i < length2; ++i)
    if (q[i] != ' ') return q[i] < ' ' ? i + 1 : -(i + 1);
  return 0;
}

int trimlen(const char* text, int length) {
  if (text == nullptr || length <= 0) return 0;
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}

double mulpow2(double x, int n) { return std::ldexp(x, n); }

double fpsplit(double x, int* exponent) {
  *exponent = 0;
  // frexp leaves the exponent unspecified for infinities and NaN, so these return unchanged with
  // exponent 0. Otherwise 8 splits into 0.5 and 4, which mulpow2 joins again.
  if (x == 0 || !std::isfinite(x)) return x;
  return std::frexp(x, exponent);
}

void scatcpy(double* destination, std::ptrdiff_t stride, const double* source,
             int count) {
  // The stride counts doubles, not bytes: stride 3 fills elements 0, 3, 6.
  for (int i = 0; i < count; ++i) destination[i * stride] = source[i];
}

}  // namespace zov
