// The services of the host core, installed into the service table.
#include "host/core/services.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/core/kernel_state.h"
#include "host/core/message_format.h"
#include "host/core/runtime.h"
#include "zov/bind/hooks.h"
#include "zov/bind/logprint.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"

namespace zov::host {
namespace {

// Every service below reaches its state through this call. The pointer is dereferenced unchecked,
// so a runtime must be current before any service runs.
runtime& rt() { return *runtime::current(); }

// Views the caller's argument list without copying it, so the result must not outlive the call
// that received the list.
std::span<const msgArg> span(msgArgs args) {
  return {args.begin(), args.size()};
}

// ---- return code and messages -----------------------------------------------

int rcSet(int code, int kind) {
  // The code is handed on with its kind; how it combines with codes set earlier is the runtime's
  // decision, and the caller gets 0 whatever the outcome.
  rt().setReturnCode(code, kind);
  return 0;
}

int rcMemory() { return rt().stepMemoryShort() ? 1 : 0; }

// Common path of the three put services: render the text, decide whether it is dropped, then write
// it to the log or, for `second`, to the second output. It returns 0 even when the message is
// dropped.
int messageToLog(int cat, int number, msgArgs args, bool second) {
  runtime& r = rt();
  const messageEntry* e = nullptr;
  std::string text = r.messages().render(cat, number, span(args), &e);
  // When render leaves the entry null, the message counts as a warning, so it is still written and
  // still announces the BY group.
  const severity level = e != nullptr ? e->level : severity::warning;
  // Once the step has said that memory ran out, the procedure's ERRORs
  // about the series that met it (no model chosen, not adjusted) are that
  // want again: the step says it once, and ends after that series.
  if (level == severity::error && cat >= 200) {
    // This test comes before the marking below, so the first "Out of memory" error is itself
    // written and only later errors of catalogues 200 and up are dropped. Swapping the two would
    // silence that first error as well.
    if (r.memoryTold()) return 0;
    // The procedure's own "Out of memory in ..." is that ERROR of the step.
    if (text.rfind("Out of memory", 0) == 0) r.markMemoryTold();
  }
  std::string line = std::string(severityPrefix(level)) + text;
  // The procedure's notes of a group are the group's too (the host's own
  // notes, catalogues 1 to 199, are of the step: its data sets, its end).
  const bool groupNote = level == severity::note && cat >= 200;
  // Must run before the line is written, so that whatever the runtime announces for the group
  // precedes the message. Lines for the second output announce nothing.
  if (!second &&
      (level == severity::warning || level == severity::error || groupNote))
    r.announceByGroup();
  if (second) {
    r.secondOutputLine(line);
  } else {
    r.logLine(line);
  }
  return 0;
}

int msPut(hostSession*, int cat, int number, msgArgs args) {
  return messageToLog(cat, number, args, false);
}
int msPut0(int cat, int number, msgArgs args) {
  return messageToLog(cat, number, args, false);
}
int msPut2(hostSession*, int cat, int number, msgArgs args) {
  return messageToLog(cat, number, args, true);
}

// Copies at most `size` bytes and returns how many were copied. No terminating null is added, so
// the caller has to use the returned count as the length.
int msFormat(char* buffer, int size, int cat, int number, msgArgs args) {
  if (buffer == nullptr || size <= 0) return 0;
  std::string text = rt().messages().render(cat, number, span(args));
  // With size 10, a text of 14 bytes is cut to 10 and 10 is returned; a text of 4 bytes returns 4.
  int n = text.size() < static_cast<std::size_t>(size)
              ? static_cast<int>(text.size())
              : size;
  std::memcpy(buffer, text.data(), static_cast<std::size_t>(n));
  return n;
}
int msFmt(hostSession*, char* buffer, int size, int cat, int number,
          msgArgs args) {
  return msFormat(buffer, size, cat, number, args);
}
int msFmt0(char* buffer, int size, int cat, int number, msgArgs args) {
  return msFormat(buffer, size, cat, number, args);
}

// Hands out the entry's own characters, not a copy and without rendering any arguments. An unknown
// number gives null, length 0 and return code 1; either output may be null if it is not wanted.
int msText(int cat, int number, const char** text, int* length) {
  const messageEntry* e = rt().messages().find(cat, number);
  if (text != nullptr) *text = e != nullptr ? e->text.data() : nullptr;
  if (length != nullptr)
    *length = e != nullptr ? static_cast<int>(e->text.size()) : 0;
  // Here 0 means found, the opposite of a truth value.
  return e != nullptr ? 0 : 1;
}

// ---- the log
// --------------------------------------------------------------------

int logPrint(const char* format, msgArgs args) {
  if (format == nullptr) return -1;
  // With no values the text is already formatted: written as it stands.
  rt().logLine(args.size() == 0 ? std::string(format)
                                : formatPrintf(format, span(args)));
  return 0;
}

// Runs the text through formatPrintf even when there are no values, whereas logPrint writes such a
// text as it stands.
int logFormat(const char* format, msgArgs args) {
  if (format == nullptr) return -1;
  rt().logLine(formatPrintf(format, span(args)));
  return 0;
}

// Trace lines go to the same log as ordinary ones, with no mark or switch of their own.
int logTrace(const char* format, msgArgs args) {
  if (format == nullptr) return -1;
  rt().logLine(formatPrintf(format, span(args)));
  return 0;
}

// Appends text to the runtime's pending line and writes that line out at each "%n" or newline. For
// "a%nb" the log gets "a", while "b" stays pending for a later logText, logNumber or logEnd.
int logText(hostSession*, const char* text) {
  if (text == nullptr) return 0;
  runtime& r = rt();
  std::string_view t(text);
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The bound test lets a '%' at the very end of the text fall through and be kept as an
    // ordinary character.
    if (t[i] == '%' && i + 1 < t.size() && t[i + 1] == 'n') {
      r.logLine(r.currentLine());
      r.currentLine().clear();
      // Steps over the 'n', which would otherwise start the next line.
      ++i;
    } else if (t[i] == '\n') {
      r.logLine(r.currentLine());
      r.currentLine().clear();
    } else {
      r.currentLine() += t[i];
    }
  }
  return 0;
}

// Appends a number to the pending line and writes nothing to the log itself. With 3 decimals and
// width 6, 2.5 becomes "2.500", then "2.5", then is padded on the left to "   2.5".
int logNumber(hostSession*, double value, int width, int decimals, int) {
  std::string text;
  if (decimals < 0) decimals = 0;
  // The decimals are held to 0 through 30 before they become the precision given to snprintf.
  if (decimals > 30) decimals = 30;
  if (std::isfinite(value)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    text = buf;
    // The search for a point protects whole numbers: with 0 decimals 100 prints as "100", and
    // stripping its zeros would leave "1".
    if (text.find('.') != std::string::npos) {  // drop trailing zeros
      while (text.back() == '0') text.pop_back();
      // If every decimal was a zero, the point goes too, so 3.00 ends as "3".
      if (text.back() == '.') text.pop_back();
    }
  } else {
    // Infinities and NaNs have no decimals to trim, so realText chooses their text.
    text = realText(value);
  }
  // Only widths 1 to 255 pad. A text longer than its width is kept whole, never cut.
  if (width > 0 && width < 256 && text.size() < static_cast<std::size_t>(width))
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  rt().currentLine() += text;
  return 0;
}

// Ends the line that logText and logNumber have built. With nothing pending it writes an empty
// line.
int logEnd(hostSession*) {
  runtime& r = rt();
  r.logLine(r.currentLine());
  r.currentLine().clear();
  return 0;
}

// ---- conditions
// --------------------------------------------------------------

int cdPending() { return rt().pending(); }
// The outcome of reporting is not passed back; a caller that needs it can ask cdPending.
int cdMessage(int code) {
  rt().reportCondition(code);
  return 0;
}
int cdStatus(void*, int status) {
  rt().reportStatus(status);
  return 0;
}

// The handle is stored in the runtime as the step's handler and is not called here.
int cbCondition(hostCallback* handle) {
  rt().setStepHandler(handle);
  return 0;
}

// Wraps a routine in a callback object made by the runtime. The handle is cleared before the
// routine is checked, so after a refused routine the caller holds null and not an old value.
int cbMake(genericRoutine routine, hostCallback** handle, hostSession*, void*) {
  if (handle == nullptr) return kStatusBadArgument;
  *handle = nullptr;
  if (routine == nullptr) return kStatusBadArgument;
  *handle = rt().makeCallback(routine);
  return 0;
}

// Frees by routine, not by handle: the caller passes the function it once gave to cbMake.
int cbFree(genericRoutine routine) {
  rt().freeCallbacks(routine);
  return 0;
}

// ---- options
// -----------------------------------------------------------------

const char* opValue(const char* name, std::intptr_t* aux) {
  // Cleared before the name is looked at, so it is 0 on every path, found or not.
  if (aux != nullptr) *aux = 0;
  if (name == nullptr) return nullptr;
  const std::string* v = rt().options().find(name);
  // Points into the string that the option store returned, not into a copy. It must not be given
  // to opRelease, and it holds only as long as that string is unchanged.
  return v != nullptr ? v->c_str() : nullptr;
}

// Returns 1 both for a number without a value and for a null output; `*value` is written only on
// success.
int opNumber(int number, std::int64_t* value) {
  auto v = rt().options().number(number);
  if (!v || value == nullptr) return 1;
  *value = *v;
  return 0;
}

int opFetch(const char* name, int nameLength, int, int, int, char** text,
            int* length, int, hostSession*) {
  // The name comes with a length, so it need not end in a null. The outputs are cleared once this
  // check has passed, which leaves them null and 0 on every later failure.
  if (text == nullptr || length == nullptr || name == nullptr || nameLength < 0)
    return kStatusBadArgument;
  *text = nullptr;
  *length = 0;
  std::string key(name, static_cast<std::size_t>(nameLength));
  // A name that canonical reduces to nothing is an error, while a usable name without a value
  // returns 0 with a null text below. Callers therefore have to test the text as well as the
  // status.
  if (optionStore::canonical(key).empty()) return kStatusNoSuchName;
  const std::string* v = rt().options().find(key);
  if (v == nullptr) return 0;
  // EVENTDS comes framed as "(...)" whether or not the user wrote the
  // parentheses: its readers skip the first and the last character.
  std::string value = *v;
  // "a b" becomes "(a b)" with length 5, while "(a b)" is left alone. An empty value stays empty
  // and gets no parentheses.
  if (optionStore::canonical(key) == "EVENTDS" && !value.empty() &&
      !(value.size() >= 2 && value.front() == '(' && value.back() == ')'))
    value = "(" + value + ")";
  // The copy belongs to the caller, who returns it through opRelease. It comes from malloc because
  // opRelease uses free, so the two must change together.
  char* copy = static_cast<char*>(std::malloc(value.size() + 1));
  if (copy == nullptr) return kStatusNoMemory;
  // The extra byte carries the terminating null, which the reported length does not count.
  std::memcpy(copy, value.c_str(), value.size() + 1);
  *text = copy;
  *length = static_cast<int>(value.size());
  return 0;
}

// Takes back a text from opFetch. Null is accepted, since free ignores it.
int opRelease(hostSession*, char* text) {
  std::free(text);
  return 0;
}

// ---- procedure instance
// ---------------------------------------------------------

int inBind(hostSession*, hostStepRecord*) { return 0; }
// Gives the fixed answer 0 and, when there is somewhere to put it, a value of 0.
int inFill(hostSession*, std::int64_t* value) {
  if (value != nullptr) *value = 0;
  return 0;
}
// One function answers for the three slots xinget1, xinget2 and xinget3, so a change here alters
// all of them.
std::int64_t inGet(int) { return 0; }
int inLast(int, int) { return 0; }
int byStart(int) { return 0; }

// ---- pools
// --------------------------------------------------------------------

int mpNew(allocatorOps** pool, int, int, std::uint32_t, hostSession*) {
  // Reports failure by status, whereas mpMake hands back the null pointer itself.
  if (pool == nullptr) return kStatusBadArgument;
  *pool = rt().makePool();
  return *pool != nullptr ? 0 : kStatusNoMemory;
}

allocatorOps* mpMake(int, int, std::uint32_t) { return rt().makePool(); }

// Gate for the pool services: it turns the caller's operations pointer into the host allocator
// behind it. When that fails it logs an error under the service's name, sets a pending condition
// and returns null, and the caller must then do nothing.
hostAllocator* poolOf(allocatorOps* ops, const char* service) {
  hostAllocator* a = hostAllocator::from(ops);
  if (a == nullptr) {
    rt().logLine(std::string("ERROR: ") + service +
                 " was given something that is not a host memory pool or "
                 "allocator; nothing was done.");
    rt().setPending(kStatusBadArgument, 0);
  }
  return a;
}

void* mpAlloc(allocatorOps* pool, std::size_t bytes, std::uint32_t) {
  hostAllocator* a = poolOf(pool, "xmpalloc");
  // A null result can mean a refused pool, for which poolOf has set a condition, or an allocation
  // that failed.
  return a != nullptr ? a->allocate(bytes) : nullptr;
}

int mpFree(allocatorOps* pool, void* block, std::int64_t, int) {
  hostAllocator* a = poolOf(pool, "xmpfree");
  // A block that the allocator declines to release gives the same status as a bad pool, but only
  // the bad pool is logged here.
  return a != nullptr && a->release(block) ? 0 : kStatusBadArgument;
}

void* mpRealloc(allocatorOps* ops, void* block, std::int64_t,
                std::int64_t newSize, int) {
  hostAllocator* a = poolOf(ops, "xmprealloc");
  if (a == nullptr) return nullptr;
  // Tested before the conversion below, because -1 as an unsigned size would ask for the largest
  // block possible. The old block is untouched on this path.
  if (newSize < 0) {
    rt().setPending(kStatusBadArgument, 0);
    return nullptr;
  }
  return a->reallocate(block, static_cast<std::size_t>(newSize));
}

// Releases the blocks of a pool but does not delete the pool, which is left to mpDelete. Null
// counts as nothing to do and succeeds.
int mpEmpty(allocatorOps* pool) {
  if (pool == nullptr) return 0;
  hostAllocator* a = poolOf(pool, "xmpempty");
  if (a == nullptr) return kStatusBadArgument;
  a->releaseAll();
  return 0;
}

int mpDelete(allocatorOps* pool) {
  if (pool == nullptr) return 0;
  // deletePool itself decides whether the pointer is a live pool, so poolOf is not used. The
  // refusal is logged and returned, but no pending condition is set here.
  if (!rt().deletePool(pool)) {
    rt().logLine(
        "ERROR: xmpdel was given something that is not a live host memory "
        "pool; nothing was done.");
    return kStatusBadArgument;
  }
  return 0;
}

// ---- named objects
// ---------------------------------------------------------------

int noFind(hostSession*, int, const char* key, int keyLength, namedSlot** slot,
           std::intptr_t* aux) {
  // Both outputs are cleared before any check, so a failed search cannot leave an old slot in the
  // caller's hands.
  if (aux != nullptr) *aux = 0;
  if (slot != nullptr) *slot = nullptr;
  if (key == nullptr || keyLength <= 0 || slot == nullptr)
    return kStatusBadArgument;
  runtime::namedEntry* e = rt().findNamed(
      std::string_view(key, static_cast<std::size_t>(keyLength)));
  // On success the caller gets the runtime's own entry. noSlot makes such a slot, noName gives it
  // the key that is searched for here, and noDelete ends it.
  if (e == nullptr) return kStatusNoSuchName;
  *slot = e;
  return 0;
}

int noSlot(hostSession*, namedSlot** slot, void* object,
           hostCallback* destructor) {
  // The new slot has no key yet; noFind can reach it by name only after noName.
  if (slot == nullptr) return kStatusBadArgument;
  *slot = rt().makeSlot(object, destructor);
  return 0;
}

int noName(hostSession*, int, const char* key, int keyLength, namedSlot* slot) {
  // Only the key is checked here; the slot goes to nameSlot as it is, and that call's status is
  // the result.
  if (key == nullptr || keyLength <= 0) return kStatusBadArgument;
  return rt().nameSlot(
      std::string_view(key, static_cast<std::size_t>(keyLength)), slot);
}

int noSet(hostSession*, namedSlot* slot, void* object) {
  // The slot is confirmed with the runtime before it is written through, so a pointer the runtime
  // does not know is refused and not dereferenced.
  if (!rt().isSlot(slot)) return kStatusBadArgument;
  // Only the pointer is replaced: no destructor is called for the object that was there.
  slot->object = object;
  return 0;
}

int noDelete(hostSession*, namedSlot* slot) { return rt().deleteSlot(slot); }

// ---- context objects, polls, hooks, comparisons
// -----------------------------------

int contextLastError(kernelContextObject* self, std::int32_t* status) {
  // The downcast is unchecked, so `self` must be an object made by ctxNew, which installs this
  // function in it.
  auto* o = static_cast<runtime::kernelState::contextObject*>(self);
  if (status != nullptr) *status = o->lastStatus;
  return 0;
}

// The runtime's list owns the context objects, so erasing the entry destroys the object, and
// `self` is dead afterwards. A pointer that is not in the list is ignored.
void contextRelease(kernelContextObject* self) {
  auto& objects = rt().kernelInternals().contextObjects;
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (it->get() == self) {
      objects.erase(it);
      // Leaves at once, because the erase has invalidated the iterator.
      return;
    }
  }
}

