// Host options: the settings a program's OPTIONS statement and the command
// line (`zov -o NAME=VALUE`) give, read by the module through xopval,
// xopnum, xopfetch and the kernel's kernelOption.
//
// Known options (names are case-insensitive):
//   DEBUG       text: trace switches of the statement parser ("SYN", "SEM")
//   EVENTDS     text: event data sets ("NODEFAULTS", "DEFAULTS", lib.member)
//   INTERVALDS  text: custom intervals, pairs name=[library.]member
//   LOCALE      text: the session's locale name (en_US, C), written as the
//               _LOCALE_ of the predefined DATEKEY events; a value that is
//               not a locale name is refused
//   YEARCUTOFF  integer 1582..19900: the first year of the 100-year window
//               of two-digit years.  Option number 4443 (xopnum), also read
//               under the name QZ_NAME_YEARCUTOFF (kernelOption): one
//               setting, so both readers always agree.  Unset, both
//               readers fail and the calendar falls back to 1926.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zov::host {

class optionStore {
 public:
  enum class result { ok, unknownName, badValue };

  // Sets an option from its text; `why` (when given) says what was wrong.
  result set(std::string_view name, std::string_view value,
             std::string* why = nullptr);
  void unset(std::string_view name);
  void clear() { values_.clear(); }

  // The value text of a set option, or null.  The pointer stays valid until
  // the option changes.
  const std::string* find(std::string_view name) const;
  // The integer value of an integer option that is set.
  std::optional<std::int64_t> integer(std::string_view name) const;
  // By option number (xopnum).
  std::optional<std::int64_t> number(int optionNumber) const;

  // The canonical name of a known option (aliases resolved), or "".
  static std::string canonical(std::string_view name);

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace zov::host
