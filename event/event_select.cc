// The event set of a step and the EVENT statement's selection (see
// event.h for what this version leaves out).
#include <cstring>

#include "event/event.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {
namespace {

constexpr std::uint32_t kEventBlockFlags = 0x2006;  // zero-filled
constexpr int kSlotNames = 1;
constexpr int kBitAllEvents = 1;  // mask 0x40 of the first flag byte

void noMemory() {
  xmsput(currentSession(), kCatEvent, 301, {});
  xrcset(kRcNoMemory, kRcKindPlain);
}

// The n-th name (from 0) of a parser name list; false past the end.
bool nthName(const nameListBlock* block, int n, const char** text,
             int* length) {
  int first = 0;
  for (; block != nullptr; block = block->next) {
    if (n <= block->lastIndex) {
      const unsigned char* p = block->names;
      for (int i = first; i < n; ++i) p += 1 + (*p & 0x7F);
      *length = *p & 0x7F;
      *text = reinterpret_cast<const char*>(p + 1);
      return true;
    }
    first = block->lastIndex + 1;
  }
  return false;
}

}  // namespace

eventSet* evsetnew(allocatorOps* pool) {
  if (pool == nullptr) pool = xmpmake(0, 1024, 6);
  if (pool == nullptr) {
    noMemory();
    return nullptr;
  }
  auto* set = static_cast<eventSet*>(
      xmpalloc(pool, sizeof(eventSet), kEventBlockFlags));
  if (set == nullptr) {
    noMemory();
    return nullptr;
  }
  *set = eventSet{};
  set->pool = pool;
  return set;
}

int evdsadd(eventSet* set, dataSetHandle* dataSet, int kind) {
  if (set == nullptr || kind != kEventInputKind) return 0;
  if (set->inputCount >= kEventMaxInputs) {
    noMemory();
    return kRcNoMemory;
  }
  set->inputs[set->inputCount++] = dataSet;
  return 0;
}

int evdsbind(eventSet*) { return 0; }

int evdsload(eventSet*, dataSetHandle*) {
  // Event data sets are not read by this version: say so and fail the step
  // visibly rather than run without the events the user asked for.
  xmsput(currentSession(), kCatX12, 5, {"evdsload", "x12pars"});
  xrcset(kRcInternal, kRcKindInternal);
  return kRcInternal;
}

int evsetfix(eventSet*, void*) { return 0; }

int evselect(const statementNode& node, eventSet* set, eventName** list) {
  (void)list;
  if (set == nullptr) return 2;
  if (node.bit(kBitAllEvents)) return 0;  // the set holds no definitions
  const optionSlot& names = node.slot(kSlotNames);
  if (!names.given()) return 0;
  const auto* chain = static_cast<const nameListBlock*>(names.pointer);
  const char* text = nullptr;
  int length = 0;
  for (int i = 0; nthName(chain, i, &text, &length); ++i) {
    // No definition matches: the name is not an event of the set.
    xmsput(currentSession(), kCatEvent, 304, {msgArg::chars(length, text)});
  }
  return 0;
}

int evselcount(const eventName* list) {
  int n = 0;
  for (; list != nullptr; list = list->next) ++n;
  return n;
}

}  // namespace zov
