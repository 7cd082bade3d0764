// Preparing the series-input object for reading, moving it from BY group to
// BY group, and reading one group into its stores and time index.
#include <cstdlib>
#include <cstring>

#include "interval/step.h"
#include "tsdata/dataset_access.h"
#include "tsdata/utility_files.h"
#include "tsdata/zts_internal.h"
#include "tsdata/zts_object.h"
#include "zov/bind/datasets.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"

namespace zov {

using namespace ztsdetail;

// The store's cache is reused when it already holds n blocks of perBlock values, and firstHeld
// then keeps what it says about the contents. Growing does not carry old values over: the old
// block is released first, and firstHeld = -1 records that nothing is held.
bool ztsdetail::ensureCache(ZTSInObject* o, seriesStore& store,
                            std::int64_t n) {
  const std::int64_t want = n * (store.perBlock > 0 ? store.perBlock : 1);
  if (store.cache != nullptr && store.cacheCapacity >= want) return true;
  release(o, store.cache);
  store.cache = nullptr;
  // Pointer, capacity and firstHeld are cleared before the allocation, so a failed one leaves a
  // consistent empty store rather than a capacity without a block.
  store.cacheCapacity = 0;
  store.firstHeld = -1;
  store.cache = static_cast<double*>(allocate(o, want * 8, kZeroed));
  if (store.cache == nullptr) return false;
  store.cacheCapacity = static_cast<std::int32_t>(want);
  return true;
}

// Brings both stores back to empty: caches and work buffer released, old files closed, new ones
// opened. seriesCount must be set beforehand, because it is copied into the stores.
int ztsInReset(ZTSInObject* o) {
  if (o == nullptr) return 1;
  if (o->seriesCount <= 0) return 2;
  for (seriesStore* s : {&o->observations, &o->accumulated}) {
    s->seriesCount = o->seriesCount;
    s->firstHeld = -1;
    s->perBlock = 1;
    release(o, s->cache);  // a cache is never left behind unreachable
    s->cache = nullptr;
    s->cacheCapacity = 0;
  }
  o->trace = 0;
  o->rowsWithValue = 0;
  release(o, o->workBuffer);
  o->workBuffer = nullptr;
  o->workCapacity = 0;
  // A second reset starts from new, empty files.
  for (seriesStore* s : {&o->observations, &o->accumulated}) {
    if (s->source != nullptr && s->companion != nullptr)
      ztclose(s->source, s->companion);
    s->source = nullptr;
    s->companion = nullptr;
  }
  int status = ztinit(&o->observations.source, &o->observations.companion);
  // The shift by 2 keeps file failures apart from the codes 1 and 2 above: a ztinit status of 1
  // comes back as 3.
  if (status > 0) return status + 2;
  status = ztinit(&o->accumulated.source, &o->accumulated.companion);
  if (status > 0) return status + 2;
  return 0;
}

// Allocates the row buffer, binds it and the time ID to the data set's variables, then sizes the
// time-value array. It has to succeed before ztsReadObs, which refuses to run without
// dataSet.values.
int ZTSInSetup(ZTSInObject* o) {
  if (o == nullptr) return zts::kNullObject;
  dataSetHandle* ds = o->dataSet.handle();
  // Failures are collected as bits, so one call reports a missing allocator, data set and series
  // list together.
  int bad = 0;
  if (o->allocator == nullptr) bad |= zts::kBadCall | zts::kNotSetUp;
  if (ds == nullptr) bad |= zts::kBadCall | zts::kNoDataSet;
  if (o->seriesCount <= 0 || o->series == nullptr) bad |= zts::kBadCall;
  if (bad != 0) return bad;
  if (o->trace != 0) xlogtrc("Entering ZTSInSetup");

  // The value buffer: one double per series, bound to the series variables.
  release(o, o->dataSet.values);
  o->dataSet.values = static_cast<double*>(
      allocate(o, 8 * std::int64_t{o->seriesCount}, kZeroed));
  if (o->dataSet.values == nullptr) return zts::kNoMemory;

  int status = xdsbegin(ds);
  if (status < 0) {
    xcdstat(nullptr, status);
    return zts::kHostFailed;
  }
  const timeAxis& axis = o->timeId;
  // The list needs one entry per series, plus one when the time ID is a variable of the data set.
  status = xdsilst(ds, o->seriesCount + (axis.idNumber > 0 ? 1 : 0),
                   &o->dataSet.list);
  if (status < 0) {
    xcdstat(nullptr, status);
    return zts::kHostFailed;
  }
  if (axis.idBound == 1 && axis.idNumber != 0)
    status = xdsbind(o->dataSet.list, axis.idNumber, 0, &o->timeId.current, 8,
                     8, 0, 0);
  // The bindings hold the addresses of the elements of dataSet.values. Reallocating that buffer
  // therefore requires building the list again. A failed bind ends the loop with its status intact
  // for the check below.
  for (int j = 0; j < o->seriesCount && status >= 0; ++j)
    status = xdsbind(o->dataSet.list, o->series[j].number, 0,
                     &o->dataSet.values[j], 8, 8, 0, 0);
  if (status >= 0) status = xdsidone(o->dataSet.list);
  if (status < 0) {
    xcdstat(nullptr, status);
    xdsifree(o->dataSet.list);
    o->dataSet.list = nullptr;
    if (o->trace != 0) xlogtrc("Error exit ZTSInSetup");
    return zts::kHostFailed;
  }

  // The time-value array, sized from the data set's observation count.
  const int rows = ZTSInCacheRows(o);
  if (rows < 0) return zts::kNothingRead;
  release(o, o->timeId.values);
  // The period axis may share the time axis's array. Its pointer is dropped along with the
  // released block, so that it is not released a second time later.
  if (o->periods.values == o->timeId.values) o->periods.values = nullptr;
  o->timeId.values =
      static_cast<double*>(allocate(o, 8 * std::int64_t{rows}, kZeroed));
  o->timeValueCapacity = o->timeId.values != nullptr ? rows : 0;
  o->timeId.size = o->timeValueCapacity;
  if (o->timeId.values == nullptr) return zts::kNoMemory;
  if (o->trace != 0) xlogtrc("Exiting ZTSInSetup");
  return 0;
}

// The result is kept as well as returned, because ztsAlignBy later compares the primary's
// nextGroupResult with the other object's BY count.
int ztsNextBy(ZTSInObject* o) {
  if (o == nullptr) return 0;
  o->nextGroupResult = xbynext(o->dataSet.handle());
  return o->nextGroupResult;
}

// Gives A the BY grouping of B. A must not be grouped yet. If B has no BY variables, A is left
// ungrouped and the call succeeds.
int ztsMatchBy(ZTSInObject* a, ZTSInObject* b, int allowPartial) {
  if (a == nullptr || b == nullptr) return zts::kNullObject;
  if (a->byCount != 0 || a->byNumbers != nullptr) return zts::kBadCall;
  if (b->byCount < 0) return allowPartial != 0 ? 0 : zts::kByMissing;
  if (b->byCount == 0 || b->byNumbers == nullptr) {
    a->byCount = 0;
    a->byNumbers = nullptr;
    return 0;
  }
  // A is grouped by the leading BY variables of B that it has, up to the
  // first one it lacks.
  int found = 0;
  // Only an unbroken leading run counts. With B grouped by region, product and year, and A holding
  // region and year, the loop stops at product with found = 1. A is then grouped by region alone,
  // or the call gives kByMissing if partial matches are not allowed.
  for (int i = 0; i < b->byCount; ++i) {
    variableDescription d;
    // A BY number can be negative, and the lookup needs the plain variable number.
    int status = xdsvinfo(b->dataSet.handle(), std::abs(b->byNumbers[i]), &d);
    if (status != 0) {
      xcdstat(nullptr, status);
      return zts::kByHost;
    }
    int number = 0;
    status = xdsvnum(a->dataSet.handle(), d.name, d.nameLength, &number, 0);
    if (status == kNoSuchVariable) {
      // The name of the first variable that A lacks is kept for the caller, even when a partial
      // match is allowed and the call succeeds.
      a->failureDataSet = &a->dataSet;
      a->failureNameLength = d.nameLength;
      std::memcpy(a->failureName, d.name, sizeof a->failureName);
      break;
    }
    if (status < 0) {
      xcdstat(nullptr, status);
      return zts::kByHost;
    }
    ++found;
  }
  if (found < b->byCount && allowPartial == 0) return zts::kByMissing;
  if (found > 0) {
    if (xbyset(b->dataSet.handle(), a->dataSet.handle(), found) != 0)
      return zts::kByHost;
    int count = 0;
    const int* numbers = nullptr;
    const int status =
        xbyvars(a->dataSet.handle(), &count, &numbers, 0, 0, 0, 0, 85);
    if (status < 0) {
      xcdstat(nullptr, status);
      return zts::kByHost;
    }
    a->byCount = count;
    // The array is kept by pointer, not copied, and nothing here releases it.
    a->byNumbers = numbers;
  }
  return 0;
}

// Moves A to the group that the primary now stands on. ztsNextBy must already have been called for
// the primary, since its result decides between rewinding and matching.
int ztsAlignBy(ZTSInObject* a, ZTSInObject* primary) {
  if (a == nullptr || primary == nullptr) return zts::kNullObject;
  a->previousAlignResult = a->alignResult;
  // For example, with A grouped by one variable and the primary by two, a result of 2 exceeds
  // byCount 1 and A rewinds. A result of 1 means the shared variable changed, and A has to be
  // matched again.
  if (a->rowsRead != 0 && primary->nextGroupResult > a->byCount) {
    // The primary changed only in BY variables that A does not have: A
    // stays on its group, read again from its first observation.
    const int result = xbyrwnd(a->dataSet.handle(), kRewindGroup);
    a->alignResult = -1;
    return result;
  }
  a->alignResult = xbymatch(primary->dataSet.handle(), a->dataSet.handle());
  return a->alignResult;
}

// Reads the current BY group row by row into the observations companion, turns it into one row per
// series, then numbers the rows by period and builds the period axis.
int ztsReadObs(ZTSInObject* o) {
  if (o == nullptr) return zts::kNullObject;
  if (o->seriesCount <= 0 || o->series == nullptr ||
      o->dataSet.values == nullptr)
    return zts::kBadCall;  // not set up
  meterStart(o);
  for (seriesStore* s : {&o->observations, &o->accumulated}) {
    s->firstHeld = -1;
    s->perBlock = 1;
  }
  if (ztreset(o->observations.companion) != 0 ||
      ztreset(o->accumulated.source) != 0 ||
      ztreset(o->accumulated.companion) != 0)
    return zts::kFileFailed;
  ZTSInClearCounts(o);
  // The entries' counts describe the group being read.
  for (int j = 0; j < o->seriesCount; ++j) {
    seriesEntry& e = o->series[j];
    e.values = 0;
    e.missing = 0;
    // Row -1 and a missing ID mark a series for which no value has been seen yet.
    e.firstRow = -1;
    e.lastRow = -1;
    e.firstId = kMissing;
    e.lastId = kMissing;
  }

  const int S = o->seriesCount;
  double* row = o->dataSet.values;
  timeAxis& axis = o->timeId;
  const bool window = axis.idBound == 1 && axis.idNumber > 0;
  // Each successful read fills the bound buffers in place, so row and the current time ID change
  // without any assignment here.
  while (dsnext(&o->dataSet.request, o->dataSet.list) != nullptr) {
    int status = ZTSInAddTime(o);
    if (status != 0) return status;
    const double id = axis.previous;
    bool hasValue = false;
    for (int j = 0; j < S; ++j) {
      seriesEntry& e = o->series[j];
      // Missing, not finite, or too large to be worked with: missing.
      if (chkmag(row[j], kReadLimit, &o->beyondLimit) != 0) {
        // The replacement is made in the row buffer itself, so the file and the accumulation after
        // it see the missing value too.
        row[j] = kMissing;
        ++e.missing;
        continue;
      }
      if (e.values == 0) {
        e.firstRow = o->rowsRead;
        e.firstId = id;
      }
      ++e.values;
      e.lastRow = o->rowsRead;
      e.lastId = id;
      hasValue = true;
    }
    // START and END are compared with the ID itself, not with periods.
    if (window && !isMissing(id) &&
        ((dateGiven(o->start) && o->start > id) ||
         (dateGiven(o->end) && o->end < id)))
      continue;
    if (ztput(o->observations.companion, S, row) != 0) return zts::kFileFailed;
    ++o->rowsRead;
    if (hasValue) ++o->rowsWithValue;
  }
  o->observations.valuesPerSeries = o->rowsRead;
  o->accumulated.valuesPerSeries = o->rowsRead;
  if (o->rowsRead == 0) return zts::kNoPeriods;

  // One row per series.
  if (zttrans(o->observations.companion, o->observations.source, o->rowsRead,
              S) != 0)
    return zts::kFileFailed;

  // The period axis: the time-ID axis's settings with a value array of its
  // own.
  if (o->periods.values != axis.values) release(o, o->periods.values);
  o->periods = axis;
  // The structure copy above also copied the pointer to the time values. Clearing it keeps the two
  // axes from owning one array.
  o->periods.values = nullptr;
  o->periods.size = 0;
  o->periods.capacity = 0;

  const intervalDescriptor* iv = &axis.interval;
  const bool withInterval = iv->code != kIntNone;
  const alignmentText align(axis.alignment);
  // The first period starts at START if given, otherwise at the first time ID moved by zero
  // intervals, or at 1 when there is no interval.
  const double startDate = dateGiven(o->start) ? o->start
                           : withInterval      ? zintnx2(iv, o->firstTimeId, 0)
                                               : 1.0;

  // The array only grows and is kept from group to group. Its capacity is zeroed before
  // allocating, so a failure does not leave a stale size.
  if (o->rowPeriodsCapacity < o->rowsRead) {
    release(o, o->rowPeriods);
    o->rowPeriodsCapacity = 0;
    o->rowPeriods = static_cast<std::int32_t*>(
        allocate(o, 4 * std::int64_t{o->rowsRead}, kWhole));
    if (o->rowPeriods == nullptr) return zts::kNoMemory;
    o->rowPeriodsCapacity = o->rowsRead;
  }
  if (withInterval) {
    // Ascending order was enforced row by row, except for custom intervals,
    // whose order the numbering examines.
    const int mode = iv->code == kIntCustom ? 0 : 2;
    const int r = zintpn32(iv, align.text, axis.values, o->rowsRead, startDate,
                           mode, o->rowPeriods, nullptr, nullptr, nullptr);
    if (r == -1) return zts::kMissingId;
    if (r == -2) return zts::kDateRange;
    if (r == -3 || r == -4) return zts::kCountRange;
    if (r == -5) return zts::kDistance;
    if (r < 0) return zts::kNumbering;
    if (r == 3 && r != mode && axis.anyOrder == 0) return zts::kUnsorted;
    // Result 2 can differ from the mode only for custom intervals, where the mode is 0. There,
    // rows sharing a period are refused unless an accumulation is set to combine them.
    if (r == 2 && r != mode && o->accumCode == 0) return zts::kSharedPeriod;
  } else {
    // Without an interval every row is a period of its own, numbered from 0.
    for (int i = 0; i < o->rowsRead; ++i) o->rowPeriods[i] = i;
  }

  const int count = ZTSInCountPeriods(o);
  if (count < 0) return zts::kPeriodCount;
  o->periods.size = count;
  if (const int status = ZTSInPeriodBuf(o); status != 0) return status;
  const bool dated = axis.idNumber > 0 && withInterval;
  // Each date is computed from the start date and not from the date before it, so alignment
  // adjustments do not build up. Undated periods are numbered 1, 2, 3 and so on.
  for (int j = 0; j < count; ++j)
    o->periods.values[j] =
        dated ? zintnxa(iv, startDate, j, align.text, nullptr) : j + 1.0;
  if (count == 0) return zts::kNoPeriods;
  // A single period is reported only after the axis has been filled, so its one value is available
  // to the caller.
  if (count == 1) return zts::kOnePeriod;
  meterStop(o);
  return 0;
}

}  // namespace zov
