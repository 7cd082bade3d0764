// Definitions, BY-group operations and set-up of a composite series-input
// object.
#include "tsdata/zts_composite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "interval/step.h"
#include "numeric/whole_number.h"
#include "tsdata/utility_files.h"
#include "tsdata/zts_accumulate.h"
#include "tsdata/zts_helpers.h"
#include "tsdata/zts_internal.h"
#include "tsdata/zts_object.h"
#include "zov/bind/datasets.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"

namespace zov {
namespace {

using ztsdetail::allocate;
using ztsdetail::kWhole;
using ztsdetail::release;

// Null here means the object has no composite record. members() then yields an empty range, so the
// member loops below run zero times and primaryOf() returns null.
compositeRecord* recordOf(ZTSInObject* o) {
  return o != nullptr && o->methods != nullptr ? o->methods->composite
                                               : nullptr;
}

// The members (primary first), or none.
struct memberRange {
  // The defaults describe an empty range: begin() and end() are both null, which a range-for
  // handles without entering its body. The range points into the composite record's own array, so
  // members are changed in place.
  ZTSInObject* first = nullptr;
  int count = 0;
  ZTSInObject* begin() const { return first; }
  ZTSInObject* end() const { return first + count; }
};
memberRange members(ZTSInObject* o) {
  compositeRecord* c = recordOf(o);
  if (c == nullptr || c->members == nullptr) return {};
  return {c->members, c->memberCount};
}

// Both blanks and zero bytes count as padding, so "WORK" in a field of 8 gives 4 and a field of
// nothing but padding gives 0.
int trimmedLength(const char* text, int n) {
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == 0)) --n;
  return n;
}

// The failure context of the outer object names a member's data set.
void recordFailure(ZTSInObject* o, ZTSInObject* m, bool withName) {
  // Only the address of the member's data set is kept, so the context stays valid no longer than
  // the member does. Without a name the length is 0 and the field is blank, so a name from an
  // earlier failure cannot linger.
  o->failureDataSet = &m->dataSet;
  o->failureNameLength = withName ? m->failureNameLength : 0;
  std::memset(o->failureName, ' ', sizeof o->failureName);
  if (withName)
    std::memcpy(o->failureName, m->failureName, sizeof o->failureName);
}

}  // namespace

// Members are set up in order, primary first, and the first failure ends the loop: members before
// it stay set up, those after it are untouched.
int compSetup(ZTSInObject* o) {
  for (ZTSInObject& m : members(o)) {
    const int r = m.methods->ZTSInSetup(&m);
    if (r != 0) {
      recordFailure(o, &m, true);
      return r;
    }
  }
  return 0;
}

int compReset(ZTSInObject* o) {
  // The series count must already be defined, because it is copied into both stores below.
  if (o == nullptr || o->seriesCount <= 0) return zts::kBadCall;
  for (seriesStore* s : {&o->observations, &o->accumulated}) {
    s->seriesCount = o->seriesCount;
    s->firstHeld = -1;
    s->perBlock = 1;
    s->cache = nullptr;  // the composite's caches are its members'
    s->cacheCapacity = 0;
  }
  o->trace = 0;
  o->rowsWithValue = 0;
  // The buffer pointer itself stays. With a capacity of 0, the next compGetAccVarPtr that needs
  // the buffer releases the old one and allocates again.
  o->workCapacity = 0;
  int result = 0;
  for (ZTSInObject& m : members(o)) {
    const int r = m.methods->ztsInReset(&m);
    // Status 2 gets a message naming the member's library and data set, but the loop goes on so
    // that the remaining members are reset too.
    if (r == 2) {
      const attributeText& name = m.dataSet.member;
      xmsput0(882, 1050,
              {msgArg::chars(trimmedLength(m.dataSet.library, 8),
                             m.dataSet.library),
               msgArg::chars(name.length, name.text)});
    }
    // Statuses are combined bit by bit, so the result can carry several members' failures at once
    // and need not equal any single status.
    result |= r;
  }
  return result;
}

