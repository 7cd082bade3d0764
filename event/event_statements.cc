// The statement readers of PROC EVENT and PROC DATEKEY and their statement
// handlers: data, definition, dummy, key, selection, combination, group,
// locale and occurrence statements.
#include "event/event_statements.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/blank_text.h"
#include "common/messages.h"
#include "common/parsed_lists.h"
#include "common/primitives.h"
#include "event/internal.h"
#include "event/statement_options.h"
#include "interval/calendar.h"
#include "interval/infer.h"
#include "numeric/missing.h"
#include "zov/bind/datasets.h"
#include "zov/bind/formats.h"
#include "zov/bind/hooks.h"
#include "zov/bind/logprint.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/dataset.h"

namespace zov {

using namespace evinternal;
using namespace opt;

namespace {

// Flag byte 1 of a statement.
unsigned flags1(const statementNode& n) { return n.flags[0]; }

// Converts toward zero, so 3.9 gives 3 and -3.9 gives -3. A value that is not finite or falls
// outside the int range gives 0, because casting such a double to int is undefined in C++. Callers
// therefore cannot tell a rejected value from a real 0, and the separate given flags matter for
// that reason.
int truncated(double x) {
  if (notFinite(x) || x > 2147483647.0 || x < -2147483648.0) return 0;
  return static_cast<int>(std::trunc(x));
}

// A number of a slot (a one-value list counts as a number).
double number(const optionSlot& s) {
  if (s.type == slotNumber) return s.value.number;
  if (s.type == slotNumberList && s.count() > 0) return s.numbers()[0];
  return kMissing;
}
// A single number counts as a list of one, and a negative count is raised to 0. Loops over
// listValue must stay below this count, since listValue does not check its index.
int listCount(const optionSlot& s) {
  if (s.type == slotNumberList) return std::max(s.count(), 0);
  if (s.type == slotNumber) return 1;
  return 0;
}
double listValue(const optionSlot& s, int i) {
  return s.type == slotNumber ? s.value.number : s.numbers()[i];
}

const nameListBlock* names(const optionSlot& s) {
  return s.type == slotNameList ? static_cast<const nameListBlock*>(s.pointer)
                                : nullptr;
}

// The i-th name of a name-list slot, left-justified in a 32-character field;
// its length, or -1 past the end.
int nthName(const optionSlot& s, int i, char* field) {
  const char* text = nullptr;
  int length = 0;
  if (parsnth(names(s), i, &text, &length) != 0) return -1;
  // A name longer than the field is cut to kEventNameMax, and the field is blank-padded with no
  // terminating null. A caller that needs a C string writes field[length] = 0 itself and must
  // declare the buffer one character longer, as evcmbstm and evgrpstm do.
  txpad(text, std::clamp(length, 0, kEventNameMax), field, kEventNameMax);
  return txjust(field, kEventNameMax, 'l');
}

// The length is clamped so that the message argument stays within a name field of kEventNameMax
// characters. The name must still be readable when this is called, so callers report a
// definition's name before they unlink the definition.
void reportName(int number, int length, const char* name) {
  xmsput(currentSession(), kCatEvent, number,
         {msgArg::chars(std::clamp(length, 0, kEventNameMax), name)});
}

// The pointer returned leads into the slot itself and nothing is copied, so it is good only as
// long as the statement node is. Null means the slot holds no text; text of length 0 still comes
// back as a non-null pointer, which labelAndLocale takes as given.
const char* textOf(const optionSlot& s, int* length) {
  if (s.type != slotText || s.pointer == nullptr) {
    *length = 0;
    return nullptr;
  }
  *length = std::max(s.count(), 0);
  return s.chars();
}

const intervalDescriptor* intervalOf(const optionSlot& s) {
  return s.type == slotInterval
             ? static_cast<const intervalDescriptor*>(s.value.interval)
             : nullptr;
}

// The label and the locale of a definition.  A value cut to its field is
// named whole, with its length, as the user wrote it; a DATEKEY statement's
// locale was named so when the locale filter read it (`named`).
void labelAndLocale(const statementNode& node, eventDefinition* d,
                    bool named = false) {
  int length = 0;
  if (const char* t = textOf(node.slot(evdef::labelSlot), &length);
      t != nullptr) {
    d->g.labelGiven = 1;
    d->g.givenLabelLength = length;
    // Only the pointer is kept here, unlike the locale below, which is copied into the definition.
    // The statement nodes must therefore outlive every use of the label text.
    d->g.givenLabelText = t;
    // The message needs the full length as written, so it is put out before givenLabelLength is
    // lowered to kEventLabelMax. The text itself is not shortened; readers must go by the stored
    // length.
    if (length > kEventLabelMax) {
      xmsput(currentSession(), kCatTrunc, msgno::trunc::kValueCut,
             {msgArg::chars(5, "label"), length, msgArg::chars(length, t),
              kEventLabelMax});
      d->g.givenLabelLength = kEventLabelMax;
    }
  }
  if (const char* t = textOf(node.slot(evdef::localeSlot), &length);
      t != nullptr) {
    d->g.localeGiven = 1;
    txpad(t, std::clamp(length, 0, 32), d->g.givenLocale, 32);
    // The padded locale is stored twice: givenLocale records what the statement said, and locale
    // is the definition's own value. Both lengths below must be kept equal to match.
    std::memcpy(d->locale, d->g.givenLocale, 32);
    int kept = length;
    if (length > 32) {
      if (!named)
        xmsput(
            currentSession(), kCatTrunc, msgno::trunc::kValueCut,
            {msgArg::chars(6, "locale"), length, msgArg::chars(length, t), 32});
      kept = 32;
    }
    d->g.givenLocaleLength = static_cast<std::int16_t>(kept);
    d->localeLength = static_cast<std::int16_t>(kept);
  }
}

// The attribute options of a definition or key statement.
void applyAttributes(const statementNode& node, eventDefinition* d,
                     bool datekey) {
  // Each value is stored together with a given flag, so that an option written as 0 can be told
  // from one that was left out. Options that were not written leave the definition's fields as
  // they are, which lets keyStatement apply this on top of a copied or existing definition.
  auto& g = d->g;
  if (node.bit(evdef::type)) {
    g.typeGiven = 1;
    g.typeValue = truncated(number(node.slot(evdef::typeSlot)));
  }
  if (node.slot(evdef::valueSlot).given()) {
    g.valueGiven = 1;
    g.valueValue = number(node.slot(evdef::valueSlot));
  }
  if (node.slot(evdef::tcParmSlot).given()) {
    g.tcParmGiven = 1;
    g.tcParmValue = number(node.slot(evdef::tcParmSlot));
  }
  // The slots for slope and duration are looked at only when the BEFORE bit is set. Either side
  // sets the common slopeGiven or durationGiven flag as well as its own, so a statement with only
  // an AFTER slope has slopeGiven and slopeAfterGiven set and leaves slopeBeforeGiven alone.
  if (node.bit(evdef::before)) {
    if (node.slot(evdef::slopeBeforeSlot).given()) {
      g.slopeGiven = 1;
      g.slopeBeforeGiven = 1;
      g.slopeBeforeValue = truncated(number(node.slot(evdef::slopeBeforeSlot)));
    }
    if (node.slot(evdef::durationBeforeSlot).given()) {
      g.durationGiven = 1;
      g.durBeforeGiven = 1;
      g.durBeforeValue =
          truncated(number(node.slot(evdef::durationBeforeSlot)));
    }
  }
  if (node.bit(evdef::after)) {
    if (node.slot(evdef::slopeAfterSlot).given()) {
      g.slopeGiven = 1;
      g.slopeAfterGiven = 1;
      g.slopeAfterValue = truncated(number(node.slot(evdef::slopeAfterSlot)));
    }
    if (node.slot(evdef::durationAfterSlot).given()) {
      g.durationGiven = 1;
      g.durAfterGiven = 1;
      g.durAfterValue = truncated(number(node.slot(evdef::durationAfterSlot)));
    }
  }
  if (node.slot(evdef::shiftSlot).given()) {
    g.shiftGiven = 1;
    g.shiftValue = truncated(number(node.slot(evdef::shiftSlot)));
  }
  if (const intervalDescriptor* i = intervalOf(node.slot(evdef::pulseSlot));
      i != nullptr) {
    g.pulseGiven = 1;
    // The descriptor is copied by value, so the interval in the definition does not depend on the
    // statement's slot afterwards.
    g.pulseInterval = *i;
  }
  if (const intervalDescriptor* i = intervalOf(node.slot(evdef::periodSlot));
      i != nullptr) {
    g.periodGiven = 1;
    g.periodInterval = *i;
  }
  if (node.bit(evdef::rule)) {
    g.ruleGiven = 1;
    g.ruleValue = truncated(number(node.slot(evdef::ruleSlot)));
  }
  // For DATEKEY the flag passed on suppresses the message about a cut locale, because evlocopt has
  // already read the same slot earlier in the statement.
  labelAndLocale(node, d, datekey);
}

// A new definition of a statement's own name and class; null when
// the statement has no name or the definition cannot be had.
eventDefinition* definitionOf(const statementNode& node, eventSet* set,
                              allocatorOps* pool, int cls) {
  char field[kEventNameMax];
  const int n = nthName(node.slot(evdef::nameSlot), 0, field);
  // This covers both a missing name (-1) and a blank one (0), and nothing has been added to the
  // set at this point.
  if (n <= 0) return nullptr;
  char name[kEventNameMax + 1];
  std::memcpy(name, field, kEventNameMax);
  name[n] = '\0';
  int st = 0;
  eventDefinition* d = evnew(set, pool, name, cls, &st);
  // A failing status is recorded, except for kRcNoMemory, but d is returned whatever the status
  // was. Callers decide by the pointer alone.
  if (st != 0 && st != kRcNoMemory) xrcset(st, 0);
  return d;
}

// Drops the first value of each timing group of three or more whose later
// values have an interval that the whole group does not: the first date of
// such a group is read as a stray.
void checkGroups(eventDefinition* d) {
  // The start index is that of the current group's first value in the flat timings array. It is
  // carried forward by the group sizes, so sizes, values and kinds have to be changed together.
  int start = 0;
  char kind = 'd';
  for (int g = 0; g < d->timingListCount; ++g) {
    const int n = d->timingListSizes[g];
    // The walk stops at the first size that is negative or would run past the values, which leaves
    // the remaining groups unchecked.
    if (n < 0 || start + n > d->timingCount) return;
    // A timing kind carries its class in units of 256, so the default kTimeDate * 256.0 set in
    // defineFrom divides back to kTimeDate. When the class is none of the three below, kind keeps
    // the letter of the group before it, or 'd' at the start.
    const int cls = static_cast<int>(d->timingKinds[start]) / 256;
    if (cls == kTimeObs) kind = 'o';
    if (cls == kTimeDate) kind = 'd';
    if (cls == kTimeDatetime) kind = 's';
    if (n >= 3) {
      const double* v = d->timings + start;
      intervalDescriptor all;
      const int st = zintinf(v, n, &all, nullptr);
      // The whole group counts as having an interval only if a code was found and the status is
      // not 1. Groups that pass are left complete.
      if (!(all.code != 0 && st != 1)) {
        intervalDescriptor rest;
        // Dropping the first of three values leaves a pair, and a pair goes to zintinf2 with the
        // kind letter; longer remainders go to zintinf like the whole group.
        if (n == 3)
          zintinf2(v[1], v[2], kind, &rest, nullptr);
        else
          zintinf(v + 1, n - 1, &rest, nullptr);
        if (rest.code != 0) {
          // Everything after the dropped value moves down one place, including the groups that
          // follow. With 10 values and a group of 4 starting at index 3, tail is 6: values 4 to 9
          // move to 3 to 8, the count becomes 9 and the size 3.
          const int tail = d->timingCount - start - 1;
          std::memmove(d->timings + start, d->timings + start + 1,
                       static_cast<std::size_t>(tail) * sizeof(double));
          std::memmove(d->timingKinds + start, d->timingKinds + start + 1,
                       static_cast<std::size_t>(tail) * sizeof(double));
          d->timingCount -= 1;
          d->timingListSizes[g] -= 1;
        }
      }
    }
    // The size is read again here because it may just have been reduced. In the example above
    // start becomes 6, which is where the next group now begins after the move.
    start += d->timingListSizes[g];
  }
}

// The body shared by the definition statements of both procedures; false
// when the statement left no definition.
bool defineFrom(const statementNode& node, eventSet* set, allocatorOps* pool,
                eventDefinition* d, bool datekey) {
  // Arrays are taken from the definition's own pool when it has one. The pool used is stored in
  // timingPool and keyPool, so that the arrays can be given back to the pool they came from.
  if (d->defPool != nullptr) pool = d->defPool;
  const optionSlot& values = node.slot(evdef::timingsSlot);
  const optionSlot& kinds = node.slot(evdef::timingKindsSlot);
  const optionSlot& sizes = node.slot(evdef::timingSizesSlot);
  const int count = values.type == slotNumberList ? values.count() : 0;
  if (count >= 1) {
    const int groups = sizes.type == slotNumberList ? sizes.count() : 0;
    const auto n = static_cast<std::size_t>(count);
    // The three arrays are requested in a chain, each one only if the one before succeeded. A null
    // s therefore stands for a failure at any stage, and also for values that came without group
    // sizes.
    auto* t = static_cast<double*>(evalloc(pool, n * sizeof(double), 9));
    auto* k = t != nullptr
                  ? static_cast<double*>(evalloc(pool, n * sizeof(double), 9))
                  : nullptr;
    auto* s = k != nullptr && groups > 0
                  ? static_cast<std::int32_t*>(
                        evalloc(pool, static_cast<std::size_t>(groups) * 4, 9))
                  : nullptr;
    if (s == nullptr) {
      // A definition with a count and no arrays would be read past its
      // end later: the statement leaves nothing behind.
      if (k != nullptr && groups <= 0) noMemory(0, 9);
      if (k != nullptr) pool->release(pool, k, n * sizeof(double), 0);
      if (t != nullptr) pool->release(pool, t, n * sizeof(double), 0);
      evunlink(set, d, kUnlinkAndFree);
      return false;
    }
    std::memcpy(t, values.numbers(), n * sizeof(double));
    const int kindCount = kinds.type == slotNumberList ? kinds.count() : 0;
    // Values beyond the end of the kinds list are taken as dates, so that each value has a kind
    // even when the two lists differ in length.
    for (int i = 0; i < count; ++i)
      k[i] = i < kindCount ? kinds.numbers()[i] : kTimeDate * 256.0;
    int total = 0;
    for (int i = 0; i < groups; ++i) {
      // Each size is limited to the values still unassigned, so the groups together cannot exceed
      // count. With 5 values and sizes 3 and 4, the first stays 3 and the second becomes 2. A
      // negative size becomes 0.
      s[i] = std::clamp(truncated(sizes.numbers()[i]), 0, count - total);
      total += s[i];
    }
    // The arrays are handed to the definition only once they are completely filled. checkGroups
    // comes last because it works on these fields and may lower timingCount.
    d->timings = t;
    d->timingKinds = k;
    d->timingListSizes = s;
    d->timingCount = count;
    d->timingListCount = groups;
    d->timingPool = pool;
    checkGroups(d);
  }
  const int keyCount = listCount(node.slot(evdef::keyCodesSlot));
  if (keyCount > 0) {
    const auto n = static_cast<std::size_t>(keyCount);
    auto* keys = static_cast<eventKey*>(evalloc(pool, n * sizeof(eventKey), 9));
    auto* codes = keys != nullptr
                      ? static_cast<std::int32_t*>(evalloc(pool, n * 4, 9))
                      : nullptr;
    // Only the key array is released by hand here; any timing arrays already belong to d at this
    // point.
    if (codes == nullptr) {
      if (keys != nullptr) pool->release(pool, keys, n * sizeof(eventKey), 0);
      evunlink(set, d, kUnlinkAndFree);
      return false;
    }
    // The name list holds entries only for codes equal to kCodeInSet, so it has its own index. If
    // the second and fourth of four codes are kCodeInSet, they take names 0 and 1.
    int nextName = 0;
    for (int i = 0; i < keyCount; ++i) {
      int code = truncated(listValue(node.slot(evdef::keyCodesSlot), i));
      eventKey& key = keys[i];
      std::memset(key.text, ' ', kEventNameMax);
      if (code == kCodeInSet) {
        char field[kEventNameMax];
        const int length =
            nthName(node.slot(evdef::keyNamesSlot), nextName++, field);
        if (length > 0) {
          std::memcpy(key.text, field, kEventNameMax);
          key.length = static_cast<std::int16_t>(length);
        }
      } else {
        const char* text = nullptr;
        int length = 0;
        // Any other code is used directly as a message number in the event catalog, and that
        // message's text becomes the key's text.
        if (xmstext(kCatEvent, code, &text, &length) == 0 && text != nullptr) {
          length = std::clamp(length, 0, kEventNameMax);
          txpad(text, length, key.text, kEventNameMax);
          key.length = static_cast<std::int16_t>(length);
        }
      }
      xstupper(key.text, key.length);
      // For PROC EVENT a name is tried first with evnthwd and then with evoutnm, and a nonzero
      // result from either replaces kCodeInSet. If both give 0, or in a DATEKEY statement, the
      // code stays kCodeInSet and the key is known by its text. The time, kind and count that
      // evoutnm fills in are not used here.
      if (code == kCodeInSet && !datekey) {
        if (const int nth =
                evnthwd(key.text, key.length, nullptr, nullptr, nullptr);
            nth != 0) {
          code = nth;
        } else {
          double time = 0;
          int timeKind = 0;
          std::int64_t c = 0;
          int st = 0;
          const int out =
              evoutnm(key.text, key.length, 1, &time, &timeKind, &c, &st);
          if (out != 0) code = out;
        }
      }
      codes[i] = code;
    }
    d->keys = keys;
    d->keyCodes = codes;
    d->keyCount = keyCount;
    d->keyPool = pool;
  }
  // A definition must have at least one timing value or key. The check comes after both parts have
  // been read, since either one is enough.
  if (d->timingCount < 1 && d->keyCount < 1) {
    reportName(datekey ? 608 : 308, d->nameLength, d->name);
    evunlink(set, d, kUnlinkAndFree);
    return false;
  }
  applyAttributes(node, d, datekey);
  return true;
}

// The key statement of both procedures.
void keyStatement(const statementNode& node, eventSet* set, bool datekey) {
  if (datekey) {
    int length = 0;
    const char* t = textOf(node.slot(evdef::localeSlot), &length);
    eventLocale field;
    // A status of 2 from the locale check ends the statement before any definition is looked up or
    // changed.
    if (evlocopt(t, length, t != nullptr, &field, set) == 2) return;
  }
  char a[kEventNameMax + 1] = {};
  const int an = nthName(node.slot(evdef::nameSlot), 0, a);
  if (an <= 0) return;
  char b[kEventNameMax + 1] = {};
  int bn = an;
  const optionSlot& members = node.slot(evdef::membersSlot);
  const bool keyed = names(members) != nullptr && members.count() > 0;
  // Here a is the name the result will carry and b the key it is based on. With a member list, b
  // is its first name; without one, the statement's own name in upper case serves as the key.
  if (keyed) {
    bn = nthName(members, 0, b);
    if (bn <= 0) return;
  } else {
    txpadz(a, an, b, kEventNameMax);
    xstupper(b, an);
  }
  char bName[kEventNameMax + 1] = {};
  std::memcpy(bName, b, static_cast<std::size_t>(bn));
  char aName[kEventNameMax + 1] = {};
  std::memcpy(aName, a, static_cast<std::size_t>(an));
  int st = 0;
  eventDefinition* k = evfind(set, bName, &st);
  eventDefinition* d = nullptr;
  // Combinations and groups cannot be the base of a key, so a match of those classes is treated
  // like no match and evpdmake builds the definition instead. For PROC EVENT it is given the set's
  // predefined events, for DATEKEY a null pointer.
  if (k == nullptr || k->eventClass == kClassComb ||
      k->eventClass == kClassComplex) {
    st = 0;
    d = evpdmake(set, datekey ? nullptr : set->predefined, aName, bName, &st);
    if (st == 3) {
      if (datekey)
        xmsput(currentSession(), kCatEvent, msgno::event::kKeyUndefined,
               {msgArg::chars(kEventNameMax, b)});
      else
        reportName(msgno::event::kKeyNamesNothing, bn, b);
      return;
    }
    if (st != 0) xrcset(st, 0);
    if (d == nullptr) return;
    if (datekey) d->eventClass = kClassDatekey;
  } else if (an != bn || xstcmp(a, b, an) != 0) {
    d = evnew(set, nullptr, aName, datekey ? kClassDatekey : kClassNone, &st);
    if (st != 0 || d == nullptr) return;
    evcopy(set, k, d);
    // The class is set after evcopy so that it is kClassDatekey whatever the copy brought over
    // from k.
    if (datekey) d->eventClass = kClassDatekey;
  } else {
    // The name is that of the key itself, so the existing definition is changed in place. If
    // padcmp still sees a difference in spelling, the spelling of this statement replaces the
    // stored one.
    d = k;
    if (keyed && padcmp(a, an, k->name, k->nameLength) != 0)
      std::memcpy(k->name, a, static_cast<std::size_t>(an));
  }
  applyAttributes(node, d, datekey);
}

// Statement kinds by their name letters after the procedure's prefix.
bool named(const statementNode& n, const char* prefix, int length) {
  // Only the first letters are compared, so longer statement names pass as well; the letters after
  // the prefix are left to eventKind and datekeyKind.
  return padcmp(n.name, length, prefix, length) == 0;
}

// Both procedures share these kinds so that readPasses can treat them alike. sLocale and sOccur
// come from datekeyKind alone.
enum stmt {
  sNone,
  sData,
  sDef,
  sDummy,
  sKey,
  sSelect,
  sComb,
  sGroup,
  sLocale,
  sOccur
};

// The sixth and seventh letters decide. D needs the seventh letter to separate DA, DE and DU,
// while K, S, C and G are settled by the sixth. The comparison is with capitals, so the statement
// name must already be in upper case.
stmt eventKind(const statementNode& n) {
  if (!named(n, "EVENT", 5)) return sNone;
  const char c6 = n.name[5], c7 = n.name[6];
  if (c6 == 'D' && c7 == 'A') return sData;
  if (c6 == 'D' && c7 == 'E') return sDef;
  if (c6 == 'D' && c7 == 'U') return sDummy;
  if (c6 == 'K') return sKey;
  if (c6 == 'S') return sSelect;
  if (c6 == 'C') return sComb;
  if (c6 == 'G') return sGroup;
  return sNone;
}

// The prefix is two letters longer here, so the eighth and ninth letters decide. C needs both,
// since CA is a dummy statement and CO a combination; LI is read as a dummy statement too.
stmt datekeyKind(const statementNode& n) {
  if (!named(n, "DATEKEY", 7)) return sNone;
  const char c8 = n.name[7], c9 = n.name[8];
  if (c8 == 'D' && c9 == 'S') return sLocale;
  if (c8 == 'D' && c9 == 'A') return sData;
  if (c8 == 'D' && c9 == 'E') return sDef;
  if ((c8 == 'C' && c9 == 'A') || (c8 == 'L' && c9 == 'I')) return sDummy;
  if (c8 == 'P') return sOccur;
  if (c8 == 'K') return sKey;
  if (c8 == 'S') return sSelect;
  if (c8 == 'C' && c9 == 'O') return sComb;
  if (c8 == 'G') return sGroup;
  return sNone;
}

// Attaches an output data set of a kind to its list, with the statement's
// default label when the data set has none; the record or null.
eventDataSet* attach(eventSet* set, const statementNode& node, int kind,
                     allocatorOps* pool) {
  const optionSlot& s = node.slot(evdata::outputSlot);
  if (s.type != slotDataSet || s.value.handle == nullptr) return nullptr;
  // Each kind has its own list, and any kind other than the first two lands among the occurrence
  // outputs, so callers check the kind first. Walking to the tail keeps the data sets in statement
  // order.
  eventDataSet** tail = kind == kOutEvents  ? &set->outputs
                        : kind == kOutDummy ? &set->dummyOutputs
                                            : &set->occurrenceOutputs;
  while (*tail != nullptr) tail = &(*tail)->nextDataSet;
  auto* ds = static_cast<eventDataSet*>(evalloc(pool, sizeof(eventDataSet)));
  if (ds == nullptr) return nullptr;
  *ds = eventDataSet{};
  ds->request.dataSet = s.value.handle;
  ZTSDsNodeFill(&ds->node, s.value.handle);
  *tail = ds;
  if (kind == kOutEvents && node.bit(evdata::condense)) ds->condense = 1;
  return ds;
}

// A label the data set already has is kept. Otherwise the message text is stored both in the
// record's node and on the data set itself, so that the two agree.
void defaultLabel(eventDataSet* ds, int message) {
  if (ds->node.label.length != 0) return;
  attributeText label;
  label.length = static_cast<std::int16_t>(
      xmsfmt(currentSession(), label.text, kEventLabelMax, kCatEvent, message));
  ds->node.label = label;
  xdsattr(ds->request.dataSet, kAttrSetLabel, &label);
}

void summaryName(eventDataSet* ds, const statementNode& node) {
  int length = 0;
  const char* t = textOf(node.slot(evdata::summarySlot), &length);
  if (t == nullptr) return;
  ds->summaryGiven = 1;
  ds->summaryNameLength =
      static_cast<std::int16_t>(std::min(length, kEventNameMax));
  txpad(t, std::min(length, kEventNameMax), ds->summaryName, kEventNameMax);
}

// Binds and loads the input event data sets of a set.
void loadInputs(eventSet* set, bool datekey) {
  // All inputs are bound before the first one is loaded, and loading then follows the order of the
  // input list.
  evdsbind(set);
  for (eventDataSet* ds = set->inputs; ds != nullptr; ds = ds->nextDataSet) {
    if (datekey) {
      // A DATEKEY step reads DATEKEY rows (and rows without a class) only:
      // the combinations a DATEKEYDATA OUT= writes, and the rows of any
      // other class, are named, not read without a word.
      std::int64_t passedOver = 0;
      evdsdkey(set, ds, &passedOver);
      if (passedOver > 0)
        xmsput(currentSession(), kCatEvent, 489,
               {msgArg::chars(ds->node.fullName.length, ds->node.fullName.text),
                passedOver});
    } else
      evdsloadw(set, ds);
  }
}

// The passes shared by both readers after the set is ready: data
// statements, the inputs bound and loaded, then definitions, dummies,
// occurrences, keys and selections in statement order, then combinations,
// then groups.
void readPasses(eventSet* set, allocatorOps* pool,
                const statementNode* statements, bool datekey) {
  auto kindOf = [datekey](const statementNode& n) {
    return datekey ? datekeyKind(n) : eventKind(n);
  };
  // Data statements are handled first wherever they stand in the step. An EVENTDEF written above
  // an EVENTDATA with an input is therefore still read after that input's events are loaded.
  for (const statementNode* n = statements; n != nullptr; n = n->next)
    if (kindOf(*n) == sData) {
      set->dataStatementSeen = 1;
      if (datekey)
        dkdastm(*n, set, pool);
      else
        evdastm(*n, set, pool);
    }
  loadInputs(set, datekey);
  // One selection list is shared by all selection statements and grows from one to the next. It is
  // freed at the end of this function, so nothing may keep a pointer to it.
  eventName* list = nullptr;
  // Statement order matters within this pass: a key statement can build on a definition written
  // above it, but not on one written below it.
  for (const statementNode* n = statements; n != nullptr; n = n->next) {
    switch (kindOf(*n)) {
      case sDef:
        if (datekey)
          dkdefstm(*n, set, pool);
        else
          evdefstm(*n, set, pool);
        break;
      case sDummy:
        set->dummyStatementSeen = 1;
        evdumstm(*n, set, pool);
        break;
      case sOccur:
        set->occurrenceStatementSeen = 1;
        dkoccstm(*n, set, pool);
        break;
      case sKey:
        keyStatement(*n, set, datekey);
        break;
      case sSelect:
        evselstm(*n, set, &list);
        evsellog(list);
        break;
      // Data statements were handled above, locale statements in dkpars before this call, and
      // combinations and groups follow below.
      default:
        break;
    }
  }
  // Combinations wait until all definitions and keys are in the set, because evcmbstm adds members
  // with kNameNoMake and reports a status of 3. They may thus name events that are defined further
  // down in the step.
  for (const statementNode* n = statements; n != nullptr; n = n->next)
    if (kindOf(*n) == sComb) evcmbstm(*n, set, &list, pool);
  for (const statementNode* n = statements; n != nullptr; n = n->next)
    if (kindOf(*n) == sGroup) evgrpstm(*n, set, &list, pool);
  evnmfree(&list);
}

}  // namespace

// The stored names are fixed fields without a terminator, so the clamped length is passed as the
// precision of the format.
void evsellog(const eventName* list) {
  xlogfmt("%n Current List:");
  for (const eventName* e = list; e != nullptr; e = e->nextName)
    xlogfmt("%.*s required=%d",
            std::clamp<int>(e->nameLength, 0, kEventNameMax),
            msgArg::chars(kEventNameMax, e->name), e->required);
}

eventSet* evpars(eventSet* set, allocatorOps* pool,
                 const statementNode* statements) {
  // Without a set a new one is made, and the pool argument gives way to the set's own pool. A null
  // result means that no set could be made; if evpool fails for an existing set, that set comes
  // back with the statements unread.
  if (set == nullptr) {
    set = evsetnew(pool);
    if (set == nullptr) return nullptr;
    pool = set->pool;
  } else if (evpool(&pool, set) != 0) {
    return set;
  }
  readPasses(set, pool, statements, false);
  return set;
}

void evdastm(const statementNode& node, eventSet* set, allocatorOps* pool) {
  if (node.bit(evdata::output)) {
    set->outputGiven = 1;
    if (set->mode == eventSetMode::kPredefined)
      dkoutadd(set, node, kOutEvents, pool);
    else
      evoutadd(set, node, kOutEvents, pool);
  }
  if (node.bit(evdata::input)) {
    set->inputGiven = 1;
    evinadd(set, node, 1, pool);
  }
}

// Both procedures use this function, so the set's mode chooses the form of the output; dkpars sets
// that mode before the statements are read. An input is only noted here and not attached. The
// returned flag byte is ignored by readPasses.
int evdumstm(const statementNode& node, eventSet* set, allocatorOps* pool) {
  if (node.bit(evdata::output)) {
    set->dummyOutputGiven = 1;
    if (set->mode == eventSetMode::kPredefined)
      dkoutadd(set, node, kOutDummy, pool);
    else
      evoutadd(set, node, kOutDummy, pool);
  }
  if (node.bit(evdata::input)) set->dummyInputGiven = 1;
  return static_cast<int>(flags1(node));
}

void evoutadd(eventSet* set, const statementNode& node, int kind,
              allocatorOps* pool) {
  // Occurrence outputs are turned away here; without this check attach would put any other kind on
  // the occurrence list.
  if (kind != kOutEvents && kind != kOutDummy) return;
  eventDataSet* ds = attach(set, node, kind, pool);
  if (ds == nullptr) return;
  defaultLabel(ds, kind == kOutEvents ? 300 : 310);
  if (kind == kOutDummy) summaryName(ds, node);
}

// A result of 0 also covers a slot that holds no data set, so it does not prove that an input was
// added.
int evinadd(eventSet* set, const statementNode& node, int kind,
            allocatorOps* pool) {
  const optionSlot& s = node.slot(evdata::inputSlot);
  if (s.type != slotDataSet || s.value.handle == nullptr) return 0;
  return evdsadd(set, s.value.handle, kind, pool);
}

void evdefstm(const statementNode& node, eventSet* set, allocatorOps* pool) {
  eventDefinition* d = definitionOf(node, set, pool, kClassSimple);
  // The result can be ignored, because defineFrom unlinks the definition itself when it fails.
  if (d != nullptr) defineFrom(node, set, pool, d, false);
}

void evkeystm(const statementNode& node, eventSet* set, allocatorOps*) {
  keyStatement(node, set, false);
}

int evselstm(const statementNode& node, eventSet* set, eventName** list) {
  const int required = truncated(number(node.slot(event::requiredSlot)));
  const int selOption = truncated(number(node.slot(event::selOptionSlot)));
  auto add = [&](const char* field, int length) {
    const int st = evseladd(set, list, field, required, selOption, 0, kMissing,
                            0, kNameMake);
    // Statuses 3 and 4 are reported and the loops below go on with the next name; any other
    // nonzero status ends the statement at once.
    if (st == 3 || st == 4) reportName(st == 3 ? 304 : 305, length, field);
    return st;
  };
  if (node.bit(event::allEvents)) {
    // Selecting all events passes over combinations, groups and predefined groups, and takes the
    // remaining definitions in set order.
    for (eventDefinition* d = set->first; d != nullptr; d = d->next) {
      if (d->eventClass == kClassComb || d->eventClass == kClassComplex ||
          d->eventClass == kClassPredefComp)
        continue;
      char field[kEventNameMax];
      std::memcpy(field, d->name, kEventNameMax);
      const int st = add(field, d->nameLength);
      if (st != 0 && st != 3 && st != 4) return st;
    }
    return 0;
  }
  char field[kEventNameMax];
  for (int i = 0;; ++i) {
    const int length = nthName(node.slot(event::namesSlot), i, field);
    if (length < 0) break;
    const int st = add(field, length);
    if (st != 0 && st != 3 && st != 4) return st;
  }
  return 0;
}

int evcmbstm(const statementNode& node, eventSet* set, eventName**,
             allocatorOps* pool) {
  eventDefinition* d = definitionOf(node, set, pool, kClassComb);
  if (d == nullptr) return 0;
  int status = 0;
  char field[kEventNameMax + 1] = {};
  for (int i = 0;; ++i) {
    const int length = nthName(node.slot(evdef::membersSlot), i, field);
    if (length < 0) break;
    // A combination may not contain itself. The half-built definition is removed and 9 is
    // returned, so members added before this one are given up as well.
    if (length == d->nameLength && xstcmp(field, d->name, length) == 0) {
      reportName(306, length, field);
      evunlink(set, d, kUnlinkAndFree);
      return 9;
    }
    field[length] = '\0';
    // The status is overwritten for each member, so the function returns that of the last one. An
    // unknown first member followed by a known one is reported, yet the result is 0.
    status = evnameadd(set, &d->members, field, kNameNoMake);
    if (status == 3) reportName(304, length, field);
  }
  // Rule, label and locale are the only options a combination takes over, so applyAttributes is
  // not called here.
  if (node.bit(evdef::rule)) {
    d->g.ruleGiven = 1;
    d->g.ruleValue = truncated(number(node.slot(evdef::ruleSlot)));
  }
  labelAndLocale(node, d);
  return status;
}

int evgrpstm(const statementNode& node, eventSet* set, eventName**,
             allocatorOps* pool) {
  eventDefinition* d = definitionOf(node, set, pool, kClassComplex);
  if (d == nullptr) return 0;
  int status = 0;
  char field[kEventNameMax + 1] = {};
  // GROUP= holds one name (a later GROUP= replaces it as the parser reads
  // it).  A name written after it (`group=quadtrend months`) lands among
  // the statement's own names, and members listed beside it leave it
  // unread: each is named, so that no group is left out in silence.
  int groupLength = 0;
  const char* group = textOf(node.slot(evdef::groupSlot), &groupLength);
  groupLength = std::clamp(groupLength, 0, kEventNameMax);
  const std::string eventName(d->name, static_cast<std::size_t>(std::clamp<int>(
                                           d->nameLength, 0, kEventNameMax)));
  // The count starts at 1 because name 0 is the group's own name, already used by definitionOf.
  for (int i = 1; group != nullptr; ++i) {
    const int length = nthName(node.slot(evdef::nameSlot), i, field);
    if (length < 0) break;
    xmsput(currentSession(), kCatEvent, msgno::event::kGroupNameLeftOut,
           {msgArg::chars(length, field), eventName.c_str()});
  }
  if (group != nullptr && node.bit(evdef::members))
    xmsput(currentSession(), kCatEvent, msgno::event::kGroupBesideMembers,
           {eventName.c_str(), msgArg::chars(groupLength, group)});
  // Listed members take precedence over GROUP=. Unlike in a combination, they are added with
  // kNameMake, and statuses other than 0 and 3 are recorded through xrcset.
  if (node.bit(evdef::members)) {
    for (int i = 0;; ++i) {
      const int length = nthName(node.slot(evdef::membersSlot), i, field);
      if (length < 0) break;
      if (length == d->nameLength && xstcmp(field, d->name, length) == 0) {
        reportName(307, length, field);
        evunlink(set, d, kUnlinkAndFree);
        return 9;
      }
      field[length] = '\0';
      status = evnameadd(set, &d->members, field, kNameMake);
      if (status == 3)
        reportName(msgno::event::kKeyNamesNothing, length, field);
      else if (status != 0)
        xrcset(status, 0);
    }
  } else {
    int length = 0;
    // Without members the group is looked up by name: the GROUP= text if there is one, otherwise
    // the statement's own name in upper case. The length is kept at 0 or more because it is used
    // as an index for the terminator.
    if (group != nullptr) {
      txpad(group, groupLength, field, kEventNameMax);
      length = std::max(txjust(field, kEventNameMax, 'l'), 0);
    } else {
      length = d->nameLength;
      upperField(d->name, length, field);
    }
    field[length] = '\0';
    // evgrpmbr fills the member list from the name. Status 34 turns the definition into a
    // predefined group, which evselstm then skips as well; 32 and 35 are reported with the name,
    // and other failures are recorded.
    status = evgrpmbr(set, nullptr, field, &d->members);
    if (status == 34)
      d->eventClass = kClassPredefComp;
    else if (status == 32 || status == 35)
      reportName(303, length, field);
    else if (status != 0)
      xrcset(status, 0);
  }
  labelAndLocale(node, d);
  return status;
}

eventSet* dkpars(eventSet* set, allocatorOps* pool,
                 const statementNode* statements) {
  if (set == nullptr) {
    // A set made as the predefined set is: its pool, 883/601 when it cannot
    // be had, and the data sets of the EVENTDS option.
    const bool made = pool == nullptr;
    set = evpdset(pool);
    if (set == nullptr) return nullptr;
    // The set is marked as owner of its pools only when the caller supplied none; a caller's pool
    // stays the caller's.
    set->ownsPools = made ? 1 : 0;
    pool = set->pool;
  } else {
    if (evpool(&pool, set) != 0) return set;
    // An existing set that holds no events is passed through evoptds first. The result replaces
    // the pointer and may be null, so callers must use the returned set and not the one they
    // passed in.
    if (set->eventCount == 0) {
      int status = 0;
      set = evoptds(set, pool, &status);
      if (set == nullptr) return nullptr;
    }
  }
  // The mode has to be set before readPasses, because evdumstm picks the DATEKEY form of its
  // output by it.
  set->mode = eventSetMode::kPredefined;
  // Locale statements are read ahead of everything else, since the evlocopt calls for definitions
  // and keys are given this set. Among several statements the last locale text wins, cut to 256
  // characters.
  for (const statementNode* n = statements; n != nullptr; n = n->next) {
    if (datekeyKind(*n) != sLocale) continue;
    int length = 0;
    const char* t = textOf(n->slot(evlocale::localeSlot), &length);
    if (t != nullptr && length > 0) {
      set->localeOn = 1;
      const int kept = std::min(length, 256);
      set->localeLength = static_cast<std::int16_t>(kept);
      txpad(t, kept, set->locale, 256);
    }
    // This is set by each locale statement, even one without a locale text, so a later statement
    // without the option turns it off again.
    set->localeDotRule = n->bit(evlocale::dotRule) ? 1 : 0;
  }
  readPasses(set, pool, statements, true);
  return set;
}

void dkdastm(const statementNode& node, eventSet* set, allocatorOps* pool) {
  if (node.bit(evdata::output)) {
    set->outputGiven = 1;
    dkoutadd(set, node, kOutEvents, pool);
  }
  if (node.bit(evdata::input)) {
    set->inputGiven = 1;
    evinadd(set, node, 1, pool);
  }
}

void dkoccstm(const statementNode& node, eventSet* set, allocatorOps* pool) {
  if (!node.bit(evdata::output)) return;
  set->occurrenceOutputGiven = 1;
  dkoutadd(set, node, kOutOccurrences, pool);
}

void dkdefstm(const statementNode& node, eventSet* set, allocatorOps* pool) {
  int length = 0;
  const char* t = textOf(node.slot(evdef::localeSlot), &length);
  eventLocale field;
  // The locale is checked before the definition is made, so a statement that is passed over leaves
  // nothing in the set.
  if (evlocopt(t, length, t != nullptr, &field, set) == 2) return;
  eventDefinition* d = definitionOf(node, set, pool, kClassDatekey);
  if (d != nullptr) defineFrom(node, set, pool, d, true);
}

void dkoutadd(eventSet* set, const statementNode& node, int kind,
              allocatorOps* pool) {
  if (kind < kOutEvents || kind > kOutOccurrences) return;
  eventDataSet* ds = attach(set, node, kind, pool);
  if (ds == nullptr) return;
  ds->datekeyForm = 2;
  if (kind == kOutEvents) {
    if (node.bit(evdata::predefinedKeys)) {
      ds->predefinedKeysOption = 1;
      // The negative form of the option clears the flag, and a nonzero result from evoptnod clears
      // it again even if the statement asked for the keys. evoptnod is consulted only when the
      // option was written.
      ds->withPredefinedKeys = node.bit(evdata::noPredefinedKeys) ? 0 : 1;
      char* text = nullptr;
      int length = 0;
      if (evoptnod(&text, &length) != 0) ds->withPredefinedKeys = 0;
    }
    if (ds->node.label.length != 0) return;
  }
  defaultLabel(ds, kind == kOutEvents ? 313 : kind == kOutDummy ? 312 : 311);
  if (kind == kOutDummy) summaryName(ds, node);
}

int evstep(const char* procedure, const statementNode* statements,
           const eventStepInput* in) {
  char name[8] = {};
  const std::size_t length = procedure == nullptr ? 0 : std::strlen(procedure);
  // The buffer holds seven letters and a terminator, so longer names are not copied and fail the
  // length tests below. Upper-casing the copy lets the procedure name be written in any case.
  if (length > 0 && length <= 7) std::memcpy(name, procedure, length);
  xstupper(name, static_cast<int>(length <= 7 ? length : 0));
  const bool event = length == 5 && std::memcmp(name, "EVENT", 5) == 0;
  const bool datekey = length == 7 && std::memcmp(name, "DATEKEY", 7) == 0;
  if (!event && !datekey) {
    xrcset(kRcStatements, 0);
    return kRcStatements;
  }
  eventSet* set = event ? evpars(nullptr, nullptr, statements)
                        : dkpars(nullptr, nullptr, statements);
  if (set == nullptr) {
    xrcset(kRcNoMemory, 0);
    return kRcNoMemory;
  }
  // The statements must stay in memory until evdrive returns, because label texts in the set still
  // point into them. The set is freed whatever the status, and the status is passed on unchanged.
  const int status = evdrive(set, in);
  evsetfree(set);
  return status;
}

}  // namespace zov
