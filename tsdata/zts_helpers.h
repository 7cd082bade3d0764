// Small routines of the series-input library that the object's operations
// share: the bookkeeping of each observation's time ID, the count of the
// periods of the time index, the period buffer, the initial size of the
// time-value array, the read counters, series entries filled from variable
// descriptions, runs of zeros at the ends of a series, and the meter.
//
// Results are seriesInputStatus bits (common/series_input.h).
#pragma once

#include <cstdint>

#include "common/series_input.h"

namespace zov {

// After each observation read: its observation number (counted, or asked of
// the host when the object's word says so), the time-value array doubled
// when full, its time ID (the ID variable's value, or the begin of the
// interval rows-read intervals after the one holding date 0, or the row
// number + 1 without an interval) checked against the previous one, stored
// at the row's position and as the previous ID, and the first and last
// time IDs.  0, 8, 128 missing ID, 0x40000 distance missing, 4096 distance
// of 2^31 - 1 or more, 8192 out of order.
int ZTSInAddTime(ZTSInObject* o);

// Number of periods of the index; 0 before any row, negative when it cannot
// be formed.  Sets the first and last period and the periods before START
// and after END (or up to the extension date).
int ZTSInCountPeriods(ZTSInObject* o);

// Makes the period axis's values hold its period count: 0, 8, or 512 above
// 0x0FFFFFFF periods.
int ZTSInPeriodBuf(ZTSInObject* o);

// Initial capacity of the time-value array, or -1 when the data set cannot
// be read in sequence (attribute 23 not 1); reads attribute 17 into the
// word that takes observation numbers from the host.
int ZTSInCacheRows(ZTSInObject* o);

// Zeroes the read counters; the current and previous time ID become the
// missing value; observation numbers are taken from the host.
void ZTSInClearCounts(ZTSInObject* o);

// Fills series entry k: owner, kind, index k, the two caller values and the
// variable number, then name and label from the variable's description.
// 0, or 32 after reporting a failed description.
int ZTSInFillEntry(ZTSInObject* o, int k, int kind, dataSetHandle* dataSet,
                   int number, int value1, int value2, ZTSInObject* owner);

inline int ZTSInNumPeriods(const ZTSInObject* o) { return o->periods.size; }
inline std::int32_t ZTSInAccumCode(const ZTSInObject* o) {
  return o->accumCode;
}

// Values whose magnitude is below 1.491668147e-154 at the start (mode 1),
// the end (2) or both (3) become the ordinary missing value, each run
// ending at the first missing or larger value; nothing changes when no
// value is both present and nonzero.  0.
int ZTSInEndZeros(double* values, int count, int mode);

// The meter: a reading kept as the start, then the increase added to the
// totals.  Both do nothing when the meter has no reading routine.
std::int64_t ZTSInMeterStart(performanceMeter* meter);
void ZTSInMeterAdd(performanceMeter* meter);

}  // namespace zov
