// Output of the estimation that is not built yet: the rows of the iteration
// history table, the roots table of one ARIMA factor and the roots report
// after a failed filter pass.  Each logs once
// that it is not built and makes no output; this file goes when the
// estimation and model reports land.
#pragma once

#include "zov/procstate.h"

namespace zov {

// One row of the iteration history: the parameters x(1 .. n) after `iter`
// iterations and `nfev` evaluations, the residuals fvec(1 .. m).
void prtiter(x12MainStructure& state, const double* fvec, int m,
             const double* x, int n, const char* label, int iter, int nfev);

// Built with the roots table (regarima/roots_table.cc):
// the roots table of one factor (coef(0 .. degree), its roots).
void rootsTable(x12MainStructure& state, int factor, const double* real,
                const double* imag, const double* modulus,
                const double* frequency, int degree);

// The roots report of the model's factors after a failed filter pass
// (prtroot with the warning and the table).
void prtrootPending(x12MainStructure& state);

}  // namespace zov
