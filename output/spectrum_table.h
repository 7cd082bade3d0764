// The spectrum table (61 frequencies) with its peak note, and the
// SpectralPlot graph drawn from it.
#pragma once

#include "common/output_context.h"
#include "common/series_settings.h"
#include "common/step_context.h"

namespace zov {

// Writes one spectrum.  kindMessage names the spectrum and selects its print
// flag and plot request: 1711 the series, 1718 the seasonally adjusted
// series, 1721 the irregular, 1737 the regARIMA residuals.  The frequency
// of row k is k * period / steps; the seasonal rows are the nonzero
// multiples of steps / period, the trading-day rows 36, 42 and 52 (period
// 12) or 5 and 11 (period 4).  tdPeaks and seasonalPeaks (the peak counts)
// give the note above the table.  The table is written when the kind's
// print flag is set, or, with graphics on and the kind's plot requested,
// only to carry the plot; then the plot.  The step gives the plot requests
// and the DATA= handle of the BY line, the series its print flags and
// regression effects.  Returns 0.
int prtspec(outputContext& state, const stepContext& step,
            const seriesSettings& series, int titleMessage, int kindMessage,
            const char* methodTitle, const char* seriesSubtitle,
            const char* startLabel, const char* endLabel,
            const double* spectrum, int steps, int period, int tdPeaks,
            int seasonalPeaks);

// The place of each value between the smallest (0) and the largest (1) of
// the 61; all 0 when the values are all equal.
void spectrumPlaces(const double* spectrum, double places[61]);

// The text bar of a place: floor(0.5 + 39 p) + 1 stars in 40 characters.
void spectrumBar(double place, char bar[40]);

}  // namespace zov
