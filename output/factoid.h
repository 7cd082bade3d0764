// Factoids: small two-column outputs of label and value rows, created on
// the output manager with a template path, a name and a title.
#pragma once

#include "zov/bind/output.h"

namespace zov {

// Creates a factoid on `manager` (rvkCreate with the "factoid" class word);
// null when the manager is null or the call fails (a failed call goes to
// rvkFailed).
void* factoidCreate(void* manager, const char* path, const char* name,
                    textValue title);

}  // namespace zov
