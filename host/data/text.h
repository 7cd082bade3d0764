// Text helpers of the data engine: names, upper case, integers and two-level
// data-set names.
#pragma once

#include <string>
#include <string_view>

namespace zov::host::data {

// Copies `text` into buffer (size bytes, terminated when size > 0, cut to
// fit); the number of characters copied.
int copyToBuffer(const std::string& text, char* buffer, int size);

// A valid name: a letter or '_' first, then letters, digits and '_', at most
// `maxLength` characters.  Trailing blanks are ignored.
bool isValidName(std::string_view text, std::size_t maxLength = 32);

std::string upperCase(std::string_view text);
std::string_view trimBlanks(std::string_view text);    // both sides
std::string_view trimTrailing(std::string_view text);  // blanks at the end
bool equalNames(std::string_view a,
                std::string_view b);  // case and blanks ignored

// A decimal integer of 32 bits (surrounding blanks ignored).
bool parseInt(std::string_view text, int* value);

// "LIB.MEMBER" or "MEMBER": the parts (library empty for one level).  False
// when the name is empty, a part is empty, or there are more than two levels.
bool splitName(std::string_view name, std::string_view* library,
               std::string_view* member);

}  // namespace zov::host::data
