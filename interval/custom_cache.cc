// Custom intervals: the INTERVALDS pairs, the session's cache of the host's
// custom-interval component, loading period tables and reading interval data
// sets directly.
//
// The cache lives in the session's named object "_ZQZECINTC_"; its
// destructor (cintdrop) releases the component's service, the component, the
// context object and the cache block.  The INTERVALDS option is read when
// the cache is made; when a later OPTIONS statement changes it, the cache is
// made afresh at its next use, so that the names registered, the tables
// loaded and the pairs that cintdsn and the direct reading use (read afresh
// each time) all follow the option in force.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "interval/calendar.h"
#include "interval/custom.h"
#include "interval/custom_columns.h"
#include "interval/custom_rows.h"
#include "interval/format_names.h"
#include "interval/interval_text.h"
#include "zov/codes.h"
#include "numeric/missing.h"
#include "zov/bind/datasets.h"
#include "zov/bind/formats.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/dataset.h"
#include "zov/kernel.h"

namespace zov {
namespace {

constexpr char kCacheName[] = "_ZQZECINTC_";
constexpr int kCacheNameLength = 11;
constexpr int kCacheScope = 2;
constexpr std::uint32_t kCacheFlags = 0x2006;
constexpr std::uint32_t kOpenIntervalData = 0x4000001;

bool isDelimiter(char c) {
  return c == ' ' || c == '(' || c == ')' || c == ',' || c == '=';
}

// Copies a run into a 32-character blank-padded field.
void copyField(char* field, const char* text, std::ptrdiff_t length) {
  std::memset(field, ' ', 32);
  std::memcpy(field, text, std::min<std::ptrdiff_t>(length, 32));
}

// The INTERVALDS option text, upper-cased.  The host's own text is copied
// first: it is the host's, and other readers of the option must not see it
// changed.
std::string intervalOption() {
  std::intptr_t aux = 0;
  const char* text = xopval("INTERVALDS", &aux);
  std::string copy = text != nullptr ? text : "";
  if (!copy.empty())
    upperCaseInPlace(copy.data(), static_cast<int>(copy.size()));
  return copy;
}

// Text to UTF-16 through the session's converter: the number of characters,
// or -1 when it does not fit or cannot be converted.
int toUtf16(const char* text, int length, char16_t* out, int capacity) {
  hostContext* ctx = keptContext();
  if (ctx == nullptr || ctx->converters == nullptr ||
      ctx->converters->textToUtf16 == nullptr)
    return -1;
  if (length <= 0) return 0;
  return ctx->converters->textToUtf16(text, length, out, capacity);
}

int fromUtf16(const char16_t* text, int length, char* out, int capacity) {
  hostContext* ctx = keptContext();
  if (ctx == nullptr || ctx->converters == nullptr ||
      ctx->converters->utf16ToText == nullptr)
    return -1;
  if (length <= 0) return 0;
  return ctx->converters->utf16ToText(text, length, out, capacity);
}

// The status of the context object's last failure.
int lastError(kernelContextObject* object) {
  if (object == nullptr || object->marker != kContextMarker)
    return kCintBadContext;
  std::int32_t status = 0;
  int rc =
      object->lastError != nullptr ? object->lastError(object, &status) : 0;
  if (rc == 0) rc = status;
  return rc == 0 ? kCintComponent : rc;
}

allocatorOps* contextAllocator() {
  hostContext* ctx = keptContext();
  return ctx != nullptr ? ctx->allocator : nullptr;
}

// Deletes the named object after a failed creation (its destructor releases
// what was made).
void dropNamedObject(hostSession* session) {
  namedSlot* slot = nullptr;
  std::intptr_t aux = 0;
  int rc =
      xnofind(session, kCacheScope, kCacheName, kCacheNameLength, &slot, &aux);
  if (rc == 0 && slot != nullptr) rc = xnodel(session, slot);
  if (rc != 0) xcdstat(nullptr, rc);
}

// Registers every pair of the INTERVALDS text with the service: 0 or a
// failure status.
int registerPairs(customIntervalService* service, const std::string& text) {
  if (text.empty()) return 0;
  const char* cursor = nullptr;
  intervalDsPair pair;
  while (cintpair(text.c_str(), &pair, &cursor) == 0) {
    char16_t name[kCustomKeyMax], library[kCustomLibraryMax],
        member[kCustomMemberMax];
    intervalNameTriple triple;
    triple.name = {name, toUtf16(pair.name, trimlen(pair.name, pair.nameLength),
                                 name, kCustomKeyMax)};
    triple.library = {library, toUtf16(pair.library, pair.libraryLength,
                                       library, kCustomLibraryMax)};
    triple.member = {member, toUtf16(pair.member, pair.memberLength, member,
                                     kCustomMemberMax)};
    // A library that does not fit would silently name another data set.
    if (triple.name.count <= 0 || triple.member.count <= 0 ||
        triple.library.count < 0 ||
        service->ops->registerName(service, &triple) != 0) {
      xcdstat(nullptr, kCintComponent);
      return kCintComponent;
    }
  }
  return 0;
}

}  // namespace

// ---- INTERVALDS pairs -------------------------------------------------------

int cintpair(const char* text, intervalDsPair* pair, const char** cursor) {
  *pair = intervalDsPair();
  std::memset(pair->name, ' ', 32);
  std::memset(pair->library, ' ', 32);
  std::memset(pair->member, ' ', 32);
  const char* p = *cursor != nullptr ? *cursor : text;
  *cursor = nullptr;
  if (p == nullptr) return 1;
  while (*p != 0 && isDelimiter(*p)) ++p;
  if (*p == 0) return 1;
  const char* name = p;
  while (*p != 0 && !isDelimiter(*p)) ++p;
  copyField(pair->name, name, p - name);
  pair->nameLength =
      static_cast<std::int16_t>(std::min<std::ptrdiff_t>(p - name, 32));
  if (*p == 0) return 1;  // a name without a value
  while (*p != 0 && isDelimiter(*p)) ++p;
  if (*p == 0) return 1;
  const char* value = p;
  while (*p != 0 && !isDelimiter(*p)) ++p;
  const char* dot =
      static_cast<const char*>(std::memchr(value, '.', p - value));
  if (dot != nullptr) {
    copyField(pair->library, value, dot - value);
    copyField(pair->member, dot + 1, p - dot - 1);
  } else {
    copyField(pair->member, value, p - value);
  }
  pair->libraryLength = static_cast<std::int16_t>(trimlen(pair->library, 32));
  pair->memberLength = static_cast<std::int16_t>(trimlen(pair->member, 32));
  *cursor = p;
  return 0;
}

int cintlist(intervalDsPair* pairs, int* count) {
  const int capacity = *count;
  *count = 0;
  const std::string text = intervalOption();
  const char* cursor = nullptr;
  intervalDsPair pair;
  while (*count < capacity && cintpair(text.c_str(), &pair, &cursor) == 0)
    pairs[(*count)++] = pair;
  return *count;
}

intervalDsPair cintdsn(extendedInterval* x, int* multiplier, int* shift) {
  *multiplier = *shift = -1;
  intervalDsPair none;
  std::memset(none.name, ' ', 32);
  std::memset(none.library, ' ', 32);
  std::memset(none.member, ' ', 32);
  if (x == nullptr) return none;
  intervalDescriptor& d = x->interval;
  const int length = std::clamp<int>(d.nameLength, 0, kIntervalNameMax);
  upperCaseInPlace(d.name, length);
  const std::string text = intervalOption();
  // Every pair is considered, however many the option holds.
  const char* cursor = nullptr;
  intervalDsPair pair;
  std::vector<intervalDsPair> pairs;
  while (cintpair(text.c_str(), &pair, &cursor) == 0) pairs.push_back(pair);

  for (const intervalDsPair& p : pairs)
    if (padcmp(p.name, p.nameLength, d.name, length) == 0) {
      *multiplier = 1, *shift = 0;
      return p;
    }
  if (d.multiplier > 0) {
    char m[16], ms[32];
    const int mLength =
        static_cast<int>(std::to_chars(m, m + sizeof(m), d.multiplier).ptr - m);
    std::memcpy(ms, m, mLength);
    ms[mLength] = '.';
    const int msLength =
        static_cast<int>(std::to_chars(ms + mLength + 1, ms + sizeof(ms),
                                       static_cast<long long>(d.shift) + 1)
                             .ptr -
                         ms);
    for (const intervalDsPair& p : pairs) {
      if (p.nameLength > length ||
          std::memcmp(p.name, d.name, p.nameLength) != 0)
        continue;
      const char* rest = d.name + p.nameLength;
      const int restLength = length - p.nameLength;
      if (padcmp(rest, restLength, m, mLength) == 0) {
        *multiplier = d.multiplier, *shift = 0;
        return p;
      }
      if (padcmp(rest, restLength, ms, msLength) == 0) {
        *multiplier = d.multiplier, *shift = d.shift;
        return p;
      }
      if (d.multiplier == 1 && d.shift == 0 &&
          padcmp(rest, restLength, ".1", 2) == 0) {
        *multiplier = 1, *shift = 0;
        return p;
      }
    }
  }
  return none;
}

// ---- the cache --------------------------------------------------------------

int cintinit(customIntervalCache** out) {
  hostSession* session = currentSession();
  allocatorOps* allocator = contextAllocator();
  if (session == nullptr || allocator == nullptr) return kCintBadContext;
  namedSlot* slot = nullptr;
  std::intptr_t aux = 0;
  if (xnofind(session, kCacheScope, kCacheName, kCacheNameLength, &slot,
              &aux) == 0 &&
      slot != nullptr && slot->object != nullptr) {
    auto* cache = static_cast<customIntervalCache*>(slot->object);
    // A cache made under another INTERVALDS would resolve names to the data
    // sets of the old pairs (or not know the new names): it is dropped and
    // made again under the option in force.
    if (cache->registered == intervalOption()) {
      *out = cache;
      return 0;
    }
    dropNamedObject(session);
  }

  void* block =
      allocator->allocate(allocator, sizeof(customIntervalCache), kCacheFlags);
  if (block == nullptr) return kCintNoMemory;
  auto* cache = new (block) customIntervalCache();
  const auto giveBack = [&]() { allocator->release(allocator, block, -1, 4); };

  slot = nullptr;
  int rc =
      xnofind(session, kCacheScope, kCacheName, kCacheNameLength, &slot, &aux);
  if (rc == kCintNoObject) {
    hostCallback* destructor = nullptr;
    rc = xcbmake(&cintdrop, &destructor, session, gModule.moduleHandle);
    if (rc != 0 || destructor == nullptr) {
      giveBack();
      return rc < 0 ? rc : kCintComponent;
    }
    rc = xnoslot(session, &slot, cache, destructor);
    if (rc < 0 || slot == nullptr) {
      xcbfree(&cintdrop);
      giveBack();
      return rc < 0 ? rc : kCintComponent;
    }
    rc = xnoname(session, 1, kCacheName, kCacheNameLength, slot);
    if (rc < 0) {
      // The slot holds the cache: empty it before the slot goes, so that its
      // destructor does not release the block a second time.
      xnoset(session, slot, nullptr);
      xnodel(session, slot);
      giveBack();
      return rc;
    }
  } else if (rc == 0 && slot != nullptr) {
    rc = xnoset(session, slot, cache);
    if (rc < 0) {
      giveBack();
      return rc;
    }
  } else {
    giveBack();
    return rc < 0 ? rc : kCintComponent;
  }

  // From here the named object owns the cache: a failure deletes it, and its
  // destructor releases whatever was made.
  int status = 0;
  cache->context = xctxnew(0, 0);
  if (cache->context == nullptr) status = kCintNoMemory;
  if (status == 0) {
    kernelVector* kernel = keptKernel();
    void* loaded = kernel != nullptr && kernel->kernelLoadExtension != nullptr
                       ? kernel->kernelLoadExtension(
                             kernel, kCustomComponentName,
                             kCustomComponentNameLength, cache->context)
                       : nullptr;
    cache->component = static_cast<customIntervalComponent*>(loaded);
    if (cache->component != nullptr && cache->component->makeService != nullptr)
      cache->service =
          cache->component->makeService(cache->component, cache->context);
    if (cache->service == nullptr) status = lastError(cache->context);
  }
  if (status == 0) {
    cache->registered = intervalOption();
    status = registerPairs(cache->service, cache->registered);
  }
  if (status != 0) {
    dropNamedObject(session);
    return status;
  }
  *out = cache;
  return 0;
}

void cintdrop(hostSession* /*session*/, namedSlot* slot) {
  if (slot == nullptr || slot->object == nullptr) return;
  auto* cache = static_cast<customIntervalCache*>(slot->object);
  if (cache->service != nullptr) {
    cache->service->ops->release(cache->service);
    cache->service = nullptr;
  }
  if (cache->component != nullptr) {
    if (cache->component->release != nullptr)
      cache->component->release(cache->component);
    cache->component = nullptr;
  }
  if (cache->context != nullptr) {
    if (cache->context->release != nullptr)
      cache->context->release(cache->context);
    cache->context = nullptr;
  }
  slot->object = nullptr;
  cache->~customIntervalCache();
  if (allocatorOps* allocator = contextAllocator())
    allocator->release(allocator, cache, -1, 4);
}

int cintname(const char* name, int length) {
  customIntervalCache* cache = nullptr;
  const int rc = cintinit(&cache);
  if (rc < 0) return rc;
  if (rc != 0) return kCintComponent;
  char16_t text[kCustomKeyMax];
  const int count = toUtf16(name, length, text, kCustomKeyMax);
  if (count <= 0) return 0;
  unsigned char answers[48] = {};
  return cache->service->ops->lookup(cache->service, text, count, answers) == 0
             ? kIntCustom
             : 0;
}

// ---- reading an interval data set
// --------------------------------------------

namespace {

// A cell as the messages give it: a date or datetime of the calendar as
// yyyy-mm-dd (and hh:mm:ss), any other number with every digit it needs;
// a missing value read from a cell written as no number, as written.
std::string cellText(double v, bool datetime) {
  if (isMissing(v)) {
    std::string written = columnWrittenText(v);
    return written.empty() ? "." : written;
  }
  const double day = datetime ? std::floor(v / 86400) : v;
  double y, m, d;
  if (!notFinite(v) && v == std::trunc(v) && dtymd(&y, &m, &d, day) == 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(y),
                  static_cast<int>(m), static_cast<int>(d));
    std::string out = text;
    if (datetime) {
      const auto s = static_cast<long long>(v - day * 86400);
      std::snprintf(text, sizeof text, "T%02lld:%02lld:%02lld", s / 3600,
                    s / 60 % 60, s % 60);
      out += text;
    }
    return out;
  }
  return columnCellText(v);
}

// The judge of the rows of one interval data set against kCustomColumns:
// the data set's name and the interval's for the messages, whether BEGIN
// and END hold datetimes.
struct rowJudge {
  std::string dataSet;   // LIBRARY.MEMBER
  std::string interval;  // the custom interval's name
  bool datetime = false;
  bool byValues = false;  // BEGIN has no format: datetimes when too large

