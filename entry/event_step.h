// PROC EVENT and PROC DATEKEY: their grammars and the step that reads their
// statements and hands them to the event library.
#pragma once

#include "zov/grammar.h"

namespace zov {

extern const grammar::tables kEventGrammar;
extern const grammar::tables kDatekeyGrammar;

// Runs the step when the step record names PROC EVENT or PROC DATEKEY: the
// parse with the procedure's grammar, then `evstep` over the DATA= data set
// (its ID variable, INTERVAL=, BY and VAR lists).  True when the step was
// one of these (its return code is set); false for any other procedure.
bool eventProcedureStep(procInstance& instance);

// The semantic routine of the event procedures: timing lists (code 41) go
// to `evtmsem`, every other code to ZTSsem.
int eventSemantic(parseState* ps, void* argument, semanticRecord* record);

}  // namespace zov
