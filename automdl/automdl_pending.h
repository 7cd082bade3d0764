// Routines of the outlier search that the automatic model choice calls and
// that are built beside it (the outlier search and its factoid).  Until one
// is there its placeholder in automdl_pending.cc writes one log NOTE per step
// naming it and leaves the model as it is.
#pragma once

#include <cstdint>

#include "zov/procstate.h"

namespace zov {

int idotlr(x12MainStructure& state, const std::int32_t& aoOn,
           const std::int32_t& lsOn, const std::int32_t& tcOn,
           const std::int32_t& method, double critical[3],
           const seriesDate& spanStart, const seriesDate& spanEnd,
           int& residualCount, int estimate, int maxIter, int stepIter,
           std::int32_t& estimationFailed, double* residuals,
           double* fcstSeries, double fcstErrors[4], int& fcstSeriesCount,
           int& fcstErrFlag, int fcstErrTable, int zero1, int zero2, int zero3,
           int printCandidates, int printIterations, int saveIterations,
           int printFinal, int saveFinal, int extraSave);
int prtoinf(x12MainStructure& state, const seriesDate& spanStart,
            const seriesDate& spanEnd, std::int32_t& aoOn, std::int32_t& lsOn,
            std::int32_t& tcOn, const std::int32_t& method,
            const double critical[3]);

}  // namespace zov
