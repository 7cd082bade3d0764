// Output data objects and template tables: how every writer drives the
// report writer.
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

#include "common/output_context.h"
#include "common/rvk_calls.h"
#include "zov/bind/msgarg.h"
#include "zov/bind/output.h"
#include "zov/bind/supervisor.h"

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
outputPath templatePath(const outputContext& state, const char* x12Form);

// Where the label entry (296) of a data object's creation stands.
enum class labelAt { none, beforeName, afterName };

// rvkCreate of a data object on the manager; returns its handle, or null
// when the call failed (the failure has been reported).
void* createDataObject(outputContext& state, textValue name,
                       textValue label = 0, labelAt where = labelAt::none);
void* createDataObjectOn(void* manager, textValue name, textValue label = 0,
                         labelAt where = labelAt::none);

// The "variable_title" value: message 637/999 with the series name.
textValue variableTitle(const outputContext& state);

// Text of message catalogue/number with its arguments in a buffer of `size`
// bytes: at most size - 1 characters and a NUL.  Returns the length, which
// is clamped to [0, size - 1] whatever the host's formatter answered.
// Message number 0 or below gives the empty text.
int messageText(int catalogue, int number, char* buffer, int size,
                msgArgs args = {});

// Entries made from literals and catalogue-637 messages.
outputAttribute attrLit(std::uint16_t key, const char* text);
outputAttribute attrMsg(std::uint16_t key, int number);
outputAttribute attrPath(const outputContext& state, const char* x12Form);
// A template variable: the 311/287 pair, appended in order.
struct templateVar {
  outputAttribute name, value;
};
templateVar tvar(const char* name, textValue value);

// One rvkAddColumn on a data object with the entries in the caller's order.
void rvkColumn(void* object, std::initializer_list<outputAttribute> e);
// The usual column: {272 width, 138 name, 296 label, 285 field, 103 type}
// and {289 length} for text; a width below 1 or an empty label (0) leaves
// its entry out.
void addColumn(void* object, int width, const char* name, textValue label,
               void* field, int type, int textLength = 0);

// rvkCreate of a factoid on the manager: {143 "rvk", 146 "factoid", 144 out,
// 339 path, 148 -1, 138 name} followed by the caller's entries (its title
// 267, and a label 296 or heading 310 where the writer has them).  Returns
// the handle, or null when the call failed.
void* createFactoid(outputContext& state, const char* x12Form, const char* name,
                    std::initializer_list<outputAttribute> tail);
// rvkClose of a finished factoid with the given entries, then its release
// through its class (a negative status of either goes to rvkFailed).  A null
// factoid is skipped.
void closeFactoid(void* factoid, std::span<outputAttribute> e);
void closeFactoid(void* factoid, std::initializer_list<outputAttribute> e);

// Copies a text into a blank-padded field (at most `size` characters).
void padText(char* field, int size, const char* text, int length = -1);
// Copies a text into a field of `size` bytes as a terminated text.
void putText(char* field, int size, const char* text);

// Releases (rvkClose without entries, status not tested) the data objects
// of a BY group, and those of the step, in the main routine's order, and
// clears their slots.  Null slots are skipped.
void releaseGroupObjects(outputContext& state);

// An output group on the step's manager (`name`, labelled by catalogue
// message `label`), nested in the group opened last and released when it
// goes out of scope or by release().  Without a manager, or when `open` is
// false, there is no group; a failed call is reported with rvkFailed.
class outputGroup {
 public:
  outputGroup() = default;
  outputGroup(outputContext& state, const char* name, int label,
              bool open = true) {
    if (open) this->open(state, name, label);
  }
  ~outputGroup() { release(); }
  outputGroup(const outputGroup&) = delete;
  outputGroup& operator=(const outputGroup&) = delete;
  // Opens the group (release the one it holds first); a scale group (the
  // forecasts on the original or the transformed scale) carries the
  // "_SCALE_" entries.
  void open(outputContext& state, const char* name, int label,
            bool scale = false);
  bool isOpen() const { return handle_ != nullptr; }
  void release();

 private:
  void* handle_ = nullptr;
};
void releaseStepObjects(outputContext& state);

}  // namespace zov