// A null list leaves the earlier definition in place, so the BY variables and the series can be
// given in separate calls. Both arrays are kept by address and must outlive their use by the
// object.
int compSetVarList(ZTSInObject* o, int byCount, const std::int32_t* by,
                   int seriesCount, seriesEntry* entries) {
  if (o == nullptr) return zts::kNullObject;
  if (by != nullptr) {
    o->byCount = byCount;
    o->byNumbers = by;
  }
  if (entries != nullptr) {
    o->seriesCount = seriesCount;
    o->series = entries;
  }
  if (o->byNumbers == nullptr || o->byCount <= 0) return 0;
  // A host call that fails while the members are grouped is reported and
  // answered with 16, the status the composite's callers test for it.
  memberRange ms = members(o);
  if (ms.count == 0) return 0;
  // The BY numbers refer to the primary's data set, so the primary takes the list unchanged. Other
  // members number their variables differently and get a list of their own below.
  ZTSInObject& p = ms.first[0];
  p.byCount = o->byCount;
  p.byNumbers = o->byNumbers;
  for (int i = 1; i < ms.count; ++i) {
    ZTSInObject& m = ms.first[i];
    int j = 0;
    // Counts how many leading BY variables the member also has, matched by name. The count stops
    // at the first one absent: with BY variables A B C and a member holding A and C, j ends at 1
    // and the member is grouped by A alone.
    for (; j < o->byCount; ++j) {
      variableDescription d;
      // A BY number can be negative, and the look-up needs the plain variable number, hence the
      // absolute value.
      int status = xdsvinfo(p.dataSet.handle(), std::abs(o->byNumbers[j]), &d);
      if (status != 0) {
        xcdstat(nullptr, status);
        return zts::kFileFailed;
      }
      int number = 0;
      status = xdsvnum(m.dataSet.handle(), d.name, d.nameLength, &number, 0);
      // This test must come before the general one for negative statuses: an absent variable only
      // ends the common prefix, while other failures end the whole call.
      if (status == kNoSuchVariable) break;
      if (status < 0) {
        xcdstat(nullptr, status);
        return zts::kFileFailed;
      }
    }
    if (j == 0) continue;  // none of them: the member stays ungrouped
    int status = xbyset(p.dataSet.handle(), m.dataSet.handle(), j);
    if (status < 0) {
      xcdstat(nullptr, status);
      return zts::kFileFailed;
    }
    // The numbers are read back from the member after xbyset, since they must be the variable
    // numbers of the member's own data set.
    int count = 0;
    const int* numbers = nullptr;
    status = xbyvars(m.dataSet.handle(), &count, &numbers, 0, 0, 0, 0, 85);
    if (status < 0) {
      xcdstat(nullptr, status);
      return zts::kFileFailed;
    }
    m.byCount = count;
    m.byNumbers = numbers;
  }
  return 0;
}

// The outer object is set first because the members' look-ups use the ID name held in its timeId.
// If that fails, no member is touched.
int compSetIdVar(ZTSInObject* o, dataSetRequest* dataSet, int number) {
  int result = ztsSetIdVar(o, dataSet, number);
  if (result != 0 || members(o).count == 0) return result;
  for (ZTSInObject& m : members(o)) {
    // The number given belongs to one data set, so for a positive number each member looks the
    // variable up by name and uses its own. A number of 0 or less names no variable and is passed
    // on as it is.
    int own = number;
    if (number > 0) {
      const int status = xdsvnum(m.dataSet.handle(), o->timeId.idName,
                                 o->timeId.idNameLength, &own, 0);
      if (status < 0 || own <= 0) {
        // Every failed look-up is reported, a missing variable included.
        if (status < 0) xcdstat(nullptr, status);
        // Returning here leaves this member and those after it with their earlier ID definition.
        return result | zts::kMissingId;
      }
    }
    result |= m.methods->ztsSetIdVar(&m, &m.dataSet.request, own);
    m.timeId.anyOrder = o->timeId.anyOrder;
  }
  return result;
}

// The primary alone decides whether there is another group. Only when it returns a positive status
// are the other members aligned to it, and its status is what the caller gets.
int compNextBy(ZTSInObject* o) {
  memberRange ms = members(o);
  if (ms.count == 0) return 0;
  ZTSInObject& p = ms.first[0];
  const int r = p.methods->ztsNextBy(&p);
  if (r > 0)
    for (int i = 1; i < ms.count; ++i) {
      ZTSInObject& m = ms.first[i];
      // A failed alignment is noted in the failure context but does not change the result of this
      // call. What counts later is the member's alignResult, from which compReadObs chooses
      // between reading, keeping and filling.
      if (m.methods->ztsAlignBy(&m, &p) != 0) recordFailure(o, &m, false);
      // A member that kept its group but has no periods of it is read
      // again, whatever status the rewind gave.
      if (m.alignResult == -1 && m.periods.size == 0) m.alignResult = 0;
    }
  o->nextGroupResult = r;
  return r;
}

