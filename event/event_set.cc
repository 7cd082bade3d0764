// Event sets and definitions: creating, filling, finding, copying, unlinking
// and freeing them, and adding names to member lists.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/blank_text.h"
#include "common/messages.h"
#include "common/primitives.h"
#include "event/event.h"
#include "event/internal.h"
#include "interval/calendar.h"
#include "numeric/whole_number.h"
#include "zov/bind/datasets.h"
#include "zov/bind/formats.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace evinternal {

// Reports a failed allocation in two parts: a pending condition, if there is one, gets its own
// message, and the return code is then set to the larger of held and kRcNoMemory, so a worse code
// already held by the caller is not lowered.
void noMemory(int held, int kind) {
  const int code = xcdpend();
  if (code != 0) xcdmsg(code);
  xrcset(imax(held, kRcNoMemory), kind);
}

// Takes a block from the pool or returns null after noMemory has reported the failure, so callers
// only have to test the pointer and unwind. A null pool counts as a failed allocation.
void* evalloc(allocatorOps* pool, std::size_t bytes, int kind) {
  void* block =
      pool != nullptr ? pool->allocate(pool, bytes, kEventAllocFlags) : nullptr;
  // A block that arrives while a condition is pending is treated as a failure too. It goes back to
  // the pool first, because the caller will see null and could not release it.
  if (block != nullptr && xcdpend() != 0) {
    pool->release(pool, block, -1, 4);
    block = nullptr;
  }
  if (block == nullptr) noMemory(0, kind);
  return block;
}

// Fills the fixed-width field with the name and returns the length without padding. The field has
// no terminating zero when the name takes up its whole width, so the length must travel with it.
int padName(const char* name, char* field) {
  const int n = name != nullptr ? static_cast<int>(evnmlen(name)) : 0;
  txpad(name, n, field, kEventNameMax);
  return n;
}

// Only the first length characters are changed to upper case; the rest of the field is padding.
// The clamp keeps a negative or oversized length from reaching beyond the field.
void upperField(const char* text, int length, char* field) {
  length = std::clamp(length, 0, kEventNameMax);
  txpad(text, length, field, kEventNameMax);
  if (length > 0) xstupper(field, length);
}

void dropDefinition(eventDefinition* d) { evfree(d); }

// Codes a key against the reference set, with one exception: a key that finds self there is naming
// its own definition. For an event X with key X the code is therefore taken again without a
// reference set, so the event does not refer to itself.
int keyCodeOf(const char* key, const eventSet* reference,
              const eventDefinition* self) {
  const int code = evpdcode(key, reference);
  int st = 0;
  if (code == kCodeInSet && self != nullptr &&
      evfind(reference, key, &st) == self)
    return evpdcode(key, nullptr);
  return code;
}

}  // namespace evinternal

using namespace evinternal;

