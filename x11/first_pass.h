// The first X-11 pass: copies of the original series for the regARIMA
// stage and the later passes, the prior-adjustment factors divided out of
// the extended series, and the tables of the original series (A1, table 2),
// of the prior factors (13) and of the prior-adjusted series (16); with a
// model the last two wait until the regARIMA stage has settled the factors.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

int x11pt1(groupContext& group, outputContext& outRec, calendarWork& calendar,
           seriesContext& seriesRec, stepContext& stepRec, x11Work& x11,
           std::int32_t modelRequested);

// Prints table 13, the combined prior-adjustment factors, over first..last
// (the observations), and saves it over the OUT= rows of the regression
// factors, the backcasts and forecasts that OUTBKCST and OUTFCST keep
// included.  x11's outExtendForward and outExtendBackward are set first.
int prtprior(groupContext& group, outputContext& out, seriesContext& series,
             stepContext& step, x11Work& x11, const double* factors, int first,
             int last);

// Prints and saves the tables of the prior factors (13) and of the
// prior-adjusted series (16) that the first pass left for the regARIMA stage:
// the stage calls it once its tests have settled the prior factors, before
// it prints or saves a later table; nothing is done when none wait.  Factors
// that the second pass moves into the trading-day factors (or back into the
// series) are not shown as table 13: the log says where they are when OUT=
// asks for it.
int priorTables(groupContext& group, outputContext& out, calendarWork& calendar,
                seriesContext& seriesRec, stepContext& step, x11Work& x11);

// values(i) = value for every i in first..last with markers(i) nonzero.
int flagset(double* values, const std::int32_t* markers, double value,
            int first, int last);

}  // namespace zov
