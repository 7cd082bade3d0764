// Event data set columns: attaching and binding input data sets, row
// defaults and trimming, the code tables both ways, row comparison, the
// columns an output data set needs, and time values as text.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/blank_text.h"
#include "common/messages.h"
#include "common/parsed_lists.h"
#include "event/event.h"
#include "event/event_columns.h"
#include "event/internal.h"
#include "interval/calendar.h"
#include "numeric/missing.h"
#include "zov/bind/datasets.h"
#include "zov/bind/dates.h"
#include "zov/bind/formats.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

using namespace evinternal;

namespace {

// Code 0 is not used in these tables, because lookup returns 0 for a word it does not find.
struct codeText {
  const char* text;
  int code;
};

constexpr codeText kClasses[] = {{"SIMPLE", 1},     {"COMB", 3},
                                 {"PREDEF", 4},     {"COMPLEX", 5},
                                 {"PREDEFCOMP", 6}, {"DATEKEY", 7}};
// TR and TEMPRAMP share code 4, so either word reads as the same type; evtyptx writes that type
// back as TR.
constexpr codeText kTypes[] = {{"POINT", 1},   {"LS", 2},       {"RAMP", 3},
                               {"TR", 4},      {"TEMPRAMP", 4}, {"TC", 5},
                               {"LINEAR", 6},  {"QUAD", 7},     {"CUBIC", 8},
                               {"INVERSE", 9}, {"LOG", 10}};
// Indexed by type code less kShapePoint, so the order must follow the codes of kTypes with one
// entry per code. TEMPRAMP is absent for that reason.
constexpr const char* kTypeTexts[] = {"POINT",   "LS",     "RAMP", "TR",
                                      "TC",      "LINEAR", "QUAD", "CUBIC",
                                      "INVERSE", "LOG"};
// Read in both directions: evrulcd turns a word into its code and evrultx a code into its word.
constexpr codeText kRules[] = {{"ADD", 1},   {"MAX", 2},    {"MIN", 3},
                               {"MINNZ", 4}, {"MINMAG", 5}, {"MULT", 6},
                               {"AND", 7},   {"OR", 8}};

// Gives the code of the first entry that compares equal to the text, or 0 when there is none. The
// caller turns 0 into its own answer: kClassUnknown for a class, missing for a type or a rule.
template <std::size_t N>
int lookup(const codeText (&table)[N], const char* text, int length) {
  for (const codeText& c : table)
    if (padcmp(c.text, static_cast<int>(std::strlen(c.text)), text, length) ==
        0)
      return c.code;
  return 0;
}

bool isDot(const char* text, int length) {
  return padcmp(".", 1, text, trimlen(text, length)) == 0;
}

// The stored length is that of the text, not of the padded field, so "." gives length 1. The text
// must fit in the width, since the length is not cut to it.
void setText(std::int16_t* length, char* field, int width, const char* text) {
  const int n = static_cast<int>(std::strlen(text));
  txpad(text, n, field, width);
  *length = static_cast<std::int16_t>(n);
}

// Left-justifies a text column, stores its length and, when asked,
// upper-cases it.
void trimColumn(std::int16_t* length, char* field, bool upper) {
  const int n = txjust(field, kEventNameMax, 'l');
  *length = static_cast<std::int16_t>(n);
  if (upper && n > 0) xstupper(field, n);
}

// Two values that are not finite count as equal whichever missing value they hold, since a NaN
// compared with == is unequal even to itself. A missing value and a finite one differ.
bool sameNumber(double a, double b) {
  const bool ma = notFinite(a);
  const bool mb = notFinite(b);
  return ma || mb ? ma && mb : a == b;
}


// Ties one column to its field in the shared row. The width also picks the type: 8 means a number,
// anything else text, so a text column of width 8 would be bound as a number.
int bindColumn(transferList* list, dataSetHandle* handle, const char* name,
               void* field, int width) {
  int number = 0;
  const int st =
      xdsvnum(handle, name, static_cast<int>(std::strlen(name)), &number, 0);
  // A column the data set lacks is no error: its field is left unbound and keeps what the row held
  // before, which is why evrowdflt has a default for it.
  if (st < 0 || number < 1) return 0;
  // The host converts a column of the other type to the bound one.
  return xdsbind(list, number, width == 8 ? kBindAsNumber : kBindAsText, field,
                 width, 8, 0, 0);
}

}  // namespace