namespace {

// Appends an empty definition (the common part of evnew and the
// constructors); null after its report.
eventDefinition* appendDefinition(eventSet*& set, allocatorOps* pool,
                                  const char* name, int cls, int* status) {
  // A null set is created on the spot, and because set is a reference the calling function goes on
  // with the new one. The pool then comes from that set, whatever pool was passed in.
  if (set == nullptr) {
    set = evsetnew(pool);
    if (set == nullptr) {
      *status = kRcNoMemory;
      return nullptr;
    }
    pool = set->pool;
  } else {
    *status = evpool(&pool, set);
    if (*status != 0) return nullptr;
  }
  auto* d =
      static_cast<eventDefinition*>(evalloc(pool, sizeof(eventDefinition)));
  if (d == nullptr) {
    *status = kRcNoMemory;
    return nullptr;
  }
  *d = eventDefinition{};
  // The counters move only after the allocation has succeeded, so a failed call leaves an existing
  // set's list and counts as they were.
  set->eventCount += 1;
  // Complex and predefined-complex events are left out of the regressor count. evunlink applies
  // the same test when it counts down, so the two conditions must be changed together.
  if (cls != kClassComplex && cls != kClassPredefComp)
    set->regressorEventCount += 1;
  d->prev = set->last;
  if (set->last != nullptr)
    set->last->next = d;
  else
    set->first = d;
  set->last = d;
  // The pool is kept in the definition because evfree has no set to ask and releases the record
  // through this pointer.
  d->defPool = pool;
  d->nameLength = static_cast<std::int16_t>(padName(name, d->name));
  // nameText points into the record itself. A definition copied byte by byte would still point at
  // the name of the old one.
  d->nameText = d->name;
  d->nameLen = d->nameLength;
  d->nameCapacity = kEventNameMax;
  d->eventClass = cls;
  *status = 0;
  return d;
}

// A key counts as absent when its text starts with a blank, a period or a zero byte, or when its
// length is not positive. Callers then create the event without a key or member, which is not an
// error.
bool keyGiven(const eventKey* key) {
  return key != nullptr && key->text[0] != ' ' && key->text[0] != '.' &&
         key->text[0] != '\0' && key->length > 0;
}

// Frees an array block of a definition through its pool.
void freeBlock(allocatorOps* pool, void* block) {
  if (pool != nullptr && block != nullptr) pool->release(pool, block, -1, 4);
}

// Arrays of an existing definition that cannot be had: its message when a
// condition is pending and return code 1016 with severity 9.
void arraysLost() { noMemory(0, kRcKindInternal); }

// Passes the key on as a padded field of full width, since the evmbradd functions take no length
// and measure the name with evnmlen. The variant decides how a name unknown to the set is handled.
int memberAdd(eventSet* set, eventName** list, const eventKey* key,
              int variant) {
  char field[kEventNameMax];
  txpad(key->text, std::clamp<int>(key->length, 0, kEventNameMax), field,
        kEventNameMax);
  switch (variant) {
    case kClassComplex:
      return evmbradd(set, list, field);
    case kClassPredef:
      return evmbraddp(set, list, field);
    default:
      return evmbraddc(set, list, field);
  }
}

}  // namespace

// Measures up to the first blank or zero byte and stops at kEventNameMax, so it can be given a
// padded field without a terminator. A field holding AB followed by blanks has length 2, and a
// null name has length 0.
std::int64_t evnmlen(const char* name) {
  if (name == nullptr) return 0;
  std::int64_t n = 0;
  while (n < kEventNameMax && name[n] != ' ' && name[n] != '\0') ++n;
  return n;
}

// Compares names without regard to case by working on upper-case copies, so neither argument is
// changed. Both lengths are clamped first because the copies are fixed local buffers.
bool evnmeq(const char* wanted, int wantedLength, const char* candidate,
            int candidateLength) {
  char a[kEventNameMax];
  char b[kEventNameMax];
  wantedLength = std::clamp(wantedLength, 0, kEventNameMax);
  candidateLength = std::clamp(candidateLength, 0, kEventNameMax);
  upperField(wanted, wantedLength, a);
  upperField(candidate, candidateLength, b);
  return padcmp(a, wantedLength, b, candidateLength) == 0;
}

// Creates a set in the given pool, or in a new pool of its own when none is given, together with
// its predefined set. Returns null after reporting when the pool or the record cannot be had.
eventSet* evsetnew(allocatorOps* pool) {
  bool made = false;
  if (pool == nullptr) {
    pool = xmpmake(0, 1024, 6);
    if (pool == nullptr) {
      noMemory();
      return nullptr;
    }
    made = true;
  }
  auto* set = static_cast<eventSet*>(
      pool->allocate(pool, sizeof(eventSet), kEventAllocFlags));
  if (set == nullptr || xcdpend() != 0) {
    xmsput(currentSession(), kCatEvent, 301, {});
    noMemory();
    // Only a pool made in this call is deleted; a pool passed in still belongs to the caller.
    if (made) xmpdel(pool);
    return nullptr;
  }
  *set = eventSet{};
  set->basePool = pool;
  set->pool = pool;
  set->pools[0] = pool;
  set->poolCount = 1;
  // This flag decides what evsetfree may do: with 0 it closes the inputs and leaves the memory to
  // whoever supplied the pool.
  set->ownsPools = made ? 1 : 0;
  set->duplicateWarnLimit = 25;
  // The predefined set shares the pool; it is built from EVENTDS, bound,
  // loaded and resolved now.  Its mode becomes 2 when this set is resolved.
  eventSet* p = evpdset(pool);
  set->predefined = p;
  if (p != nullptr) {
    // The order matters: inputs are bound before the loop can walk them, their rows are read next,
    // and evsetfix runs last so that it resolves a filled set.
    evdsbind(p);
    for (eventDataSet* ds = p->inputs; ds != nullptr; ds = ds->nextDataSet) {
      // Only DATEKEY rows (and rows without a class) are read here; the
      // rows of other classes are counted and named, so that an EVENT of
      // one of their names is not left to look undefined.
      std::int64_t passedOver = 0;
      evdsdkey(p, ds, &passedOver);
      if (passedOver > 0)
        xmsput(currentSession(), kCatEvent, msgno::event::kEventdsRowsNotRead,
               {msgArg::chars(ds->node.fullName.length, ds->node.fullName.text),
                passedOver});
    }
    evsetfix(p, nullptr);
  }
  return set;
}

