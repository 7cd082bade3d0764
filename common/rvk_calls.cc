// Keyed output-object calls: method lookup through the class chain, the
// directly called class routines, the failure report and the entry builders.
#include "common/rvk_calls.h"

#include <bit>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

// The missing value of the listing ("."), as numeric/missing.h makes it.
constexpr std::uint64_t kMissingBits = 0xFFFFD10000000000ULL;
// All sixteen top bits set mark a missing value, whatever the lower bits hold.
constexpr std::uint64_t kMissingTop = 0xFFFF000000000000ULL;
constexpr std::uint64_t kExponentBits = 0x7FF0000000000000ULL;

// An infinity, or a NaN that is not a missing value.
bool notFiniteNumber(double x) {
  // Infinity, 0x7FF0000000000000, has all exponent bits set but not the top sixteen, so it is
  // caught. The listing's missing value starts with 0xFFFF and passes. The test works on bits
  // because a missing value is itself a NaN and isnan could not tell the two apart.
  const auto bits = std::bit_cast<std::uint64_t>(x);
  return (bits & kExponentBits) == kExponentBits &&
         (bits & kMissingTop) != kMissingTop;
}

// The bound double fields of each data object's columns.
struct listingGuard {
  // With no report set, values are still replaced, but nobody is told.
  nonFiniteReport* report = nullptr;
  void* context = nullptr;
  // Keyed by the object's address. The pointers refer to the callers' own variables, which must
  // stay valid while rows are added to that object.
  std::unordered_map<void*, std::vector<double*>> fields;
};
// One instance serves the whole program, so the report and the bound fields are shared by all
// callers of rvkCall.
listingGuard& guard() {
  static listingGuard g;
  return g;
}

// Shows a value that is not finite as missing; true when it did.
bool refuse(double& x) {
  // The value is overwritten in place, so the caller's variable or entry itself becomes missing.
  if (!notFiniteNumber(x)) return false;
  x = std::bit_cast<double>(kMissingBits);
  return true;
}

// Before the call: the bound fields of a row and the double entries.
void screen(void* object, std::uint32_t key, int count,
            outputAttribute* entries) {
  listingGuard& g = guard();
  bool refused = false;
  // A row's values sit in the variables bound when its columns were added, not in the entries of
  // this call, so they are looked up by object. refuse stands first in each || so that it runs for
  // every field, even after one was refused.
  if (key == rvk::kAddRow) {
    if (auto it = g.fields.find(object); it != g.fields.end())
      for (double* field : it->second) refused = refuse(*field) || refused;
  }
  for (int i = 0; i < count && entries != nullptr; ++i)
    if (entries[i].type == rvk::kDouble)
      refused = refuse(entries[i].value.real) || refused;
  // Field and type may come in either order among the entries, so both are collected before the
  // test. Only columns of type 5 are remembered, because the pointer is later read and written as
  // a double.
  if (key == rvk::kAddColumn) {
    void* field = nullptr;
    int type = 0;
    for (int i = 0; i < count && entries != nullptr; ++i) {
      if (entries[i].key == rvk::kFieldKey) field = entries[i].value.field;
      if (entries[i].key == rvk::kColumnType) type = entries[i].value.integer;
    }
    if (type == 5 && field != nullptr)
      g.fields[object].push_back(static_cast<double*>(field));
  }
  // A data object released (rvkClose without entries) has no columns.
  if (key == rvk::kClose && count == 0) g.fields.erase(object);
  // Reported once per call, however many values were replaced, and before the method itself runs.
  if (refused && g.report != nullptr) g.report(g.context);
}

}  // namespace

// A null report also forgets every bound field; changing to another report keeps them.
void setNonFiniteReport(nonFiniteReport* report, void* context) {
  listingGuard& g = guard();
  g.report = report;
  g.context = context;
  if (report == nullptr) g.fields.clear();
}

int rvkCall(void* object, const rvkClass* cls, std::uint32_t key, int count,
            outputAttribute* entries) {
  // Screening comes before the lookup, so the routine sees the replaced values; it takes place
  // even if no method is then found.
  if (object != nullptr) screen(object, key, count, entries);
  if (cls == nullptr) {
    if (object == nullptr) return kRvkNoMethod;
    cls = static_cast<const rvkObjectHead*>(object)->cls;
  }
  // Nearest class first: an entry here takes precedence over one with the same key in a parent.
  for (; cls != nullptr; cls = cls->parent) {
    if (cls->buckets == nullptr) continue;
    for (const rvkMethodEntry* e = cls->buckets[key & cls->mask]; e != nullptr;
         e = e->next) {
      if (e->key != key) continue;
      // An entry without a routine stops the search rather than falling through to the parent
      // class.
      if (e->record == nullptr || e->record->routine == nullptr)
        return kRvkNoMethod;
      return e->record->routine(object, e->data, e->record->integer, count,
                                entries);
    }
  }
  return kRvkNoMethod;
}