// Every member is asked, even after one has failed, and the statuses are combined bit by bit.
int compMatchBy(ZTSInObject* o, ZTSInObject* other, int allowPartial) {
  int result = 0;
  for (ZTSInObject& m : members(o))
    result |= m.methods->ztsMatchBy(&m, other, allowPartial);
  return result;
}

// Aligns the whole composite to a primary outside it. Unlike compMatchBy, the result is the status
// of the last member that failed, not a combination, and the failure context names that same
// member.
int compAlignBy(ZTSInObject* o, ZTSInObject* primary) {
  int result = 0;
  bool allNegative = true;
  for (ZTSInObject& m : members(o)) {
    const int r = m.methods->ztsAlignBy(&m, primary);
    if (r != 0) {
      recordFailure(o, &m, false);
      result = r;
    }
    if (m.alignResult >= 0) allNegative = false;
  }
  // The outer object reports -1 only when each member's own alignResult is negative. One member at
  // 0 or above is enough to give the plain result, and so does a composite without members.
  o->alignResult = allNegative && members(o).count > 0 ? -1 : result;
  return result;
}

int compDefSeries(ZTSInObject* o, int k, int kind, dataSetHandle* dataSet,
                  int number, int value1, int value2) {
  if (o == nullptr) return zts::kNullObject;
  if (o->series == nullptr || k < 0 || dataSet == nullptr) return zts::kBadCall;
  // The member is found by its data set handle, and the first match wins. A data set belonging to
  // no member is refused, since the entry needs an owner to read it.
  for (ZTSInObject& m : members(o))
    if (m.dataSet.handle() == dataSet)
      return ZTSInFillEntry(o, k, kind, dataSet, number, value1, value2, &m);
  return zts::kBadCall;
}

// The arrays go back through the outer object because compSetSeriesCount allocates them through
// it. Setting the counts to 0 matters as well: that method then counts upward from them.
void compReleaseMemberSeries(ZTSInObject* o) {
  for (ZTSInObject& m : members(o)) {
    release(o, m.series);
    m.series = nullptr;
    m.seriesCount = 0;
  }
}

// Distributes the outer entries among their owners in two passes: count and allocate, then copy.
// With owners P, M, P the primary gets two slots and M one, and the outer entries receive
// indexInOwner 0, 0 and 1. Call it again whenever entries change, as the members work on copies.
int compSetSeriesCount(ZTSInObject* o, int count) {
  if (o == nullptr) return zts::kNullObject;
  // A count of 0 or less keeps the present one and only rebuilds the members' arrays.
  if (count > 0) o->seriesCount = count;
  compReleaseMemberSeries(o);
  if (o->series == nullptr) return 0;
  for (int k = 0; k < o->seriesCount; ++k)
    if (o->series[k].owner != nullptr) ++o->series[k].owner->seriesCount;
  for (ZTSInObject& m : members(o)) {
    if (m.seriesCount > 0) {
      void* block = allocate(
          o, std::int64_t{m.seriesCount} * std::int64_t(sizeof(seriesEntry)),
          kWhole);
      if (block == nullptr) return zts::kNoMemory;
      m.series = static_cast<seriesEntry*>(block);
    }
    // The count has served to size the array; from here it is the next free slot for the copying
    // pass, which brings it back to the same total.
    m.seriesCount = 0;
  }
  for (int k = 0; k < o->seriesCount; ++k) {
    seriesEntry& e = o->series[k];
    ZTSInObject* m = e.owner;
    if (m == nullptr || m->series == nullptr) continue;
    // The member's copy is renumbered to its place within the member, while the outer entry keeps
    // its own index and learns only where the copy lies. compReadObs and the getters depend on
    // that link.
    m->series[m->seriesCount] = e;
    m->series[m->seriesCount].index = m->seriesCount;
    m->series[m->seriesCount].indexInOwner = m->seriesCount;
    e.indexInOwner = m->seriesCount;
    ++m->seriesCount;
  }
  return 0;
}

