// Handing out the series of the series-input object: copies and pointers
// into the observation store, accumulation into periods with the
// replacement of missing values, the accumulated store, and the extension
// of the time index.
//
// Each store keeps one series in its cache; a series is loaded from its
// row of the store's utility file when another one is asked for.  The caches
// are sized for the group being read, so a longer group after a shorter one
// gets a larger cache.
#include <algorithm>
#include <cstring>

#include "interval/step.h"
#include "tsdata/utility_files.h"
#include "tsdata/zts_accumulate.h"
#include "tsdata/zts_internal.h"
#include "tsdata/zts_object.h"
#include "zov/bind/logprint.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"

namespace zov {

using namespace ztsdetail;

namespace {

void fillMissing(double* values, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) values[i] = kMissing;
}

// Loads series k of a store into its cache (row k of the source file); on a
// failure the cache is marked empty, so that nothing is served from a
// partly read block.
bool load(seriesStore& store, int k, std::int32_t n, bool missingFill) {
  if (missingFill)
    fillMissing(store.cache, n);
  else
    std::memset(store.cache, 0, 8 * static_cast<std::size_t>(n));
  if (ztget(store.source, k / store.perBlock, n, store.cache) != 0) {
    store.firstHeld = -1;
    return false;
  }
  store.firstHeld = k;
  return true;
}

bool held(const seriesStore& store, int k) {
  return store.firstHeld >= 0 && store.firstHeld <= k &&
         k < store.firstHeld + store.perBlock;
}

// The common checks of the getters: 0 to go on, else the status.  A
// negative index is refused (64); an index at or past the number of series
// asks for a row the store does not hold, which is the failed read (16) of
// the copying getters and the refusal (64) of the pointer getters.
int check(ZTSInObject* o, int k, int beyond) {
  if (o == nullptr) return zts::kNullObject;
  if (o->allocator == nullptr) return zts::kNotSetUp;
  if (k < 0) return zts::kBadCall;
  if (k >= o->seriesCount) return beyond;
  return 0;
}

}  // namespace

int ztsGetSeries(ZTSInObject* o, int k, double* buffer) {
  if (const int status = check(o, k, zts::kFileFailed); status != 0)
    return status;
  seriesStore& store = o->observations;
  const std::int32_t n = store.valuesPerSeries;
  if (n <= 0) return zts::kNothingRead;
  if (buffer == nullptr) return zts::kBadCall;
  meterStart(o);
  if (!ensureCache(o, store, n)) return zts::kNoMemory;
  if (!held(store, k) && !load(store, k, n, false)) return zts::kFileFailed;
  std::memcpy(buffer, store.cache + std::int64_t(k - store.firstHeld) * n,
              8 * static_cast<std::size_t>(n));
  meterStop(o);
  return 0;
}

int ztsGetSeriesPtr(ZTSInObject* o, int k, double** out) {
  if (const int status = check(o, k, zts::kBadCall); status != 0) return status;
  seriesStore& store = o->observations;
  const std::int32_t n = store.valuesPerSeries;
  if (n <= 0) return zts::kNothingRead;
  if (out == nullptr) return zts::kBadCall;
  meterStart(o);
  if (!ensureCache(o, store, n)) return zts::kNoMemory;
  if (!held(store, k) && !load(store, k, n, false)) return zts::kFileFailed;
  *out = store.cache + std::int64_t(k - store.firstHeld) * n;
  meterStop(o);
  return 0;
}

int ztsAccumSeries(ZTSInObject* o, std::uint32_t statistic,
                   std::uint32_t fillMethod, double fillValue, int zeroMode,
                   int k) {
  if (o == nullptr) return zts::kNullObject;
  if (o->allocator == nullptr) return zts::kNotSetUp;
  const std::int32_t P = ZTSInNumPeriods(o);
  if (P <= 0) return zts::kNothingRead;
  if (k < 0 || k >= o->seriesCount) return zts::kBadCall;
  meterStart(o);

  // The work buffer: one series in periods, all missing to begin with.
  const std::int64_t bytes = 8 * std::int64_t{P};
  if (o->workCapacity < bytes) {
    if (o->workCapacity > 0) release(o, o->workBuffer);
    o->workBuffer = nullptr;
    o->workCapacity = 0;
    o->workBuffer = static_cast<double*>(allocate(o, bytes, kWhole));
    if (o->workBuffer == nullptr) return zts::kNoMemory;
    o->workCapacity = static_cast<std::int32_t>(bytes);
  }
  double* work = o->workBuffer;
  fillMissing(work, o->workCapacity / 8);

  double* series = nullptr;
  const int got = o->methods != nullptr
                      ? o->methods->ztsGetSeriesPtr(o, k, &series)
                      : ztsGetSeriesPtr(o, k, &series);
  if (got > 0) return got;

  const int r = ZTSAccumulate(o->rowPeriods, o->rowsRead, series, 1, 0, P, 1,
                              statistic, work);
  if (r == kAccumNoMemory) return zts::kNoMemory;
  if (r == kAccumOverflow) return zts::kOverflow;

  // Missing periods replaced; the statistics of the values present need at
  // least one value.
  if (fillMethod != 0) {
    bool needsValue =
        (fillMethod >= kAccumAverage && fillMethod <= kAccumMedian) ||
        fillMethod == kFillPrevious || fillMethod == kFillNext;
    bool anyValue = false;
    for (std::int32_t i = 0; i < P && !anyValue; ++i)
      anyValue = !notFinite(work[i]);
    if (!needsValue || anyValue) {
      const int f = ZTSFillMissing(work, P, fillMethod, fillValue, work,
                                   nullptr, nullptr);
      if (f < 0) return f;
    }
  }
  if (zeroMode != 0) ZTSInEndZeros(work, P, zeroMode);

  // A series of kind 1 is cut at the extension date.
  if (dateGiven(o->extendTo) && o->series[k].kind == 1 && o->periodsAfter < 0) {
    const std::int32_t cut = std::min<std::int32_t>(-o->periodsAfter, P);
    fillMissing(work + (P - cut), cut);
  }
  if (ztput(o->accumulated.source, P, work) != 0) return zts::kFileFailed;
  o->accumulated.valuesPerSeries = P;
  meterStop(o);
  return 0;
}

