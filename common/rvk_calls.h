// Keyed output-object calls.
//
// Every printed result goes to the host's report writer.  Its
// objects answer methods found by numeric key in their class chain
// (zov/rvk.h); `rvkCall` finds and calls them, `rvkFailed` reports a failed
// call.  A caller whose call returned a negative status calls `rvkFailed`
// and goes on with its next call: no output call ends a step by itself.
//
// The small builders below make attribute entries of each value type, so a
// writer states its entries in the order its table gives them:
//
//   outputAttribute e[] = {attrCounted(rvk::kSystem, "rvk", 3),
//                          attrCounted(rvk::kClassWord, "data", 4),
//                          attrHandle(rvk::kHandleOut, nullptr),
//                          attrInt(rvk::kMinusOne, -1),
//                          attrText(rvk::kName, xtvlit("MTs"))};
//   int st = rvkCall(manager, nullptr, rvk::kCreate, 5, e);
//   if (st < 0) rvkFailed(st);
//   void* object = e[2].value.handle;
#pragma once

#include <cstdint>

#include "zov/rvk.h"

namespace zov {

// Calls the method of `key` on `object`, starting at class `cls` or, when it
// is null, at the object's own class, and walking to the parents.  Returns
// the method's status unchanged, or kRvkNoMethod when no class of the chain
// has the key.  A null object (or an object without a class) has no methods.
int rvkCall(void* object, const rvkClass* cls, std::uint32_t key, int count,
            outputAttribute* entries);

// Values that are not finite numbers never reach the listing: rvkCall
// shows each one (a double entry of any call, a bound double field of a
// row added with rvkAddRow) as a missing value and calls the report
// installed here, which fails the series.  Installing a null report also
// forgets the columns of every data object (at the end of a step, when the
// fields they are bound to go away).
using nonFiniteReport = void(void* context);
void setNonFiniteReport(nonFiniteReport* report, void* context);

// Reports a failed status through the host (xcdstat) and, unless it is the
// one tolerated status (facility 0x1F800, code 0x35), sets the step's return
// code 120.
void rvkFailed(int status);

// True for the tolerated status.
constexpr bool rvkTolerated(int status) {
  const auto s = static_cast<std::uint32_t>(status);
  return (s & 0x3FF800u) == 0x1F800u && (s & 0x7FFu) == 0x35u;
}

// The class routines called directly, not by key: the attribute query
// (operation 2) and the release (operation 4).  Both return the routine's
// status; a null object, or a class without the routine, gives kRvkNoMethod.
int rvkQuery(void* object, int count, outputAttribute* entries);
int rvkClassRelease(void* object);

// Releases a group or a factoid through its class's release routine; a
// negative status goes to rvkFailed.  A null object is skipped (status 0).
int rvkRelease(void* object);

// The manager's graphics flag (attribute 1334 through the query).  A failed
// query goes to rvkFailed and counts as off.
bool rvkGraphicsOn(void* manager);

// Attribute entries of each value type.
outputAttribute attrChar(std::uint16_t key, char c);              // 1
outputAttribute attrInt(std::uint16_t key, std::int32_t v);       // 3
outputAttribute attrIntValue(std::uint16_t key, std::int32_t v);  // 4
outputAttribute attrDouble(std::uint16_t key, double v);          // 5
outputAttribute attrHandle(std::uint16_t key, void* handle);      // 12
outputAttribute attrFlag(std::uint16_t key, bool on);             // 13
outputAttribute attrField(std::uint16_t key, void* field);        // 17
outputAttribute attrCounted(std::uint16_t key, const char* text,
                            std::int64_t length);  // 20
outputAttribute attrArray(std::uint16_t key, std::int64_t count,
                          const void* items);                  // 27
outputAttribute attrText(std::uint16_t key, textValue text);   // 66
outputAttribute attrPointer(std::uint16_t key, void* target);  // 67

}  // namespace zov
