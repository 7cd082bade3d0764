/*
 * Writes numeric values as text of a fixed width under a named format, and reads such text back. A
 * caller looks up a name with findFormat, keeps the integer handle, turns it into a catalogue row
 * with formatOfHandle and passes that row to writeValue or readValue. These settle missing values
 * first and then branch by family or name. Separately, parseDateText recognises unambiguous date
 * texts without a format, and isoDatetimeText relies on it to prove that its own output reads back
 * to the same value.
 */
#include "host/data/host_formats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/data/host_calendar.h"
#include "host/data/host_missing.h"
#include "host/data/text.h"

namespace zov::host::data {
namespace {

// The position of a row determines its handles (see findFormat), so inserting or reordering rows
// renumbers the formats after that point. The names are also compared as text in writeNumber,
// writeDay and readWith, so a new row needs a branch there too.
constexpr formatSpec kCatalogue[] = {
    // name, family, default, short, max width, decimals, informat
    {"BEST", valueFamily::number, 12, 1, 32, 0, true},
    {"F", valueFamily::number, 12, 1, 32, 0, true},
    {"E", valueFamily::number, 12, 7, 32, 0, true},
    {"D", valueFamily::number, 12, 1, 32, 0, true},
    {"INT", valueFamily::number, 21, 1, 32, 0, true},
    {"DATE", valueFamily::date, 9, 5, 11, 0, true},
    {"MONYY", valueFamily::date, 7, 5, 7, 0, true},
    {"YYMON", valueFamily::date, 7, 5, 7, 0, true},
    {"YYQ", valueFamily::date, 6, 4, 6, 0, true},
    {"YYQC", valueFamily::date, 6, 4, 6, 0, true},
    {"YEAR", valueFamily::date, 4, 2, 4, 0, false},
    {"WEEKDATX", valueFamily::date, 29, 3, 37, 0, false},
    {"WEEKV", valueFamily::date, 11, 3, 11, 0, false},
    {"DATETIME", valueFamily::datetime, 19, 7, 40, 0, true},
    {"DTDATE", valueFamily::datetime, 9, 5, 11, 0, false},
    {"DTMONYY", valueFamily::datetime, 7, 5, 7, 0, false},
    {"DTYYQC", valueFamily::datetime, 6, 4, 6, 0, false},
    {"DTYEAR", valueFamily::datetime, 4, 2, 4, 0, false},
    {"DTWKDATX", valueFamily::datetime, 29, 3, 37, 0, false},
    {"DTWEEKV", valueFamily::datetime, 11, 3, 11, 0, false},
};
constexpr int kRows = static_cast<int>(std::size(kCatalogue));

constexpr std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR",
                                                 "MAY", "JUN", "JUL", "AUG",
                                                 "SEP", "OCT", "NOV", "DEC"};
constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {
    "Monday", "Tuesday",  "Wednesday", "Thursday",
    "Friday", "Saturday", "Sunday"};

std::string stars(int width) {
  return std::string(static_cast<std::size_t>(width), '*');
}

// Text that is too wide becomes asterisks and is never cut, so a reader cannot mistake a shortened
// number for the value. The width must not be negative; writeValue replaces widths of zero or less
// before it gets here.
std::string rightAlign(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return stars(width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string twoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// ---- numbers ----

std::string trimZeros(std::string s) {
  // Without a point the zeros at the end are part of the number, as in "100", and with an exponent
  // they may belong to the exponent; both stay as they are.
  if (s.find('.') == std::string::npos || s.find('e') != std::string::npos ||
      s.find('E') != std::string::npos)
    return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A small negative value can round to "-0.00", which is down to "-0" by now.
  if (s == "-0") s = "0";
  return s;
}

// Scientific text with `digits` decimals and a compact exponent ("1.5E-10").
std::string scientific(double v, int digits) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*E", std::max(digits, 0), v);
  std::string s = b;
  const std::size_t e = s.find('E');
  std::string mantissa = s.substr(0, e);
  // Reading the exponent as an integer drops its sign padding and leading zeros: "1.500000E+05"
  // ends as "1.5E+5", which leaves more of the width for digits.
  int exponent = std::atoi(s.c_str() + e + 1);
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + "E" + (exponent < 0 ? "-" : "+") +
         std::to_string(std::abs(exponent));
}

// The most precise text of at most `width` characters.
std::string bestText(double v, int width) {
  // Returned early because the logarithms below need a value other than zero; minus zero is also
  // written as "0".
  if (v == 0) return "0";
  const double a = std::fabs(v);
  const int sign = v < 0 ? 1 : 0;
  char b[400];
  // Whole numbers below 1e15 are written exactly if they fit. If not, the later steps give up
  // precision: 1234567 in width 5 has no room for fixed notation and ends as "1E+6".
  if (a < 1e15 && std::floor(a) == a) {
    std::snprintf(b, sizeof b, "%.0f", v);
    if (static_cast<int>(std::strlen(b)) <= width) return b;
  }
  if (a >= 1e-4 && a < 1e15) {
    const int intDigits =
        a >= 1 ? static_cast<int>(std::floor(std::log10(a))) + 1 : 1;
    // Room left after the sign, the integer digits and the point: 123.456 in width 8 leaves 8 - 0
    // - 3 - 1 = 4 decimals, printed "123.4560" and trimmed to "123.456".
    int decimals = width - sign - intDigits - 1;
    // At most 15 significant digits.
    const int lead =
        a < 1 ? -static_cast<int>(std::floor(std::log10(a))) - 1 : 0;
    // Zeros straight after the point are not significant digits, so a value below 1 may have that
    // many decimals more: 0.00123 has lead 2 and may use up to 17.
    decimals = std::min(decimals, 15 - (a >= 1 ? intDigits : 0) + lead);
    if (decimals >= 0) {
      std::snprintf(b, sizeof b, "%.*f", decimals, v);
      std::string s = trimZeros(b);
      // Few decimals can round a small value to nothing. 0.0004 in width 5 gets three decimals,
      // prints "0.000" and trims to "0"; it is refused here and goes on to scientific form as
      // "4E-4".
      const bool showsValue = std::strtod(s.c_str(), nullptr) != 0;
      if (static_cast<int>(s.size()) <= width && showsValue) return s;
    }
  }
  // Counting down from 15 significant digits means that the first text to fit is also the most
  // precise one.
  for (int digits = 14; digits >= 0; --digits) {
    std::string s = scientific(v, digits);
    if (static_cast<int>(s.size()) <= width) return s;
  }
  return stars(width);
}

std::string writeNumber(const formatSpec& f, double v, int width,
                        int decimals) {
  const std::string name = f.name;
  char b[400];
  if (!std::isfinite(v))
    return rightAlign(std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf"), width);
  if (name == "INT") {
    // std::round takes halves away from zero, so 2.5 gives 3, where printf alone would normally
    // give 2. The largest double has 309 digits, which the buffer holds.
    std::snprintf(b, sizeof b, "%.0f", std::round(v));
    return rightAlign(b, width);
  }
  if (name == "F") {
    // Below 1e300 there are at most 300 integer digits; with a sign, a point and 30 decimals that
    // makes 332 characters, within the buffer.
    if (std::fabs(v) < 1e300) {
      std::snprintf(b, sizeof b, "%.*f", std::clamp(decimals, 0, 30), v);
      if (static_cast<int>(std::strlen(b)) <= width)
        return rightAlign(b, width);
    }
    // A number too wide for the requested decimals gives up decimals before it turns to asterisks:
    // 12345.678 with width 7 and 2 decimals would need 8 characters, so it is written as
    // "12345.7".
    return rightAlign(bestText(v, width), width);
  }
  if (name == "E") {
    // Seven characters go to the sign, the first digit, the point, the E, the exponent's sign and
    // two exponent digits; width 12 leaves 5 decimals. A three-digit exponent can exceed the width
    // and then gives asterisks.
    const int digits = std::max(width - 7, 0);
    std::snprintf(b, sizeof b, "%.*E", digits, v);
    return rightAlign(b, width);
  }
  return rightAlign(bestText(v, width), width);  // BEST, D
}

// ---- dates ----

struct isoWeek {
  int year, week, day;
};

// An ISO week belongs to the year that holds its Thursday. Day 0 is a Friday, so its Thursday is
// day -1, 31 December 1959; 1 January 1959 is day -365, and 364 / 7 + 1 gives week 53 of 1959.
isoWeek isoWeekOf(std::int64_t days) {
  const int wd = isoWeekday(days);
  const std::int64_t thursday = days - wd + 4;
  civilDate c;
  // In the first or last week of the calendar the Thursday can fall outside the valid years; the
  // year of the day itself is used then.
  if (!civilFromDays(thursday, &c)) civilFromDays(days, &c);
  std::int64_t jan1 = 0;
  daysFromCivil(c.year, 1, 1, &jan1);
  return {c.year, static_cast<int>((thursday - jan1) / 7 + 1), wd};
}

// For each name the width picks the longest layout that fits, and the rest is padded on the left:
// DATE in width 8 writes day 0 as " 01JAN60". The thresholds assume four-digit years, so from year
// 10000 a full-year layout can outgrow its width, and rightAlign then returns asterisks.
std::string writeDay(const std::string& name, std::int64_t days, int width) {
  civilDate c;
  if (!civilFromDays(days, &c)) return stars(width);
  const std::string mon = kMonths[static_cast<std::size_t>(c.month - 1)];
  const std::string yyyy = std::to_string(c.year);
  const std::string yy = twoDigits(c.year % 100);
  std::string t;
  if (name == "DATE") {
    if (width >= 11)
      t = twoDigits(c.day) + "-" + mon + "-" + yyyy;
    else if (width >= 9)
      t = twoDigits(c.day) + mon + yyyy;
    else if (width >= 7)
      t = twoDigits(c.day) + mon + yy;
    else if (width >= 5)
      t = twoDigits(c.day) + mon;
  } else if (name == "MONYY") {
    if (width >= 7)
      t = mon + yyyy;
    else if (width >= 5)
      t = mon + yy;
  } else if (name == "YYMON") {
    if (width >= 7)
      t = yyyy + mon;
    else if (width >= 5)
      t = yy + mon;
  } else if (name == "YYQ" || name == "YYQC") {
    const std::string sep = name == "YYQ" ? "Q" : ":";
    // May is month 5: (5 - 1) / 3 + 1 gives quarter 2.
    const std::string q = std::to_string((c.month - 1) / 3 + 1);
    if (width >= 6)
      t = yyyy + sep + q;
    else if (width >= 4)
      t = yy + sep + q;
  } else if (name == "YEAR") {
    if (width >= 4)
      t = yyyy;
    else if (width >= 2)
      t = yy;
  } else if (name == "WEEKDATX") {
    // The length varies with the names of the day and month, so the candidates are built first and
    // measured, unlike the fixed thresholds of the other names. Day 0 needs 22 characters for
    // "Friday, 1 January 1960", 15 for "Fri, 1 Jan 1960" and 10 for "1 JAN 1960".
    const int wd = isoWeekday(days);
    const std::string full =
        std::string(kDayNames[static_cast<std::size_t>(wd - 1)]) + ", " +
        std::to_string(c.day) + " " +
        kMonthNames[static_cast<std::size_t>(c.month - 1)] + " " + yyyy;
    std::string titleMonth = mon;
    for (std::size_t k = 1; k < titleMonth.size(); ++k)
      titleMonth[k] = static_cast<char>(
          std::tolower(static_cast<unsigned char>(titleMonth[k])));
    const std::string shortForm =
        std::string(kDayNames[static_cast<std::size_t>(wd - 1)]).substr(0, 3) +
        ", " + std::to_string(c.day) + " " + titleMonth + " " + yyyy;
    const std::string plain = std::to_string(c.day) + " " + mon + " " + yyyy;
    if (static_cast<int>(full.size()) <= width)
      t = full;
    else if (static_cast<int>(shortForm.size()) <= width)
      t = shortForm;
    else if (static_cast<int>(plain.size()) <= width)
      t = plain;
  } else if (name == "WEEKV") {
    const isoWeek w = isoWeekOf(days);
    const std::string ww = twoDigits(w.week);
    const std::string y4 = std::to_string(w.year);
    const std::string y2 = twoDigits(w.year % 100);
    // The year here is the week's year, not the calendar year: day 0 is "1959-W53-05" in width 11
    // and "59W53" in width 5.
    if (width >= 11)
      t = y4 + "-W" + ww + "-" + twoDigits(w.day);
    else if (width >= 9)
      t = y4 + "W" + ww + twoDigits(w.day);
    else if (width >= 7)
      t = y2 + "W" + ww + twoDigits(w.day);
    else if (width >= 5)
      t = y2 + "W" + ww;
    else if (width >= 3)
      t = "W" + ww;
  }
  // No layout fits the width, or the name has no branch above.
  if (t.empty()) return stars(width);
  return rightAlign(t, width);
}

std::string writeDatetime(double x, int width, int decimals) {
  // Floor, not truncation, keeps the time of day positive before 1960: -1 second belongs to day -1
  // with 86399 seconds left, which is 31 December 1959, 23:59:59.
  const double dayValue = std::floor(x / 86400);
  if (!validDate(dayValue)) return stars(width);
  const auto days = static_cast<std::int64_t>(dayValue);
  double rest = x - dayValue * 86400;
  if (rest < 0) rest = 0;
  const int h = static_cast<int>(rest / 3600);
  const int m = static_cast<int>((rest - h * 3600) / 60);
  const double s = rest - h * 3600 - m * 60;
  civilDate c;
  civilFromDays(days, &c);
  const std::string mon = kMonths[static_cast<std::size_t>(c.month - 1)];
  const std::string date7 = twoDigits(c.day) + mon + twoDigits(c.year % 100);
  const std::string date9 = twoDigits(c.day) + mon + std::to_string(c.year);
  const std::string hh = twoDigits(h), mm = twoDigits(m);
  // Seconds are cut down, not rounded, so 59.9 shows as 59 and the minute never has to carry.
  std::string ss = twoDigits(static_cast<int>(std::floor(s)));
  const std::string time = hh + ":" + mm + ":" + ss;
  std::string t;
  // The thresholds are the lengths of the parts: 9 + 1 + 8 for the full year with seconds, then 7
  // + 1 + 8, 7 + 1 + 5, 7 + 1 + 2 and 7 with a two-digit year.
  if (width >= 18) {
    t = date9 + ":" + time;
    // The decimals are added only when the point and all of them fit: one decimal after the usual
    // 18 characters needs width 20.
    if (decimals > 0 && width >= static_cast<int>(t.size()) + 1 + decimals) {
      char b[64];
      std::snprintf(b, sizeof b, "%.*f", decimals, s - std::floor(s));
      t += std::string(b).substr(1);
    }
  } else if (width >= 16) {
    t = date7 + ":" + time;
  } else if (width >= 13) {
    t = date7 + ":" + hh + ":" + mm;
  } else if (width >= 10) {
    t = date7 + ":" + hh;
  } else if (width >= 7) {
    t = date7;
  }
  if (t.empty()) return stars(width);
  return rightAlign(t, width);
}

// ---- reading ----

struct cursor {
  std::string_view s;
  std::size_t i = 0;
  bool done() const { return i >= s.size(); }
  // Takes as many digits as it can up to maxCount, and has moved on even when it returns false, so
  // a caller that wants to try another form must start a new cursor. *value is set only on
  // success, *count either way. Callers ask for at most 5 digits, so the sum cannot overflow.
  bool digits(int minCount, int maxCount, int* value, int* count = nullptr) {
    int n = 0, v = 0;
    while (i < s.size() && n < maxCount &&
           std::isdigit(static_cast<unsigned char>(s[i]))) {
      v = v * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    if (count != nullptr) *count = n;
    if (n < minCount) return false;
    *value = v;
    return true;
  }
  // Matches the three-letter abbreviation in either case and moves only on a match.
  bool month(int* value) {
    if (i + 3 > s.size()) return false;
    const std::string m = upperCase(s.substr(i, 3));
    for (int k = 0; k < 12; ++k)
      if (m == kMonths[static_cast<std::size_t>(k)]) {
        *value = k + 1;
        i += 3;
        return true;
      }
    return false;
  }
  bool literal(char c) {
    if (i < s.size() && s[i] == c) {
      ++i;
      return true;
    }
    return false;
  }
  // Optional: takes one separator if there is one, so "01JAN1960" and "01-JAN-1960" read alike.
  void separator() {
    if (i < s.size() && (s[i] == '-' || s[i] == '/' || s[i] == ' ')) ++i;
  }
};

// A year of two or four (or five) digits.
bool readYear(cursor& c, int cutoff, bool fourOnly, int* year) {
  int v = 0, n = 0;
  if (!c.digits(2, 5, &v, &n)) return false;
  if (n == 2) {
    // parseDateText has no cutoff to offer and passes 0 together with fourOnly, so this return
    // keeps that 0 from reaching expandYear.
    if (fourOnly) return false;
    *year = expandYear(v, cutoff);
    return true;
  }
  // Three digits are neither a short year nor a full one.
  if (n < 4) return false;
  *year = v;
  return true;
}

// Refuses days that the calendar lacks, such as 30 February, and leaves *value alone then.
bool makeDate(int year, int month, int day, double* value) {
  std::int64_t d = 0;
  if (!daysFromCivil(year, month, day, &d)) return false;
  *value = static_cast<double>(d);
  return true;
}

// Minutes and seconds may be left out: "9" gives 32400 and "9:30" gives 34200. Only the seconds
// may have a fraction.
bool readTime(cursor& c, double* seconds) {
  int h = 0, m = 0;
  double s = 0;
  if (!c.digits(1, 2, &h)) return false;
  if (c.literal(':')) {
    if (!c.digits(2, 2, &m)) return false;
    if (c.literal(':')) {
      const std::size_t start = c.i;
      while (c.i < c.s.size() &&
             (std::isdigit(static_cast<unsigned char>(c.s[c.i])) ||
              c.s[c.i] == '.'))
        ++c.i;
      const std::string_view t = c.s.substr(start, c.i - start);
      // The seconds need exactly two digits before any point: "05.5" passes, "5.5" does not.
      if (t.size() < 2 || !std::isdigit(static_cast<unsigned char>(t[0])) ||
          !std::isdigit(static_cast<unsigned char>(t[1])) ||
          (t.size() > 2 && t[2] != '.'))
        return false;
      const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), s);
      if (ec != std::errc() || end != t.data() + t.size()) return false;
    }
  }
  // Hour 24 and second 60 are accepted and run over into what follows: 24:00 gives 86400, midnight
  // of the next day once the caller has added the day.
  if (h > 24 || m > 59 || s >= 61) return false;
  *seconds = h * 3600.0 + m * 60.0 + s;
  return true;
}

// dd[-/ ]MON[-/ ]yy(yy)
bool readHostDay(cursor& c, int cutoff, bool fourOnly, double* value) {
  int d = 0, m = 0, y = 0;
  if (!c.digits(1, 2, &d)) return false;
  c.separator();
  if (!c.month(&m)) return false;
  c.separator();
  if (!readYear(c, cutoff, fourOnly, &y)) return false;
  return makeDate(y, m, d, value);
}

// yyyy-mm-dd
bool readIsoDay(cursor& c, double* value, bool* monthOnly) {
  // The day starts at 1, so "1960-03" gives 1 March 1960 with *monthOnly set; callers must look at
  // the flag to tell it from a full date.
  int y = 0, m = 0, d = 1, n = 0;
  if (!c.digits(4, 5, &y, &n)) return false;
  if (!c.literal('-') || !c.digits(2, 2, &m)) return false;
  *monthOnly = true;
  if (c.literal('-')) {
    if (!c.digits(2, 2, &d)) return false;
    *monthOnly = false;
  }
  return makeDate(y, m, d, value);
}

bool parseNumber(std::string_view t, double* value) {
  // std::from_chars does not accept a leading plus sign.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  const std::string u = upperCase(t);
  if (u == "INF" || u == "-INF" || u == "NAN") {
    *value = u == "NAN" ? std::nan("") : (u[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    return true;
  }
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), *value,
                                         std::chars_format::general);
  // The whole text must be a number, so "12abc" fails, as does a value beyond the range of a
  // double.
  return ec == std::errc() && end == t.data() + t.size();
}

// The text must be used up to its end, or the result is false. A failed attempt may already have
// written to *value; readValue therefore passes a local and discards it on failure.
bool readWith(const std::string& name, std::string_view t, double* value,
              int cutoff) {
  cursor c{t};
  bool ok = false;
  if (name == "BEST" || name == "F" || name == "E" || name == "D") {
    return parseNumber(t, value);
  }
  if (name == "INT") {
    double v = 0;
    // The value counts, not the spelling: "1E3" is read as 1000, while "1.5" and "INF" are
    // refused.
    if (!parseNumber(t, &v) || !std::isfinite(v) || std::floor(v) != v)
      return false;
    *value = v;
    return true;
  }
  if (name == "DATE") {
    bool monthOnly = false;
    // The ISO attempt has its own cursor because a failed one has already moved, and the host form
    // below must start at the first character.
    cursor iso{t};
    if (readIsoDay(iso, value, &monthOnly) && iso.done() && !monthOnly)
      return true;
    ok = readHostDay(c, cutoff, false, value);
  } else if (name == "MONYY") {
    bool monthOnly = false;
    cursor iso{t};
    // Here the ISO text must stop at the month, the reverse of DATE; either form gives the first
    // day of the month.
    if (readIsoDay(iso, value, &monthOnly) && iso.done() && monthOnly)
      return true;
    int m = 0, y = 0;
    ok = c.month(&m);
    if (ok) c.separator();
    ok = ok && readYear(c, cutoff, false, &y) && makeDate(y, m, 1, value);
  } else if (name == "YYMON") {
    int m = 0, y = 0;
    ok = readYear(c, cutoff, false, &y);
    if (ok) c.separator();
    ok = ok && c.month(&m) && makeDate(y, m, 1, value);
  } else if (name == "YYQ" || name == "YYQC") {
    int y = 0, q = 0;
    ok = readYear(c, cutoff, false, &y);
    if (ok && !(c.literal('Q') || c.literal('q') || c.literal(':') ||
                c.literal('-') || c.literal('/')))
      ok = false;
    // Quarter q starts in month 3q - 2, so "1960Q3" gives 1 July 1960.
    ok = ok && c.digits(1, 1, &q) && q >= 1 && q <= 4 &&
         makeDate(y, 3 * q - 2, 1, value);
  } else if (name == "DATETIME") {
    double day = 0, seconds = 0;
    bool monthOnly = false;
    cursor iso{t};
    if (readIsoDay(iso, &day, &monthOnly) && !monthOnly &&
        (iso.literal('T') || iso.literal(' ')) && readTime(iso, &seconds) &&
        iso.done()) {
      *value = day * 86400 + seconds;
      return true;
    }
    // In the host form the time may be missing and counts as midnight; the ISO form above needs
    // one, after a T or a blank.
    ok = readHostDay(c, cutoff, false, &day);
    if (ok && !c.done())
      ok = (c.literal(':') || c.literal(' ')) && readTime(c, &seconds);
    if (ok) *value = day * 86400 + seconds;
  }
  return ok && c.done();
}

}  // namespace

// Splits "F8.2" into F, 8 and 2, and "DATE9." into DATE, 9 and 0. Zero stands for a part that was
// not given, which writeValue replaces by the default width.
void splitFormatName(std::string_view text, std::string* name, int* width,
                     int* decimals) {
  text = trimBlanks(text);
  std::size_t end = text.size();
  // Trailing "w.d", "w." or ".d": digits and one point.
  std::size_t k = end;
  while (k > 0 && (std::isdigit(static_cast<unsigned char>(text[k - 1])) ||
                   text[k - 1] == '.'))
    --k;
  // A name must keep at least one character.
  if (k == 0) k = std::min<std::size_t>(1, end);
  std::string_view suffix = text.substr(k);
  *name = upperCase(text.substr(0, k));
  *width = 0;
  *decimals = 0;
  // Without a point, substr takes the whole suffix as the width, so "DATE9" also gives 9.
  const std::size_t dot = suffix.find('.');
  const std::string_view w = suffix.substr(0, dot);
  // A number too large for an int leaves the 0 set above.
  if (!w.empty()) std::from_chars(w.data(), w.data() + w.size(), *width);
  if (dot != std::string_view::npos) {
    const std::string_view d = suffix.substr(dot + 1);
    if (!d.empty()) std::from_chars(d.data(), d.data() + d.size(), *decimals);
  }
}

// Any width and decimals in the text are ignored in the lookup. Returns 0 when the name is
// unknown, when kind is neither 'F' nor 'I', or when an informat is asked of a row without one;
// *answer is then untouched.
int findFormat(std::string_view text, int kind, formatAnswer* answer) {
  std::string name;
  int width = 0, decimals = 0;
  splitFormatName(text, &name, &width, &decimals);
  for (int k = 0; k < kRows; ++k) {
    const formatSpec& f = kCatalogue[k];
    if (name != f.name) continue;
    if (kind == 'I' && !f.hasInformat) return 0;
    if (kind != 'I' && kind != 'F') return 0;
    if (answer != nullptr) {
      answer->defaultWidth = f.defaultWidth;
      answer->shortWidth = f.shortWidth;
      answer->maxWidth = f.maxWidth;
      answer->defaultDecimals = f.defaultDecimals;
    }
    // Odd handles are formats and even ones informats, with 0 left free for "none". DATE is row 5,
    // so its format is 11 and its informat 12; formatOfHandle undoes this with (12 - 1) / 2 = 5
    // and an odd remainder.
    return 2 * k + (kind == 'I' ? 2 : 1);
  }
  return 0;
}

const formatSpec* formatOfHandle(int handle, int* kind) {
  if (handle < 1 || handle > 2 * kRows) return nullptr;
  const int row = (handle - 1) / 2;
  const bool informat = (handle - 1) % 2 == 1;
  // findFormat does not give out such a handle: YEAR has 21 as its format, and 22 is refused.
  if (informat && !kCatalogue[row].hasInformat) return nullptr;
  if (kind != nullptr) *kind = informat ? 'I' : 'F';
  return &kCatalogue[row];
}

std::string writeValue(const formatSpec& f, double value, int width,
                       int decimals) {
  if (width <= 0) width = f.defaultWidth;
  width = std::min<int>(width, 400);
  // Missing values come before the family is looked at, so they print alike under each format: a
  // point, or the letter of a special missing value.
  if (isMissing(value)) {
    const char k = missingKind(value);
    return rightAlign(std::string(1, k == 0 ? '.' : k), width);
  }
  const std::string name = f.name;
  switch (f.family) {
    case valueFamily::number:
      return writeNumber(f, value, width, decimals);
    case valueFamily::date: {
      // A fraction of a day is dropped downwards by the floor below, which agrees with the test in
      // validDate.
      if (!validDate(value)) return stars(width);
      return writeDay(name, static_cast<std::int64_t>(std::floor(value)),
                      width);
    }
    case valueFamily::datetime: {
      if (!std::isfinite(value)) return stars(width);
      if (name == "DATETIME") return writeDatetime(value, width, decimals);
      const double day = std::floor(value / 86400);
      if (!validDate(day)) return stars(width);
      return writeDay(name.substr(2), static_cast<std::int64_t>(day), width);
    }
  }
  return stars(width);
}

bool readValue(const formatSpec& f, std::string_view text, double* value,
               int yearCutoff) {
  const std::string_view t = trimBlanks(text);
  // Blank text and a single point are valid input and return true. Unreadable text stores the same
  // missing value but returns false, so only the result tells the two apart.
  if (t.empty() || t == ".") {
    *value = ordinaryMissing();
    return true;
  }
  if (t.size() == 2 && t[0] == '.') {
    const char k =
        static_cast<char>(std::toupper(static_cast<unsigned char>(t[1])));
    // A point followed by a letter or an underscore is a special missing value; ".a" and ".A" are
    // the same one.
    if (k == '_' || (k >= 'A' && k <= 'Z')) {
      *value = missingOf(k);
      return true;
    }
  }
  double v = 0;
  if (!readWith(f.name, t, &v, yearCutoff)) {
    *value = ordinaryMissing();
    return false;
  }
  *value = v;
  return true;
}

dateText parseDateText(std::string_view text, double* value) {
  const std::string_view t = trimBlanks(text);
  // A text starting with a sign or a point is refused at once. Below, the forms are tried in turn,
  // each with a new cursor, and *value is written only when a form is returned.
  if (t.empty() || (!std::isdigit(static_cast<unsigned char>(t[0])) &&
                    !std::isalpha(static_cast<unsigned char>(t[0]))))
    return dateText::none;
  {
    cursor c{t};
    bool monthOnly = false;
    double day = 0;
    if (readIsoDay(c, &day, &monthOnly)) {
      if (c.done()) {
        *value = day;
        return monthOnly ? dateText::isoMonth : dateText::isoDay;
      }
      double seconds = 0;
      if (!monthOnly && c.literal('T') && readTime(c, &seconds) && c.done()) {
        *value = day * 86400 + seconds;
        return dateText::isoDatetime;
      }
      // Once the text starts with a valid ISO day, an unreadable rest ends the search; the other
      // forms are not tried.
      return dateText::none;
    }
  }
  {
    cursor c{t};
    double day = 0;
    if (readHostDay(c, 0, true, &day)) {
      if (c.done()) {
        *value = day;
        return dateText::hostDay;
      }
      double seconds = 0;
      // A colon is required here, and a T in the ISO form; the blank that the DATETIME informat
      // accepts is not taken.
      if (c.literal(':') && readTime(c, &seconds) && c.done()) {
        *value = day * 86400 + seconds;
        return dateText::hostDatetime;
      }
      return dateText::none;
    }
  }
  {
    cursor c{t};
    int m = 0, y = 0;
    if (c.month(&m) && readYear(c, 0, true, &y) && c.done() &&
        makeDate(y, m, 1, value))
      return dateText::hostMonth;
  }
  {
    cursor c{t};
    int y = 0, q = 0;
    if (readYear(c, 0, true, &y) && (c.literal('Q') || c.literal('q')) &&
        c.digits(1, 1, &q) && c.done() && q >= 1 && q <= 4 &&
        makeDate(y, 3 * q - 2, 1, value))
      return dateText::hostQuarter;
  }
  return dateText::none;
}

std::string isoDateText(double days, bool monthOnly) {
  // Out of the calendar first: a larger value has no 64-bit day number.
  if (!validDate(days) || std::floor(days) != days ||
      (std::signbit(days) && days == 0))
    return {};
  civilDate c;
  if (!civilFromDays(static_cast<std::int64_t>(days), &c)) return {};
  // The month form is used only for the first of a month; another day keeps its full date even
  // with monthOnly, since "1960-03" would read back as 1 March.
  const bool withDay = !(monthOnly && c.day == 1);
  // Years from 10000 on have five digits and do not fit the ten-character buffer below.
  if (c.year < 0 || c.year > 9999) {
    char b[32];
    if (withDay)
      std::snprintf(b, sizeof b, "%04d-%02d-%02d", c.year, c.month, c.day);
    else
      std::snprintf(b, sizeof b, "%04d-%02d", c.year, c.month);
    return b;
  }
  // "%04d-%02d-%02d" without parsing a format.
  auto digit = [](int v) { return static_cast<char>('0' + v); };
  char b[10] = {digit(c.year / 1000),
                digit(c.year / 100 % 10),
                digit(c.year / 10 % 10),
                digit(c.year % 10),
                '-',
                digit(c.month / 10),
                digit(c.month % 10),
                '-',
                digit(c.day / 10),
                digit(c.day % 10)};
  return std::string(b, withDay ? 10 : 7);
}

std::string isoDatetimeText(double x) {
  // Minus zero gets no text, because the text of midnight would read back as plus zero, with other
  // bits.
  if (!std::isfinite(x) || (std::signbit(x) && x == 0)) return {};
  const double dayValue = std::floor(x / 86400);
  if (!validDate(dayValue)) return {};
  const double rest = x - dayValue * 86400;  // exact
  if (rest < 0 || rest >= 86400) return {};
  const int h = static_cast<int>(rest / 3600);
  const int m = static_cast<int>((rest - h * 3600.0) / 60);
  const double s = rest - h * 3600.0 - m * 60.0;
  const std::string day = isoDateText(dayValue, false);
  char b[64];
  std::snprintf(b, sizeof b, "T%02d:%02d:", h, m);
  const std::string prefix = day + b;
  // The fewest decimals of the seconds that give the value back to the last
  // bit (the sum day x 86400 + seconds is exact once the seconds are).
  for (int decimals = 0; decimals <= 17; ++decimals) {
    char sec[64];
    // The field width counts two integer digits, the point and the decimals, padded with zeros:
    // 5.5 with one decimal has width 4 and prints "05.5", as readTime demands two digits.
    std::snprintf(sec, sizeof sec, "%0*.*f", decimals == 0 ? 2 : decimals + 3,
                  decimals, s);
    const std::string text = prefix + sec;
    // The text is accepted only if reading it gives the same bits. For 0.1, "00" reads back as 0
    // and is refused, while "00.1" matches. Seconds rounded up to "60" do no harm: they give
    // another value and fail the test.
    double back = 0;
    if (parseDateText(text, &back) == dateText::isoDatetime &&
        std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(x))
      return text;
  }
  // No text gave the value back; the caller gets an empty string and must write the value in
  // another way.
  return {};
}

// Without a precision, std::to_chars writes the shortest text that reads back to the same double,
// 0.1 as "0.1". The words for values that are not finite are ones parseNumber accepts.
std::string shortestNumber(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char b[64];
  const auto [end, ec] = std::to_chars(b, b + sizeof b, value);
  return std::string(b, end);
}

}  // namespace zov::host::data
