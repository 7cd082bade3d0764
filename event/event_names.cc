// Event name lists: the EVENT statement's selection, adding names by mode
// (with values), copying a list, and outlier-style names.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/blank_text.h"
#include "common/messages.h"
#include "common/parsed_lists.h"
#include "event/event.h"
#include "event/event_remove.h"
#include "event/internal.h"
#include "event/statement_options.h"
#include "numeric/missing.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

using namespace evinternal;

namespace {

// A slot of any other type counts as empty, so listValue then returns its default without reading
// the slot's value.
int listCount(const optionSlot& s) {
  if (s.type == slotNumberList) return s.count();
  if (s.type == slotNumber) return 1;
  return 0;
}
// A single number serves index 0 only and is not repeated: a slot holding the number 5 gives 5 for
// i = 0 and `otherwise` for i = 1. Only the upper end is checked, so i must not be negative.
double listValue(const optionSlot& s, int i, double otherwise) {
  if (i >= listCount(s)) return otherwise;
  return s.type == slotNumber ? s.value.number : s.numbers()[i];
}
// The whole part of an option's number; 0 (as for a missing one) when it
// is beyond the range of an int.
int truncated(double x) {
  // The bounds are tested before truncation: 2147483647.9 and -2147483648.5 both pass, because
  // their whole parts still fit.
  if (notFinite(x) || x >= 2147483648.0 || x <= -2147483649.0) return 0;
  return static_cast<int>(std::trunc(x));
}

// A name repeated in the selection keeps its first fixed flag and takes the
// later user type and value (evseladd); the warning says so.
void report(int status, int length, const char* name) {
  if (status == 3 || status == 4)
    xmsput(currentSession(), kCatEvent,
           status == 3 ? 304 : msgno::event::kSelectedAgain,
           {msgArg::chars(length, name)});
}

// Adds `name` to the selection, or, when it names a group (an EVENTGROUP,
// class COMPLEX, or a predefined group), each of its members in its place
// with the values given for the group: a group stands for its members.
// `depth` bounds groups of groups.
int selectName(eventSet* set, eventName** list, const char* field, int length,
               int required, int selOption, double valueA, double valueB,
               int code, int depth) {
  int n = 0, found = 0;
  const eventDefinition* d = evfindn(set, field, &n, &found);
  // At depth 8, or when a group has no members, the name falls through and is added as itself, so
  // a group that contains itself cannot recurse forever.
  if (d != nullptr && depth < 8 &&
      (d->eventClass == kClassComplex || d->eventClass == kClassPredefComp) &&
      d->members != nullptr) {
    for (const eventName* m = d->members; m != nullptr; m = m->nextName) {
      // The member by the name of its own definition, as it was written.
      char member[kEventNameMax];
      std::memcpy(member, m->name, sizeof member);
      // This length hides the parameter of the same name and is clamped so that a warning never
      // reads past `member`.
      int length = std::clamp<int>(m->nameLength, 0, kEventNameMax);
      int k = 0, st = 0;
      if (const eventDefinition* own = evfindn(set, member, &k, &st)) {
        std::memcpy(member, own->name, sizeof member);
        length = std::clamp<int>(own->nameLength, 0, kEventNameMax);
      }
      st = selectName(set, list, member, length, required, selOption, valueA,
                      valueB, code, depth + 1);
      // Statuses 3 and 4 have already been reported by the inner call and do not stop the group.
      // Any other nonzero status does, and the members added before it stay in the list.
      if (st != 0 && st != 3 && st != 4) return st;
    }
    return 0;
  }
  const int st = evseladd(set, list, field, required, selOption, valueA, valueB,
                          code, kNameMake);
  report(st, length, field);
  return st;
}

}  // namespace

int evseladd(eventSet* set, eventName** list, const char* name, int required,
             int selOption, double selValueA, double selValueB, int selCode,
             int mode) {
  eventName* node = nullptr;
  const int st =
      listAdd(set, list, name, mode == kNameNoMake ? 0 : 1, false, &node);
  if (node != nullptr) {
    // These fields are written whenever listAdd hands back a node, while selCode is set only on
    // status 0. A name selected with code 1 and value 2, then again with code 0 and value 7, ends
    // with code 1 and value 7.
    node->required = required;
    node->selOption = selOption;
    node->selValueA = selValueA;
    node->selValueB = selValueB;
    if (st == 0) node->selCode = selCode;
  }
  return st;
}

// Turns the mode into the two switches of listAdd. No node is asked for, so selection values are
// not set here, and an unlisted mode acts like the default.
int evnameadd(eventSet* set, eventName** list, const char* name, int mode) {
  switch (mode) {
    case kNameNoMake:
      return listAdd(set, list, name, 0, false, nullptr);
    case kNameKeep:
      return listAdd(set, list, name, 0, true, nullptr);
    case kNameMakeOrKeep:
    case 20:  // the same as kNameMakeOrKeep
      return listAdd(set, list, name, 1, true, nullptr);
    default:
      return listAdd(set, list, name, 1, false, nullptr);
  }
}

// Stores the value in `required` even when listAdd returns a nonzero status, provided it yields a
// node. Unlike evseladd, it leaves the option, user values and code alone.
int evnamesetv(eventSet* set, eventName** list, const char* name, int value,
               int mode) {
  eventName* node = nullptr;
  const int st =
      listAdd(set, list, name, mode == kNameNoMake ? 0 : 1, false, &node);
  if (node != nullptr) node->required = value;
  return st;
}

