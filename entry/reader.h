// The statement reader: `x12pars` walks the statements that the host parsed
// for one step and hands each to the reader of its statement, which writes
// the statement's settings into the procedure state.
//
// A statement reader has the form
//   void x12NAME(x12MainStructure& state, statementNode& node);
// It reads the node's flag bits and option slots (zov/grammar.h) and writes
// its settings.  It reports failures through the state:
//   - a statement error (the step ends with 3000): after its message,
//     state.statementError = 1 and state.accepted = 0;
//   - a step-level data problem (the step ends with 1008, or 108 with BY
//     variables): state.byGroupFailed = 1 and state.accepted = 0;
//   - exhausted memory: readerNoMemory(state) (below).
// `x12pars` stops the walk as soon as state.accepted is 0 after a reader.
#pragma once

#include <cstdint>

#include "common/parsed_lists.h"
#include "common/procstate.h"
#include "zov/grammar.h"

namespace zov {

// Reads the parsed statements of the step into the procedure state.  The
// status is of no use to the caller: failures travel through the flags.
int x12pars(outputContext& out, stepContext& stepRec);

// False, with a message for each, when a PROC SPAN= date cannot be read
// by the interval the statement gives (INTERVAL=, SEASONS=).
bool spanDatesOfGivenInterval(const stepContext& stepRec);

// ---- statement readers, by statement ----
void x12proc(outputContext& out, stepContext& stepRec,
             statementNode& node);                            // X12, X13
void x12x11(stepContext& state, statementNode& node);         // X11
void x12trans(stepContext& state, statementNode& node);       // TRANSFORM
void x12seats(outputLabels& labels, stepContext& step,
              statementNode& node);                           // SEATSDECOMP
void x12fcst(stepContext& state, statementNode& node);        // FORECAST
void x12arstm(stepContext& state, statementNode& node);       // ARIMA
void x12estim(stepContext& state, statementNode& node);       // ESTIMATE
void x12amdl(stepContext& state, statementNode& node);        // AUTOMDL
void x12pick(stepContext& state, statementNode& node);        // PICKMDL
void x12ident(stepContext& state, statementNode& node);       // IDENTIFY
void x12check(stepContext& state, statementNode& node);       // CHECK
void x12outl(stepContext& state, statementNode& node);        // OUTLIER
void x12regr(stepContext& state, statementNode& node);        // REGRESSION
void x12adjst(stepContext& state, statementNode& node);       // ADJUST
// A step whose series are dated by their DATE= values alone: the
// PREDEFINED= lists and ADJUST read again for the seasonal period of the
// group's series (12 or 4) when it is not the one they were read for.
void x12regrPeriod(stepContext& state, const statementNode* first,
                   int period);
void x12event(stepContext& state, statementNode& node);       // EVENT
void x12outpt(outputLabels& labels, stepContext& step,
              statementNode& node);  // OUTPUT
void x12tabls(outputLabels& labels, stepContext& step,
              statementNode& node);  // TABLES

// ---- after the walk ----
// User regression variables and events (the PROC node's slots 5 and 14-20).
void x12uvars(outputLabels& labels, stepContext& step, statementNode& procNode);
// The AUTOMDL completion messages (when AUTOMDL was read).
void x12amdfn(stepContext& state);
// Statements that contradict each other: an error ends the reading (3000),
// a combination seldom meant gets a warning.
void x12conflicts(stepContext& state);
// The X-11 tables of a TABLES statement in a step without X11 (a warning).
void x12tablesUnused(const outputLabels& labels, const stepContext& step);

// ---- helpers for the statement readers ----

// Reports exhausted memory in the reader: the pending host condition when
// there is one, else message 637/9 with "x12pars" and the procedure name;
// then return code 1016; clears state.accepted so the step stops.
void readerNoMemory(outputLabels& labels, stepControl& control);

// Memory that lives until the end of the step, from the current task's host
// allocator (flags 0x2006, zero-filled); null when none can be had (the
// caller then calls readerNoMemory).  The main routine gives every block
// back when the step ends.
void* readerAlloc(std::size_t bytes);
// Gives back every block of readerAlloc of the step (the main routine).
void readerRelease(stepInputs& state);

// The procedure instance of the running step (through the host task).
procInstance* currentInstance();

// The number of names in a parser name list.
int nameCount(const nameListBlock* list);

}  // namespace zov
