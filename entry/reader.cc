// x12pars: reads the parsed statements of one step into the procedure
// state.  It handles the data sets and variable lists of the PROC statement
// itself and hands every statement to the reader of its kind.
#include "entry/reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "common/messages.h"
#include "common/table_numbers.h"
#include "entry/option_ranges.h"
#include "entry/parse.h"
#include "entry/stmt_common.h"
#include "entry/stmt_options.h"
#include "zov/bind/datasets.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {

namespace {

// OUT= flags per analysis variable: one per numbered table.
constexpr int kNumberedTables = kTableNumberCount;
// Observation counts beyond this do not fit the engine's positions.
constexpr std::int64_t kMaxObservations = 0xFFFFFFF;

// Every block of readerAlloc starts with this header; the blocks of a step
// form a list in the state.
struct readerBlock {
  readerBlock* next;
  std::size_t bytes;
};
constexpr std::size_t kHeader = 16;
static_assert(sizeof(readerBlock) <= kHeader);

allocatorOps* taskAllocator() {
  hostSession* session = currentSession();
  return session != nullptr ? session->allocator : nullptr;
}

msgArg procName(const outputLabels& state) {
  return msgArg::chars(3, state.procName[0] != '\0' ? state.procName : "X12");
}

// A name of a name list as a number of DATA= (0 when it is not there).
int variableNumber(dataSetHandle* data, const nameListBlock* list, int n) {
  const char* text = nullptr;
  int length = 0;
  if (parsnth(list, n, &text, &length) != 0) return 0;
  char padded[kMaxNameLength];
  std::memset(padded, ' ', sizeof padded);
  std::memcpy(padded, text,
              static_cast<std::size_t>(std::min(length, kMaxNameLength)));
  int number = 0;
  if (xdsvnum(data, padded, kMaxNameLength, &number, 0) < 0) return 0;
  return number > 0 ? number : 0;
}

// The readers of the statements, by the third character of the name.
void dispatch(outputContext& out, stepContext& step, statementNode& node) {
  auto is = [&](const char* name) {
    std::size_t n = std::strlen(name);
    if (std::memcmp(node.name, name, n) != 0) return false;
    for (std::size_t i = n; i < kStatementNameLength; ++i)
      if (node.name[i] != ' ') return false;
    return true;
  };
  switch (node.name[2]) {
    case '1':
      x12x11(step, node);
      break;
    case '2':
    case '3':
      x12proc(out, step, node);
      break;
    case 'A':
      if (is("SEATSDECOMP"))
        x12seats(out, step, node);
      else if (is("TRANSFORM"))
        x12trans(step, node);
      break;
    case 'B':
      x12tabls(out, step, node);
      break;
    case 'C':
      x12pick(step, node);
      break;
    case 'E':
      if (is("EVENT"))
        x12event(step, node);
      else if (is("IDENTIFY"))
        x12ident(step, node);
      else if (is("CHECK"))
        x12check(step, node);
      break;  // USERDEFINED, PREDICTOR, PRED: read with the PROC node
    case 'G':
      x12regr(step, node);
      break;
    case 'I':
      x12arstm(step, node);
      break;
    case 'J':
      x12adjst(step, node);
      break;
    case 'R':
      if (node.name[0] == 'F') x12fcst(step, node);
      break;  // VAR, VARIABLES: read with the PROC node
    case 'T':
      if (node.name[0] == 'E')
        x12estim(step, node);
      else if (node.name[0] == 'A')
        x12amdl(step, node);
      else if (node.name[3] == 'L')
        x12outl(step, node);
      else
        x12outpt(out, step, node);
      break;
    default:
      break;  // BY, ID, INPUT: their lists reach the PROC node
  }
}

// 3. The DATE= variable.  False when the reading ends.
bool readDateVariable(outputLabels& labels, stepContext& step,
                      statementNode& proc, dataSetHandle* data) {
  const optionSlot& date = proc.slot(opt::proc::dateSlot);
  if (date.type == slotNameList && data != nullptr) {
    int number = variableNumber(
        data, static_cast<const nameListBlock*>(date.pointer), 0);
    if (number > 0) {
      auto* block =
          static_cast<std::int32_t*>(readerAlloc(sizeof(std::int32_t)));
      if (block == nullptr) {
        readerNoMemory(labels, step);
        return false;
      }
      *block = number;
      step.dateVariable = block;
    }
  }
  return true;
}

// 4. User variables of INPUT, USERDEFINED and USERVAR=; userOfData gets
// the numbers of those that DATA= holds.  False when the reading ends.
bool readUserVariables(outputLabels& labels, stepContext& step,
                       statementNode& proc, dataSetHandle* data,
                       std::vector<int>& userOfData) {
  const optionSlot& user = proc.slot(opt::proc::userVariablesSlot);
  if (user.type >= slotVariables && user.count() > 0) {
    int n = user.count();
    auto* sets = static_cast<dataSetHandle**>(
        readerAlloc(sizeof(void*) * static_cast<std::size_t>(n)));
    auto* numbers = static_cast<std::int32_t*>(
        readerAlloc(sizeof(std::int32_t) * static_cast<std::size_t>(n)));
    if (sets == nullptr || numbers == nullptr) {
      readerNoMemory(labels, step);
      return false;
    }
    for (int i = 0; i < n; ++i) {
      const resolvedVariable& v = user.variables()[i];
      sets[i] = v.node != nullptr ? v.node->description.handle : nullptr;
      numbers[i] = v.number;
      if (sets[i] == data) userOfData.push_back(v.number);
    }
    step.userCount = n;
    step.userDataSets = sets;
    step.userNumbers = numbers;
    if (!userOfData.empty()) {
      auto* mine = static_cast<std::int32_t*>(
          readerAlloc(sizeof(std::int32_t) * userOfData.size()));
      if (mine == nullptr) {
        readerNoMemory(labels, step);
        return false;
      }
      std::copy(userOfData.begin(), userOfData.end(), mine);
      step.userInputCount = static_cast<std::int32_t>(userOfData.size());
      step.userInputNumbers = mine;
    }
  }
  return true;
}

// The numbers in DATA= of the VAR list's variables.  False (the step
// refused) when one cannot be found there or is listed twice.
bool readVarList(outputLabels& labels, stepControl& control,
                 statementNode& proc, dataSetHandle* data,
                 std::vector<int>& var) {
  const optionSlot& varSlot = proc.slot(opt::proc::varSlot);
  if (varSlot.type >= slotVariables)
    for (int i = 0; i < varSlot.count(); ++i) {
      const resolvedVariable& v = varSlot.variables()[i];
      if (v.node == nullptr) continue;
      if (v.node->description.handle == data) {
        var.push_back(v.number);
        continue;
      }
      // Found in AUXDATA= first: the series is DATA='s variable of that
      // name.  One that DATA= lacks cannot be adjusted, and leaving it out
      // would adjust other variables in its place: the step is refused.
      variableDescription d;
      const int n = xdsvinfo(v.node->description.handle, v.number, &d) >= 0
                        ? std::clamp<int>(d.nameLength, 0, 32)
                        : 0;
      int number = 0;
      if (n > 0 && data != nullptr &&
          xdsvnum(data, d.name, n, &number, 0) >= 0 && number > 0) {
        var.push_back(number);
        continue;
      }
      xmsput(currentSession(), kCatX12, 8310,
             {procName(labels), msgArg::chars(n, d.name)});
      control.statementError = 1;
      control.accepted = 0;
      return false;
    }
  // A series listed twice would be analysed twice and its output columns
  // named twice.
  for (std::size_t i = 0; i < var.size(); ++i)
    if (std::find(var.begin(), var.begin() + static_cast<std::ptrdiff_t>(i),
                  var[i]) != var.begin() + static_cast<std::ptrdiff_t>(i)) {
      variableDescription d;
      const int n = xdsvinfo(data, var[i], &d) >= 0
                        ? std::clamp<int>(d.nameLength, 0, 32)
                        : 0;
      xmsput(currentSession(), kCatX12, 8301,
             {procName(labels), msgArg::chars(n, d.name)});
      control.statementError = 1;
      control.accepted = 0;
      return false;
    }
  return true;
}

// Steps 2 to 9: the data sets and variable lists of the PROC statement.
// False when the reading ends.
bool readProcLists(outputLabels& labels, stepContext& step,
                   statementNode& proc) {
  // 2. DATA=.
  step.inputRequest = dataSetRequest{};
  dataSetHandle* data = proc.slot(opt::proc::dataSlot).type == slotDataSet
                            ? proc.slot(opt::proc::dataSlot).value.handle
                            : nullptr;
  step.inputData = data;
  step.seriesInputData = data;

  // 3. DATE= variable.
  if (!readDateVariable(labels, step, proc, data)) return false;

  // 4. User variables of INPUT, USERDEFINED and USERVAR=.
  std::vector<int> userOfData;
  if (!readUserVariables(labels, step, proc, data, userOfData)) return false;

  // 5. Analysis variables: the VAR list, or every numeric variable that no
  // other list names.
  const auto* byList = proc.slot(opt::proc::bySlot).type == slotNameList
                           ? static_cast<const nameListBlock*>(
                                 proc.slot(opt::proc::bySlot).pointer)
                           : nullptr;
  const auto* idList = proc.slot(opt::proc::idSlot).type == slotNameList
                           ? static_cast<const nameListBlock*>(
                                 proc.slot(opt::proc::idSlot).pointer)
                           : nullptr;
  std::vector<int> by, id, dateNumber;
  for (int i = 0, n = nameCount(byList); i < n; ++i)
    if (int v = variableNumber(data, byList, i)) by.push_back(v);
  // An ID variable that DATA= lacks would leave its column out of OUT=
  // without a word: the step is refused, as for a VAR variable.
  for (int i = 0, n = nameCount(idList); i < n; ++i) {
    if (int v = variableNumber(data, idList, i)) {
      id.push_back(v);
      continue;
    }
    const char* text = nullptr;
    int length = 0;
    if (data == nullptr || parsnth(idList, i, &text, &length) != 0) continue;
    xmsput(currentSession(), kCatX12, 8311,
           {procName(labels), msgArg::chars(length, text)});
    step.statementError = 1;
    step.accepted = 0;
    return false;
  }
  if (step.dateVariable != nullptr) dateNumber.push_back(*step.dateVariable);
  // The BY count is known before the lists are checked: a step refused
  // for its data below ends with the code of a step with BY variables.
  step.byCount = nameCount(byList);
  step.byList = const_cast<nameListBlock*>(byList);
  std::vector<int> var;
  if (!readVarList(labels, step, proc, data, var)) return false;
  // A variable named by both VAR and ID: VAR makes it a series, and ID
  // carries its values into OUT= beside its results.
  for (int v : id)
    if (std::find(var.begin(), var.end(), v) != var.end()) {
      variableDescription d;
      const int n =
          xdsvinfo(data, v, &d) >= 0 ? std::clamp<int>(d.nameLength, 0, 32) : 0;
      xmsput(currentSession(), kCatX12, 8312,
             {procName(labels), msgArg::chars(n, d.name)});
    }
  variableNumberList analysis{static_cast<int>(var.size()), var.data()};
  const variableNumberList excluded[4] = {
      {static_cast<int>(by.size()), by.data()},
      {static_cast<int>(id.size()), id.data()},
      {static_cast<int>(dateNumber.size()), dateNumber.data()},
      {static_cast<int>(userOfData.size()), userOfData.data()}};
  int status = data != nullptr ? xdsvres(data, 1, &analysis, excluded, 4) : -1;
  if (status < 0 || analysis.count < 1) {
    if (status >= 0 || data == nullptr)
      xmsput(currentSession(), kCatX12, 40, {procName(labels)});
    step.byGroupFailed = 1;
    step.accepted = 0;
    return false;
  }
  // The host's array lives while DATA= is open; keep a copy of our own.
  auto* numbers = static_cast<std::int32_t*>(readerAlloc(
      sizeof(std::int32_t) * static_cast<std::size_t>(analysis.count)));
  if (numbers == nullptr) {
    readerNoMemory(labels, step);
    return false;
  }
  for (int i = 0; i < analysis.count; ++i) numbers[i] = analysis.numbers[i];
  step.analysisCount = analysis.count;
  step.analysisNumbers = numbers;

  // 6. The OUT= flag table.
  auto* flags = static_cast<std::int32_t*>(
      readerAlloc(sizeof(std::int32_t) * kNumberedTables *
                  static_cast<std::size_t>(analysis.count)));
  if (flags == nullptr) {
    readerNoMemory(labels, step);
    return false;
  }
  step.outFlags = flags;

  // 7. Observation count.
  xdsbegin(data);
  std::int64_t count = 0;
  if (xdsattr(data, kAttrLogicalCount, &count) < 0 || count < 1) {
    std::int64_t physical = 0;
    if (xdsattr(data, kAttrObservations, &physical) >= 0) count = physical;
  }
  if (count > kMaxObservations) {
    xmsput(currentSession(), kCatX12, 55, {procName(labels), count});
    step.byGroupFailed = 1;
    step.accepted = 0;
    return false;
  }
  step.observationCount = count < 0 ? 0 : count;

  // 8. The ID list (the BY list is kept with the analysis variables).
  step.idCount = nameCount(idList);
  step.idList = const_cast<nameListBlock*>(idList);

  // 9. The data sets of the PROC statement.
  auto fill = [&](dataSetDescription& d, int slot, bool needsBit, int bit) {
    const optionSlot& s = proc.slot(slot);
    if (s.type == slotDataSet && (!needsBit || proc.bit(bit)))
      ZTSDsNodeFill(&d, s.value.handle);
    else
      d.handle = nullptr;
  };
  fill(step.auxData, opt::proc::auxDataSlot, true, opt::proc::auxData);
  fill(step.outStat, opt::proc::outStatSlot, false, 0);
  fill(step.mdlInfoIn, opt::proc::mdlInfoInSlot, false, 0);
  fill(step.mdlInfoOut, opt::proc::mdlInfoOutSlot, false, 0);
  return true;
}

}  // namespace