namespace {
// Closes a chain of data sets, freeing each list before its data set is closed. The pointers are
// cleared afterwards, so walking the same chain again does nothing.
void closeInputs(eventDataSet* ds) {
  for (; ds != nullptr; ds = ds->nextDataSet) {
    if (ds->list != nullptr) xdsifree(ds->list);
    ds->list = nullptr;
    if (ds->request.dataSet != nullptr) xdsclose(ds->request.dataSet, 0);
    ds->request.dataSet = nullptr;
  }
}
}  // namespace

// Closes the inputs of the set and of its predefined set in any case, but deletes pools only when
// the set owns them. The predefined set shares the pool, so its memory needs no separate release.
void evsetfree(eventSet* set) {
  if (set == nullptr) return;
  if (set->predefined != nullptr) {
    closeInputs(set->predefined->inputs);
    closeInputs(set->predefined->auxInputs);
  }
  closeInputs(set->inputs);
  closeInputs(set->auxInputs);
  if (set->ownsPools == 0) return;
  // The set itself lives in its first pool: take the list first.
  allocatorOps* pools[kEventMaxPools];
  const int n = std::clamp(set->poolCount, 0, kEventMaxPools);
  std::copy(set->pools, set->pools + n, pools);
  // Pools are deleted from the newest to the oldest, so the first one, which holds the set, goes
  // last.
  for (int i = n - 1; i >= 0; --i) xmpdel(pools[i]);
}

// Supplies a pool when the caller has none; a pool already in *pool is kept and the set is not
// looked at. Returns 0, 2 for a null set without a pool, or kRcNoMemory.
int evpool(allocatorOps** pool, eventSet* set) {
  if (*pool != nullptr) return 0;
  if (set == nullptr) return 2;
  if (set->pool == nullptr) {
    allocatorOps* p = xmpmake(0, 1024, 6);
    if (p == nullptr) {
      noMemory();
      return kRcNoMemory;
    }
    set->pool = p;
    // Entering the new pool in the list is what lets evsetfree delete it later.
    if (set->poolCount < kEventMaxPools) set->pools[set->poolCount++] = p;
  }
  *pool = set->pool;
  return 0;
}

eventDefinition* evnew(eventSet* set, allocatorOps* pool, const char* name,
                       int cls, int* status) {
  int st = 0;
  eventDefinition* d = appendDefinition(set, pool, name, cls, &st);
  if (status != nullptr) *status = st;
  return d;
}

