// Writers, definers and the root finder that the diagnostics call but that
// are not built yet.  Each placeholder writes one log NOTE naming itself
// (once per run), does nothing else and invents no result.  Each is deleted
// when its own version lands.
#pragma once

#include "zov/procstate.h"

namespace zov {

// The RegressorGroupChiSq data object into state.regressorGroupChiSq,
// columns bound to state.regChiSqRec.
void defrgchi(x12MainStructure& state);

// The ROOTS data object into state.roots, columns bound to state.rootRow.
void defroots(x12MainStructure& state);

// Roots of c(0) + c(1) z + ... + c(p) z^p: vanishing leading coefficients
// dropped (p decreases); modulus and frequency (atan2(im, re) / 2 pi) of
// each; allOutside := 1 unless some modulus is below 1; when the search
// fails, message 637/100 and allOutside unchanged.  The placeholder finds
// nothing: p and allOutside stay as they are.
void lagroots(x12MainStructure& state, const double* c, int& p, int& allOutside,
              double* real, double* imaginary, double* modulus,
              double* frequency);

// One spectrum table and plot (61 frequencies) with its peak note.
void prtspec(x12MainStructure& state, int titleMsg, int kindMsg,
             const char* methodTitle, const char* seriesSubtitle,
             const char* startLabel, const char* endLabel,
             const double* spectrum, int points, int period, int tdPeaks,
             int seasonalPeaks);

}  // namespace zov
