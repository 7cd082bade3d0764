// Placeholder of the forecast-error criterion until it is built: it says so
// once per step and leaves no result (the criterion is reported as not
// computed).
#include "automdl/outlier_pending.h"

#include "entry/common/not_built.h"

namespace zov {

int apefcst(x12MainStructure&, double*, double*, int&, int, int, int& computed,
            int&) {
  notBuiltOnce("The forecast-error criterion (apefcst)");
  computed = 0;
  return 0;
}

}  // namespace zov
