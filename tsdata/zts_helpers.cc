/*
 * Keeps the time axis of a series-input object while rows are read, then turns it into a count of
 * index periods and a buffer for them. ZTSInClearCounts readies the counters and the previous ID;
 * ZTSInAddTime then files one row per call at position rowsRead, which it does not advance itself.
 * ZTSInCountPeriods works from the first and last IDs those calls left, and ZTSInPeriodBuf from
 * periods.size, which must be set before it runs. The other routines size the first array, fill a
 * series entry, blank end zeros and add up meter readings.
 */
#include "tsdata/zts_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/blank_text.h"
#include "interval/step.h"
#include "numeric/missing.h"
#include "zov/bind/datasets.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/host_context.h"

namespace zov {
namespace {

constexpr double kLargestCount = 2147483647.0;  // 2^31 - 1
// At 8 bytes a value, this many doubles take 2147483640 bytes, just under 2^31.
constexpr int kMostPeriods = 0x0FFFFFFF;
constexpr double kZeroBound = 1.491668147e-154;

bool given(double date) { return !notFinite(date); }

}  // namespace

int ZTSInAddTime(ZTSInObject* o) {
  // 1. The observation number: counted, or asked of the host.
  std::int32_t number = o->currentObservation + 1;
  // If the host query fails, the counted number stands.
  if (o->observationNumbersFromHost != 0) {
    dataSetRequest query;
    query.dataSet = o->dataSet.handle();
    query.requestCode = kRequestQuery;
    if (xdsqry(&query) == 0)
      number = static_cast<std::int32_t>(query.directAccess);
  }
  o->currentObservation = number;
  if (o->rowsRead == 0) o->firstObservation = number;
  o->lastObservation = number;

  // 2. Room for this row's time ID: the array doubles when full.
  timeAxis& axis = o->timeId;
  if (o->rowsRead >= o->timeValueCapacity) {
    // The doubling is done in 64 bits so that it cannot overflow before the limit test. Growing
    // from 64, the last size allowed is 134217728; the next, 268435456, is one above kMostPeriods.
    const std::int64_t grown =
        o->timeValueCapacity > 0 ? 2 * std::int64_t{o->timeValueCapacity} : 64;
    if (grown > kMostPeriods) return zts::kCountRange;
    void* block =
        xmprealloc(o->allocator, axis.values,
                   8 * std::int64_t{o->timeValueCapacity}, 8 * grown, 4);
    if (block == nullptr) return zts::kNoMemory;
    axis.values = static_cast<double*>(block);
    o->timeValueCapacity = static_cast<std::int32_t>(grown);
    axis.size = o->timeValueCapacity;
  }

  const intervalDescriptor* iv = &axis.interval;
  const bool withInterval = iv->code != kIntNone;
  double id;
  if (axis.idBound == 1 && axis.idNumber > 0) {
    // 3. The ID variable's value, checked against the IDs so far.
    id = axis.current;
    if (notFinite(id)) return zts::kMissingId;
    // previous is missing until the first row is stored, so that row has nothing to be checked
    // against.
    if (!isMissing(axis.previous)) {
      // With IDs so far from 10 to 20, a new 25 is measured from 10 and a new 5 is measured to 20,
      // so d spans the whole range as it would become.
      if (axis.anyOrder != 0) {
        // Only the distance to the farther of the smallest and largest ID
        // must be measurable.
        const double d =
            std::fabs(id - o->firstTimeId) > std::fabs(id - o->lastTimeId)
                ? (withInterval ? zintck2(iv, o->firstTimeId, id) : 0.0)
                : (withInterval ? zintck2(iv, id, o->lastTimeId) : 0.0);
        if (notFinite(d)) return zts::kDistance;
        if (std::fabs(d) >= kLargestCount) return zts::kCountRange;
      } else {
        if (id < o->lastTimeId) return zts::kOutOfOrder;
        if (withInterval && iv->code != kIntCustom) {
          const double d = zintck2(iv, axis.previous, id);
          if (notFinite(d)) return zts::kDistance;
          if (d >= kLargestCount) return zts::kCountRange;
          if (d < 0) return zts::kOutOfOrder;
          // Two different dates in one interval also give 0 and count as a repeat. A step of 1 is
          // the normal advance, and anything above it is one gap, however many intervals are
          // skipped.
          if (d == 0) ++o->repeatedIds;
          if (d > 1) ++o->gaps;
        }
      }
    }
  } else if (withInterval) {
    // 4. No ID variable: consecutive interval begins from the interval that
    // holds date 0, or START's interval when START is given (so that the
    // rows are dated from START, as the index counts them).
    const double base = !notFinite(o->start) ? o->start : 0.0;
    // The first row, with rowsRead 0, gets the begin of the base interval itself; the third row
    // lies two intervals later.
    id = zintnx2(iv, base, static_cast<double>(o->rowsRead));
    if (notFinite(id)) return zts::kDateRange;
  } else {
    id = static_cast<double>(o->rowsRead) + 1.0;  // observation-number axis
  }

  // 5. The row's ID.
  axis.previous = id;
  axis.values[o->rowsRead] = id;

  // 6. Smallest and largest IDs.
  if (axis.anyOrder != 0) {
    if (o->rowsRead == 0) {
      o->firstTimeId = id;
      o->lastTimeId = id;
    } else {
      // Equality is tested before lastTimeId moves, or each new largest ID would count as its own
      // repeat.
      if (id == o->lastTimeId) ++o->repeatedIds;
      if (id > o->lastTimeId) {
        o->lastTimeId = id;
        o->extentChanged = 1;
      }
      if (id < o->firstTimeId) {
        o->firstTimeId = id;
        o->extentChanged = 1;
      }
    }
  } else {
    o->lastTimeId = id;
    if (o->rowsRead == 0) o->firstTimeId = id;
  }
  return 0;
}

int ZTSInCountPeriods(ZTSInObject* o) {
  if (o->rowsRead == 0) return 0;
  const intervalDescriptor* iv = &o->timeId.interval;
  o->periodsBefore = 0;
  o->periodsAfter = 0;
  if (iv->code == kIntNone) {
    // Without an interval the index counts the rows.
    o->firstPeriod = 1.0;
    o->lastPeriod = static_cast<double>(o->rowsRead);
    return o->rowsRead;
  }
  o->firstPeriod = zintnx2(iv, o->firstTimeId, 0);
  o->lastPeriod = zintnx2(iv, o->lastTimeId, 0);
  if (notFinite(o->firstPeriod) || notFinite(o->lastPeriod)) return -1;

  // A count that cannot be measured, or that does not fit 32 bits, makes
  // the index impossible to form.
  bool bad = false;
  // Once bad is set, steps returns 0, so the casts to 32 bits below never see a missing or
  // oversized distance. The flag is sticky and is read once, before the count is returned.
  auto steps = [&](double a, double b) {
    const double d = zintck2(iv, a, b);
    if (notFinite(d) || std::fabs(d) >= kLargestCount) bad = true;
    return bad ? 0.0 : d;
  };
  double start = o->firstPeriod;
  double end = o->lastPeriod;
  if (given(o->start)) {
    start = zintnx2(iv, o->start, 0);
    o->periodsBefore = static_cast<std::int32_t>(steps(start, o->firstPeriod));
  }
  if (given(o->end)) {
    end = zintnx2(iv, o->end, 0);
    o->periodsAfter = static_cast<std::int32_t>(steps(o->lastPeriod, end));
  }
  if (notFinite(start) || notFinite(end)) return -1;
  double count;
  if (!given(o->extendTo)) {
    // Both ends belong to the index, hence the 1: monthly periods from January to June are 5 steps
    // apart and make 6. A START two months earlier gives periodsBefore 2 and a count of 8.
    count = steps(start, end) + 1;
  } else {
    const double x = zintnx2(iv, o->extendTo, 0);
    if (notFinite(x)) return -1;
    // The interval holding the extension date is itself left out. With end in June and x in
    // September, steps gives 3, so periodsAfter is 2 (July and August), and from January the count
    // is 8. This replaces any periodsAfter worked out from END.
    o->periodsAfter = static_cast<std::int32_t>(steps(end, x) - 1);
    count = x > end ? steps(start, x) : steps(start, end) + 1;
  }
  if (bad || count >= kLargestCount) return -1;
  return static_cast<int>(count);
}

int ZTSInPeriodBuf(ZTSInObject* o) {
  timeAxis& axis = o->periods;
  if (axis.size > kMostPeriods) return zts::kTooManyPeriods;
  if (o->rowsRead == 0) return 0;
  if (axis.capacity >= axis.size && axis.values != nullptr) return 0;
  // The old values are not carried over, so the block is released before the larger one is
  // requested. Clearing the pointer and capacity first keeps a failed allocation from leaving a
  // released block on the axis.
  if (axis.capacity > 0 && axis.values != nullptr)
    o->allocator->release(o->allocator, axis.values, -1, 4);
  axis.values = nullptr;
  axis.capacity = 0;
  const std::int32_t n = axis.size > 0 ? axis.size : 1;
  axis.values = static_cast<double*>(o->allocator->allocate(
      o->allocator, 8 * static_cast<std::size_t>(n), kAllocWork));
  if (axis.values == nullptr) return zts::kNoMemory;
  axis.capacity = n;
  return 0;
}

int ZTSInCacheRows(ZTSInObject* o) {
  dataSetHandle* ds = o->dataSet.handle();
  std::int32_t sequential = 0;
  if (xdsattr(ds, kAttrSequential, &sequential) != 0 || sequential != 1)
    return -1;
  std::int32_t numbers = 0, view = 0;
  if (xdsattr(ds, kAttrObsNumbers, &numbers) == 0)
    o->observationNumbersFromHost = numbers;
  xdsattr(ds, kAttrView, &view);
  std::int64_t count = -1;
  if (xdsattr(ds, kAttrObservationsKnown, &count) != 0 || count < 1) {
    count = -1;
    xdsattr(ds, kAttrObservations, &count);
  }
  if (count > kMostPeriods) count = 0;
  // With series defined or a view, 1000000 rows give 16384, and so does an unknown count;
  // otherwise 1000000 is used as it is and an unknown count gives 4096. A low figure costs only
  // regrowth, since ZTSInAddTime doubles the array.
  if (o->seriesCount > 0 || view != 0)
    count = count < 0 ? 16384 : std::min<std::int64_t>(count, 16384);
  if (count <= 1) return 4096;
  return static_cast<int>(count);
}

// The arrays and their capacities are kept for reuse, and currentObservation is not reset, so
// counted observation numbers run on.
void ZTSInClearCounts(ZTSInObject* o) {
  o->rowsRead = 0;
  o->rowsWithValue = 0;
  o->firstObservation = 0;
  o->lastObservation = 0;
  o->beyondLimit = 0;
  o->repeatedIds = 0;
  o->gaps = 0;
  o->firstTimeId = 0;
  o->lastTimeId = 0;
  o->extentChanged = 0;
  o->timeId.current = kMissing;
  o->timeId.previous = kMissing;
  o->observationNumbersFromHost = 1;
}

int ZTSInFillEntry(ZTSInObject* o, int k, int kind, dataSetHandle* dataSet,
                   int number, int value1, int value2, ZTSInObject* owner) {
  // k is not checked here; the caller must know that the series array reaches that far. If the
  // description fails, the entry already has its new numbers but keeps its former name and label.
  seriesEntry& e = o->series[k];
  e.owner = owner;
  e.kind = kind;
  e.index = k;
  e.callerValues[0] = value1;
  e.callerValues[1] = value2;
  e.number = number;
  variableDescription d;
  const int status = xdsvinfo(dataSet, number, &d);
  if (status != 0) {
    xcdstat(nullptr, status);
    return zts::kHostFailed;
  }
  e.nameLength = d.nameLength;
  txpad(d.name, d.nameLength, e.name, 32);
  e.labelLength = d.labelLength;
  txpad(d.label, d.labelLength, e.label, 256);
  return 0;
}

int ZTSInEndZeros(double* values, int count, int mode) {
  if (values == nullptr || count <= 0) return 0;
  // Leading and trailing runs of values that are present and (nearly) zero.
  auto isZero = [](double v) {
    return !isMissing(v) && std::fabs(v) < kZeroBound;
  };
  // A series of zeros alone is left as it is, since blanking it would leave no values. In mode 3,
  // the values 0, 0, 5, 0, 7, 0 lose the first two zeros and the last, while the zero between 5
  // and 7 stays.
  bool anyValue = false;
  for (int i = 0; i < count && !anyValue; ++i)
    anyValue = !isMissing(values[i]) && values[i] != 0.0;
  if (!anyValue) return 0;
  if (mode == 1 || mode == 3)
    for (int i = 0; i < count && isZero(values[i]); ++i) values[i] = kMissing;
  if (mode == 2 || mode == 3)
    for (int i = count - 1; i >= 0 && isZero(values[i]); --i)
      values[i] = kMissing;
  return 0;
}

std::int64_t ZTSInMeterStart(performanceMeter* meter) {
  if (meter == nullptr || meter->read == nullptr) return 0;
  meter->read(meter);
  meter->start[0] = meter->reading[0];
  meter->start[1] = meter->reading[1];
  return meter->reading[0];
}

void ZTSInMeterAdd(performanceMeter* meter) {
  if (meter == nullptr || meter->read == nullptr) return;
  meter->read(meter);
  // The start reading is not moved, so each add needs its own ZTSInMeterStart. From a start of
  // 100, adds at 130 and 150 would give 30 + 50 = 80, counting the first 30 twice.
  meter->totals[0] += meter->reading[0] - meter->start[0];
  meter->totals[1] += meter->reading[1] - meter->start[1];
}

}  // namespace zov