namespace {

// Accumulated series k in the object's cache: the checks of the getters,
// then the pointer into the cache.
int accumulatedInCache(ZTSInObject* o, int k, bool haveOut, int beyond,
                       double** at) {
  if (o == nullptr) return zts::kNullObject;
  if (o->allocator == nullptr) return zts::kNotSetUp;
  const std::int32_t P = ZTSInNumPeriods(o);
  if (P <= 0) return zts::kNothingRead;
  if (k < 0 || !haveOut) return zts::kBadCall;
  if (k >= o->seriesCount) return beyond;
  meterStart(o);
  seriesStore& store = o->accumulated;
  if (!ensureCache(o, store, P)) return zts::kNoMemory;
  if (!held(store, k) && !load(store, k, P, true)) return zts::kFileFailed;
  *at = store.cache + std::int64_t(k - store.firstHeld) * P;
  meterStop(o);
  return 0;
}

}  // namespace

int ztsGetAccSeries(ZTSInObject* o, int k, double* buffer) {
  double* at = nullptr;
  const int r =
      accumulatedInCache(o, k, buffer != nullptr, zts::kFileFailed, &at);
  if (r == 0)
    std::memcpy(buffer, at, 8 * static_cast<std::size_t>(ZTSInNumPeriods(o)));
  return r;
}

int ztsGetAccVarPtr(ZTSInObject* o, int k, double** out) {
  // The accumulated series k lent from the object's cache: valid until the
  // next getter, accumulation or read of the object.
  double* at = nullptr;
  if (out != nullptr) *out = nullptr;
  const int r = accumulatedInCache(o, k, out != nullptr, zts::kBadCall, &at);
  if (r == 0) *out = at;
  return r;
}

int ztsExtendIndex(ZTSInObject* o, int lead) {
  if (o == nullptr) return zts::kNullObject;
  if (o->allocator == nullptr) return zts::kNotSetUp;
  if (lead < 0) return zts::kBadCall;
  timeAxis& axis = o->periods;
  const std::int32_t C = axis.size;
  const std::int64_t total = std::int64_t{C} + lead;
  if (total > 0x0FFFFFFF) return zts::kTooManyPeriods;
  if (total > axis.capacity || axis.values == nullptr) {
    void* block = xmprealloc(o->allocator, axis.values, -1,
                             8 * std::max<std::int64_t>(total, 1), 4);
    if (block == nullptr) return zts::kNoMemory;
    axis.values = static_cast<double*>(block);
    axis.capacity = static_cast<std::int32_t>(std::max<std::int64_t>(total, 1));
  }
  std::int32_t f = C;
  if (dateGiven(o->extendTo) && o->periodsAfter < 0) f = C + o->periodsAfter;
  if (f < 0) f = 0;

  const intervalDescriptor* iv = &axis.interval;
  // Period values that are numbers (no interval, or no ID variable)
  // continue the numbering 1, 2, 3 ... of the read.
  if (iv->code == kIntNone || axis.idNumber <= 0) {
    for (std::int64_t i = f; i < total; ++i) axis.values[i] = i + 1.0;
    return 0;
  }
  double base;
  if (dateGiven(o->extendTo))
    base = zintnx2(iv, o->extendTo, -1);  // the period before the extension
  else if (dateGiven(o->end))
    base = zintnx2(iv, o->end, 0);
  else if (iv->code == kIntCustom && f > 0)
    base = axis.values[f - 1];
  else
    base = o->lastTimeId;
  const alignmentText align(axis.alignment);
  for (std::int64_t h = 1; f + h - 1 < total; ++h) {
    const double date =
        zintnxa(iv, base, static_cast<double>(h), align.text, nullptr);
    axis.values[f + h - 1] = date;
    if (notFinite(date)) return zts::kFutureDate;
  }
  return 0;
}

int ztsFreeCache(ZTSInObject* o) {
  if (o == nullptr) return zts::kNullObject;
  if (o->allocator == nullptr) return zts::kNotSetUp;
  for (seriesStore* s : {&o->observations, &o->accumulated}) {
    release(o, s->cache);
    s->cache = nullptr;
    s->cacheCapacity = 0;
    s->firstHeld = -1;
  }
  return 0;
}

}  // namespace zov