kernelContextObject* ctxNew(int, int) {
  runtime& r = rt();
  // Cleared first, so that a condition found pending after the call comes from this call and not
  // from an earlier one.
  r.clearPending();
  // Asked before anything is made: a refused allocation sets the no-memory condition and returns
  // null with the list unchanged.
  if (!r.allocationAllowed()) {
    r.setPending(kStatusNoMemory, 0);
    return nullptr;
  }
  auto o = std::make_unique<runtime::kernelState::contextObject>();
  o->lastError = &contextLastError;
  o->release = &contextRelease;
  auto& objects = r.kernelInternals().contextObjects;
  objects.push_back(std::move(o));
  // The list holds owning pointers, so this address stays good when the list grows. The object
  // lives until contextRelease or the end of the list.
  return objects.back().get();
}

int sessPoll(hostSession*) { return rt().poll(); }
// The second argument is ignored; both session services do the same poll.
int sessCall(hostSession*, int) { return rt().poll(); }

int modHook() { return 1; }

// Compares raw bytes, with case counting and no blank padding, unlike collate. Only the sign of
// the result has meaning.
int stCompare(const char* a, const char* b, int length) {
  if (length <= 0) return 0;
  // Null sorts before any text, and two nulls are equal.
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  return std::memcmp(a, b, static_cast<std::size_t>(length));
}