// Adds a simple event with one list of timings and at most one key. Only a failure to append the
// definition gives a nonzero status. If the arrays cannot be had, arraysLost reports it and the
// event stays in the set without them.
int evnewsmp(eventSet* set, allocatorOps* pool, const char* name,
             const double* timings, std::int64_t count, int kind,
             const eventKey* key) {
  int st = 0;
  eventDefinition* d = appendDefinition(set, pool, name, kClassSimple, &st);
  if (d == nullptr) return st;
  pool = d->defPool;
  if (count > 0 && timings != nullptr) {
    const auto n = static_cast<std::size_t>(count);
    auto* t = static_cast<double*>(evalloc(pool, n * sizeof(double), 9));
    auto* k = t != nullptr
                  ? static_cast<double*>(evalloc(pool, n * sizeof(double), 9))
                  : nullptr;
    auto* s =
        k != nullptr
            ? static_cast<std::int32_t*>(evalloc(pool, sizeof(std::int32_t), 9))
            : nullptr;
    // Each allocation is tried only if the one before it succeeded, so testing the last pointer
    // covers all three. freeBlock ignores the ones that are still null.
    if (s == nullptr) {
      freeBlock(pool, t);
      freeBlock(pool, k);
      arraysLost();
    } else {
      std::memcpy(t, timings, n * sizeof(double));
      // All timings share one kind, stored multiplied by 256: kind 2 becomes 512.0 in each
      // element.
      for (std::size_t i = 0; i < n; ++i) k[i] = kind * 256.0;
      // The timings form a single list, so the one list size equals the total count.
      s[0] = static_cast<std::int32_t>(count);
      d->timings = t;
      d->timingKinds = k;
      d->timingListSizes = s;
      d->timingCount = static_cast<std::int32_t>(count);
      d->timingListCount = 1;
      d->timingPool = pool;
    }
  }
  if (keyGiven(key)) {
    auto* keys = static_cast<eventKey*>(evalloc(pool, sizeof(eventKey), 9));
    auto* codes =
        keys != nullptr
            ? static_cast<std::int32_t*>(evalloc(pool, sizeof(std::int32_t), 9))
            : nullptr;
    if (codes == nullptr) {
      freeBlock(pool, keys);
      arraysLost();
    } else {
      // The caller's key is copied before it is changed to upper case, so the original keeps its
      // spelling.
      keys[0] = *key;
      keys[0].length = static_cast<std::int16_t>(
          std::clamp<int>(key->length, 0, kEventNameMax));
      xstupper(keys[0].text, keys[0].length);
      d->keys = keys;
      d->keyCodes = codes;
      d->keyCount = 1;
      d->keyPool = pool;
      // The definition is already linked into the set here, so a key equal to its own name may
      // find it. Passing d as self lets keyCodeOf recognise that case.
      codes[0] = keyCodeOf(keys[0].text, referenceSet(set), d);
    }
  }
  return 0;
}

namespace {
// Shared by the three constructors whose events hold member names. The result of memberAdd is not
// passed on: an event whose first member was refused still exists, with an empty list, and the
// status is 0.
int newWithMember(eventSet* set, allocatorOps* pool, const char* name,
                  const eventKey* key, int cls) {
  int st = 0;
  eventDefinition* d = appendDefinition(set, pool, name, cls, &st);
  if (d == nullptr) return st;
  if (keyGiven(key)) memberAdd(set, &d->members, key, cls);
  return 0;
}
}  // namespace

int evnewpre(eventSet* set, allocatorOps* pool, const char* name,
             const eventKey* key) {
  return newWithMember(set, pool, name, key, kClassPredef);
}
int evnewcpx(eventSet* set, allocatorOps* pool, const char* name,
             const eventKey* key) {
  return newWithMember(set, pool, name, key, kClassComplex);
}
int evnewcmb(eventSet* set, allocatorOps* pool, const char* name,
             const eventKey* key) {
  return newWithMember(set, pool, name, key, kClassComb);
}

