// Interval codes and the extended interval record, with the routines that go
// between interval names and descriptors (the descriptor record itself is in
// common/interval_descriptor.h).
//
// Dates are days from 1 January 1960 (day 0); datetimes are seconds from its
// midnight; observation-count intervals count observation numbers.
#pragma once

#include <cstdint>

#include "common/interval_descriptor.h"

namespace zov {

// Interval codes (intervalCode, one unsigned byte).
inline constexpr intervalCode kIntNone = 0;
inline constexpr intervalCode kIntObs = 1;
inline constexpr intervalCode kIntSecond = 10;
inline constexpr intervalCode kIntMinute = 15;
inline constexpr intervalCode kIntHour = 20;
inline constexpr intervalCode kIntDay = 25;
inline constexpr intervalCode kIntWeekday = 27;
inline constexpr intervalCode kIntWeek = 30;
inline constexpr intervalCode kIntWeekv = 31;
inline constexpr intervalCode kIntTenday = 35;
inline constexpr intervalCode kIntSemimonth = 40;
inline constexpr intervalCode kIntMonth = 45;
inline constexpr intervalCode kIntR445Mon = 46;
inline constexpr intervalCode kIntR454Mon = 47;
inline constexpr intervalCode kIntR544Mon = 48;
inline constexpr intervalCode kIntQtr = 50;
inline constexpr intervalCode kIntR445Qtr = 51;
inline constexpr intervalCode kIntR454Qtr = 52;
inline constexpr intervalCode kIntR544Qtr = 53;
inline constexpr intervalCode kIntSemiyear = 55;
inline constexpr intervalCode kIntYear = 60;
inline constexpr intervalCode kIntR445Yr = 61;
inline constexpr intervalCode kIntR454Yr = 62;
inline constexpr intervalCode kIntR544Yr = 63;
inline constexpr intervalCode kIntYearv = 64;
inline constexpr intervalCode kIntCustom = 65;

// Kinds of interval values.
inline constexpr char kKindDate = 'd';      // days
inline constexpr char kKindDatetime = 's';  // seconds
inline constexpr char kKindObs = 'o';       // observation numbers
inline constexpr char kKindNone = 'u';      // no interval (NONE)

// Longest format name the host knows (zintfmt writes at most this many).
inline constexpr int kFormatNameMax = 32;

// Statuses of the parsing and naming routines.
inline constexpr int kIntOk = 0;
inline constexpr int kIntBadMultiplier = 1;
inline constexpr int kIntBadShift = 2;
inline constexpr int kIntBadLength = 101;
inline constexpr int kIntSyntax = 102;
inline constexpr int kIntUnknown = 103;
inline constexpr int kIntNullArg = 1001;
inline constexpr int kIntCustomLoadFailed = -1;

struct customIntervalTable;  // the loaded period table of a custom interval

// What interval inference records about an interval it found; carried along
// when a cycle is replaced by an inferred interval.
struct inferenceDetails {
  std::int16_t first = 0;
  std::int16_t second = 0;
  std::uint8_t bytes[8] = {};
  std::uint8_t flagA = 0;
  std::uint8_t flagB = 0;
};

// An interval with its loaded custom table, season count and cycle.  The
// cycle record belongs to the caller: routines fill it but never allocate or
// free it, and keep the target's own cycle pointer when copying a record.
struct extendedInterval {
  intervalDescriptor interval;
  customIntervalTable* custom = nullptr;  // null until loaded; see cintfree
  std::uint64_t unused = 0;
  inferenceDetails inference;
  std::int32_t seasons = 0;  // 0 while not known
  extendedInterval* cycle = nullptr;
};

// Parses an interval name.  A negative length means the name ends at its
// NUL.  Returns 0, 1 (bad multiplier), 2 (bad shift), 101 (length outside
// 1..21), 102 (syntax), 103 (not recognised), 1001 (null argument), or -1 (a
// custom interval whose data cannot be loaded; already reported).
int zintprs(const char* name, int length, intervalDescriptor* d);

// Writes the name of a descriptor.  `length` is the buffer size on entry and
// the text length on return; the text ends with a NUL.  Returns 0, 101 (does
// not fit) or 1001 (null argument).
int zinttxt(char* buffer, int* length, const intervalDescriptor* d);

// The name of a descriptor as a user writes it, for messages: as zinttxt,
// without the dot that zinttxt writes after a multiplier when no shift
// follows (MONTH2, not MONTH2.).
int zintshow(char* buffer, int* length, const intervalDescriptor* d);

// Descriptor of a bare code.  Returns 0, or 1 for a code with no base name
// (61, 62, 63, 65 and non-codes; the descriptor is then untouched).
int zintcod(int code, intervalDescriptor* d);

// Descriptor from a code, a multiplier and a shift (shift counted from 1 as
// in a name; 0 for either means "not written").  Returns 1 negative
// multiplier, 2 negative shift, 103 no base name, else zintprs's status.
int zintmak(int code, int multiplier, int shift, intervalDescriptor* d);

// Default display format of the values of an interval: the name (not
// terminated; callers pass a blank-filled buffer of kFormatNameMax
// characters, or of 16 when the interval cannot be custom), its length, and
// the default and short widths.  Null outputs are skipped.
void zintfmt(const intervalDescriptor* d, char* formatName,
             std::int16_t* nameLength, std::int16_t* width,
             std::int16_t* shortWidth);

// The interval in which the shift of `d` is counted.  Returns 0, or 2 for a
// code that is not an interval code (the output is then zeroed).
int zintshf(const intervalDescriptor* d, intervalDescriptor* out);

// Base name of a code (NONE, OBS, SECOND, ..., YEARV, also R445YR..R544YR),
// or null for a code that has none (the custom code 65 and non-codes).
const char* intervalBaseName(int code);

// True for the interval codes of the table above (65 included).
bool isIntervalCode(int code);

// Largest shift per unit of multiplier (WEEK 7, QTR 3, YEAR 12, ...).
int intervalShiftBound(int code);

}  // namespace zov
