#include "entry/event_step.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/parsed_lists.h"
#include "entry/option_ranges.h"
#include "entry/parse.h"
#include "event/event.h"
#include "event/event_statements.h"
#include "event/statement_options.h"
#include "zov/bind/datasets.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// The procedure named by the step record: "EVENT", "DATEKEY" or another.
const char* stepProcedure() {
  hostContext* ctx = keptContext();
  if (ctx == nullptr || ctx->task == nullptr || ctx->task->step == nullptr)
    return "";
  return ctx->task->step->procedureName;
}

// The variable numbers of the names of a name-list slot in a data set;
// false (after the host's message) when one is not in it.
bool numbersOf(const optionSlot& s, dataSetHandle* data,
               std::vector<int>* out) {
  if (s.type != slotNameList) return true;
  const auto* list = static_cast<const nameListBlock*>(s.pointer);
  for (int i = 0;; ++i) {
    const char* text = nullptr;
    int length = 0;
    if (parsnth(list, i, &text, &length) != 0) return true;
    length &= 0x7F;
    int number = 0;
    if (xdsvnum(data, text, length, &number, 0) != 0 || number <= 0) {
      xmsput(currentSession(), kCatEvent, 487, {msgArg::chars(length, text)});
      return false;
    }
    out->push_back(number);
  }
}

}  // namespace

int eventSemantic(parseState* ps, void* argument, semanticRecord* record) {
  if (record != nullptr && record->code == semTimingList)
    return evtmsem(ps, argument, record);
  return ZTSsem(ps, argument, record);
}

bool eventProcedureStep(procInstance& instance) {
  const char* name = stepProcedure();
  const bool event = std::strcmp(name, "EVENT") == 0;
  const bool datekey = std::strcmp(name, "DATEKEY") == 0;
  if (!event && !datekey) return false;

  grammarDescriptor* descriptor =
      buildGrammarDescriptor(event ? kEventGrammar : kDatekeyGrammar);
  if (descriptor == nullptr) {
    xrcset(kRcNoMemory, kRcKindPlain);
    return true;
  }
  ztsProc* context = nullptr;
  const int call = parseThroughContext(descriptor, &instance, nullptr, &context,
                                       &eventSemantic);
  releaseGrammarDescriptor(descriptor);
  if (instance.parseStatus != 0) {
    xrcset(instance.parseStatus, kRcKindPlain);
    return true;
  }
  if (call != 0 || instance.firstStatement == nullptr) {
    xrcset(kRcDataError, kRcKindPlain);
    return true;
  }

  // A value outside its option's range ends the step before any statement
  // is read.
  for (const statementNode* node = instance.firstStatement; node != nullptr;
       node = node->next) {
    rangeFault fault;
    if (outOfRange(event ? kEventGrammar : kDatekeyGrammar, *node,
                   node == instance.firstStatement, fault)) {
      reportRange(fault);
      xrcset(kRcStatements, kRcKindPlain);
      return true;
    }
  }

  // The time axis of the dummy and occurrence rows: DATA= with its ID
  // variable, INTERVAL=, BY groups and the VAR variables carried along.
  const statementNode& proc = *instance.firstStatement;
  eventStepInput in;
  std::vector<int> by, var, id;
  dataSetHandle* data = proc.slot(opt::evproc::dataSlot).type == slotDataSet
                            ? proc.slot(opt::evproc::dataSlot).value.handle
                            : nullptr;
  if (data != nullptr) {
    in.data = data;
    if (!numbersOf(proc.slot(opt::evproc::idSlot), data, &id) ||
        !numbersOf(proc.slot(opt::evproc::bySlot), data, &by)) {
      xrcset(kRcStatements, kRcKindPlain);
      return true;
    }
    if (!id.empty()) in.idNumber = id.front();
    if (proc.slot(opt::evproc::intervalSlot).type == slotInterval)
      in.interval = *static_cast<const intervalDescriptor*>(
          proc.slot(opt::evproc::intervalSlot).value.interval);
    const optionSlot& v = proc.slot(opt::evproc::varSlot);
    if (v.type >= slotVariables && v.pointer != nullptr)
      for (int i = 0; i < v.count(); ++i) {
        // A variable named again is copied once: its column would be
        // written twice under one name.
        const int number = v.variables()[i].number;
        if (std::find(var.begin(), var.end(), number) == var.end()) {
          var.push_back(number);
          continue;
        }
        variableDescription d;
        if (xdsvinfo(data, number, &d) >= 0)
          xmsput(currentSession(), kCatEvent, 491,
                 {msgArg::chars(d.nameLength, d.name)});
      }
    in.byCount = static_cast<std::int32_t>(by.size());
    in.byNumbers = by.data();
    in.varCount = static_cast<std::int32_t>(var.size());
    in.varNumbers = var.data();
  }
  const int status =
      evstep(name, instance.firstStatement, data != nullptr ? &in : nullptr);
  xrcset(status, kRcKindPlain);
  return true;
}

}  // namespace zov
