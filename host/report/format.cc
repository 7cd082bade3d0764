#include "host/report/format.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/data/host_calendar.h"

namespace zov::host::report {

// ---------------------------------------------------------------------------
// Document helpers

namespace {

// The host runs in the "C" locale, where only A to Z have a lower case.
char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string lower(std::string s) {
  for (char& c : s) c = lowerAscii(c);
  return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

int tableData::find(std::string_view name) const {
  for (std::size_t j = 0; j < columns.size(); ++j)
    if (equalNoCase(columns[j].name, name)) return static_cast<int>(j);
  return -1;
}

const cell* item::var(std::string_view n) const {
  for (const variable& v : vars)
    if (equalNoCase(v.name, n)) return &v.value;
  return nullptr;
}

std::string item::varText(std::string_view n) const {
  const cell* c = var(n);
  if (c == nullptr) return {};
  switch (c->type) {
    case cell::text:
    case cell::character:
      return c->str;
    case cell::integer:
      return std::to_string(c->whole);
    case cell::number:
      return formatBest(c->real, 12);
    case cell::empty:
      return {};
  }
  return {};
}

// ---------------------------------------------------------------------------
// Missing values: the top 16 bits all ones; bits 47..40 hold the complement
// of the character that names the value ('-' names the value ._).

char missingName(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  if ((bits & 0xFFFF000000000000ULL) != 0xFFFF000000000000ULL) return 0;
  const auto k = static_cast<unsigned char>(~(bits >> 40) & 0xFF);
  if (k == '-' || k == '_') return '_';
  if (k >= 'A' && k <= 'Z') return static_cast<char>(k);
  return '.';
}

std::string missingText(double v) {
  const char m = missingName(v);
  if (m == '_') return "";
  if (m == '.') return ".";
  return std::string(".") + m;
}

namespace {

// Numbers are built in a buffer of the caller's: the longest text is a
// fixed number below 1e17 with 15 decimals and its sign (34 characters) or
// a scientific one (at most 23), so 64 characters always suffice.
constexpr std::size_t kNumberRoom = 64;

// Missing and non-finite values: writes their text at `out` and returns its
// end, or null when v is an ordinary number.
char* special(double v, char* out) {
  auto put = [&](const char* s) {
    const std::size_t n = std::strlen(s);
    std::memcpy(out, s, n);
    return out + n;
  };
  if (const char m = missingName(v); m != 0) {
    if (m == '_') return out;
    *out++ = '.';
    if (m != '.') *out++ = m;
    return out;
  }
  if (std::isnan(v)) return put("NaN");
  if (std::isinf(v)) return put(v > 0 ? "Inf" : "-Inf");
  return nullptr;
}

// Writes q / 10^decimals with exactly `decimals` decimals and at least one
// digit before the point, right to left so that it ends at `end`.  Returns
// where the text starts.
char* fixedBackward(char* end, unsigned __int128 q, int decimals) {
  // "00" to "99".
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819202122232425262728293031323334"
      "3536373839404142434445464748495051525354555657585960616263646566676869"
      "707172737475767778798081828384858687888990919293949596979899";
  char* p = end;
  auto pair = [&](std::uint64_t r) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * r, 2);
  };
  std::uint64_t low = 0;
  if (q > ~std::uint64_t{0}) {
    // At most 1e32: 16 digits, then the part above them.
    constexpr std::uint64_t kSplit = 10000000000000000ULL;
    low = static_cast<std::uint64_t>(q % kSplit);
    for (int k = 0; k < 8; ++k) {
      pair(low % 100);
      low /= 100;
    }
    low = static_cast<std::uint64_t>(q / kSplit);
  } else {
    low = static_cast<std::uint64_t>(q);
  }
  while (low >= 100) {
    pair(low % 100);
    low /= 100;
  }
  if (low >= 10)
    pair(low);
  else
    *--p = static_cast<char>('0' + low);
  // Zeros up to one digit before the point, then the point.
  auto count = end - p;
  while (count < decimals + 1) {
    *--p = '0';
    ++count;
  }
  if (decimals > 0) {
    const auto whole = count - decimals;
    std::memmove(p - 1, p, static_cast<std::size_t>(whole));
    --p;
    p[whole] = '.';
  }
  return p;
}

// The text printf's "%.*f" gives v for |v| < 1e17 and 0 <= decimals <= 15
// (the exactly rounded decimal of the binary value, ties to even), except
// that a value that rounds to zero has no sign ("0.00", never "-0.00").
// With v = m 2^e exactly, q = round(m 10^d 2^e) is worked out in 128-bit
// integers: m < 2^53 and 10^15 < 2^50, and for e >= 0 the bound on v keeps
// m 2^e below 2^57, so every product fits.  Returns the end of the text.
char* fixedText(char* out, double v, int decimals) {
  static constexpr std::uint64_t kPow10[16] = {1,
                                               10,
                                               100,
                                               1000,
                                               10000,
                                               100000,
                                               1000000,
                                               10000000,
                                               100000000,
                                               1000000000,
                                               10000000000,
                                               100000000000,
                                               1000000000000,
                                               10000000000000,
                                               100000000000000,
                                               1000000000000000};
  using u128 = unsigned __int128;
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;  // subnormal
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
  u128 q = 0;
  if (m != 0) {
    if (e >= 0) {
      q = (u128{m} << e) * kPow10[decimals];
    } else if (-e < 128) {
      const u128 x = u128{m} * kPow10[decimals];
      const int s = -e;
      q = x >> s;
      const u128 rest = x - (q << s);
      const u128 half = u128{1} << (s - 1);
      if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    // else v < 2^-74: zero at 15 decimals, and below half of the last one.
  }
  if (negative && q != 0) *out++ = '-';
  char text[kNumberRoom];
  char* const end = text + kNumberRoom;
  const char* const start = fixedBackward(end, q, decimals);
  std::memcpy(out, start, static_cast<std::size_t>(end - start));
  return out + (end - start);
}

// The text printf's "%.*E" gives v (to_chars rounds the same way, without
// parsing a format).  Returns the end of the text.
char* scientificText(char* out, double v, int precision) {
  const auto r = std::to_chars(out, out + kNumberRoom, v,
                               std::chars_format::scientific, precision);
  if (r.ec != std::errc()) {
    const int n = std::snprintf(out, kNumberRoom, "%.*E", precision, v);
    return out + std::max(n, 0);
  }
  for (char* c = out; c != r.ptr; ++c)
    if (*c == 'e') *c = 'E';
  return r.ptr;
}

// Drops the zeros that end the decimals of [begin, end) (and the point,
// when nothing is left after it), keeping an exponent; returns the end.
char* dropTrailingZeros(char* begin, char* end) {
  char* const point = std::find(begin, end, '.');
  if (point == end) return end;
  char* const exponent =
      std::find_if(point, end, [](char c) { return c == 'e' || c == 'E'; });
  char* last = exponent;
  while (last != begin && last[-1] == '0') --last;
  if (last != begin && last[-1] == '.') --last;
  const auto tail = end - exponent;
  std::memmove(last, exponent, static_cast<std::size_t>(tail));
  return last + tail;
}

char* scientificBuffer(char* out, double v, int width) {
  if (char* s = special(v, out)) return s;
  // d.ddddE+nn: width covers the sign, the mantissa and the exponent.
  const int p = std::clamp(width - (v < 0 ? 7 : 6), 0, 15);
  return dropTrailingZeros(out, scientificText(out, v, p));
}

char* fixedBuffer(char* out, double v, int decimals) {
  if (char* s = special(v, out)) return s;
  decimals = std::clamp(decimals, 0, 15);
  if (std::fabs(v) >= 1e17) return scientificBuffer(out, v, 12);
  return fixedText(out, v, decimals);
}

char* bestBuffer(char* out, double v, int width) {
  if (char* s = special(v, out)) return s;
  if (v == 0) {
    *out = '0';
    return out + 1;
  }
  width = std::clamp(width, 1, 32);
  const double a = std::fabs(v);
  if (a < 1e15 && v == std::trunc(v)) {
    char* end = fixedText(out, v, 0);
    if (end - out <= width) return end;
  }
  if (a >= 1e-3 && a < 1e15) {
    // With d decimals the text is at least the sign, the digits of the
    // integer part and d + 1 characters long (rounding only adds digits,
    // and a value this large never prints as zero with 3 or more
    // decimals): the longer forms are not tried.
    int intDigits = 1;
    for (double p = 10; a >= p; p *= 10) ++intDigits;
    const int room = width - (v < 0 ? 1 : 0) - intDigits - 1;
    for (int d = std::min(15, std::max(room, 0)); d >= 0; --d) {
      char* end = fixedText(out, v, d);
      if (end - out <= width) {
        // Too few significant digits shown for a small value: use E.
        if (a < 1 && d < 3) break;
        return dropTrailingZeros(out, end);
      }
    }
  }
  return scientificBuffer(out, v, std::max(width, 7));
}

}  // namespace

void appendPrinted(std::string& out, double v, int decimals) {
  decimals = std::clamp(decimals, 0, 15);
  if (std::isfinite(v) && std::fabs(v) < 1e17) {
    char buf[kNumberRoom];
    char* end = buf;
    // printf writes the sign of every negative value, -0 and values that
    // round to zero included.
    if (std::signbit(v)) *end++ = '-';
    end = fixedText(end, std::fabs(v), decimals);
    out.append(buf, end);
    return;
  }
  char buf[400];  // 309 digits before the point at most
  const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  out.append(buf, static_cast<std::size_t>(std::clamp(n, 0, 399)));
}

std::string formatFixed(double v, int decimals) {
  char buf[kNumberRoom];
  return std::string(buf, fixedBuffer(buf, v, decimals));
}

std::string formatScientific(double v, int width) {
  char buf[kNumberRoom];
  if (char* e = special(v, buf)) return std::string(buf, e);
  // The E format shows as many digits as its width holds, zeros included,
  // so that the values of one column have the same precision (3.50E+01
  // beside 1.22E+03, not 3.5E+01).
  const int p = std::clamp(width - (v < 0 ? 7 : 6), 0, 15);
  return std::string(buf, scientificText(buf, v, p));
}

std::string formatBest(double v, int width) {
  char buf[kNumberRoom];
  return std::string(buf, bestBuffer(buf, v, width));
}

// ---------------------------------------------------------------------------
// Dates

// Days from civil / civil from days (the proleptic Gregorian arithmetic of
// 400-year eras), shifted from the 1970 epoch to 1960.
// Inside the years the data sets hold, the host's calendar (which keeps no
// leap day in a year divisible by 4000): a date reads here as it does in the
// data sets.  Outside them, the plain Gregorian rules.
long long daysFromCivil(int year, int month, int day) {
  if (std::int64_t d = 0; data::daysFromCivil(year, month, day, &d)) return d;
  const long long y = year - (month <= 2);
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy =
      (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 3653;
}

civilDate civilFromDays(long long days) {
  if (data::civilDate c; data::civilFromDays(days, &c))
    return {c.year, c.month, c.day};
  long long z = days - 3653 + 719468;  // 1960-01-01 is day -3653 of 1970
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m),
          static_cast<int>(d)};
}

namespace {

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Splits "MONYY7." into ("MONYY", 7, -1) and "10.4" into ("", 10, 4).
formatSpec parseFormat(const std::string& f) {
  formatSpec out;
  std::size_t i = 0;
  while (i < f.size() && (std::isalpha(static_cast<unsigned char>(f[i])) ||
                          f[i] == '$' || f[i] == '_'))
    out.name +=
        static_cast<char>(std::toupper(static_cast<unsigned char>(f[i++])));
  // Names ending in digits such as YYMMDD10 keep the digits as the width.
  std::string digits;
  while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
    digits += f[i++];
  if (!digits.empty()) out.width = std::stoi(digits);
  if (i < f.size() && f[i] == '.') {
    ++i;
    std::string dec;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
      dec += f[i++];
    if (!dec.empty()) out.decimals = std::stoi(dec);
  }
  return out;
}

std::string two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", ((v % 100) + 100) % 100);
  return b;
}

}  // namespace