  void say(int number, msgArgs args) const {
    xmsput(currentSession(), kCatX12, number, args);
  }

  // A column that holds text where its rule holds numbers: 0 when the
  // column is left out (SEASON), kCintRefused when the data set is.
  int textColumn(int column) const {
    const columnRule rule = customColumn(column, datetime);
    if (rule.bad == badCell::refused) {
      say(9655, {rule.name, dataSet.c_str(), columnRuleText(rule).c_str(),
                 interval.c_str()});
      return kCintRefused;
    }
    say(9656, {rule.name, dataSet.c_str(), columnRuleText(rule).c_str()});
    return 0;
  }

  // Judges rows 1..n (END and SEASON may be null): every cell by its
  // column's rule, and the periods in order.  A SEASON that cannot be used
  // becomes blank; 0, or kCintRefused with the row named.
  int rows(std::int64_t n, const double* b, const double* e, double* s) {
    if (byValues) {
      const double* first = std::find_if(
          b, b + n, [](double v) { return !notFinite(v); });
      datetime = first != b + n && std::fabs(*first) >= 86400;
    }
    const columnRule begin = customColumn(kCustomBegin, datetime);
    const columnRule end = customColumn(kCustomEnd, datetime);
    const columnRule season = customColumn(kCustomSeason, datetime);
    for (std::int64_t i = 0; i < n; ++i) {
      const long long row = i + 1;
      for (const auto& [rule, value] :
           {std::pair{&begin, b[i]}, std::pair{&end, e ? e[i] : 0.0}}) {
        if (rule == &end && e == nullptr) continue;
        const cellVerdict v = judgeCell(*rule, value);
        if (v == cellVerdict::taken) continue;
        if (v == cellVerdict::blank)
          say(9651, {row, dataSet.c_str(), rule->name,
                     columnRuleText(*rule).c_str(), interval.c_str()});
        else
          say(9650, {row, dataSet.c_str(), rule->name,
                     cellText(value, datetime).c_str(),
                     columnRuleText(*rule).c_str(), interval.c_str()});
        return kCintRefused;
      }
      if (e != nullptr && e[i] < b[i]) {
        say(9653, {row, dataSet.c_str(), cellText(e[i], datetime).c_str(),
                   cellText(b[i], datetime).c_str(), interval.c_str()});
        return kCintRefused;
      }
      if (i > 0) {
        const double before = e != nullptr ? e[i - 1] : b[i - 1];
        if (b[i] <= before) {
          say(9652, {row, dataSet.c_str(), cellText(b[i], datetime).c_str(),
                     row - 1, cellText(before, datetime).c_str(),
                     e != nullptr ? "ends" : "begins", interval.c_str()});
          return kCintRefused;
        }
      }
      if (s != nullptr) {
        const cellVerdict v = judgeCell(season, s[i]);
        if (v != cellVerdict::taken && v != cellVerdict::blank) {
          say(9654, {row, dataSet.c_str(), columnCellText(s[i]).c_str(),
                     columnRuleText(season).c_str()});
          s[i] = kMissing;
        }
      }
    }
    return 0;
  }
};

// The request block of an interval data set, with the buffers that BEGIN,
// END and SEASON are bound to, the judge of its rows and the final status
// of the row reader.
struct intervalReadBlock {
  dataSetRequest request;
  transferList* list = nullptr;
  double values[3] = {kMissing, kMissing, kMissing};
  std::uint32_t flags = 0;  // kTableHasEnd, kTableHasSeason
  rowJudge judge;
  int status = 0;
};

// An open interval data set with its input list.
class intervalDataSet {
 public:
  ~intervalDataSet() {
    if (block_.list != nullptr) xdsifree(block_.list);
    if (block_.request.dataSet != nullptr) xdsclose(block_.request.dataSet, 0);
  }