namespace {

// The interval a name gives, code 0 when none.
intervalDescriptor intervalNamed(std::string_view text) {
  intervalDescriptor d;
  // Whatever a failed parse left in the descriptor is thrown away, so callers can rely on code 0
  // alone to mean no interval.
  if (zintprs(text.data(), static_cast<int>(text.size()), &d) != kIntOk)
    d = intervalDescriptor{};
  return d;
}

}  // namespace

bool eventIntervalName(std::string_view text) {
  return intervalNamed(text).code != 0;
}

bool eventDateIntervalName(std::string_view text) {
  const intervalDescriptor d = intervalNamed(text);
  return d.code != 0 && d.kind == kKindDate;
}

// Appends a data set to the inputs (kind 1) or to the auxiliary inputs (kind 2), keeping the order
// of the calls. A null set or another kind adds nothing and returns 0. evdsbind later walks the
// inputs list alone.
int evdsadd(eventSet* set, dataSetHandle* dataSet, int kind,
            allocatorOps* pool) {
  if (set == nullptr || (kind != 1 && kind != 2)) return 0;
  // The pointer stops at the first empty link, be it the list head or the last node's nextDataSet,
  // so an empty list needs no case of its own.
  eventDataSet** tail = kind == 1 ? &set->inputs : &set->auxInputs;
  while (*tail != nullptr) tail = &(*tail)->nextDataSet;
  if (pool == nullptr) pool = set->pool;
  auto* ds = static_cast<eventDataSet*>(evalloc(pool, sizeof(eventDataSet)));
  // The new node is linked in last, so running out of memory here leaves the list as it was.
  if (ds == nullptr) return kRcNoMemory;
  *ds = eventDataSet{};
  ds->request.dataSet = dataSet;
  ZTSDsNodeFill(&ds->node, dataSet);
  *tail = ds;
  return 0;
}

// Returns 2 for a null set and 0 otherwise, even when a data set could not be bound. The outcome
// is kept per data set: bound is 1 on success, and request.dataSet is null for one that was
// dropped.
int evdsbind(eventSet* set) {
  if (set == nullptr) return 2;
  for (eventDataSet* ds = set->inputs; ds != nullptr; ds = ds->nextDataSet) {
    dataSetHandle* handle = ds->request.dataSet;
    // Passes over data sets that were dropped or are already bound, so a further call after
    // another evdsadd does not bind the earlier ones twice.
    if (handle == nullptr || ds->bound != 0) continue;
    transferList* list = nullptr;
    xdsilst(handle, 25, &list);
    // A failure shows up as a pending host code or as a list still null; a null list without a
    // code is skipped with no message.
    if (const int code = xcdpend(); code != 0 || list == nullptr) {
      if (code != 0) xcdmsg(code);
      continue;
    }
    ds->list = list;
    int number = 0;
    const int st = xdsvnum(handle, "_NAME_", 6, &number, 0);
    if (st < 0 || number < 1) {
      // Without _NAME_ the data set gives no events: it is dropped, and
      // the log says so, since every event the step names from it will be
      // missing.
      xmsput(currentSession(), kCatEvent, msgno::event::kNotAnEventDataSet,
             {msgArg::chars(ds->node.fullName.length, ds->node.fullName.text)});
      // The list is freed before its data set is closed, and then both copies of the handle are
      // cleared so that no later step uses a closed one. The node itself stays in the chain.
      xdsifree(list);
      ds->list = nullptr;
      xdsclose(handle, 0);
      ds->request.dataSet = nullptr;
      ds->node.handle = nullptr;
      continue;
    }
    // Every input is bound to this one row of the set, so reading from one data set overwrites
    // what another left there. The byte pointer lets the offsets of kEventColumns find the fields.
    auto* row = reinterpret_cast<unsigned char*>(&set->row);
    // The number of _NAME_ is already known from the check above, so it is bound here and the loop
    // passes over it.
    xdsbind(list, number, kBindAsText, set->row.name, 32, 8, 0, 0);
    for (const eventColumnRule& c : kEventColumns)
      if (c.flag != cName)
        bindColumn(list, handle, c.name, row + c.offset, c.width);
    xdsbegin(handle);
    xdsidone(list);
    // The data set counts as bound only when no code is pending after the whole sequence.
    if (const int code = xcdpend(); code != 0) {
      xcdmsg(code);
      continue;
    }
    ds->bound = 1;
  }
  return 0;
}

