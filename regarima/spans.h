// Reports, in the log, how an inner span of a series fails to lie inside an
// outer span.  The date arithmetic (dtadd, dtdiff, dtinspn) is in
// numeric/series.h.
#pragma once

#include <cstdint>

#include "common/procstate.h"

namespace zov {

// outerLabel and innerLabel are 637 message numbers naming the spans.  In
// this order: 637/2130 when the inner span starts before the outer one,
// 637/2131 when it ends after it, 637/2132 for an empty outer and then an
// empty inner span.  Changes no state.  Returns 0.
int spnchk(stepControl& state, int outerLabel, seriesDate outerStart,
           int outerLength, int innerLabel, seriesDate innerStart,
           int innerLength, int s);

// The same with the name of the inner span's subject (length, characters;
// null for none): a non-empty name turns 2130/2131 into 2140/2141, which
// carry it.
int spnchkn(stepControl& state, int outerLabel, seriesDate outerStart,
            int outerLength, int innerLabel, seriesDate innerStart,
            int innerLength, int s, const char* name, std::int16_t nameLength);

}  // namespace zov
