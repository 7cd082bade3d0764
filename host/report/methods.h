// The entries of an RVK call as the report writer's methods read them
// (the methods themselves, reportWriter::createObject to
// reportWriter::release, are defined in methods.cc).
#pragma once

#include <cstdint>
#include <string>

#include "host/report/document.h"
#include "zov/bind/output.h"
#include "zov/rvk.h"

namespace zov::host::report {

// The first entry of key `key`, or null.
outputAttribute* findKey(int count, outputAttribute* e, std::uint16_t key);

template <class F>
void eachVariable(int count, outputAttribute* e, F&& f) {
  for (int i = 0; i + 1 < count; ++i)
    if (e[i].key == rvk::kVarName && e[i + 1].key == rvk::kValue) {
      f(e[i], e[i + 1]);
      ++i;
    }
}

// The last table item named `name` (case ignored) under `node`, searched
// from the newest item down into groups; null when there is none.
item* findTable(item& node, const std::string& name);

}  // namespace zov::host::report
