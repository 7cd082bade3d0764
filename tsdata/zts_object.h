// Construction and operations of the series-input object (the record is in
// common/series_input.h).
//
// Callers reach the operations through the object's table
// (`object->methods->ztsSetInterval(object, &interval)`), so that an object
// over one data set and a composite answer alike.  The single-data-set
// operations are also declared here for the composite's members and for
// tests.
//
// Order of use: ZTSInSetAllocator, construction (ZTSInCreate or
// ZTSInCreateMulti), definitions (ztsSetVarList, ztsDefSeries,
// ztsSetSeriesCount, ztsSetIdVar, interval, alignment, format, window,
// statistic), ztsInReset, ZTSInSetup, then for each BY group ztsNextBy (or
// ztsAlignBy for an object that follows a primary) and ztsReadObs, then the
// getters; ZTSInRelease at the end.
#pragma once

#include <cstdint>

#include "common/procstate.h"
#include "common/series_input.h"

namespace zov {

// The allocator every allocation of the object uses (the procedure passes
// its host session's).
void ZTSInSetAllocator(ZTSInObject* object, allocatorOps* allocator);

// An object over one data set: its method table (from the object's
// allocator), and, when a node is given, a copy of the data set's node.
// 0, or 8 when the table cannot be allocated.
int ZTSInCreate(ZTSInObject* object, const dataSetDescription* node);

// A composite over the primary and n further data sets (their nodes in
// order): one member object per data set, the primary first.  0, or 8.
int ZTSInCreateMulti(ZTSInObject* object, const dataSetDescription* primary,
                     int n, const dataSetDescription* const* nodes);

// Gives back what the object holds (utility files, caches, arrays, members,
// method table).  The object is left as constructed by default, without a
// method table.
void ZTSInRelease(ZTSInObject* object);

// ---- the single-data-set operations ---------------------------------------
int ZTSInSetup(ZTSInObject* o);
int ztsInReset(ZTSInObject* o);
int ztsSetVarList(ZTSInObject* o, int byCount, const std::int32_t* by,
                  int seriesCount, seriesEntry* entries);
int ztsSetIdVar(ZTSInObject* o, dataSetRequest* dataSet, int number);
void ztsSetOptionA(ZTSInObject* o, int value, double number);
void ztsSetStart(ZTSInObject* o, double date, std::uint8_t flag);
void ztsSetEnd(ZTSInObject* o, double date, std::uint8_t flag);
void ztsSetExtendTo(ZTSInObject* o, double date, std::uint8_t flag);
void ztsSetInterval(ZTSInObject* o, const intervalDescriptor* interval);
void ztsSetAlign(ZTSInObject* o, char alignment);
int ztsSetAccumulate(ZTSInObject* o, std::uint32_t statistic);
int ztsExtendIndex(ZTSInObject* o, int lead);
int ztsGetSeries(ZTSInObject* o, int k, double* buffer);
int ztsGetSeriesPtr(ZTSInObject* o, int k, double** out);
int ztsAccumSeries(ZTSInObject* o, std::uint32_t statistic,
                   std::uint32_t fillMethod, double fillValue, int zeroMode,
                   int k);
int ztsGetAccSeries(ZTSInObject* o, int k, double* buffer);
int ztsGetAccVarPtr(ZTSInObject* o, int k, double** out);
int ztsNextBy(ZTSInObject* o);
int ztsReadObs(ZTSInObject* o);
int ztsFreeCache(ZTSInObject* o);
int ztsIsIdVar(ZTSInObject* o, dataSetHandle* dataSet, int number);
int ztsFindSeries(ZTSInObject* o, int count, dataSetHandle* dataSet, int number,
                  int kind);
int ztsDefSeries(ZTSInObject* o, int k, int kind, dataSetHandle* dataSet,
                 int number, int value1, int value2);
int ztsHasVar(ZTSInObject* o, dataSetHandle* dataSet, int number);
int ztsSetSeriesCount(ZTSInObject* o, int count);
int ztsSetIdFormat(ZTSInObject* o, const formatDescription* format);
void ztsSetOptionB(ZTSInObject* o, int value, std::uint8_t flag);
void ztsSetOptionC(ZTSInObject* o, int value, std::uint8_t flag);
int ztsMatchBy(ZTSInObject* o, ZTSInObject* other, int allowPartial);
int ztsAlignBy(ZTSInObject* o, ZTSInObject* primary);
void ztsSetOptionD(ZTSInObject* o, int value);

}  // namespace zov
