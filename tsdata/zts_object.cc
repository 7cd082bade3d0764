// Construction, settings and series definitions of the series-input object,
// and the composite's table.
#include "tsdata/zts_object.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/blank_text.h"
#include "interval/calendar.h"
#include "interval/interval.h"
#include "tsdata/utility_files.h"
#include "tsdata/zts_accumulate.h"
#include "tsdata/zts_composite.h"
#include "tsdata/zts_internal.h"
#include "zov/bind/datasets.h"
#include "zov/bind/formats.h"
#include "zov/bind/logprint.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"

namespace zov {

using namespace ztsdetail;

namespace {

// Entries are matched to the fields of ztsMethods by position, so a new operation must take the
// same place here and in kCompositeMethods. The null first entry is the composite pointer, and it
// is how compositeOf tells a single object from a composite.
constexpr ztsMethods kSingleMethods = {
    nullptr,          &ZTSInSetup,        &ztsInReset,      &ztsSetVarList,
    &ztsSetIdVar,     &ztsSetOptionA,     &ztsSetStart,     &ztsSetEnd,
    &ztsSetExtendTo,  &ztsSetInterval,    &ztsSetAlign,     &ztsSetAccumulate,
    &ztsExtendIndex,  &ztsGetSeries,      &ztsGetSeriesPtr, &ztsAccumSeries,
    &ztsGetAccSeries, &ztsGetAccVarPtr,   &ztsNextBy,       &ztsReadObs,
    &ztsFreeCache,    &ztsIsIdVar,        &ztsFindSeries,   &ztsDefSeries,
    &ztsHasVar,       &ztsSetSeriesCount, &ztsSetIdFormat,  &ztsSetOptionB,
    &ztsSetOptionC,   &ztsMatchBy,        &ztsAlignBy,      &ztsSetOptionD};

// The copy of a data set's node that the object keeps.
void copyNode(seriesInputDataSet& to, const dataSetDescription& from) {
  // Starting from an empty request keeps anything left by an earlier data set from staying beside
  // the new handle.
  to.request = dataSetRequest{};
  to.request.dataSet = from.handle;
  std::memcpy(to.library, from.library, sizeof to.library);
  to.member = from.member;
  to.label = from.label;
  to.fullName = from.fullName;
}

// The time-ID axis copied into the period axis, which keeps its own value
// array (the two must never share one).
void copyToPeriodAxis(ZTSInObject* o) {
  // Size and capacity are saved with the pointer because they describe that array. If the time-ID
  // axis's capacity came across, ZTSInPeriodBuf could take a short period array for one that is
  // large enough.
  double* values = o->periods.values;
  const std::int32_t size = o->periods.size;
  const std::int32_t capacity = o->periods.capacity;
  o->periods = o->timeId;
  o->periods.values = values;
  o->periods.size = size;
  o->periods.capacity = capacity;
}

// ---- the composite ---------------------------------------------------------
// The settings go to the outer object and then to every member; the
// definitions, BY-group operations, set-up, reading and series access are
// in zts_composite.cc.

struct compositeTable {
  // This must stay the first member. The object's methods pointer refers to it, and ZTSInRelease
  // hands that same pointer back as the address of the whole block.
  ztsMethods methods;
  compositeRecord record;
};

// Gives null for a single object and for one without a method table, so callers need only this one
// test.
compositeRecord* compositeOf(ZTSInObject* o) {
  return o != nullptr && o->methods != nullptr ? o->methods->composite
                                               : nullptr;
}

template <class F>
void eachMember(ZTSInObject* o, F f) {
  // Does nothing while the member array is not there, as when its allocation failed in
  // ZTSInCreateMulti. The primary's member, at index 0, is visited like the others.
  compositeRecord* c = compositeOf(o);
  if (c == nullptr || c->members == nullptr) return;
  for (int i = 0; i < c->memberCount; ++i) f(&c->members[i]);
}

// ZTSInCreateMulti copies this table for each composite and then replaces the null first entry
// with the address of that composite's own record. The setting lambdas go through each member's
// own table, so members are set exactly as standalone objects would be.
constexpr ztsMethods kCompositeMethods = {
    nullptr,
    &compSetup,
    &compReset,
    &compSetVarList,
    &compSetIdVar,
    [](ZTSInObject* o, int v, double x) {
      ztsSetOptionA(o, v, x);
      eachMember(o,
                 [&](ZTSInObject* m) { m->methods->ztsSetOptionA(m, v, x); });
    },
    [](ZTSInObject* o, double d, std::uint8_t f) {
      ztsSetStart(o, d, f);
      eachMember(o, [&](ZTSInObject* m) { m->methods->ztsSetStart(m, d, f); });
    },
    [](ZTSInObject* o, double d, std::uint8_t f) {
      ztsSetEnd(o, d, f);
      eachMember(o, [&](ZTSInObject* m) { m->methods->ztsSetEnd(m, d, f); });
    },
    [](ZTSInObject* o, double d, std::uint8_t f) {
      ztsSetExtendTo(o, d, f);
      eachMember(o,
                 [&](ZTSInObject* m) { m->methods->ztsSetExtendTo(m, d, f); });
    },
    [](ZTSInObject* o, const intervalDescriptor* iv) {
      // The copy is taken before anything is stored, because iv may point into an axis that these
      // calls overwrite. Each member then gets a fresh copy. iv must not be null here, as it is
      // read at once.
      const intervalDescriptor copy = *iv;
      ztsSetInterval(o, &copy);
      eachMember(o, [&](ZTSInObject* m) {
        const intervalDescriptor c = copy;
        m->methods->ztsSetInterval(m, &c);
      });
    },
    [](ZTSInObject* o, char a) {
      ztsSetAlign(o, a);
      eachMember(o, [&](ZTSInObject* m) { m->methods->ztsSetAlign(m, a); });
    },
    [](ZTSInObject* o, std::uint32_t s) {
      // The status returned is that of the last member; the outer object's own is returned only
      // when there are no members.
      int r = ztsSetAccumulate(o, s);
      eachMember(
          o, [&](ZTSInObject* m) { r = m->methods->ztsSetAccumulate(m, s); });
      return r;
    },
    &compExtendIndex,
    &compGetSeries,
    &compGetSeriesPtr,
    &compAccumSeries,
    &compGetAccSeries,
    &compGetAccVarPtr,
    &compNextBy,
    &compReadObs,
    &compFreeCache,
    &compIsIdVar,
    &compFindSeries,
    &compDefSeries,
    &compHasVar,
    &compSetSeriesCount,
    [](ZTSInObject* o, const formatDescription* f) {
      // Statuses are bits, so they are combined: one member's failure is not hidden by a later
      // success, and the result may hold several bits. Members are still set when the outer object
      // fails.
      int r = ztsSetIdFormat(o, f);
      eachMember(
          o, [&](ZTSInObject* m) { r |= m->methods->ztsSetIdFormat(m, f); });
      return r;
    },
    [](ZTSInObject* o, int v, std::uint8_t f) {
      ztsSetOptionB(o, v, f);
      eachMember(o,
                 [&](ZTSInObject* m) { m->methods->ztsSetOptionB(m, v, f); });
    },
    [](ZTSInObject* o, int v, std::uint8_t f) {
      ztsSetOptionC(o, v, f);
      eachMember(o,
                 [&](ZTSInObject* m) { m->methods->ztsSetOptionC(m, v, f); });
    },
    &compMatchBy,
    &compAlignBy,
    [](ZTSInObject* o, int v) {
      ztsSetOptionD(o, v);
      eachMember(o, [&](ZTSInObject* m) { m->methods->ztsSetOptionD(m, v); });
    },
};

}  // namespace

// ---- construction
// ------------------------------------------------------------

void ZTSInSetAllocator(ZTSInObject* object, allocatorOps* allocator) {
  // Must come before construction, since allocate returns null without an allocator and creation
  // then ends in kNoMemory. It should not change while the object holds blocks, because
  // ZTSInRelease gives them back to whichever allocator is set at that time.
  if (object != nullptr) object->allocator = allocator;
}

// The object gets its own copy of the table, which ZTSInRelease gives back. An object that already
// has a table must be released first, as the pointer is overwritten here.
int ZTSInCreate(ZTSInObject* o, const dataSetDescription* node) {
  if (o == nullptr) return zts::kNullObject;
  void* block = allocate(o, sizeof(ztsMethods), kTable);
  if (block == nullptr) return zts::kNoMemory;
  o->methods = new (block) ztsMethods(kSingleMethods);
  if (node != nullptr) copyNode(o->dataSet, *node);
  return 0;
}

// After kNoMemory the object may be partly built and still needs ZTSInRelease. Each block is
// recorded as soon as it is usable, so that the release can find it.
int ZTSInCreateMulti(ZTSInObject* o, const dataSetDescription* primary, int n,
                     const dataSetDescription* const* nodes) {
  if (o == nullptr) return zts::kNullObject;
  if (n < 0 || (n > 0 && nodes == nullptr)) return zts::kBadCall;
  void* block = allocate(o, sizeof(compositeTable), kTable);
  if (block == nullptr) return zts::kNoMemory;
  auto* table = new (block) compositeTable{kCompositeMethods, {}};
  // The table points into its own block, so the block cannot be copied elsewhere without setting
  // this pointer again.
  table->methods.composite = &table->record;
  table->record.owner = o;
  o->methods = &table->methods;
  if (primary != nullptr) copyNode(o->dataSet, *primary);

  void* members = allocate(
      o, std::int64_t{n + 1} * std::int64_t(sizeof(ZTSInObject)), kTable);
  if (members == nullptr) return zts::kNoMemory;
  auto* m = static_cast<ZTSInObject*>(members);
  // Every member is constructed before the array is recorded, so a release after a failure further
  // down finds null pointers, not raw memory, in members that have no table yet.
  for (int i = 0; i <= n; ++i) new (&m[i]) ZTSInObject{};
  table->record.members = m;
  table->record.memberCount = n + 1;
  table->record.additional = n;
  // Member 0 stands for the primary, so further data set i is nodes[i - 1]. With n = 2 there are
  // three members: the primary, nodes[0] and nodes[1].
  for (int i = 0; i <= n; ++i) {
    m[i].allocator = o->allocator;
    if (ZTSInCreate(&m[i], i == 0 ? primary : nodes[i - 1]) != 0)
      return zts::kNoMemory;
  }
  return 0;
}

void ZTSInRelease(ZTSInObject* o) {
  if (o == nullptr) return;
  if (compositeRecord* c = compositeOf(o);
      c != nullptr && c->members != nullptr) {
    // Both calls run while the members are still whole. The loop then empties each member, and
    // only after that is the array holding them given back. Members have single-object tables, so
    // the recursion goes one level deep.
    compReleaseMemberSeries(o);
    compForgetShared(o);
    for (int i = 0; i < c->memberCount; ++i) ZTSInRelease(&c->members[i]);
    release(o, c->members);
    c->members = nullptr;
  }
  for (seriesStore* s : {&o->observations, &o->accumulated}) {
    // A store's file is closed only when both of its pointers are set; its cache is released
    // either way.
    if (s->source != nullptr && s->companion != nullptr)
      ztclose(s->source, s->companion);
    release(o, s->cache);
  }
  // If the two axes do point to the same array, it is released once, through timeId.
  if (o->periods.values != o->timeId.values) release(o, o->periods.values);
  release(o, o->timeId.values);
  release(o, o->workBuffer);
  release(o, o->rowPeriods);
  release(o, o->dataSet.values);
  // Comes after all work with the composite, because its record lies in this same block.
  release(o, const_cast<ztsMethods*>(o->methods));
  // The allocator survives the reset, so the object can be constructed again without
  // ZTSInSetAllocator. A second release finds only null pointers and does nothing.
  allocatorOps* allocator = o->allocator;
  *o = ZTSInObject{};
  o->allocator = allocator;
}

// ---- settings
// ----------------------------------------------------------------

int ztsSetVarList(ZTSInObject* o, int byCount, const std::int32_t* by,
                  int seriesCount, seriesEntry* entries) {
  if (o == nullptr) return zts::kNullObject;
  // A null list leaves the earlier one in place, so BY variables and series can be set in separate
  // calls. The arrays are not copied; they must outlive their use by the object.
  if (by != nullptr) {
    o->byCount = byCount;
    o->byNumbers = by;
  }
  if (entries != nullptr) {
    o->seriesCount = seriesCount;
    o->series = entries;
  }
  return 0;
}

int ztsSetIdVar(ZTSInObject* o, dataSetRequest* dataSet, int number) {
  if (o == nullptr) return zts::kNullObject;
  timeAxis& axis = o->timeId;
  // A negative number unbinds the ID variable, and ZTSInAddTime then generates the IDs. A number
  // of 0 has the same effect there, since it also requires idNumber above 0.
  if (number < 0) {
    axis.idBound = 0;
  } else {
    axis.idBound = 1;
    axis.idNumber = number;
    dataSetHandle* ds = dataSet != nullptr ? dataSet->dataSet : nullptr;
    xdsattrn(ds, kAttrnTimeId, &number, 1);
    variableDescription d;
    int status = xdsvinfo(ds, number, &d);
    if (status != 0) {
      xcdstat(nullptr, status);
      return zts::kHostFailed;
    }
    axis.idNameLength = d.nameLength;
    txpad(d.name, d.nameLength, axis.idName, 32);
    axis.idLabelLength = d.labelLength;
    txpad(d.label, d.labelLength, axis.idLabel, 256);
    axis.formatNumber = 99;
    // A format may be known by name only, with number 0. The description is therefore read again
    // after the host has resolved it, and the number is taken only if it is now positive;
    // otherwise 99 stays.
    if (d.formatNumber > 0 || d.formatNameLength > 0) {
      // The variable's display format, resolved by the host.
      if (xdsvfmt(currentSession(), ds, kFormatKind, &number, 1) >= 0 &&
          xdsvinfo(ds, number, &d) == 0 && d.formatNumber > 0)
        axis.formatNumber = d.formatNumber;
    }
  }
  // Done for binding and unbinding alike, so that the period axis follows the time-ID axis.
  copyToPeriodAxis(o);
  return 0;
}

// Belongs before ztsSetIdFormat: it overwrites the format name and widths, and the number too when
// the interval's default format is found.
void ztsSetInterval(ZTSInObject* o, const intervalDescriptor* interval) {
  if (o == nullptr || interval == nullptr) return;
  timeAxis& axis = o->timeId;
  axis.interval = *interval;
  axis.intervalNameLength = interval->nameLength;
  txpad(interval->name, interval->nameLength, axis.intervalName, 32);
  // The interval's default display format for the time ID.
  char name[kFormatNameMax];
  // The whole field is copied below, not just length characters, so the rest of it has to be
  // blank.
  std::memset(name, ' ', sizeof name);
  std::int16_t length = 0, width = 0, shortWidth = 0;
  zintfmt(interval, name, &length, &width, &shortWidth);
  std::memcpy(axis.formatName, name, sizeof axis.formatName);
  axis.formatNameLength = length;
  axis.formatWidth = width;
  axis.formatShortWidth = shortWidth;
  if (length > 0) {
    int number = 0;
    if (xfmfind(currentSession(), name, length, kFormatKind, nullptr,
                &number) == 0)
      axis.formatNumber = number;
  }
  // A later date interval ends the datetime handling of an earlier one.
  axis.datetime = interval->kind == kKindDatetime ? 1 : 0;
}

void ztsSetAlign(ZTSInObject* o, char alignment) {
  if (o != nullptr) o->timeId.alignment = alignment;
}

int ztsSetAccumulate(ZTSInObject* o, std::uint32_t statistic) {
  if (o == nullptr) return zts::kNullObject;
  // The code is stored whatever ZTSAccumName returns, so a nonzero status does not mean that the
  // former statistic is still in force.
  o->accumCode = static_cast<std::int32_t>(statistic);
  return ZTSAccumName(statistic, &o->accumNameLength, o->accumName,
                      &o->accumLabelLength, o->accumLabel);
}

int ztsSetIdFormat(ZTSInObject* o, const formatDescription* format) {
  if (o == nullptr) return zts::kNullObject;
  if (format == nullptr) return zts::kBadCall;
  // The name is looked up and tested before anything is stored, so a refused format leaves the
  // axis as it was.
  char name[32];
  std::memset(name, ' ', sizeof name);
  xfmname(currentSession(), static_cast<int>(format->number), name);
  const int length = trimlen(name, 32);
  if (std::memchr(name, '$', static_cast<std::size_t>(length)) != nullptr)
    return zts::kBadCall;  // a character format cannot show a time ID
  timeAxis& axis = o->timeId;
  axis.formatSet = 1;
  axis.formatNumber = static_cast<std::int32_t>(format->number);
  axis.formatWidth = format->width;
  axis.formatShortWidth = format->width;
  std::memcpy(axis.formatName, name, sizeof axis.formatName);
  axis.formatNameLength = static_cast<std::int16_t>(length);
  formatText text;
  fmttext(format, &text);
  axis.formatTextLength = text.length;
  std::memcpy(axis.formatText, text.text, sizeof axis.formatText);
  return 0;
}

// The date is kept as given and moved to the begin of its interval only when periods are counted.
// Without an ID variable it also dates the rows, so it must be set before the first row is read. A
// missing value unsets it.
void ztsSetStart(ZTSInObject* o, double date, std::uint8_t flag) {
  if (o == nullptr) return;
  o->start = date;
  o->startFlag = flag;
}

void ztsSetEnd(ZTSInObject* o, double date, std::uint8_t flag) {
  if (o == nullptr) return;
  o->end = date;
  o->endFlag = flag;
}

void ztsSetExtendTo(ZTSInObject* o, double date, std::uint8_t flag) {
  if (o == nullptr) return;
  o->extendTo = date;
  o->extendFlag = flag;
}

void ztsSetOptionA(ZTSInObject* o, int value, double number) {
  if (o == nullptr) return;
  o->optionA = value;
  o->optionAValue = number;
}

void ztsSetOptionB(ZTSInObject* o, int value, std::uint8_t flag) {
  if (o == nullptr) return;
  o->optionB = value;
  o->optionBFlag = flag;
}

void ztsSetOptionC(ZTSInObject* o, int value, std::uint8_t flag) {
  if (o == nullptr) return;
  o->optionC = value;
  o->optionCFlag = flag;
}

void ztsSetOptionD(ZTSInObject* o, int value) {
  if (o != nullptr) o->timeId.optionD = value;
}

// ---- series definitions and lookups
// -------------------------------------------

int ztsDefSeries(ZTSInObject* o, int k, int kind, dataSetHandle* dataSet,
                 int number, int value1, int value2) {
  if (o == nullptr) return zts::kNullObject;
  // The null test is separate because an object created without a node may have a null handle too,
  // and the two would then compare equal.
  if (dataSet == nullptr || dataSet != o->dataSet.handle())
    return zts::kBadCall;
  if (o->series == nullptr || k < 0) return zts::kBadCall;
  return ZTSInFillEntry(o, k, kind, dataSet, number, value1, value2, o);
}

int ztsSetSeriesCount(ZTSInObject* o, int count) {
  if (o == nullptr) return zts::kNullObject;
  // A count of 0 or less keeps the present count but still renumbers the entries. The array must
  // hold at least seriesCount of them.
  if (count > 0) o->seriesCount = count;
  if (o->series != nullptr)
    for (int i = 0; i < o->seriesCount; ++i) o->series[i].indexInOwner = i;
  return 0;
}

int ztsFindSeries(ZTSInObject* o, int count, dataSetHandle* dataSet, int number,
                  int kind) {
  if (o == nullptr || o->series == nullptr) return 0;
  if (dataSet == nullptr || dataSet != o->dataSet.handle()) return 0;
  // A negative or too large count means all series, while 0 searches none.
  if (count < 0 || count > o->seriesCount) count = o->seriesCount;
  for (int i = 1; i <= count; ++i) {
    const seriesEntry& e = o->series[i - 1];
    // Positions are counted from 1 so that 0 can mean not found, and the first match wins. For
    // variables 7, 4, 7 of kinds 1, 1, 2, a search for 7 gives 3 with kind 2 and 1 with kind 0.
    if (e.number == number && (kind <= 0 || kind == e.kind)) return i;
  }
  return 0;
}

int ztsIsIdVar(ZTSInObject* o, dataSetHandle*, int number) {
  // The data set argument is ignored. Requiring a positive number keeps 0 from matching an
  // idNumber of 0.
  return o != nullptr && number > 0 && number == o->timeId.idNumber ? 1 : 0;
}

// Looks only at the BY variables, not at the series or the time ID. With BY numbers 3 and -5,
// asking for 5 gives 1.
int ztsHasVar(ZTSInObject* o, dataSetHandle* dataSet, int number) {
  if (o == nullptr || o->byNumbers == nullptr) return 0;
  if (dataSet == nullptr || dataSet != o->dataSet.handle()) return 0;
  for (int i = 0; i < o->byCount; ++i)
    if (std::abs(o->byNumbers[i]) == number) return 1;  // DESCENDING < 0
  return 0;
}

}  // namespace zov
