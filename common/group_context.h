// The group context: what the main routine and the reading of one BY group
// keep for that group.
#pragma once

#include <cstdint>

#include "common/interval_descriptor.h"

namespace zov {

struct allocatorOps;  // host_context.h

// The pools of the main routine and the BY-group fields it keeps.
struct groupPools {
  allocatorOps* runAllocator = nullptr;  // the session's allocator
  allocatorOps* scratchPool = nullptr;   // engine scratch
  allocatorOps* groupPool = nullptr;     // per BY group
  allocatorOps* storedModelPool = nullptr;
  allocatorOps* seriesPool = nullptr;  // series work area
  std::int64_t groupObservations = 0;
  std::int64_t firstObservation = -1;
  std::int64_t lastObservation = -1;
  std::int64_t skippedLeading = 0;
  // The number (from 1) in DATA= of the group's first observation kept;
  // the group's rows follow it in the data set.  0 when not known.
  std::int64_t firstObservationNumber = 0;
  std::int32_t mdlInfoMatch = 0;    // xbymatch of the group
  std::int32_t seatsRowCount = 0;   // SEATS component rows of the group
  std::int32_t candidateCount = 0;  // stored models listed
  void* candidateList = nullptr;
  std::int16_t storedModelNameLength = 0;
  char storedModelName[256] = {};
  std::int16_t storedModelLabelLength = 0;
  char storedModelLabel[256] = {};
  void* storedRegressionVariables = nullptr;  // in the per-group pool
};

// The BY group being read (x12rdby): its lengths, time values and interval.
struct groupLayout {
  std::int32_t stepBackcasts = 0;      // backcast count of the step
  std::int64_t backcastRoom = 0;       // backcast slots before the data
  std::int32_t outSeriesLength = 0;    // OUT= rows per column
  std::int32_t seatsSeriesLength = 0;  // SEATS component rows per column
  std::int32_t groupObservations32 = 0;
  std::int32_t workArrayLength = 0;    // observations + 240
  std::int32_t largestWorkLength = 0;  // the series pool fits this length
  double* timeValues = nullptr;        // work-array length, missing-filled
  std::int64_t timeCapacity = 0;       // values the timeValues array holds
  double* timeValues2 = nullptr;
  std::int64_t timeCount = 0;
  double* auxTimeValues = nullptr;
  double* seriesBuffer = nullptr;   // the current series (work-array length)
  double* rowScratch = nullptr;     // work-array length (x12sdout)
  intervalDescriptor stepInterval;  // the interval of the step's series
  std::int32_t stepPeriod = 0;      // its seasonal period (12 or 4)
  std::int32_t firstYear = 0;       // of the first observation
  std::int32_t firstPeriod = 0;
};

// The group context: one BY group, renewed for every group.
struct groupContext : groupPools, groupLayout {};

}  // namespace zov