// Puts the row in the state of a data set that has none of the optional columns: "." for text and
// missing for most numbers. The name is not touched.
void evrowdflt(eventRow* r) {
  const double missing = kMissing;
  setText(&r->localeLength, r->locale, 32, ".");
  setText(&r->labelLength, r->label, 256, ".");
  setText(&r->eventClassTextLength, r->eventClassText, 32, ".");
  setText(&r->keyNameLength, r->keyName, 32, ".");
  setText(&r->typeTextLength, r->typeText, 32, ".");
  setText(&r->pulseTextLength, r->pulseText, 32, ".");
  setText(&r->slopeBeforeTextLength, r->slopeBeforeText, 32, ".");
  setText(&r->slopeAfterTextLength, r->slopeAfterText, 32, ".");
  setText(&r->ruleTextLength, r->ruleText, 32, ".");
  setText(&r->periodTextLength, r->periodText, 32, ".");
  evrowdt0(r);
  r->valueNumber = missing;
  r->shiftNumber = missing;
  r->tcParmNumber = missing;
  // Zero and not missing, because a duration column left out means no observation before or after
  // the timing.
  r->durBeforeNumber = 0;
  r->durAfterNumber = 0;
}

// Clears the timing columns alone, so the timings can be reset while the rest of the row is kept.
void evrowdt0(eventRow* r) {
  const double missing = kMissing;
  r->startDate = r->endDate = missing;
  r->startDt = r->endDt = missing;
  r->startObs = r->endObs = r->obsInterval = missing;
  setText(&r->dateIntervalLength, r->dateInterval, 32, ".");
  setText(&r->dtIntervalLength, r->dtInterval, 32, ".");
}

// The key and the code words are upper-cased to match the tables, whose words are in capitals; the
// locale and the name keep their case. The label is not trimmed here.
void evrowtrim(eventRow* r) {
  trimColumn(&r->localeLength, r->locale, false);
  trimColumn(&r->nameLength, r->name, false);
  trimColumn(&r->eventClassTextLength, r->eventClassText, true);
  trimColumn(&r->keyNameLength, r->keyName, true);
  trimColumn(&r->typeTextLength, r->typeText, true);
  trimColumn(&r->slopeBeforeTextLength, r->slopeBeforeText, true);
  trimColumn(&r->slopeAfterTextLength, r->slopeAfterText, true);
  trimColumn(&r->ruleTextLength, r->ruleText, true);
  trimColumn(&r->dateIntervalLength, r->dateInterval, true);
  trimColumn(&r->dtIntervalLength, r->dtInterval, true);
  trimColumn(&r->pulseTextLength, r->pulseText, true);
  trimColumn(&r->periodTextLength, r->periodText, true);
}

// Keeps a class not given (blank or ".") apart from a word that is in no table entry: the first
// gives kClassNone, the second kClassUnknown.
int evclscd(const eventRow* r) {
  const int n = trimlen(r->eventClassText, 32);
  if (n == 0 || padcmp(".", 1, r->eventClassText, n) == 0) return kClassNone;
  const int code = lookup(kClasses, r->eventClassText, n);
  return code != 0 ? code : kClassUnknown;
}

// The result is a double so that it can be missing: "TEMPRAMP" gives 4 and "." gives missing.
double evtypcd(const char* text, int length) {
  const int code = lookup(kTypes, text, length);
  return code != 0 ? code : kMissing;
}

double evrulcd(const eventRow* r) {
  const int code = lookup(kRules, r->ruleText, trimlen(r->ruleText, 32));
  return code != 0 ? code : kMissing;
}

// A type outside the known range leaves ".". With POINT coded 1, type 6 takes entry 5, LINEAR.
void evtyptx(eventRow* r, const eventDefinition* d) {
  setText(&r->typeTextLength, r->typeText, 32, ".");
  if (d->type >= kShapePoint && d->type <= kShapeLog)
    setText(&r->typeTextLength, r->typeText, 32,
            kTypeTexts[d->type - kShapePoint]);
}

