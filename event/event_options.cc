// The predefined set of an event set: the data sets that the host option
// EVENTDS names, their DATEKEY rows, the option's tokens and the LOCALE=
// value of the event procedures.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "common/blank_text.h"
#include "common/messages.h"
#include "common/parsed_lists.h"
#include "common/primitives.h"
#include "event/event.h"
#include "event/internal.h"
#include "interval/calendar.h"
#include "zov/bind/datasets.h"
#include "zov/bind/hooks.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

using namespace evinternal;

namespace {

constexpr const char kOption[] = "EVENTDS";

int fetch(char** text, int* length) {
  return xopfetch(kOption, 7, 0, 0, 0x100, text, length, 0, currentSession());
}

// The token from `from` (skipping blanks): its first and last position, or
// false when none starts before the last character.  The first and the last
// character of the text frame it and never belong to a token.
bool token(const char* text, int length, int from, int* first, int* last) {
  int p = std::max(from, 1);
  while (p < length && text[p] == ' ') ++p;
  if (p >= length - 1) return false;
  *first = p;
  int q = p;
  while (q < length && text[q] != ' ') ++q;
  *last = q < length ? q : length - 1;
  if (*last == length - 1) *last = length - 2;
  return true;
}

// 1 NODEFAULTS, 0 DEFAULTS, 2 another token (blanks at its end ignored).
// The keywords are read in any case, as the OPTIONS statement takes them.
int keyword(const char* text, int n) {
  n = trimlen(text, n);
  if (txeqi(text, n, "NODEFAULTS", 10) != 0) return 1;
  if (txeqi(text, n, "DEFAULTS", 8) != 0) return 0;
  return 2;
}

}  // namespace

eventSet* evpdset(allocatorOps* pool) {
  if (pool == nullptr) {
    pool = xmpmake(0, 1024, 6);
    if (pool == nullptr) {
      // No pool, no predefined set: the caller goes on without one.
      noMemory();
      return nullptr;
    }
  }
  auto* set = static_cast<eventSet*>(
      pool->allocate(pool, sizeof(eventSet), kEventAllocFlags));
  if (set == nullptr || xcdpend() != 0) {
    xmsput(currentSession(), kCatEvent, 601, {});
    noMemory();
    return nullptr;
  }
  *set = eventSet{};
  set->basePool = pool;
  set->pool = pool;
  set->pools[0] = pool;
  set->poolCount = 1;
  set->duplicateWarnLimit = 25;
  int status = 0;
  return evoptds(set, pool, &status);
}

void evdsdkey(eventSet* set, eventDataSet* ds, std::int64_t* passedOver) {
  if (set == nullptr || ds == nullptr || ds->request.dataSet == nullptr) return;
  int slot = 0;
  for (; slot < kEventLoadedSlots && ds->loadedBy[slot] != nullptr; ++slot)
    if (ds->loadedBy[slot] == set) return;
  const int classes[2] = {kClassDatekey, kClassNone};
  evdsclass(set, ds, classes, 2, kClassDatekey, passedOver);
  if (slot < kEventLoadedSlots) ds->loadedBy[slot] = set;
}

eventSet* evoptds(eventSet* set, allocatorOps* pool, int* status) {
  if (set == nullptr) {
    set = evsetnew(pool);
    if (set == nullptr) return nullptr;
    pool = set->pool;
  } else {
    evpool(&pool, set);
  }
  *status = 0;
  char* text = nullptr;
  int length = 0;
  *status = fetch(&text, &length);
  if (*status < 0) return set;
  if (text == nullptr && fetch(&text, &length) < 0) return set;
  if (text == nullptr || length <= 0) {
    if (text != nullptr) xoprel(currentSession(), text);
    return set;
  }
  eventDataSet** tail = &set->inputs;
  while (*tail != nullptr) tail = &(*tail)->nextDataSet;
  int first = 0;
  int last = 0;
  for (int from = 1; token(text, length, from, &first, &last);
       from = last + 1) {
    const char* t = text + first;
    const int n = trimlen(t, last - first + 1);
    if (n < 1 || keyword(t, n) != 2) continue;
    openRequest request{};
    const int dot = txchr(t, n, '.');
    const char* member = dot >= 0 ? t + dot + 1 : t;
    const int memberLength = dot >= 0 ? n - dot - 1 : n;
    // The library name is cut to the host's 8 characters.
    txpad(t, dot >= 0 ? std::min(dot, 8) : 0, request.library, 8);
    txpad(member, memberLength, request.member, 32);
    request.memberLength = static_cast<std::int16_t>(
        trimlen(request.member, std::min(memberLength, 32)));
    request.mode = 0x4000001;
    dataSetHandle* handle = nullptr;
    if (xdsopen(&handle, &request, -1, 1) != 0 || handle == nullptr)
      continue;  // a data set that does not open is passed over
    auto* ds = static_cast<eventDataSet*>(
        pool->allocate(pool, sizeof(eventDataSet), kEventAllocFlags));
    if (ds == nullptr || xcdpend() != 0) {
      *status = imax(*status, kRcNoMemory);
      noMemory(*status);
      xdsclose(handle, 0);
      continue;
    }
    *ds = eventDataSet{};
    ds->request.dataSet = handle;
    ZTSDsNodeFill(&ds->node, handle);
    *tail = ds;
    tail = &ds->nextDataSet;
  }
  xoprel(currentSession(), text);
  return set;
}

int evopttok(char** text, int* length, int start, int* first, int* last) {
  if (*text == nullptr && fetch(text, length) < 0) return -2;
  if (*text == nullptr) return -1;
  if (!token(*text, *length, start, first, last)) return -1;
  return keyword(*text + *first, *last - *first + 1);
}

int evoptnod(char** text, int* length) {
  bool fetched = false;
  if (*text == nullptr) {
    if (fetch(text, length) < 0) return -1;
    fetched = true;
  }
  if (*text == nullptr || *length <= 0) return 0;
  std::string upper(*text, static_cast<std::size_t>(*length));
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool found = txfind(upper.data(), *length, "NODEFAULTS", 10) >= 0;
  if (fetched) {
    xoprel(currentSession(), *text);
    *text = nullptr;
  }
  return found ? 1 : 0;
}

int evlocopt(const char* value, int valueLength, bool given, eventLocale* field,
             const eventSet* set) {
  if (!given) return 0;
  field->length = static_cast<std::int16_t>(valueLength);
  txpad(value, std::clamp(valueLength, 0, 32), field->text, 32);
  if (valueLength > 32) {
    xmsput(currentSession(), kCatTrunc, msgno::trunc::kValueCut,
           {msgArg::chars(6, "locale"), valueLength,
            msgArg::chars(valueLength, value), 32});
    field->length = 32;
  }
  if (field->length == 1 && xstcmp(field->text, ".", 1) == 0) return 1;
  if (set->localeOn == 0) return 3;
  if (set->localeLength == 1 && set->locale[0] == '.') return 3;
  if (set->localeLength == field->length &&
      xstcmp(set->locale, field->text, field->length) == 0)
    return 3;
  return 2;
}

}  // namespace zov