  // Opens library (8 characters, blank-padded) and member: 0 or the host's
  // status.
  int open(const char* library, const char* member, int memberLength) {
    openRequest request;
    std::memcpy(request.library, library, 8);
    std::memset(request.member, ' ', sizeof(request.member));
    std::memcpy(request.member, member, std::clamp(memberLength, 0, 32));
    request.memberLength = static_cast<std::int16_t>(memberLength);
    std::memcpy(request.memberType, "DATA    ", 8);
    request.mode = kOpenIntervalData;
    dataSetHandle* ds = nullptr;
    const int rc = xdsopen(&ds, &request);
    if (rc != 0 || ds == nullptr) return rc != 0 ? rc : kCintComponent;
    block_.request.dataSet = ds;
    block_.judge.dataSet.assign(library, trimlen(library, 8));
    block_.judge.dataSet += '.';
    block_.judge.dataSet.append(member, std::clamp(memberLength, 0, 32));
    for (char& c : block_.judge.dataSet)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return 0;
  }

  // Observations of the data set (kCintEmpty when none).
  int observations(std::int64_t* count) {
    *count = 0;
    dataSetHandle* ds = block_.request.dataSet;
    if (xdsattr(ds, kAttrObservationsKnown, count) != 0 || *count <= 0)
      if (xdsattr(ds, kAttrObservations, count) != 0) *count = 0;
    return *count > 0 ? 0 : kCintEmpty;
  }

