// Interval names and descriptors: parsing a name into a descriptor, writing
// it back, descriptors of bare codes, default display formats and the
// interval in which a shift is counted.
#include <cstdint>
#include <cstring>

#include "interval/custom.h"
#include "interval/format_names.h"
#include "interval/interval.h"
#include "interval/interval_text.h"
#include "zov/bind/supervisor.h"

namespace zov {
namespace {

struct codeRow {
  intervalCode code;
  const char* base;  // base name
  int shiftBound;    // largest shift per unit of multiplier
};

// Base names and shift bounds.  Retail years print by their name but have no
// base name for zintcod.
constexpr codeRow kCodes[] = {
    {kIntNone, "NONE", 1},           {kIntObs, "OBS", 1},
    {kIntSecond, "SECOND", 1},       {kIntMinute, "MINUTE", 1},
    {kIntHour, "HOUR", 1},           {kIntDay, "DAY", 1},
    {kIntWeekday, "WEEKDAY", 1},     {kIntWeek, "WEEK", 7},
    {kIntWeekv, "WEEKV", 7},         {kIntTenday, "TENDAY", 1},
    {kIntSemimonth, "SEMIMONTH", 1}, {kIntMonth, "MONTH", 1},
    {kIntR445Mon, "R445MON", 1},     {kIntR454Mon, "R454MON", 1},
    {kIntR544Mon, "R544MON", 1},     {kIntQtr, "QTR", 3},
    {kIntR445Qtr, "R445QTR", 3},     {kIntR454Qtr, "R454QTR", 3},
    {kIntR544Qtr, "R544QTR", 3},     {kIntSemiyear, "SEMIYEAR", 6},
    {kIntYear, "YEAR", 12},          {kIntR445Yr, "R445YR", 12},
    {kIntR454Yr, "R454YR", 12},      {kIntR544Yr, "R544YR", 12},
    {kIntYearv, "YEARV", 52},        {kIntCustom, nullptr, 1},
};

struct aliasRow {
  const char* name;
  intervalCode code;
};

// Every accepted keyword (matched whole, upper case).
constexpr aliasRow kAliases[] = {
    {"NONE", kIntNone},
    {"OBS", kIntObs},
    {"SECOND", kIntSecond},
    {"SECONDS", kIntSecond},
    {"SEC", kIntSecond},
    {"MINUTE", kIntMinute},
    {"MINUTES", kIntMinute},
    {"MIN", kIntMinute},
    {"HOUR", kIntHour},
    {"HOURLY", kIntHour},
    {"HOURS", kIntHour},
    {"HR", kIntHour},
    {"DAY", kIntDay},
    {"DAILY", kIntDay},
    {"DAYS", kIntDay},
    {"WEEKDAY", kIntWeekday},
    {"WEEKDAYS", kIntWeekday},
    {"WEEK", kIntWeek},
    {"WEEKLY", kIntWeek},
    {"WEEKS", kIntWeek},
    {"WEEKV", kIntWeekv},
    {"TENDAY", kIntTenday},
    {"SEMIMONTH", kIntSemimonth},
    {"SEMIMONTHLY", kIntSemimonth},
    {"SEMIMONTHS", kIntSemimonth},
    {"SEMIMON", kIntSemimonth},
    {"MONTH", kIntMonth},
    {"MONTHLY", kIntMonth},
    {"MONTHS", kIntMonth},
    {"MON", kIntMonth},
    {"R445MON", kIntR445Mon},
    {"R454MON", kIntR454Mon},
    {"R544MON", kIntR544Mon},
    {"QTR", kIntQtr},
    {"QUARTER", kIntQtr},
    {"QUARTERLY", kIntQtr},
    {"QUARTERS", kIntQtr},
    {"QTRLY", kIntQtr},
    {"QTRS", kIntQtr},
    {"R445QTR", kIntR445Qtr},
    {"R454QTR", kIntR454Qtr},
    {"R544QTR", kIntR544Qtr},
    {"SEMIYEAR", kIntSemiyear},
    {"SEMIYEARLY", kIntSemiyear},
    {"SEMIYEARS", kIntSemiyear},
    {"SEMIYR", kIntSemiyear},
    {"SEMIANNUAL", kIntSemiyear},
    {"SEMIANN", kIntSemiyear},
    {"YEAR", kIntYear},
    {"YEARS", kIntYear},
    {"YEARLY", kIntYear},
    {"YR", kIntYear},
    {"ANNUAL", kIntYear},
    {"ANNUALLY", kIntYear},
    {"ANNUALS", kIntYear},
    {"R445YR", kIntR445Yr},
    {"R454YR", kIntR454Yr},
    {"R544YR", kIntR544Yr},
    {"YEARV", kIntYearv},
};

const codeRow* findCode(int code) {
  for (const codeRow& r : kCodes)
    if (r.code == code) return &r;
  return nullptr;
}

int lookupKeyword(const char* text, int length) {
  for (const aliasRow& a : kAliases)
    if (static_cast<int>(std::strlen(a.name)) == length &&
        std::memcmp(a.name, text, static_cast<std::size_t>(length)) == 0)
      return a.code;
  return -1;
}

// Reads a run of decimal digits.  Returns false when a character is not a
// digit; the value saturates just above 2147483647.
bool readDigits(const char* p, int n, std::int64_t* value) {
  std::int64_t v = 0;
  for (int i = 0; i < n; ++i) {
    if (!isDigitChar(p[i])) return false;
    v = v * 10 + (p[i] - '0');
    if (v > 2147483648LL) v = 2147483648LL;
  }
  *value = v;
  return true;
}

// Finds the first occurrence of a three-character pattern, or -1.
int findTriple(const char* s, int n, const char* pat) {
  for (int p = 0; p + 3 <= n; ++p)
    if (s[p] == pat[0] && s[p + 1] == pat[1] && s[p + 2] == pat[2]) return p;
  return -1;
}

// Position of the retail digits (445, 454, 544) of a name, or -1: only a
// find preceded by 'R' and followed by YR, QTR or MON counts.
int retailDigits(const char* s, int n) {
  static const char* const kPatterns[] = {"445", "454", "544"};
  int p = -1;
  for (const char* pat : kPatterns) {
    p = findTriple(s, n, pat);
    if (p >= 0) break;
  }
  if (p <= 0 || s[p - 1] != 'R' || p + 5 > n) return -1;
  if (s[p + 3] == 'Y' && s[p + 4] == 'R') return p;
  if (p + 6 <= n && (std::memcmp(s + p + 3, "QTR", 3) == 0 ||
                     std::memcmp(s + p + 3, "MON", 3) == 0))
    return p;
  return -1;
}

// Is `text` (in the case passed) the name of a custom interval?  A failing
// look-up counts as no.
bool isCustomName(const char* text, int length) {
  return length > 0 && cintname(text, length) == kIntCustom;
}

// Kind of a custom interval: the category of its BEGIN variable's format.
char customKind(const intervalDescriptor* d) {
  char fmt[kFormatNameMax + 1];
  std::memset(fmt, ' ', sizeof fmt);
  std::int16_t len = 0, width = 0, shortWidth = 0;
  zintfmt(d, fmt, &len, &width, &shortWidth);
  const char k = len > 0 ? fmtkind(fmt, len) : 0;
  return k != 0 ? k : kKindDate;
}

// Writes the decimal digits of a non-negative value; returns their count.
int putInt(char* out, std::int64_t v) {
  char tmp[24];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
  return n;
}

}  // namespace

const char* intervalBaseName(int code) {
  const codeRow* r = findCode(code);
  return r != nullptr ? r->base : nullptr;
}

bool isIntervalCode(int code) { return findCode(code) != nullptr; }

int intervalShiftBound(int code) {
  const codeRow* r = findCode(code);
  return r != nullptr ? r->shiftBound : 1;
}

namespace {

// An observation count: digits with at most one dot; no shift.
int parseObservationCount(const char* up, int length, int dot, int w,
                          intervalDescriptor* d) {
  if (w >= 0) return kIntSyntax;
  const int end = dot >= 0 ? dot : length;
  std::int64_t m = 1;
  if (end > 0) {
    if (!readDigits(up, end, &m)) return kIntSyntax;
    if (m > 2147483647LL || m < 1) return kIntBadMultiplier;
  }
  if (dot >= 0 && dot + 1 < length) return kIntBadShift;
  d->kind = kKindObs;
  d->code = kIntObs;
  d->multiplier = static_cast<std::int32_t>(m);
  return kIntOk;
}

// The interval code of a regular name (a keyword after a DT or T prefix,
// or a custom interval named by the prefix or the whole name).  rest is
// where the suffix starts.
int parseKeyword(const char* name, const char* up, int length, int f,
                 intervalDescriptor* d, int& code, int& rest, int& w) {
  const char* keyword = up;
  int klen = f;
  if (f >= 2 && up[0] == 'D' && up[1] == 'T') {
    d->kind = kKindDatetime;
    keyword = up + 2;
    klen = f - 2;
  } else if (f >= 2 && up[0] == 'T' && up[1] != 'E') {
    d->kind = kKindDatetime;
    keyword = up + 1;
    klen = f - 1;
  }
  if (klen >= 2) code = lookupKeyword(keyword, klen);
  if (code < 0) {
    // The whole prefix, as passed, may name a custom interval.
    if (isCustomName(name, f)) {
      code = kIntCustom;
    } else if (isCustomName(name, length)) {
      code = kIntCustom;
      rest = length;
      w = -1;
    } else {
      return kIntUnknown;
    }
  }
  return kIntOk;
}

// An irregular name: [name part][multiplier digits][.shift digits], the
// name part a custom interval.
int parseIrregular(const char* name, const char* up, int length, int& code,
                   int& rest, int& dot, int& w) {
  int last = -1;
  for (int i = length - 1; i >= 0; --i)
    if (up[i] == '.') {
      last = i;
      break;
    }
  if (last >= 0)
    for (int i = last + 1; i < length; ++i)
      if (!isDigitChar(up[i])) return kIntSyntax;
  int k = last >= 0 ? last : length;
  while (k > 0 && isDigitChar(up[k - 1])) --k;
  w = -1;
  dot = last;
  if (isCustomName(name, k)) {
    code = kIntCustom;
    rest = k;
  } else if (isCustomName(name, length)) {
    code = kIntCustom;
    rest = length;
    dot = -1;
  } else {
    return kIntUnknown;
  }
  return kIntOk;
}

// WEEKDAY weekend digits (rest..w-1); rest moves past the W.
int parseWeekend(const char* up, int w, int& rest, intervalDescriptor* d) {
  if (w < 0) {
    d->workingDays = 5;
    d->weekend[0] = 1;
    d->weekend[6] = 1;
    return kIntOk;
  }
  const int nd = w - rest;
  if (nd < 1 || nd > 6) return kIntSyntax;
  for (int i = rest; i < w; ++i) {
    if (up[i] < '1' || up[i] > '7') return kIntSyntax;
    d->weekend[up[i] - '1'] = 1;
  }
  int working = 0;
  for (std::uint8_t flag : d->weekend) working += flag == 0;
  // A week must keep at least one working day: the stepping and counting
  // of working days have nothing to count otherwise.
  if (working == 0) return kIntSyntax;
  d->workingDays = static_cast<std::uint8_t>(working);
  rest = w + 1;
  return kIntOk;
}

// Multiplier and shift: the digits from rest, up to the dot and after it.
int parseMultiplierShift(const char* up, int length, int rest, int dot,
                         int code, intervalDescriptor* d) {
  if (code == kIntNone) return kIntUnknown;
  const int mEnd = (dot >= rest) ? dot : length;
  std::int64_t m = 1;
  if (mEnd > rest) {
    if (!readDigits(up + rest, mEnd - rest, &m)) return kIntSyntax;
    if (m > 2147483647LL || m < 1) return kIntBadMultiplier;
  }
  std::int64_t s = 0;
  if (dot >= rest && dot + 1 < length) {
    if (!readDigits(up + dot + 1, length - dot - 1, &s)) return kIntSyntax;
    if (s > 2147483647LL || s < 1) return kIntBadShift;
    if (s > m * intervalShiftBound(code)) return kIntBadShift;
  }
  d->multiplier = static_cast<std::int32_t>(m);
  d->shift = s > 0 ? static_cast<std::int32_t>(s - 1) : 0;
  return kIntOk;
}

// The kind of a parsed interval, by its code.
void setKind(int code, intervalDescriptor* d) {
  if (code == kIntCustom) {
    d->kind = customKind(d);
  } else if (d->kind != kKindDatetime) {
    if (code == kIntNone)
      d->kind = kKindNone;
    else if (code == kIntObs)
      d->kind = kKindObs;
    else if (code < kIntDay)
      d->kind = kKindDatetime;
    else
      d->kind = kKindDate;
  }
}

// A custom interval's data must load.
int customLoads(const intervalDescriptor* d) {
  extendedInterval x;
  x.interval = *d;
  customIntervalTable* table = nullptr;
  const int st = cintload(&x, &table);
  if (table != nullptr) cintfree(table);
  if (st < 0) {
    if (st != kCintRefused) xcdstat(nullptr, st);
    return kIntCustomLoadFailed;
  }
  return kIntOk;
}

}  // namespace

// Parsing, in steps:
//  - the prefix is the leading run of letters (retail digits 445, 454, 544
//    between R and YR/QTR/MON count as letters);
//  - what follows may hold WEEKDAY weekend digits and W, multiplier digits,
//    a dot and shift digits; anything else makes the name "irregular", whose
//    name part (everything before the trailing multiplier and shift) can
//    only be a custom interval;
//  - a DT (or T, but not TE) prefix makes a datetime interval;
//  - a name of only digits and at most one dot is an observation count.
int zintprs(const char* name, int length, intervalDescriptor* d) {
  if (name == nullptr || d == nullptr) return kIntNullArg;
  if (length < 0) {
    length = 0;
    while (length <= kIntervalNameMax && name[length] != 0) ++length;
  }
  if (length < 1 || length > kIntervalNameMax) return kIntBadLength;

  *d = intervalDescriptor{};
  std::memcpy(d->name, name, static_cast<std::size_t>(length));
  d->name[length] = 0;
  d->nameLength = static_cast<std::int16_t>(length);
  d->multiplier = 1;

  char up[kIntervalNameMax + 1];
  std::memcpy(up, name, static_cast<std::size_t>(length));
  up[length] = 0;
  upperCaseInPlace(up, length);

  // Letter prefix, with the retail digits counted as letters.
  const int retail = retailDigits(up, length);
  int f = 0;
  while (f < length &&
         (isAlphaChar(up[f]) || (retail >= 0 && f >= retail && f < retail + 3)))
    ++f;

  // Scan the characters after the prefix.
  int dot = -1, w = -1;
  bool irregular = false;
  for (int i = f; i < length; ++i) {
    const char c = up[i];
    if (c == '.') {
      if (dot >= 0) return kIntSyntax;
      dot = i;
    } else if (c == 'W' && w < 0 && dot < 0) {
      w = i;
    } else if (!isDigitChar(c)) {
      irregular = true;
      break;
    }
  }

  if (!irregular && f == 0) return parseObservationCount(up, length, dot, w, d);

  int code = -1;
  int rest = f;  // where the suffix (weekend digits, multiplier, shift) starts
  const int named = irregular
                        ? parseIrregular(name, up, length, code, rest, dot, w)
                        : parseKeyword(name, up, length, f, d, code, rest, w);
  if (named != kIntOk) return named;
  d->code = static_cast<intervalCode>(code);

  // WEEKDAY weekend digits.
  if (code == kIntWeekday) {
    const int weekend = parseWeekend(up, w, rest, d);
    if (weekend != kIntOk) return weekend;
  } else if (w >= 0) {
    return kIntSyntax;
  }

  // Multiplier and shift.
  if (rest < length) {
    const int suffix = parseMultiplierShift(up, length, rest, dot, code, d);
    if (suffix != kIntOk) return suffix;
  }

  // Kind.
  setKind(code, d);

  // A custom interval's data must load.
  if (code == kIntCustom) return customLoads(d);
  return kIntOk;
}

int zinttxt(char* buffer, int* length, const intervalDescriptor* d) {
  if (buffer == nullptr || d == nullptr || length == nullptr)
    return kIntNullArg;
  const int size = *length;
  if (d->code == kIntCustom) {
    const int n = d->nameLength;
    if (n < 0 || n >= size) return kIntBadLength;
    std::memcpy(buffer, d->name, static_cast<std::size_t>(n));
    std::memset(buffer + n, ' ', static_cast<std::size_t>(size - n));
    buffer[n] = 0;
    *length = n;
    return kIntOk;
  }
  // Longest text: DT, a 9-letter base, 7 weekend digits and W, two 10-digit
  // numbers and a dot.
  char text[64];
  int n = 0;
  if (d->code > kIntHour && d->kind == kKindDatetime) {
    text[n++] = 'D';
    text[n++] = 'T';
  }
  const char* base = intervalBaseName(d->code);
  if (base == nullptr) base = "NONE";
  const int bl = static_cast<int>(std::strlen(base));
  std::memcpy(text + n, base, static_cast<std::size_t>(bl));
  n += bl;
  if (d->code == kIntWeekday) {
    bool standard = d->weekend[0] && d->weekend[6];
    for (int i = 1; i < 6; ++i) standard = standard && !d->weekend[i];
    if (!standard) {
      for (int i = 0; i < 7; ++i)
        if (d->weekend[i]) text[n++] = static_cast<char>('1' + i);
      text[n++] = 'W';
    }
  }
  const bool plainWeek = n == 4 && std::memcmp(text, "WEEK", 4) == 0;
  const std::int64_t m = d->multiplier;
  if (plainWeek || m != 1) n += putInt(text + n, m < 0 ? 0 : m);
  if (m != 1 || plainWeek || d->shift != 0) text[n++] = '.';
  if (d->shift != 0) n += putInt(text + n, std::int64_t{d->shift} + 1);
  if (n >= size) return kIntBadLength;
  std::memcpy(buffer, text, static_cast<std::size_t>(n));
  buffer[n] = 0;
  *length = n;
  return kIntOk;
}

int zintshow(char* buffer, int* length, const intervalDescriptor* d) {
  const int status = zinttxt(buffer, length, d);
  if (status == kIntOk && *length > 0 && buffer[*length - 1] == '.')
    buffer[--*length] = 0;
  return status;
}

namespace {
// Codes that zintcod knows a base name for.
bool hasCodName(int code) {
  return code != kIntR445Yr && code != kIntR454Yr && code != kIntR544Yr &&
         code != kIntCustom && intervalBaseName(code) != nullptr;
}
}  // namespace

int zintcod(int code, intervalDescriptor* d) {
  if (d == nullptr || !hasCodName(code)) return 1;
  const char* base = intervalBaseName(code);
  zintprs(base, static_cast<int>(std::strlen(base)), d);
  return 0;
}

int zintmak(int code, int multiplier, int shift, intervalDescriptor* d) {
  if (multiplier < 0) return kIntBadMultiplier;
  if (shift < 0) return kIntBadShift;
  if (!hasCodName(code)) return kIntUnknown;
  char text[64];
  const char* base = intervalBaseName(code);
  int n = static_cast<int>(std::strlen(base));
  std::memcpy(text, base, static_cast<std::size_t>(n));
  if (multiplier != 0) n += putInt(text + n, multiplier);
  if (shift != 0) {
    text[n++] = '.';
    n += putInt(text + n, shift);
  }
  // zintprs refuses a text longer than 21 characters with 101.
  return zintprs(text, n, d);
}

namespace {

struct fmtChoice {
  const char* name;
  int width, shortWidth;
};

void putFormat(const fmtChoice& f, char* out, std::int16_t* len,
               std::int16_t* width, std::int16_t* shortWidth) {
  const int n = static_cast<int>(std::strlen(f.name));
  if (out != nullptr) std::memcpy(out, f.name, static_cast<std::size_t>(n));
  if (len != nullptr) *len = static_cast<std::int16_t>(n);
  if (width != nullptr) *width = static_cast<std::int16_t>(f.width);
  if (shortWidth != nullptr)
    *shortWidth = static_cast<std::int16_t>(f.shortWidth);
}

// Display format of a custom interval: the format of its BEGIN variable,
// asked under the interval's name and then under the name without its
// multiplier and shift suffix.
bool customFormat(const intervalDescriptor* d, char* out, std::int16_t* len,
                  std::int16_t* width, std::int16_t* shortWidth) {
  char fmt[kFormatNameMax];
  std::memset(fmt, ' ', sizeof fmt);
  std::int16_t flen = 0, fw = 0, fsw = 0;
  extendedInterval x;
  x.interval = *d;
  int st = cintfmt(&x, fmt, kFormatNameMax, &flen, &fw, &fsw);
  if (x.custom != nullptr) {
    cintfree(x.custom);
    x.custom = nullptr;
  }
  if (st != 0) {
    int n = d->nameLength;
    while (n > 0 && (isDigitChar(d->name[n - 1]) || d->name[n - 1] == '.')) --n;
    if (n > 0 && n < d->nameLength) {
      x = extendedInterval{};
      x.interval = *d;
      x.interval.name[n] = 0;
      x.interval.nameLength = static_cast<std::int16_t>(n);
      x.interval.multiplier = 1;
      x.interval.shift = 0;
      st = cintfmt(&x, fmt, kFormatNameMax, &flen, &fw, &fsw);
      if (x.custom != nullptr) cintfree(x.custom);
    }
  }
  if (st != 0 || flen <= 0) return false;
  if (flen > kFormatNameMax) flen = kFormatNameMax;
  if (out != nullptr) std::memcpy(out, fmt, static_cast<std::size_t>(flen));
  if (len != nullptr) *len = flen;
  if (width != nullptr) *width = fw;
  if (shortWidth != nullptr) *shortWidth = fsw;
  return true;
}

}  // namespace

void zintfmt(const intervalDescriptor* d, char* formatName,
             std::int16_t* nameLength, std::int16_t* width,
             std::int16_t* shortWidth) {
  if (d == nullptr || d->code == kIntNone) {
    putFormat({"D", 9, 7}, formatName, nameLength, width, shortWidth);
    return;
  }
  if (d->kind == kKindObs || d->kind == kKindNone) {
    putFormat({"F", 6, 4}, formatName, nameLength, width, shortWidth);
    return;
  }
  const bool date = d->kind == kKindDate;
  const bool shifted = d->shift != 0;
  fmtChoice f;
  switch (d->code) {
    case kIntSecond:
      f = {"DATETIME", 16, 16};
      break;
    case kIntMinute:
      f = shifted ? fmtChoice{"DATETIME", 16, 16}
                  : fmtChoice{"DATETIME", 13, 13};
      break;
    case kIntHour:
      f = shifted ? fmtChoice{"DATETIME", 13, 13}
                  : fmtChoice{"DATETIME", 10, 10};
      break;
    case kIntDay:
    case kIntWeekday:
    case kIntTenday:
    case kIntSemimonth:
      f = {date ? "DATE" : "DTDATE", 9, 7};
      break;
    case kIntWeek:
      f = {date ? "WEEKDATX" : "DTWKDATX", 17, 15};
      break;
    case kIntWeekv:
    case kIntR445Mon:
    case kIntR454Mon:
    case kIntR544Mon:
    case kIntR445Qtr:
    case kIntR454Qtr:
    case kIntR544Qtr:
    case kIntR445Yr:
    case kIntR454Yr:
    case kIntR544Yr:
    case kIntYearv:
      f = {date ? "WEEKV" : "DTWEEKV", 9, 7};
      break;
    case kIntMonth:
    case kIntSemiyear:
      f = {date ? "MONYY" : "DTMONYY", 7, 5};
      break;
    case kIntQtr:
      f = shifted ? fmtChoice{date ? "MONYY" : "DTMONYY", 7, 5}
                  : fmtChoice{date ? "YYQC" : "DTYYQC", 6, 4};
      break;
    case kIntYear:
      f = shifted ? fmtChoice{date ? "MONYY" : "DTMONYY", 7, 5}
                  : fmtChoice{date ? "YEAR" : "DTYEAR", 4, 2};
      break;
    case kIntCustom:
      if (!customFormat(d, formatName, nameLength, width, shortWidth)) {
        if (nameLength != nullptr) *nameLength = 0;
        if (width != nullptr) *width = 0;
        if (shortWidth != nullptr) *shortWidth = 0;
      }
      return;
    default:
      f = date ? fmtChoice{"DATE", 9, 7} : fmtChoice{"DATETIME", 16, 16};
      break;
  }
  putFormat(f, formatName, nameLength, width, shortWidth);
}

int zintshf(const intervalDescriptor* d, intervalDescriptor* out) {
  if (out == nullptr) return 2;
  if (d == nullptr || !isIntervalCode(d->code)) {
    *out = intervalDescriptor{};
    return 2;
  }
  const bool dt = d->kind == kKindDatetime;
  char text[32];
  int n = 0;
  auto put = [&](const char* s) {
    const int l = static_cast<int>(std::strlen(s));
    std::memcpy(text + n, s, static_cast<std::size_t>(l));
    n += l;
  };
  switch (d->code) {
    case kIntNone:
      put("NONE");
      break;
    case kIntObs:
      put("OBS");
      break;
    case kIntSecond:
    case kIntMinute:
    case kIntHour:
      if (dt) put("DT");
      put(intervalBaseName(d->code));
      break;
    case kIntDay:
    case kIntWeek:
    case kIntWeekv:
      if (dt) put("DT");
      put("DAY");
      break;
    case kIntWeekday: {
      if (dt) put("DT");
      put("WEEKDAY");
      bool standard = d->weekend[0] && d->weekend[6];
      for (int i = 1; i < 6; ++i) standard = standard && !d->weekend[i];
      if (!standard) {
        for (int i = 0; i < 7; ++i)
          if (d->weekend[i]) text[n++] = static_cast<char>('1' + i);
        text[n++] = 'W';
      }
      break;
    }
    case kIntTenday:
    case kIntSemimonth:
      if (dt) put("DT");
      put(intervalBaseName(d->code));
      break;
    case kIntMonth:
    case kIntQtr:
    case kIntSemiyear:
    case kIntYear:
      if (dt) put("DT");
      put("MONTH");
      break;
    case kIntR445Mon:
    case kIntR445Qtr:
    case kIntR445Yr:
      if (dt) put("DT");
      put("R445MON");
      break;
    case kIntR454Mon:
    case kIntR454Qtr:
    case kIntR454Yr:
      if (dt) put("DT");
      put("R454MON");
      break;
    case kIntR544Mon:
    case kIntR544Qtr:
    case kIntR544Yr:
      if (dt) put("DT");
      put("R544MON");
      break;
    case kIntYearv:
      if (dt) put("DT");
      put("WEEKV");
      break;
    case kIntCustom: {
      // The custom interval itself without multiplier and shift.
      zintprs(d->name, d->nameLength, out);
      int k = d->nameLength;
      const bool plain = d->multiplier == 1 && d->shift == 0;
      while (k > 0 &&
             ((plain && d->name[k - 1] == '1') ||
              (!plain && isDigitChar(d->name[k - 1])) || d->name[k - 1] == '.'))
        --k;
      if (k > 0 && k < d->nameLength) {
        intervalDescriptor shorter;
        if (zintprs(d->name, k, &shorter) == kIntOk) *out = shorter;
      }
      return 0;
    }
    default:
      *out = intervalDescriptor{};
      return 2;
  }
  zintprs(text, n, out);
  return 0;
}

}  // namespace zov