procInstance* currentInstance() {
  hostContext* ctx = keptContext();
  if (ctx == nullptr || ctx->task == nullptr || ctx->task->step == nullptr)
    return nullptr;
  return static_cast<procInstance*>(ctx->task->step->procInstance);
}

void* readerAlloc(std::size_t bytes) {
  allocatorOps* a = taskAllocator();
  procInstance* instance = currentInstance();
  if (a == nullptr || instance == nullptr || instance->state == nullptr)
    return nullptr;
  void* block = a->allocate(a, kHeader + bytes, kAllocState);
  if (block == nullptr) return nullptr;
  std::memset(block, 0, kHeader + bytes);
  auto* header = static_cast<readerBlock*>(block);
  header->next = static_cast<readerBlock*>(instance->state->readerBlocks);
  header->bytes = bytes;
  instance->state->readerBlocks = header;
  return static_cast<char*>(block) + kHeader;
}

void readerRelease(stepInputs& state) {
  allocatorOps* a = taskAllocator();
  auto* b = static_cast<readerBlock*>(state.readerBlocks);
  while (b != nullptr) {
    readerBlock* next = b->next;
    if (a != nullptr) a->release(a, b, 0, 4);
    b = next;
  }
  state.readerBlocks = nullptr;
}

void readerNoMemory(outputLabels& labels, stepControl& control) {
  int pending = xcdpend();
  if (pending != 0)
    xcdmsg(pending);
  else
    xmsput(currentSession(), kCatX12, msgno::kOutOfMemory,
           {"x12pars", procName(labels)});
  xrcset(kRcNoMemory, kRcKindInternal);
  // Nothing after a failed allocation may go on reading the state.
  control.accepted = 0;
}

