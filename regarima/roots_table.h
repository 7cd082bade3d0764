// The roots of the estimated ARMA factors and the ROOTS table of a factor
// with a root inside the unit circle.
//
// Sign convention: a factor's lag polynomial is 1 - c_1 B^d - ... - c_p B^pd
// with the coefficients stored as printed (Box-Jenkins signs); its roots are
// those of -1 + c_1 z + ... + c_p z^p in z = B^d.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// One AR or MA factor of the model, as the estimation holds it.
struct armaFactor {
  int period = 1;                      // d: 1 regular, s seasonal
  int code = 0;                        // factor code: message 637/code names it
  int slotCount = 0;                   // lag slots of the factor
  const std::int32_t* lags = nullptr;  // lag of each slot, increasing
  const double* coefs = nullptr;       // coefficient of each slot
};

// The root finder (lagroots' form, regarima/lagroots.h); tests may pass
// another.
using rootFinder = int(const double* c, int& p, std::int32_t& allOutside,
                       double* real, double* imaginary, double* modulus,
                       double* frequency);

// Examines each factor: when some root lies inside the unit circle it issues
// 637/107 with the factor's text (warn nonzero) and, with rootsPrint set,
// writes the ROOTS table of all roots of that factor.  Roots the finder did
// not produce (a failed search) are shown as missing values.  out := 0.
// Stops when the fatal-error flag is set.  Returns 0.
int prtroot(outputContext& outRec, stepControl& control,
            const armaFactor* factors, int count, int warn, int rootsPrint,
            int& out, rootFinder* find = nullptr);

// The same over the model in the state: its MA factors, and its AR factors
// too when the exact AR likelihood option is set.
int prtroot(outputContext& outRec, arimaModelTables& arima,
            estimationSettings& estSettings, stepControl& control, int warn,
            int rootsPrint, int& out);

}  // namespace zov
