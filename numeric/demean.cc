/*
 * The mean is fixed before the loop, which overwrites the values it was summed from.
 */
#include "numeric/demean.h"

#include "numeric/vector.h"

namespace zov {

int demean(double* x, int first, int last, int count, double& mean) {
  mean = sumspan(x, first, last) / static_cast<double>(count);
  for (int i = first; i <= last; ++i) x[i - 1] -= mean;
  return 0;
}

}  // namespace zov
