/*
 * Serves custom time intervals whose periods come from data sets. The runtime gets loadComponent,
 * which makes a component, whose makeService makes a service reached through the routine table
 * kServiceOps. A service keeps two maps: interval names to data-set names, and data-set names to
 * loaded tables. registerName feeds the first and fill the second, in either order; find goes
 * through both. Tables are counted by holder, so one that a caller still holds outlives its
 * replacement and the service itself.
 */
#include "host/intervals/component.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zov::host::intervals {
namespace {

// Statuses answered by the service (nonzero: the request failed).
constexpr int kBadRequest = static_cast<int>(0x8001C80Bu);
constexpr int kNoMemory = static_cast<int>(0x80000803u);

// Folds the ASCII letters a to z and leaves other characters alone. A null text or a count of 0 or
// less gives an empty string. Names are stored and looked up in this form, so case does not
// matter.
std::u16string upper(const char16_t* text, int count) {
  std::u16string s(text != nullptr && count > 0 ? text : u"",
                   text != nullptr && count > 0 ? count : 0);
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// True when `rest` is a multiplier and shift suffix: digits, optionally
// followed by a dot and digits ("", "2", "2.3", ".1").
bool isSuffix(std::u16string_view rest) {
  std::size_t i = 0;
  while (i < rest.size() && isDigit(rest[i])) ++i;
  if (i == rest.size()) return true;
  if (rest[i] != u'.') return false;
  ++i;
  // A dot needs a digit after it: "2." is refused, while ".1" passes because the multiplier may be
  // absent.
  if (i == rest.size()) return false;
  while (i < rest.size() && isDigit(rest[i])) ++i;
  return i == rest.size();
}

// A table with its storage and its holders.
struct tableRecord {
  // The table's begin, end and season point into the vectors below, so these must not be resized
  // once fill has set the pointers.
  customIntervalTable table;
  std::vector<double> begin, end, season;
  // The first holder is the service's map; find adds one for each table it hands out.
  int holders = 1;
};

// Drops one holder, and the last one deletes the record with the table inside it, so a caller must
// not use the pointer afterwards. It needs no service, which lets a table be released after its
// service is gone.
int releaseTable(customIntervalTable* table) {
  if (table == nullptr) return 0;
  auto* record = static_cast<tableRecord*>(table->owner);
  if (record != nullptr && --record->holders == 0) delete record;
  return 0;
}

struct dataSetName {
  std::u16string library, member;
  bool operator<(const dataSetName& o) const {
    return std::tie(library, member) < std::tie(o.library, o.member);
  }
};

// A one-level name lives in WORK.
dataSetName dataSetOf(const char16_t* library, int libraryCount,
                      const char16_t* member, int memberCount) {
  dataSetName n{upper(library, libraryCount), upper(member, memberCount)};
  if (n.library.empty()) n.library = u"WORK";
  return n;
}

class service : public customIntervalService {
 public:
  service();
  ~service() {
    for (auto& [name, record] : tables_) releaseTable(&record->table);
  }

  // Builds a complete new table before touching the map. When the row callback answers nonzero,
  // that status is passed on, the new record is freed and the table loaded earlier for this data
  // set stays in use.
  int fill(const customTableDescription* d, customRowCallback* rows,
           void* block) {
    if (d == nullptr || rows == nullptr || d->rowCount < 0) return kBadRequest;
    auto record = std::make_unique<tableRecord>();
    const auto n = static_cast<std::size_t>(d->rowCount);
    record->begin.assign(n, 0);
    if (d->flags & kTableHasEnd) record->end.assign(n, 0);
    if (d->flags & kTableHasSeason) record->season.assign(n, 0);
    customIntervalTable& t = record->table;
    t.owner = record.get();
    t.release = &releaseTable;
    t.begin = record->begin.data();
    // A null pointer tells readers that the table has no such column; begin is always set up.
    t.end = (d->flags & kTableHasEnd) ? record->end.data() : nullptr;
    t.season = (d->flags & kTableHasSeason) ? record->season.data() : nullptr;
    if (const int rc = rows(block, d, &t)) return rc;
    // The count comes back from the callback and is held to the room allocated: with 100 rows
    // described, 120 becomes 100.
    t.rowCount = std::clamp(t.rowCount, 0, d->rowCount);
    const dataSetName key = dataSetOf(d->library.text, d->library.count,
                                      d->member.text, d->member.count);
    auto& slot = tables_[key];
    // Gives up the map's hold alone; callers who got the old table from find keep it until they
    // release it.
    if (slot != nullptr) releaseTable(&slot->table);
    // Ownership passes to the map only here, after the steps that can throw, so an exception
    // before this frees the record.
    slot = record.release();
    return 0;
  }

  // Needs the registered name itself, such as resolve answers, without a suffix. An unknown name
  // or a data set not yet filled is no failure: the status is 0 and the table null. A table that
  // is found gains a holder, so the caller must release it.
  int find(const char16_t* key, int count, customIntervalTable** table) {
    if (table == nullptr) return kBadRequest;
    *table = nullptr;
    const auto name = names_.find(upper(key, count));
    if (name == names_.end()) return 0;
    const auto t = tables_.find(name->second);
    if (t == tables_.end()) return 0;
    ++t->second->holders;
    *table = &t->second->table;
    return 0;
  }

  int registerName(const intervalNameTriple* pair) {
    // The library may be empty, in which case dataSetOf puts in WORK; name and member may not.
    if (pair == nullptr || pair->name.count <= 0 || pair->member.count <= 0)
      return kBadRequest;
    // The first registration of a name stands, as the first pair of the
    // option does.
    names_.emplace(upper(pair->name.text, pair->name.count),
                   dataSetOf(pair->library.text, pair->library.count,
                             pair->member.text, pair->member.count));
    return 0;
  }

  // The registered name of an interval name: the name itself, or the
  // longest registered name followed by a multiplier and shift suffix.
  const std::pair<const std::u16string, dataSetName>* match(
      const std::u16string& name) const {
    // An exact match goes first, so a registered name that itself ends in digits is not split into
    // a shorter name and a suffix.
    const auto exact = names_.find(name);
    if (exact != names_.end()) return &*exact;
    const std::pair<const std::u16string, dataSetName>* best = nullptr;
    for (const auto& entry : names_) {
      const std::u16string& n = entry.first;
      // With QTR and QTR2 registered, "QTR23" fits both, with suffixes "23" and "3", and the
      // longer QTR2 wins. "QTRX" fits neither, since "X" is no suffix.
      if (n.size() < name.size() && name.compare(0, n.size(), n) == 0 &&
          isSuffix(std::u16string_view(name).substr(n.size())) &&
          (best == nullptr || n.size() > best->first.size()))
        best = &entry;
    }
    return best;
  }

  int resolve(const char16_t* name, int count, intervalNameTriple* answer) {
    if (answer == nullptr) return kBadRequest;
    const auto* entry = match(upper(name, count));
    if (entry == nullptr) {
      // A name that matches nothing is answered with three zero counts and status 0, so callers
      // must look at the counts.
      answer->name.count = 0;
      answer->library.count = 0;
      answer->member.count = 0;
      return 0;
    }
    const std::u16string& key = entry->first;
    const dataSetName& ds = entry->second;
    // All lengths and buffers are checked before the first copy, so a refused answer is never half
    // written. The buffers must have room for the kCustom maximums; the texts get a count and no
    // terminator.
    if (key.size() > kCustomKeyMax || ds.library.size() > kCustomLibraryMax ||
        ds.member.size() > kCustomMemberMax || answer->name.text == nullptr ||
        answer->library.text == nullptr || answer->member.text == nullptr)
      return kBadRequest;
    const auto put = [](utf16Text& out, const std::u16string& s) {
      std::copy(s.begin(), s.end(), out.text);
      out.count = static_cast<std::int32_t>(s.size());
    };
    put(answer->name, key);
    put(answer->library, ds.library);
    put(answer->member, ds.member);
    return 0;
  }

  // Answers 0 for a registered name and 1 otherwise. Suffixes are not taken off: with just QTR
  // registered, "QTR2" gives 1 here although resolve accepts it.
  int lookup(const char16_t* name, int count) const {
    return names_.count(upper(name, count)) != 0 ? 0 : 1;
  }

 private:
  std::map<std::u16string, dataSetName> names_;
  std::map<dataSetName, tableRecord*> tables_;
};

// The service's routine table.  No exception leaves a routine: a failure is
// a nonzero status.
template <class F>
int guarded(F f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  } catch (...) {
    return kBadRequest;
  }
}

service* self(customIntervalService* s) { return static_cast<service*>(s); }

// The entries are matched to the fields of customIntervalServiceOps by position, so their order
// must follow that declaration.
const customIntervalServiceOps kServiceOps = {
    [](customIntervalService* s, const customTableDescription* d,
       customRowCallback* rows, void* block, kernelContextObject*) {
      return guarded([&] { return self(s)->fill(d, rows, block); });
    },
    [](customIntervalService* s, const char16_t* key, int count,
       customIntervalTable** table) {
      return guarded([&] { return self(s)->find(key, count, table); });
    },
    [](customIntervalService* s, const intervalNameTriple* pair) {
      return guarded([&] { return self(s)->registerName(pair); });
    },
    [](customIntervalService* s, const char16_t* name, int count, int, int,
       intervalNameTriple* answer, std::int32_t* more1, std::int32_t* more2) {
      // Cleared outside the guarded call, so both are 0 even when resolve fails.
      if (more1 != nullptr) *more1 = 0;
      if (more2 != nullptr) *more2 = 0;
      return guarded([&] { return self(s)->resolve(name, count, answer); });
    },
    [](customIntervalService* s, const char16_t* name, int count,
       void* answers) {
      // The caller's area must hold at least 48 bytes; it is zeroed whether or not the name is
      // found.
      if (answers != nullptr) std::fill_n(static_cast<char*>(answers), 48, 0);
      return guarded([&] { return self(s)->lookup(name, count); });
    },
    [](customIntervalService* s) { delete self(s); },
};

// Defined after the table because it takes its address, while the table's routines need the
// complete class.
service::service() { ops = &kServiceOps; }

customIntervalService* makeService(customIntervalComponent*,
                                   kernelContextObject*) {
  return new (std::nothrow) service();
}

void releaseComponent(customIntervalComponent* c) { delete c; }

}  // namespace

// The caller gets the component and gives it back through its release member. The status is
// written only when memory runs out; on success it keeps its earlier value.
void* loadComponent(kernelContextObject*, std::int32_t* status) {
  auto* c = new (std::nothrow) customIntervalComponent();
  if (c == nullptr) {
    if (status != nullptr) *status = kNoMemory;
    return nullptr;
  }
  c->makeService = &makeService;
  c->release = &releaseComponent;
  return c;
}

}  // namespace zov::host::intervals

namespace zov::host {

void installIntervalServices(runtime& rt) {
  // Registers the loader's address under the component's name; no component or service is made at
  // this point.
  rt.addExtension(
      std::u16string(kCustomComponentName, kCustomComponentNameLength),
      &intervals::loadComponent);
}

}  // namespace zov::host
