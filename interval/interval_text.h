// Character classes and upper-casing of interval names, as the host classes
// them: through the host context's character-class and upper-case tables,
// or the session's national-language rules when they are in force.  Without
// a host context (a routine called outside a procedure step) plain ASCII
// rules apply.
#pragma once

namespace zov {

bool isDigitChar(char c);
bool isAlphaChar(char c);

// Upper-cases `length` characters of `text` in place.
void upperCaseInPlace(char* text, int length);

}  // namespace zov