// Copies class, timings, keys, given attributes, label and locale into an existing definition,
// using the set's pool. Name, list links and members of the target stay as they are. Array
// pointers are replaced without a release, so the target must not hold arrays yet.
int evcopy(eventSet* set, const eventDefinition* from, eventDefinition* to) {
  allocatorOps* pool = nullptr;
  const int st = evpool(&pool, set);
  if (st != 0) return st;
  if (from == nullptr || to == nullptr) return 6;
  to->eventClass = from->eventClass;
  if (from->timingCount > 0 && from->timings != nullptr) {
    const auto n = static_cast<std::size_t>(from->timingCount);
    const auto m = static_cast<std::size_t>(from->timingListCount);
    auto* t = static_cast<double*>(evalloc(pool, n * sizeof(double), 9));
    auto* k = t != nullptr
                  ? static_cast<double*>(evalloc(pool, n * sizeof(double), 9))
                  : nullptr;
    // At least one element is requested even when there are no lists, so a null result means a
    // failed allocation and not an empty request.
    auto* s = k != nullptr ? static_cast<std::int32_t*>(evalloc(
                                 pool, std::max<std::size_t>(m, 1) * 4, 9))
                           : nullptr;
    if (s == nullptr) {
      freeBlock(pool, t);
      freeBlock(pool, k);
      arraysLost();
    } else {
      std::memcpy(t, from->timings, n * sizeof(double));
      std::memcpy(k, from->timingKinds, n * sizeof(double));
      if (m > 0) std::memcpy(s, from->timingListSizes, m * 4);
      to->timings = t;
      to->timingKinds = k;
      to->timingListSizes = s;
      to->timingCount = from->timingCount;
      to->timingListCount = from->timingListCount;
      to->timingPool = pool;
    }
  }
  if (from->keyCount > 0 && from->keys != nullptr) {
    const auto n = static_cast<std::size_t>(from->keyCount);
    auto* keys = static_cast<eventKey*>(evalloc(pool, n * sizeof(eventKey), 9));
    auto* codes = keys != nullptr
                      ? static_cast<std::int32_t*>(evalloc(pool, n * 4, 9))
                      : nullptr;
    if (codes == nullptr) {
      freeBlock(pool, keys);
      arraysLost();
    } else {
      std::memcpy(keys, from->keys, n * sizeof(eventKey));
      std::memcpy(codes, from->keyCodes, n * 4);
      to->keys = keys;
      to->keyCodes = codes;
      to->keyCount = from->keyCount;
      to->keyPool = pool;
    }
  }
  // This takes over the whole group, including a label pointer that still leads into the source.
  // Both branches below replace that pointer.
  to->g = from->g;
  if (from->g.labelGiven != 0) {
    // The text goes into the target's own buffer: the source may be freed
    // (a duplicate dropped by the resolution) while the copy lives on.
    to->g.labelGiven = 1;
    to->labelKind = from->labelKind;
    const int n = std::clamp(from->labelLength, 0, kEventLabelMax);
    const int given = std::clamp(from->g.givenLabelLength, 0, kEventLabelMax);
    // Blanks first, so that the bytes behind a short label are defined.
    std::memset(to->labelBuffer, ' ', sizeof to->labelBuffer);
    const char* text =
        from->labelText != nullptr ? from->labelText : from->g.givenLabelText;
    // The longer of the two lengths is copied. With a label length of 5 and a given length of 8,
    // eight characters are kept, and labelLength still says 5.
    if (text != nullptr)
      std::memcpy(to->labelBuffer, text,
                  static_cast<std::size_t>(std::max(n, given)));
    to->labelLength = n;
    to->labelText = to->labelBuffer;
    to->g.givenLabelText = to->labelBuffer;
  } else {
    to->g.givenLabelText = nullptr;
  }
  if (from->g.localeGiven != 0) {
    to->g.localeGiven = 1;
    to->localeLength = from->localeLength;
    std::memcpy(to->locale, from->locale, sizeof to->locale);
  }
  return 0;
}

// Takes a definition out of the set's list and, on request, frees it. The definition must belong
// to this set, because the ends of the list and the counters are adjusted without a check.
int evunlink(eventSet* set, eventDefinition* d, int mode) {
  if (set == nullptr) return 2;
  if (d == nullptr) return 6;
  if (d->prev != nullptr)
    d->prev->next = d->next;
  else
    set->first = d->next;
  if (d->next != nullptr)
    d->next->prev = d->prev;
  else
    set->last = d->prev;
  // The links are cleared so that a definition that lives on can no longer lead into the list.
  d->prev = nullptr;
  d->next = nullptr;
  set->eventCount -= 1;
  if (d->eventClass != kClassComplex && d->eventClass != kClassPredefComp)
    set->regressorEventCount -= 1;
  if (mode == kUnlinkAndFree) {
    // Without a pool the record cannot be released. The result 1 therefore means unlinked but not
    // freed.
    if (d->defPool == nullptr) return 1;
    evfree(d);
  }
  return 0;
}

