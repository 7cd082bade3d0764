// The columns of an event data set (INEVENT=, EVENTDS=, and the data sets
// the EVENT step writes): per column its canonical name, its place in the
// row every data set is bound to, what its cells hold, their range and
// what a cell outside it does.  The reader binds and checks every cell by
// this table, the writers write the columns from it in its order, and the
// check of the columns among the tests walks it, so a column added here is
// read, checked and written alike.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/column_table.h"
#include "common/missing_value.h"
#include "event/event.h"
#include "event/internal.h"

namespace zov {

// A rule of the common column description (common/column_table.h) with
// the column's place in the row every data set is bound to and the
// writer's label and format.
struct eventColumnRule : columnRule {
  evinternal::eventColumn flag;
  std::size_t offset;  // in eventRow
  int width;           // 8: a number
  int label;           // the writer's label (a message of catalogue 883)
  const char* format;  // the writer's format, or none
};

// The words of the text columns, as the code that uses each knows them
// (event/event_codes.cc, event/event_load.cc).  An interval column takes
// any interval name (a multiplier and a shift too): its first word names
// the family.
inline constexpr std::string_view kEventClassWords[] = {
    "SIMPLE", "COMB", "PREDEF", "COMPLEX", "PREDEFCOMP", "DATEKEY"};
inline constexpr std::string_view kEventTypeWords[] = {
    "POINT",  "LS",   "RAMP",  "TR",      "TEMPRAMP", "TC",
    "LINEAR", "QUAD", "CUBIC", "INVERSE", "LOG"};
inline constexpr std::string_view kEventSlopeWords[] = {"DECAY", "GROWTH"};
inline constexpr std::string_view kEventRuleWords[] = {
    "ADD", "MAX", "MIN", "MINNZ", "MINMAG", "MULT", "AND", "OR"};
inline constexpr std::string_view kEventIntervalWords[] = {
    "an interval", "DAY", "WEEK", "MONTH", "QTR", "YEAR", "DTHOUR"};
inline constexpr std::string_view kEventDateIntervalWords[] = {
    "a date interval", "DAY", "WEEK", "MONTH", "QTR", "YEAR"};
// True for a name the interval reader takes (event/event_codes.cc); the
// interval of timings by dates takes a date interval only, since a
// datetime or an observation interval steps no date.
bool eventIntervalName(std::string_view text);
bool eventDateIntervalName(std::string_view text);

// The rows of a data set whose _CLASS_ is none of its words that are
// named one by one; the rest are counted in one WARNING, so that a data
// set of another kind does not flood the log.
inline constexpr std::int64_t kEventClassesNamed = 20;

// The largest duration, shift or observation number of a row: the longest
// series a step reads (0xFFFFFFF observations), as DURATION= and SHIFT= of
// EVENTDEF take them.
inline constexpr double kEventMostCounted = 268435455;
// The range of a cell that any finite number may take.  An observation
// number beyond the series (as EVENTDEF takes it) places nothing, and the
// step names the event whose regressor cannot be computed.
inline constexpr double kEventAnyNumber = kColumnAnyNumber;

#define ZOV_EVENT_TEXT(f, n, field, label, holds, words, bad, known)          \
  {                                                                           \
    {n, holds, 0, 0, words, blankMeans::notGiven, bad, known}, evinternal::f, \
        offsetof(eventRow, field), 32, label, nullptr                         \
  }
#define ZOV_EVENT_NAME(f, n, field, label)                                  \
  ZOV_EVENT_TEXT(f, n, field, label, cellHolds::name, {}, badCell::notUsed, \
                 nullptr)
#define ZOV_EVENT_WORD(f, n, field, label, words, bad) \
  ZOV_EVENT_TEXT(f, n, field, label, cellHolds::word, words, bad, nullptr)
#define ZOV_EVENT_INTERVAL(f, n, field, label, bad)                        \
  ZOV_EVENT_TEXT(f, n, field, label, cellHolds::word, kEventIntervalWords, \
                 bad, eventIntervalName)
#define ZOV_EVENT_DATE_INTERVAL(f, n, field, label, bad)                       \
  ZOV_EVENT_TEXT(f, n, field, label, cellHolds::word, kEventDateIntervalWords, \
                 bad, eventDateIntervalName)
#define ZOV_EVENT_NUMBER_BLANK(f, n, field, label, format, holds, low, high, \
                               blank, bad)                                   \
  {                                                                          \
    {n, holds, low, high, {}, blank, bad}, evinternal::f,                    \
        offsetof(eventRow, field), 8, label, format                          \
  }