int x12pars(outputContext& out, stepContext& stepRec) {
  procInstance* instance = currentInstance();
  if (instance == nullptr || instance->firstStatement == nullptr) {
    xlogprt("x12pars: the step has no parsed statements.");
    xrcset(kRcInternal, kRcKindInternal);
    stepRec.accepted = 0;
    return 0;
  }
  // 1. A failed parse: the caller ends the step with the parse status (and
  // keeps the state it owns).
  if (instance->parseStatus != 0) {
    xrcset(instance->parseStatus, kRcKindPlain);
    stepRec.accepted = 0;
    return 0;
  }
  statementNode& proc = *instance->firstStatement;
  if (!readProcLists(out, stepRec, proc)) return 0;

  // 10. The walk.
  for (statementNode* node = &proc; node != nullptr; node = node->next) {
    // A value outside its option's range ends the reading as a statement
    // error, before the statement's reader sees it.
    rangeFault fault;
    if (outOfRange(kX12Grammar, *node, node == &proc, fault)) {
      reportRange(fault);
      stepRec.statementError = 1;
      stepRec.accepted = 0;
      return 0;
    }
    dispatch(out, stepRec, *node);
    if (!stepRec.accepted) return 0;
  }

  // 11. After the walk.
  x12conflicts(stepRec);
  if (!stepRec.accepted) return 0;
  x12uvars(out, stepRec, proc);
  if (!stepRec.accepted) return 0;
  x12amdfn(stepRec);
  if (!stepRec.accepted) return 0;
  if (!spanDatesOfGivenInterval(stepRec)) {
    statementError(stepRec);
    return 0;
  }
  x12tablesUnused(out, stepRec);
  if (stepRec.arimaGiven && stepRec.pickmdlGiven &&
      !(stepRec.pickmdl.arimaMiss.given &&
        stepRec.pickmdl.arimaMiss.value == 1 &&
        stepRec.mdlInfoIn.handle != nullptr))
    xmsput(currentSession(), kCatX12, 116);
  return 0;
}

}  // namespace zov