  // The input list with BEGIN (required), END and SEASON bound, named in
  // any case; 0, the host's status, or kCintRefused when a column that
  // the periods need holds text (a column of text that they can do
  // without is left out, named unless `quiet`: the rows are not read).
  int bind(const char* interval, int intervalLength, bool quiet = false) {
    block_.judge.interval.assign(interval, std::max(intervalLength, 0));
    for (char& c : block_.judge.interval)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    dataSetHandle* ds = block_.request.dataSet;
    int rc = xdsilst(ds, 3, &block_.list);
    if (rc != 0) {
      block_.list = nullptr;
      return rc;
    }
    for (int i = 0; i < kCustomColumnCount; ++i) {
      const char* name = kCustomColumns[i].name;
      variableDescription info;
      int number = 0;
      if (i > 0 &&
          xdsvnum(ds, name, static_cast<int>(std::strlen(name)), &number) != 0)
        continue;
      if ((rc = bindOne(name, i, &info)) != 0) {
        if (rc != kCintRefused) return rc;
        if (quiet && kCustomColumns[i].bad == badCell::refused) return rc;
        if (!quiet && (rc = block_.judge.textColumn(i)) != 0) return rc;
        continue;
      }
      if (i == kCustomBegin) {
        begin_ = info;
        const char kind = info.formatNameLength > 0
                              ? fmtkind(info.formatName, info.formatNameLength)
                              : 0;
        block_.judge.datetime = kind == kKindDatetime;
        block_.judge.byValues = kind == 0;
      } else {
        block_.flags |= i == kCustomEnd ? kTableHasEnd : kTableHasSeason;
      }
    }
    if ((rc = xdsbegin(ds)) != 0) return rc;
    return xdsidone(block_.list);
  }

