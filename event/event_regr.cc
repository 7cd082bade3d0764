// Event regressors: the values of one definition by its class (simple and
// DATEKEY events by their shapes, predefined-date events, combinations by
// their rule) and the regressor record handed to the procedure.
#include <cstdint>
#include <cstring>

#include "common/messages.h"
#include "event/place.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

using namespace evinternal;

namespace {

// A pool that lives for one call.
struct localPool {
  allocatorOps* pool = xmpmake(0, 1024, 6);
  localPool() {
    if (pool == nullptr) noMemory(0, kRcKindInternal);
  }
  ~localPool() {
    if (pool != nullptr) xmpdel(pool);
  }
  localPool(const localPool&) = delete;
  localPool& operator=(const localPool&) = delete;
};

// The definitions being collected or combined, innermost first: a key or
// member that leads back to one of them is a cycle.
struct visit {
  const eventDefinition* definition;
  const visit* up;
  // Where a combination that stops is named (or null).
  combinationStop* stop = nullptr;
  bool holds(const eventDefinition* d) const {
    for (const visit* v = this; v != nullptr; v = v->up)
      if (v->definition == d) return true;
    return false;
  }
};

// The name of a key as a NUL-terminated text of at most 32 characters.
void keyText(const eventKey& key, char* text) {
  const auto n = static_cast<std::size_t>(evnmlen(key.text));
  std::memcpy(text, key.text, n);
  text[n] = '\0';
}

// Occurrences with their kinds, grown in the caller's pool.
struct occurrences {
  double* values = nullptr;
  int* kinds = nullptr;
  std::int64_t count = 0, capacity = 0;
  allocatorOps* pool = nullptr;

