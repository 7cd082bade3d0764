// Custom intervals: intervals whose periods are listed in a data set of the
// user's (BEGIN, optional END and SEASON) and named through the host option
// INTERVALDS, e.g. (MYINT=WORK.MYCAL FISCAL=LIB.FY).
//
// Registrations and tables go through the host's custom-interval component,
// one instance per host session, kept in the session's named object
// "_ZQZECINTC_" (the customIntervalCache).  The arithmetic answers from the
// table loaded into an extendedInterval; when no table can be had it reads
// the data set itself, with the same rules.
//
// Periods.  With multiplier m (at least 1) and shift s counted from 0
// (s < m), period k is made of rows m(k-1)+s+1 .. mk+s; with m = 1 period k
// is row k.  Period 0 is the leading partial period (rows 1..s) or, with no
// shift, the time before row 1.  The end of row i is its END value, or
// without END the next row's BEGIN less 1; the last row's end is then open.
//
// Special missing values.  As dates: .F the first period, .M the period
// before it, .L the last row's period, .I the open period after the last
// complete one.  As results: .M a begin before the data, .I an end beyond
// it; cintfind also answers .B (before the first period), .A (after the
// last) and .H (in a gap).  Every other missing date makes an operation fail;
// a failure is "." (or -1 where a status is returned).
#pragma once

#include <cstdint>
#include <string>

#include "interval/interval.h"
#include "zov/bind/session.h"
#include "zov/custom_intervals.h"
#include "zov/host_context.h"

