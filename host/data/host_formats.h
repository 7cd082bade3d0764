// The host's formats and informats: a small catalogue of the names the
// system uses, with the writers and readers behind xfmwrite and xfmread.
//
// Handles are positive integers: 2k + 1 is the format of catalogue row k,
// 2k + 2 its informat.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zov/dataset.h"

namespace zov::host::data {

enum class valueFamily { number, date, datetime };

struct formatSpec {
  const char* name;
  valueFamily family;
  std::int16_t defaultWidth, shortWidth, maxWidth, defaultDecimals;
  bool hasInformat;
};

// Splits "DATE9." or "F8.2" into its name, width and decimals (0 when not
// given).  The name is upper-cased.
void splitFormatName(std::string_view text, std::string* name, int* width,
                     int* decimals);

// The handle of a format ('F') or informat ('I') by name (a width and
// decimals in the name are allowed); 0 when there is none.
int findFormat(std::string_view name, int kind, formatAnswer* answer = nullptr);
// The catalogue row of a handle, with its kind; null for an unknown handle.
const formatSpec* formatOfHandle(int handle, int* kind = nullptr);

// The text of a value with a format: exactly `width` characters, right-
// aligned (asterisks when it does not fit).  Width 0: the default width.
// Missing values print as "." or their letter.
std::string writeValue(const formatSpec& format, double value, int width,
                       int decimals);

// Reads a text (surrounding blanks ignored) with an informat.  A blank text
// or "." gives the ordinary missing value; ".A".."Z" and "._" the special
// ones.  False when the text does not fit the informat.
bool readValue(const formatSpec& format, std::string_view text, double* value,
               int yearCutoff);

// Date texts that a CSV cell may hold (four-digit years only).
enum class dateText {
  none,
  isoDay,        // 1960-01-31
  isoMonth,      // 1960-01
  isoDatetime,   // 1960-01-31T12:30:00
  hostDay,       // 31JAN1960
  hostMonth,     // JAN1960
  hostQuarter,   // 1960Q1
  hostDatetime,  // 31JAN1960:12:30:00
};
dateText parseDateText(std::string_view text, double* value);

// ISO 8601 texts of date and datetime values; empty when the value has no
// exact ISO text (a fraction of a day, a fraction of a second that the text
// would not give back to the last bit, or a date outside the calendar).
std::string isoDateText(double days, bool monthOnly);
std::string isoDatetimeText(double seconds);

// The shortest decimal text that reads back to the same double.
std::string shortestNumber(double value);

}  // namespace zov::host::data
