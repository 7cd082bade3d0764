// Reading the parser's name lists and describing a data set named by an
// option: small services of the statement readers that the event library
// uses as well.
#pragma once

#include "common/procstate.h"
#include "zov/grammar.h"

namespace zov {

// The n-th name (from 0) of a parser name list: 0 with the name's address
// and length, 1 past the end.
int parsnth(const nameListBlock* list, int n, const char** text, int* length);

// Fills a data-set description: the handle, then attributes 11, 12, 14, 81.
void ZTSDsNodeFill(dataSetDescription* description, dataSetHandle* dataSet);

}  // namespace zov
