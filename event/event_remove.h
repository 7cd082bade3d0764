// Removing an event from the procedure's selection list.
#pragma once

#include "event/event.h"

namespace zov {

// Removes the event named `name` (blank padded or NUL-terminated, at most 32
// characters; case is ignored) from the selection list and frees its node:
// 0 removed, 3 not found, 5 an empty list.
int evselrm(eventName** list, const char* name);

}  // namespace zov
