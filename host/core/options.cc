/*
 * Keeps the text of the options that are set and answers by name or number. Names are first
 * brought to one canonical form, so an alias shares the entry of its option, and a constant table
 * decides which names exist, which take integers and in what range. Checks come before storing, so
 * a refused value leaves the earlier setting in place.
 */
#include "host/core/options.h"

#include <charconv>

namespace zov::host {
namespace {

struct optionInfo {
  const char* name;
  bool integer;
  std::int64_t low, high;
  int number;  // for xopnum; 0 when none
};

constexpr optionInfo kOptions[] = {
    {"DEBUG", false, 0, 0, 0},
    {"EVENTDS", false, 0, 0, 0},
    {"INTERVALDS", false, 0, 0, 0},
    {"LOCALE", false, 0, 0, 0},
    {"YEARCUTOFF", true, 1582, 19900, 4443},
};

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Expects a name already in upper case. An empty one matches no row, which is how set notices that
// canonical did not know the name.
const optionInfo* infoOf(std::string_view canonicalName) {
  for (const optionInfo& o : kOptions)
    if (canonicalName == o.name) return &o;
  return nullptr;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool lower(char c) { return c >= 'a' && c <= 'z'; }
bool letter(char c) { return lower(c) || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// A locale name: C, POSIX, or language[_territory][.codeset][@modifier]
// with a language of two or three lower-case letters and a territory of
// two letters or three digits (en, en_US, de_CH.UTF-8, sr_RS@latin), at
// most 32 characters (the width of an event's locale).  An empty value
// sets no locale.
bool localeName(std::string_view v) {
  if (v.empty() || v == "C" || v == "POSIX") return true;
  if (v.size() > 32) return false;
  std::size_t i = 0;
  while (i < v.size() && lower(v[i])) ++i;
  if (i < 2 || i > 3) return false;
  if (i < v.size() && v[i] == '_') {
    // The increment steps over the underscore, so the territory starts after it. Its whole run is
    // measured: en_USA is refused, being three characters that are not digits.
    const std::size_t from = ++i;
    while (i < v.size() && (letter(v[i]) || digit(v[i]))) ++i;
    const std::string_view t = v.substr(from, i - from);
    const bool letters = t.size() == 2 && letter(t[0]) && letter(t[1]);
    const bool digits =
        t.size() == 3 && digit(t[0]) && digit(t[1]) && digit(t[2]);
    if (!letters && !digits) return false;
  }
  if (i < v.size() && v[i] == '.') {
    const std::size_t from = ++i;
    while (i < v.size() && (letter(v[i]) || digit(v[i]) || v[i] == '-')) ++i;
    if (i == from) return false;
  }
  if (i < v.size() && v[i] == '@') {
    const std::size_t from = ++i;
    while (i < v.size() && letter(v[i])) ++i;
    if (i == from) return false;
  }
  return i == v.size();
}

}  // namespace

std::string optionStore::canonical(std::string_view name) {
  std::string n = upper(trimmed(name));
  if (n == "QZ_NAME_YEARCUTOFF") n = "YEARCUTOFF";
  return infoOf(n) != nullptr ? n : std::string();
}

optionStore::result optionStore::set(std::string_view name,
                                     std::string_view value, std::string* why) {
  std::string n = canonical(name);
  const optionInfo* info = infoOf(n);
  if (info == nullptr) {
    if (why != nullptr) *why = "the host knows no option of that name";
    return result::unknownName;
  }
  if (info->integer) {
    std::string_view v = trimmed(value);
    std::int64_t x = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    // The number must use up the whole trimmed text: 1926x stops early and is refused, as is a
    // value too large for 64 bits.
    if (v.empty() || ec != std::errc() || p != v.data() + v.size()) {
      if (why != nullptr) *why = "an integer is expected";
      return result::badValue;
    }
    if (x < info->low || x > info->high) {
      if (why != nullptr)
        *why = "the value must lie between " + std::to_string(info->low) +
               " and " + std::to_string(info->high);
      return result::badValue;
    }
    // Stored from the parsed number, so 01950 is kept as 1950 and the stoll in integer cannot fail
    // on it.
    values_[n] = std::to_string(x);
    return result::ok;
  }
  if (n == "LOCALE" && !localeName(trimmed(value))) {
    if (why != nullptr)
      *why =
          "a locale name such as en_US, de_CH.UTF-8 or C is expected "
          "(language of two or three lower-case letters, territory of two "
          "letters)";
    return result::badValue;
  }
  values_[n] = std::string(value);
  return result::ok;
}

void optionStore::unset(std::string_view name) {
  // An unknown name becomes the empty key, which set never stores, so nothing is erased.
  values_.erase(canonical(name));
}

const std::string* optionStore::find(std::string_view name) const {
  auto it = values_.find(canonical(name));
  return it == values_.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> optionStore::integer(std::string_view name) const {
  std::string n = canonical(name);
  const optionInfo* info = infoOf(n);
  auto it = values_.find(n);
  if (info == nullptr || !info->integer || it == values_.end())
    return std::nullopt;
  return std::stoll(it->second);
}

std::optional<std::int64_t> optionStore::number(int optionNumber) const {
  // Rows without a number hold 0, so the second test keeps a request for 0 from matching them.
  // 4443 finds YEARCUTOFF, and the result is still empty while that option is unset.
  for (const optionInfo& o : kOptions)
    if (o.number == optionNumber && optionNumber != 0) return integer(o.name);
  return std::nullopt;
}

}  // namespace zov::host