void rvkFailed(int status) {
  xcdstat(nullptr, status);
  if (rvkTolerated(status)) return;
  xrcset(kRcOutputCall, kRcKindPlain);
}

namespace {

const rvkClass* classOf(void* object) {
  return object == nullptr ? nullptr
                           : static_cast<const rvkObjectHead*>(object)->cls;
}

}  // namespace

// Goes directly to the class's query routine, so the entries are not screened as they are in
// rvkCall.
int rvkQuery(void* object, int count, outputAttribute* entries) {
  const rvkClass* cls = classOf(object);
  if (cls == nullptr || cls->query == nullptr) return kRvkNoMethod;
  return cls->query(object, cls->classWord, rvk::kOpQuery, count, entries);
}

// Leaves the remembered fields of the object alone; only a kClose call without entries, or a null
// report, drops them.
int rvkClassRelease(void* object) {
  const rvkClass* cls = classOf(object);
  if (cls == nullptr || cls->release == nullptr) return kRvkNoMethod;
  return cls->release(object, cls->classWord, rvk::kOpRelease, 0, nullptr);
}

// Callers need not report a failure again: a negative status has already gone through rvkFailed
// when it is returned.
int rvkRelease(void* object) {
  if (object == nullptr) return 0;
  const int status = rvkClassRelease(object);
  if (status < 0) rvkFailed(status);
  return status;
}

bool rvkGraphicsOn(void* manager) {
  outputAttribute e[] = {attrFlag(rvk::kGraphsOn, false)};
  const int status = rvkQuery(manager, 1, e);
  // A failed query counts as graphics off, after the failure is reported.
  if (status < 0) {
    rvkFailed(status);
    return false;
  }
  return e[0].value.word.flag != 0;
}

namespace {

// Sets only key and type; each builder then fills the member that the type announces, and the two
// must agree.
outputAttribute entry(std::uint16_t key, rvk::valueType type) {
  outputAttribute a;
  a.key = key;
  a.type = type;
  return a;
}

}  // namespace

outputAttribute attrChar(std::uint16_t key, char c) {
  outputAttribute a = entry(key, rvk::kChar);
  a.value.character = c;
  return a;
}

outputAttribute attrInt(std::uint16_t key, std::int32_t v) {
  outputAttribute a = entry(key, rvk::kInt);
  a.value.integer = v;
  return a;
}

outputAttribute attrIntValue(std::uint16_t key, std::int32_t v) {
  outputAttribute a = entry(key, rvk::kIntValue);
  a.value.integer = v;
  return a;
}

outputAttribute attrDouble(std::uint16_t key, double v) {
  outputAttribute a = entry(key, rvk::kDouble);
  a.value.real = v;
  return a;
}

outputAttribute attrHandle(std::uint16_t key, void* handle) {
  outputAttribute a = entry(key, rvk::kHandle);
  a.value.handle = handle;
  return a;
}

outputAttribute attrFlag(std::uint16_t key, bool on) {
  outputAttribute a = entry(key, rvk::kFlag);
  a.value.word.flag = on ? 1 : 0;
  return a;
}

outputAttribute attrField(std::uint16_t key, void* field) {
  outputAttribute a = entry(key, rvk::kField);
  a.value.field = field;
  return a;
}

outputAttribute attrCounted(std::uint16_t key, const char* text,
                            std::int64_t length) {
  outputAttribute a = entry(key, rvk::kCounted);
  a.count = length;
  a.data = text;
  return a;
}

// The count is in items, and the items stay the caller's storage: only their address is kept.
outputAttribute attrArray(std::uint16_t key, std::int64_t count,
                          const void* items) {
  outputAttribute a = entry(key, rvk::kArray);
  a.count = count;
  a.data = items;
  return a;
}

outputAttribute attrText(std::uint16_t key, textValue text) {
  outputAttribute a = entry(key, rvk::kText);
  a.value.text = text;
  return a;
}

outputAttribute attrPointer(std::uint16_t key, void* target) {
  outputAttribute a = entry(key, rvk::kPointer);
  a.value.pointer = target;
  return a;
}

}  // namespace zov
