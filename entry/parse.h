// Handing the step's statements to the host parser, and the ZTS parse
// context: the list of input data sets that the variable lists of the step
// are resolved against.
//
// The parse context is built while the host parses the PROC statement: each
// data-set option that names an input (DATA=, AUXDATA=) adds a node; each
// variable-list element is expanded against the nodes in list order
// (additional data sets first, newest first, then DATA=).  The context is
// registered as the session object "_ZTSXSPARSE_", where the semantic
// routine finds it during the parse and where the next step's parse
// replaces it.
#pragma once

#include <cstdint>

#include "common/parsed_lists.h"
#include "common/procstate.h"
#include "zov/grammar.h"

namespace zov {

// The module's grammar: every statement of X12 and X13 and the keyword list.
extern const grammar::tables kX12Grammar;

inline constexpr int kDataSetKindInput = 1;       // DATA=
inline constexpr int kDataSetKindAdditional = 2;  // AUXDATA= and the like

// A data set of the parse context.
struct ztsDataSetNode {
  ztsDataSetNode* next = nullptr;
  ztsDataSetNode* previous = nullptr;
  std::int32_t kind = 0;  // kDataSetKindInput or kDataSetKindAdditional
  dataSetDescription description;
  std::int32_t variablesTaken = 0;  // variables the lists took from it
};

// The context record: a circular doubly linked list of data-set nodes.
struct ztsContext {
  std::int32_t dataSetCount = 0;  // data sets added
  std::int32_t primaryCount = 0;  // 1 once DATA= is given
  std::int32_t additionalCount = 0;
  ztsDataSetNode head;  // list head: head.next is the first node
  // AUXDATA= as last given in the PROC statement: opened when the statement
  // ends, so that an earlier AUXDATA= the later one replaces is never read.
  struct pendingDataSet {
    bool given = false;
    char library[9] = {};
    char member[kMaxNameLength + 1] = {};
    std::int32_t memberLength = -1;
    std::int32_t line = 0;
    std::int32_t column = 0;
  } auxiliary;
};

// The handle kept in the state and under the session object.
struct ztsProc {
  ztsContext* context = nullptr;
};

// Builds the grammar descriptor for one parse from the module's template;
// null when no memory is left (the step then ends with 1016).
grammarDescriptor* buildGrammarDescriptor(
    const grammar::tables& grammar = kX12Grammar);
void releaseGrammarDescriptor(grammarDescriptor* descriptor);

// Runs the parse of the step through a fresh parse context; the context's
// handle comes back in *handle (kept in the state).  Status of the parse
// call; the parse status itself lands in the instance.
// `routine` is the semantic routine of the parse (ZTSsem unless the
// procedure has codes of its own).
int parseThroughContext(grammarDescriptor* descriptor, procInstance* instance,
                        void* argument, ztsProc** handle,
                        semanticRoutine* routine = nullptr);

// The semantic routine of the procedure (codes 77-83).
int ZTSsem(parseState* state, void* argument, semanticRecord* record);

// Data-set list operations of the context.
int ztsMake(ztsProc** handle);
int ztsAdd(ztsContext* context, int kind, dataSetHandle* dataSet);
int ztsFindVariable(ztsContext* context, const char* name, int length,
                    dataSetHandle** dataSet, int* number);
void ztsEmpty(ztsContext* context);
void ztsDestroy(ztsProc* handle);

}  // namespace zov
