// Display of values in the output: numbers by width and decimals, missing
// values, dates and datetimes in their formats, and the reading of a data
// object's bound fields.
#pragma once

#include <string>

#include "host/report/document.h"
#include "zov/bind/msgarg.h"

namespace zov::host::report {

// The name of a missing value ('.', '_' or 'A'..'Z'), or 0 when the value is
// not missing (a missing value has its top 16 bits all ones).
char missingName(double v);
// "." for the ordinary missing value, ".A" for a special one, "" for ._.
std::string missingText(double v);

// The shortest display of v in about `width` characters, as a BEST format
// does: an integer as an integer, else as many decimals as fit with trailing
// zeros dropped, else scientific notation.
std::string formatBest(double v, int width);
// v with exactly `decimals` decimals (missing and non-finite values as in
// formatBest).
std::string formatFixed(double v, int decimals);
// Appends the text printf's "%.*f" gives v (0 <= decimals <= 15): "-0.00"
// and "nan" as printf writes them.
void appendPrinted(std::string& out, double v, int decimals);
// v in scientific notation in about `width` characters ("E8." style).
std::string formatScientific(double v, int width);

// A date (days from 1 January 1960) or a datetime (seconds from its
// midnight) in a named format: MONYY, YYQ, DATE, YEAR, YYMMDD, MMDDYY,
// DDMMYY, MONTH, QTR, DATETIME, E, BEST or w.d.  The name may carry a width
// and a trailing period ("MONYY7.", "DATE9.", "E8.", "10.4").  Returns false
// for a name it does not know.
bool formatNamed(double v, const std::string& format, std::string& out);

// A format read once: its name in upper case ("MONYY7." is MONYY), its
// width and decimals (-1 when not given).  The text is read with its
// trailing blanks removed.
struct formatSpec {
  std::string name;
  int width = -1;
  int decimals = -1;
};
formatSpec readFormat(const std::string& format);
bool formatNamed(double v, const formatSpec& format, std::string& out);

// True for the names of date and datetime formats (MONYY, YYQ, DATE, YEAR,
// YYMMDD, MMDDYY, DDMMYY, MONTH, QTR, DATETIME), with or without a width.
bool isDateFormat(const std::string& format);

// Civil date of a day number (days from 1 January 1960).
struct civilDate {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};
civilDate civilFromDays(long long days);
// Day number (days from 1 January 1960) of a civil date.
long long daysFromCivil(int year, int month, int day);

// The display of a cell of a column: the column's format or date format
// ("dt_fmt"), its decimals, else BEST of its width.
std::string formatCell(const cell& c, const column& col);

// How a column shows its numbers, worked out once for all its cells:
// formatCell(c, displayOf(col)) is formatCell(c, col).
struct columnDisplay {
  bool named = false;  // a format (its own, else its date format "dt_fmt")
  formatSpec format;
  int width = -1;
  int decimals = -1;
};
columnDisplay displayOf(const column& col);
std::string formatCell(const cell& c, const columnDisplay& display);

// The display of a factoid value with its width, decimals and format.
std::string formatValue(const cell& c, int width, int decimals,
                        const std::string& format);

// The cell that a bound field of a column holds now.
cell readField(const column& col, const void* field);

// The text of a message argument.
std::string argumentText(const msgArg& a);

}  // namespace zov::host::report