// The result is a position counted from 1, so that 0 can mean not found; subtract 1 before using
// it as an entry index. A count outside the range searches all entries, and a kind of 0 or less
// matches any kind.
int compFindSeries(ZTSInObject* o, int count, dataSetHandle* dataSet,
                   int number, int kind) {
  if (o == nullptr || o->series == nullptr || dataSet == nullptr) return 0;
  if (count < 0 || count > o->seriesCount) count = o->seriesCount;
  for (int i = 1; i <= count; ++i) {
    const seriesEntry& e = o->series[i - 1];
    if (e.owner != nullptr && e.owner->dataSet.handle() == dataSet &&
        e.number == number && (kind <= 0 || kind == e.kind))
      return i;
  }
  return 0;
}

// Only the primary's ID variable counts, because the primary sets the time index; an ID variable
// in another member's data set gives 0.
int compIsIdVar(ZTSInObject* o, dataSetHandle* dataSet, int number) {
  memberRange ms = members(o);
  if (ms.count == 0 || dataSet != ms.first[0].dataSet.handle()) return 0;
  return number > 0 && number == ms.first[0].timeId.idNumber ? 1 : 0;
}

// Variable numbers mean something only within their data set, so a member is asked only when its
// handle matches.
int compHasVar(ZTSInObject* o, dataSetHandle* dataSet, int number) {
  for (ZTSInObject& m : members(o))
    if (m.dataSet.handle() == dataSet &&
        m.methods->ztsHasVar(&m, dataSet, number) != 0)
      return 1;
  return 0;
}

}  // namespace zov

// ---- reading and series access ---------------------------------------------

namespace zov {
namespace {

using ztsdetail::dateGiven;
using ztsdetail::meterStart;
using ztsdetail::meterStop;

ZTSInObject* primaryOf(ZTSInObject* o) {
  memberRange ms = members(o);
  return ms.count > 0 ? &ms.first[0] : nullptr;
}

void missingFill(double* v, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) v[i] = kMissing;
}

// The checks of M after its read (or its kept group) against P: 0 or
// 0x10000 when M cannot be placed.
int placeMember(ZTSInObject* p, ZTSInObject* m) {
  // For this kind of interval the rows must agree in number. The member's ID name is put in its
  // failure context first, because the caller copies that context to the outer object.
  if (p->timeId.interval.kind == kKindObs && m->rowsRead != p->rowsRead) {
    m->failureNameLength = m->timeId.idNameLength;
    std::memcpy(m->failureName, m->timeId.idName, sizeof m->failureName);
    return zts::kNotPlaceable;
  }
  // Same rows: the row counts equal and either the same first and last IDs
  // without repeated IDs, or the same period in every row read.
  m->observationAlignment = memberAlignment{};
  if (m->rowsRead == p->rowsRead) {
    bool same = m->repeatedIds == 0 && p->repeatedIds == 0 &&
                m->firstTimeId == p->firstTimeId &&
                m->lastTimeId == p->lastTimeId;
    // The quick comparison of first and last IDs proves nothing once IDs repeat, so the periods
    // are compared row by row, up to the first difference.
    if (!same && m->rowPeriods != nullptr && p->rowPeriods != nullptr) {
      same = true;
      for (std::int32_t i = 0; i < p->rowsRead && same; ++i)
        same = m->rowPeriods[i] == p->rowPeriods[i];
    }
    m->observationAlignment.usable = same ? 1 : 0;
  }
  // Periods: M's place on P's index.
  const intervalDescriptor* iv = &p->periods.interval;
  // Offsets are counted in intervals from P's ends to M's. With P on periods 10 to 19 and M on 8
  // to 15, they are -2 and -4: M's first 2 periods are skipped, nothing is filled in front, and
  // the last 4 of P's periods are filled.
  const double a = zintck2(iv, p->firstPeriod, m->firstPeriod);
  const double b = zintck2(iv, p->lastPeriod, m->lastPeriod);
  memberAlignment& al = m->periodAlignment;
  al = memberAlignment{};
  // An offset no int holds (seconds over centuries) cannot be placed.
  if (!fitsInt32(a) || !fitsInt32(b)) return zts::kNotPlaceable;
  const auto d0 = static_cast<std::int32_t>(a);
  const auto d1 = static_cast<std::int32_t>(b);
  al.firstOffset = d0;
  al.skip = std::max(-d0, 0);
  al.lastOffset = d1;
  al.tailExcess = std::max(d1, 0);
  al.totalExcess = al.skip + al.tailExcess;
  // At least one of M's periods must fall on P's index.
  if (al.totalExcess >= ZTSInNumPeriods(m)) return zts::kNotPlaceable;
  al.leadingFill = std::max(d0, 0);
  al.trailingFill = std::max(-d1, 0);
  al.usable = 1;
  return 0;
}

// The identity placement of a member laid on P's index.
void identity(ZTSInObject* m) {
  m->observationAlignment = memberAlignment{};
  m->observationAlignment.usable = 1;
  m->periodAlignment = memberAlignment{};
  m->periodAlignment.usable = 1;
}

// When this holds, the getters can hand out the member's accumulated series directly, without the
// shifted copy of ZTSInAlignedAcc.
bool samePeriods(const ZTSInObject* p, const ZTSInObject* m) {
  return m->firstPeriod == p->firstPeriod && m->lastPeriod == p->lastPeriod &&
         ZTSInNumPeriods(m) == ZTSInNumPeriods(p);
}

// Entry k's owner and index in it; 0 to go on, else the getter's status.
int entryOf(ZTSInObject* o, int k, ZTSInObject** m, int* j) {
  if (o == nullptr) return zts::kNullObject;
  if (o->allocator == nullptr) return zts::kNotSetUp;
  if (k < 0 || k >= o->seriesCount || o->series == nullptr ||
      o->series[k].owner == nullptr || primaryOf(o) == nullptr)
    return zts::kBadCall;
  *m = o->series[k].owner;
  *j = o->series[k].indexInOwner;
  return 0;
}

// Passes a member's status through unchanged, noting the member in the outer object's failure
// context on the way.
int failed(ZTSInObject* o, ZTSInObject* m, int r) {
  if (r != 0) recordFailure(o, m, true);
  return r;
}

}  // namespace