// Releases the arrays, the member list and then the record. It does not touch the neighbours in a
// list, so a linked definition must go through evunlink first.
int evfree(eventDefinition* d) {
  if (d == nullptr) return 0;
  // Timings and keys have pools of their own in the record, because evcopy may have taken them
  // from a different pool than the definition.
  freeBlock(d->timingPool, d->timings);
  freeBlock(d->timingPool, d->timingKinds);
  freeBlock(d->timingPool, d->timingListSizes);
  freeBlock(d->keyPool, d->keyCodes);
  freeBlock(d->keyPool, d->keys);
  evnmfree(&d->members);
  allocatorOps* pool = d->defPool;
  if (pool != nullptr) pool->release(pool, d, -1, 4);
  return 0;
}

int evnmfree(eventName** list) {
  if (list == nullptr) return 0;
  eventName* n = *list;
  while (n != nullptr) {
    // The link is read before the release, since the node may not be touched afterwards.
    eventName* next = n->nextName;
    if (n->namePool != nullptr)
      n->namePool->release(n->namePool, n, sizeof(eventName), 0);
    n = next;
  }
  *list = nullptr;
  return 0;
}

// Returns the first definition with the name, ignoring case. The optional status is 0 when found,
// 3 when not found and 2 for a null set.
eventDefinition* evfind(const eventSet* set, const char* name, int* status) {
  int st = 3;
  eventDefinition* found = nullptr;
  if (set == nullptr) {
    st = 2;
  } else {
    const int n = static_cast<int>(evnmlen(name));
    for (eventDefinition* d = set->first; d != nullptr; d = d->next)
      if (evnmeq(name, n, d->name, d->nameLength)) {
        found = d;
        st = 0;
        break;
      }
  }
  if (status != nullptr) *status = st;
  return found;
}

// On entry *n says which match is wanted, and on return it holds the number of matches. With three
// matches, 2 gives the second and 0 or a null n gives the last. Asking for the fifth gives null
// with status 0, so test the pointer as well.
eventDefinition* evfindn(const eventSet* set, const char* name, int* n,
                         int* status) {
  if (set == nullptr) {
    if (status != nullptr) *status = 2;
    return nullptr;
  }
  const int length = static_cast<int>(evnmlen(name));
  const int want = n != nullptr ? *n : 0;
  int matches = 0;
  eventDefinition* chosen = nullptr;
  for (eventDefinition* d = set->first; d != nullptr; d = d->next) {
    if (!evnmeq(name, length, d->name, d->nameLength)) continue;
    ++matches;
    if (want <= 0 || matches == want) chosen = d;
  }
  if (n != nullptr) *n = matches;
  if (status != nullptr) *status = matches == 0 ? 3 : 0;
  return chosen;
}

namespace evinternal {

void setGiven(eventDefinition* d, int code, double value) {
  auto& g = d->g;
  // VALUE= and TCPARM= are numbers; every other attribute is a whole
  // number, and a value that no int holds is not set (the readers refuse
  // such values with their reason before they come here).
  const bool number = code == kGivenValue || code == kGivenTcParm;
  // The value is dropped without a status, and the matching given flag stays off as well.
  if (!number && !fitsInt32(value)) return;
  // Converting a double outside the int range is undefined in C++, so the two numeric attributes
  // get a 0 here that their cases do not use. For the others the fraction is cut off: 2.9 becomes
  // 2 and -2.9 becomes -2.
  const std::int32_t whole =
      number ? 0 : static_cast<std::int32_t>(std::trunc(value));
  switch (code) {
    case kGivenValue:
      g.valueGiven = 1;
      g.valueValue = value;
      break;
    case kGivenTcParm:
      g.tcParmGiven = 1;
      g.tcParmValue = value;
      break;
    case kGivenPulse:
      g.pulseGiven = 1;
      zintcod(whole, &g.pulseInterval);
      break;
    case kGivenDurBefore:
      // Two flags are set: one says that some duration was given, the other which side. The slopes
      // below follow the same pattern.
      g.durationGiven = 1;
      g.durBeforeGiven = 1;
      g.durBeforeValue = whole;
      break;
    case kGivenDurAfter:
      g.durationGiven = 1;
      g.durAfterGiven = 1;
      g.durAfterValue = whole;
      break;
    case kGivenType:
      g.typeGiven = 1;
      g.typeValue = whole;
      break;
    case kGivenSlopeBefore:
      g.slopeGiven = 1;
      g.slopeBeforeGiven = 1;
      g.slopeBeforeValue = whole;
      break;
    case kGivenSlopeAfter:
      g.slopeGiven = 1;
      g.slopeAfterGiven = 1;
      g.slopeAfterValue = whole;
      break;
    case kGivenLabel:
      // Only the flag is set, because a label is text and cannot arrive through the numeric value.
      g.labelGiven = 1;
      break;
    case kGivenPeriod:
      g.periodGiven = 1;
      zintcod(whole, &g.periodInterval);
      break;
    case kGivenRule:
      g.ruleGiven = 1;
      g.ruleValue = whole;
      break;
    case kGivenShift:
      g.shiftGiven = 1;
      g.shiftValue = whole;
      break;
    default:
      break;
  }
}

}  // namespace evinternal