formatSpec readFormat(const std::string& format) {
  return parseFormat(trimRight(format));
}

bool isDateFormat(const std::string& format) {
  const std::string name = readFormat(format).name;
  for (const char* n : {"MONYY", "YYQ", "DATE", "YEAR", "YYMMDD", "MMDDYY",
                        "DDMMYY", "MONTH", "QTR", "DATETIME"})
    if (name == n) return true;
  return false;
}

bool formatNamed(double v, const std::string& format, std::string& out) {
  return formatNamed(v, readFormat(format), out);
}

bool formatNamed(double v, const formatSpec& spec, std::string& out) {
  const std::string& name = spec.name;
  const int w = spec.width, d = spec.decimals;
  char buf[kNumberRoom];
  if (char* end = special(v, buf)) {
    out.assign(buf, end);
    return true;
  }
  if (name.empty()) {
    if (w < 0) return false;
    out = d >= 0 ? formatFixed(v, d) : formatBest(v, w);
    return true;
  }
  if (name == "BEST") {
    out = formatBest(v, w > 0 ? w : 12);
    return true;
  }
  if (name == "E") {
    out = formatScientific(v, w > 0 ? w : 12);
    return true;
  }
  const bool dateLike = name != "DATETIME";
  if (std::fabs(v) > (dateLike ? 1e8 : 1e13)) {
    out = formatBest(v, 12);
    return true;
  }
  if (name == "DATETIME") {
    const double secs = std::floor(v);
    const long long day = static_cast<long long>(std::floor(secs / 86400.0));
    long long rest = static_cast<long long>(secs - day * 86400.0);
    const civilDate c = civilFromDays(day);
    char b[48];
    std::snprintf(b, sizeof b, "%02d%s%04d:%02lld:%02lld:%02lld", c.day,
                  kMonths[c.month - 1], c.year, rest / 3600, rest / 60 % 60,
                  rest % 60);
    out = b;
    return true;
  }
  const civilDate c = civilFromDays(static_cast<long long>(std::floor(v)));
  const bool wide = w < 0;  // no width: the full form
  char b[48];
  if (name == "MONYY") {
    out = std::string(kMonths[c.month - 1]) +
          (wide || w >= 7 ? std::to_string(c.year) : two(c.year));
  } else if (name == "YYQ") {
    const int q = (c.month - 1) / 3 + 1;
    out = (wide || w >= 6 ? std::to_string(c.year) : two(c.year)) + "Q" +
          std::to_string(q);
  } else if (name == "DATE") {
    out = two(c.day) + kMonths[c.month - 1] +
          (wide || w >= 9 ? std::to_string(c.year) : two(c.year));
  } else if (name == "YEAR") {
    out = std::to_string(c.year);
  } else if (name == "MONTH") {
    out = std::to_string(c.month);
  } else if (name == "QTR") {
    out = std::to_string((c.month - 1) / 3 + 1);
  } else if (name == "YYMMDD") {
    std::snprintf(
        b, sizeof b, "%s-%02d-%02d",
        (wide || w >= 10 ? std::to_string(c.year) : two(c.year)).c_str(),
        c.month, c.day);
    out = b;
  } else if (name == "MMDDYY") {
    std::snprintf(
        b, sizeof b, "%02d/%02d/%s", c.month, c.day,
        (wide || w >= 10 ? std::to_string(c.year) : two(c.year)).c_str());
    out = b;
  } else if (name == "DDMMYY") {
    std::snprintf(
        b, sizeof b, "%02d/%02d/%s", c.day, c.month,
        (wide || w >= 10 ? std::to_string(c.year) : two(c.year)).c_str());
    out = b;
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Cells

namespace {

std::string dateFormatOf(const column& col) {
  for (const variable& v : col.variables)
    if (equalNoCase(v.name, "dt_fmt")) return trimRight(v.value.str);
  return {};
}

}  // namespace

std::string formatValue(const cell& c, int width, int decimals,
                        const std::string& format) {
  columnDisplay d;
  // Only numbers read the format.
  d.named = c.type == cell::number && !format.empty();
  if (d.named) d.format = readFormat(format);
  d.width = width;
  d.decimals = decimals;
  return formatCell(c, d);
}

columnDisplay displayOf(const column& col) {
  columnDisplay d;
  std::string f = col.format;
  if (f.empty()) f = dateFormatOf(col);
  d.named = !f.empty();
  if (d.named) d.format = readFormat(f);
  d.width = col.width;
  d.decimals = col.decimals;
  return d;
}

std::string formatCell(const cell& c, const columnDisplay& d) {
  switch (c.type) {
    case cell::empty:
      return {};
    case cell::text:
    case cell::character:
      return c.str;
    case cell::integer:
      return std::to_string(c.whole);
    case cell::number:
      break;
  }
  std::string out;
  if (d.named && formatNamed(c.real, d.format, out)) return out;
  if (d.decimals >= 0) return formatFixed(c.real, d.decimals);
  return formatBest(c.real, d.width > 0 ? std::max(d.width, 8) : 12);
}

std::string formatCell(const cell& c, const column& col) {
  return formatCell(c, displayOf(col));
}

cell readField(const column& col, const void* field) {
  if (field == nullptr) return {};
  switch (col.type) {
    case 1: {
      cell c;
      c.type = cell::character;
      c.str.assign(1, *static_cast<const char*>(field));
      return c;
    }
    case 3:
    case 4: {
      std::int32_t v;
      std::memcpy(&v, field, sizeof v);
      return cell::ofInteger(v);
    }
    case 5: {
      double v;
      std::memcpy(&v, field, sizeof v);
      return cell::ofNumber(v);
    }
    case 6: {
      const char* p = static_cast<const char*>(field);
      std::size_t n;
      if (col.textLength > 0) {
        n = static_cast<std::size_t>(col.textLength);
      } else {
        const auto cap = static_cast<std::size_t>(-col.textLength);
        n = 0;
        while (n < cap && p[n] != '\0') ++n;
      }
      // Trailing blanks and zero bytes go before the text is copied.
      while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
      return cell::ofText(std::string(p, n));
    }
  }
  return {};
}

std::string argumentText(const msgArg& a) {
  switch (a.type) {
    case msgArg::integer:
      return std::to_string(a.i);
    case msgArg::real:
      return formatBest(a.d, 12);
    case msgArg::text:
      return a.s == nullptr ? std::string() : std::string(a.s);
    case msgArg::counted:
      return a.s == nullptr || a.length <= 0
                 ? std::string()
                 : std::string(a.s, static_cast<std::size_t>(a.length));
  }
  return {};
}

}  // namespace zov::host::report