  bool add(double v, int kind) {
    if (count == capacity) {
      const std::int64_t grown = capacity < 16 ? 16 : capacity * 2;
      auto* nv = static_cast<double*>(
          evalloc(pool, static_cast<std::size_t>(grown) * sizeof(double)));
      auto* nk = static_cast<int*>(
          evalloc(pool, static_cast<std::size_t>(grown) * sizeof(int)));
      if (nv == nullptr || nk == nullptr) return false;
      if (count > 0) {
        std::memcpy(nv, values, static_cast<std::size_t>(count) * 8);
        std::memcpy(nk, kinds, static_cast<std::size_t>(count) * sizeof(int));
        evblkfree(pool, values);
        evblkfree(pool, kinds);
      }
      values = nv;
      kinds = nk;
      capacity = grown;
    }
    values[count] = v;
    kinds[count++] = kind;
    return true;
  }
};

// The time value of an outlier-style key (AO01JAN2000D and the like), which
// shares its codes with the seasons of observation-numbered series: such a
// key is placed at its own time value.
bool outlierKey(const eventKey& key, double* value, int* kind) {
  std::int64_t count = 0;
  int status = 0;
  const int n = static_cast<int>(evnmlen(key.text));
  return evoutnm(key.text, n, 0, value, kind, &count, &status) != 0 &&
         status == 0 && !notFinite(*value);
}

// The occurrences of one recurring or outlier-style key code; 22 is none.
int codeOccurrences(const eventKey& key, int code, const eventDefinition* d,
                    const eventTimeIndex* index, allocatorOps* pool,
                    occurrences* out) {
  double value = 0;
  int kind = 0;
  if (outlierKey(key, &value, &kind))
    return out->add(value, kind) ? 0 : kRcNoMemory;
  std::int64_t count = 0;
  int status = 0;
  double* list =
      code > 10000 ? evdkocc(code, &key, d, index, &count, &kind, pool, &status)
                   : evoccur(code, d, index, &count, &kind, pool, &status);
  for (std::int64_t i = 0; i < count; ++i)
    if (!out->add(list[i], kind)) status = kRcNoMemory;
  evblkfree(pool, list);
  return status == 22 ? 0 : status;
}

// The occurrences of timing j: the timing itself, or with a period its
// repetitions.  When the period gives no usable list the timing itself is
// kept: always for a simple event's build (`always`), else only for the
// statuses that say the period does not apply (12, 15, 22, 24).
int timingOccurrences(const eventDefinition* d, int j,
                      const eventTimeIndex* index, allocatorOps* pool,
                      occurrences* out, bool always) {
  const double x = d->timings[j];
  int kind = static_cast<int>(d->timingKinds[j] / 256);
  if (d->g.periodGiven == 0) return out->add(x, kind) ? 0 : kRcNoMemory;
  std::int64_t count = 0;
  int status = 0;
  const int own = kind;
  double* list =
      evexpand(x, index, &d->period, d, &count, &kind, pool, &status);
  if (status == kRcNoMemory) return status;
  if (list == nullptr || status != 0) {
    evblkfree(pool, list);
    const bool keep =
        always || status == 12 || status == 15 || status == 22 || status == 24;
    if (!keep) return status;
    return out->add(x, own) ? 0 : kRcNoMemory;
  }
  for (std::int64_t i = 0; i < count; ++i)
    if (!out->add(list[i], kind)) status = kRcNoMemory;
  evblkfree(pool, list);
  return status;
}

int collect(const eventDefinition* d, eventSet* set,
            const eventTimeIndex* index, allocatorOps* pool, occurrences* out,
            const visit* seen);

// The occurrences of a key that names another event of the set.
int namedKey(const eventKey& key, eventSet* set, const eventTimeIndex* index,
             allocatorOps* pool, occurrences* out, const visit* seen,
             const eventDefinition** found) {
  char text[kEventNameMax + 1];
  keyText(key, text);
  int status = 0;
  *found = evfind(set, text, &status);
  if (*found == nullptr) {
    xmsput(currentSession(), kCatEvent, msgno::event::kKeyUndefined, {text});
    return 13;
  }
  if (seen != nullptr && seen->holds(*found)) {
    xmsput(currentSession(), kCatEvent, msgno::event::kKeyOccurrencesUnknown,
           {text});
    return 13;
  }
  status = collect(*found, set, index, pool, out, seen);
  if (status == 13)
    xmsput(currentSession(), kCatEvent, msgno::event::kKeyOccurrencesUnknown,
           {text});
  return status == 22 ? 0 : status;
}

// Every occurrence of a definition: its timings, then its keys (a key naming
// another event contributes that event's occurrences).
int collect(const eventDefinition* d, eventSet* set,
            const eventTimeIndex* index, allocatorOps* pool, occurrences* out,
            const visit* seen) {
  const visit here{d, seen};
  int status = 0;
  for (int j = 0; j < d->timingCount; ++j) {
    status = timingOccurrences(d, j, index, pool, out, false);
    if (status == kRcNoMemory) return status;
  }
  for (int j = 0; j < d->keyCount; ++j) {
    if (d->keyCodes[j] == kCodeInSet) {
      const eventDefinition* found = nullptr;
      status = namedKey(d->keys[j], set, index, pool, out, &here, &found);
    } else {
      status = codeOccurrences(d->keys[j], d->keyCodes[j], d, index, pool, out);
    }
    if (status == kRcNoMemory) return status;
  }
  return status;
}

// One occurrence handed to the shape of the event's type.
int dispatch(double value, int kind, const eventDefinition* d,
             const eventDefinition* key, const eventTimeIndex* index,
             double* values) {
  // Only observation numbers, dates, datetimes and values in the index's
  // own units have a place on a time index; a time of day (or a DATEKEY
  // occurrence of an unknown kind) places nothing, whatever the shape:
  // measured from the first observation, a trend would depend on where
  // the series starts.
  if (kind != kTimeObs && kind != kTimeDate && kind != kTimeDatetime &&
      kind != kTimeUnits)
    return 0;
  switch (d->type) {
    case kShapePoint:
    case kShapeLs:
      return keyAdds(key, index) ? evpointk(value, kind, d, key, index, values)
                                 : evpoint(value, kind, d, key, index, values);
    case kShapeRamp:
    case kShapeTr:
      return evramp(value, kind, d, key, index, values);
    case kShapeTc:
      return evtc(value, kind, d, key, index, values);
    case kShapeLinear:
    case kShapeQuad:
    case kShapeCubic:  // degree 1, 2, 3
      return evtrend(value, kind, d, key, d->type - kShapeLinear + 1, index,
                     values);
    default:
      return evinvlog(value, kind, d, key, index, values);
  }
}

void fill(double* values, std::int64_t n, double x) {
  for (std::int64_t i = 0; i < n; ++i) values[i] = x;
}

// The values to build into: the caller's array, or n doubles from the
// pool; all set to missing.  Null when the allocation failed.
double* startValues(double** values, std::int64_t n, allocatorOps* pool) {
  if (*values == nullptr)
    *values = static_cast<double*>(
        evalloc(pool, static_cast<std::size_t>(n) * sizeof(double)));
  if (*values != nullptr) fill(*values, n, kMissing);
  return *values;
}

void missingToZero(double* values, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i)
    if (notFinite(values[i])) values[i] = 0;
}