#define ZOV_EVENT_NUMBER(f, n, field, label, format, holds, low, high, bad) \
  ZOV_EVENT_NUMBER_BLANK(f, n, field, label, format, holds, low, high,      \
                         blankMeans::notGiven, bad)
// In the order the writers write them (the label last).  A blank number
// cell is not given: the event keeps its default.  A blank _DUR_BEFORE_ or
// _DUR_AFTER_ is 0, as the column left out gives (no observation before
// or after the timing, whatever the type); only the mark .A, which the
// writers write for it, runs to the end of the series.
inline constexpr eventColumnRule kEventColumns[] = {
    ZOV_EVENT_NAME(cLocale, "_LOCALE_", locale, 434),
    ZOV_EVENT_NAME(cName, "_NAME_", name, 410),
    // A row of no class the reader knows is skipped: its class chooses how
    // the row is read.
    ZOV_EVENT_WORD(cClass, "_CLASS_", eventClassText, 427, kEventClassWords,
                   badCell::rowSkipped),
    ZOV_EVENT_NAME(cKey, "_KEYNAME_", keyName, 428),
    ZOV_EVENT_NUMBER(cStartDate, "_STARTDATE_", startDate, 411, "DATE",
                     cellHolds::date, -kEventMostCounted, kEventMostCounted,
                     badCell::rowSkipped),
    ZOV_EVENT_NUMBER(cEndDate, "_ENDDATE_", endDate, 412, "DATE",
                     cellHolds::date, -kEventMostCounted, kEventMostCounted,
                     badCell::rowSkipped),
    ZOV_EVENT_DATE_INTERVAL(cDateIntrvl, "_DATEINTRVL_", dateInterval, 413,
                            badCell::rowSkipped),
    ZOV_EVENT_NUMBER(cStartDt, "_STARTDT_", startDt, 414, "DATETIME",
                     cellHolds::datetime, -kEventAnyNumber, kEventAnyNumber,
                     badCell::rowSkipped),
    ZOV_EVENT_NUMBER(cEndDt, "_ENDDT_", endDt, 415, "DATETIME",
                     cellHolds::datetime, -kEventAnyNumber, kEventAnyNumber,
                     badCell::rowSkipped),
    ZOV_EVENT_INTERVAL(cDtIntrvl, "_DTINTRVL_", dtInterval, 416,
                       badCell::rowSkipped),
    ZOV_EVENT_NUMBER(cStartObs, "_STARTOBS_", startObs, 417, nullptr,
                     cellHolds::whole, -kEventAnyNumber, kEventAnyNumber,
                     badCell::rowSkipped),
    ZOV_EVENT_NUMBER(cEndObs, "_ENDOBS_", endObs, 418, nullptr,
                     cellHolds::whole, -kEventAnyNumber, kEventAnyNumber,
                     badCell::rowSkipped),
    ZOV_EVENT_NUMBER(cObsIntrvl, "_OBSINTRVL_", obsInterval, 419, nullptr,
                     cellHolds::whole, 1, kEventMostCounted,
                     badCell::rowSkipped),
    ZOV_EVENT_WORD(cType, "_TYPE_", typeText, 420, kEventTypeWords,
                   badCell::notUsed),
    ZOV_EVENT_NUMBER(cValue, "_VALUE_", valueNumber, 421, nullptr,
                     cellHolds::real, -kEventAnyNumber, kEventAnyNumber,
                     badCell::notUsed),
    ZOV_EVENT_INTERVAL(cPulse, "_PULSE_", pulseText, 422, badCell::notUsed),
    ZOV_EVENT_NUMBER_BLANK(cDurBefore, "_DUR_BEFORE_", durBeforeNumber, 423,
                           nullptr, cellHolds::whole, 0, kEventMostCounted,
                           blankMeans::zero, badCell::notUsed),
    ZOV_EVENT_NUMBER_BLANK(cDurAfter, "_DUR_AFTER_", durAfterNumber, 424,
                           nullptr, cellHolds::whole, 0, kEventMostCounted,
                           blankMeans::zero, badCell::notUsed),
    ZOV_EVENT_WORD(cSlopeBef, "_SLOPE_BEF_", slopeBeforeText, 432,
                   kEventSlopeWords, badCell::notUsed),
    ZOV_EVENT_WORD(cSlopeAft, "_SLOPE_AFT_", slopeAfterText, 433,
                   kEventSlopeWords, badCell::notUsed),
    ZOV_EVENT_NUMBER(cShift, "_SHIFT_", shiftNumber, 430, nullptr,
                     cellHolds::whole, -kEventMostCounted, kEventMostCounted,
                     badCell::notUsed),
    // A rate of 1 or more never decays and the regressor overflows.
    ZOV_EVENT_NUMBER(cTcParm, "_TCPARM_", tcParmNumber, 425, nullptr,
                     cellHolds::rate, 0, 1, badCell::notUsed),
    ZOV_EVENT_WORD(cRule, "_RULE_", ruleText, 426, kEventRuleWords,
                   badCell::notUsed),
    ZOV_EVENT_INTERVAL(cPeriod, "_PERIOD_", periodText, 429, badCell::notUsed),
    {{"_LABEL_",
      cellHolds::name,
      0,
      0,
      {},
      blankMeans::notGiven,
      badCell::notUsed},
     evinternal::cLabel,
     offsetof(eventRow, label),
     256,
     431,
     nullptr},
};
#undef ZOV_EVENT_TEXT
#undef ZOV_EVENT_NAME
#undef ZOV_EVENT_WORD
#undef ZOV_EVENT_INTERVAL
#undef ZOV_EVENT_DATE_INTERVAL
#undef ZOV_EVENT_NUMBER
#undef ZOV_EVENT_NUMBER_BLANK

