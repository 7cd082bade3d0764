// The summary of an event regressor.
#include <cmath>

#include "event/event.h"

namespace zov {

int evregsum(eventRegressor* r) {
  r->allZero = 1;
  r->constant = 1;
  r->largestMagnitude = 0;
  r->smallestNonzeroMagnitude = 0;
  // An empty regressor keeps the defaults set above, all zero and constant, and its values are not
  // read.
  if (r->count <= 0) return 10;
  double smallest = r->values[0];
  double largest = r->values[0];
  double nonzero = std::fabs(r->values[0]);
  for (std::int64_t i = 1; i < r->count; ++i) {
    const double v = r->values[i];
    if (v > largest) largest = v;
    if (v < smallest) smallest = v;
    const double a = std::fabs(v);
    // A zero held here means no nonzero value yet: 0, -3, 2 takes it through 0, 3, 2.
    if (a != 0 && (nonzero == 0 || a < nonzero)) nonzero = a;
  }
  r->allZero = smallest == 0 && largest == 0 ? 1 : 0;
  r->constant = smallest == largest ? 1 : 0;
  // The largest magnitude lies at one of the extremes: -5 to 3 gives 5.
  r->largestMagnitude = std::fabs(smallest) > std::fabs(largest)
                            ? std::fabs(smallest)
                            : std::fabs(largest);
  r->smallestNonzeroMagnitude = nonzero;
  return 0;
}

}  // namespace zov
