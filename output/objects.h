// Output data objects and template tables: how every writer drives the
// output delivery system.
//
// All objects hang under the step's output manager.  A data object has
// columns bound to fields of the procedure state; a row is whatever those
// fields hold when rvkAddRow is called.  A template table shows the rows
// added to a data object while the table is open.  Every call whose status
// is negative goes to rvkFailed and the writer goes on with its next call.
//
// Sequences (entries in the order the writers pass them):
//   create a data object  rvkCreate on the manager {143 "rvk", 146 "data",
//                         144 handle out, 148 -1, 138 name} (+ 296 label)
//   define its columns    rvkAddColumn per column, then rvkCommit
//   add a row             fill the bound fields, rvkAddRow (no entries)
//   show rows             rvkOpenTemplate on the manager {0 table out,
//                         0 data object, 339 path, 138 name, 296 label, ...},
//                         rows, rvkClose on the object {291 = 1},
//                         rvkCloseTemplate {0 table, 378 footnotes, 273 'c'}
//   release               rvkClose on the object without entries
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "entry/common/rvk.h"
#include "zov/bind/output.h"
#include "zov/procstate.h"

namespace zov {

// Calls a method and reports a negative status with rvkFailed.  A null
// object (for example the slot of an object whose creation failed) is
// skipped without a second report and gives kRvkBadHandle.
int rvkSend(void* object, std::uint32_t key, std::span<outputAttribute> e);
int rvkSend(void* object, std::uint32_t key,
            std::initializer_list<outputAttribute> e);

// A template path of the current statement: the x12 form as the writer
// holds it, or its x13 form ("x13" or "X13", keeping the case of the "x")
// when the third character of the procedure name is '3'.  "Oqa.Common."
// paths are the same under both statements.
struct outputPath {
  char text[96] = {};
  int length = 0;
};
outputPath templatePath(const x12MainStructure& state, const char* x12Form);

// Where the label entry (296) of a data object's creation stands.
enum class labelAt { none, beforeName, afterName };

// rvkCreate of a data object on the manager; returns its handle, or null
// when the call failed (the failure has been reported).
void* createDataObject(x12MainStructure& state, textValue name,
                       textValue label = 0, labelAt where = labelAt::none);

// The "variable_title" value: message 637/999 with the series name.
textValue variableTitle(const x12MainStructure& state);

// Releases (rvkClose without entries, status not tested) the data objects
// of a BY group, and those of the step, in the main routine's order, and
// clears their slots.  Null slots are skipped.
void releaseGroupObjects(x12MainStructure& state);
void releaseStepObjects(x12MainStructure& state);

}  // namespace zov
