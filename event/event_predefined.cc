// Predefined event names: their codes (seasonal dummies, holidays, n-th
// weekday rules, outlier-style names), the predefined groups, ordering a set
// by name, and the definitions made on demand for predefined names.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "common/blank_text.h"
#include "event/event.h"
#include "event/internal.h"
#include "interval/calendar.h"
#include "interval/cycle.h"
#include "interval/holiday.h"
#include "numeric/missing.h"
#include "zov/bind/formats.h"
#include "zov/bind/hooks.h"
#include "zov/bind/session.h"
#include "zov/bind/supervisor.h"
#include "zov/codes.h"

namespace zov {

using namespace evinternal;

namespace evinternal {
// Each row is {start, count, interval code}. Season s of an interval has the event code start + s,
// so the third month is 1200 + 3 = 1203. The same numbers serve as message numbers in the
// kCatEvent catalogue for the season names, so changing a start here changes which texts are read
// as well. The spans start + 1 to start + count must stay disjoint, or one code would stand for
// two seasons.
const seasonRange kSeasonRanges[kSeasonRangeCount] = {
    {1200, 12, kIntMonth},     {400, 4, kIntQtr},       {700, 7, kIntDay},
    {5300, 53, kIntWeek},      {5200, 53, kIntWeekv},   {1300, 12, kIntR445Mon},
    {1350, 12, kIntR454Mon},   {1400, 12, kIntR544Mon}, {370, 4, kIntR445Qtr},
    {380, 4, kIntR454Qtr},     {390, 4, kIntR544Qtr},   {2400, 24, kIntHour},
    {6000, 60, kIntMinute},    {3600, 60, kIntSecond},  {1000, 36, kIntTenday},
    {1500, 24, kIntSemimonth}, {200, 2, kIntSemiyear}};
}  // namespace evinternal

namespace {

// Base and season count of the underscore form by interval code; a base of
// -1 means the interval has no seasonal dummies.
struct seasonBase {
  int base, seasons;
};
// kIntObs has no row in kSeasonRanges and gets its own span, 101 to 200. That span ends just
// before the half-year codes, which begin at 201.
seasonBase baseOf(int code) {
  if (code == kIntObs) return {100, 100};
  for (const seasonRange& r : kSeasonRanges)
    if (r.code == code) return {r.start, r.count};
  return {-1, 0};
}

constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

struct prefix {
  const char* text;
  int length, code;
};
// No text in this table is the beginning of another, so at most one row can match a name and the
// order of the rows does not matter.
constexpr prefix kPrefixes[] = {{"AO", 2, kCodeAO},   {"CBLS", 4, kCodeCBLS},
                                {"LS", 2, kCodeLS},   {"NLS", 3, kCodeNLS},
                                {"TLS", 3, kCodeTLS}, {"TC", 2, kCodeTC}};

int informat(const char* name) {
  int handle = 0;
  xfmfind(currentSession(), name, static_cast<int>(std::strlen(name)), 'I',
          nullptr, &handle);
  return handle;
}

// Reads `length` characters with an informat: the xfmread status, or
// kUnreadable when the text gives no value.
int readWith(const char* name, const char* text, int length, double* value) {
  *value = kMissing;
  // A name with nothing before its marker, such as "AOOBS", arrives here with length 0 and is
  // refused before the informat is called.
  if (length <= 0) return kUnreadable;
  const int st = xfmread(text, length, 0, informat(name), value);
  // A missing or non-finite result counts as unreadable even when xfmread reports another status,
  // so a caller that sees anything but kUnreadable holds a finite value.
  if (st == kUnreadable || notFinite(*value)) return kUnreadable;
  return st;
}

// Position of the last character that is not a digit (-1 when none).
int lastNonDigit(const char* text, int length) {
  // For "01JAN2000D5" the scan passes over the 5 and stops at index 9, the D. An empty or
  // all-digit text runs down to -1.
  int i = length - 1;
  while (i >= 0 && text[i] >= '0' && text[i] <= '9') --i;
  return i;
}

}  // namespace

// Returns the season's event code, or 0 when the name is no seasonal dummy. Two forms are
// accepted: a season name from the message catalogue, tried first, and an interval name followed
// by an underscore and a season number. intervalCode is written only on success.
int evseasnm(const char* name, int length, int* intervalCode) {
  for (const seasonRange& r : kSeasonRanges)
    for (int j = r.start + 1; j <= r.start + r.count; ++j) {
      const char* text = nullptr;
      int n = 0;
      // A number without a catalogue text is passed over. Such a season can still be reached
      // through the underscore form below.
      if (xmstext(kCatEvent, j, &text, &n) != 0 || text == nullptr) continue;
      if (n == length && xstcmp(text, name, length) == 0) {
        if (intervalCode != nullptr) *intervalCode = r.code;
        return j;
      }
    }
  const int under = txchr(name, length, '_');
  // The interval name must have at least one character, so a missing underscore and a leading one
  // are both refused.
  if (under <= 0) return 0;
  intervalDescriptor d;
  if (zintprs(name, under, &d) != kIntOk || d.code == 0) return 0;
  int n = 0;
  int used = 0;
  if (xstint(name + under + 1, length - under - 1, 0, &used, &n) != 0) return 0;
  // Only intervals that have seasons, and only their seasons 1 to the
  // season count (at least 1 for a custom interval).
  int code = 0;
  if (d.code == kIntCustom) {
    // The code must hold 10000 more than the season.
    constexpr int kLargestSeason = std::numeric_limits<int>::max() - 10000;
    code = n >= 1 && n <= kLargestSeason ? 10000 + n : 0;
  } else if (d.code == kIntObs || (d.code > 20 && d.kind == kKindDatetime)) {
    // Adding the season to the base gives the same code as the catalogue loop: a month interval
    // with season 3 yields 1200 + 3 = 1203. An interval without a row has base -1 and falls
    // through to 0, as does a season such as 13 for months.
    const seasonBase b = baseOf(d.code);
    if (b.base >= 0 && n >= 1 && n <= b.seasons) code = b.base + n;
  }
  if (code == 0) return 0;
  if (intervalCode != nullptr) *intervalCode = d.code;
  return code;
}

// Recognizes a fixed layout in positions 1 to 8: week digit, W, weekday digit, three-letter month,
// YR. "_2W3MARYR" gives week 2, day 3, month 3. Week runs from 1 to 5 and day from 1 to 7;
// anything else returns 0 and leaves the outputs untouched.
int evnthwd(const char* name, int length, int* n, int* d, int* month) {
  char f[kEventNameMax + 1];
  upperField(name, length, f);
  f[kEventNameMax] = '\0';
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (f[2] != 'W' || !digit(f[1]) || !digit(f[3]) || f[7] != 'Y' || f[8] != 'R')
    return 0;
  int m = 0;
  for (int k = 0; k < 12 && m == 0; ++k)
    if (std::memcmp(f + 4, kMonths[k], 3) == 0) m = k + 1;
  const int week = f[1] - '0';
  const int day = f[3] - '0';
  if (m == 0 || week < 1 || week > 5 || day < 1 || day > 7) return 0;
  if (month != nullptr) *month = m;
  if (n != nullptr) *n = week;
  if (d != nullptr) *d = day;
  // Mixed-radix code: week varies fastest, then day in steps of 5, then month in steps of 5 * 7 =
  // 35. Week 2, day 3, month 3 give kCodeNthFirst + 1 + 10 + 70. The 420 combinations therefore
  // get distinct, consecutive codes.
  return kCodeNthFirst + (week - 1) + 5 * (day - 1) + 35 * (m - 1);
}

// Splits a name into a prefix from kPrefixes, a time value and a marker (OBS, DT or D) that tells
// how the value is read; TLS also needs a count after the marker. Returns the prefix code, or 0
// with status 3 on failure. When only the TLS count fails, timeValue and timeKind are already
// filled, so callers must go by the return value.
int evoutnm(const char* name, int length, int keepCase, double* timeValue,
            int* timeKind, std::int64_t* count, int* status) {
  int st = 0;
  // Pointing status at a local lets the rest of the function write it without testing for null.
  if (status == nullptr) status = &st;
  *status = 0;
  if (timeValue != nullptr) *timeValue = kMissing;
  if (timeKind != nullptr) *timeKind = 0;
  if (count != nullptr) *count = 0;
  length = std::clamp(length, 0, kEventNameMax);
  if (length < 4) {
    *status = 3;
    return 0;
  }
  char f[kEventNameMax];
  txpad(name, length, f, kEventNameMax);
  // The prefixes and markers are upper case, so a caller that passes a nonzero keepCase must
  // supply a name already in upper case, as evpdcode and evpdmake do.
  if (keepCase == 0) xstupper(f, length);
  const prefix* p = nullptr;
  for (const prefix& c : kPrefixes)
    if (std::memcmp(f, c.text, static_cast<std::size_t>(c.length)) == 0) {
      p = &c;
      break;
    }
  if (p == nullptr) {
    *status = 3;
    return 0;
  }
  const char* rest = f + p->length;
  const int restLength = length - p->length;
  double value = kMissing;
  int kind = 0;
  int read = kUnreadable;
  // For "AO15OBS" the rest is "15OBS" and the marker stands at 2, so INT reads just "15".
  if (const int at = txfind(rest, restLength, "OBS", 3); at >= 0) {
    kind = kTimeObs;
    read = readWith("INT", rest, at, &value);
  } else if (const int dt = txfind(rest, restLength, "DT", 2); dt >= 0) {
    kind = kTimeDatetime;
    // The edit is made on a copy because the TLS branch below searches rest again.
    char buffer[kEventNameMax];
    txpad(rest, restLength, buffer, kEventNameMax);
    const char marks[3] = {'H', 'M', 'S'};
    for (int k = 0; k < 3; ++k) {
      // A name cannot carry colons, so letters stand in their places at offsets 9, 12 and 15.
      // "01JAN2000H12M30S00DT" becomes "01JAN2000:12:30:00", and reading stops at the DT marker.
      // This relies on a nine-character date and two-digit time parts.
      char& c = buffer[9 + 3 * k];
      if (c == marks[k] || c == marks[k] + ('a' - 'A')) c = ':';
    }
    read = readWith("DATETIME", buffer, dt, &value);
  } else {
    // Searching from the end keeps the D of a month such as DEC from being taken for the marker.
    // Digits behind the D are skipped, which leaves room for the TLS count: "01JAN2000D5" still
    // reads the date "01JAN2000".
    const int at = lastNonDigit(rest, restLength);
    if (at >= 0 && rest[at] == 'D') {
      kind = kTimeDate;
      read = readWith("DATE", rest, at, &value);
    }
  }
  if (read == kUnreadable) {
    *status = 3;
    return 0;
  }
  *status = read;
  if (timeValue != nullptr) *timeValue = value;
  if (timeKind != nullptr) *timeKind = kind;
  if (p->code != kCodeTLS) return p->code;
  // TLS: a count follows the time value.
  const char* text = nullptr;
  int textLength = 0;
  // The marker is located again in the same order as above, so the count starts right behind the
  // marker that ended the time value. "TLS01JAN2000D5" leaves "5".
  if (const int at = txfind(rest, restLength, "OBS", 3); at >= 0) {
    text = rest + at + 3;
    textLength = restLength - at - 3;
  } else if (const int dt = txfind(rest, restLength, "DT", 2); dt >= 0) {
    text = rest + dt + 2;
    textLength = restLength - dt - 2;
  } else {
    const int at = lastNonDigit(rest, restLength);
    // With nothing after the D, text stays null and the name fails below as a TLS without a count.
    if (at >= 0 && rest[at] == 'D' && at + 1 < restLength) {
      text = rest + at + 1;
      textLength = restLength - at - 1;
    }
  }
  double n = kMissing;
  const int countRead =
      text != nullptr ? readWith("INT", text, textLength, &n) : kUnreadable;
  // A count beyond 4e18 has no 64-bit value: it is read as unreadable.
  if (countRead == kUnreadable || !std::isfinite(n) || std::fabs(n) > 4.0e18) {
    *status = 3;
    return 0;
  }
  *status = countRead;
  if (count != nullptr) *count = static_cast<std::int64_t>(std::trunc(n));
  return kCodeTLS;
}

// Classifies a name and returns its code, or 0 when it is unknown. The first match wins: seasonal,
// holiday, n-th weekday, outlier-style, and last the given set. An event in the set that shares a
// built-in name therefore gets the built-in code, whereas evpdmake looks in its predefined set
// first.
int evpdcode(const char* name, const eventSet* set) {
  const int length = trimlen(name, kEventNameMax);
  if (const int c = evseasnm(name, length, nullptr); c != 0) return c;
  char upper[kEventNameMax];
  upperField(name, length, upper);
  if (const int c = holcode(upper, length); c != 0) return c;
  if (const int c = evnthwd(upper, length, nullptr, nullptr, nullptr); c != 0)
    return c;
  if (length >= 4) {
    int st = 0;
    // The name was put in upper case above, so keepCase is 1. The time and count are not needed
    // here, only whether the name parses.
    if (const int c = evoutnm(upper, length, 1, nullptr, nullptr, nullptr, &st);
        c != 0)
      return c;
  }
  if (set == nullptr) return 0;
  // The whole name (up to 32 characters) is looked up.
  int st = 0;
  return evfind(set, name, &st) != nullptr ? kCodeInSet : 0;
}

namespace {

// The base name of an interval code for group names (NONE when none).
const char* groupBaseName(int code) {
  if (code == kIntCustom) return "NONE";
  const char* n = intervalBaseName(code);
  return n != nullptr ? n : "NONE";
}

// Fills the field with blanks, then ends the text with a null character. A text of kEventNameMax
// characters puts that null at out[kEventNameMax], so out must hold kEventNameMax + 1 characters.
void writeOut(char* out, const char* text) {
  std::memset(out, ' ', kEventNameMax);
  const int n = std::min(static_cast<int>(std::strlen(text)), kEventNameMax);
  std::memcpy(out, text, static_cast<std::size_t>(n));
  out[n] = '\0';
}

// The shift is left out of the comparison on purpose: alignPulses looks for intervals that agree
// in all but the shift and then copies it.
bool sameStep(const intervalDescriptor& a, const intervalDescriptor& b) {
  return a.code == b.code && a.multiplier == b.multiplier;
}

// Gives every listed member whose pulse is the series interval the
// series interval's shift.
void alignPulses(eventSet* set, eventName* members,
                 const eventTimeIndex* index) {
  // Without a series there is no shift to take over, and the pulses stay as they are.
  if (index == nullptr) return;
  const intervalDescriptor& s = index->interval.interval;
  for (eventName* m = members; m != nullptr; m = m->nextName) {
    int st = 0;
    eventDefinition* d = evfind(set, m->name, &st);
    if (d != nullptr && sameStep(d->pulse, s)) d->pulse.shift = s.shift;
  }
}

}  // namespace

// Writes the standard form of a group name to out. Returns 0 on success, 12 without an index or
// when zintsetc returns 2, 23 when SEASONAL finds fewer than two seasons, and 32 when the name is
// no group. out is written only on success.
int evgrpnm(const char* name, char* out, const eventTimeIndex* index) {
  if (index == nullptr) return 12;
  char f[kEventNameMax];
  const int n = padName(name, f);
  xstupper(f, n);
  if (padcmp(f, n, "SEASONAL", 8) == 0) {
    // The work is done on a copy whose cycle points at a local, so what zintsetc stores there does
    // not reach the descriptor held by the index.
    extendedInterval x = index->interval;
    extendedInterval cycle;
    x.cycle = &cycle;
    x.seasons = 0;
    const int st = zintsetc(&x, index->first, nullptr, nullptr);
    if (st == 2) return 12;
    if (st != 0 || x.seasons < 2) return 23;
    const intervalDescriptor& d = x.interval;
    char text[kEventNameMax + 2] = {};
    if (d.multiplier == 1 && d.code != kIntCustom) {
      std::snprintf(text, sizeof text, "%s%s",
                    d.code > 20 && d.kind == kKindDatetime ? "DT" : "",
                    groupBaseName(d.code));
    } else {
      int length = kEventNameMax;
      zinttxt(text, &length, &d);
    }
    const std::size_t used = std::strlen(text);
    // text is zero-filled, so overwriting its end with S still leaves a terminator; the size test
    // keeps the last byte free for it. A plain monthly series thus turns into the base name plus
    // S.
    if (used < sizeof text - 1) text[used] = 'S';
    writeOut(out, text);
    return 0;
  }
  if (padcmp(f, n, "WEEKDAYS", 8) == 0) {
    writeOut(out, "WEEKDAYS");
    return 0;
  }
  intervalDescriptor d;
  // A general group is an interval name followed by S, so everything before the last character
  // must parse as an interval.
  if (n >= 2 && f[n - 1] == 'S' && zintprs(f, n - 1, &d) == kIntOk &&
      d.code != 0) {
    char text[kEventNameMax + 1] = {};
    std::memcpy(text, f, static_cast<std::size_t>(n));
    writeOut(out, text);
    return 0;
  }
  return 32;
}

// Adds the members of a group to the list at members and returns a status: 0 when listed, 34 when
// only the group's own name was stored for later, 2 without a set, 12 or 23 when the seasons
// cannot be worked out, 32 or 35 when the name gives no complete group. Fixed groups are matched
// first; any other name ending in S is tried as an interval. Members added before a failure stay
// in the list.
int evgrpmbr(eventSet* set, const eventTimeIndex* index, const char* name,
             eventName** members) {
  if (set == nullptr) return 2;
  char f[kEventNameMax];
  const int n = padName(name, f);
  xstupper(f, n);
  auto is = [&](const char* word) {
    return padcmp(f, n, word, static_cast<int>(std::strlen(word))) == 0;
  };
  auto addAll = [&](std::initializer_list<const char*> names) {
    for (const char* m : names) {
      char field[kEventNameMax];
      txpad(m, static_cast<int>(std::strlen(m)), field, kEventNameMax);
      if (const int st = evmbradd(set, members, field); st != 0) return st;
    }
    return 0;
  };
  // The single member of a group that stays one (status 34) names the group
  // itself, to be listed once the series is known: it is kept even when no
  // event of that name exists yet.
  auto addGroup = [&](const char* group) {
    char field[kEventNameMax];
    txpad(group, static_cast<int>(std::strlen(group)), field, kEventNameMax);
    evmbraddc(set, members, field);
  };
  int result = 32;
  if (is("CUBICTREND")) return addAll({"LINEAR", "QUAD", "CUBIC"});
  if (is("QUADTREND")) return addAll({"LINEAR", "QUAD"});
  if (f[0] == 'D') {
    if (is("DAYS")) {
      result = addAll({"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY",
                       "FRIDAY", "SATURDAY"});
      // Alignment needs the definitions to exist, so it runs after all members have been added.
      if (result == 0) alignPulses(set, *members, index);
      return result;
    }
    // A name starting with DAY keeps 35 as its provisional result. If it ends in S, the interval
    // code below still gets its chance to list it.
    result = n >= 3 && std::memcmp(f, "DAY", 3) == 0 ? 35 : 32;
  } else if (is("MONTHS")) {
    result =
        addAll({"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"});
    if (result == 0) alignPulses(set, *members, index);
    return result;
  } else if (is("SEASONAL")) {
    // SEASONAL is deferred even when an index is given; WEEKDAYS is deferred only without one.
    addGroup("SEASONAL");
    return 34;
  } else if (is("WEEKDAYS")) {
    if (index == nullptr) {
      addGroup("WEEKDAYS");
      return 34;
    }
    const intervalDescriptor& s = index->interval.interval;
    auto dayName = [](int j, char* field) {
      const char* text = nullptr;
      int length = 0;
      // Message 700 + j names day j of the kIntDay row in kSeasonRanges, with 1 as Sunday and 7 as
      // Saturday.
      xmstext(kCatEvent, 700 + j, &text, &length);
      txpad(text, length, field, kEventNameMax);
    };
    if (s.code == kIntWeekday) {
      for (int j = 1; j <= 7; ++j) {
        if (s.weekend[j - 1] != 0) continue;
        char field[kEventNameMax];
        dayName(j, field);
        if (const int st = evmbradd(set, members, field); st != 0) return st;
        // Counts the weekend days directly after day j. weekend is 0-based and j 1-based, so index
        // j is already the next day, and the modulo wraps past Saturday. With a Saturday and
        // Sunday weekend, Friday (j = 6) tests indexes 6 and 0, stops at 1 and gets k = 2.
        // Attribute 7 then takes k, and the event is resolved after that change.
        int k = 0;
        while (k < 6 && s.weekend[(j + k) % 7] != 0) ++k;
        if (k >= 1) {
          evsetattr(set, field, 7, k);
          int last = 0;
          evfixnth(set, field, &last);
        }
      }
    } else {
      for (int j = 2; j <= 6; ++j) {
        char field[kEventNameMax];
        dayName(j, field);
        if (const int st = evmbradd(set, members, field); st != 0) return st;
      }
      // The series has no weekend of its own, so Monday to Friday are listed and Friday gets 2,
      // the value the loop above finds for a Saturday and Sunday weekend.
      char friday[kEventNameMax];
      dayName(6, friday);
      evsetattr(set, friday, 7, 2);
      int last = 0;
      evfixnth(set, friday, &last);
    }
    return 0;
  }
  if ((result == 32 || result == 35) && n >= 2 && f[n - 1] == 'S') {
    extendedInterval x;
    if (zintprs(f, n - 1, &x.interval) != kIntOk || x.interval.code == 0)
      return 32;
    // As in evgrpnm, the cycle lives in a local for the length of the call. It must be attached
    // before zintsetc runs.
    extendedInterval cycle;
    x.cycle = &cycle;
    int st = 0;
    // With a series, its own cycle and positive season count are handed on, so the members follow
    // the seasons the series uses. Otherwise the count comes from the interval alone.
    if (index != nullptr) {
      const int seasons = index->interval.seasons;
      st = zintsetc(&x, index->first,
                    index->interval.cycle != nullptr
                        ? &index->interval.cycle->interval
                        : nullptr,
                    seasons > 0 ? &seasons : nullptr);
    } else {
      st = zintsetc(&x, 0, nullptr, nullptr);
    }
    if (st == 2) return 12;
    if (st != 0) return 23;
    int a = x.seasons;
    // kSeasonRanges gives this interval 53 seasons; stopping at 52 would leave week 53 without a
    // member.
    if (x.interval.code == kIntWeekv && a == 52) a = 53;
    // No season count can be found without the series, so the group name itself is stored and
    // status 34 tells the caller to list it later.
    if (index == nullptr && a < 2) {
      evmbraddc(set, members, f);
      return 34;
    }
    int last = 0;
    for (int k = 1; k <= a; ++k) {
      // The 12 extra bytes hold the underscore, up to ten digits and the terminator. "QTRS" with
      // four seasons becomes QTR_1 to QTR_4: the S is dropped and the number appended.
      char member[kEventNameMax + 12] = {};
      std::memcpy(member, f, static_cast<std::size_t>(n - 1));
      std::snprintf(member + n - 1,
                    sizeof member - static_cast<std::size_t>(n - 1), "_%d", k);
      char field[kEventNameMax];
      txpad(member, static_cast<int>(std::strlen(member)), field,
            kEventNameMax);
      if (evmbradd(set, members, field) != 0) return 35;
      int found = 0;
      // Overwritten on each pass, so with a series the returned status tells whether the last
      // member has a definition.
      last = evfind(set, field, &found) != nullptr ? 0 : 3;
    }
    alignPulses(set, *members, index);
    return index != nullptr ? last : 0;
  }
  return result;
}

// Sorts the linked list in place by relinking, so pointers to definitions stay valid. Each outer
// pass brings the smallest remaining name to the front of the unsorted part: C, A, B becomes A, C,
// B and then A, B, C. An element moves only past names greater than its own, so equal names keep
// their order. The result for a set is 1 plus the number of comparisons, 1 + 3 = 4 in this
// example.
int evsort(eventSet* set) {
  if (set == nullptr) return 2;
  int comparisons = 0;
  for (eventDefinition* d = set->first; d != nullptr; d = d->next) {
    eventDefinition* current = d;
    for (eventDefinition* e = current->next; e != nullptr;) {
      // Saved first, because a move sets e->next to current and the scan would otherwise lose its
      // place.
      eventDefinition* following = e->next;
      ++comparisons;
      if (txcmpi(e->name, e->nameLength, current->name, current->nameLength,
                 nullptr) < 0) {
        // Move e in front of the current definition.
        e->prev->next = e->next;
        if (e->next != nullptr)
          e->next->prev = e->prev;
        else
          set->last = e->prev;
        // e always stands behind current, so its old prev is never null; current may be the head,
        // which is why first has its own case.
        e->prev = current->prev;
        e->next = current;
        if (current->prev != nullptr)
          current->prev->next = e;
        else
          set->first = e;
        current->prev = e;
        // Later elements must be compared with the new smallest name, not with the one just passed
        // over.
        current = e;
      }
      e = following;
    }
    // d may have been pushed back by the moves. Continuing from current, the element now settled,
    // keeps the ones placed between them from being skipped.
    d = current;
  }
  return 1 + comparisons;
}

// ---------------------------------------------------------------------------
// Predefined events made on demand
// ---------------------------------------------------------------------------

namespace {

// Holds the texts and keys shared by all the ways evpdmake builds an event. Keyed events refer to
// the predefined name through key; events given by a time value use noKey.
struct making {
  eventSet* set;
  char newName[kEventNameMax + 1];
  eventKey key;    // the predefined name
  eventKey noKey;  // empty
};

// A definition that cannot be found always ends as status 3, whatever evfindn reported.
eventDefinition* lastOf(eventSet* set, const char* name, int* status) {
  int n = 0;
  eventDefinition* d = evfindn(set, name, &n, status);
  if (d == nullptr) *status = 3;
  return d;
}

void resolveLast(eventSet* set, const char* name) {
  int n = 0;
  evfixnth(set, name, &n);
}

}  // namespace

// Appends to set an event built from a predefined name and returns it. The sources are tried in
// order: predefined set, holiday, seasonal, n-th weekday, outlier-style, trends and special names.
// A null result is not always a failure: SEASONAL, and WEASTER without a new name, return null
// with status 0, so callers must check status too.
eventDefinition* evpdmake(eventSet* set, eventSet* predefined,
                          const char* newName, const char* predefinedName,
                          int* status) {
  int st = 0;
  if (status == nullptr) status = &st;
  if (set == nullptr) {
    *status = 2;
    return nullptr;
  }
  const int length = static_cast<int>(evnmlen(predefinedName));
  char work[kEventNameMax + 1] = {};
  std::memcpy(work, predefinedName, static_cast<std::size_t>(length));
  xstupper(work, length);
  making m{};
  m.set = set;
  // A new name that is null, empty or starts with a blank or a period counts as not given, and the
  // event takes the predefined name.
  const bool named = newName != nullptr && newName[0] != ' ' &&
                     newName[0] != '.' && newName[0] != '\0';
  padName(named ? newName : predefinedName, m.newName);
  m.newName[kEventNameMax] = '\0';
  m.key.length = static_cast<std::int16_t>(length);
  // The key keeps the spelling the caller gave; only work, used for matching, is in upper case.
  txpad(predefinedName, length, m.key.text, kEventNameMax);
  txpad(nullptr, 0, m.noKey.text, kEventNameMax);
  // Appends the definition, sets its attributes and resolves it.
  auto make = [&](const double* timings, std::int64_t count, int kind,
                  const eventKey* key,
                  std::initializer_list<std::pair<int, double>> attributes) {
    evnewsmp(set, nullptr, m.newName, timings, count, kind, key);
    for (const auto& [code, value] : attributes)
      evsetattr(set, m.newName, code, value);
    resolveLast(set, m.newName);
    return lastOf(set, m.newName, status);
  };

  // 1. An event of the predefined set.
  *status = predefined == nullptr ? 2 : 3;
  if (predefined != nullptr) {
    for (eventDefinition* d = predefined->first; d != nullptr; d = d->next)
      if (evnmeq(work, length, d->name, d->nameLength)) {
        *status = 0;
        evfixone(predefined, work);
        eventDefinition* r = make(nullptr, 0, 0, &m.key, {});
        // Set after resolving, so the key is marked as one from the predefined set even when its
        // name would also read as a built-in kind.
        if (r != nullptr && r->keyCount > 0) r->keyCodes[0] = kCodeInSet;
        return r;
      }
  }
  // 2. A holiday.
  if (holcode(work, length) != 0)
    return make(nullptr, 0, 0, &m.key, {{kGivenPulse, kIntDay}});
  // 3. A seasonal dummy.
  int intervalCode = 0;
  if (evseasnm(work, length, &intervalCode) != 0) {
    if (intervalCode != kIntCustom)
      return make(nullptr, 0, 0, &m.key, {{kGivenPulse, intervalCode}});
    eventDefinition* r = make(nullptr, 0, 0, &m.key, {});
    if (r != nullptr) {
      // A custom interval's code does not say which interval it is, so the pulse is parsed from
      // the text before the underscore. make has already resolved the event without this pulse,
      // hence the second resolveLast.
      const int under = txchr(work, length, '_');
      r->g.pulseGiven = 1;
      zintprs(work, under, &r->g.pulseInterval);
      resolveLast(set, m.newName);
    }
    return r;
  }
  // 4. An n-th weekday rule.
  if (evnthwd(work, length, nullptr, nullptr, nullptr) != 0)
    return make(nullptr, 0, 0, &m.key, {{kGivenPulse, kIntDay}});
  // 5. An outlier-style name.
  double when = kMissing;
  int kind = 0;
  std::int64_t count = 0;
  int outStatus = 0;
  if (const int code =
          evoutnm(work, length, 1, &when, &kind, &count, &outStatus);
      code != 0) {
    switch (code) {
      case kCodeTC:
        return make(&when, 1, kind, &m.noKey, {{kGivenType, kShapeTc}});
      case kCodeLS:
        return make(&when, 1, kind, &m.noKey, {{kGivenType, kShapeLs}});
      case kCodeTLS:
        // For "TLS01JAN2000D5" the timing is the date and the count 5 becomes the duration after
        // it.
        return make(&when, 1, kind, &m.noKey,
                    {{kGivenType, kShapeLs},
                     {kGivenDurAfter, static_cast<double>(count)}});
      case kCodeNLS:
        return make(&when, 1, kind, &m.noKey,
                    {{kGivenType, kShapeLs}, {kGivenValue, -1}});
      case kCodeCBLS:
        return make(&when, 1, kind, &m.noKey,
                    {{kGivenType, kShapeLs},
                     {kGivenValue, -1},
                     {kGivenShift, -1},
                     {kGivenDurBefore, -1},
                     {kGivenDurAfter, 0}});
      default:  // AO: the defaults make it a POINT event
        return make(&when, 1, kind, &m.noKey, {});
    }
  }
  // 6. Trends and special names.
  auto is = [&](const char* word) {
    return padcmp(word, static_cast<int>(std::strlen(word)), work, length) == 0;
  };
  // LINEAR, QUAD and CUBIC are placed at observation 0, LOG and INVERSE at observation 1.
  const double zero = 0;
  const double one = 1;
  switch (work[0]) {
    case 'C':
      if (is("CUBIC"))
        return make(&zero, 1, kTimeObs, &m.noKey, {{kGivenType, kShapeCubic}});
      break;
    case 'I':
      if (is("INVERSE"))
        return make(&one, 1, kTimeObs, &m.noKey, {{kGivenType, kShapeInverse}});
      break;
    case 'L':
      if (is("LINEAR"))
        return make(&zero, 1, kTimeObs, &m.noKey, {{kGivenType, kShapeLinear}});
      if (is("LOG"))
        return make(&one, 1, kTimeObs, &m.noKey, {{kGivenType, kShapeLog}});
      break;
    case 'Q':
      if (is("QUAD"))
        return make(&zero, 1, kTimeObs, &m.noKey, {{kGivenType, kShapeQuad}});
      break;
    case 'S':
      if (is("SEASONAL")) {
        *status = 0;  // the group is made for each series
        return nullptr;
      }
      break;
    case 'W':
      if (is("WEASTER")) {
        *status = 0;
        // Without a new name nothing is created, and status 0 tells the caller that the name
        // itself is known.
        if (!named) return nullptr;
        int made = 0;
        eventDefinition* d =
            evnew(set, nullptr, m.newName, kClassPredef, &made);
        if (d == nullptr) return nullptr;
        char member[kEventNameMax];
        txpad("WEASTER", 7, member, kEventNameMax);
        // The new event is built as a predefined-class event with WEASTER as its member, rather
        // than through make. Its duration and day pulse are therefore set here, again before
        // resolving.
        evmbraddp(set, &d->members, member);
        evsetattr(set, m.newName, kGivenDurBefore, 21);
        evsetattr(set, m.newName, kGivenPulse, kIntDay);
        resolveLast(set, m.newName);
        return lastOf(set, m.newName, status);
      }
      break;
    default:
      break;
  }
  *status = 3;
  return nullptr;
}

}  // namespace zov
