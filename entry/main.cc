// x12main: one procedure step of X12 or X13, from the parse of its
// statements to the step's return code.
//
// The step owns the procedure state, the memory pools, the output manager
// and the output objects of step scope; every exit path gives back what was
// made before it.
#include "entry/main.h"

#include <cstring>
#include <new>

#include "common/messages.h"
#include "common/rvk_calls.h"
#include "entry/event_step.h"
#include "entry/module.h"
#include "entry/parse.h"
#include "entry/reader.h"
#include "entry/series_setup.h"
#include "entry/step_hooks.h"
#include "entry/zts_import.h"
#include "event/event.h"
#include "output/objects.h"
#include "output/year_by_period.h"
#include "regarima/engine_work.h"
#include "regarima/stored_models.h"
#include "stages/series_stages.h"
#include "stages/variable_driver.h"
#include "tsdata/step_data.h"
#include "tsdata/zts_object.h"
#include "x11/out_saver.h"
#include "zov/bind/datasets.h"
#include "zov/bind/formats.h"
#include "zov/bind/output.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/host_context.h"
#include "zov/nonlocal.h"

namespace zov {
namespace {

constexpr std::size_t kDebugBuffer = 200;
constexpr std::uint32_t kPoolFlags = 2;
constexpr std::uint32_t kInterruptStatus = 0x80003036u;
constexpr int kInterruptAnswer = static_cast<int>(0x8000301Fu);

// Sets the trace flags from the DEBUG option: "SYN" and "SEM" anywhere in
// its text, in any case.
void readDebugOption(procInstance& instance) {
  std::intptr_t aux = 0;
  const char* value = xopval("DEBUG", &aux);
  if (value == nullptr) return;
  std::size_t n = std::strlen(value);
  bool blank = true;
  for (std::size_t i = 0; i < n; ++i)
    if (value[i] != ' ') blank = false;
  if (blank) return;
  hostContext* ctx = keptContext();
  char local[kDebugBuffer];
  char* copy = local;
  allocatorOps* a = ctx->allocator;
  if (n > kDebugBuffer) {
    copy = static_cast<char*>(a->allocate(a, n, kAllocInstance));
    if (copy == nullptr) return;  // no traces without memory for the text
  }
  std::memcpy(copy, value, n);
  if (ctx->nls != nullptr && ctx->nls->upperCase) {
    xstupper(copy, static_cast<int>(n));
  } else if (ctx->upperCase != nullptr) {
    for (std::size_t i = 0; i < n; ++i)
      copy[i] = static_cast<char>(
          ctx->upperCase[static_cast<unsigned char>(copy[i])]);
  }
  auto contains = [&](const char* word) {
    for (std::size_t i = 0; i + 3 <= n; ++i)
      if (std::memcmp(copy + i, word, 3) == 0) return true;
    return false;
  };
  instance.syntaxTrace = contains("SYN") ? 1 : 0;
  instance.semanticTrace = contains("SEM") ? 1 : 0;
  // A value that names neither trace does nothing: say so.
  if (instance.syntaxTrace == 0 && instance.semanticTrace == 0)
    xmsput(currentSession(), kCatX12, 9469,
           {msgArg::chars(static_cast<int>(n), value)});
  if (copy != local) a->release(a, copy, 0, 4);
}

// Allocates the procedure instance and hangs it in the task's step record.
procInstance* setUpInstance() {
  hostContext* ctx = keptContext();
  if (ctx == nullptr || ctx->task == nullptr || ctx->task->step == nullptr ||
      ctx->allocator == nullptr)
    return nullptr;
  void* block = ctx->allocator->allocate(ctx->allocator, sizeof(procInstance),
                                         kAllocInstance);
  if (block == nullptr) return nullptr;
  auto* instance = new (block) procInstance{};
  hostSession* session = currentSession();
  ctx->task->step->procInstance = instance;
  xinbind(session, ctx->task->step);
  xinfill(session, &instance->hostValue3);
  instance->hostValue2 = xinget2(0);
  instance->hostValue1 = xinget1(0);
  instance->hostValue4 = xinget3(0);
  xinlast(0, -2);
  readDebugOption(*instance);
  return instance;
}

// Gives back the arrays of the resolved variable lists (made by ZTSsem).
void releaseVariableLists(procInstance& instance) {
  hostContext* ctx = keptContext();
  allocatorOps* a = ctx != nullptr ? ctx->seriesInputAllocator : nullptr;
  if (a == nullptr) return;
  for (statementNode* n = instance.firstStatement; n != nullptr; n = n->next)
    for (int k = 0; k < kMaxOptionSlots; ++k) {
      optionSlot& s = n->options[k];
      if (s.type >= slotVariables && s.pointer != nullptr) {
        a->release(a, s.pointer, 0, 4);
        s.pointer = nullptr;
        s.value.count[0] = 0;
        s.value.count[1] = 0;
      }
    }
}

// What one step has made so far, given back in reverse order.
struct stepResources {
  procInstance* instance = nullptr;
  x12MainStructure* state = nullptr;
  grammarDescriptor* descriptor = nullptr;

