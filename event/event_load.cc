// Loading event definitions from a bound event data set: SIMPLE, PREDEF and
// PREDEFCOMP rows first, then COMB rows, then COMPLEX rows; DATEKEY rows of
// the predefined data sets by their own routine.  Rows of one event follow
// each other with the same _NAME_ and _LOCALE_.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "common/blank_text.h"
#include "common/messages.h"
#include "event/event.h"
#include "event/datekey_columns.h"
#include "event/event_columns.h"
#include "event/internal.h"
#include "interval/calendar.h"
#include "numeric/missing.h"
#include "tsdata/dataset_access.h"
#include "zov/bind/datasets.h"
#include "zov/bind/formats.h"
#include "zov/bind/hooks.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"
#include "zov/dataset.h"

namespace zov {

using namespace evinternal;

namespace {

// The row a loader remembers: the name and the whole row.
struct previousRow {
  bool held = false;
  char name[kEventNameMax] = {};
  eventRow row;
  std::int64_t tail[5] = {};

  bool continues(const eventSet* set, const char* current) const {
    return held && padcmp(name, kEventNameMax, current, kEventNameMax) == 0 &&
           padcmp(row.locale, 32, set->row.locale, 32) == 0;
  }
  void take(const eventSet* set, const char* current) {
    held = true;
    std::memcpy(name, current, sizeof name);
    row = set->row;
    std::memcpy(tail, set->rowTail, sizeof tail);
  }
};

// The status of a row skipped for a cell outside its column's rule: the
// row is not the previous one of its event.
constexpr int kRowSkipped = 16;

bool dot(const char* text, int width) {
  return padcmp(".", 1, text, trimlen(text, width)) == 0;
}

void endBeforeStart(int kind, const char* name, int length) {
  const int number = kind == kTimeDate       ? 467
                     : kind == kTimeDatetime ? 468
                     : kind == kTimeObs      ? 469
                                             : 470;
  xmsput(currentSession(), kCatEvent, number, {msgArg::chars(length, name)});
}

eventKey keyOf(const eventRow& r) {
  eventKey k;
  k.length = static_cast<std::int16_t>(trimlen(r.keyName, 32));
  std::memcpy(k.text, r.keyName, sizeof k.text);
  return k;
}

// The attribute step of a new definition (the last one of the row's name).
int attributes(eventSet* set, const char* name) {
  const eventRow& r = set->row;
  int n = 0;
  int st = 0;
  eventDefinition* d = evfindn(set, name, &n, &st);
  if (d == nullptr) return st;
  eventAttrValues v;
  evattrinit(&v);
  v.value = r.valueNumber;
  // The cells were checked by their columns' rules as the row was read
  // (cellsKept): a duration is a whole number from 0, or -1 for .A, to the
  // end of the series.
  v.durBefore = r.durBeforeNumber;
  v.durAfter = r.durAfterNumber;
  v.shift = r.shiftNumber;
  v.tcParm = r.tcParmNumber;
  // The words were judged by their columns as the row was read: a word no
  // column knows was named there and is blank here, so that the event
  // keeps the column's default.
  v.type = evtypcd(r.typeText, trimlen(r.typeText, 32));
  if (!dot(r.locale, 32)) {
    d->g.localeGiven = 1;
    d->localeLength = static_cast<std::int16_t>(trimlen(r.locale, 32));
    std::memcpy(d->locale, r.locale, 32);
    d->g.givenLocaleLength = d->localeLength;
    std::memcpy(d->g.givenLocale, r.locale, 32);
  }
  if (!dot(r.label, 256)) {
    d->g.labelGiven = 1;
    d->labelKind = 1;
    d->g.givenLabelLength = trimlen(r.label, 256);
    std::memcpy(d->labelBuffer, r.label, 256);
    d->g.givenLabelText = d->labelBuffer;
  }
  auto interval = [](const char* text, std::int32_t* given,
                     intervalDescriptor* out) {
    if (dot(text, 32) || trimlen(text, 32) == 0) return;
    *given = 1;
    *out = intervalDescriptor{};
    zintprs(text, trimlen(text, 32), out);
  };
  interval(r.pulseText, &d->g.pulseGiven, &d->g.pulseInterval);
  interval(r.periodText, &d->g.periodGiven, &d->g.periodInterval);
  auto slope = [](const char* text) {
    const int n = trimlen(text, 32);
    if (padcmp("DECAY", 5, text, n) == 0) return 1.0;
    if (padcmp("GROWTH", 6, text, n) == 0) return 2.0;
    return kMissing;
  };
  if (!dot(r.slopeBeforeText, 32)) v.slopeBefore = slope(r.slopeBeforeText);
  if (!dot(r.slopeAfterText, 32)) v.slopeAfter = slope(r.slopeAfterText);
  v.rule = evrulcd(&r);
  evattrput(set, name, &v);
  return st;
}

// The timings of a SIMPLE or DATEKEY row continuing its event: added to the
// last definition of the name (or its key when the row gives no start).
int continueTimings(eventSet* set, const char* name, int nameLength) {
  std::int64_t count = 0;
  double* values = nullptr;
  int kind = 0;
  const int tl = evtmlist(&set->row, &count, &values, &kind, set->pool);
  int st = 0;
  if (tl == 15) {
    endBeforeStart(kind, name, nameLength);
    st = 15;
  } else if (tl == -4) {
    const eventKey key = keyOf(set->row);
    st = evaddkey(set, name, &key, kAddToLast);
  } else {
    st = evaddtim(set, nullptr, name, values, tl == 0 ? count : 0, kind,
                  kAddToLast);
  }
  evblkfree(set->pool, values);
  return st;
}

// A new SIMPLE (or DATEKEY) definition from the row: 15 when its timing
// ends before it starts (reported, nothing made), else evnewsmp's status.
int newSimple(eventSet* set, const char* name, int nameLength) {
  std::int64_t count = 0;
  double* values = nullptr;
  int kind = 0;
  const int tl = evtmlist(&set->row, &count, &values, &kind, set->pool);
  if (tl == 15) {
    endBeforeStart(kind, name, nameLength);
    return 15;
  }
  const eventKey key = keyOf(set->row);
  const int st = evnewsmp(set, nullptr, name, tl == 0 ? values : nullptr,
                          tl == 0 ? count : 0, kind, &key);
  evblkfree(set->pool, values);
  return st;
}

// Reads the data set from its first row: true while a row was read into
// the set's row, trimmed; `name` and `cls` describe it.  `written` keeps
// the row as the data set gives it, before its words are put in upper
// case, so that a message quotes a word as it was written.
struct rowReader {
  eventSet* set;
  eventDataSet* dataSet;
  eventRow written{};
  char name[kEventNameMax] = {};
  int nameLength = 0;
  int cls = 0;
  std::int64_t rowNumber = 0;
  std::int64_t unknownClasses = 0;  // rows of no class the reader knows