// Makes the member look as if it had been read with P's rows and periods but without a single
// value, so the getters need no special case for it.
int ZTSInFillMember(ZTSInObject* p, ZTSInObject* m) {
  if (ztreset(m->observations.source) != 0 ||
      ztreset(m->accumulated.source) != 0)
    return zts::kFileFailed;
  const std::int32_t n = p->rowsRead;
  m->rowsRead = n;
  if (m->rowPeriodsCapacity < n) {
    release(m, m->rowPeriods);
    // The capacity is cleared before the allocation, so a failure cannot leave a size that
    // promises an array no longer there.
    m->rowPeriodsCapacity = 0;
    m->rowPeriods = static_cast<std::int32_t*>(
        allocate(m, 4 * std::int64_t{std::max(n, 1)}, kWhole));
    if (m->rowPeriods == nullptr) return zts::kNoMemory;
    m->rowPeriodsCapacity = std::max(n, 1);
  }
  m->firstPeriod = p->firstPeriod;
  m->lastPeriod = p->lastPeriod;
  m->periodsBefore = p->periodsBefore;
  m->periodsAfter = p->periodsAfter;
  m->observations.valuesPerSeries = n;
  m->accumulated.valuesPerSeries = n;
  // The period array can be the very array of the time IDs. Releasing it then would take away
  // values that timeId still points to.
  if (m->periods.values != m->timeId.values) release(m, m->periods.values);
  m->periods = m->timeId;
  // The assignment above copied the pointer along with the interval. It is cleared so that the
  // member gets a period array of its own and the copy of P's periods does not overwrite its ID
  // values.
  m->periods.values = nullptr;
  m->periods.size = ZTSInNumPeriods(p);
  m->periods.capacity = 0;
  if (const int status = ZTSInPeriodBuf(m); status != 0) return status;
  if (p->periods.values != nullptr)
    std::memcpy(m->periods.values, p->periods.values,
                8 * static_cast<std::size_t>(ZTSInNumPeriods(p)));
  if (n > 0 && p->rowPeriods != nullptr)
    std::memcpy(m->rowPeriods, p->rowPeriods, 4 * static_cast<std::size_t>(n));
  // The cache buffer of missing values; the old one is given back.
  release(m, m->observations.cache);
  m->observations.cache = nullptr;
  m->observations.cacheCapacity = 0;
  m->observations.firstHeld = -1;
  // At least one element is requested, so a primary without rows still gives the member a real
  // buffer.
  auto* buffer = static_cast<double*>(
      allocate(m, 8 * std::int64_t{std::max(n, 1)}, 0x2004));
  if (buffer == nullptr) return zts::kNoMemory;
  missingFill(buffer, std::max(n, 1));
  m->observations.cache = buffer;
  m->observations.cacheCapacity = std::max(n, 1);
  for (int j = 0; j < m->seriesCount; ++j) {
    // The same buffer of n missing values is written once for each series, in series order, and
    // the entry's counts are set to match: no values, n missing.
    if (ztput(m->observations.source, n, buffer) != 0) return zts::kFileFailed;
    seriesEntry& e = m->series[j];
    e.values = 0;
    e.missing = n;
    e.firstRow = e.lastRow = 0;
    e.firstId = e.lastId = 0;
  }
  identity(m);
  return 0;
}