int evselect(const statementNode& node, eventSet* set, eventName** list) {
  if (set == nullptr) return 2;
  // This number and the next are read at index 0 only and apply to the whole selection; the three
  // lists after them are matched to names by position.
  const int required =
      truncated(listValue(node.slot(opt::event::requiredSlot), 0, 0));
  const int selOption =
      truncated(listValue(node.slot(opt::event::selOptionSlot), 0, 0));
  const optionSlot& a = node.slot(opt::event::userTypesSlot);
  const optionSlot& b = node.slot(opt::event::valuesSlot);
  const optionSlot& c = node.slot(opt::event::fixedSlot);
  if (node.bit(opt::event::allEvents)) {
    const double valueA = listValue(a, 0, kMissing);
    const double valueB = listValue(b, 0, kMissing);
    const int code = truncated(listValue(c, 0, 0));
    for (eventDefinition* d = set->first; d != nullptr; d = d->next) {
      // Groups are passed over here, not expanded as selectName would do, since the walk meets the
      // set's other definitions by itself.
      if (d->eventClass == kClassComb || d->eventClass == kClassComplex ||
          d->eventClass == kClassPredefComp)
        continue;
      char field[kEventNameMax];
      std::memcpy(field, d->name, sizeof field);
      const int st = evseladd(set, list, field, required, selOption, valueA,
                              valueB, code, kNameMake);
      report(st, d->nameLength, d->name);
      if (st != 0 && st != 3 && st != 4) return st;
    }
    return 0;
  }
  const auto* names = static_cast<const nameListBlock*>(
      node.slot(opt::event::namesSlot).given()
          ? node.slot(opt::event::namesSlot).pointer
          : nullptr);
  const char* text = nullptr;
  int length = 0;
  // With names A B C and two numbers in a list, C gets a missing value, or 0 for the fixed flag.
  // When a name is a group, all its members share the numbers at its position.
  for (int i = 0; parsnth(names, i, &text, &length) == 0; ++i) {
    char field[kEventNameMax];
    txpad(text, std::min(length, kEventNameMax), field, kEventNameMax);
    const int n = txjust(field, kEventNameMax, 'l');
    const int st = selectName(
        set, list, field, n, required, selOption, listValue(a, i, kMissing),
        listValue(b, i, kMissing), truncated(listValue(c, i, 0)), 0);
    if (st != 0 && st != 3 && st != 4) return st;
  }
  return 0;
}

// Returns 0 after removing the first match, 5 for an empty list, and 3 when the name is null or
// not found.
int evselrm(eventName** list, const char* name) {
  if (list == nullptr || *list == nullptr) return 5;
  if (name == nullptr) return 3;
  char field[kEventNameMax];
  const int n = padName(name, field);
  // `at` points to the link that leads to the node, so removing the head needs no special case.
  for (eventName** at = list; *at != nullptr; at = &(*at)->nextName) {
    eventName* e = *at;
    if (!evnmeq(field, n, e->name, e->nameLength)) continue;
    *at = e->nextName;
    // The node is unlinked before its memory goes back; one without a pool is only unlinked.
    if (e->namePool != nullptr)
      e->namePool->release(e->namePool, e, sizeof(eventName), 0);
    return 0;
  }
  return 3;
}

// The target is emptied before the source is read, so the two must be different lists. A null
// source leaves the target empty.
int evselcopy(eventSet* set, eventName** source, eventName** target) {
  if (set == nullptr) return 2;
  allocatorOps* pool = nullptr;
  if (const int st = evpool(&pool, set); st != 0) return st;
  evnmfree(target);
  for (const eventName* s = source != nullptr ? *source : nullptr; s != nullptr;
       s = s->nextName) {
    eventName* node = nullptr;
    const int st = listAdd(set, target, s->name, 1, false, &node);
    if (node != nullptr) {
      node->required = s->required;
      node->selOption = s->selOption;
      node->selValueA = s->selValueA;
      node->selValueB = s->selValueB;
      if (st == 0) node->selCode = s->selCode;
    }
    // Any nonzero status ends the copy, even the 3 and 4 that evselect continues after; entries
    // copied so far remain.
    if (st != 0) return st;
  }
  return 0;
}

// The buffer needs at least kEventNameMax + 1 bytes, because the terminator can land at index
// kEventNameMax.
int evinternal::outlierName(int outlierKind, double timeValue, int timeKind,
                            char* buffer) {
  if (outlierKind != 1 && outlierKind != 2) return 21;
  txpad(outlierKind == 1 ? "AO" : "LS", 2, buffer, kEventNameMax);
  const int n = evtmfmt(timeValue, timeKind, buffer + 2);
  // A negative result from evtmfmt drops the time text, leaving just the prefix and suffix.
  int end = n >= 0 ? n + 2 : 2;
  const char* suffix = "";
  if (timeKind == kTimeDate) {
    suffix = "D";
  } else if (timeKind == kTimeDatetime) {
    // Counting past the two-letter prefix, these are offsets 9, 12 and 15 of the time text, so
    // they rely on its fixed layout.
    buffer[11] = 'h';
    buffer[14] = 'm';
    buffer[17] = 's';
    suffix = "DT";
  } else if (timeKind == kTimeObs) {
    suffix = "OBS";
  }
  const int s = static_cast<int>(std::strlen(suffix));
  // A long name loses the end of its time text, never its suffix.
  end = std::min(end, kEventNameMax - s);
  std::memcpy(buffer + end, suffix, static_cast<std::size_t>(s));
  buffer[end + s] = '\0';
  return 0;
}

// The name is built before the set is checked, so the buffer is filled even when a null set makes
// this return 2.
int evoutladd(int outlierKind, double timeValue, int timeKind, char* buffer,
              eventSet* set, eventName** list) {
  if (outlierName(outlierKind, timeValue, timeKind, buffer) != 0) return 21;
  if (set == nullptr) return 2;
  return listAdd(set, list, buffer, 1, false, nullptr);
}

}  // namespace zov
