// Placeholders of the outlier search (see automdl_pending.h).  They change
// no model and make up no result.
#include "automdl/automdl_pending.h"

#include "entry/common/not_built.h"

namespace zov {

int idotlr(x12MainStructure&, const std::int32_t&, const std::int32_t&,
           const std::int32_t&, const std::int32_t&, double*, const seriesDate&,
           const seriesDate&, int&, int, int, int, std::int32_t&, double*,
           double*, double*, int&, int&, int, int, int, int, int, int, int, int,
           int, int) {
  notBuiltOnce("The outlier search of the regARIMA model (idotlr)");
  return 0;
}

int prtoinf(x12MainStructure&, const seriesDate&, const seriesDate&,
            std::int32_t&, std::int32_t&, std::int32_t&, const std::int32_t&,
            const double*) {
  notBuiltOnce("The OutlierDetection factoid (prtoinf)");
  return 0;
}

}  // namespace zov
