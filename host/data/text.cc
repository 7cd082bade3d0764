/*
 * Works on names and short texts that arrive blank-padded or with trailing null characters. The
 * functions that return a string_view, and splitName, give views into the caller's characters, so
 * those must outlive the result. Nothing here keeps state between calls.
 */
#include "host/data/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zov::host::data {
int copyToBuffer(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // One byte is kept for the terminator: "ABCDE" into a buffer of 4 gives "ABC" and returns 3.
  const int n = static_cast<int>(
      std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1)));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = '\0';
  return n;
}

bool isValidName(std::string_view text, std::size_t maxLength) {
  text = trimTrailing(text);
  if (text.empty() || text.size() > maxLength) return false;
  // Explicit ASCII ranges keep the rule independent of the C locale.
  auto alpha = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (!alpha(text[0])) return false;
  return std::all_of(text.begin(), text.end(), [&](char c) {
    return alpha(c) || (c >= '0' && c <= '9');
  });
}

std::string upperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string_view trimTrailing(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
    text.remove_suffix(1);
  return text;
}

std::string_view trimBlanks(std::string_view text) {
  text = trimTrailing(text);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && text.back() == '\t') text.remove_suffix(1);
  return text;
}

bool equalNames(std::string_view a, std::string_view b) {
  a = trimBlanks(a);
  b = trimBlanks(b);
  if (a.size() != b.size()) return false;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(a[k])) !=
        std::toupper(static_cast<unsigned char>(b[k])))
      return false;
  return true;
}

bool parseInt(std::string_view text, int* value) {
  text = trimBlanks(text);
  // from_chars takes a minus sign but no plus sign, so the plus is removed here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int v = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), v);
  // Both tests are needed: "12x" parses as 12 but stops early, and 3000000000 is out of range. On
  // failure the caller's value stays unchanged.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *value = v;
  return true;
}

bool splitName(std::string_view name, std::string_view* library,
               std::string_view* member) {
  name = trimBlanks(name);
  if (name.empty()) return false;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    *library = {};
    *member = name;
    return true;
  }
  if (name.find('.', dot + 1) != std::string_view::npos) return false;
  *library = name.substr(0, dot);
  *member = name.substr(dot + 1);
  // For ".A" the parts are already stored when false is returned, so callers must go by the
  // result.
  return !library->empty() && !member->empty();
}

}  // namespace zov::host::data
