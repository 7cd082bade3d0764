// The definitions, BY-group operations and set-up of a composite
// series-input object: an outer object over a primary data set and further
// member data sets, whose operations forward to each member or combine the
// members' results.
#pragma once

#include <cstdint>

#include "common/series_input.h"

namespace zov {

int compSetup(ZTSInObject* o);
int compReset(ZTSInObject* o);
int compSetVarList(ZTSInObject* o, int byCount, const std::int32_t* by,
                   int seriesCount, seriesEntry* entries);
int compSetIdVar(ZTSInObject* o, dataSetRequest* dataSet, int number);
int compNextBy(ZTSInObject* o);
int compMatchBy(ZTSInObject* o, ZTSInObject* other, int allowPartial);
int compAlignBy(ZTSInObject* o, ZTSInObject* primary);
int compDefSeries(ZTSInObject* o, int k, int kind, dataSetHandle* dataSet,
                  int number, int value1, int value2);
int compSetSeriesCount(ZTSInObject* o, int count);
int compFindSeries(ZTSInObject* o, int count, dataSetHandle* dataSet,
                   int number, int kind);
int compIsIdVar(ZTSInObject* o, dataSetHandle* dataSet, int number);
int compHasVar(ZTSInObject* o, dataSetHandle* dataSet, int number);
// Gives back the members' series arrays (the composite allocates them).
void compReleaseMemberSeries(ZTSInObject* o);

// Reading: the primary sets the index; each member is read, or laid on the
// primary's index with missing values when it has no group or no rows, and
// placed by its periods.  Series access serves every series on the
// primary's index.
int compReadObs(ZTSInObject* o);
int compGetSeries(ZTSInObject* o, int k, double* buffer);
int compGetSeriesPtr(ZTSInObject* o, int k, double** out);
int compAccumSeries(ZTSInObject* o, std::uint32_t statistic,
                    std::uint32_t method, double value, int zeroMode, int k);
int compGetAccSeries(ZTSInObject* o, int k, double* buffer);
int compGetAccVarPtr(ZTSInObject* o, int k, double** out);
int compExtendIndex(ZTSInObject* o, int lead);
int compFreeCache(ZTSInObject* o);
// The arrays the outer object shares with its primary are the primary's.
void compForgetShared(ZTSInObject* o);

// M laid on P's index with every value missing: 0, 8, 16, or the status of
// the period buffer.
int ZTSInFillMember(ZTSInObject* p, ZTSInObject* m);
// Accumulated series of `entry` (owned by M) shifted onto P's periods into
// a buffer of P's period count: 0, 0x10000 M cannot be placed, or M's
// getter's status.
int ZTSInAlignedAcc(ZTSInObject* p, ZTSInObject* m, const seriesEntry& entry,
                    double* buffer);

}  // namespace zov