  void releaseState() {
    if (state == nullptr) return;
    readerRelease(*state);
    // The event set closes its EVENTDS data sets and gives its pools back.
    evsetfree(static_cast<eventSet*>(state->eventSet));
    state->eventSet = nullptr;
    state->eventSelection = nullptr;
    xmpdel(state->seriesPool);
    xmpdel(state->groupPool);
    filterWorkRelease(*state, *state);
    xmpdel(state->scratchPool);
    xmpdel(state->storedModelPool);
    ZTSInRelease(&state->seriesInput);
    hostSession* session = currentSession();
    allocatorOps* a = session != nullptr ? session->allocator : nullptr;
    state->~x12MainStructure();
    if (a != nullptr) a->release(a, state, 0, 4);
    state = nullptr;
    if (instance != nullptr) instance->state = nullptr;
  }

  void releaseAll() {
    releaseState();
    if (instance != nullptr) releaseVariableLists(*instance);
    releaseGrammarDescriptor(descriptor);
    descriptor = nullptr;
    hostContext* ctx = keptContext();
    if (instance != nullptr && ctx != nullptr) {
      if (ctx->task != nullptr && ctx->task->step != nullptr &&
          ctx->task->step->procInstance == instance)
        ctx->task->step->procInstance = nullptr;
      instance->~procInstance();
      ctx->allocator->release(ctx->allocator, instance, 0, 4);
    }
    instance = nullptr;
  }
};

// The return code after a failed host call: 1016 after a pending host
// condition is reported, else 1012.
void reportFailedCall() {
  int pending = xcdpend();
  if (pending != 0) {
    xcdmsg(pending);
    xrcset(kRcNoMemory, kRcKindPlain);
  } else {
    xrcset(kRcDataError, kRcKindPlain);
  }
}

msgArg procName(const outputLabels& s) { return msgArg::chars(3, s.procName); }

// The series of a BY group, and its rows of OUT= and the SEATS data set.
// Memory that ran out ends the step, whose data sets are then not written:
// their rows are not made (nor the notes of the tables not produced for
// the series after it).
void adjustGroup(x12MainStructure& s) {
  s.candidateCount = 0;
  s.candidateList = nullptr;
  s.storedModelNameLength = 0;
  std::memset(s.storedModelName, ' ', sizeof s.storedModelName);
  s.storedModelLabelLength = 0;
  std::memset(s.storedModelLabel, ' ', sizeof s.storedModelLabel);
  storedModels(s, false);
  s.printTolerance = 0.0001;
  // The group's period as read (the PROC statement's, or the one the
  // time ID variable shows when none was given).
  if (!s.printOff && s.accepted)
    defmts(s, s.stepPeriod != 0 ? s.stepPeriod : s.proc.period);
  if (s.accepted) x12vdrv(s, &setUpSeries);
  if (xrcmem() != 0) return;
  if (s.outputGiven && s.outList != nullptr) {
    savoutComplete(s, s, s, s);
    X12OUT(s, s, s);
  }
  if (s.seatsGiven && s.seatsList != nullptr) x12sdout(s, s, s);
}

// The step ends where memory ran out: the series that met it is named;
// memory that ran out before any series leaves none to name.
void noteMemoryStop(x12MainStructure& s) {
  const int n = static_cast<int>(strnlen(s.seriesName, sizeof s.seriesName));
  if (n > 0)
    xmsput(currentSession(), kCatX12, msgno::kStepEndsOutOfMemory,
           {procName(s), msgArg::chars(n, s.seriesName)});
  else
    xmsput(currentSession(), kCatX12, 9580, {procName(s)});
}

// The step ends for want of memory before its state is set up (no series
// was read): said as where memory runs out later, so that every step that
// ends with 1016 says where it ended.
void noteEarlyMemoryStop(const char* name) {
  if (xrcmem() != 0)
    xmsput(currentSession(), kCatX12, 9580, {msgArg::chars(3, name)});
}

// The loop over the BY groups of the input data set.  Returns whether some
// group failed.
bool byGroupLoop(x12MainStructure& s) {
  bool someFailed = false;
  hostSession* session = currentSession();
  for (;;) {
    s.mdlInfoMatch = 0;
    s.firstObservation = -1;
    s.lastObservation = -1;
    s.skippedLeading = 0;
    int more = xbynext(s.inputData);
    if (s.auxData.handle != nullptr) xbyrwnd(s.auxData.handle, kFollowPrimary);
    if (more <= 0) break;  // no further group (a failure ends the loop too)
    if (s.groupPool == nullptr) {
      int status = xmpnew(&s.groupPool, 0, 1024, kPoolFlags, session);
      if (status < 0) {  // no group can be read without its pool
        s.groupPool = nullptr;
        xcdstat(nullptr, status);
        xrcset(kRcNoMemory, kRcKindInternal);
        break;
      }
    }
    if (s.byCount != 0) xbystart(0);
    s.seatsRowCount = 0;
    if (s.mdlInfoIn.handle != nullptr) {
      s.mdlInfoMatch = xbymatch(s.inputData, s.mdlInfoIn.handle);
      s.storedRegressionVariables = nullptr;  // lived in the group pool
      x12mdgrp(s, s);
    }
    if (s.accepted) x12rdby(s, s, s);
    // A step dated by DATE= alone learns the period from the group's dates:
    // the statements whose reading depends on it follow the series.
    if (s.accepted && !s.byGroupFailed && currentInstance() != nullptr)
      x12regrPeriod(s, currentInstance()->firstStatement, s.stepPeriod);
    if (!s.byGroupFailed) {
      try {
        adjustGroup(s);
      } catch (const std::bad_alloc&) {
        s.byGroupFailed = 1;
        memoryRanOut();
      }
      releaseGroupObjects(s);
    }
    xmpempty(s.seriesPool);
    xmpempty(s.groupPool);
    filterWorkRelease(s, s);
    xmpempty(s.scratchPool);
    s.accepted = 1;
    // A failed group that adjusted none of its series is marked as it
    // ends, before the next group starts: the host then knows which rows of
    // the step's outputs hold no result, and keeps the old data sets when
    // no group gave one.
    if (s.byGroupFailed) {
      someFailed = true;
      if (s.groupAdjusted == 0)
        xrcset(s.byCount != 0 ? kRcByGroupFailedBy : kRcByGroupFailed,
               kRcKindPlain);
    }
    s.groupAdjusted = 0;
    s.byGroupFailed = 0;
    // Memory that ran out ends the step (1016): its data sets are not
    // written, and the groups after it would only fail for the same want,
    // said once, without a cause of their own.
    if (xrcmem() != 0) break;
  }
  return someFailed;
}

}  // namespace

// The step's condition handler: a condition that arrives while a series is
// inside the engine returns to the per-variable driver's jump point.
int x12intr(hostConditionRecord* record) {
  procInstance* instance = currentInstance();
  x12MainStructure* state = instance != nullptr ? instance->state : nullptr;
  if (state != nullptr && state->engineRunning) {
    // The driver tells a user's interrupt from a floating-point condition
    // by the code.
    engineJump jump;
    jump.code = record != nullptr ? record->code : kConditionInterrupt;
    throw jump;
  }
  if (record != nullptr) record->status = kInterruptStatus;
  return kInterruptAnswer;
}

namespace {

// Step 2: the procedure state, in a block of the session's allocator; false
// (with everything given back) when there is no memory for it.
bool makeState(stepResources& r, allocatorOps* sessionAllocator) {
  void* block =
      sessionAllocator != nullptr
          ? sessionAllocator->allocate(sessionAllocator,
                                       sizeof(x12MainStructure), kAllocState)
          : nullptr;
  if (block == nullptr) {
    xlogprt("No memory obtained for main structure.");
    xrcset(kRcNoMemory, kRcKindPlain);
    r.releaseAll();
    return false;
  }
  r.state = new (block) x12MainStructure{};
  return true;
}

// Steps 3-5: the parse; false (with everything given back) when the step
// ends with it.
bool parse(stepResources& r, ztsProc** parsed) {
  x12MainStructure& s = *r.state;
  // 3. The parse.
  r.instance->state = r.state;
  r.descriptor = buildGrammarDescriptor();
  if (r.descriptor == nullptr) {
    xrcset(kRcNoMemory, kRcKindPlain);
    r.releaseAll();
    return false;
  }
  ztsProc* context = nullptr;
  int parseCall =
      parseThroughContext(r.descriptor, r.instance, nullptr, &context);
  s.ztsProc = context;
  *parsed = context;

  // 4. A failed parse ends the step with its status.
  if (r.instance->parseStatus != 0) {
    int status = r.instance->parseStatus;
    r.releaseAll();
    xrcset(status, kRcKindPlain);
    return false;
  }
  // 5. The parse call itself failed: nothing was parsed that the step could
  // use, so it ends here.
  if (parseCall != 0) {
    reportFailedCall();
    r.releaseAll();
    return false;
  }
  return true;
}

// Step 7: the engine scratch pool; false (with everything given back) when
// it could not be made.
bool makeScratchPool(stepResources& r, hostSession* session) {
  x12MainStructure& s = *r.state;
  int status = xmpnew(&s.scratchPool, 0, 1024, kPoolFlags, session);
  if (status < 0) {
    s.scratchPool = nullptr;
    xcdstat(nullptr, status);
    xrcset(kRcNoMemory, kRcKindInternal);
    r.releaseAll();
    return false;
  }
  return true;
}

// Steps 9-10: the root of the output tree and the output manager; false
// (with everything given back) when either could not be made.
bool openOutputManager(stepResources& r, hostSession* session) {
  x12MainStructure& s = *r.state;
  // 9. The root of the output tree.
  int status = xoutroot(&s.outputRoot, session);
  if (status < 0) {
    r.releaseAll();
    xrcset(status, kRcKindPlain);
    return false;
  }

  // 10. The output manager.
  outputAttribute e[] = {attrCounted(rvk::kSystem, "rvk", 3),
                         attrCounted(rvk::kClassWord, "manager", 7),
                         attrHandle(rvk::kHandleOut, nullptr),
                         attrInt(rvk::kCatalogue, kCatX12)};
  status = rvkCall(s.outputRoot, nullptr, rvk::kCreate, 4, e);
  s.outputStatus = status;
  if (status < 0) {
    r.releaseAll();
    xrcset(status, kRcKindPlain);
    return false;
  }
  s.outputManager = e[2].value.handle;
  return true;
}

// Step 12: title and begin.
void beginOutput(const outputContext& s) {
  outputAttribute e[] = {
      attrInt(rvk::kTitleLevel, 1), attrFlag(rvk::kTitleFlag, true),
      attrInt(rvk::kMinusOne, -1),
      attrText(rvk::kNoteText, xtvmsga(kCatX12, 1, {procName(s)}))};
  int status = rvkCall(s.outputManager, nullptr, rvk::kTitle, 4, e);
  if (status < 0) rvkFailed(status);
  status = rvkCall(s.outputManager, nullptr, rvk::kBegin, 0, nullptr);
  if (status < 0) rvkFailed(status);
}

// Steps 14-15: the return code of rejected statements (no data set is
// opened), or the notes of an accepted step.  Returns whether the
// statements were rejected.
bool noteAcceptance(const outputContext& out, const stepContext& stepRec,
                    hostSession* session) {
  // 14. Rejected statements: no data set is opened.
  bool rejected = !stepRec.accepted;
  if (rejected) {
    if (stepRec.statementError)
      xrcset(kRcStatements, kRcKindPlain);
    else if (stepRec.byGroupFailed)
      xrcset(stepRec.byCount != 0 ? kRcByGroupFailedBy : kRcByGroupFailed,
             kRcKindPlain);
    else
      xrcset(kRcDataError, kRcKindPlain);  // never a silent 0
  } else {
    // 15. The notes of an accepted step.
    if (!out.printOff) {
      outputAttribute e[] = {attrText(
          rvk::kNoteText,
          xtvmsga(kCatX12, msgno::kStatementsAccepted, {procName(out)}))};
      int status = rvkCall(out.outputManager, nullptr, rvk::kNote, 1, e);
      if (status < 0) rvkFailed(status);
    }
    if (stepRec.accepted)
      xmsput(session, kCatX12, msgno::kStatementsAccepted, {procName(out)});
    if (stepRec.accepted && stepRec.seatsData.handle != nullptr)
      xmsput(session, kCatX12, 58, {procName(out)});
  }
  return rejected;
}

// Step 16: the interrupt callback.
void installInterruptHandler(hostSession* session) {
  hostCallback* handler = nullptr;
  if (xcbmake(&x12intr, &handler, session, gModule.moduleHandle) == 0)
    xcbcond(handler);
}

// Steps 19-21: utility files, output objects, the manager.
void closeOutputs(outputContext& out, stepContext& step) {
  x12dsClose(step);
  releaseStepObjects(out);
  releaseGroupObjects(out);
  // The listing's columns were bound to fields of this state.
  setNonFiniteReport(nullptr, nullptr);
  int status = rvkClassRelease(out.outputManager);
  step.outputStatus = status;
  out.outputManager = nullptr;
  if (status < 0) xrcset(status, kRcKindPlain);
  xcbfree(&x12intr);
}

// Steps 22-23: pools and state, and the final return code.
void finishStep(stepResources& r, bool rejected, bool someGroupFailed) {
  x12MainStructure& s = *r.state;
  if (stepInspector != nullptr) stepInspector(s);
  bool statementError = s.statementError != 0;
  bool groupFailed = someGroupFailed || (rejected && s.byGroupFailed);
  int byCount = s.byCount;
  r.releaseAll();
  if (statementError)
    xrcset(kRcStatements, kRcKindPlain);
  else if (groupFailed)
    xrcset(byCount != 0 ? kRcByGroupFailedBy : kRcByGroupFailed, kRcKindPlain);
  else if (rejected)
    xrcset(kRcDataError, kRcKindPlain);
  else
    xrcset(kRcOk, kRcKindPlain);
}

// Steps 13-18: the statements, the data sets and the BY groups.  Returns
// whether some group failed; `rejected` says whether the statements were.
bool runStatements(x12MainStructure& s, hostSession* session, bool& rejected) {
  bool someGroupFailed = false;
  // 13. The statements.
  s.accepted = 1;
  x12pars(s, s);

  // 14-15. Rejected statements, or the notes of an accepted step.
  rejected = noteAcceptance(s, s, session);

  // 16. The interrupt callback.
  installInterruptHandler(session);

  // 17. Stored models follow the BY groups of the input, and so do the
  // rows of AUXDATA=: each group reads the block of rows with its own BY
  // values (xbyrwnd at the start of each group).
  // An MDLINFOIN= or AUXDATA= without one of the BY variables (the host
  // names it) cannot tell the rows of one group from another's: no group
  // is read, as each group would be modelled without its stored model or
  // with another group's regressor.
  if (s.mdlInfoIn.handle != nullptr && s.inputData != nullptr &&
      xbyadd(s.inputData, s.mdlInfoIn.handle) != 0 && s.accepted) {
    xrcset(kRcDataError, kRcKindPlain);
    s.accepted = 0;
  }
  if (s.auxData.handle != nullptr && s.inputData != nullptr &&
      xbyadd(s.inputData, s.auxData.handle) != 0 && s.accepted) {
    xrcset(kRcDataError, kRcKindPlain);
    s.accepted = 0;
  }

  // 18. Data sets and the BY-group loop.
  if (s.accepted) {
    s.stepHooks = moduleStepServices();
    if (resolveByAndId(s, s)) x12ds(s, s, s, s);
    if (s.accepted) someGroupFailed = byGroupLoop(s);
  }
  // Memory that ran out: the step's data sets are not written.
  if (xrcmem() != 0) return someGroupFailed;

  // A SEATS component data set in which SEATS decomposed no series and
  // wrote the rows of no series that stands (every run was refused before
  // it wrote a row, for want of a model, or its series failed) holds no
  // result: it is dropped, so that the data set of that name that was
  // there stays, as for a step whose every group failed.  A run refused
  // after it wrote the rows of a series that stands (a model without an
  // admissible decomposition) keeps them with the components missing,
  // whatever the other series and groups of the step did.
  if (s.seatsData.handle != nullptr && s.seatsDecomposed == 0 &&
      s.seatsRunRows == 0 && s.accepted) {
    xmsput(currentSession(), kCatX12, msgno::kSeatsNoResult,
           {msgArg::chars(s.seatsData.fullName.length, s.seatsData.fullName.text)});
    xdsclose(s.seatsData.handle, kCloseDropSilently);
    s.seatsData.handle = nullptr;
  }

  // An MDLINFOOUT= data set without a row (no series of the step had a
  // model to store, such as when PICKMDL passed no candidate) holds no
  // result either; a step whose groups failed leaves it to the host.
  if (s.mdlInfoOut.handle != nullptr && s.accepted && !someGroupFailed) {
    std::int64_t rows = 0;
    if (xdsattr(s.mdlInfoOut.handle, kAttrObservations, &rows) == 0 &&
        rows == 0) {
      xmsput(currentSession(), kCatX12, msgno::kModelsNoResult,
             {msgArg::chars(s.mdlInfoOut.fullName.length,
                            s.mdlInfoOut.fullName.text)});
      xdsclose(s.mdlInfoOut.handle, kCloseDropSilently);
      s.mdlInfoOut.handle = nullptr;
    }
  }
  return someGroupFailed;
}

}  // namespace

void x12main(void*, void*, void*, void*) {
  hostSession* session = currentSession();
  stepResources r;

  // 1. The procedure instance.
  r.instance = setUpInstance();
  if (r.instance == nullptr) {
    xlogprt("No memory obtained for the procedure instance.");
    xrcset(kRcNoMemory, kRcKindPlain);
    return;
  }
  // PROC EVENT and PROC DATEKEY run a step of their own.
  if (eventProcedureStep(*r.instance)) {
    r.releaseAll();
    return;
  }

  // The procedure's name, for a step that memory ends before its state.
  const statementNode* first = r.instance->firstStatement;
  const char name[4] = {'X', '1', first != nullptr ? first->name[2] : '2',
                        '\0'};

  // 2. The procedure state.
  allocatorOps* sessionAllocator =
      session != nullptr ? session->allocator : nullptr;
  if (!makeState(r, sessionAllocator)) {
    noteEarlyMemoryStop(name);
    return;
  }
  x12MainStructure& s = *r.state;

  // 3-5. The parse; a failed parse ends the step.
  ztsProc* context = nullptr;
  if (!parse(r, &context)) {
    noteEarlyMemoryStop(name);
    return;
  }

  // 6. The series-input object.
  s.runAllocator = sessionAllocator;
  ZTSInSetAllocator(&s.seriesInput, sessionAllocator);
  if (ZTSIOImport(&s.seriesInput, context) != 0) {
    reportFailedCall();
    r.releaseAll();
    noteEarlyMemoryStop(name);
    return;
  }

  // 7. The engine scratch pool.
  if (!makeScratchPool(r, session)) {
    noteEarlyMemoryStop(name);
    return;
  }

  // 8. No group pool or output manager yet; the two output units.
  s.groupPool = nullptr;
  s.outputManager = nullptr;
  s.outputUnits[0] = 1;
  s.outputUnits[1] = 2;

  // 9-10. The root of the output tree and the output manager.
  if (!openOutputManager(r, session)) {
    noteEarlyMemoryStop(name);
    return;
  }

  // 11. The procedure name: "X1" and the third letter of the statement.
  s.procName[0] = 'X';
  s.procName[1] = '1';
  s.procName[2] = r.instance->firstStatement->name[2];
  s.procName[3] = '\0';

  // 12. Title and begin.
  beginOutput(s);

  // 13-18. The statements, the data sets and the BY groups.  Memory that
  // the engine's containers could not have, where no series or group
  // catches it, ends the step with 1016 like any allocation failure, and
  // what the step made is given back below.
  bool rejected = false;
  bool someGroupFailed = false;
  try {
    someGroupFailed = runStatements(s, session, rejected);
  } catch (const std::bad_alloc&) {
    memoryRanOut();
  }
  // Memory that ran out ends the step there (in a series, while a group
  // was read or the statements were): the data sets of the step are not
  // written, and the series and groups after it are not adjusted.
  if (xrcmem() != 0) noteMemoryStop(s);

  // 19-21. Utility files, output objects, the manager.
  closeOutputs(s, s);

  // 22-23. Pools and state, and the final return code.
  finishStep(r, rejected, someGroupFailed);
}

}  // namespace zov