// The simple-event build into `values` (already missing); its status.
int simpleFill(eventDefinition* d, eventSet* keySet,
               const eventTimeIndex* index, double* values,
               allocatorOps* local) {
  const std::int64_t n = index->count;
  if (d->timingCount == 0 && d->keyCount == 0) return 16;
  const bool andRule = d->rule == kRuleAnd;
  double* all = nullptr;
  if (andRule) {
    all = static_cast<double*>(
        evalloc(local, static_cast<std::size_t>(n) * sizeof(double)));
    if (all == nullptr) return kRcNoMemory;
    fill(all, n, 1.0);
  }
  int status = 0;
  // Under AND each group (the timings together, then each key) is built
  // alone and the groups are merged element by element.
  auto closeGroup = [&]() {
    if (!andRule) return;
    status = evrulev(values, all, all, n, kRuleAnd);
    fill(values, n, kMissing);
  };
  auto place = [&](double value, int kind, const eventDefinition* key) {
    status = dispatch(value, kind, d, key, index, values);
    return status != 15;
  };
  for (int j = 0; j < d->timingCount; ++j) {
    occurrences list;
    list.pool = local;
    status = timingOccurrences(d, j, index, local, &list, true);
    if (status == kRcNoMemory) return status;
    for (std::int64_t i = 0; i < list.count; ++i)
      if (!place(list.values[i], list.kinds[i], nullptr)) return 15;
    evblkfree(local, list.values);
    evblkfree(local, list.kinds);
  }
  if (d->timingCount > 0) closeGroup();
  const visit here{d, nullptr};
  for (int j = 0; j < d->keyCount; ++j) {
    occurrences list;
    list.pool = local;
    const eventDefinition* key = nullptr;
    if (d->keyCodes[j] == kCodeInSet) {
      status = keySet == nullptr ? 13
                                 : namedKey(d->keys[j], keySet, index, local,
                                            &list, &here, &key);
    } else {
      status =
          codeOccurrences(d->keys[j], d->keyCodes[j], d, index, local, &list);
    }
    if (status == kRcNoMemory) return status;
    for (std::int64_t i = 0; i < list.count; ++i)
      if (!place(list.values[i], list.kinds[i], key)) return 15;
    evblkfree(local, list.values);
    evblkfree(local, list.kinds);
    closeGroup();
  }
  if (andRule) std::memcpy(values, all, static_cast<std::size_t>(n) * 8);
  return status;
}

int regd(eventSet* set, eventDefinition* d, const eventTimeIndex* index,
         double** values, allocatorOps* pool, const visit* seen);