// Returns the length of the word written, or 1 for the "." of an unknown rule; rule 5 writes
// MINMAG and returns 6. The field must hold 32 characters.
int evrultx(int rule, char* field) {
  txpad(".", 1, field, 32);
  for (const codeText& c : kRules)
    if (c.code == rule) {
      const int n = static_cast<int>(std::strlen(c.text));
      txpad(c.text, n, field, 32);
      return n;
    }
  return 1;
}

void evslptx(eventRow* r, const eventDefinition* d) {
  // A stored duration counts the timing itself; the column does not.
  auto column = [](int resolved) {
    // A stored 1 gives 0 and a stored 3 gives 2. A stored 0 stands for the end of the series: it
    // would give -1, which is written as .A, and eventCellGives reads .A back as -1.
    return resolved - 1 == -1 ? specialMissing('A') : resolved - 1.0;
  };
  r->durBeforeNumber = column(d->durBefore);
  r->durAfterNumber = column(d->durAfter);
  // Any code other than 1 or 2 leaves ".".
  auto slope = [](std::int16_t* length, char* field, int code) {
    setText(length, field, 32, ".");
    if (code == 1) setText(length, field, 32, "DECAY");
    if (code == 2) setText(length, field, 32, "GROWTH");
  };
  slope(&r->slopeBeforeTextLength, r->slopeBeforeText, d->slopeBefore);
  slope(&r->slopeAfterTextLength, r->slopeAfterText, d->slopeAfter);
}

// Compares what describes the event and leaves out the name, the key and the timing columns, so
// rows that differ only in those count as the same. A difference puts out a message and returns
// 20.
int evrowcmp(const eventRow* a, const eventRow* b) {
  const bool same =
      sameNumber(a->durBeforeNumber, b->durBeforeNumber) &&
      sameNumber(a->durAfterNumber, b->durAfterNumber) &&
      sameNumber(a->valueNumber, b->valueNumber) &&
      sameNumber(a->shiftNumber, b->shiftNumber) &&
      sameNumber(a->tcParmNumber, b->tcParmNumber) &&
      padcmp(a->locale, 32, b->locale, 32) == 0 &&
      padcmp(a->label, 256, b->label, 256) == 0 &&
      padcmp(a->typeText, 32, b->typeText, 32) == 0 &&
      padcmp(a->eventClassText, 32, b->eventClassText, 32) == 0 &&
      padcmp(a->pulseText, 32, b->pulseText, 32) == 0 &&
      padcmp(a->ruleText, 32, b->ruleText, 32) == 0 &&
      padcmp(a->periodText, 32, b->periodText, 32) == 0 &&
      padcmp(a->slopeBeforeText, 32, b->slopeBeforeText, 32) == 0 &&
      padcmp(a->slopeAfterText, 32, b->slopeAfterText, 32) == 0;
  if (same) return 0;
  xmsput(currentSession(), kCatEvent, 461, {});
  return 20;
}

// The list has one missing value per field, by position; a field added to the structure needs
// another here, or it would not start as missing.
void evattrinit(eventAttrValues* v) {
  const double m = kMissing;
  *v = {m, m, m, m, m, m, m, m, m, m, m};
}

int evblkfree(allocatorOps* pool, void* block) {
  if (pool != nullptr && block != nullptr) pool->release(pool, block, -1, 4);
  return 0;
}