  const variableDescription& begin() const { return begin_; }
  intervalReadBlock* block() { return &block_; }

  // Reads the next observation into the buffers: 1 read, 0 at the end, or a
  // negative status.
  int next() { return readNext(&block_); }

  // The system's read-next step: the data set's own request routine with
  // request code 11; a failed or flagged read goes to xdsrqst; a read
  // observation becomes the data set's current one.
  static int readNext(intervalReadBlock* b) {
    dataSetHandle* ds = b->request.dataSet;
    if (ds == nullptr) return 0;
    b->request.requestCode = kRequestNext;
    b->request.flags |= kRequestCountAndReport;
    int rc = ds->requestRoutines != nullptr
                 ? ds->requestRoutines[kRoutineRead](&b->request)
                 : kCintReadFailed;
    ds->lastStatus = rc;
    if (rc != 0 || (ds->flags & kDataSetPending) != 0) {
      if (b->request.flags & kRequestCountAndReport)
        rc = xdsrqst(&b->request, rc, 1);
      if (rc > 0 || (rc == 0 && b->request.observation == nullptr)) return 0;
      if (rc < 0) return rc;
    }
    if (b->request.flags & kRequestCountAndReport) ++ds->observationsRead;
    ds->currentObservation = b->request.observation;
    if (ds->currentObservation == nullptr) return 0;
    b->values[0] = b->values[1] = b->values[2] = kMissing;
    transferList* list = b->list;
    if (list->mover != nullptr && (list->flags & kListInputMover) != 0) {
      list->moverArgs[1] = nullptr;
      list->moverArgs[0] = ds->currentObservation;
      list->mover->routine(list->mover);
    } else if ((rc = xdsmvin(list, 0)) != 0) {
      return rc < 0 ? rc : kCintReadFailed;
    }
    return 1;
  }

