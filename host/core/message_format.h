// Formatting of log lines and catalogue messages.
//
// Both formatters take their values as a typed list (zov::msgArg), so a
// format can never read a value that was not given: a conversion without a
// value, or whose value has another type, prints visibly instead.  "%n" in a
// printf-style format starts a new line (the host's convention); nothing
// ever writes through a pointer argument.
#pragma once

#include <cstdarg>
#include <span>
#include <string>
#include <string_view>

#include "zov/bind/msgarg.h"

namespace zov::host {

// printf-style formatting of `format` with typed values.  Supported: flags
// "-+ #0", width and precision (digits or '*', taking an integer value),
// length modifiers (accepted and ignored), conversions d i u o x X c s f F e
// E g G, "%%" and "%n" (a newline).  "%s" takes a text (a counted text
// prints exactly its characters) or, for a number, the number.  As the host
// has it, "%*s" takes a count and a text and writes exactly that many
// characters (a blank-padded field needs no terminator).  Returns the
// text; `*problems` (when given) counts conversions that lacked a value or
// had one of another kind.
std::string formatPrintf(std::string_view format, std::span<const msgArg> args,
                         int* problems = nullptr);

// The same over a C variable argument list whose values the caller
// guarantees to match the format (the constant formats of the loggers).
std::string formatPrintfV(std::string_view format, std::va_list args);

// Catalogue-text substitution: "{k:int}", "{k:real}", "{k:text}" take the
// k-th value (1-based).  "{k:real:d}" prints d decimals.  A value of another
// kind prints as what it is; a missing value prints as "{k:?}".  "{{" is a
// literal brace.
std::string formatMessageText(std::string_view text,
                              std::span<const msgArg> args,
                              int* problems = nullptr);

// One value as text (integers in decimal, reals with up to 10 significant
// digits, missing values as ".", texts as they stand).
std::string argumentText(const msgArg& arg);

// A double as the log shows it: "." for a missing value (top 16 bits all
// ones), "inf"/"-inf", else up to `digits` significant digits.
std::string realText(double value, int digits = 10);

}  // namespace zov::host