// The timing columns of each kind: a start, an end and the interval of
// the timings from the start to the end.  An interval without an end
// gives nothing, so it is named and not used.
struct eventTimingColumns {
  const char* start;
  const char* end;
  const char* interval;
  std::size_t endOffset;
  std::size_t intervalOffset;
  bool intervalNumber;
};

inline constexpr eventTimingColumns kEventTimings[] = {
    {"_STARTDATE_", "_ENDDATE_", "_DATEINTRVL_", offsetof(eventRow, endDate),
     offsetof(eventRow, dateInterval), false},
    {"_STARTDT_", "_ENDDT_", "_DTINTRVL_", offsetof(eventRow, endDt),
     offsetof(eventRow, dtInterval), false},
    {"_STARTOBS_", "_ENDOBS_", "_OBSINTRVL_", offsetof(eventRow, endObs),
     offsetof(eventRow, obsInterval), true},
};

// A duration to the end of the series as a duration column holds it: the
// special missing .A, as the writers write it (evslptx).  Read, it is the
// given -1, as EVENTDEF gives it.
inline constexpr double kEventToTheEnd = specialMissing('A');

// What a number cell of a row kept gives its event, by its column's rule: a
// cell of the rule as written; a blank one what the rule's blank means (0
// for a duration, as the column left out, unless it holds .A: -1, to the
// end of the series; another column keeps the blank, not given).  A cell
// outside its rule has been made blank before.
inline double eventCellGives(const eventColumnRule& c, double v) {
  if (c.blank != blankMeans::zero || judgeCell(c, v) != cellVerdict::blank)
    return v;
  return std::bit_cast<std::uint64_t>(v) ==
                 std::bit_cast<std::uint64_t>(kEventToTheEnd)
             ? -1
             : 0;
}

// The rule of a column of the table.
constexpr const eventColumnRule& eventColumnOf(evinternal::eventColumn flag) {
  for (const eventColumnRule& c : kEventColumns)
    if (c.flag == flag) return c;
  return kEventColumns[0];
}

constexpr bool eventCellNumber(const eventColumnRule& c) {
  return c.width == 8;
}

}  // namespace zov
