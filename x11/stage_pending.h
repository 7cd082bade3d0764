// Routines the regARIMA stage calls that other parts of the system provide
// (the outlier search and its factoid, identification, the model
// description rows, the automatic model choice and the AIC tests).  Until
// one is there its entry here is a named placeholder that writes one log
// NOTE per step naming it; the automatic choice and the AIC tests fail the
// series, since no model would stand without them.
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
void outlierSpanRule(const x12MainStructure& state, const seriesDate& spanStart,
                     const seriesDate& spanEnd, std::int32_t& aoOn,
                     std::int32_t& lsOn, std::int32_t& tcOn);
int prtmdsc(x12MainStructure& state, void* factoid);
int idmodel(x12MainStructure& state, const std::int32_t orders[6],
            const std::int32_t& diffCount, const std::int32_t& sdiffCount,
            const std::int32_t& maxLag,
            const std::int32_t& outputObjectsWanted);

int autoord(x12MainStructure& state, double* series, std::int32_t& designSize,
            std::int32_t& effectiveObs, double* residuals,
            std::int32_t& residualCount, std::int32_t& spare,
            std::int32_t& outlierId, std::int32_t& unitRootArg,
            std::int32_t& seRatioSwitch, std::int32_t& tdArg,
            std::int32_t& outlierArg, std::int32_t& x11PrintOffArg);
int automd(x12MainStructure& state, double* series, std::int32_t& designSize,
           std::int32_t& effectiveObs, double* residuals,
           std::int32_t& residualCount, std::int32_t& chosen,
           std::int32_t& defaultState, std::int32_t& extArg,
           std::int32_t& outlierId, std::int32_t& trendOnly,
           std::int32_t& computed, std::int32_t& quietFlag);
int tdaic(x12MainStructure& state, double* series, double* residuals,
          std::int32_t& effectiveObs, std::int32_t& residualCount,
          std::int32_t& designSize, std::int32_t& failFlag, std::int32_t& tdPos,
          std::int32_t& trendOnly, std::int32_t& finalPrint,
          std::int32_t& printItem, std::int32_t& notesItem,
          std::int32_t& unused1, std::int32_t& unused2,
          std::int32_t& printOffFlag);
int useraic(x12MainStructure& state, double* series, double* residuals,
            std::int32_t& effectiveObs, std::int32_t& residualCount,
            std::int32_t& designSize, std::int32_t& failFlag,
            std::int32_t& finalPrint, std::int32_t& printItem,
            std::int32_t& notesItem, std::int32_t& unused1,
            std::int32_t& unused2, std::int32_t& printOffFlag);

}  // namespace zov