  void rewind() {
    xbyrwnd(dataSet->request.dataSet, 66);
    rowNumber = 0;
  }
  bool next() {
    if (dsnext(&dataSet->request, dataSet->list) == nullptr) return false;
    ++rowNumber;
    written = set->row;
    evrowtrim(&set->row);
    cls = evclscd(&set->row);
    nameLength = trimlen(set->row.name, 32);
    txpad(set->row.name, nameLength, name, kEventNameMax);
    return true;
  }
};

// The text of a text cell of the row just read at `offset`, as the data
// set gives it (without its leading and trailing blanks).
std::string_view textWritten(const rowReader& in, std::size_t offset,
                             int width) {
  const char* cell = reinterpret_cast<const char*>(&in.written) + offset;
  std::string_view t(cell, static_cast<std::size_t>(width));
  while (!t.empty() && (t.front() == ' ' || t.front() == '\0'))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0'))
    t.remove_suffix(1);
  return t;
}

std::string_view wordWritten(const rowReader& in, const eventColumnRule& c) {
  return textWritten(in, c.offset, c.width);
}

// A number cell against its column's rule: taken, or blank (not given).  A
// missing value read from a cell written as a number no value holds (nan,
// inf), whether the column is numeric or a text bound as a number, or as
// no number at all (a text bound as a number), is outside every rule, as a
// NaN or an infinity is.
bool cellKept(const eventColumnRule& c, double x) {
  const cellVerdict v = judgeCell(c, x);
  return v == cellVerdict::taken || v == cellVerdict::blank;
}

// An end of timings without its interval, and an interval without its
// end, named; the interval without an end is dropped: it gives nothing.
void intervalsWithoutEnd(const rowReader& in) {
  auto* row = reinterpret_cast<unsigned char*>(&in.set->row);
  const auto& set = in.dataSet->node.fullName;
  for (const eventTimingColumns& t : kEventTimings) {
    const double end = *reinterpret_cast<double*>(row + t.endOffset);
    const bool intervalBlank =
        t.intervalNumber
            ? notFinite(*reinterpret_cast<double*>(row + t.intervalOffset))
            : dot(reinterpret_cast<char*>(row + t.intervalOffset), 32) ||
                  trimlen(reinterpret_cast<char*>(row + t.intervalOffset),
                          32) == 0;
    if (!notFinite(end) && intervalBlank) {
      const std::string value = columnCellText(end);
      xmsput(currentSession(), kCatEvent, msgno::event::kEndWithoutInterval,
             {in.rowNumber, msgArg::chars(set.length, set.text),
              msgArg::chars(in.nameLength, in.name), t.end,
              msgArg::chars(static_cast<int>(value.size()), value.c_str()),
              t.interval});
    }
    if (!notFinite(end) || intervalBlank) continue;
    std::string given;
    if (t.intervalNumber) {
      double* cell = reinterpret_cast<double*>(row + t.intervalOffset);
      if (notFinite(*cell)) continue;
      given = columnCellText(*cell);
      *cell = kMissing;
    } else {
      char* cell = reinterpret_cast<char*>(row + t.intervalOffset);
      if (dot(cell, 32) || trimlen(cell, 32) == 0) continue;
      given = textWritten(in, t.intervalOffset, 32);
      txpad(".", 1, cell, 32);
    }
    xmsput(currentSession(), kCatEvent, msgno::event::kIntervalWithoutEnd,
           {in.rowNumber, msgArg::chars(set.length, set.text),
            msgArg::chars(in.nameLength, in.name), t.interval,
            msgArg::chars(static_cast<int>(given.size()), given.c_str()),
            t.end});
  }
}

// Names a cell of the row just read that is outside its column's rule:
// the row, the data set, the event, the column, the value, the rule and
// what is done (the row skipped, or the value not used).
void cellNamed(const rowReader& in, const eventColumnRule& c,
               std::string_view value) {
  const std::string rule = columnRuleText(c);
  const auto& set = in.dataSet->node.fullName;
  xmsput(currentSession(), kCatEvent,
         c.bad == badCell::rowSkipped ? msgno::event::kCellRowSkipped
                                      : msgno::event::kCellNotUsed,
         {in.rowNumber, msgArg::chars(set.length, set.text),
          msgArg::chars(in.nameLength, in.name), c.name,
          msgArg::chars(static_cast<int>(value.size()), value.data()),
          rule.c_str()});
}

// Names the row just read, whose _CLASS_ is none the reader knows (the
// row is skipped: its class chooses how it is read).
void unknownClassNamed(rowReader& in) {
  if (++in.unknownClasses > kEventClassesNamed) return;
  const eventColumnRule& c = eventColumnOf(cClass);
  cellNamed(in, c, wordWritten(in, c));
}

// After the data set is read: the rows of an unknown class not named.
void unknownClassesCounted(const rowReader& in) {
  if (in.unknownClasses <= kEventClassesNamed) return;
  const auto& set = in.dataSet->node.fullName;
  const std::string words = columnRuleText(eventColumnOf(cClass));
  xmsput(currentSession(), kCatEvent, msgno::event::kClassesNotNamed,
         {msgArg::chars(set.length, set.text),
          in.unknownClasses - kEventClassesNamed, words.c_str(),
          kEventClassesNamed});
}

// Checks every cell of the row just read by its column's rule: a cell
// outside it is named with the row.  A timing cell outside its rule skips
// the row (its other cells are then not looked at); another is taken as
// blank.  A blank number cell then gives what its column's blank means
// (eventCellGives): a duration 0, as the column left out, and the
// event keeps its default for another.  A word no column of words
// knows is outside its rule (the _CLASS_, which chooses how the row is
// read, is judged where the row's class is).  An interval given without
// an end is named and dropped before the words are judged, so that an
// interval that gives nothing skips no row.  False when the row is
// skipped.
bool cellsKept(const rowReader& in) {
  auto* row = reinterpret_cast<unsigned char*>(&in.set->row);
  const auto numbers = [&](badCell bad) {
    bool any = false;
    for (const eventColumnRule& c : kEventColumns) {
      if (!eventCellNumber(c) || c.bad != bad) continue;
      double* cell = reinterpret_cast<double*>(row + c.offset);
      if (cellKept(c, *cell)) continue;
      any = true;
      cellNamed(in, c, columnCellText(*cell));
      if (bad == badCell::notUsed) *cell = kMissing;
    }
    return any;
  };
  const auto words = [&](badCell bad) {
    bool any = false;
    for (const eventColumnRule& c : kEventColumns) {
      if (c.holds != cellHolds::word || c.flag == cClass || c.bad != bad)
        continue;
      char* cell = reinterpret_cast<char*>(row + c.offset);
      const std::string_view text(cell, static_cast<std::size_t>(
                                            trimlen(cell, c.width)));
      if (judgeCell(c, text) != cellVerdict::unknownWord) continue;
      any = true;
      cellNamed(in, c, wordWritten(in, c));
      if (bad == badCell::notUsed) txpad(".", 1, cell, c.width);
    }
    return any;
  };
  if (numbers(badCell::rowSkipped)) return false;
  intervalsWithoutEnd(in);
  if (words(badCell::rowSkipped)) return false;
  numbers(badCell::notUsed);
  words(badCell::notUsed);
  for (const eventColumnRule& c : kEventColumns) {
    if (!eventCellNumber(c)) continue;
    double* cell = reinterpret_cast<double*>(row + c.offset);
    *cell = eventCellGives(c, *cell);
  }
  return true;
}


int loadedSlot(eventDataSet* ds, const eventSet* set, bool* already) {
  *already = false;
  int i = 0;
  for (; i < kEventLoadedSlots && ds->loadedBy[i] != nullptr; ++i)
    if (ds->loadedBy[i] == set) *already = true;
  return i;
}

// A member key of a continuing COMB or COMPLEX row ("." names none).
int addMemberOfRow(eventSet* set, const char* name, int mode) {
  if (dot(set->row.keyName, 32)) return 0;
  int n = 0;
  int st = 0;
  eventDefinition* d = evfindn(set, name, &n, &st);
  if (d == nullptr) return st;
  char member[kEventNameMax];
  txpad(set->row.keyName, trimlen(set->row.keyName, 32), member, kEventNameMax);
  return evnameadd(set, &d->members, member, mode);
}

}  // namespace

void evdsload(eventSet* set, eventDataSet* ds, std::int64_t* datekeyRows) {
  if (set == nullptr || ds == nullptr || ds->request.dataSet == nullptr ||
      ds->bound == 0)
    return;
  bool already = false;
  const int slot = loadedSlot(ds, set, &already);
  if (already) return;
  evrowdflt(&set->row);
  rowReader in{set, ds};
  for (int pass = 1; pass <= 3; ++pass) {
    previousRow previous;
    in.rewind();
    bool ended = false;
    while (!ended && in.next()) {
      const char* name = in.name;
      const int length = in.nameLength;
      const int cls = in.cls;
      int st = 0;
      if (pass == 1) {
        if (length == 0) {
          xmsput(currentSession(), kCatEvent, msgno::event::kEmptyName, {});
        } else if (cls == kClassComb || cls == kClassComplex) {
          // Loaded by the later passes.
        } else if (cls == kClassDatekey) {
          // Never loaded here: DATEKEY events come from the EVENTDS option
          // and DATEKEYDATA IN=.
          if (datekeyRows != nullptr) *datekeyRows += 1;
        } else if (cls == kClassUnknown) {
          unknownClassNamed(in);
        } else if (!cellsKept(in)) {
          st = kRowSkipped;
        } else if (previous.continues(set, name)) {
          st = evrowcmp(&previous.row, &set->row);
          if (cls == kClassNone || cls == kClassSimple) {
            // The timings are added even when the attributes differ.
            const int added = continueTimings(set, name, length);
            if (st == 0) st = added;
          }
        } else if (cls == kClassPredef || cls == kClassPredefComp) {
          const eventKey key = keyOf(set->row);
          evnewpre(set, nullptr, name, &key);
          if (cls == kClassPredefComp) {
            int n = 0;
            int found = 0;
            if (eventDefinition* d = evfindn(set, name, &n, &found)) {
              d->eventClass = kClassPredefComp;
              set->regressorEventCount -= 1;
            }
          }
          st = attributes(set, name);
        } else {
          // A new SIMPLE event.  A timing that ends before it starts skips
          // this row only; the rows after it are still loaded.
          st = newSimple(set, name, length);
          if (st != 0 && st != 15) ended = true;
          if (st == 0) st = attributes(set, name);
        }
      } else if (pass == 2) {
        if (length == 0 || cls != kClassComb) {
          // not this pass's
        } else if (!cellsKept(in)) {
          st = kRowSkipped;
        } else if (previous.continues(set, name)) {
          st = evrowcmp(&previous.row, &set->row);
          const int added = addMemberOfRow(set, name, kNameKeep);
          if (st == 0 && added != 4) st = added;
        } else {
          const eventKey key = keyOf(set->row);
          evnewcmb(set, nullptr, name, &key);
          st = attributes(set, name);
        }
      } else {
        if (length == 0) {
          xmsput(currentSession(), kCatEvent, msgno::event::kEmptyName, {});
        } else if (cls != kClassComplex) {
          // not this pass's
        } else if (!cellsKept(in)) {
          st = kRowSkipped;
        } else if (previous.continues(set, name)) {
          st = evrowcmp(&previous.row, &set->row);
          const int added = addMemberOfRow(set, name, kNameMake);
          if (st == 0 && added != 4) st = added;
        } else {
          const eventKey key = keyOf(set->row);
          evnewcpx(set, nullptr, name, &key);
          st = attributes(set, name);
        }
      }
      if (st == 0) previous.take(set, name);
    }
  }
  unknownClassesCounted(in);
  if (slot < kEventLoadedSlots) ds->loadedBy[slot] = set;
}

void evdsloadw(eventSet* set, eventDataSet* ds) {
  std::int64_t datekeyRows = 0;
  evdsload(set, ds, &datekeyRows);
  if (datekeyRows > 0)
    xmsput(currentSession(), kCatEvent, msgno::event::kDatekeyRowsNotRead,
           {msgArg::chars(ds->node.fullName.length, ds->node.fullName.text),
            datekeyRows});
}

int evattrput(eventSet* set, const char* name, const eventAttrValues* v) {
  if (set == nullptr) return 2;
  int n = 0;
  int st = 0;
  eventDefinition* d = evfindn(set, name, &n, &st);
  if (d == nullptr) return 3;
  // In this order; values that are not given leave the definition as it is.
  const std::pair<double, int> given[] = {{v->type, kGivenType},
                                          {v->value, kGivenValue},
                                          {v->pulse, kGivenPulse},
                                          {v->period, kGivenPeriod},
                                          {v->durBefore, kGivenDurBefore},
                                          {v->durAfter, kGivenDurAfter},
                                          {v->shift, kGivenShift},
                                          {v->slopeBefore, kGivenSlopeBefore},
                                          {v->slopeAfter, kGivenSlopeAfter},
                                          {v->tcParm, kGivenTcParm},
                                          {v->rule, kGivenRule}};
  for (const auto& [value, code] : given)
    if (!notFinite(value)) setGiven(d, code, value);
  return 0;
}

namespace {

eventDefinition* byMode(eventSet* set, const char* name, int mode, int* st) {
  if (mode == kAddToLast) {
    int n = 0;
    return evfindn(set, name, &n, st);
  }
  return evfind(set, name, st);
}

// Grows a block of a definition; null (reported, 1016) when it cannot.
void* grow(allocatorOps* pool, void* block, std::size_t oldBytes,
           std::size_t newBytes) {
  void* b = xmprealloc(pool, block, static_cast<std::int64_t>(oldBytes),
                       static_cast<std::int64_t>(newBytes), 4);
  if (const int code = xcdpend(); code != 0 || b == nullptr) {
    if (code != 0) xcdmsg(code);
    xrcset(kRcNoMemory, kRcKindPlain);
    return nullptr;
  }
  return b;
}

}  // namespace

int evaddtim(eventSet* set, allocatorOps*, const char* name,
             const double* values, std::int64_t count, int kind, int mode) {
  if (count <= 0) return 0;
  if (set == nullptr) return 2;
  int st = 0;
  eventDefinition* d = byMode(set, name, mode, &st);
  if (d == nullptr) return 3;
  allocatorOps* pool = d->timingPool;
  if (const int p = evpool(&pool, set); p != 0) return p;
  const auto old = static_cast<std::size_t>(d->timingCount);
  const auto add = static_cast<std::size_t>(count);
  const auto lists = static_cast<std::size_t>(d->timingListCount);
  auto* t =
      static_cast<double*>(grow(pool, d->timings, old * 8, (old + add) * 8));
  if (t == nullptr) return kRcNoMemory;
  d->timings = t;
  auto* k = static_cast<double*>(
      grow(pool, d->timingKinds, old * 8, (old + add) * 8));
  if (k == nullptr) return kRcNoMemory;
  d->timingKinds = k;
  auto* s = static_cast<std::int32_t*>(
      grow(pool, d->timingListSizes, lists * 4, (lists + 1) * 4));
  if (s == nullptr) return kRcNoMemory;
  d->timingListSizes = s;
  std::memcpy(t + old, values, add * 8);
  for (std::size_t i = 0; i < add; ++i) k[old + i] = kind * 256.0;
  s[lists] = static_cast<std::int32_t>(count);
  d->timingCount += static_cast<std::int32_t>(count);
  d->timingListCount += 1;
  d->timingPool = pool;
  return 0;
}

int evaddkey(eventSet* set, const char* name, const eventKey* key, int mode) {
  if (set == nullptr) return 2;
  const eventSet* reference = referenceSet(set);
  if (evpdcode(key->text, reference) == 0) return 13;
  int st = 0;
  eventDefinition* d = byMode(set, name, mode, &st);
  if (d == nullptr) return 3;
  const int code = keyCodeOf(key->text, reference, d);
  if (code == 0) return 13;
  allocatorOps* pool = d->keyPool;
  if (const int p = evpool(&pool, set); p != 0) return p;
  const auto n = static_cast<std::size_t>(d->keyCount);
  auto* keys = static_cast<eventKey*>(
      grow(pool, d->keys, n * sizeof(eventKey), (n + 1) * sizeof(eventKey)));
  if (keys == nullptr) return kRcNoMemory;
  d->keys = keys;
  auto* codes =
      static_cast<std::int32_t*>(grow(pool, d->keyCodes, n * 4, (n + 1) * 4));
  if (codes == nullptr) return kRcNoMemory;
  d->keyCodes = codes;
  keys[n] = *key;
  keys[n].length =
      static_cast<std::int16_t>(std::clamp<int>(key->length, 0, kEventNameMax));
  xstupper(keys[n].text, keys[n].length);
  codes[n] = code;
  d->keyCount += 1;
  d->keyPool = pool;
  return 0;
}

void evdkrow(eventSet* set, eventDataSet*, int merge) {
  const int length = trimlen(set->row.name, 32);
  char name[kEventNameMax];
  txpad(set->row.name, length, name, kEventNameMax);
  if (merge == 1) {
    continueTimings(set, name, length);
    return;
  }
  if (newSimple(set, name, length) != 0) return;
  int n = 0;
  int st = 0;
  if (eventDefinition* d = evfindn(set, name, &n, &st))
    d->eventClass = kClassDatekey;
  attributes(set, name);
}

namespace {

// Names the cells of a DATEKEY row in the columns a DATEKEY event does not
// take (a text that is blank or ".", a missing number, is not given).
void datekeyCellsNotTaken(const rowReader& in) {
  const auto* row = reinterpret_cast<const unsigned char*>(&in.set->row);
  for (const eventColumnRule& c : kEventColumns) {
    if (std::find(std::begin(kDatekeyColumnsNotTaken),
                  std::end(kDatekeyColumnsNotTaken),
                  c.name) == std::end(kDatekeyColumnsNotTaken))
      continue;
    std::string value;
    if (eventCellNumber(c)) {
      const double v = *reinterpret_cast<const double*>(row + c.offset);
      if (isMissing(v)) continue;
      value = columnCellText(v);
    } else {
      const char* text = reinterpret_cast<const char*>(row + c.offset);
      const int length = trimlen(text, c.width);
      if (length == 0 || dot(text, c.width)) continue;
      value = wordWritten(in, c);
    }
    const auto& set = in.dataSet->node.fullName;
    xmsput(currentSession(), kCatX12, 9657,
           {in.rowNumber, msgArg::chars(set.length, set.text),
            msgArg::chars(in.nameLength, in.name), c.name, value.c_str()});
  }
}

}  // namespace

void evdsclass(eventSet* set, eventDataSet* ds, const int* classes,
               int classCount, int blankClass, std::int64_t* passedOver) {
  if (set == nullptr || ds == nullptr || ds->request.dataSet == nullptr ||
      ds->bound == 0)
    return;
  evrowdflt(&set->row);
  const bool filter = set->localeOn != 0 && !(set->localeLength == 1 &&
                                              xstcmp(set->locale, ".", 1) == 0);
  rowReader in{set, ds};
  previousRow previous;
  in.rewind();
  while (in.next()) {
    int st = 0;
    if (in.nameLength == 0) {
      xmsput(currentSession(), kCatEvent, msgno::event::kEmptyName, {});
    } else if (std::find(classes, classes + classCount, in.cls) !=
               classes + classCount) {
      const eventRow& r = set->row;
      bool taken = true;
      if (filter) {
        const bool same = r.localeLength == set->localeLength &&
                          xstcmp(r.locale, set->locale, r.localeLength) == 0;
        const bool dotted = r.localeLength == 1 && r.locale[0] == '.' &&
                            set->localeDotRule == 0;
        taken = same || dotted;
      }
      if (taken && !cellsKept(in)) {
        taken = false;
        st = kRowSkipped;
      }
      if (taken) {
        const int cls = in.cls == kClassNone ? blankClass : in.cls;
        int merge = 0;
        if (previous.continues(set, in.name)) {
          merge = 1;
          st = evrowcmp(&previous.row, &set->row);
        }
        if (cls == kClassDatekey) {
          datekeyCellsNotTaken(in);
          evdkrow(set, ds, merge);
        }
      }
    } else if (in.cls == kClassUnknown) {
      unknownClassNamed(in);
    } else if (passedOver != nullptr) {
      *passedOver += 1;
    }
    if (st == 0) previous.take(set, in.name);
  }
  unknownClassesCounted(in);
}

}  // namespace zov
