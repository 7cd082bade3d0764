// Bindings of the statement-parser group: running the host parser over the
// procedure's grammar, the host's standard semantic routine and hook, and
// the variable-list services that the procedure's semantic routine uses.
// (xdtmake and xdtparts of this group are bound in dates.h.)
#pragma once

#include <cstdint>

#include "zov/bind/binding.h"
#include "zov/grammar.h"

namespace zov {

// xpsrun(grammar descriptor, procedure instance, mode 0..3, caller's
// argument, 0, 0) -> status.  Parses the statements of the running step;
// the statement list and the parse status land in the instance.  A nonzero
// status means the parse call itself failed (not a fault of the program).
using xpsrun_fn = int(grammarDescriptor* descriptor, procInstance* instance,
                      int mode, void* argument, int reserved1, int reserved2);
inline int xpsrun(grammarDescriptor* descriptor, procInstance* instance,
                  int mode, void* argument, int reserved1 = 0,
                  int reserved2 = 0) {
  return ZOV_BOUND(grpParser, xpsrun)
      .orFail(-1, descriptor, instance, mode, argument, reserved1, reserved2);
}

// xpssem(parse state, argument, record) -> status: the host's standard
// semantic routine (codes 9, 17, 18, 19 of zov/grammar.h).
using xpssem_fn = semanticRoutine;
inline int xpssem(parseState* state, void* argument, semanticRecord* record) {
  return ZOV_BOUND(grpParser, xpssem).orFail(9999, state, argument, record);
}

// xpshook(parse state, event) -> status: the host's parser hook; the module
// only wraps it as a callback for the descriptor.
using xpshook_fn = int(parseState* state, int event);
inline int xpshook(parseState* state, int event) {
  return ZOV_BOUND(grpParser, xpshook).orFail(-1, state, event);
}

// xpsaux() -> the host's auxiliary parse object.
using xpsaux_fn = void*();
inline void* xpsaux() { return ZOV_BOUND(grpParser, xpsaux).orFail(nullptr); }

// xpsvlist(data set, element record, variable kind, 0, first name, length,
// second name, length, form, &numbers, &count) -> status: expands one
// element of a variable list against one data set.  The numbers (1-based)
// stay valid until the next call.  Statuses: 0 matched, 4 no variable of
// this data set, 5 matched after leaving out variables of the other kind,
// 7 only one end of a range is here; other statuses are faults of the
// element (8 reversed range, 9 wrong kind, 10 part of a numbered range
// missing, 11 malformed numbered range) that xpsvlerr reports.
using xpsvlist_fn = int(dataSetHandle* dataSet, optionSlot* element, int kind,
                        int flags, const char* first, int firstLength,
                        const char* second, int secondLength, int form,
                        const std::int32_t** numbers, std::int32_t* count);
inline int xpsvlist(dataSetHandle* dataSet, optionSlot* element, int kind,
                    int flags, const char* first, int firstLength,
                    const char* second, int secondLength, int form,
                    const std::int32_t** numbers, std::int32_t* count) {
  return ZOV_BOUND(grpParser, xpsvlist)
      .orFail(-1, dataSet, element, kind, flags, first, firstLength, second,
              secondLength, form, numbers, count);
}

// xpsvlerr(parse state, data set, 0, first name, length, second name,
// length, element record, 0, form, status): reports an element that
// xpsvlist could not expand, with its line and column.
using xpsvlerr_fn = int(parseState* state, dataSetHandle* dataSet, int flags,
                        const char* first, int firstLength, const char* second,
                        int secondLength, optionSlot* element, int reserved,
                        int form, int status);
inline int xpsvlerr(parseState* state, dataSetHandle* dataSet, int flags,
                    const char* first, int firstLength, const char* second,
                    int secondLength, optionSlot* element, int reserved,
                    int form, int status) {
  return ZOV_BOUND(grpParser, xpsvlerr)
      .orFail(-1, state, dataSet, flags, first, firstLength, second,
              secondLength, element, reserved, form, status);
}

// xpsvapp(parse state, slot number, name, length) -> status: appends a name
// to the name list of a slot of the statement being parsed.
using xpsvapp_fn = int(parseState* state, int slot, const char* name,
                       int length);
inline int xpsvapp(parseState* state, int slot, const char* name, int length) {
  return ZOV_BOUND(grpParser, xpsvapp).orFail(-1, state, slot, name, length);
}

}  // namespace zov
