// Definitions, BY-group operations and set-up of a composite series-input
// object.
#include "tsdata/zts_composite.h"

#include <cstdlib>
#include <cstring>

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

compositeRecord* recordOf(ZTSInObject* o) {
  return o != nullptr && o->methods != nullptr ? o->methods->composite
                                               : nullptr;
}

// The members (primary first), or none.
struct memberRange {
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

// The failure context of the outer object names a member's data set.
void recordFailure(ZTSInObject* o, ZTSInObject* m, bool withName) {
  o->failureDataSet = &m->dataSet;
  o->failureNameLength = withName ? m->failureNameLength : 0;
  std::memset(o->failureName, ' ', sizeof o->failureName);
  if (withName)
    std::memcpy(o->failureName, m->failureName, sizeof o->failureName);
}

}  // namespace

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
  o->workCapacity = 0;
  int result = 0;
  for (ZTSInObject& m : members(o)) {
    const int r = m.methods->ztsInReset(&m);
    if (r == 2) {
      const attributeText& name = m.dataSet.member;
      xmsput0(
          882, 1050,
          {msgArg::chars(8, m.dataSet.library), static_cast<int>(name.length),
           msgArg::chars(name.length, name.text)});
    }
    result |= r;
  }
  return result;
}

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
  memberRange ms = members(o);
  if (ms.count == 0) return 0;
  ZTSInObject& p = ms.first[0];
  p.byCount = o->byCount;
  p.byNumbers = o->byNumbers;
  for (int i = 1; i < ms.count; ++i) {
    ZTSInObject& m = ms.first[i];
    int j = 0;
    for (; j < o->byCount; ++j) {
      variableDescription d;
      int status = xdsvinfo(p.dataSet.handle(), std::abs(o->byNumbers[j]), &d);
      if (status != 0) {
        xcdstat(nullptr, status);
        return zts::kHostFailed;
      }
      int number = 0;
      status = xdsvnum(m.dataSet.handle(), d.name, d.nameLength, &number, 0);
      if (status == kNoSuchVariable) break;
      if (status < 0) {
        xcdstat(nullptr, status);
        return zts::kHostFailed;
      }
    }
    if (j == 0) continue;  // none of them: the member stays ungrouped
    int status = xbyset(p.dataSet.handle(), m.dataSet.handle(), j);
    if (status < 0) {
      xcdstat(nullptr, status);
      return zts::kHostFailed;
    }
    int count = 0;
    const int* numbers = nullptr;
    status = xbyvars(m.dataSet.handle(), &count, &numbers, 0, 0, 0, 0, 85);
    if (status < 0) {
      xcdstat(nullptr, status);
      return zts::kHostFailed;
    }
    m.byCount = count;
    m.byNumbers = numbers;
  }
  return 0;
}

int compSetIdVar(ZTSInObject* o, dataSetRequest* dataSet, int number) {
  int result = ztsSetIdVar(o, dataSet, number);
  if (result != 0 || members(o).count == 0) return result;
  for (ZTSInObject& m : members(o)) {
    int own = number;
    if (number > 0) {
      const int status = xdsvnum(m.dataSet.handle(), o->timeId.idName,
                                 o->timeId.idNameLength, &own, 0);
      if (status < 0 || own <= 0) {
        if (status < 0 && status != kNoSuchVariable) xcdstat(nullptr, status);
        return result | zts::kMissingId;
      }
    }
    result |= m.methods->ztsSetIdVar(&m, &m.dataSet.request, own);
    m.timeId.anyOrder = o->timeId.anyOrder;
  }
  return result;
}

int compNextBy(ZTSInObject* o) {
  memberRange ms = members(o);
  if (ms.count == 0) return 0;
  ZTSInObject& p = ms.first[0];
  const int r = p.methods->ztsNextBy(&p);
  if (r > 0)
    for (int i = 1; i < ms.count; ++i) {
      ZTSInObject& m = ms.first[i];
      if (m.methods->ztsAlignBy(&m, &p) != 0) {
        recordFailure(o, &m, false);
        // A member that kept no periods is read again.
        if (m.alignResult == -1 && m.periods.size == 0) m.alignResult = 0;
      }
    }
  o->nextGroupResult = r;
  return r;
}

int compMatchBy(ZTSInObject* o, ZTSInObject* other, int allowPartial) {
  int result = 0;
  for (ZTSInObject& m : members(o))
    result |= m.methods->ztsMatchBy(&m, other, allowPartial);
  return result;
}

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
  o->alignResult = allNegative && members(o).count > 0 ? -1 : result;
  return result;
}

int compDefSeries(ZTSInObject* o, int k, int kind, dataSetHandle* dataSet,
                  int number, int value1, int value2) {
  if (o == nullptr) return zts::kNullObject;
  if (o->series == nullptr || k < 0 || dataSet == nullptr) return zts::kBadCall;
  for (ZTSInObject& m : members(o))
    if (m.dataSet.handle() == dataSet)
      return ZTSInFillEntry(o, k, kind, dataSet, number, value1, value2, &m);
  return zts::kBadCall;
}

void compReleaseMemberSeries(ZTSInObject* o) {
  for (ZTSInObject& m : members(o)) {
    release(o, m.series);
    m.series = nullptr;
    m.seriesCount = 0;
  }
}

int compSetSeriesCount(ZTSInObject* o, int count) {
  if (o == nullptr) return zts::kNullObject;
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
    m.seriesCount = 0;
  }
  for (int k = 0; k < o->seriesCount; ++k) {
    seriesEntry& e = o->series[k];
    ZTSInObject* m = e.owner;
    if (m == nullptr || m->series == nullptr) continue;
    m->series[m->seriesCount] = e;
    m->series[m->seriesCount].index = m->seriesCount;
    m->series[m->seriesCount].indexInOwner = m->seriesCount;
    e.indexInOwner = m->seriesCount;
    ++m->seriesCount;
  }
  return 0;
}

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

int compIsIdVar(ZTSInObject* o, dataSetHandle* dataSet, int number) {
  memberRange ms = members(o);
  if (ms.count == 0 || dataSet != ms.first[0].dataSet.handle()) return 0;
  return number > 0 && number == ms.first[0].timeId.idNumber ? 1 : 0;
}

int compHasVar(ZTSInObject* o, dataSetHandle* dataSet, int number) {
  for (ZTSInObject& m : members(o))
    if (m.dataSet.handle() == dataSet &&
        m.methods->ztsHasVar(&m, dataSet, number) != 0)
      return 1;
  return 0;
}

}  // namespace zov
