#include "host/report/format.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zov::host::report {

// ---------------------------------------------------------------------------
// Document helpers

std::string lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool equalNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && lower(a) == lower(b);
}

std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

int tableData::find(const std::string& name) const {
  for (std::size_t j = 0; j < columns.size(); ++j)
    if (equalNoCase(columns[j].name, name)) return static_cast<int>(j);
  return -1;
}

const cell* item::var(const std::string& n) const {
  for (const variable& v : vars)
    if (equalNoCase(v.name, n)) return &v.value;
  return nullptr;
}

std::string item::varText(const std::string& n) const {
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

// Missing and non-finite values; true when `out` was set.
bool special(double v, std::string& out) {
  if (missingName(v) != 0) {
    out = missingText(v);
    return true;
  }
  if (std::isnan(v)) {
    out = "NaN";
    return true;
  }
  if (std::isinf(v)) {
    out = v > 0 ? "Inf" : "-Inf";
    return true;
  }
  return false;
}

// The text printf's "%.*f" (scientific: "%.*E") gives v: the exactly
// rounded decimal of the binary value, ties to even.  std::to_chars rounds
// the same way without parsing a format each time; it is a third of the
// cost of a listing's numbers.
std::string printed(double v, int precision, bool scientific) {
  char buf[400];
  const auto r = std::to_chars(
      buf, buf + sizeof buf, v,
      scientific ? std::chars_format::scientific : std::chars_format::fixed,
      precision);
  if (r.ec != std::errc()) {
    std::snprintf(buf, sizeof buf, scientific ? "%.*E" : "%.*f", precision, v);
    return buf;
  }
  std::string text(buf, r.ptr);
  if (scientific)
    for (char& c : text)
      if (c == 'e') c = 'E';
  return text;
}

// "-0.00" -> "0.00"
std::string noNegativeZero(std::string s) {
  if (!s.empty() && s[0] == '-' &&
      s.find_first_not_of("-0.") == std::string::npos)
    s.erase(0, 1);
  return s;
}

std::string dropTrailingZeros(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  const auto e = s.find_first_of("eE");
  std::string exp = e == std::string::npos ? "" : s.substr(e);
  if (e != std::string::npos) s.erase(e);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s + exp;
}

}  // namespace

std::string formatFixed(double v, int decimals) {
  std::string s;
  if (special(v, s)) return s;
  decimals = std::clamp(decimals, 0, 15);
  if (std::fabs(v) >= 1e17) return formatScientific(v, 12);
  return noNegativeZero(printed(v, decimals, false));
}

std::string formatScientific(double v, int width) {
  std::string s;
  if (special(v, s)) return s;
  // d.ddddE+nn: width covers the sign, the mantissa and the exponent.
  const int p = std::clamp(width - (v < 0 ? 7 : 6), 0, 15);
  return dropTrailingZeros(printed(v, p, true));
}

std::string formatBest(double v, int width) {
  std::string s;
  if (special(v, s)) return s;
  if (v == 0) return "0";
  width = std::clamp(width, 1, 32);
  const double a = std::fabs(v);
  if (a < 1e15 && v == std::trunc(v)) {
    s = printed(v, 0, false);
    if (static_cast<int>(s.size()) <= width) return s;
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
      std::string t = noNegativeZero(printed(v, d, false));
      if (static_cast<int>(t.size()) <= width) {
        // Too few significant digits shown for a small value: use E.
        if (a < 1 && d < 3) break;
        return dropTrailingZeros(t);
      }
    }
  }
  return formatScientific(v, std::max(width, 7));
}

// ---------------------------------------------------------------------------
// Dates

// Days from civil / civil from days: H. Hinnant, "chrono-Compatible
// Low-Level Date Algorithms" (2013), shifted from the 1970 epoch to 1960.
long long daysFromCivil(int year, int month, int day) {
  const long long y = year - (month <= 2);
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy =
      (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 3653;
}

civilDate civilFromDays(long long days) {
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
void parseFormat(const std::string& f, std::string& name, int& width,
                 int& decimals) {
  std::size_t i = 0;
  name.clear();
  width = -1;
  decimals = -1;
  while (i < f.size() && (std::isalpha(static_cast<unsigned char>(f[i])) ||
                          f[i] == '$' || f[i] == '_'))
    name += static_cast<char>(std::toupper(static_cast<unsigned char>(f[i++])));
  // Names ending in digits such as YYMMDD10 keep the digits as the width.
  std::string digits;
  while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
    digits += f[i++];
  if (!digits.empty()) width = std::stoi(digits);
  if (i < f.size() && f[i] == '.') {
    ++i;
    std::string dec;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
      dec += f[i++];
    if (!dec.empty()) decimals = std::stoi(dec);
  }
}

std::string two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", ((v % 100) + 100) % 100);
  return b;
}

}  // namespace

bool isDateFormat(const std::string& format) {
  std::string name;
  int w = 0, d = 0;
  parseFormat(trimRight(format), name, w, d);
  for (const char* n : {"MONYY", "YYQ", "DATE", "YEAR", "YYMMDD", "MMDDYY",
                        "DDMMYY", "MONTH", "QTR", "DATETIME"})
    if (name == n) return true;
  return false;
}

bool formatNamed(double v, const std::string& format, std::string& out) {
  std::string name;
  int w = 0, d = 0;
  parseFormat(trimRight(format), name, w, d);
  if (special(v, out)) return true;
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
  if (!format.empty() && formatNamed(c.real, format, out)) return out;
  if (decimals >= 0) return formatFixed(c.real, decimals);
  return formatBest(c.real, width > 0 ? std::max(width, 8) : 12);
}

std::string formatCell(const cell& c, const column& col) {
  if (c.type == cell::number) {
    std::string f = col.format;
    if (f.empty()) f = dateFormatOf(col);
    std::string out;
    if (!f.empty() && formatNamed(c.real, f, out)) return out;
  }
  return formatValue(c, col.width, col.decimals, {});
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
      return cell::ofText(trimRight(std::string(p, n)));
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
