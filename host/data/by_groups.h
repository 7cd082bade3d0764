// BY groups of the data engine.  The engine's BY services (setBy,
// setByNames, attach, xbynext, xbyrwnd, xbymatch, xbyset, xbyline, xbyvars,
// XBYGET) are defined in by_groups.cc; this header holds how BY values
// compare and how a group's BY line reads.
#pragma once

#include <string>

#include "host/data/engine_internal.h"

namespace zov::host::data {

// The order of two BY values (field `va` of record `ra` against field `vb`
// of record `rb`): -1, 0 or 1; 2 when the types differ.  Missing values sort
// before numbers (._ first, then ., then .A to .Z); texts compare as if
// blank-padded to the longer length.
int compareFields(const variable& va, const unsigned char* ra,
                  const variable& vb, const unsigned char* rb);

// "A=1 B=x": each BY variable of `ds` with its value in `record`, in its
// display format.
std::string byLineOf(const dataSet& ds, const unsigned char* record);

}  // namespace zov::host::data