// Collation of the session: case-insensitive, the shorter text padded with
// blanks (a text sorts by its upper-cased bytes).
int collate(const char* a, int la, const char* b, int lb) {
  const unsigned char* up = rt().context()->upperCase;
  // Runs to the longer length, so "ab" against "ABC" is decided at the third place, where a blank
  // meets the folded 'c'; "ab" and "AB  " come out equal.
  int n = la > lb ? la : lb;
  for (int i = 0; i < n; ++i) {
    // The cast keeps bytes above 127 from becoming negative table indexes. A null text reads as
    // all blanks.
    unsigned char ca =
        i < la && a != nullptr ? up[static_cast<unsigned char>(a[i])] : ' ';
    unsigned char cb =
        i < lb && b != nullptr ? up[static_cast<unsigned char>(b[i])] : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

// Negative lengths count as empty texts here and in stCollEq, because collate expects lengths of 0
// or more.
int stColl(const char* a, int la, const char* b, int lb, void*) {
  return collate(a, la < 0 ? 0 : la, b, lb < 0 ? 0 : lb);
}

// Returns 1 for equal, while stColl returns 0 for equal; the two are easily confused.
int stCollEq(const char* a, int la, const char* b, int lb) {
  return collate(a, la < 0 ? 0 : la, b, lb < 0 ? 0 : lb) == 0 ? 1 : 0;
}

}  // namespace

// The services have internal linkage, so outside callers reach them only through these slots. It
// works on the `r` it is given and not on rt(), so no runtime has to be current yet. A service
// whose signature changes must still agree with the function type named in its install call.
void installCoreServices(runtime& r) {
  // Session group.
  r.install<xmpnew_fn>(grpSession, slot::xmpnew, &mpNew);
  r.install<xmpempty_fn>(grpSession, slot::xmpempty, &mpEmpty);
  r.install<xmpalloc_fn>(grpSession, slot::xmpalloc, &mpAlloc);
  r.install<xmpfree_fn>(grpSession, slot::xmpfree, &mpFree);
  r.install<xcbmake_fn>(grpSession, slot::xcbmake, &cbMake);
  r.install<xnoslot_fn>(grpSession, slot::xnoslot, &noSlot);
  r.install<xnoset_fn>(grpSession, slot::xnoset, &noSet);
  r.install<xnodel_fn>(grpSession, slot::xnodel, &noDelete);
  r.install<xmstext_fn>(grpSession, slot::xmstext, &msText);
  r.install<xctxnew_fn>(grpSession, slot::xctxnew, &ctxNew);
  r.install<xsesspoll_fn>(grpSession, slot::xsesspoll, &sessPoll);
  r.install<xsesscall_fn>(grpSession, slot::xsesscall, &sessCall);
  // Hooks and collation.
  r.install<xmodhook_fn>(grpHooks, slot::xmodhook, &modHook);
  r.install<xcbfree_fn>(grpHooks, slot::xcbfree, &cbFree);
  r.install<xstcmp_fn>(grpHooks, slot::xstcmp, &stCompare);
  r.install<xstcoll_fn>(grpCollation, slot::xstcoll, &stColl);
  r.install<xstcolleq_fn>(grpCollation, slot::xstcolleq, &stCollEq);
  // Supervisor group.
  r.install<xrcset_fn>(grpSupervisor, slot::xrcset, &rcSet);
  r.install<xrcmem_fn>(grpSupervisor, slot::xrcmem, &rcMemory);
  r.install<xmsput_fn>(grpSupervisor, slot::xmsput, &msPut);
  r.install<xmsput0_fn>(grpSupervisor, slot::xmsput0, &msPut0);
  r.install<xmsput2_fn>(grpSupervisor, slot::xmsput2, &msPut2);
  r.install<xmsfmt_fn>(grpSupervisor, slot::xmsfmt, &msFmt);
  r.install<xmsfmt0_fn>(grpSupervisor, slot::xmsfmt0, &msFmt0);
  r.install<xcdpend_fn>(grpSupervisor, slot::xcdpend, &cdPending);
  r.install<xcdmsg_fn>(grpSupervisor, slot::xcdmsg, &cdMessage);
  r.install<xcdstat_fn>(grpSupervisor, slot::xcdstat, &cdStatus);
  r.install<xcbcond_fn>(grpSupervisor, slot::xcbcond, &cbCondition);
  r.install<xbystart_fn>(grpSupervisor, slot::xbystart, &byStart);
  r.install<xmpdel_fn>(grpSupervisor, slot::xmpdel, &mpDelete);
  r.install<xmprealloc_fn>(grpSupervisor, slot::xmprealloc, &mpRealloc);
  r.install<xmpmake_fn>(grpSupervisor, slot::xmpmake, &mpMake);
  r.install<xlogfmt_fn>(grpSupervisor, slot::xlogfmt, &logFormat);
  r.install<xlogtext_fn>(grpSupervisor, slot::xlogtext, &logText);
  r.install<xlognum_fn>(grpSupervisor, slot::xlognum, &logNumber);
  r.install<xlogend_fn>(grpSupervisor, slot::xlogend, &logEnd);
  r.install<xlogtrc_fn>(grpSupervisor, slot::xlogtrc, &logTrace);
  r.install<xopval_fn>(grpSupervisor, slot::xopval, &opValue);
  r.install<xopnum_fn>(grpSupervisor, slot::xopnum, &opNumber);
  r.install<xopfetch_fn>(grpSupervisor, slot::xopfetch, &opFetch);
  r.install<xoprel_fn>(grpSupervisor, slot::xoprel, &opRelease);
  r.install<xnofind_fn>(grpSupervisor, slot::xnofind, &noFind);
  r.install<xnoname_fn>(grpSupervisor, slot::xnoname, &noName);
  r.install<xinbind_fn>(grpSupervisor, slot::xinbind, &inBind);
  r.install<xinfill_fn>(grpSupervisor, slot::xinfill, &inFill);
  r.install<xinget1_fn>(grpSupervisor, slot::xinget1, &inGet);
  r.install<xinget2_fn>(grpSupervisor, slot::xinget2, &inGet);
  r.install<xinget3_fn>(grpSupervisor, slot::xinget3, &inGet);
  r.install<xinlast_fn>(grpSupervisor, slot::xinlast, &inLast);
  // Log printing.
  r.install<xlogprt_fn>(grpLogPrint, slot::xlogprt, &logPrint);
}

}  // namespace zov::host
