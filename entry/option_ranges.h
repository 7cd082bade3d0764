// The ranges of the numeric options (grammar::range, zov/grammar.h): the
// statement readers of every procedure refuse a statement whose value lies
// outside its option's range before they read it.
#pragma once

#include "zov/grammar.h"

namespace zov {

// A value outside its range: the option (or the item, for a parameter of a
// PREDEFINED= item), the value and the range it broke.
struct rangeFault {
  char statement[kStatementNameLength + 1] = {};
  char option[kMaxNameLength + 1] = {};
  double value = 0;
  grammar::range range = {};
  bool integer = false;
};

// The first value of `node` outside a range that the reader does not check
// itself (`byReader` false); false when every value is inside.  The options
// of the grammar's statements of the node's name are walked, and for the
// procedure statement's node (`procedureNode`) also those of the statements
// whose values land in it (INPUT B=, ID INTERVAL=).
bool outOfRange(const grammar::tables& grammar, const statementNode& node,
                bool procedureNode, rangeFault& fault);

// Message 637/8304 for the fault: the option, the value as written, the
// statement and the range in words.
void reportRange(const rangeFault& fault);

// The range in words: "a whole number from 0 to 240", "a number above 0 and
// below 1", "a finite number".
void rangeRule(const grammar::range& r, bool integer, char* text, int size);

}  // namespace zov