// A combination: members merged by the rule into `values` (missing).
int combination(eventSet* set, eventDefinition* d, const eventTimeIndex* index,
                double* values, allocatorOps* pool, const visit* seen) {
  const std::int64_t n = index->count;
  if (seen != nullptr && seen->holds(d)) return kStatusCombCycle;
  const visit here{d, seen, seen != nullptr ? seen->stop : nullptr};
  if (d->rule == kRuleMult || d->rule == kRuleAnd) fill(values, n, 1.0);
  auto* work = static_cast<double*>(
      evalloc(pool, static_cast<std::size_t>(n) * sizeof(double)));
  if (work == nullptr) return kRcNoMemory;
  int status = 0;
  for (const eventName* m = d->members; m != nullptr; m = m->nextName) {
    char name[kEventNameMax + 1] = {};
    std::memcpy(name, m->name, static_cast<std::size_t>(m->nameLength));
    int st = 0;
    eventDefinition* member = evfind(set, name, &st);
    if (member == nullptr)
      member = evpdmake(set, set->predefined, name, name, &st);
    // A member that names no event stops the combination with its status.
    // One for which nothing is made (such as SEASONAL) stops it too, with
    // the values merged so far handed back as they stand (no missing value
    // is turned to 0), and the member is named to the caller.
    if (member == nullptr) {
      if (st != 0) return st;
      if (here.stop != nullptr && here.stop->member.empty()) {
        here.stop->member = name;
        here.stop->combination.assign(
            d->name, static_cast<std::size_t>(d->nameLength));
      }
      return 0;
    }
    st = regd(set, member, index, &work, pool, &here);
    if (st != 0) {
      fill(values, n, 0.0);
      return st;
    }
    status = evrulev(values, work, values, n, d->rule);
  }
  missingToZero(values, n);
  return status;
}

int regd(eventSet* set, eventDefinition* d, const eventTimeIndex* index,
         double** values, allocatorOps* pool, const visit* seen) {
  if (pool == nullptr) return 1;
  const std::int64_t n = index->count;
  if (n < 1) return 10;
  double* v = startValues(values, n, pool);
  if (v == nullptr) return kRcNoMemory;
  int status = 0;
  switch (d->eventClass) {
    case kClassSimple:
    case kClassDatekey:
      status = evsimple(d,
                        d->eventClass == kClassSimple ||
                                set->mode != eventSetMode::kPredefined
                            ? set->predefined
                            : set,
                        index, values, pool);
      if (status != 0) fill(v, n, 0.0);
      return status;
    case kClassPredef:
      status = evpredef(d, index, values, pool);
      break;
    case kClassComb:
      status = combination(set, d, index, v, pool, seen);
      if (status != 0 && status != 14) fill(v, n, 0.0);
      return status;
    default:
      // No regressor: the values stay missing (a combination's merge
      // then takes the other operand).
      return 0;
  }
  missingToZero(v, n);
  return status;
}

}  // namespace

int evsimple(eventDefinition* d, eventSet* keySet, const eventTimeIndex* index,
             double** values, allocatorOps* pool) {
  if (d->eventClass != kClassSimple && d->eventClass != kClassDatekey)
    return 31;
  if (pool == nullptr) return 1;
  const std::int64_t n = index->count;
  if (n < 1) return 10;
  double* v = startValues(values, n, pool);
  if (v == nullptr) return kRcNoMemory;
  const int ownType = d->type;
  // A DATEKEY event marks its occurrences: a point each, made 0/1 below.
  if (d->eventClass == kClassDatekey) d->type = kShapePoint;
  int status = 0;
  if (d->type >= kShapePoint && d->type <= kShapeLog) {
    localPool local;
    if (local.pool == nullptr) {
      status = kRcNoMemory;
    } else {
      status = simpleFill(d, keySet, index, v, local.pool);
    }
  }
  if (status == 15 || status == 16 || status >= kRcNoMemory) {
    fill(v, n, 0.0);
  } else {
    missingToZero(v, n);
    if (d->eventClass == kClassDatekey)
      for (std::int64_t i = 0; i < n; ++i)
        if (v[i] != 0) v[i] = 1.0;
  }
  d->type = ownType;
  return status;
}

int evtimes(const eventDefinition* d, eventSet* set,
            const eventTimeIndex* index, allocatorOps* pool, double** values,
            std::int64_t* count, int** kinds, int /*reserved*/, int* flag) {
  *flag = 0;
  if (pool == nullptr) return 1;
  occurrences out;
  out.pool = pool;
  out.values = *values;
  out.kinds = *kinds;
  out.count = out.capacity = *values != nullptr ? *count : 0;
  localPool local;
  if (local.pool == nullptr) return kRcNoMemory;
  // Collected in a pool of the call, then appended to the caller's lists.
  occurrences found;
  found.pool = local.pool;
  int status = collect(d, set, index, local.pool, &found, nullptr);
  for (std::int64_t i = 0; i < found.count && status != kRcNoMemory; ++i)
    if (!out.add(found.values[i], found.kinds[i])) status = kRcNoMemory;
  *values = out.values;
  *kinds = out.kinds;
  *count = out.count;
  return status;
}

