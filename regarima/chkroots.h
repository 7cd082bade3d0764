// The free ARMA coefficients of the model gathered into the parameter
// vector, and the unit-circle checks of every AR and MA factor before an
// estimation.
#pragma once

#include "common/procstate.h"

namespace zov {

// params(1 ..) := the free coefficients (AR then MA, in slot order);
// armaParamCount := their number.  An MA factor with a root inside the unit
// circle (637/810) or, on the first check of the series, on it (637/811)
// fails the model; an MA factor with a root of modulus at most 1.06 on a
// later check has each free coefficient of lag L multiplied by 0.9^L.  An
// AR factor with a root inside or on the circle gives 637/814 and fails the
// model with the exact AR likelihood, else 637/815.  quiet nonzero: no
// 810/811/814/815 and a failed check returns quiet = 0 instead of the fatal
// flag.  Returns 0.
int chkroots(outputContext& out, regarimaWork& regarima, stepControl& control,
             double* params, int& quiet);

}  // namespace zov
