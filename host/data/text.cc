#include "host/data/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace zov::host::data {
namespace {

bool isIntegerConversion(char c) {
  return c == 'd' || c == 'i' || c == 'u' || c == 'o' || c == 'x' || c == 'X' ||
         c == 'c';
}
bool isRealConversion(char c) {
  return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G' ||
         c == 'a' || c == 'A';
}

}  // namespace

std::string formatText(std::string_view format, std::span<const msgArg> args) {
  std::string out;
  std::size_t next = 0;  // next argument
  auto take = [&]() -> const msgArg* {
    return next < args.size() ? &args[next++] : nullptr;
  };
  std::size_t i = 0;
  while (i < format.size()) {
    const char ch = format[i];
    if (ch != '%') {
      out += ch;
      ++i;
      continue;
    }
    const std::size_t start = i++;
    std::string flags;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) !=
                                    std::string_view::npos)
      flags += format[i++];
    bool starWidth = false;
    int width = -1;
    if (i < format.size() && format[i] == '*') {
      starWidth = true;
      ++i;
    } else {
      while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
        width = (width < 0 ? 0 : width) * 10 + (format[i] - '0');
        if (width > 4096) width = 4096;
        ++i;
      }
    }
    int precision = -1;
    bool starPrecision = false;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = 0;
      if (i < format.size() && format[i] == '*') {
        starPrecision = true;
        ++i;
      } else {
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
          precision = precision * 10 + (format[i] - '0');
          if (precision > 4096) precision = 4096;
          ++i;
        }
      }
    }
    while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) !=
                                    std::string_view::npos)
      ++i;
    if (i >= format.size()) {  // malformed: copy as it stands
      out.append(format.substr(start));
      break;
    }
    const char conv = format[i++];
    if (conv == '%') {
      out += '%';
      continue;
    }
    if (conv == 'n') {
      out += '\n';
      continue;
    }
    if (!isIntegerConversion(conv) && !isRealConversion(conv) && conv != 's') {
      out.append(format.substr(start, i - start));
      continue;
    }
    if (starWidth) {
      const msgArg* w = take();
      if (w == nullptr || w->type != msgArg::integer) {
        out += '?';
        continue;
      }
      width = static_cast<int>(std::clamp<std::int64_t>(w->i, -4096, 4096));
    }
    if (starPrecision) {
      const msgArg* p = take();
      if (p == nullptr || p->type != msgArg::integer) {
        out += '?';
        continue;
      }
      precision = static_cast<int>(std::clamp<std::int64_t>(p->i, -1, 4096));
    }
    const msgArg* a = take();
    if (a == nullptr) {
      out += '?';
      continue;
    }
    if (conv == 's' && starWidth) {
      // A counted text: exactly `width` characters.
      if (a->type != msgArg::text && a->type != msgArg::counted) {
        out += '?';
        continue;
      }
      const int n = std::max(width, 0);
      const char* s = a->s;
      int avail = 0;
      if (s != nullptr) {
        const int limit = a->type == msgArg::counted ? a->length : n;
        while (avail < n && avail < limit && s[avail] != '\0') ++avail;
      }
      out.append(s == nullptr ? "" : std::string(s, static_cast<std::size_t>(avail)));
      out.append(static_cast<std::size_t>(n - avail), ' ');
      continue;
    }
    std::string spec = "%" + flags;
    if (width >= 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);
    char buf[4200 + 64];
    if (conv == 's') {
      std::string text;
      if (a->type == msgArg::text) {
        text = a->s != nullptr ? a->s : "";
      } else if (a->type == msgArg::counted) {
        text = a->s != nullptr ? std::string(a->s, static_cast<std::size_t>(
                                                       std::max(a->length, 0)))
                               : "";
      } else {
        out += '?';
        continue;
      }
      spec += 's';
      // The text may be longer than the buffer: apply width and precision
      // by hand for long texts.
      if (precision >= 0 && text.size() > static_cast<std::size_t>(precision))
        text.resize(static_cast<std::size_t>(precision));
      if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        const std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
        text = flags.find('-') != std::string::npos ? text + pad : pad + text;
      }
      out += text;
      continue;
    }
    if (isIntegerConversion(conv)) {
      if (a->type != msgArg::integer) {
        out += '?';
        continue;
      }
      if (conv == 'c') {
        spec += 'c';
        std::snprintf(buf, sizeof buf, spec.c_str(), static_cast<int>(a->i));
      } else {
        spec += "ll";
        spec += conv;
        std::snprintf(buf, sizeof buf, spec.c_str(), static_cast<long long>(a->i));
      }
      out += buf;
      continue;
    }
    // Real conversions take a real; an integer is converted.
    double v = 0;
    if (a->type == msgArg::real) {
      v = a->d;
    } else if (a->type == msgArg::integer) {
      v = static_cast<double>(a->i);
    } else {
      out += '?';
      continue;
    }
    spec += conv;
    std::snprintf(buf, sizeof buf, spec.c_str(), v);
    out += buf;
  }
  return out;
}

int copyToBuffer(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const int n = static_cast<int>(std::min<std::size_t>(text.size(),
                                                        static_cast<std::size_t>(size - 1)));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = '\0';
  return n;
}

bool isValidName(std::string_view text, std::size_t maxLength) {
  text = trimTrailing(text);
  if (text.empty() || text.size() > maxLength) return false;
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
  for (std::size_t k = 0; k < a.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(a[k])) !=
        std::toupper(static_cast<unsigned char>(b[k])))
      return false;
  return true;
}

bool parseInt(std::string_view text, int* value) {
  text = trimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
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
  return !library->empty() && !member->empty();
}

}  // namespace zov::host::data