namespace zov {

// ---- registrations -------------------------------------------------------

// One INTERVALDS pair, blank-padded fields with their lengths (the library
// and member lengths leave out trailing blanks; 0 when there is none).
struct intervalDsPair {
  std::int16_t nameLength = 0;
  char name[32] = {};
  std::int16_t libraryLength = 0;
  char library[32] = {};
  std::int16_t memberLength = 0;
  char member[32] = {};
};

// Reads the next pair of an INTERVALDS text.  `cursor` is null on the first
// call; each call advances it.  0 when a pair was read, 1 (cursor null) when
// none is left.  Delimiters: blank ( ) , =.  No case conversion.
int cintpair(const char* text, intervalDsPair* pair, const char** cursor);

// Reads the pairs of the INTERVALDS option (upper-cased) into `pairs`; *count
// is the capacity in and the number read out, which is also returned.
int cintlist(intervalDsPair* pairs, int* count);

// The INTERVALDS pair of an interval's name, with the multiplier and shift
// (from 0) that the name carries beyond the pair's name; an all-blank pair
// with lengths 0 and multiplier and shift -1 when none matches.  Upper-cases
// the interval's name text.
intervalDsPair cintdsn(extendedInterval* x, int* multiplier, int* shift);

// ---- the session's cache -------------------------------------------------

struct customIntervalCache {
  kernelContextObject* context = nullptr;  // the component is loaded into it
  customIntervalComponent* component = nullptr;
  customIntervalService* service = nullptr;  // every request goes here
  std::string registered;  // the INTERVALDS text whose pairs were registered
};

// Statuses (negative as 32-bit integers).
inline constexpr int kCintNoMemory = static_cast<int>(0x80000803u);
inline constexpr int kCintBadContext = static_cast<int>(0x80000805u);
inline constexpr int kCintComponent = static_cast<int>(0x8001C80Bu);
inline constexpr int kCintEmpty = static_cast<int>(0x8000080Bu);
inline constexpr int kCintReadFailed = static_cast<int>(0x803FC009u);
inline constexpr int kCintNoObject = static_cast<int>(0x80008026u);
// An interval data set whose rows cannot be used, named with its row in
// the reader's ERROR (not reported again as a status).
inline constexpr int kCintRefused = static_cast<int>(0x8001C80Cu);

// The session's cache, made (component loaded, INTERVALDS registered) on
// first use: 0, or a negative status.
int cintinit(customIntervalCache** cache);

// Destructor of the named object: releases the service, the component, the
// context object and the cache.
void cintdrop(hostSession* session, namedSlot* slot);

// 65 when `name` (length characters) is a registered custom interval name,
// 0 when not, a negative status when the cache cannot be made.
int cintname(const char* name, int length);

// Loads the table of a custom interval: 0 with *table set, 0 with *table
// null when the component does not resolve the name, or a negative status.
int cintload(extendedInterval* x, customIntervalTable** table);

// The row callback of the component's fill request.
int cintrow(void* requestBlock, const customTableDescription* description,
            customIntervalTable* table);

// Releases a table that cintload returned.
int cintfree(customIntervalTable* table);

// The display format of a custom interval's values: BEGIN's format, else
// DATE or DATETIME by the size of the dates.  `formatName` has room for
// `capacity` characters (not terminated).  0 or -1.
int cintfmt(extendedInterval* x, char* formatName, int capacity,
            std::int16_t* nameLength, std::int16_t* width,
            std::int16_t* shortWidth);

// First (mode <= 0) and last (mode >= 0) known dates of the interval's data:
// 0 or -1.  `reader` is not used.
int cintspan(extendedInterval* x, int mode, double* first, double* last,
             void* reader);

// ---- arithmetic ----------------------------------------------------------

// Period of a date: number, begin, end and season.  0, or -1.
int cintloc(extendedInterval* x, double date, double* number, double* begin,
            double* end, double* season);

// Begin, end and season of period `number` (or .L).  0, or -1.
int cintper(extendedInterval* x, double number, double* begin, double* end,
            double* season);
// The same, read from the data set.
int cintperd(extendedInterval* x, double number, double* begin, double* end,
             double* season);

// The period k periods from the one holding `date` (k missing or 0: that
// period): begin, end and season, all "." when there is none.
void cintnx(extendedInterval* x, double date, double k, double* begin,
            double* end, double* season);
// Each of the three results of cintnx alone: begin, end, season.
double cintbeg(extendedInterval* x, double date, double k);
double cintend(extendedInterval* x, double date, double k);
double cintseas(extendedInterval* x, double date, double k);

// Periods from the first date's period to the second's, or ".".
double cintck(extendedInterval* x, double first, double second);

// Number of seasons (the largest SEASON value), or ".".
double cintcyc(extendedInterval* x, double date);

// Bounds of the rows: the first (mode <= 0) and the last (mode >= 0) row
// with a known value, its date and kind ('B' a BEGIN, 'E' an end).  0, or -1
// (row -1, date ".", kind blank) when there is none or no table.
int cintbnd(extendedInterval* x, int mode, std::int64_t* firstRow,
            double* firstDate, char* firstKind, std::int64_t* lastRow,
            double* lastDate, char* lastKind, void* reader);

// Locates a date for events: the period number, or .B, .A, .H, or "."; the
// number, begin and end out (begin and end may be null).
double cintfind(extendedInterval* x, double date, double* number, double* begin,
                double* end, void* reader);

// Request of the period-number routines.
struct customPeriodRequest {
  double base = 0;  // base date: numbers are made relative to its period
  extendedInterval* interval = nullptr;  // a custom interval
  double* dates = nullptr;  // replaced by their aligned dates when asked
  std::int64_t count = 0;
  allocatorOps* allocator = nullptr;  // not needed here
};

// Results of the period-number routines.
inline constexpr int kPnNotLocated = -1;
inline constexpr int kPnMissing = 128;
inline constexpr int kPnOverflow = -3;
inline constexpr int kPnOverflow32 = -4;
inline constexpr int kPnNoDates = 0x8000;

// Period numbers of an array of dates, relative to the base date's period.
// `align` ("B", "E", "M" or null) replaces each date by its period's begin,
// end or midpoint; `maxFailures` (0: none) stops the loop.  Numbers out,
// sort flags (bit 0 a tie, bit 1 a decrease), value flags (1 begin .M, 2
// begin otherwise missing, 4 end .I, 8 end otherwise missing, 10 a date not
// located or missing), and the aligned dates of the smallest and largest
// number; any of the outputs may be null.
int cintpn64(const customPeriodRequest* request, const char* align,
             int maxFailures, std::int64_t* numbers, int* sortFlags,
             int* valueFlags, double* alignedMin, double* alignedMax);
// cintpn64 with 32-bit period numbers (kPnOverflow32 when one does not fit).
int cintpn32(const customPeriodRequest* request, const char* align,
             int maxFailures, std::int32_t* numbers, int* sortFlags,
             int* valueFlags, double* alignedMin, double* alignedMax);

}  // namespace zov
