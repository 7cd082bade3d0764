// Keyed output-object calls: method lookup through the class chain, the
// directly called class routines, the failure report and the entry builders.
#include "common/rvk.h"

#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

// A null cls starts the lookup at the object's own class. Passing a class starts it there instead,
// while the object still goes to the routine. The result is the routine's own status, or
// kRvkNoMethod when nothing was called.
int rvkCall(void* object, const rvkClass* cls, std::uint32_t key, int count,
            outputAttribute* entries) {
  if (cls == nullptr) {
    if (object == nullptr) return kRvkNoMethod;
    cls = static_cast<const rvkObjectHead*>(object)->cls;
  }
  // The search runs from the class towards its ancestors and the first match wins, so a class's
  // own entry overrides an inherited one.
  for (; cls != nullptr; cls = cls->parent) {
    if (cls->buckets == nullptr) continue;
    // The masked key only picks the chain: with mask 7, keys 0x12 and 0x1A both land in bucket 2.
    // The full key is therefore compared below, and the table needs a bucket for every value the
    // mask can give.
    for (const rvkMethodEntry* e = cls->buckets[key & cls->mask]; e != nullptr;
         e = e->next) {
      if (e->key != key) continue;
      // A matching entry without a routine ends the search; the parents are not asked, so such an
      // entry hides an inherited method.
      if (e->record == nullptr || e->record->routine == nullptr)
        return kRvkNoMethod;
      return e->record->routine(object, e->data, e->record->integer, count,
                                entries);
    }
  }
  return kRvkNoMethod;
}

// Every status is passed to xcdstat; only one that is not tolerated also sets the return code.
void rvkFailed(int status) {
  xcdstat(nullptr, status);
  if (rvkTolerated(status)) return;
  xrcset(kRcOutputCall, kRcKindPlain);
}

namespace {

// Relies on the object beginning with an rvkObjectHead, since the untyped pointer is read as one.
const rvkClass* classOf(void* object) {
  return object == nullptr ? nullptr
                           : static_cast<const rvkObjectHead*>(object)->cls;
}

}  // namespace

// Reads the routine straight from the object's own class: neither the buckets nor the parents are
// searched.
int rvkQuery(void* object, int count, outputAttribute* entries) {
  const rvkClass* cls = classOf(object);
  if (cls == nullptr || cls->query == nullptr) return kRvkNoMethod;
  return cls->query(object, cls->classWord, rvk::kOpQuery, count, entries);
}

int rvkClassRelease(void* object) {
  const rvkClass* cls = classOf(object);
  if (cls == nullptr || cls->release == nullptr) return kRvkNoMethod;
  return cls->release(object, cls->classWord, rvk::kOpRelease, 0, nullptr);
}

// A negative status is reported here and still returned. A null object counts as released and
// gives 0.
int rvkRelease(void* object) {
  if (object == nullptr) return 0;
  const int status = rvkClassRelease(object);
  if (status < 0) rvkFailed(status);
  return status;
}

bool rvkGraphicsOn(void* manager) {
  // The flag starts as off, and the query's answer is read back from this same entry.
  outputAttribute e[] = {attrFlag(rvk::kGraphsOn, false)};
  const int status = rvkQuery(manager, 1, e);
  if (status < 0) {
    rvkFailed(status);
    return false;
  }
  return e[0].value.word.flag != 0;
}

namespace {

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

// Keeps the pointer, not a copy, so the text must outlive the use of the entry.
outputAttribute attrCounted(std::uint16_t key, const char* text,
                            std::int64_t length) {
  outputAttribute a = entry(key, rvk::kCounted);
  a.count = length;
  a.data = text;
  return a;
}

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