// The flags read the other way round from the name: 1 means the column can be left out and 0 that
// it is needed. A null set needs the name alone. Each event can only clear flags, so one event
// that uses a column is enough to have it written.
void evcolneed(const eventSet* set, int datekeyMode, int* flags) {
  // One flag for each rule of kEventColumns, which has 25; a column added there needs this count
  // and the caller's array to grow.
  for (int i = 0; i < 25; ++i) flags[i] = 1;
  flags[cName] = 0;
  if (set == nullptr) return;
  for (const eventDefinition* d = set->first; d != nullptr; d = d->next) {
    const int cls = d->eventClass;
    const bool plain =
        cls != kClassComb && cls != kClassComplex && cls != kClassPredefComp;
    if (d->g.localeGiven != 0) flags[cLocale] = 0;
    if (cls != kClassSimple) flags[cClass] = 0;
    // Every row that names a key or a member needs the column: the keys of
    // SIMPLE and DATEKEY events, the member of a PREDEF event and the
    // members of a combination, wherever they stand in the set.
    if (d->keyCount > 0 || cls == kClassPredef || !plain) flags[cKey] = 0;
    // Timings: the kind of each list's first value.
    int at = 0;
    // The lists lie end to end in the timing arrays, and at is where the current one starts: sizes
    // 1 and 3 start at 0 and 1. An empty list or a start beyond timingCount ends the walk.
    for (int l = 0; l < d->timingListCount && d->timingListSizes != nullptr;
         ++l) {
      const int size = d->timingListSizes[l];
      if (size <= 0 || at >= d->timingCount) break;
      // The kind is held above the low eight bits, so the division drops those.
      const int kind = static_cast<int>(d->timingKinds[at]) / 256;
      // A single timing needs just its start; two or more are written as a start, an end and an
      // interval.
      const bool many = size >= 2;
      if (kind == kTimeDate) {
        flags[cStartDate] = 0;
        if (many) flags[cEndDate] = flags[cDateIntrvl] = 0;
      } else if (kind == kTimeDatetime) {
        flags[cStartDt] = 0;
        if (many) flags[cEndDt] = flags[cDtIntrvl] = 0;
      } else if (kind == kTimeObs) {
        flags[cStartObs] = 0;
        if (many) flags[cEndObs] = flags[cObsIntrvl] = 0;
      }
      at += size;
    }
    // POINT is what a row without _TYPE_ means, so it asks for no column.
    if (d->type > kShapePoint && d->type <= kShapeLog) flags[cType] = 0;
    if (d->g.pulseGiven != 0 && d->pulse.code != 0) flags[cPulse] = 0;
    if (d->g.periodGiven != 0 && d->period.code != 0) flags[cPeriod] = 0;
    if (d->g.labelGiven != 0) flags[cLabel] = 0;
    // The defaults are compared for plain events alone; a combination does not ask for these
    // columns.
    if (plain) {
      if (d->value != 1) flags[cValue] = 0;
      // The stored 1 is the default, since evslptx writes it as 0.
      if (d->durBefore != 1) flags[cDurBefore] = 0;
      if (d->durAfter != 1) flags[cDurAfter] = 0;
      if (d->slopeBefore != kSlopeGrowth) flags[cSlopeBef] = 0;
      // The default slope after the timing depends on the type: decay for TC, growth for the
      // others.
      if (d->slopeAfter != (d->type == kShapeTc ? kSlopeDecay : kSlopeGrowth))
        flags[cSlopeAft] = 0;
      if (d->tcParm != 0.5) flags[cTcParm] = 0;
      if (d->shift != 0) flags[cShift] = 0;
    }
    // In this mode even the ADD rule has to be written; only a DATEKEY event with rule OR goes
    // without. Otherwise ADD is the default, and the COMPLEX and PREDEFCOMP classes do not ask for
    // the column.
    if (datekeyMode != 0) {
      if (!(cls == kClassDatekey && d->rule == kRuleOr)) flags[cRule] = 0;
    } else if (d->rule != kRuleAdd && cls != kClassComplex &&
               cls != kClassPredefComp) {
      flags[cRule] = 0;
    }
  }
}

// Returns the length of the text, or -1 for another kind with the buffer left as it was. The
// buffer needs one byte more than the width, so 22 bytes serve every kind.
int evtmfmt(double value, int kind, char* buffer) {
  const char* name = nullptr;
  int width = 0;
  switch (kind) {
    case kTimeDate:
      name = "DATE";
      width = 10;
      break;
    case kTimeDatetime:
      name = "DATETIME";
      width = 19;
      break;
    case kTimeObs:
      name = "INT";
      width = 21;
      break;
    default:
      return -1;
  }
  int format = 0;
  xfmfind(currentSession(), name, static_cast<int>(std::strlen(name)), 'F',
          nullptr, &format);
  std::memset(buffer, 0, static_cast<std::size_t>(width));
  xfmwrite(value, -width, format, buffer);
  // Trailing blanks are cut before the end mark is set; a text that fills the width puts the mark
  // at buffer[width].
  const int n = trimlen(buffer, width);
  buffer[n] = '\0';
  return n;
}

}  // namespace zov