int compReadObs(ZTSInObject* o) {
  ZTSInObject* p = primaryOf(o);
  if (o == nullptr || p == nullptr) return zts::kNullObject;
  meterStart(o);
  ZTSInClearCounts(o);
  const int r = p->methods->ztsReadObs(p);
  // A primary with a single period is still usable. The status is kept in r and returned at the
  // end, after the members have been read.
  if (r != 0 && r != zts::kOnePeriod) {
    recordFailure(o, p, true);
    return r;
  }
  memberRange ms = members(o);
  for (int i = 1; i < ms.count; ++i) {
    ZTSInObject* m = &ms.first[i];
    int rm = 0;
    bool check = true;
    // alignResult decides: 0 reads the member's group; -1 keeps what it already holds and only
    // places it again, since P's index may have changed; anything else means there is no group to
    // read, and the member is filled with missing values.
    if (m->alignResult == 0) {
      rm = m->methods->ztsReadObs(m);
      if (rm == zts::kNoPeriods) {
        // A group without periods is treated like an absent one. The placement check is skipped
        // because the fill has already set the identity placement.
        rm = ZTSInFillMember(p, m);
        check = false;
      } else if (rm == zts::kOnePeriod) {
        continue;
      } else if (rm != 0) {
        check = false;
      }
    } else if (m->alignResult != -1) {
      rm = ZTSInFillMember(p, m);
      check = false;
    }
    if (check) rm = placeMember(p, m);
    if (rm != 0 && rm != zts::kOnePeriod) {
      recordFailure(o, m, true);
      return r | rm;
    }
  }
  // The outer object shares the primary's read state and arrays.
  o->rowsRead = p->rowsRead;
  o->repeatedIds = p->repeatedIds;
  o->gaps = p->gaps;
  o->firstObservation = p->firstObservation;
  o->lastObservation = p->lastObservation;
  o->firstTimeId = p->firstTimeId;
  o->lastTimeId = p->lastTimeId;
  o->firstPeriod = p->firstPeriod;
  o->lastPeriod = p->lastPeriod;
  o->periodsBefore = p->periodsBefore;
  o->periodsAfter = p->periodsAfter;
  o->timeId.current = p->timeId.current;
  // The arrays from here on are borrowed, not copied. They remain the primary's, so
  // compExtendIndex refreshes the period pointer and compForgetShared drops the pointers.
  o->rowPeriods = p->rowPeriods;
  o->rowPeriodsCapacity = p->rowPeriodsCapacity;
  o->timeId.values = p->timeId.values;
  o->timeId.size = p->timeId.size;
  o->timeValueCapacity = p->timeValueCapacity;
  o->periods.values = p->periods.values;
  o->periods.size = p->periods.size;
  o->periods.capacity = p->periods.capacity;
  o->observations.valuesPerSeries = p->observations.valuesPerSeries;
  for (int k = 0; k < o->seriesCount && o->series != nullptr; ++k) {
    seriesEntry& e = o->series[k];
    if (e.owner == nullptr || e.owner->series == nullptr) continue;
    // Reading updates the members' copies of the entries, so the counts and the first and last
    // positions are brought back to the outer entries through indexInOwner.
    const seriesEntry& from = e.owner->series[e.indexInOwner];
    e.values = from.values;
    e.missing = from.missing;
    e.firstRow = from.firstRow;
    e.lastRow = from.lastRow;
    e.firstId = from.firstId;
    e.lastId = from.lastId;
  }
  meterStop(o);
  return r;
}

