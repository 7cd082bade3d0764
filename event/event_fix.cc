// Resolving an event set: dropping duplicate names, classifying keys and
// filling the resolved attributes from the given ones or their defaults;
// expanding predefined groups for a series.
#include <algorithm>
#include <cstring>

#include "common/blank_text.h"
#include "common/messages.h"
#include "event/event.h"
#include "event/internal.h"
#include "interval/calendar.h"
#include "zov/bind/formats.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

using namespace evinternal;

namespace {

// Each resolved field takes its given value when its flag is set and its default otherwise, so a
// second run gives the same result. Pulse and period are the exception: with neither given, they
// keep what they held.
void applyDefaults(const eventSet* set, eventDefinition* d) {
  const auto& g = d->g;
  d->type = g.typeGiven != 0 ? g.typeValue : kShapePoint;
  d->value = g.valueGiven != 0 ? g.valueValue : 1.0;
  d->tcParm = g.tcParmGiven != 0 ? g.tcParmValue : 0.5;
  if (g.durationGiven != 0) {
    // Durations are held one above the given number, so that 0 can mean no extent on that side. A
    // given 2 after becomes durAfter 3, and widenedSpan then moves the series start by 1 - 3 = -2
    // intervals; a 0 skips that widening.
    d->durBefore = g.durBeforeGiven != 0 ? g.durBeforeValue + 1 : 1;
    d->durAfter = g.durAfterGiven != 0 ? g.durAfterValue + 1 : 1;
  } else if (d->type == kShapePoint || g.pulseGiven != 0) {
    d->durBefore = 1;
    d->durAfter = 1;
  } else {
    d->durBefore = d->type >= kShapeLinear && d->type <= kShapeCubic ? 0 : 1;
    d->durAfter = 0;
  }
  d->slopeBefore = g.slopeGiven != 0 && g.slopeBeforeGiven != 0
                       ? g.slopeBeforeValue
                       : kSlopeGrowth;
  d->slopeAfter = g.slopeGiven != 0 && g.slopeAfterGiven != 0
                      ? g.slopeAfterValue
                      : (d->type == kShapeTc ? kSlopeDecay : kSlopeGrowth);
  d->shift = g.shiftGiven != 0 ? g.shiftValue : 0;
  d->rule = g.ruleGiven != 0
                ? g.ruleValue
                : (set->mode == eventSetMode::kPredefined ? kRuleOr : kRuleAdd);
  if (g.pulseGiven != 0) d->pulse = g.pulseInterval;
  if (g.periodGiven != 0) d->period = g.periodInterval;
  d->labelKind = 1;
  if (g.labelGiven != 0) {
    d->labelLength = g.givenLabelLength;
    d->labelText = g.givenLabelText;
  } else {
    // The default label is built in the definition's own buffer and labelText points into it, so a
    // plain memory copy of a definition would still refer to the first one's buffer.
    std::memset(d->labelBuffer, ' ', sizeof d->labelBuffer);
    d->labelLength =
        xmsfmt(currentSession(), d->labelBuffer, kEventLabelMax, kCatEvent, 441,
               {msgArg::chars(d->nameLength, d->name)});
    d->labelText = d->labelBuffer;
  }
}

// Drops a definition from the set and frees it.
void drop(eventSet* set, eventDefinition* d) {
  // The unlink only detaches the definition; the memory goes in the next call. Callers must have
  // read d->next beforehand.
  evunlink(set, d, kUnlinkOnly);
  dropDefinition(d);
}

}  // namespace

