// The definitions, BY-group operations and set-up of a composite
// series-input object: an outer object over a primary data set and further
// member data sets, whose operations forward to each member or combine the
// members' results.  The composite's reading and series access are not part
// of this build (they report it and fail).
#pragma once

#include <cstdint>

#include "zov/series_input.h"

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

}  // namespace zov
