// Writers of a set: its definitions as an event data set (the 25 columns
// the loader reads), its regressors as dummy data sets (one variable per
// event beside the series' time ID) and the observations at which each
// event occurs as occurrence data sets.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/blank_text.h"
#include "common/messages.h"
#include "common/parsed_lists.h"
#include "event/event_columns.h"
#include "event/place.h"
#include "interval/infer.h"
#include "interval/step.h"
#include "tsdata/dataset_access.h"
#include "zov/bind/datasets.h"
#include "zov/bind/locale.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/bind/utility.h"
#include "zov/codes.h"

namespace zov {

using namespace evinternal;

namespace {

// Written in the order of the columns' table (the label last).
using outColumn = eventColumnRule;
constexpr const auto& kOut = kEventColumns;

bool producesRegressor(const eventDefinition* d) {
  return d->eventClass != kClassComplex && d->eventClass != kClassPredefComp;
}

// A variable description: name, label text, type and width, format.
variableDescription describe(const char* name, int nameLength,
                             const char* label, int labelLength, int width,
                             const char* format) {
  variableDescription v;
  xdsvinit(&v);
  v.nameLength = static_cast<std::int16_t>(
      std::min(nameLength, static_cast<int>(sizeof v.name)));
  std::memcpy(v.name, name, static_cast<std::size_t>(v.nameLength));
  v.labelLength = static_cast<std::int16_t>(
      std::max(0, std::min(labelLength, static_cast<int>(sizeof v.label))));
  std::memcpy(v.label, label, static_cast<std::size_t>(v.labelLength));
  v.type = width == 8 ? kNumeric : kCharacter;
  v.length = width;
  if (format != nullptr) {
    v.formatNameLength = static_cast<std::int16_t>(std::strlen(format));
    std::memcpy(v.formatName, format,
                static_cast<std::size_t>(v.formatNameLength));
    v.formatWidth =
        static_cast<std::int16_t>(std::strcmp(format, "DATE") == 0 ? 9 : 0);
  }
  return v;
}

// A message text of catalogue 883 with arguments, formatted for a label.
int labelText(int number, char* buffer, int size, msgArgs args = {}) {
  const int n = xmsfmt(currentSession(), buffer, size, kCatEvent, number, args);
  return std::max(0, std::min(n, size - 1));
}

// A catalogue text as it stands (no arguments): its length and text.
msgArg catalogueText(int number) {
  const char* text = nullptr;
  int length = 0;
  if (xmstext(kCatEvent, number, &text, &length) != 0 || text == nullptr)
    return msgArg::chars(0, "");
  return msgArg::chars(length, text);
}

bool pending() {
  if (const int code = xcdpend(); code != 0) {
    xcdmsg(code);
    return true;
  }
  return false;
}

void setText(std::int16_t* length, char* field, int width, const char* text,
             int n) {
  n = std::max(0, std::min(n, width));
  txpad(text, n, field, width);
  *length = static_cast<std::int16_t>(n);
}

void setDot(std::int16_t* length, char* field, int width = 32) {
  setText(length, field, width, ".", 1);
}

// The name text of an interval, at most 16 characters, or ".".
void intervalText(std::int16_t* length, char* field,
                  const intervalDescriptor& d, bool given) {
  setDot(length, field);
  if (!given || d.code == 0) return;
  char text[32];
  int n = sizeof text;
  if (zinttxt(text, &n, &d) == 0)
    setText(length, field, 32, text, std::min(n, 16));
}

// The time ID variable of a dummy or occurrence data set.
variableDescription timeIdVariable(const eventInput* input) {
  if (input != nullptr && input->id.nameLength > 0) {
    variableDescription v = input->id;
    v.hostNumber = 0;
    v.hostOffset = 0;
    return v;
  }
  char label[256];
  const int n = xmsfmt0(label, sizeof label, kCatEvent, 440, {});
  variableDescription v =
      describe("_TIMEID_", 8, label, std::max(0, std::min(n, 255)), 8, nullptr);
  if (input != nullptr) {
    v.formatNameLength = input->id.formatNameLength;
    std::memcpy(v.formatName, input->id.formatName, sizeof v.formatName);
    v.formatWidth = input->id.formatWidth;
    v.formatDecimals = input->id.formatDecimals;
  }
  return v;
}

void resetTimings(eventRow* r) { evrowdt0(r); }

// One attribute block of a SIMPLE, DATEKEY or PREDEF definition.
void attributeColumns(eventRow* r, const eventDefinition* d) {
  evtyptx(r, d);
  r->valueNumber = d->value;
  intervalText(&r->pulseTextLength, r->pulseText, d->pulse,
               d->g.pulseGiven != 0);
  evslptx(r, d);
  r->shiftNumber = d->shift;
  r->tcParmNumber = d->tcParm;
  r->ruleTextLength = static_cast<std::int16_t>(evrultx(d->rule, r->ruleText));
  intervalText(&r->periodTextLength, r->periodText, d->period,
               d->g.periodGiven != 0);
}

// Whether the timing columns of the row load back to exactly the n values
// of a group: the same values in the same order, repeats included. `d` is
// the interval the row names; a row whose interval counts other than n
// steps from its start to its end is refused before any list is made.
bool reloadsExactly(const eventRow* r, const double* v, int n,
                    const intervalDescriptor& d, allocatorOps* pool) {
  if (d.code == 0) return false;
  const double steps = zintck2(&d, v[0], v[n - 1]);
  if (notFinite(steps) || std::trunc(steps) + 1 != n) return false;
  std::int64_t count = 0;
  double* values = nullptr;
  int kind = 0;
  const int status = evtmlist(r, &count, &values, &kind, pool);
  const bool same = status == 0 && count == n && values != nullptr &&
                    std::equal(v, v + n, values);
  if (values != nullptr) evblkfree(pool, values);
  return same;
}

// One timing group of g values into the timing columns: its start, and for
// two or more values its end and the interval inferred from them. True
// when the row gives back the group's values when it is read; a group of
// two or more whose values the interval does not give back exactly (a
// value repeated, a gap, a month's end) needs one row per value.
bool timingGroup(eventRow* r, const double* v, int g, int kind,
                 allocatorOps* pool) {
  resetTimings(r);
  intervalDescriptor d;
  const auto infer = [&](char letter) {
    if (g == 2) {
      zintinf2(v[0], v[1], letter, &d, nullptr);
    } else {
      zintinf(v, g, &d, nullptr);
    }
  };
  switch (kind) {
    case kTimeDate:
      r->startDate = v[0];
      if (g > 1) {
        r->endDate = v[g - 1];
        infer('d');
        intervalText(&r->dateIntervalLength, r->dateInterval, d, true);
      }
      break;
    case kTimeOfDay:
      // A time of day places nothing on a time index, and no column holds
      // it: in the datetime columns it would come back as a datetime on
      // 1 January 1960, which a series of that day places. The row keeps
      // the event with its timing columns missing, and the event read
      // back places nothing, as the time of day did.
      return true;
    case kTimeDatetime:
      r->startDt = v[0];
      if (g > 1) {
        r->endDt = v[g - 1];
        infer('s');
        intervalText(&r->dtIntervalLength, r->dtInterval, d, true);
      }
      break;
    case kTimeObs:
      r->startObs = v[0];
      if (g > 1) {
        r->endObs = v[g - 1];
        infer('o');
        r->obsInterval = d.multiplier;
        // Read back as a step of that many observations.
        const std::int32_t m = d.code != 0 ? d.multiplier : 0;
        d = intervalDescriptor{};
        if (m > 0) {
          zintprs("OBS", 3, &d);
          d.multiplier = m;
        }
      }
      break;
    default:
      return true;
  }
  return g == 1 || reloadsExactly(r, v, g, d, pool);
}

void put(eventDataSet* out) { dswrite(&out->request, out->list); }

// The timing rows of a SIMPLE or DATEKEY definition, its other columns set:
// one row per timing group, or one per value of a group that its one row
// would not give back. The number of rows written.
std::int64_t timingRows(eventSet* set, eventDataSet* out,
                        const eventDefinition* d) {
  eventRow* r = &set->writer.row;
  std::int64_t rows = 0;
  int at = 0;
  for (int l = 0; l < d->timingListCount && d->timingListSizes != nullptr;
       ++l) {
    const int g = d->timingListSizes[l];
    if (g <= 0 || at + g > d->timingCount) break;
    const double* v = d->timings + at;
    const int kind = static_cast<int>(d->timingKinds[at] / 256);
    if (kind == kTimeOfDay)
      xmsput(currentSession(), kCatEvent, 488,
             {msgArg::chars(d->nameLength, d->name)});
    if (timingGroup(r, v, g, kind, set->pool)) {
      put(out);
      ++rows;
    } else {
      for (int i = 0; i < g; ++i) {
        timingGroup(r, v + i, 1, kind, set->pool);
        put(out);
        ++rows;
      }
    }
    at += g;
  }
  resetTimings(r);
  return rows;
}

// A locale column from a definition's given locale, else ".".
void localeColumn(eventRow* r, const eventDefinition* d) {
  if (d->g.localeGiven != 0)
    setText(&r->localeLength, r->locale, 32, d->g.givenLocale,
            d->g.givenLocaleLength);
  else
    setDot(&r->localeLength, r->locale);
}

// Throttled notes of the dummy writer.
void regressorNote(eventSet* set, int number, const eventDefinition* d) {
  if (set->duplicateWarnings > set->duplicateWarnLimit) return;
  xmsput(currentSession(), kCatEvent, number,
         {msgArg::chars(d->nameLength, d->name)});
  set->duplicateWarnings += 1;
}

// The regressor of a definition over the index from the set's pool; null
// only when no values could be had.
double* regressorOf(eventSet* set, eventDefinition* d,
                    const eventTimeIndex* index, int* status,
                    eventRegressor* summary, combinationStop* stop = nullptr) {
  double* values = nullptr;
  *status = evregdStopped(set, d, index, &values, set->pool, stop);
  if (values == nullptr) return nullptr;
  summary->values = values;
  summary->count = index->count;
  evregsum(summary);
  return values;
}

// The time value of observation i of the index.
double timeOf(const eventTimeIndex* index, std::int64_t i) {
  const intervalDescriptor& I = index->interval.interval;
  if (I.code == kIntObs || I.code == kIntNone)
    return static_cast<double>(i + 1);
  double base = 0;
  if (!baseOf(index, &base)) return kMissing;
  return zintnxa(&I, base, static_cast<double>(i), "Begin", nullptr);
}

// A sum of the events beyond the largest double cannot be written: its
// cell is left missing (no INF reaches a row), the first such row is named in
// an error with the events that are not zero there and the largest of their
// values, and the step fails.
void refuseOverflowingSums(eventSet* set, const eventDataSet* out,
                           const eventTimeIndex* index,
                           const std::vector<double*>& columns,
                           std::vector<double>& summary) {
  std::int64_t first = -1, rows = 0;
  for (std::size_t i = 0; i < summary.size(); ++i)
    if (std::isinf(summary[i])) {
      if (first < 0) first = static_cast<std::int64_t>(i);
      summary[i] = kMissing;
      ++rows;
    }
  if (first < 0) return;
  std::string names;
  double largest = 0;
  std::size_t e = 0;
  for (const eventDefinition* d = set->first; d != nullptr; d = d->next) {
    if (!producesRegressor(d)) continue;
    const double* values = columns[e++];
    if (values == nullptr) continue;
    const double v = values[first];
    if (notFinite(v) || v == 0) continue;
    if (!names.empty()) names += ", ";
    names.append(d->name,
                 static_cast<std::size_t>(std::max<int>(d->nameLength, 0)));
    if (std::fabs(v) > std::fabs(largest)) largest = v;
  }
  const intervalDescriptor& I = index->interval.interval;
  const int kind = I.code == kIntObs || I.code == kIntNone ? kTimeObs
                   : I.kind == kKindDatetime               ? kTimeDatetime
                                                           : kTimeDate;
  char date[32];
  evtmfmt(timeOf(index, first), kind, date);
  const msgArg column =
      out->summaryNameLength >= 1
          ? msgArg::chars(out->summaryNameLength, out->summaryName)
          : msgArg("_SUMMARY_");
  if (rows == 1)
    xmsput(currentSession(), kCatX12, 9910,
           {names.c_str(), date, largest, column});
  else
    xmsput(currentSession(), kCatX12, 9911,
           {names.c_str(), date, largest, column, rows - 1});
  // A data set with a sum left out is not what the program asked for: the
  // step fails, so that the data sets of an earlier run stay as they were.
  xrcset(kRcDataError, kRcKindPlain);
}

}  // namespace

int evregcount(const eventSet* set) {
  int n = 0;
  for (const eventDefinition* d = set->first; d != nullptr; d = d->next)
    if (producesRegressor(d)) ++n;
  return n;
}

eventDataSet* evdsaddout(eventSet* set, dataSetHandle* dataSet, int kind) {
  if (set == nullptr) return nullptr;
  eventDataSet** tail = kind == kOutEvents  ? &set->outputs
                        : kind == kOutDummy ? &set->dummyOutputs
                                            : &set->occurrenceOutputs;
  while (*tail != nullptr) tail = &(*tail)->nextDataSet;
  auto* ds =
      static_cast<eventDataSet*>(evalloc(set->pool, sizeof(eventDataSet)));
  if (ds == nullptr) return nullptr;
  *ds = eventDataSet{};
  ds->request.dataSet = dataSet;
  ZTSDsNodeFill(&ds->node, dataSet);
  *tail = ds;
  if (kind == kOutEvents) set->outputGiven = 1;
  if (kind == kOutDummy) set->dummyOutputGiven = 1;
  if (kind == kOutOccurrences) set->occurrenceOutputGiven = 1;
  return ds;
}

void evwrsetup(eventSet* set, const eventInput* input) {
  evoutdef(set);
  if (set->occurrenceOutputGiven != 0) evocccols(set, input);
  if (set->dummyOutputGiven != 0) evdumdef(set, input);
}

void evoutdef(eventSet* set) {
  for (eventDataSet* out = set->outputs; out != nullptr; out = out->nextDataSet)
    if (out->request.dataSet != nullptr) evoutcols(set, out);
}

void evoutcols(eventSet* set, eventDataSet* out) {
  int flags[25];
  for (int& f : flags) f = 0;
  if (out->condense != 0) {
    evcolneed(set, out->datekeyForm == 2 ? 1 : 0, flags);
    if (set->first == nullptr)
      for (int i = 0; i < 25; ++i) flags[i] = i == cName ? 0 : 1;
  }
  if (out->datekeyForm == 2)
    for (const eventColumn c : {cType, cValue, cSlopeBef, cSlopeAft, cTcParm})
      flags[c] = 1;
  const bool namesOnly = out->predefinedKeysOption != 0;
  const auto written = [&](const outColumn& c) {
    if (c.flag == cName) return true;
    if (flags[c.flag] != 0) return false;
    return !namesOnly || c.flag == cLocale || c.flag == cLabel;
  };
  int count = 0;
  for (const outColumn& c : kOut) count += written(c) ? 1 : 0;
  transferList* list = nullptr;
  xdsolst(out->request.dataSet, count, 32, &list);
  if (pending() || list == nullptr) return;
  out->list = list;
  auto* row = reinterpret_cast<unsigned char*>(&set->writer.row);
  for (const outColumn& c : kOut) {
    if (!written(c)) continue;
    char label[256];
    const int n = labelText(c.label, label, sizeof label);
    const variableDescription v =
        describe(c.name, static_cast<int>(std::strlen(c.name)), label, n,
                 c.width, c.format);
    xdsdefv(list, &v, 0, row + c.offset, c.width);
  }
  if (out->node.label.length == 0) {
    attributeText label;
    label.length = static_cast<std::int16_t>(
        labelText(300, label.text, sizeof label.text));
    xdsattr(out->request.dataSet, kAttrSetLabel, &label);
  }
  xdsodone(list);
  pending();
}

void evoutrows(eventSet* set, eventDataSet* out) {
  if (out->list == nullptr || out->request.dataSet == nullptr) return;
  eventRow* r = &set->writer.row;
  evrowdflt(r);
  const bool namesOnly = out->predefinedKeysOption != 0;
  const bool datekeyForm = out->datekeyForm == 2;
  std::int64_t rows = 0;
  auto emit = [&]() {
    put(out);
    ++rows;
  };
  // The predefined DATEKEY events the set does not define itself.
  if (namesOnly && out->withPredefinedKeys != 0) {
    char locale[33];
    const int localeLength = xlcname(locale, sizeof locale);
    for (int k = 1; k <= 25; ++k) {
      const char* name = nullptr;
      int length = 0;
      if (xmstext(kCatEvent, 19 + k, &name, &length) != 0 || name == nullptr)
        continue;
      char text[kEventNameMax + 1] = {};
      std::memcpy(text, name,
                  static_cast<std::size_t>(std::min(length, kEventNameMax)));
      int st = 0;
      const eventDefinition* own = evfind(set, text, &st);
      if (own != nullptr && own->eventClass == kClassDatekey) continue;
      setText(&r->nameLength, r->name, 32, text, length);
      const char* label = nullptr;
      int labelLength = 0;
      xmstext(kCatEvent, 8019 + k, &label, &labelLength);
      setText(&r->labelLength, r->label, 256, label != nullptr ? label : "",
              label != nullptr ? labelLength : 0);
      if (localeLength > 0)
        setText(&r->localeLength, r->locale, 32, locale, localeLength);
      else
        setDot(&r->localeLength, r->locale);
      emit();
    }
  }
  const msgArg kind = catalogueText(datekeyForm ? 476 : 475);
  for (const eventDefinition* d = set->first; d != nullptr; d = d->next) {
    setText(&r->nameLength, r->name, 32, d->name, d->nameLength);
    localeColumn(r, d);
    if (d->g.labelGiven != 0 && d->g.givenLabelText != nullptr)
      setText(&r->labelLength, r->label, 256, d->g.givenLabelText,
              d->g.givenLabelLength);
    else
      setDot(&r->labelLength, r->label, 256);
    if (namesOnly) {
      emit();
      continue;
    }
    const msgArg name = msgArg::chars(d->nameLength, d->name);
    switch (d->eventClass) {
      case kClassSimple:
      case kClassDatekey: {
        if (d->keyCount == 0 && d->timingCount == 0) {
          const msgArg cls =
              catalogueText(d->eventClass == kClassSimple ? 477 : 478);
          xmsput(currentSession(), kCatEvent, 479, {name, cls, cls, cls, kind});
          break;
        }
        setText(&r->eventClassTextLength, r->eventClassText, 32,
                d->eventClass == kClassSimple ? "SIMPLE" : "DATEKEY",
                d->eventClass == kClassSimple ? 6 : 7);
        attributeColumns(r, d);
        setDot(&r->dateIntervalLength, r->dateInterval);
        setDot(&r->dtIntervalLength, r->dtInterval);
        r->obsInterval = kMissing;
        for (int k = 0; k < d->keyCount; ++k) {
          setText(&r->keyNameLength, r->keyName, 32, d->keys[k].text,
                  d->keys[k].length);
          emit();
        }
        setDot(&r->keyNameLength, r->keyName);
        rows += timingRows(set, out, d);
        break;
      }
      case kClassPredef:
        if (d->members == nullptr) {
          // Nothing to key the row on: reported as a combination without
          // members is.
          const msgArg cls = catalogueText(datekeyForm ? 478 : 477);
          xmsput(currentSession(), kCatEvent, msgno::event::kCombinationEmpty,
                 {name, cls, cls, cls, cls, cls, kind});
          break;
        }
        setText(&r->eventClassTextLength, r->eventClassText, 32, "PREDEF", 6);
        resetTimings(r);
        attributeColumns(r, d);
        setText(&r->keyNameLength, r->keyName, 32, d->members->name,
                d->members->nameLength);
        emit();
        setDot(&r->keyNameLength, r->keyName);
        break;
      case kClassComb:
      case kClassComplex:
      case kClassPredefComp: {
        if (d->members == nullptr) {
          const msgArg cls = catalogueText(datekeyForm ? 478 : 477);
          xmsput(currentSession(), kCatEvent, msgno::event::kCombinationEmpty,
                 {name, cls, cls, cls, cls, cls, kind});
          break;
        }
        const char* word = d->eventClass == kClassComb      ? "COMB"
                           : d->eventClass == kClassComplex ? "COMPLEX"
                                                            : "PREDEFCOMP";
        setText(&r->eventClassTextLength, r->eventClassText, 32, word,
                static_cast<int>(std::strlen(word)));
        resetTimings(r);
        setDot(&r->typeTextLength, r->typeText);
        setDot(&r->pulseTextLength, r->pulseText);
        setDot(&r->slopeBeforeTextLength, r->slopeBeforeText);
        setDot(&r->slopeAfterTextLength, r->slopeAfterText);
        setDot(&r->periodTextLength, r->periodText);
        r->valueNumber = r->shiftNumber = r->durBeforeNumber =
            r->durAfterNumber = r->tcParmNumber = kMissing;
        if (d->eventClass == kClassComb)
          r->ruleTextLength =
              static_cast<std::int16_t>(evrultx(d->rule, r->ruleText));
        else
          setDot(&r->ruleTextLength, r->ruleText);
        for (const eventName* m = d->members; m != nullptr; m = m->nextName) {
          setText(&r->keyNameLength, r->keyName, 32, m->name, m->nameLength);
          emit();
        }
        setDot(&r->keyNameLength, r->keyName);
        break;
      }
      default:
        break;
    }
  }
  // A data set without rows is written, but no step can read it back:
  // the host refuses an input without observations.
  if (rows == 0) xmsput(currentSession(), kCatEvent, 9001, {kind});
}

void evdumdef(eventSet* set, const eventInput* input) {
  if (set->dummyOutputGiven == 0) return;
  for (eventDataSet* out = set->dummyOutputs; out != nullptr;
       out = out->nextDataSet)
    if (out->request.dataSet != nullptr) evdumdef1(set, out, input);
}

void evdumdef1(eventSet* set, eventDataSet* out, const eventInput* input) {
  eventWriter& w = set->writer;
  // Counted now: the definitions that are written, not those once loaded.
  const int events = evregcount(set);
  const int carried = input != nullptr ? input->carriedCount : 0;
  if (w.eventValues == nullptr) {
    w.eventValues = static_cast<double*>(evalloc(
        set->pool, static_cast<std::size_t>(events + 1) * sizeof(double)));
    if (w.eventValues == nullptr) return;
    if (carried > 0) {
      w.carriedValues = static_cast<double*>(evalloc(
          set->pool, static_cast<std::size_t>(carried) * sizeof(double)));
      if (w.carriedValues == nullptr) return;
    }
    w.carriedCount = carried;
  }
  const int byCount = input != nullptr ? input->byCount : 0;
  const int m = byCount + carried + events + 1 + (out->summaryGiven == 1);
  transferList* list = nullptr;
  xdsolst(out->request.dataSet, m, 32, &list);
  if (pending() || list == nullptr) return;
  out->list = list;
  if (byCount > 0) xdscopyv(list, input->dataSet, input->byNumbers, byCount);
  const variableDescription id = timeIdVariable(input);
  xdsdefv(list, &id, 0, &w.timeIdValue, 8);
  for (int i = 0; i < carried; ++i) {
    variableDescription v;
    xdsvinfo(input->dataSet, input->carriedNumbers[i], &v);
    v.hostNumber = v.hostOffset = 0;
    xdsdefv(list, &v, 0, w.carriedValues + i, 8);
  }
  int at = 0;
  for (const eventDefinition* d = set->first; d != nullptr; d = d->next) {
    if (!producesRegressor(d)) continue;
    char label[256];
    int n = 0;
    if (d->labelText != nullptr && d->labelLength != 0) {
      n = d->labelLength < 0 ? static_cast<int>(std::strlen(d->labelText))
                             : d->labelLength;
      n = std::min(n, 255);
      std::memcpy(label, d->labelText, static_cast<std::size_t>(n));
    } else {
      n = labelText(441, label, sizeof label,
                    {msgArg::chars(d->nameLength, d->name)});
    }
    const variableDescription v =
        describe(d->name, d->nameLength, label, n, 8, nullptr);
    xdsdefv(list, &v, 0, w.eventValues + at++, 8);
  }
  if (out->summaryGiven == 1) {
    char label[256];
    const int n = labelText(443, label, sizeof label);
    const variableDescription v =
        out->summaryNameLength >= 1
            ? describe(out->summaryName, out->summaryNameLength, label, n, 8,
                       nullptr)
            : describe("_SUMMARY_", 9, label, n, 8, nullptr);
    xdsdefv(list, &v, 0, w.eventValues + events, 8);
  }
  xdsodone(list);
  pending();
}

void evdumrows(eventSet* set, const eventTimeIndex* index,
               const eventInput* input) {
  eventWriter& w = set->writer;
  const std::int64_t n = index->count;
  if (n < 1 || w.eventValues == nullptr) return;
  const int events = evregcount(set);
  for (eventDataSet* out = set->dummyOutputs; out != nullptr;
       out = out->nextDataSet) {
    if (out->list == nullptr) continue;
    // The regressors column by column, the summary last.
    std::vector<double*> columns;
    std::vector<double> summary;
    if (out->summaryGiven == 1) summary.assign(static_cast<std::size_t>(n), 0);
    for (eventDefinition* d = set->first; d != nullptr; d = d->next) {
      if (!producesRegressor(d)) continue;
      int status = 0;
      eventRegressor info;
      combinationStop stop;
      double* values = regressorOf(set, d, index, &status, &info, &stop);
      if (status == 15) {
        regressorNote(set, 472, d);
      } else if (status == 3) {
        // A member that names no event: the column is zero, and not
        // because the event never occurs.
        regressorNote(set, 490, d);
      } else if (!stop.member.empty()) {
        // A member for which nothing is made: the column holds what the
        // members before it merged to, and the members after it are left.
        evstopwarn(set, d, stop);
      } else if (values != nullptr && info.allZero != 0) {
        regressorNote(set, 462, d);
      } else if (values != nullptr && info.constant != 0) {
        regressorNote(set, 463, d);
      }
      // A missing value (of a combination stopped before any member was
      // merged) adds nothing to the sum.
      if (values != nullptr && !summary.empty() && info.allZero == 0)
        for (std::int64_t i = 0; i < n; ++i)
          if (!notFinite(values[i]))
            summary[static_cast<std::size_t>(i)] += values[i];
      columns.push_back(values);
    }
    if (static_cast<int>(columns.size()) != events) continue;
    if (!summary.empty())
      refuseOverflowingSums(set, out, index, columns, summary);
    const intervalDescriptor* idInterval = &index->interval.interval;
    std::int64_t next = 0;  // the next input observation to match
    for (std::int64_t i = 0; i < n; ++i) {
      const double t = timeOf(index, i);
      for (int e = 0; e < events; ++e)
        w.eventValues[e] = columns[static_cast<std::size_t>(e)] != nullptr
                               ? columns[static_cast<std::size_t>(e)][i]
                               : kMissing;
      if (!summary.empty())
        w.eventValues[events] = summary[static_cast<std::size_t>(i)];
      w.timeIdValue = t;
      // The carried values of the input observation at this time.
      bool found = false;
      if (input != nullptr && input->ids != nullptr) {
        while (next < input->rows) {
          const double id = input->ids[next];
          const double a =
              notFinite(id) ? id : zintnxa(idInterval, id, 0, "Begin", nullptr);
          if (!notFinite(a) && a >= t) {
            found = a == t;
            break;
          }
          ++next;
        }
      }
      for (int c = 0; c < w.carriedCount; ++c) {
        double v = kMissing;
        if (found) v = input->carried[next * w.carriedCount + c];
        if (input != nullptr && input->missingMode == 100 && notFinite(v))
          v = input->fill;
        w.carriedValues[c] = v;
      }
      if (!found && input != nullptr && input->ids != nullptr &&
          input->missingMode == 11)
        continue;
      put(out);
    }
    for (double* values : columns) evblkfree(set->pool, values);
  }
}

void evocccols(eventSet* set, const eventInput* input) {
  if (set->occurrenceOutputGiven == 0) return;
  eventWriter& w = set->writer;
  const int byCount = input != nullptr ? input->byCount : 0;
  for (eventDataSet* out = set->occurrenceOutputs; out != nullptr;
       out = out->nextDataSet) {
    if (out->request.dataSet == nullptr) continue;
    transferList* list = nullptr;
    xdsolst(out->request.dataSet, byCount + 4, 32, &list);
    if (pending() || list == nullptr) continue;
    out->list = list;
    if (byCount > 0) xdscopyv(list, input->dataSet, input->byNumbers, byCount);
    char label[256];
    int n = labelText(431, label, sizeof label);
    variableDescription v = describe("_LOCALE_", 8, label, n, 32, nullptr);
    xdsdefv(list, &v, 0, w.row.locale, 32);
    const variableDescription id = timeIdVariable(input);
    xdsdefv(list, &id, 0, &w.timeIdValue, 8);
    n = labelText(410, label, sizeof label);
    v = describe("_NAME_", 6, label, n, 32, nullptr);
    xdsdefv(list, &v, 0, w.row.name, 32);
    // The start column of the ID's kind: dates, datetimes or observations.
    const char idKind = input != nullptr ? input->idKind : kKindDate;
    if (idKind == kKindDatetime) {
      n = labelText(414, label, sizeof label);
      v = describe("_STARTDT_", 9, label, n, 8, "DATETIME");
      xdsdefv(list, &v, 0, &w.row.startDt, 8);
    } else if (idKind == kKindObs) {
      n = labelText(417, label, sizeof label);
      v = describe("_STARTOBS_", 10, label, n, 8, nullptr);
      xdsdefv(list, &v, 0, &w.row.startObs, 8);
    } else {
      n = labelText(411, label, sizeof label);
      v = describe("_STARTDATE_", 11, label, n, 8, "DATE");
      xdsdefv(list, &v, 0, &w.row.startDate, 8);
    }
    xdsodone(list);
    pending();
  }
}

void evoccrows(eventSet* set, const eventTimeIndex* index) {
  eventWriter& w = set->writer;
  eventRow* r = &w.row;
  const intervalDescriptor& I = index->interval.interval;
  const std::int64_t n = index->count;
  for (eventDataSet* out = set->occurrenceOutputs; out != nullptr;
       out = out->nextDataSet) {
    if (out->list == nullptr) continue;
    for (eventDefinition* d = set->first; d != nullptr; d = d->next) {
      if (!producesRegressor(d)) continue;
      int status = 0;
      eventRegressor info;
      double* values = regressorOf(set, d, index, &status, &info);
      if (values == nullptr) continue;
      if (info.allZero == 0) {
        localeColumn(r, d);
        setText(&r->nameLength, r->name, 32, d->name, d->nameLength);
        evrowdt0(r);
        for (std::int64_t i = 0; i < n; ++i) {
          if (values[i] == 0 || notFinite(values[i])) continue;
          const double t = timeOf(index, i);
          w.timeIdValue = t;
          // The start in the column of the axis' kind.
          const double begin = zintnx2(&I, t, 0);
          if (I.kind == kKindDatetime) {
            r->startDt = begin;
          } else if (I.kind == kKindObs || I.kind == kKindNone) {
            r->startObs = t;
          } else {
            r->startDate = begin;
          }
          put(out);
        }
      }
      evblkfree(set->pool, values);
    }
  }
}

}  // namespace zov
