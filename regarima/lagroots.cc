/*
 * Turns the coefficients round, drops highest powers whose coefficient dbleq takes for zero, hands
 * the rest to rpzeros and derives moduli, frequencies and the flag from the roots. The caller's
 * degree is lowered on the way, so it must be read back before the root arrays are used.
 */
#include "regarima/lagroots.h"

#include <cmath>
#include <numbers>

#include "common/messages.h"
#include "numeric/power.h"
#include "numeric/rootfind.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

int lagroots(const double* coef, int& degree, std::int32_t& allOutside,
             double* rootReal, double* rootImag, double* rootModulus,
             double* rootFrequency) {
  // Highest power first, as the root finder wants it.
  double op[kRootFinderCapacity];
  for (int i = 0; i <= degree; ++i) op[i] = coef[degree - i];
  int shift = 0;
  // With c = (1, -0.5, 0) the degree falls from 2 to 1 and shift becomes 1: the finder gets (-0.5,
  // 1), whose root is 2.
  while (degree > 0 && dbleq(op[shift], 0.0)) {
    if (degree == 1) {
      allOutside = 1;
      degree = 0;
      return 0;
    }
    ++shift;
    --degree;
  }
  if (degree <= 0) {
    allOutside = 1;
    degree = 0;
    return 0;
  }
  rootFinderWork work;
  int fail = 0;
  rpzeros(work, op + shift, degree, rootReal, rootImag, fail);
  if (fail != 0) {
    xmsput(currentSession(), kCatX12, msgno::kLagRootsFailed);
    xmsput2(currentSession(), kCatX12, msgno::kLagRootsFailed);
    // A failure must not read as "all outside" to a caller that did not
    // clear the flag.
    allOutside = 0;
    return 0;
  }
  allOutside = 1;
  for (int i = 0; i < degree;) {
    rootModulus[i] =
        std::sqrt(rootReal[i] * rootReal[i] + rootImag[i] * rootImag[i]);
    rootFrequency[i] =
        std::atan2(rootImag[i], rootReal[i]) / (2 * std::numbers::pi);
    if (rootModulus[i] < 1) allOutside = 0;
    // A complex root fills the next slot as well, which relies on the two of a pair standing side
    // by side.
    if (dbleq(rootImag[i], 0.0) || i + 1 >= degree) {
      ++i;
      continue;
    }
    rootModulus[i + 1] = rootModulus[i];
    rootFrequency[i + 1] = -rootFrequency[i];
    i += 2;
  }
  return 0;
}

}  // namespace zov
