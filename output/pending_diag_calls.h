// Writers that the diagnostics call but that are not built yet.  Each
// placeholder writes one log NOTE naming itself (once per run), does nothing
// else and invents no result.  Each is deleted when its own version lands.
#pragma once

#include "zov/procstate.h"

namespace zov {

// One spectrum table and plot (61 frequencies) with its peak note.
void prtspec(x12MainStructure& state, int titleMsg, int kindMsg,
             const char* methodTitle, const char* seriesSubtitle,
             const char* startLabel, const char* endLabel,
             const double* spectrum, int points, int period, int tdPeaks,
             int seasonalPeaks);

}  // namespace zov