// Raw observations are never shifted: a member whose rows do not match the primary's is refused,
// and only its accumulated series can be had. The direct comparison also covers the primary
// itself, for which placeMember is not called.
int compGetSeries(ZTSInObject* o, int k, double* buffer) {
  ZTSInObject* m = nullptr;
  int j = 0;
  if (const int r = entryOf(o, k, &m, &j); r != 0) return r;
  ZTSInObject* p = primaryOf(o);
  // A member with P's rows hands its series out as it is.
  if ((p->firstTimeId == m->firstTimeId && p->lastTimeId == m->lastTimeId &&
       p->rowsRead == m->rowsRead) ||
      m->observationAlignment.usable != 0)
    return failed(o, m, m->methods->ztsGetSeries(m, j, buffer));
  return failed(o, m, zts::kNotPlaceable);
}

int compGetSeriesPtr(ZTSInObject* o, int k, double** out) {
  ZTSInObject* m = nullptr;
  int j = 0;
  if (const int r = entryOf(o, k, &m, &j); r != 0) return r;
  ZTSInObject* p = primaryOf(o);
  if ((p->firstTimeId == m->firstTimeId && p->lastTimeId == m->lastTimeId &&
       p->rowsRead == m->rowsRead) ||
      m->observationAlignment.usable != 0)
    return failed(o, m, m->methods->ztsGetSeriesPtr(m, j, out));
  return failed(o, m, zts::kNotPlaceable);
}

int compAccumSeries(ZTSInObject* o, std::uint32_t statistic,
                    std::uint32_t method, double value, int zeroMode, int k) {
  ZTSInObject* m = nullptr;
  int j = 0;
  if (const int r = entryOf(o, k, &m, &j); r != 0) return r;
  int r = 0;
  // A member with a negative alignResult is not accumulated again and keeps the accumulated values
  // it has.
  if (m->alignResult >= 0)
    r = failed(
        o, m,
        m->methods->ztsAccumSeries(m, statistic, method, value, zeroMode, j));
  seriesEntry& e = o->series[k];
  // The options are stored in the outer entry because ZTSInAlignedAcc must apply them again to the
  // gaps that shifting opens at the ends.
  e.fillMethod = static_cast<std::int32_t>(method);
  e.fillValue = value;
  e.zeroMode = zeroMode;
  if (m == primaryOf(o))
    o->accumulated.valuesPerSeries = m->accumulated.valuesPerSeries;
  return r;
}

int ZTSInAlignedAcc(ZTSInObject* p, ZTSInObject* m, const seriesEntry& entry,
                    double* buffer) {
  const memberAlignment& al = m->periodAlignment;
  if (al.usable == 0) return zts::kNotPlaceable;
  const std::int32_t N = m->accumulated.valuesPerSeries;
  const std::int32_t L = ZTSInNumPeriods(p);
  // The smaller of what M has on P's index and the room behind the leading fill. With P on 10 to
  // 19 and M on 13 to 25, M has 13 periods, 6 of them past the end: 13 - 6 and 10 - 3 both give 7,
  // copied to elements 3 to 9.
  const std::int32_t count =
      std::min(N - al.totalExcess, std::max(L - al.leadingFill, 0));
  if (count < 1) return zts::kNotPlaceable;
  double* values = nullptr;
  const int r = m->methods->ztsGetAccVarPtr(m, entry.indexInOwner, &values);
  if (r != 0) return r;
  if (values == nullptr) return zts::kNotPlaceable;
  // The whole buffer is set first, so every period of P that M does not cover comes out missing.
  missingFill(buffer, L);
  std::memcpy(buffer + al.leadingFill, values + al.skip,
              8 * static_cast<std::size_t>(count));
  for (std::int32_t i = std::max(L - al.trailingFill, 0); i < L; ++i)
    buffer[i] = kMissing;
  // The fill works on the shifted series, so it sees the uncovered ends. With method 9, for
  // instance, M's last value is carried forward through the trailing periods. Method 0 leaves them
  // missing.
  if (entry.fillMethod != 0)
    ZTSFillMissing(buffer, L, static_cast<std::uint32_t>(entry.fillMethod),
                   entry.fillValue, buffer, nullptr, nullptr);
  if (entry.zeroMode != 0) ZTSInEndZeros(buffer, L, entry.zeroMode);
  // This comes last so that neither the fill nor the end zeros can put values back into these
  // periods. With periodsAfter at -2 and 10 periods, elements 8 and 9 become missing.
  if (dateGiven(p->extendTo) && entry.kind == 1 && p->periodsAfter < 0) {
    const std::int32_t cut = std::min<std::int32_t>(-p->periodsAfter, L);
    missingFill(buffer + (L - cut), cut);
  }
  return 0;
}