// With n at 0 evfindn picks the last definition of that name, so the attribute goes to the most
// recently appended one. The result is 0 even when setGiven drops the value or does not know the
// code.
int evsetattr(eventSet* set, const char* name, int code, double value) {
  if (set == nullptr) return 2;
  int n = 0;
  int st = 0;
  eventDefinition* d = evfindn(set, name, &n, &st);
  if (d == nullptr) return 3;
  setGiven(d, code, value);
  return 0;
}

namespace evinternal {

// Returns 0 when the set already has the name, else the status left by evpdmake. The set must not
// be null, since its predefined set is read without a test.
int knownOrMade(eventSet* set, const char* name, bool withName) {
  int st = 0;
  if (evfind(set, name, &st) != nullptr) return 0;
  st = 3;
  evpdmake(set, set->predefined, withName ? name : nullptr, name, &st);
  return st;
}

// Appends a name to a member list. An unknown name is first offered to evpdmake; if that fails,
// the call ends with its status unless addUnknown is set. A name already in the list gives 4, and
// node then receives the existing entry.
int listAdd(eventSet* set, eventName** list, const char* name, int maker,
            bool addUnknown, eventName** node) {
  if (node != nullptr) *node = nullptr;
  if (set == nullptr) return 2;
  allocatorOps* pool = nullptr;
  int st = evpool(&pool, set);
  if (st != 0) return st;
  st = 0;
  if (evfind(set, name, &st) == nullptr) {
    st = 3;
    evpdmake(set, set->predefined, maker == 1 ? name : nullptr, name, &st);
    if (st != 0 && !addUnknown) return st;
  }
  const int length = static_cast<int>(evnmlen(name));
  // tail points at the link and not at the node, so after the loop it is the place for the new
  // entry, and an empty list needs no special case.
  eventName** tail = list;
  for (; *tail != nullptr; tail = &(*tail)->nextName)
    if (evnmeq(name, length, (*tail)->name, (*tail)->nameLength)) {
      if (node != nullptr) *node = *tail;
      return 4;
    }
  auto* n = static_cast<eventName*>(evalloc(pool, sizeof(eventName)));
  if (n == nullptr) return kRcNoMemory;
  *n = eventName{};
  n->nameLength = static_cast<std::int16_t>(padName(name, n->name));
  // evnmfree releases each name through this pointer, so it must be the pool the node came from.
  n->namePool = pool;
  *tail = n;
  if (node != nullptr) *node = n;
  return 0;
}

}  // namespace evinternal

// The three variants differ in two ways: this one also passes the name as the third argument of
// evpdmake, and evmbraddc adds the name even if it stays unknown.
int evmbradd(eventSet* set, eventName** list, const char* name) {
  return listAdd(set, list, name, 1, false, nullptr);
}
int evmbraddp(eventSet* set, eventName** list, const char* name) {
  return listAdd(set, list, name, 0, false, nullptr);
}
int evmbraddc(eventSet* set, eventName** list, const char* name) {
  return listAdd(set, list, name, 0, true, nullptr);
}

int evselcount(const eventName* list) {
  int n = 0;
  for (; list != nullptr; list = list->nextName) ++n;
  return n;
}

}  // namespace zov