int evsimfill(eventDefinition* d, eventSet* keySet, const eventTimeIndex* index,
              double* values) {
  localPool local;
  if (d->type < kShapePoint || d->type > kShapeLog) return 21;
  if (d->eventClass != kClassSimple && d->eventClass != kClassDatekey)
    return 31;
  if (local.pool == nullptr) return kRcNoMemory;
  const int status = simpleFill(d, keySet, index, values, local.pool);
  if (status == 16) fill(values, index->count, kMissing);
  return status;
}

int evpredef(eventDefinition* d, const eventTimeIndex* index, double** values,
             allocatorOps* pool) {
  if (d->eventClass != kClassPredef) return 31;
  if (pool == nullptr) return 1;
  const std::int64_t n = index->count;
  if (n < 1) return 10;
  double* v = startValues(values, n, pool);
  if (v == nullptr) return kRcNoMemory;
  int status = 3;
  // The one predefined-date event: WEASTER, placed at the Easter dates.
  // A definition without members has nothing to place.
  const eventName* m = d->members;
  if (m != nullptr && evnmeq("WEASTER", 7, m->name, m->nameLength)) {
    localPool local;
    if (local.pool == nullptr) {
      fill(v, n, 0.0);
      return kRcNoMemory;
    }
    char easter[kEventNameMax];
    padName(m->name + 1, easter);  // the member's name without its W
    const int code = evpdcode(easter, nullptr);
    std::int64_t count = 0;
    int kind = 0;
    double* list = evoccur(code, d, index, &count, &kind, local.pool, &status);
    if (status == 22) status = 0;
    for (std::int64_t i = 0; i < count && status != 15; ++i)
      status = evapply(list[i], kind, d, nullptr, index, v);
    if (status == 15) return 15;
  }
  missingToZero(v, n);
  return status;
}

int evregd(eventSet* set, eventDefinition* d, const eventTimeIndex* index,
           double** values, allocatorOps* pool) {
  return regd(set, d, index, values, pool, nullptr);
}

int evregdStopped(eventSet* set, eventDefinition* d,
                  const eventTimeIndex* index, double** values,
                  allocatorOps* pool, combinationStop* stop) {
  // A root with no definition: it holds none, and carries the stop out.
  const visit root{nullptr, nullptr, stop};
  return regd(set, d, index, values, pool, &root);
}

void evstopwarn(eventSet* set, const eventDefinition* d,
                const combinationStop& stop) {
  if (stop.member.empty() || set->duplicateWarnings > set->duplicateWarnLimit)
    return;
  const std::string name(d->name, static_cast<std::size_t>(d->nameLength));
  if (stop.combination == name)
    xmsput(currentSession(), kCatEvent, msgno::kCombinationStopped,
           {name.c_str(), stop.member.c_str()});
  else
    xmsput(currentSession(), kCatEvent, msgno::kMemberCombinationStopped,
           {name.c_str(), stop.combination.c_str(), stop.member.c_str()});
  set->duplicateWarnings += 1;
}

eventRegressor* evregr(const char* name, eventSet* set,
                       const eventTimeIndex* index, allocatorOps** slot,
                       int* status) {
  *status = 0;
  if (set == nullptr) {
    *status = 2;
    return nullptr;
  }
  if ((*status = evpool(slot, set)) != 0) return nullptr;
  if (index->count < 1) {
    *status = 10;
    return nullptr;
  }
  eventDefinition* d = evfind(set, name, status);
  if (d == nullptr) d = evpdmake(set, set->predefined, name, name, status);
  if (d == nullptr) {
    *status = 3;
    return nullptr;
  }
  switch (d->eventClass) {
    case kClassSimple:
    case kClassComb:
    case kClassPredef:
      break;
    case kClassComplex:
    case kClassPredefComp:
      *status = 33;
      return nullptr;
    default:
      *status = 31;
      return nullptr;
  }
  double* values = nullptr;
  combinationStop stop;
  *status = evregdStopped(set, d, index, &values, *slot, &stop);
  if (*status != 0) return nullptr;
  // A combination stopped at a member for which nothing is made is named:
  // its regressor holds only what the members before it merged to.
  evstopwarn(set, d, stop);
  auto* r =
      static_cast<eventRegressor*>(evalloc(*slot, sizeof(eventRegressor)));
  if (r == nullptr) {
    *status = kRcNoMemory;
    return nullptr;
  }
  r->values = values;
  r->count = index->count;
  r->pool = *slot;
  evregsum(r);
  return r;
}