 private:
  int bindOne(const char* name, int index, variableDescription* info) {
    dataSetHandle* ds = block_.request.dataSet;
    int number = 0;
    int rc = xdsvnum(ds, name, static_cast<int>(std::strlen(name)), &number);
    if (rc != 0) return rc;
    if ((rc = xdsvinfo(ds, number, info)) != 0) return rc;
    if (info->type != kNumeric) return kCintRefused;
    return xdsbind(block_.list, number, 0, &block_.values[index], 8, 8, 0, 0);
  }

  intervalReadBlock block_;
  variableDescription begin_;
};

// Opens the data set named by an interval's INTERVALDS pair, with its list
// (`quiet`: for BEGIN's format, its columns not named again).
int openByPair(extendedInterval* x, intervalDataSet* data, bool quiet) {
  int multiplier = 0, shift = 0;
  const intervalDsPair pair = cintdsn(x, &multiplier, &shift);
  if (pair.nameLength == 0 || pair.memberLength == 0) return kCintComponent;
  char library[8];
  std::memset(library, ' ', 8);
  std::memcpy(library, pair.library, std::clamp<int>(pair.libraryLength, 0, 8));
  if (const int rc = data->open(library, pair.member, pair.memberLength))
    return rc;
  return data->bind(pair.name, trimlen(pair.name, 32), quiet);
}

}  // namespace

