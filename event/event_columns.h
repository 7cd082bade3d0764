// The columns of an event data set (INEVENT=, EVENTDS=, and the data sets
// the EVENT step writes): per column its canonical name, its place in the
// row every data set is bound to, what its cells hold, their range and
// what a cell outside it does.  The reader binds and checks every cell by
// this table, the writers write the columns from it in its order, and the
// check of the columns among the tests walks it, so a column added here is
// read, checked and written alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "event/event.h"
#include "event/internal.h"

namespace zov {

enum class eventCellKind : std::uint8_t {
  name,      // a text: the event's name, a key, a locale, a label
  text,      // a text that names a value of its column (checked on use)
  whole,     // a whole number from low to high
  date,      // a date: a whole number of days from low to high
  datetime,  // a datetime: any finite number of seconds
  real,      // a finite number from low to high
  rate,      // a finite number strictly between low and high
};

// What a cell outside its rule does.
enum class eventBadCell : std::uint8_t {
  notUsed,     // the cell is taken as blank: the event keeps its default
  rowSkipped,  // a timing cell: the row is skipped
};

struct eventColumnRule {
  evinternal::eventColumn flag;
  const char* name;    // canonical; read in any case, written as here
  std::size_t offset;  // in eventRow
  int width;           // 8: a number
  int label;           // the writer's label (a message of catalogue 883)
  const char* format;  // the writer's format, or none
  eventCellKind kind;
  double low;
  double high;
  eventBadCell bad;
};

// The largest duration, shift or observation number of a row: the longest
// series a step reads (0xFFFFFFF observations), as DURATION= and SHIFT= of
// EVENTDEF take them.
inline constexpr double kEventMostCounted = 268435455;
// The range of a cell that any finite number may take.  An observation
// number beyond the series (as EVENTDEF takes it) places nothing, and the
// step names the event whose regressor cannot be computed.
inline constexpr double kEventAnyNumber = 1.7976931348623157e308;

#define ZOV_EVENT_TEXT(f, n, field, label, kind)                            \
  {evinternal::f, n, offsetof(eventRow, field), 32, label, nullptr, kind, 0, 0, \
   eventBadCell::notUsed}
#define ZOV_EVENT_NUMBER(f, n, field, label, format, kind, low, high, bad) \
  {evinternal::f, n, offsetof(eventRow, field), 8, label, format, kind, low, high, bad}
// In the order the writers write them (the label last).  A blank number
// cell is not given: the event keeps its default (a blank _DUR_BEFORE_ or
// _DUR_AFTER_ is the default -1, no observation before or after).
inline constexpr eventColumnRule kEventColumns[] = {
    ZOV_EVENT_TEXT(cLocale, "_LOCALE_", locale, 434, eventCellKind::name),
    ZOV_EVENT_TEXT(cName, "_NAME_", name, 410, eventCellKind::name),
    ZOV_EVENT_TEXT(cClass, "_CLASS_", eventClassText, 427,
                   eventCellKind::text),
    ZOV_EVENT_TEXT(cKey, "_KEYNAME_", keyName, 428, eventCellKind::name),
    ZOV_EVENT_NUMBER(cStartDate, "_STARTDATE_", startDate, 411, "DATE",
                     eventCellKind::date, -kEventMostCounted,
                     kEventMostCounted, eventBadCell::rowSkipped),
    ZOV_EVENT_NUMBER(cEndDate, "_ENDDATE_", endDate, 412, "DATE",
                     eventCellKind::date, -kEventMostCounted,
                     kEventMostCounted, eventBadCell::rowSkipped),
    ZOV_EVENT_TEXT(cDateIntrvl, "_DATEINTRVL_", dateInterval, 413,
                   eventCellKind::text),
    ZOV_EVENT_NUMBER(cStartDt, "_STARTDT_", startDt, 414, "DATETIME",
                     eventCellKind::datetime, 0, 0, eventBadCell::rowSkipped),
    ZOV_EVENT_NUMBER(cEndDt, "_ENDDT_", endDt, 415, "DATETIME",
                     eventCellKind::datetime, 0, 0, eventBadCell::rowSkipped),
    ZOV_EVENT_TEXT(cDtIntrvl, "_DTINTRVL_", dtInterval, 416,
                   eventCellKind::text),
    ZOV_EVENT_NUMBER(cStartObs, "_STARTOBS_", startObs, 417, nullptr,
                     eventCellKind::whole, -kEventAnyNumber,
                     kEventAnyNumber, eventBadCell::rowSkipped),
    ZOV_EVENT_NUMBER(cEndObs, "_ENDOBS_", endObs, 418, nullptr,
                     eventCellKind::whole, -kEventAnyNumber,
                     kEventAnyNumber, eventBadCell::rowSkipped),
    ZOV_EVENT_NUMBER(cObsIntrvl, "_OBSINTRVL_", obsInterval, 419, nullptr,
                     eventCellKind::whole, 1, kEventMostCounted,
                     eventBadCell::rowSkipped),
    ZOV_EVENT_TEXT(cType, "_TYPE_", typeText, 420, eventCellKind::text),
    ZOV_EVENT_NUMBER(cValue, "_VALUE_", valueNumber, 421, nullptr,
                     eventCellKind::real, -kEventAnyNumber, kEventAnyNumber,
                     eventBadCell::notUsed),
    ZOV_EVENT_TEXT(cPulse, "_PULSE_", pulseText, 422, eventCellKind::text),
    ZOV_EVENT_NUMBER(cDurBefore, "_DUR_BEFORE_", durBeforeNumber, 423,
                     nullptr, eventCellKind::whole, 0,
                     kEventMostCounted, eventBadCell::notUsed),
    ZOV_EVENT_NUMBER(cDurAfter, "_DUR_AFTER_", durAfterNumber, 424, nullptr,
                     eventCellKind::whole, 0,
                     kEventMostCounted, eventBadCell::notUsed),
    ZOV_EVENT_TEXT(cSlopeBef, "_SLOPE_BEF_", slopeBeforeText, 432,
                   eventCellKind::text),
    ZOV_EVENT_TEXT(cSlopeAft, "_SLOPE_AFT_", slopeAfterText, 433,
                   eventCellKind::text),
    ZOV_EVENT_NUMBER(cShift, "_SHIFT_", shiftNumber, 430, nullptr,
                     eventCellKind::whole, -kEventMostCounted,
                     kEventMostCounted, eventBadCell::notUsed),
    // A rate of 1 or more never decays and the regressor overflows.
    ZOV_EVENT_NUMBER(cTcParm, "_TCPARM_", tcParmNumber, 425, nullptr,
                     eventCellKind::rate, 0, 1, eventBadCell::notUsed),
    ZOV_EVENT_TEXT(cRule, "_RULE_", ruleText, 426, eventCellKind::text),
    ZOV_EVENT_TEXT(cPeriod, "_PERIOD_", periodText, 429, eventCellKind::text),
    {evinternal::cLabel, "_LABEL_", offsetof(eventRow, label), 256, 431, nullptr,
     eventCellKind::name, 0, 0, eventBadCell::notUsed},
};
#undef ZOV_EVENT_TEXT
#undef ZOV_EVENT_NUMBER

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

// The value a number cell refused by its rule takes: not given, so that
// the event keeps its default.  A blank duration is the given -1, and a
// negative one is not given.
constexpr double eventCellNotGiven(const eventColumnRule& c, double missing) {
  return c.flag == evinternal::cDurBefore || c.flag == evinternal::cDurAfter
             ? -1
             : missing;
}

constexpr bool eventCellNumber(const eventColumnRule& c) { return c.width == 8; }

}  // namespace zov
