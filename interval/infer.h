// Inferring the interval of time values.
//
// Values are dates (days from 1 January 1960), datetimes (seconds from its
// midnight) or observation numbers.  The inference names the interval as a
// user would write it (MONTH, QTR, MONTH2.2, YEAR.7, WEEKDAY56W, or a bare
// multiplier such as 2 for an observation count) and, on request, its
// seasonal cycle and default display format.
//
// A value is usable when its exponent bits are not all ones (notFinite):
// every missing value, infinity and NaN counts as missing here.  Nothing is
// allocated and nothing is reported; every outcome is a status.
#pragma once

#include <cstdint>

#include "interval/interval.h"

namespace zov {

// What the inference adds to the interval it found.
struct intervalDetail {
  intervalDescriptor cycle;  // seasonal cycle (zintsea of the first value)
  std::int32_t seasons = 0;  // seasons in the cycle
  std::int16_t width = 0;    // default display width (zintfmt)
  std::int16_t formatLength = 0;
  char formatName[16] = {};  // default display format, not terminated
};

// Statuses.
inline constexpr int kInfFound = 0;      // found / fits with no gap
inline constexpr int kInfNone = 1;       // nothing fits / fits with gaps
inline constexpr int kInfFailed = 2;     // see infer.cc
inline constexpr int kInfTooClose = 3;   // step under one unit / out of range
inline constexpr int kInfMissing = 10;   // a missing or non-finite value
inline constexpr int kInfDecrease = 20;  // a value below its predecessor
inline constexpr int kInfEqual = 21;     // a value equal to its predecessor
inline constexpr int kInfTooFew = 30;    // fewer than three values
inline constexpr int kInfBadName = 102;  // data-set name empty or unusable
inline constexpr int kInfNoOpen = 103;   // data set cannot be opened
inline constexpr int kInfNoVar = 104;    // variable missing or unreadable
inline constexpr int kInfNotNumeric = 105;
inline constexpr int kInfNoRead = 106;  // a value cannot be read

// Interval of n increasing values: 0, 1 (fits with gaps), 2, 10, 20, 21, 30.
// The descriptor and detail are cleared first; detail may be null.
int zintinf(const double* values, int n, intervalDescriptor* d,
            intervalDetail* detail);

// Interval named by three increasing values a < b < c: 0, 1, 2 or 3.
int zintinf3(double a, double b, double c, intervalDescriptor* d,
             intervalDetail* detail);

// The family search of zintinf3 for dates (datetime 0) or datetimes (1):
// 0 found, 1 nothing fits.
int zintinfd(int datetime, double a, double b, double c, intervalDescriptor* d);

// 1 when candidate `cand` (completed in place with multiplier and shift)
// fits a, b, c with k units of `base` per candidate interval, else 0.
int zintfit3(intervalDescriptor* cand, const intervalDescriptor* base, double k,
             double a, double b, double c);

// Interval of two consecutive values x < y of kind 'd', 's' or 'o':
// 0, 1, 2 or 3.
int zintinf2(double x, double y, char kind, intervalDescriptor* d,
             intervalDetail* detail);

// 0 when candidate `cand` (completed in place) fits x and y over base
// `base`, 1 when not.
int zintfit2(intervalDescriptor* cand, const intervalDescriptor* base, double x,
             double y);

// Checks n values against an interval: 0, 1 (gaps), 2, 10, 20 or 21.
int zintchka(const double* values, int n, const intervalDescriptor* d);

// Data-set forms: the values of variable `var` of an open data set, or of a
// data set opened by name.  `pair` (may be null) receives the first value
// read and the last (at a failure, the failing one).
// zintchka over variable `var` of an open data set.
int zintchkh(void* dataSet, int var, const intervalDescriptor* d);
// zintchkh that also gives the first and the last (or failing) value.
int zintchkr(void* dataSet, int var, const intervalDescriptor* d, double* pair);
// zintchkr of a data set opened by name.
int zintchkn(const char* dsName, int dsLength, const char* varName,
             int varLength, const intervalDescriptor* d, double* pair);
// zintinf over variable `var` of an open data set.
int zintinfh(void* dataSet, int var, intervalDescriptor* d,
             intervalDetail* detail);
// zintinfh of a data set opened by name.
int zintinfn(const char* dsName, int dsLength, const char* varName,
             int varLength, intervalDescriptor* d, intervalDetail* detail);

}  // namespace zov