int cintrow(void* requestBlock, const customTableDescription* description,
            customIntervalTable* table) {
  auto* b = static_cast<intervalReadBlock*>(requestBlock);
  int status = 0;
  std::int32_t stored = 0;
  for (std::int64_t i = 1;; ++i) {
    const int got = intervalDataSet::readNext(b);
    if (got < 0) status = got;
    if (got != 1) break;
    if (i - 1 == description->rowCount) break;  // more rows than announced
    table->begin[i - 1] = b->values[0];
    if ((description->flags & kTableHasEnd) && table->end != nullptr)
      table->end[i - 1] = b->values[1];
    if ((description->flags & kTableHasSeason) && table->season != nullptr)
      table->season[i - 1] = b->values[2];
    stored = static_cast<std::int32_t>(i);
  }
  table->rowCount = stored;
  if (status == 0)
    status = b->judge.rows(
        stored, table->begin,
        (description->flags & kTableHasEnd) ? table->end : nullptr,
        (description->flags & kTableHasSeason) ? table->season : nullptr);
  b->status = status;
  if (status == kCintRefused) return kCintRefused;
  return status < 0 ? kCintReadFailed : 0;
}

int cintload(extendedInterval* x, customIntervalTable** table) {
  *table = nullptr;
  if (x == nullptr) return kCintComponent;
  customIntervalCache* cache = nullptr;
  int rc = cintinit(&cache);
  if (rc != 0) return rc < 0 ? rc : kCintComponent;
  customIntervalService* service = cache->service;

  // Resolve the name into a key, library and member.
  char16_t name[22];
  const int count =
      toUtf16(x->interval.name, std::clamp<int>(x->interval.nameLength, 0, 21),
              name, 22);
  if (count <= 0) return kCintComponent;
  char16_t key[kCustomKeyMax], library[kCustomLibraryMax],
      member[kCustomMemberMax];
  intervalNameTriple answer;
  answer.name = {key, -1};
  answer.library = {library, 0};
  answer.member = {member, 0};
  std::int32_t more1 = 0, more2 = 0;
  rc = service->ops->resolve(service, name, count, x->interval.multiplier,
                             x->interval.shift, &answer, &more1, &more2);
  if (rc == 0 && answer.name.count == 0) return 0;
  if (rc != 0 || answer.name.count < 0) return kCintComponent;

  customIntervalTable* found = nullptr;
  if (service->ops->find(service, key, answer.name.count, &found) != 0)
    return kCintComponent;
  if (found != nullptr) {
    *table = found;
    return 0;
  }

  // Not loaded yet: read the data set into a new table.
  char libraryText[8], memberText[32];
  std::memset(libraryText, ' ', 8);
  std::memset(memberText, ' ', 32);
  int memberLength = 0;
  if (answer.library.count > 0 &&
      fromUtf16(library, answer.library.count, libraryText, 8) < 0)
    return kCintComponent;
  if (answer.member.count > 0)
    memberLength = fromUtf16(member, answer.member.count, memberText, 32);
  if (memberLength < 0) return kCintComponent;
  intervalDataSet data;
  if ((rc = data.open(libraryText, memberText, memberLength)) != 0) return rc;

  std::int64_t observations = 0;
  rc = data.observations(&observations);
  if (rc == 0 && observations > std::numeric_limits<std::int32_t>::max())
    rc = kCintComponent;
  if (rc == 0)
    rc = data.bind(x->interval.name,
                   std::clamp<int>(x->interval.nameLength, 0, 21));
  if (rc == 0) {
    customTableDescription description;
    description.flags = data.block()->flags;
    description.rowCount = static_cast<std::int32_t>(observations);
    description.library = answer.library;
    description.member = answer.member;
    char16_t format[32];
    const variableDescription& begin = data.begin();
    if (begin.formatNameLength > 0) {
      const int n =
          toUtf16(begin.formatName, begin.formatNameLength, format, 32);
      if (n > 0) description.format = {format, n};
      description.formatWidth = description.formatWidth2 =
          begin.formatWidth > 0 ? begin.formatWidth : -1;
    }
    const int filled = service->ops->fill(service, &description, &cintrow,
                                          data.block(), cache->context);
    const int rowStatus = data.block()->status;
    if (filled == 0)
      rc = rowStatus < 0 ? rowStatus : 0;
    else
      rc = rowStatus < 0 ? rowStatus : lastError(cache->context);
  }
  if (rc == 0 &&
      (service->ops->find(service, key, answer.name.count, &found) != 0 ||
       found == nullptr))
    rc = kCintComponent;
  if (rc != 0) {
    cint::reportStatus(rc);
    return rc;
  }
  *table = found;
  return 0;
}