eventRegressor* evrego(int outlierKind, double timeValue, int timeKind,
                       char* name, eventSet* set, const eventTimeIndex* index,
                       allocatorOps** slot, int* status) {
  *status = outlierName(outlierKind, timeValue, timeKind, name);
  if (*status != 0) return nullptr;
  return evregr(name, set, index, slot, status);
}

eventRegressorMatrix* evregl(eventName** list, eventSet* set,
                             const eventTimeIndex* index, allocatorOps** slot,
                             int* status) {
  *status = 0;
  const std::int64_t n = index->count;
  if (n < 1) {
    *status = 10;
    return nullptr;
  }
  if (set == nullptr) {
    *status = 2;
    return nullptr;
  }
  if ((*status = evpool(slot, set)) != 0) return nullptr;
  const auto rows = static_cast<std::size_t>(n);
  auto* work = static_cast<double*>(evalloc(*slot, rows * sizeof(double)));
  if (work == nullptr) {
    *status = kRcNoMemory;
    return nullptr;
  }
  const eventName* first = list != nullptr ? *list : nullptr;
  const auto d = static_cast<std::size_t>(evselcount(first));
  if (d == 0) return nullptr;
  // Sizes in 64 bits: n * d * 8 bytes may exceed 32 bits.
  if (rows > SIZE_MAX / sizeof(double) / d) {
    noMemory();
    *status = kRcNoMemory;
    return nullptr;
  }
  eventRegressorMatrix* m = nullptr;
  std::size_t column = 0;
  for (const eventName* e = first; e != nullptr; e = e->nextName, ++column) {
    char name[kEventNameMax + 1] = {};
    std::memcpy(name, e->name, static_cast<std::size_t>(e->nameLength));
    int st = 0;
    eventDefinition* def = evfind(set, name, &st);
    if (def == nullptr) {
      *status = 3;
      return m;
    }
    const int cls = def->eventClass;
    if (cls == kClassSimple || cls == kClassComb || cls == kClassPredef) {
      st = evregd(set, def, index, &work, *slot);
      *status = st;
      if (st != 0) return m;
    } else {
      // No regressor for this class: a column of zeros, not the values of
      // the name before it.
      fill(work, n, 0.0);
      *status = cls == kClassComplex || cls == kClassPredefComp ? 33 : 31;
    }
    if (m == nullptr) {
      m = static_cast<eventRegressorMatrix*>(
          evalloc(*slot, sizeof(eventRegressorMatrix)));
      if (m != nullptr) {
        m->values =
            static_cast<double*>(evalloc(*slot, rows * d * sizeof(double)));
        m->allZero = static_cast<std::int32_t*>(
            evalloc(*slot, d * sizeof(std::int32_t)));
        m->constant = static_cast<std::int32_t*>(
            evalloc(*slot, d * sizeof(std::int32_t)));
      }
      if (m == nullptr || m->values == nullptr || m->allZero == nullptr ||
          m->constant == nullptr) {
        *status = kRcNoMemory;
        return nullptr;
      }
      m->n = n;
      m->pool = *slot;
    }
    double* out = m->values + column * rows;
    std::memcpy(out, work, rows * sizeof(double));
    double lo = work[0], hi = work[0];
    for (std::size_t i = 1; i < rows; ++i) {
      if (work[i] > hi) hi = work[i];
      if (work[i] < lo) lo = work[i];
    }
    m->allZero[column] = lo == 0 && hi == 0 ? 1 : 0;
    m->constant[column] = lo == hi ? 1 : 0;
    m->filled += 1;
  }
  return m;
}

}  // namespace zov
