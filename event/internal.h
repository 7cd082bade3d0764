// Helpers shared by the event library's sources (not for other folders).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "event/event.h"
#include "numeric/missing.h"

namespace zov::evinternal {

// Reports a failed allocation: the pending condition's message when there
// is one, and the step's return code of at least 1016 (severity `kind`).
void noMemory(int held = 0, int kind = 0);

// A zero-filled block from a pool with the library's flags; null after
// noMemory when the pool gives none or leaves a condition pending.
void* evalloc(allocatorOps* pool, std::size_t bytes, int kind = 0);

// Copies a name (measured by evnmlen) blank padded into a 32-character
// field and returns its length.
int padName(const char* name, char* field);

// A blank-padded 32-character upper-case copy of `length` characters.
void upperField(const char* text, int length, char* field);

// The set a set's keys are classified against: the set itself in mode 2,
// and also when it has no predefined set (it is then the predefined set of
// another, being loaded); else its predefined set.
inline const eventSet* referenceSet(const eventSet* set) {
  return set == nullptr ? nullptr
         : set->mode == eventSetMode::kPredefined || set->predefined == nullptr
             ? set
             : set->predefined;
}

// The code of a key of definition `self`: evpdcode against the reference
// set, except that a key naming its own event gets the code of its
// spelling alone.
int keyCodeOf(const char* key, const eventSet* reference,
              const eventDefinition* self);

// Sets one given attribute by the codes of evsetattr (integers truncated,
// intervals from their code).
void setGiven(eventDefinition* d, int code, double value);

// Frees a definition that is already out of its set.
void dropDefinition(eventDefinition* d);

// Adds a name to a list by the name-list rule: `maker` says which name goes
// to evpdmake (0 none, 1 the name) and `addUnknown` whether an unknown name
// is still added.  `node` receives the node found or added.
int listAdd(eventSet* set, eventName** list, const char* name, int maker,
            bool addUnknown, eventName** node);

// Looks a name up in the set, asking evpdmake (with the name as the new
// name when `withName`) when it is not there: 0 found or made, else 3 or 2.
int knownOrMade(eventSet* set, const char* name, bool withName);

// The outlier-style name of an AO (1) or LS (2) outlier at a time value
// (AO01JAN2000D, LS01JAN2000h00m00sDT, AO12OBS) into `buffer` (at least 33
// characters, NUL-terminated); 21 another outlier kind.
int outlierName(int outlierKind, double timeValue, int timeKind, char* buffer);

// The 25 columns of an event data set in the order the writers write them
// (the label last); the flags of evcolneed are indexed by them.
enum eventColumn {
  cLocale,
  cName,
  cClass,
  cKey,
  cStartDate,
  cEndDate,
  cDateIntrvl,
  cStartDt,
  cEndDt,
  cDtIntrvl,
  cStartObs,
  cEndObs,
  cObsIntrvl,
  cType,
  cValue,
  cPulse,
  cDurBefore,
  cDurAfter,
  cSlopeBef,
  cSlopeAft,
  cTcParm,
  cRule,
  cPeriod,
  cShift,
  cLabel
};

// The seasonal ranges of predefined codes, searched in this order: a code
// c with start < c <= start + count is season c - start of interval `code`.
struct seasonRange {
  int start, count, code;
};
inline constexpr int kSeasonRangeCount = 17;
extern const seasonRange kSeasonRanges[kSeasonRangeCount];

}  // namespace zov::evinternal