int cintfree(customIntervalTable* table) {
  if (table == nullptr || table->release == nullptr) return 0;
  return table->release(table);
}

int cintspan(extendedInterval* x, int mode, double* first, double* last,
             void* /*reader*/) {
  if (first != nullptr) *first = kMissing;
  if (last != nullptr) *last = kMissing;
  cint::rowSource src;
  if (x == nullptr || !cint::getRows(x, false, &src)) return -1;
  const cint::rowView& r = src.rows;
  const auto known = [](double v) { return !notFinite(v); };
  bool ok = true;
  if (mode <= 0) {
    double found = kMissing;
    for (std::int64_t i = 1; i <= r.n && notFinite(found); ++i)
      found = known(r.begin(i)) ? r.begin(i)
              : known(r.end(i)) ? r.end(i)
                                : kMissing;
    if (first != nullptr) *first = found;
    ok = ok && known(found);
  }
  if (mode >= 0) {
    double found = kMissing;
    for (std::int64_t i = r.n; i >= 1 && notFinite(found); --i)
      found = known(r.end(i))     ? r.end(i)
              : known(r.begin(i)) ? r.begin(i)
                                  : kMissing;
    if (last != nullptr) *last = found;
    ok = ok && known(found);
  }
  return ok ? 0 : -1;
}

int cintfmt(extendedInterval* x, char* formatName, int capacity,
            std::int16_t* nameLength, std::int16_t* width,
            std::int16_t* shortWidth) {
  *nameLength = *width = *shortWidth = 0;
  if (x == nullptr || formatName == nullptr) return -1;
  variableDescription begin;
  {
    intervalDataSet data;
    if (openByPair(x, &data, true) != 0) return -1;
    begin = data.begin();
  }
  const auto put = [&](const char* name, int length, int w, int s) {
    if (length > capacity) return -1;
    std::memcpy(formatName, name, length);
    *nameLength = static_cast<std::int16_t>(length);
    *width = static_cast<std::int16_t>(w);
    *shortWidth = static_cast<std::int16_t>(s);
    return 0;
  };
  const int formatLength = trimlen(begin.formatName, begin.formatNameLength);
  if (formatLength > 0) {
    int w = begin.formatWidth, s = begin.formatWidth;
    if (w == 0) {
      formatAnswer answer;
      int handle = 0;
      if (xfmfind(currentSession(), begin.formatName, formatLength, kFormatKind,
                  &answer, &handle) != 0)
        return -1;
      w = answer.defaultWidth;
      s = answer.shortWidth;
    }
    return put(begin.formatName, formatLength, w, s);
  }
  double first, last;
  cintspan(x, 0, &first, &last, nullptr);
  if (notFinite(first)) return -1;
  if (std::fabs(first) >= 86400) return put("DATETIME", 8, 16, 16);
  if (notFinite(last)) return -1;
  if (std::fabs(last) >= 86400) return put("DATETIME", 8, 16, 16);
  return put("DATE", 4, 9, 7);
}

namespace cint {

int readDirect(extendedInterval* x, rowStore* store) {
  *store = rowStore();
  intervalDataSet data;
  if (const int rc = openByPair(x, &data, false)) return rc;
  const std::uint32_t flags = data.block()->flags;
  store->hasEnd = (flags & kTableHasEnd) != 0;
  store->hasSeason = (flags & kTableHasSeason) != 0;
  for (;;) {
    const int got = data.next();
    if (got < 0) return got;
    if (got == 0) break;
    const double* v = data.block()->values;
    store->b.push_back(v[0]);
    if (store->hasEnd) store->e.push_back(v[1]);
    if (store->hasSeason) store->s.push_back(v[2]);
  }
  return data.block()->judge.rows(
      static_cast<std::int64_t>(store->b.size()), store->b.data(),
      store->hasEnd ? store->e.data() : nullptr,
      store->hasSeason ? store->s.data() : nullptr);
}

// A refused data set was named with its row in the reader's own ERROR.
void reportStatus(int status) {
  if (status != kCintRefused) xcdstat(nullptr, status);
}

}  // namespace cint
}  // namespace zov