// The order matters: the predefined set is resolved first because keys are classified against it,
// and duplicates go before the keys so that lookups meet only surviving definitions. A null set or
// a failed evpool leaves everything unresolved.
void evsetfix(eventSet* set, allocatorOps* pool) {
  if (set == nullptr) return;
  if (evpool(&pool, set) != 0) return;
  if (eventSet* p = set->predefined; p != nullptr) {
    // The warning limit and count pass into the predefined set and the count comes back, so both
    // sets draw on one allowance.
    p->duplicateWarnLimit = set->duplicateWarnLimit;
    p->duplicateWarnings = set->duplicateWarnings;
    evsetfix(p, nullptr);
    p->mode = eventSetMode::kPredefined;
    set->duplicateWarnings = p->duplicateWarnings;
  }
  // Duplicate names (compared as every lookup compares them, ignoring
  // case): only the last definition of a name stays.
  for (eventDefinition* d = set->first; d != nullptr;) {
    eventDefinition* next = d->next;
    bool duplicate = false;
    // Only later definitions are searched, so the earlier one of a pair goes: A, B, a becomes B,
    // a.
    for (const eventDefinition* e = next; e != nullptr && !duplicate;
         e = e->next)
      duplicate = evnmeq(d->name, d->nameLength, e->name, e->nameLength);
    if (duplicate) {
      if (set->duplicateWarnings <= set->duplicateWarnLimit) {
        xmsput(currentSession(), kCatEvent, 500,
               {msgArg::chars(trimlen(d->name, d->nameLength), d->name)});
        set->duplicateWarnings += 1;
        // Message 3 goes out once, with the warning that takes the count past the limit; later
        // duplicates are dropped silently.
        if (set->duplicateWarnings > set->duplicateWarnLimit)
          xmsput(currentSession(), kCatEvent, 3, {});
      }
      drop(set, d);
    }
    d = next;
  }
  // Keys and defaults.  Keys are classified against the predefined events:
  // those of the predefined set, or of the set itself when it is one (a set
  // without a predefined set is the predefined set of another).
  const eventSet* r = referenceSet(set);
  for (eventDefinition* d = set->first; d != nullptr;) {
    eventDefinition* next = d->next;
    bool lost = false;
    for (int j = 0; j < d->keyCount && d->keys != nullptr; ++j) {
      char text[kEventNameMax + 1] = {};
      const int n = static_cast<int>(evnmlen(d->keys[j].text));
      std::memcpy(text, d->keys[j].text, static_cast<std::size_t>(n));
      xstupper(text, n);
      int st = 0;
      if (d->keyCodes[j] == kCodeInSet) {
        const eventDefinition* f = evfind(r, text, &st);
        if (f == nullptr) {
          xmsput(currentSession(), kCatEvent, msgno::event::kKeyUndefined,
                 {text});
          // The loop goes on after a lost key, so each undefined key gets its own message before
          // the definition is dropped.
          lost = true;
        } else if (f == d) {  // a key naming its own event
          d->keyCodes[j] = evpdcode(d->keys[j].text, nullptr);
        }
        continue;
      }
      d->keyCodes[j] = keyCodeOf(d->keys[j].text, r, d);
      if (d->keyCodes[j] != kCodeInSet) {
        // A predefined event of the same name, other than d itself, wins over the code that
        // keyCodeOf found.
        const eventDefinition* f = evfind(r, text, &st);
        if (f != nullptr && f != d) d->keyCodes[j] = kCodeInSet;
      }
    }
    if (lost)
      drop(set, d);
    else
      applyDefaults(set, d);
    d = next;
  }
}

int evfixone(eventSet* set, const char* name) {
  int st = 0;
  eventDefinition* d = evfind(set, name, &st);
  if (d == nullptr) return st;
  applyDefaults(set, d);
  return 0;
}

// The position evfindn leaves in which is handed back even when nothing is found; a null n asks
// for position 0. Status 3 stands for a miss that evfindn gave no status for.
int evfixnth(eventSet* set, const char* name, int* n) {
  int st = 0;
  int which = n != nullptr ? *n : 0;
  eventDefinition* d = evfindn(set, name, &which, &st);
  if (n != nullptr) *n = which;
  if (d == nullptr) return st != 0 ? st : 3;
  applyDefaults(set, d);
  return 0;
}

// Puts a complex event, named by evgrpnm for the series' index, in the set for each PREDEFCOMP
// definition's first member. The result is 0 even when a group fails; failures show only as
// messages or absent events.
int evpdcomp(eventSet* set, const eventTimeIndex* index, allocatorOps* pool) {
  evpool(&pool, set);
  if (set == nullptr) return 0;
  eventDefinition* replaced = nullptr;
  for (eventDefinition* d = set->first; d != nullptr;) {
    eventDefinition* next = d->next;
    // A replaced definition is freed one turn late, because member still points into it while the
    // new event is built and reported on.
    if (replaced != nullptr) {
      dropDefinition(replaced);
      replaced = nullptr;
    }
    // A PREDEFCOMP definition without a member names no group.
    if (d->eventClass != kClassPredefComp || d->members == nullptr) {
      d = next;
      continue;
    }
    const eventName* member = d->members;
    char group[kEventNameMax + 1] = {};
    const int st = evgrpnm(member->name, group, index);
    if (st != 0) {
      xmsput(currentSession(), kCatEvent, st == 23 ? 465 : 466,
             {msgArg::chars(member->nameLength, member->name)});
      break;
    }
    int found = 0;
    eventDefinition* owner = evfind(set, group, &found);
    // Another definition already holds the group's name, so nothing is built and d stays as it is.
    if (owner != nullptr && owner != d) {
      d = next;
      continue;
    }
    if (owner == d) {
      // d itself bears the group's name, so it leaves the set before evnew adds an event under
      // that name.
      evunlink(set, d, kUnlinkOnly);
      replaced = d;
    }
    int made = 0;
    eventDefinition* c = evnew(set, nullptr, group, kClassComplex, &made);
    if (c != nullptr) {
      // A status of 34 keeps the new event but turns it back into a PREDEFCOMP one; other nonzero
      // statuses remove it, with a message for 32 and 23 only.
      const int g = evgrpmbr(set, index, group, &c->members);
      if (g == 32 || g == 23) {
        xmsput(currentSession(), kCatEvent, g == 32 ? 303 : 465,
               {msgArg::chars(member->nameLength, member->name)});
        evunlink(set, c, kUnlinkAndFree);
      } else if (g == 34) {
        c->eventClass = kClassPredefComp;
      } else if (g != 0) {
        evunlink(set, c, kUnlinkAndFree);
      }
    }
    d = next;
  }
  // Needed when the last definition of the list was the one replaced, as no further turn frees it.
  if (replaced != nullptr) dropDefinition(replaced);
  return 0;
}

}  // namespace zov
