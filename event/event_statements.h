// The statement readers of the event procedures: PROC EVENT (`evpars`) and
// PROC DATEKEY (`dkpars`) walk the statements the host parser built and
// build an event set from them.  The statements are read in passes so that
// every input event data set is loaded before any statement defines an
// event, and combinations and groups see every simple event.
//
// The option slots and flag bits of each statement are named in
// event/statement_options.h.
#pragma once

#include "event/event.h"

namespace zov {

// PROC EVENT: the set given (or a new one with the predefined set of the
// EVENTDS option), with the step's statements applied; null when no set can
// be made (883/301, return code 1016).  The set is not resolved.
eventSet* evpars(eventSet* set, allocatorOps* pool,
                 const statementNode* statements);
// PROC DATEKEY: the same for a set in DATEKEY mode (2).
eventSet* dkpars(eventSet* set, allocatorOps* pool,
                 const statementNode* statements);

void evdastm(const statementNode& node, eventSet* set, allocatorOps* pool);
int evdumstm(const statementNode& node, eventSet* set, allocatorOps* pool);
void evoutadd(eventSet* set, const statementNode& node, int kind,
              allocatorOps* pool);
int evinadd(eventSet* set, const statementNode& node, int kind,
            allocatorOps* pool);
void evdefstm(const statementNode& node, eventSet* set, allocatorOps* pool);
void evkeystm(const statementNode& node, eventSet* set, allocatorOps* pool);
int evselstm(const statementNode& node, eventSet* set, eventName** list);
int evcmbstm(const statementNode& node, eventSet* set, eventName** list,
             allocatorOps* pool);
int evgrpstm(const statementNode& node, eventSet* set, eventName** list,
             allocatorOps* pool);
void dkdastm(const statementNode& node, eventSet* set, allocatorOps* pool);
void dkoccstm(const statementNode& node, eventSet* set, allocatorOps* pool);
void dkdefstm(const statementNode& node, eventSet* set, allocatorOps* pool);
void dkoutadd(eventSet* set, const statementNode& node, int kind,
              allocatorOps* pool);

// The semantic routine of a timing list (code 41), called by the host
// parser while it reads a definition statement.  Record arg 0 is the
// action: 1 the list begins (args 1-2: the kinds and sizes slots); 2 a
// group begins (args 1-2: the class and subclass of its first value: 4, 8,
// 9 or 10, else the parse status becomes 3000); 3 the group ends (its size
// is appended to the sizes slot and its kind, once per value, to the kinds
// slot).  The values slot is the instance's current slot.  0; the parse
// status becomes 1016 or 3000 when a list cannot grow.
int evtmsem(parseState* ps, void* argument, semanticRecord* record);

// Writes the selection list to the log: a heading, then each name (bounded
// by its length: the field is not terminated) with its `required` value.
void evsellog(const eventName* list);

}  // namespace zov

namespace zov {

// One step of PROC EVENT or PROC DATEKEY (`procedure`, NUL-terminated,
// either case): the statements read into a new set, then `evdrive` writes
// its outputs over `in` (may be null: no DATA=), and the set is freed.
// The step's return code: 0, 1016 when no set can be made, 3000 for
// another procedure name, or evdrive's.
int evstep(const char* procedure, const statementNode* statements,
           const eventStepInput* in);

}  // namespace zov
