/*
 * Runs the procedure's statements through the host parser and collects the data sets they name in
 * a context. parseThroughContext makes the context, stores it in the session under kContextKey and
 * starts the parser; ZTSsem finds it again by that name at each semantic call. ZTSsem lets xpssem
 * do the general work, adds the opened data sets to the context's ring, and expands variable lists
 * against that ring. Most failures are reported through instance->parseStatus with a return value
 * of 0, so callers must look at both.
 */
#include "entry/parse.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "common/messages.h"
#include "entry/stmt_options.h"
#include "interval/calendar.h"
#include "interval/interval.h"
#include "zov/bind/datasets.h"
#include "zov/bind/parser.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"
#include "zov/host_context.h"

namespace zov {
namespace {

// Whether a statement node is the statement `name` (its canonical name,
// blank padded).
bool statementIs(const statementNode& st, std::string_view name) {
  // The name may fill its whole array without a closing zero, hence strnlen. A name of blanks
  // alone gives npos below and matches nothing.
  const std::string_view own(st.name, strnlen(st.name, sizeof st.name));
  const std::size_t end = own.find_last_not_of(' ');
  return end != std::string_view::npos && own.substr(0, end + 1) == name;
}

// Whether a name-list slot already holds `name` (names compare without
// regard to case).
bool nameListHolds(const optionSlot& s, const char* name, int length) {
  if (s.type != slotNameList || length <= 0) return false;
  for (auto* b = static_cast<const nameListBlock*>(s.pointer); b != nullptr;
       b = b->next) {
    // Names are packed one after another, each a length byte followed by its characters. The low
    // seven bits are the length, so a name of 4 characters moves the position on by 5.
    for (int at = 0; at < b->used;) {
      const int n = b->names[at] & 0x7F;
      if (n == length) {
        bool same = true;
        for (int i = 0; i < n && same; ++i)
          same = std::toupper(b->names[at + 1 + i]) ==
                 std::toupper(static_cast<unsigned char>(name[i]));
        if (same) return true;
      }
      at += 1 + n;
    }
  }
  return false;
}

// parseThroughContext stores the context under this name and ZTSsem looks it up, so both must use
// the same key and length.
constexpr char kContextKey[] = "_ZTSXSPARSE_";  // 12 characters
constexpr int kContextKeyLength = 12;
static_assert(sizeof kContextKey - 1 == kContextKeyLength);

constexpr std::uint32_t kAllocHandle = 0x3002;
constexpr std::uint32_t kAllocRecord = 0x2002;
constexpr std::uint32_t kAllocEntries = 0x1006;

// The context, its nodes and the variable arrays all come from this allocator, and the context and
// nodes go back to it. It is null when no host context is kept.
allocatorOps* seriesAllocator() {
  hostContext* ctx = keptContext();
  return ctx != nullptr ? ctx->seriesInputAllocator : nullptr;
}

// A missing allocator looks to the caller like a failed allocation, so one null test covers both.
void* allocateFrom(allocatorOps* a, std::size_t bytes, std::uint32_t flags) {
  return a != nullptr ? a->allocate(a, bytes, flags) : nullptr;
}

void releaseTo(allocatorOps* a, void* block) {
  if (a != nullptr && block != nullptr) a->release(a, block, 0, 4);
}

// The interval names of the statements, parsed for the host parser.
int parseIntervalName(const char* name, int length, void* descriptor) {
  return zintprs(name, length, static_cast<intervalDescriptor*>(descriptor));
}

// The destructor of the named object that holds the parse context.
void destroyNamedContext(hostSession*, namedSlot* slot) {
  // Clearing the object after the release makes a second call on the same slot do nothing.
  if (slot != nullptr && slot->object != nullptr) {
    ztsDestroy(static_cast<ztsProc*>(slot->object));
    slot->object = nullptr;
  }
}

// Out of memory while a list was being parsed.
void parseNoMemory(procInstance* instance) {
  // A condition the host already holds is reported as it stands; the out-of-memory message is
  // written only when there is none.
  int pending = xcdpend();
  if (pending != 0)
    xcdmsg(pending);
  else {
    // The procedure name: "X1" and the third letter of the PROC statement.
    char name[3] = {'X', '1', '2'};
    if (instance->firstStatement != nullptr)
      name[2] = instance->firstStatement->name[2];
    xmsput(currentSession(), kCatX12, msgno::kOutOfMemory,
           {"ZTSsem", msgArg::chars(3, name)});
  }
  // The status is only ever raised here, so a worse one set earlier is kept.
  instance->parseStatus = static_cast<std::int16_t>(
      std::max<int>(instance->parseStatus, kRcNoMemory));
}

// Adds a data set to the context after the host opened it.
void addToContext(ztsContext* context, procInstance* instance, int kind,
                  dataSetHandle* dataSet) {
  // The only failure ztsAdd returns is kHostNoMemory, so any other status than 0 is reported as
  // lack of memory.
  int status = ztsAdd(context, kind, dataSet);
  if (status != 0) parseNoMemory(instance);
}

// The statement's name without trailing blanks.
int statementNameLength(const statementNode* node) {
  return node != nullptr ? trimlen(node->name, kStatementNameLength) : 0;
}

// Whether a word (case ignored) names a statement of the procedure.
bool statementWord(const char* word, int length) {
  // Each entry may hold several names, as in "A|B", and all of them are tried. The length is
  // compared first, which keeps std::equal from reading past the end of word.
  for (const grammar::statement& st : kX12Grammar.statements) {
    std::string_view names = st.names;
    while (!names.empty()) {
      const std::size_t bar = names.find('|');
      const std::string_view one = names.substr(0, bar);
      if (static_cast<int>(one.size()) == length &&
          std::equal(one.begin(), one.end(), word, [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) ==
                   std::toupper(static_cast<unsigned char>(b));
          }))
        return true;
      names = bar == std::string_view::npos ? std::string_view()
                                            : names.substr(bar + 1);
    }
  }
  return false;
}

// After a variable that no input data set has: a statement's name is most
// likely there because the semicolon before it is missing; any other name
// is answered with the variables the data sets do have (the first 30).
void variableHint(const parseState* ps, ztsContext* context,
                  const statementNode* written) {
  const msgArg name = msgArg::chars(ps->nameLength1, ps->name1);
  if (statementWord(ps->name1, ps->nameLength1)) {
    xmsput(currentSession(), kCatZts, msgno::zts::kSemicolonMissing,
           {name, msgArg::chars(statementNameLength(written), written->name)});
    return;
  }
  std::string names;
  int listed = 0;
  bool more = false;
  for (ztsDataSetNode* node = context->head.next; node != &context->head;
       node = node->next) {
    variableDescription v;
    // Variables are numbered from 1, and the first status other than 0 ends the data set.
    for (int number = 1;
         xdsvinfo(node->description.handle, number, &v) == 0; ++number) {
      // This leaves the inner loop only. listed stays at 30, so a later data set stops at its
      // first variable: sets of 20 and 15 variables give 20 + 10 names and then " ...".
      if (listed == 30) {
        more = true;
        break;
      }
      if (!names.empty()) names += ' ';
      names.append(v.name, static_cast<std::size_t>(v.nameLength));
      ++listed;
    }
  }
  if (listed == 0) return;
  if (more) names += " ...";
  xmsput(currentSession(), kCatZts, msgno::zts::kVariablesThere, {names.c_str()});
}

// Code 78: one element of a variable list, expanded against every data set
// of the context in list order.
int variableElement(parseState* ps, ztsContext* context,
                    semanticRecord* record) {
  procInstance* instance = ps->instance;
  int k = record->args[0];
  int form = record->count > 1 ? record->args[1] : static_cast<int>(formSingle);
  // A ring whose head points to itself is empty: there is no data set to look the variables up in.
  if (context->head.next == &context->head) {
    xmsput0(kCat155, 3, {});
    instance->parseStatus = kRcParse;
    return 0;
  }
  if (ps->nameLength1 < 0 || ps->nameLength2 < 0) return 0;
  // A single name is handled as a span whose two ends are the same name.
  if (form == formSingle) {
    int n = std::min<int>(ps->nameLength1, kMaxNameLength);
    std::memcpy(ps->name2, ps->name1, static_cast<std::size_t>(n));
    ps->name2[n] = '\0';
    ps->nameLength2 = n;
  }
  optionSlot& slot = ps->node->options[k];
  // The slot's type carries the wanted kind of variable as an offset from slotVariables; a lower
  // type sets no demand and takes varAny.
  int kind = slot.type >= slotVariables ? slot.type - slotVariables
                                        : static_cast<int>(varAny);
  // The names belong to this element alone. Each return from here on clears them, so that the next
  // element does not start with old ones.
  auto clearNames = [&]() {
    ps->nameLength1 = 0;
    ps->nameLength2 = 0;
  };
  // The VAR list of the PROC statement names series of DATA=: the reader
  // takes DATA='s variable of the name an additional data set gave first,
  // so DATA='s own entry of that name is left out without a word.
  const bool analysisList =
      k == opt::proc::varSlot && ps->node->name[0] == 'X' &&
      ps->node->name[1] == '1';
  bool anyFound = false;
  for (ztsDataSetNode* node = context->head.next; node != &context->head;
       node = node->next) {
    dataSetHandle* ds = node->description.handle;
    const std::int32_t* numbers = nullptr;
    std::int32_t count = 0;
    int status = xpsvlist(ds, &slot, kind, 0, ps->name1, ps->nameLength1,
                          ps->name2, ps->nameLength2, form, &numbers, &count);
    // Statuses 4, 5 and 7 do not end the expansion: the next data set gets its turn, and anyFound
    // decides after the loop whether the element failed.
    if (status != 0 && status != 4 && status != 5 && status != 7) {
      xpsvlerr(ps, ds, 0, ps->name1, ps->nameLength1, ps->name2,
               ps->nameLength2, &slot, 0, form, status);
      instance->parseStatus = kRcParse;
      clearNames();
      return 0;
    }
    if (count <= 0) continue;
    anyFound = true;
    // count[0] is the number of entries in use and count[1] the number the array has room for.
    std::int32_t have = slot.value.count[0];
    std::int32_t capacity = slot.value.count[1];
    if (have + count > capacity) {
      // Room is doubled over what is needed: 3 held and 2 new with room for 4 gives 2 * 5 = 10.
      std::int32_t grown = 2 * (have + count);
      void* block = xmprealloc(
          seriesAllocator(), slot.pointer, -1,
          static_cast<std::int64_t>(sizeof(resolvedVariable)) * grown,
          kAllocEntries);
      if (block == nullptr) {  // the old array stays valid and is kept
        parseNoMemory(instance);
        clearNames();
        return 0;
      }
      slot.pointer = block;
      slot.value.count[1] = grown;
    }
    for (std::int32_t i = 0; i < count; ++i) {
      std::int32_t number = numbers[i];
      variableDescription mine;
      int st = xdsvinfo(ds, number, &mine);
      if (st != 0) {
        xcdstat(nullptr, st);
        instance->parseStatus = kRcInternal;
        clearNames();
        return 0;
      }
      bool duplicate = false;
      // Taken after the array may have moved; a pointer from before xmprealloc could be stale.
      resolvedVariable* entries = slot.variables();
      for (std::int32_t j = 0; j < slot.value.count[0]; ++j) {
        // Only entries of other data sets are compared, since the test is about one name found in
        // two data sets.
        if (entries[j].node == node) continue;
        variableDescription theirs;
        st = xdsvinfo(entries[j].node->description.handle, entries[j].number,
                      &theirs);
        if (st != 0) {
          // An entry whose variable is no longer known cannot clash, so the search goes on; any
          // other failure ends the parse of this element.
          if (st == kNoSuchVariable) continue;
          xcdstat(nullptr, st);
          instance->parseStatus =
              kRcEventFiles;  // 1020: description unreadable
          clearNames();
          return 0;
        }
        if (padcmp(mine.name, mine.nameLength, theirs.name,
                   theirs.nameLength) == 0) {
          duplicate = true;
          if (analysisList && node->kind == kDataSetKindInput) break;
          // The message names the variable, then the data set it is dropped from, then the one
          // whose entry stays.
          const dataSetDescription& a = node->description;
          const dataSetDescription& b = entries[j].node->description;
          xmsput(currentSession(), kCatZts, 1009,
                 {msgArg::chars(mine.nameLength, mine.name),
                  msgArg::chars(trimlen(a.library, 8), a.library),
                  msgArg::chars(a.member.length, a.member.text), "DATA",
                  msgArg::chars(trimlen(b.library, 8), b.library),
                  msgArg::chars(b.member.length, b.member.text), "DATA"});
          break;
        }
      }
      if (duplicate) continue;
      // No room test is needed here: the array was grown for all count entries before the loop,
      // and duplicates only leave places unused.
      entries[slot.value.count[0]] = {node, number};
      slot.value.count[0] += 1;
      node->variablesTaken += 1;
    }
  }
  // anyFound is set as soon as a data set has a match, even if each match is then dropped as a
  // duplicate, so a dropped duplicate is not reported as an unknown variable.
  if (!anyFound) {
    const statementNode* written =
        ps->statement != nullptr ? ps->statement : ps->node;
    char text[2 * kMaxNameLength + 16] = {};
    int n = 0;
    auto put = [&](const char* s, int len) {
      // Cuts the piece so that the last byte of text, zero from the start, always closes the
      // string.
      len = std::min<int>(len, static_cast<int>(sizeof text) - 1 - n);
      if (len > 0) {
        std::memcpy(text + n, s, static_cast<std::size_t>(len));
        n += len;
      }
    };
    // Rebuilds the element as it was written, for the message: names A1 and A9 give "A1-A9" for a
    // numbered list and "A1--A9" for a range, and a prefix A gives "A:".
    if (form == formAll) {
      put("_ALL_", 5);
    } else if (form == formNumeric) {
      put("_NUMERIC_", 9);
    } else {
      put(ps->name1, ps->nameLength1);
      const char* mark = form == formSingle                              ? ""
                         : form == formNumbered                          ? "-"
                         : form == formRange || form == formRangeNumeric ? "--"
                         : form == formPrefix                            ? ":"
                                                                         : "?";
      put(mark, static_cast<int>(std::strlen(mark)));
      if (form != formSingle && form != formPrefix && ps->nameLength2 > 0)
        put(ps->name2, ps->nameLength2);
    }
    xmsput(currentSession(), kCatZts, form == formSingle ? 1008 : 1051,
           {msgArg::chars(n, text),
            msgArg::chars(statementNameLength(written), written->name)});
    if (form == formSingle) variableHint(ps, context, written);
    instance->parseStatus = kRcParse;
  }
  clearNames();
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The grammar descriptor and the parse
// ---------------------------------------------------------------------------

grammarDescriptor* buildGrammarDescriptor(const grammar::tables& grammar) {
  // The descriptor keeps the address of the grammar and not a copy, so the tables must live as
  // long as the descriptor. Null is returned when there is no host context or no memory.
  hostContext* ctx = keptContext();
  allocatorOps* a = ctx != nullptr ? ctx->allocator : nullptr;
  void* block = allocateFrom(a, sizeof(grammarDescriptor), kAllocGrammar);
  if (block == nullptr) return nullptr;
  auto* d = new (block) grammarDescriptor{};
  d->tables[grammarDescriptor::tableStatements] = &grammar;
  d->tables[grammarDescriptor::tableKeywords] = grammar.keywordList;
  d->tables[grammarDescriptor::tableKeywordOffsets] = grammar.keywordOffsets;
  d->intervalParser = &parseIntervalName;
  d->intervalSize = static_cast<std::int32_t>(sizeof(intervalDescriptor));
  return d;
}

// Uses the same allocator as buildGrammarDescriptor, which is not the one the series context uses.
void releaseGrammarDescriptor(grammarDescriptor* descriptor) {
  hostContext* ctx = keptContext();
  if (descriptor != nullptr && ctx != nullptr)
    releaseTo(ctx->allocator, descriptor);
}

namespace {

// Makes the two host callbacks on first use and keeps them in the descriptor, so a later parse
// with the same descriptor uses them again. If the second cannot be made, the first stays stored
// for the next try.
int subParse(grammarDescriptor* descriptor, procInstance* instance,
             void* argument) {
  hostSession* session = currentSession();
  if (descriptor->hookHandle == nullptr) {
    hostCallback* h = nullptr;
    if (xcbmake(&xpshook, &h, session, gModule.moduleHandle) != 0) {
      xmsput0(kCat129, msgno::parser::kCallbacksUnmade, {});
      xrcset(kRcDataError, kRcKindPlain);
      return kRcDataError;
    }
    descriptor->hookHandle = h;
  }
  if (descriptor->semanticHandle == nullptr) {
    hostCallback* h = nullptr;
    if (xcbmake(&xpssem, &h, session, gModule.moduleHandle) != 0) {
      xmsput0(kCat129, msgno::parser::kCallbacksUnmade, {});
      xrcset(kRcDataError, kRcKindPlain);
      return kRcDataError;
    }
    descriptor->semanticHandle = h;
  }
  if (descriptor->auxiliary == nullptr) descriptor->auxiliary = xpsaux();
  return xpsrun(descriptor, instance, parserMode(*instance), argument, 0, 0);
}

}  // namespace

// On a return before the parse, *handle is null. After the parse it is set whatever the parser's
// status was. The session's slot still points to the same context, so calling ztsDestroy on the
// handle while it does would lead to a second release.
int parseThroughContext(grammarDescriptor* descriptor, procInstance* instance,
                        void* argument, ztsProc** handle,
                        semanticRoutine* routine) {
  *handle = nullptr;
  ztsProc* made = nullptr;
  int status = ztsMake(&made);
  if (status != 0) return status;
  hostSession* session = currentSession();
  namedSlot* slot = nullptr;
  std::intptr_t aux = 0;
  status = xnofind(session, 0, kContextKey, kContextKeyLength, &slot, &aux);
  if (status == kStatusNoSuchName) {
    hostCallback* destructor = nullptr;
    // A callback that cannot be made does not stop the step: the slot is then made without a
    // destructor.
    if (xcbmake(&destroyNamedContext, &destructor, session,
                gModule.moduleHandle) != 0)
      destructor = nullptr;
    status = xnoslot(session, &slot, nullptr, destructor);
    // Each step runs only if the one before did not fail. Negative values are failures; positive
    // ones are accepted and turned into 0 below.
    if (status >= 0)
      status = xnoname(session, 1, kContextKey, kContextKeyLength, slot);
    if (status >= 0) status = xnoset(session, slot, made);
  } else if (status == 0 && slot != nullptr) {
    // The previous step's context is replaced; nothing refers to it any
    // more, so it is released here.
    auto* previous = static_cast<ztsProc*>(slot->object);
    // The slot is switched to the new context before the previous one is released. If the switch
    // fails, the previous context is left alone and only the new one is destroyed.
    status = xnoset(session, slot, made);
    if (status >= 0 && previous != nullptr && previous != made)
      ztsDestroy(previous);
  }
  if (status > 0) status = 0;
  if (status < 0) {
    ztsDestroy(made);
    return status;
  }
  // Must be set before the parse starts; a null routine selects ZTSsem.
  instance->semantic = routine != nullptr ? routine : &ZTSsem;
  status = subParse(descriptor, instance, argument);
  xcbfree(instance->semantic);
  *handle = made;
  return status;
}

// ---------------------------------------------------------------------------
// The semantic routine
// ---------------------------------------------------------------------------

namespace {

// Opens the AUXDATA= data set last given in the PROC statement and adds it
// to the context; the parse state names it as the parser left it.
int openAuxiliary(parseState* ps, void* argument, ztsContext* context) {
  ztsContext::pendingDataSet& p = context->auxiliary;
  // Cleared before the open, so one AUXDATA= is opened at most once, even if the open fails.
  p.given = false;
  optionSlot* s = ps->node != nullptr ? &ps->node->options[opt::proc::auxDataSlot]
                                      : nullptr;
  if (s == nullptr) {
    ps->instance->parseStatus = kRcInternal;
    return 0;
  }
  std::memcpy(ps->library, p.library, sizeof p.library);
  std::memcpy(ps->name1, p.member, sizeof p.member);
  ps->nameLength1 = p.memberLength;
  ps->line = p.line;
  ps->column = p.column;
  // A record of its own is used because the caller still needs the arguments of the one it was
  // given.
  semanticRecord open{};
  open.code = semOpenDataSet;
  open.count = 1;
  open.args[0] = opt::proc::auxDataSlot;
  const int status = xpssem(ps, argument, &open);
  if (status != 0) return status;
  // The slot's handle is used only when both the return value and parseStatus show success.
  if (ps->instance->parseStatus != 0) return 0;
  addToContext(context, ps->instance, kDataSetKindAdditional, s->value.handle);
  return 0;
}

}  // namespace

// Called for each semantic record of the parse. A value other than 0 is returned only when xpssem
// gave one; problems found here are put in parseStatus and 0 is returned. Codes that xpssem
// handles are swapped into the record for the call and put back afterwards, so the caller gets its
// record back with the code it had.
int ZTSsem(parseState* ps, void* argument, semanticRecord* record) {
  procInstance* instance = ps->instance;
  namedSlot* slot = nullptr;
  std::intptr_t aux = 0;
  int found =
      xnofind(currentSession(), 0, kContextKey, kContextKeyLength, &slot, &aux);
  if (found != 0 || slot == nullptr || slot->object == nullptr) {
    instance->parseStatus = kRcInternal;
    return 0;
  }
  ztsContext* context = static_cast<ztsProc*>(slot->object)->context;
  const std::int16_t code = record->code;
  // Codes outside the range are an internal error, while one inside it without a case of its own
  // is passed over by the default branch.
  if (code < semProcName || code > semClearSlots) {
    xlogprt("ZTSsem: unknown semantic code %d", static_cast<int>(code));
    instance->parseStatus = kRcInternal;
    return 0;
  }
  statementNode* node = ps->node;
  // Gives null for a missing node or an index outside the options, so each case can test one
  // pointer instead of the node and the bounds.
  auto slotAt = [&](int k) -> optionSlot* {
    return node != nullptr && k >= 0 && k < kMaxOptionSlots ? &node->options[k]
                                                            : nullptr;
  };
  switch (code) {
    case semProcName: {
      // A BY or ID statement naming a variable its list already holds (in
      // this statement or an earlier one of its kind): the name is kept
      // once, with a WARNING, so that the data sets do not get the variable
      // twice.
      const optionSlot* held = slotAt(record->args[0]);
      const statementNode* st = ps->statement;
      if (held != nullptr && st != nullptr &&
          (statementIs(*st, "BY") || statementIs(*st, "ID")) &&
          nameListHolds(*held, ps->name1, ps->nameLength1)) {
        const std::string_view stName(st->name,
                                      strnlen(st->name, sizeof st->name));
        xmsput(currentSession(), kCatX12, 9588,
               {msgArg::chars(std::max(0, ps->nameLength1), ps->name1),
                std::string(stName.substr(0, stName.find(' '))).c_str(),
                ps->line});
        // Returns before xpssem sees the name, which is what keeps it out of the list.
        return 0;
      }
      record->code = semNameElement;
      int status = xpssem(ps, argument, record);
      record->code = code;
      return status;
    }
    case semAddData: {
      // The name is kept and the data set opened at the end of the
      // statement: a later AUXDATA= replaces an earlier one unopened.
      optionSlot* s = slotAt(record->args[0]);
      if (s == nullptr) {
        instance->parseStatus = kRcInternal;
        return 0;
      }
      // The slot is emptied, so it does not count as given while the data set waits unopened; the
      // name is held in the context until semDefaultData.
      s->type = slotAbsent;
      s->value = {};
      ztsContext::pendingDataSet& p = context->auxiliary;
      p.given = true;
      std::memcpy(p.library, ps->library, sizeof p.library);
      std::memcpy(p.member, ps->name1, sizeof p.member);
      p.memberLength = ps->nameLength1;
      p.line = ps->line;
      p.column = ps->column;
      return 0;
    }
    case semInputData: {
      optionSlot* s = slotAt(record->args[0]);
      if (s == nullptr) {
        instance->parseStatus = kRcInternal;
        return 0;
      }
      record->code = semOpenDataSet;
      int status = xpssem(ps, argument, record);
      record->code = code;
      // Both tests must come before the slot's handle is used: xpssem may report a failure by its
      // return value or through parseStatus.
      if (status != 0) return status;
      if (instance->parseStatus != 0) return 0;
      addToContext(context, instance, kDataSetKindInput, s->value.handle);
      return 0;
    }
    case semDefaultData: {
      optionSlot* s = slotAt(record->args[0]);
      if (s == nullptr) {
        instance->parseStatus = kRcInternal;
        return 0;
      }
      // The waiting AUXDATA= is opened first, and a failure there ends the case before the default
      // input is looked for.
      if (context->auxiliary.given) {
        const int status = openAuxiliary(ps, argument, context);
        if (status != 0) return status;
        if (instance->parseStatus != 0) return 0;
      }
      // Must be read before the call, which may fill the slot. A DATA= given in the statement was
      // already added under semInputData; adding it again would send ztsAdd down its path for a
      // repeated DATA= and write message 1011.
      bool givenBefore = s->given();
      record->code = semDefaultInput;
      int status = xpssem(ps, argument, record);
      record->code = code;
      if (status != 0) return status;
      if (instance->parseStatus != 0 || givenBefore || record->args[1] != 1)
        return 0;
      addToContext(context, instance, kDataSetKindInput, s->value.handle);
      return 0;
    }
    case semCopySlots: {
      if (node == nullptr) return 0;
      node->setBit(record->args[0]);
      // args[0] is the bit and the rest are pairs of source and target. A count of 5 copies
      // args[1] to args[2] and args[3] to args[4]; with a count of 4 the last argument has no
      // partner and is left out.
      for (int i = 1; i + 1 < record->count; i += 2) {
        optionSlot* from = slotAt(record->args[i]);
        optionSlot* to = slotAt(record->args[i + 1]);
        if (from == nullptr || to == nullptr) continue;
        if (from->given())
          *to = *from;
        else
          to->type = slotAbsent;
      }
      return 0;
    }
    case semClearSlots:
      // Only the type is reset; the value stays in the slot.
      for (int i = 0; i < record->count; ++i)
        if (optionSlot* s = slotAt(record->args[i])) s->type = slotAbsent;
      return 0;
    case semVariable:
      // variableElement uses ps->node and the slot index without a test, so both are checked here
      // first.
      if (slotAt(record->args[0]) == nullptr) {
        instance->parseStatus = kRcInternal;
        return 0;
      }
      return variableElement(ps, context, record);
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// The data-set list of the context
// ---------------------------------------------------------------------------

int ztsMake(ztsProc** handle) {
  *handle = nullptr;
  allocatorOps* a = seriesAllocator();
  // One at a time: a later allocation would clear the pending condition
  // that reports the failure of an earlier one.
  void* h = allocateFrom(a, sizeof(ztsProc), kAllocHandle);
  if (h == nullptr) return kHostNoMemory;
  void* r = allocateFrom(a, sizeof(ztsContext), kAllocRecord);
  if (r == nullptr) {
    // Nothing has been constructed yet, so releasing the raw block is enough.
    releaseTo(a, h);
    return kHostNoMemory;
  }
  auto* context = new (r) ztsContext{};
  // An empty ring is a head linked to itself, not null pointers; every loop over the data sets
  // ends on meeting the head again.
  context->head.next = &context->head;
  context->head.previous = &context->head;
  auto* proc = new (h) ztsProc{};
  proc->context = context;
  *handle = proc;
  return 0;
}

// Adds a data set and returns 0, or kHostNoMemory with the ring and the counts unchanged. The ring
// holds at most one input node, always at its end, so adding A, DATA=, then B leaves the order B,
// A, DATA=.
int ztsAdd(ztsContext* context, int kind, dataSetHandle* dataSet) {
  if (kind == kDataSetKindInput) {
    for (ztsDataSetNode* n = context->head.next; n != &context->head;
         n = n->next)
      if (n->kind == kDataSetKindInput) {
        // DATA= named again: the node describes the later data set; it is
        // still one input data set, so the counts stay as they are.
        ZTSDsNodeFill(&n->description, dataSet);
        xmsput(currentSession(), kCatZts, 1011,
               {msgArg::chars(trimlen(n->description.library, 8),
                              n->description.library),
                msgArg::chars(n->description.member.length,
                              n->description.member.text)});
        return 0;
      }
  }
  void* block =
      allocateFrom(seriesAllocator(), sizeof(ztsDataSetNode), kAllocHandle);
  if (block == nullptr) return kHostNoMemory;
  auto* node = new (block) ztsDataSetNode{};
  node->kind = kind;
  ZTSDsNodeFill(&node->description, dataSet);
  ztsDataSetNode& head = context->head;
  if (kind == kDataSetKindInput) {  // at the end
    // The old last node is reached through head.previous, so that link is changed last.
    node->previous = head.previous;
    node->next = &head;
    head.previous->next = node;
    head.previous = node;
    // Set rather than counted up, because a second input data set never gets this far.
    context->primaryCount = 1;
  } else {  // additional data sets at the front, newest first
    node->next = head.next;
    node->previous = &head;
    // The old first node must be linked back before head.next moves on. In an empty ring that node
    // is the head itself, so its previous link is set as well.
    head.next->previous = node;
    head.next = node;
    context->additionalCount += 1;
  }
  context->dataSetCount += 1;
  return 0;
}

// Does not stop at the first match: the last data set in the ring that has the variable wins, so
// DATA= comes before any additional one. The return value is always 0; a name not found shows as a
// null data set and number -1.
int ztsFindVariable(ztsContext* context, const char* name, int length,
                    dataSetHandle** dataSet, int* number) {
  *dataSet = nullptr;
  *number = -1;
  for (ztsDataSetNode* n = context->head.next; n != &context->head;
       n = n->next) {
    int v = 0;
    if (xdsvnum(n->description.handle, name, length, &v, 0) >= 0 && v != 0) {
      *dataSet = n->description.handle;
      *number = v;
    }
  }
  return 0;
}

void ztsEmpty(ztsContext* context) {
  allocatorOps* a = seriesAllocator();
  ztsDataSetNode* n = context->head.next;
  while (n != &context->head) {
    // Read before the node is released, since its memory must not be touched afterwards.
    ztsDataSetNode* next = n->next;
    n->~ztsDataSetNode();
    releaseTo(a, n);
    n = next;
  }
  // The ring is closed again and the counts reset, so the context can take new data sets.
  context->head.next = &context->head;
  context->head.previous = &context->head;
  context->dataSetCount = 0;
  context->primaryCount = 0;
  context->additionalCount = 0;
}

void ztsDestroy(ztsProc* handle) {
  if (handle == nullptr) return;
  allocatorOps* a = seriesAllocator();
  // Nodes, context and handle are released in that order, because each is reached through the
  // next. The destructors are called by hand, as the objects were built with placement new.
  if (handle->context != nullptr) {
    ztsEmpty(handle->context);
    handle->context->~ztsContext();
    releaseTo(a, handle->context);
  }
  releaseTo(a, handle);
}

// ---------------------------------------------------------------------------
// Name lists
// ---------------------------------------------------------------------------

int nameCount(const nameListBlock* list) {
  // Nothing is added up over the blocks: the last block's lastIndex numbers the names of the whole
  // list from 0, so 11 there means 12 names. A null list gives 0.
  const nameListBlock* last = list;
  while (last != nullptr && last->next != nullptr) last = last->next;
  return last != nullptr ? last->lastIndex + 1 : 0;
}

}  // namespace zov
