// The VAR, BY and ID statements of every procedure grammar: their lists land
// in the procedure node, in the option slots each procedure names.
#pragma once

#include "zov/grammar.h"

namespace zov::grammar::lists {

// VAR: numeric variables.
template <int Slot>
inline constexpr option varList = {.names = "",
                                   .kind = valueKind::variables,
                                   .slot = Slot,
                                   .variables = varNumeric,
                                   .semantic = semVariable};

inline constexpr choice byWords[] = {
    {.names = "DESCENDING", .does = {{effectKind::markDescending}}},
    {.names = "NOTSORTED", .does = {{effectKind::markNotSorted}}}};
// BY: names, each DESCENDING or NOTSORTED as marked.
template <int Slot>
inline constexpr option byList = {.names = "",
                                  .kind = valueKind::nameList,
                                  .slot = Slot,
                                  .choices = byWords,
                                  .semantic = semProcName};
// At the end of BY: the step's input data set is read in the groups of the
// list.
template <int Slot>
inline constexpr action byEnd[1] = {{semByVariables, 1, {Slot}}};

// ID: names.
template <int Slot>
inline constexpr option idList = {.names = "",
                                  .kind = valueKind::nameList,
                                  .slot = Slot,
                                  .semantic = semProcName};

}  // namespace zov::grammar::lists
