// Custom intervals: INTERVALDS pairs, the session's cache of the host's
// custom-interval component, loading tables and reading interval data sets.

#include "interval/custom.h"
#include "interval/custom_rows.h"

namespace zov {

// PLACEHOLDER until the host bindings of this file are wired: no custom
// interval can be loaded or read.
int cintload(extendedInterval*, customIntervalTable** table) {
  *table = nullptr;
  return kCintComponent;
}

int cintfree(customIntervalTable* table) {
  return table != nullptr && table->release != nullptr ? table->release(table)
                                                       : 0;
}

namespace cint {

int readDirect(extendedInterval*, rowStore*) { return kCintComponent; }

void reportStatus(int) {}

}  // namespace cint
}  // namespace zov