int compGetAccSeries(ZTSInObject* o, int k, double* buffer) {
  ZTSInObject* m = nullptr;
  int j = 0;
  if (const int r = entryOf(o, k, &m, &j); r != 0) return r;
  ZTSInObject* p = primaryOf(o);
  if (samePeriods(p, m))
    return failed(o, m, m->methods->ztsGetAccSeries(m, j, buffer));
  return failed(o, m, ZTSInAlignedAcc(p, m, o->series[k], buffer));
}

// A series on P's periods is returned through the member's own pointer. Any other is built in the
// one work buffer, so its pointer holds only until the next such call, for whichever series, or
// until compFreeCache.
int compGetAccVarPtr(ZTSInObject* o, int k, double** out) {
  ZTSInObject* m = nullptr;
  int j = 0;
  if (const int r = entryOf(o, k, &m, &j); r != 0) return r;
  ZTSInObject* p = primaryOf(o);
  if (samePeriods(p, m))
    return failed(o, m, m->methods->ztsGetAccVarPtr(m, j, out));
  const std::int64_t bytes = 8 * std::int64_t{std::max(ZTSInNumPeriods(p), 1)};
  if (o->workCapacity < bytes) {
    release(o, o->workBuffer);
    o->workBuffer = static_cast<double*>(allocate(o, bytes, kWhole));
    // The capacity is in bytes, not elements, and drops to 0 when the allocation fails, so the
    // next call tries again.
    o->workCapacity =
        o->workBuffer != nullptr ? static_cast<std::int32_t>(bytes) : 0;
    if (o->workBuffer == nullptr) return zts::kNoMemory;
  }
  const int r = ZTSInAlignedAcc(p, m, o->series[k], o->workBuffer);
  if (r == 0 && out != nullptr) *out = o->workBuffer;
  return failed(o, m, r);
}

// Each member is extended even after a failure, to keep their indexes in step. The failure context
// then names the last member that failed.
int compExtendIndex(ZTSInObject* o, int lead) {
  int result = 0;
  for (ZTSInObject& m : members(o)) {
    const int r = m.methods->ztsExtendIndex(&m, lead);
    if (r != 0) recordFailure(o, &m, true);
    result |= r;
  }
  if (ZTSInObject* p = primaryOf(o); p != nullptr) {
    o->periods.values = p->periods.values;  // P's array may have moved
    o->periods.capacity = p->periods.capacity;
  }
  return result;
}

int compFreeCache(ZTSInObject* o) {
  if (o == nullptr) return zts::kNullObject;
  if (o->allocator == nullptr) return zts::kNotSetUp;
  // The composite's own buffers are given back, not only forgotten.
  release(o, o->workBuffer);
  // Pointer and capacity are cleared together, so the next compGetAccVarPtr sees that it must
  // allocate. Pointers it handed out to this buffer end here.
  o->workBuffer = nullptr;
  o->workCapacity = 0;
  for (seriesStore* s : {&o->observations, &o->accumulated}) {
    release(o, s->cache);
    s->cache = nullptr;
    s->cacheCapacity = 0;
    s->firstHeld = -1;
  }
  int result = 0;
  for (ZTSInObject& m : members(o)) result |= m.methods->ztsFreeCache(&m);
  return result;
}

// Only the pointers are dropped; nothing is released. It has to run before the outer object's
// arrays are given back, or the primary's arrays would be released through both objects.
void compForgetShared(ZTSInObject* o) {
  o->rowPeriods = nullptr;
  o->rowPeriodsCapacity = 0;
  o->timeId.values = nullptr;
  o->periods.values = nullptr;
}

}  // namespace zov
